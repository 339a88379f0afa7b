/*
 * Builds textures to draw into in two steps: the object first takes its size and format wishes,
 * then the renderer prepares its data. An object the renderer refuses is deleted, so callers get a
 * prepared texture or null. The default pixel format is one value shared by the whole process and
 * read without a lock.
 */
#include "NiRenderedTexture.h"

#include "NiRenderer.h"

const NiTypeRecord NiRenderedTexture::ms_RTTI("NiRenderedTexture", &NiTexture::ms_RTTI);
const NiTypeRecord NiRenderedCubeMap::ms_RTTI("NiRenderedCubeMap", &NiRenderedTexture::ms_RTTI);

namespace {

// Set while the renderer is made, on the main thread.
PixelFormat g_defaultPixelFormat = PixelFormat::RGBA32();

}  // namespace

const PixelFormat& NiRenderedTexture::GetDefaultPixelFormat() { return g_defaultPixelFormat; }

void NiRenderedTexture::SetDefaultPixelFormat(const PixelFormat& format) { g_defaultPixelFormat = format; }

NiRenderedTexture* NiRenderedTexture::Create(uint32_t width, uint32_t height, NiRenderer* renderer,
                                             const FormatPrefs& prefs)
{
    if (!renderer || width == 0 || height == 0)
        return nullptr;
    NiRenderedTexture* texture = new NiRenderedTexture(width, height);
    texture->m_kFormatPrefs = prefs;
    if (!renderer->PrepareRenderedTexture(texture)) {
        delete texture;
        return nullptr;
    }
    return texture;
}

NiRenderedCubeMap* NiRenderedCubeMap::Create(uint32_t edge, NiRenderer* renderer, const FormatPrefs& prefs)
{
    if (!renderer || edge == 0)
        return nullptr;
    NiRenderedCubeMap* cube = new NiRenderedCubeMap(edge);
    cube->m_kFormatPrefs = prefs;
    // The base renderer's version returns false, so a renderer that does not override it yields
    // null here.
    if (!renderer->PrepareRenderedCubeMap(cube)) {
        delete cube;
        return nullptr;
    }
    return cube;
}
