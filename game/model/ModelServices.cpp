// The installed services the game-state records call (textures, city grids,
// animations, the national map) and their accessors.
#include "ModelServices.h"

#include <atomic>

namespace model {

namespace {
std::atomic<bool> g_editor{false};
// Each pointer is loaded and stored atomically, but that does not keep the object behind it alive:
// whoever installs a service must keep it valid while callers may use it.
std::atomic<ITextureCache*> g_textures{nullptr};
std::atomic<ICityScenes*> g_scenes{nullptr};
std::atomic<IMessagePoster*> g_poster{nullptr};
std::atomic<ICityCameras*> g_cameras{nullptr};
}  // namespace

bool IsEditorFlavour() { return g_editor.load(); }
void SetEditorFlavour(bool editor) { g_editor.store(editor); }
// Editor flavour hides an installed cache without removing it, so switching the flavour off makes
// the same pointer visible again. City scenes behave alike; the poster and cameras ignore the
// flavour.
ITextureCache* GetTextureCache() { return g_editor.load() ? nullptr : g_textures.load(); }
void SetTextureCache(ITextureCache* cache) { g_textures.store(cache); }
ICityScenes* GetCityScenes() { return g_editor.load() ? nullptr : g_scenes.load(); }
void SetCityScenes(ICityScenes* scenes) { g_scenes.store(scenes); }
IMessagePoster* GetMessagePoster() { return g_poster.load(); }
void SetMessagePoster(IMessagePoster* poster) { g_poster.store(poster); }
ICityCameras* GetCityCameras() { return g_cameras.load(); }
void SetCityCameras(ICityCameras* cameras) { g_cameras.store(cameras); }

}  // namespace model
