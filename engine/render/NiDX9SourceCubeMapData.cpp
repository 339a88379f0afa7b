// Renderer data of source cube maps: six faces checked against face 0,
// converted into one cube format, with every face an error texture as soon
// as one face cannot be used.
#include "DX9RenderStateCache.h"
#include "ImageFileConverter.h"
#include "NiDX9Renderer.h"
#include "NiDX9TextureData.h"
#include "NiSourceTexture.h"

namespace {

// Subtracting one flips the lowest set bit and those below it, so only a single-bit value gives
// zero: 64 & 63 is 0, but 96 & 95 is 64. Zero itself would pass that test and is excluded first.
bool PowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

}  // namespace

// A platform file name takes precedence over pixels held by the face. With a name but no converter
// the result is null, and Create then puts an error texture in the face's place.
NiPointer<NiPixelData> NiDX9SourceCubeMapData::FacePixels(NiSourceCubeMap* cubeMap, uint32_t face)
{
    const char* name = cubeMap->GetFacePlatformFileName(face);
    if (name) {
        ImageFileConverter* converter = ImageFileConverter::GetInstance();
        return converter ? converter->ReadImageFile(name, nullptr) : nullptr;
    }
    return cubeMap->GetFacePixelData(face);
}

// Gathers and checks the faces, picks one format from face 0, converts all six and only then makes
// the cube texture. A bad face does not end the creation: it is marked, and one mark later turns
// the whole cube into error textures.
NiDX9SourceCubeMapData* NiDX9SourceCubeMapData::Create(NiSourceCubeMap* cubeMap, NiDX9Renderer* renderer)
{
    if (!cubeMap || !renderer || !renderer->GetD3DDevice())
        return nullptr;
    const TextureFormatTable& cubes = renderer->GetTextureFormats(NiDX9Renderer::TABLE_CUBE);
    bool anyCube = false;
    for (const TextureFormatEntry* entry : cubes)
        anyCube = anyCube || entry;
    if (!anyCube) {
        DX9DebugMessage("NiDX9SourceCubeMapData::Create> No Cube Map texture formats supported\n");
        return nullptr;
    }

    constexpr uint32_t FACES = NiSourceCubeMap::FACES;
    NiPointer<NiPixelData> faces[FACES];
    bool marked[FACES] = {};
    // Swaps in the error texture and marks the face together; the mark is what keeps the face out
    // of the first conversion and sets off the error pass.
    auto replace = [&](uint32_t face, int32_t code) {
        faces[face] = GetErrorTexture(cubeMap, code);
        marked[face] = true;
    };
    NiDX9SourceCubeMapData* data = new NiDX9SourceCubeMapData(cubeMap, renderer);
    for (uint32_t f = 0; f < FACES; ++f) {
        faces[f] = FacePixels(cubeMap, f);
        if (!faces[f]) {
            replace(f, TEXERR_NO_PIXELS);
            continue;
        }
        data->m_auiFaceRevisions[f] = faces[f]->GetRevisionID();
        const NiPixelData& p = *faces[f];
        // Face 0 sets the standard: it must be square with a power-of-two side. The others are
        // only compared with it, which gives them the same shape. With face 0 at 256x256, a
        // 128x128 face 3 gets TEXERR_BAD_SIZE.
        if (f == 0) {
            if (p.GetWidth(0) != p.GetHeight(0) || !PowerOfTwo(p.GetWidth(0)))
                replace(f, TEXERR_BAD_SIZE);
            continue;
        }
        // A marked face 0 is no standard to compare with. The other faces stay unmarked for now
        // and are replaced in the error pass.
        const NiPixelData* first = marked[0] ? nullptr : faces[0].Get();
        if (!first)
            continue;
        if (p.GetWidth(0) != first->GetWidth(0) || p.GetHeight(0) != first->GetHeight(0) ||
            p.GetNumMipmapLevels() != first->GetNumMipmapLevels())
            replace(f, TEXERR_BAD_SIZE);
        else if (!p.GetPixelFormat().SameFormat(first->GetPixelFormat()))
            replace(f, TEXERR_MISMATCH);
    }

    const FormatPrefs& prefs = cubeMap->GetFormatPrefs();
    const TextureFormatEntry* entry =
        faces[0] ? ChooseTextureFormatForPixels(faces[0]->GetPixelFormat(), prefs, cubes) : nullptr;
    // No cube format suits face 0, so all faces are replaced and the format comes from the plain
    // texture table instead of the cube table.
    if (!entry) {
        for (uint32_t f = 0; f < FACES; ++f)
            replace(f, TEXERR_MISMATCH);
        entry = ErrorTextureFormat(*renderer);
    }
    // Face 0 may still be null here if no error texture was to be had, and the size below is read
    // from it.
    if (!entry || !faces[0]) {
        delete data;
        return nullptr;
    }
    data->m_kFormat.pixelFormat = entry->pixelFormat;
    data->m_kFormat.d3dFormat = entry->d3dFormat;
    // A wish of 1 forces mipmaps. A wish of 2 needs both the global default and the renderer's
    // cube map switch, and other values mean none.
    data->m_bMipmapped =
        prefs.mipMap == 1 || (prefs.mipMap == 2 && GetDefaultMipmapping() && renderer->GetMipmapCubeMaps());
    data->m_uiWidth = data->m_uiHeight = faces[0]->GetWidth(0);

    NiPointer<NiPixelData> converted[FACES];
    uint32_t bytes = 0;
    bool anyMarked = false;
    // A conversion can still fail after the checks above, so the decision about error textures
    // waits until all faces have been tried.
    for (uint32_t f = 0; f < FACES; ++f) {
        if (!marked[f]) {
            converted[f] = ConvertForTexture(*faces[f], entry->pixelFormat, data->m_bMipmapped);
            if (!converted[f])
                replace(f, TEXERR_NO_FORMAT);
            else
                bytes += converted[f]->GetTotalSizeInBytes();
        }
        anyMarked = anyMarked || marked[f];
    }
    if (anyMarked) {
        // All six faces must match: the usable ones give way too.
        for (uint32_t f = 0; f < FACES; ++f)
            if (!marked[f])
                replace(f, TEXERR_MISMATCH);
        // Converts all six again, because faces that had converted well were just replaced. The
        // results, size and byte count of the first pass are overwritten.
        for (uint32_t f = 0; f < FACES; ++f)
            converted[f] = faces[f] ? ConvertForTexture(*faces[f], entry->pixelFormat, data->m_bMipmapped) : nullptr;
        if (!converted[0]) {
            delete data;
            return nullptr;
        }
        data->m_uiWidth = converted[0]->GetWidth(0);
        data->m_uiHeight = converted[0]->GetHeight(0);
        bytes = 6 * converted[0]->GetTotalSizeInBytes();
        data->m_bError = true;
    }
    data->m_uiByteSize = bytes;

    // Without cube mipmaps in the renderer only the top level is made, whatever chain the
    // conversion built. With them, a full chain for a 256 face gives 9 levels.
    const uint32_t levels = renderer->GetMipmapCubeMaps() ? converted[0]->GetNumMipmapLevels() : 1;
    IDirect3DCubeTexture9* cube = nullptr;
    // A cube texture takes one edge length, so the width alone is passed. The managed pool lets
    // Direct3D restore the contents after a device reset.
    const HRESULT hr = renderer->GetD3DDevice()->CreateCubeTexture(data->m_uiWidth, levels, 0,
                                                                    D3DFormatFromPixelFormat(entry->pixelFormat),
                                                                    D3DPOOL_MANAGED, &cube, nullptr);
    if (FAILED(hr) || !cube) {
        DX9DebugMessage("NiDX9SourceCubeMapData::CreateSurf> Failed CreateImageSurface - %s\n",
                        DX9ResultText(hr).c_str());
        delete data;
        return nullptr;
    }
    // From here the data owns the cube's reference, and its destructor releases it.
    data->m_pkCube = cube;
    data->m_uiLevels = levels;
    for (uint32_t f = 0; f < FACES; ++f)
        if (converted[f])
            data->CopyFace(*converted[f], f);
    // The palette is read from the unconverted face 0, because Update compares it with the palette
    // of the source pixels.
    if (NiPalette* palette = faces[0]->GetPalette()) {
        data->m_spPalette = palette;
        data->m_uiPaletteRevision = palette->GetRevision();
    }
    // The link is made last, so the failure paths above can delete the data while the cube map
    // does not yet point to it.
    cubeMap->SetRendererData(data);
    return data;
}

// Stops at the shorter of the texture's and the pixels' level chains. Each surface obtained
// carries a reference of its own, hence the release in every round; a failure gives up the
// remaining levels of this face.
void NiDX9SourceCubeMapData::CopyFace(const NiPixelData& pixels, uint32_t face)
{
    for (uint32_t level = 0; level < m_uiLevels && level < pixels.GetNumMipmapLevels(); ++level) {
        IDirect3DSurface9* surface = nullptr;
        const HRESULT hr = m_pkCube->GetCubeMapSurface(D3DCUBEMAP_FACES(face), level, &surface);
        if (FAILED(hr) || !surface) {
            DX9DebugMessage("NiDX9SourceCubeMapData::CopyDataToSurface> Failed GetSurfaceLevel (%d)- %s", int(level),
                            DX9ResultText(hr).c_str());
            return;
        }
        CopyLevelToSurface(pixels, level, surface);
        surface->Release();
    }
}

NiDX9SourceCubeMapData::~NiDX9SourceCubeMapData()
{
    if (m_pkCube) {
        // The cache is told while the pointer still names a live cube.
        if (DX9RenderStateCache* cache = m_pkRenderer ? m_pkRenderer->GetRenderState() : nullptr)
            cache->ClearTexture(m_pkCube);
        m_pkCube->Release();
    }
    m_pkCube = nullptr;
}

// Looks only at pixels the cube map holds in memory. Faces without them, such as those read from a
// file at creation, are passed over and files are not read again.
void NiDX9SourceCubeMapData::Update()
{
    auto* cubeMap = static_cast<NiSourceCubeMap*>(m_pkOwner);
    if (m_bError || !cubeMap || !m_pkCube)
        return;
    bool paletteChanged = false;
    // The first face with pixels speaks for the palette of the whole cube; the break at the end
    // leaves the other faces unread.
    for (uint32_t f = 0; f < NiSourceCubeMap::FACES; ++f) {
        NiPixelData* pixels = cubeMap->GetFacePixelData(f);
        if (!pixels)
            continue;
        NiPalette* palette = pixels->GetPalette();
        if (palette != m_spPalette) {
            m_spPalette = palette;
            paletteChanged = true;
        }
        if (palette && palette->GetRevision() != m_uiPaletteRevision) {
            m_uiPaletteRevision = palette->GetRevision();
            paletteChanged = true;
        }
        break;
    }
    const FormatPrefs& prefs = cubeMap->GetFormatPrefs();
    const bool mipmap =
        prefs.mipMap == 1 || (prefs.mipMap == 2 && GetDefaultMipmapping() && m_pkRenderer->GetMipmapCubeMaps());
    for (uint32_t f = 0; f < NiSourceCubeMap::FACES; ++f) {
        NiPixelData* pixels = cubeMap->GetFacePixelData(f);
        // A changed palette converts a face again even when its own revision is the same.
        if (!pixels || (pixels->GetRevisionID() == m_auiFaceRevisions[f] && !paletteChanged))
            continue;
        // Noted before the conversion, so a face that fails to convert is not tried again on each
        // call, only after its pixels or the palette change.
        m_auiFaceRevisions[f] = pixels->GetRevisionID();
        if (NiPointer<NiPixelData> converted = ConvertForTexture(*pixels, m_kFormat.pixelFormat, mipmap))
            CopyFace(*converted, f);
    }
}
