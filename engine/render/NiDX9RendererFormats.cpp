// The renderer's four texture-format tables, their default entries, the
// depth format of each render-target slot, the default render-target slot,
// and the two-texel texture the default shader clips with.
#include "NiDX9DeviceEnumeration.h"
#include "NiDX9Renderer.h"
#include "NiSourceTexture.h"

#include <cstring>

namespace {

// The slots a table's default entry is taken from, first present wins:
// R5G6B5, X1R5G5B5, X8R8G8B8, A4R4G4B4, A1R5G5B5, A8R8G8B8.
constexpr uint32_t kDefaultOrder[] = {1, 0, 2, 4, 3, 5};

}  // namespace

// Asks Direct3D, for each table's usage and resource type, which slot formats the adapter
// supports. It then derives the default entries, the depth formats and the default slot from the
// answers, so the tables must be filled first.
bool NiDX9Renderer::BuildTextureFormatTables()
{
    // Slots the device refuses are merely skipped below, so entries of an earlier build would
    // survive without this.
    FreeTextureFormatTables();
    IDirect3D9* d3d = GetD3D9();
    if (!d3d || !m_pkDeviceDesc)
        return false;
    static const struct {
        DWORD usage;
        D3DRESOURCETYPE type;
    } kinds[TABLES] = {
        {0, D3DRTYPE_TEXTURE},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE},
        {0, D3DRTYPE_CUBETEXTURE},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_CUBETEXTURE},
    };
    for (uint32_t t = 0; t < TABLES; ++t) {
        for (uint32_t slot = 0; slot < uint32_t(kTextureFormatSlots); ++slot) {
            const D3DFORMAT format = kSlotFormats[slot];
            if (format == D3DFMT_UNKNOWN)
                continue;
            if (FAILED(d3d->CheckDeviceFormat(m_uiAdapter, m_eDeviceType, m_eAdapterFormat, kinds[t].usage,
                                              kinds[t].type, format)))
                continue;
            TextureFormatEntry& entry = m_akEntries[t][slot];
            entry = TextureFormatEntry(format);
            entry.slot = int32_t(slot);
            // The tables point into m_akEntries, so those entries must stay in place while the
            // tables are in use.
            m_akTables[t][slot] = &entry;
        }
        for (uint32_t slot : kDefaultOrder) {
            if (m_akTables[t][slot]) {
                m_apkDefaultFormat[t] = m_akTables[t][slot];
                break;
            }
        }
    }
    // Only plain textures are required; the other three tables may end without a default.
    if (!m_apkDefaultFormat[TABLE_TEXTURE])
        return false;

    const bool stencil = (m_kCreateParams.flags & CREATE_STENCIL) != 0;
    for (uint32_t slot = 0; slot < uint32_t(kTextureFormatSlots); ++slot) {
        const TextureFormatEntry* entry = m_akTables[TABLE_RENDER_TARGET][slot];
        if (!entry)
            continue;
        m_aeDepthFormats[slot] =
            FindDepthStencilFormat(*m_pkDeviceDesc, m_eAdapterFormat, entry->d3dFormat, 32, stencil);
        const uint32_t kind = entry->pixelFormat.m_kind;
        // The loop doesn't stop at a match, so the last supported RGB or RGBA slot wins.
        if (kind == PixelFormat::RGB || kind == PixelFormat::RGBA)
            m_uiDefaultSlot = slot;
    }
    if (!m_spTwoTexel)
        CreateTwoTexelTexture();
    return true;
}

// Clears pointers and choices only; the entries themselves and the two-texel texture remain.
void NiDX9Renderer::FreeTextureFormatTables()
{
    for (uint32_t t = 0; t < TABLES; ++t) {
        m_akTables[t].fill(nullptr);
        m_apkDefaultFormat[t] = nullptr;
    }
    for (D3DFORMAT& depth : m_aeDepthFormats)
        depth = D3DFMT_UNKNOWN;
    m_uiDefaultSlot = kNoFormatSlot;
}

bool NiDX9Renderer::CreateTwoTexelTexture()
{
    const TextureFormatEntry* entry = m_apkDefaultFormat[TABLE_TEXTURE];
    if (!entry)
        return false;
    NiPointer<NiPixelData> pixels = new NiPixelData(2, 1, entry->pixelFormat, 1);
    uint8_t* texels = pixels->GetPixels(0);
    const uint32_t stride = pixels->GetPixelStride();
    if (!texels || stride == 0)
        return false;
    // Fills whole texels by stride, whatever the format: with 4 bytes per texel, bytes 0 to 3
    // become 0x00 and 4 to 7 become 0xFF, giving one texel with alpha 0 and one with full alpha if
    // the format has alpha.
    std::memset(texels, 0x00, stride);
    std::memset(texels + stride, 0xFF, stride);
    m_spTwoTexel = NiSourceTexture::CreateFromPixelData(pixels, FormatPrefs{});
    return m_spTwoTexel != nullptr;
}
