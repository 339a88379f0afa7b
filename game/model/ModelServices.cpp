#include "ModelServices.h"

#include <atomic>

namespace model {

namespace {
std::atomic<bool> g_editor{false};
std::atomic<ITextureCache*> g_textures{nullptr};
std::atomic<ICityScenes*> g_scenes{nullptr};
}  // namespace

bool IsEditorFlavour() { return g_editor.load(); }
void SetEditorFlavour(bool editor) { g_editor.store(editor); }
ITextureCache* GetTextureCache() { return g_editor.load() ? nullptr : g_textures.load(); }
void SetTextureCache(ITextureCache* cache) { g_textures.store(cache); }
ICityScenes* GetCityScenes() { return g_editor.load() ? nullptr : g_scenes.load(); }
void SetCityScenes(ICityScenes* scenes) { g_scenes.store(scenes); }

}  // namespace model
