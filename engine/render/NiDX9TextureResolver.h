// How the draw code gets a texture's Direct3D texture: finds the texture's
// renderer data, makes it for source textures that have none, and brings
// source data up to date with its pixels.
#pragma once

#include <cstdint>

#include "NiRefObject.h"
#include "platform/d3d9/D3D9.h"

class NiDX9Renderer;
class NiTexture;

class NiDX9TextureResolver : public NiRefObject {
public:
    // Holds one device reference.
    explicit NiDX9TextureResolver(NiDX9Renderer* renderer);
    ~NiDX9TextureResolver() override;
    NiDX9TextureResolver(const NiDX9TextureResolver&) = delete;
    NiDX9TextureResolver& operator=(const NiDX9TextureResolver&) = delete;

    // --- Operations in slot order
    virtual uint32_t Unused(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }
    // Null for a null texture, or one without data that cannot have it made.
    // `created` is set when the data was made or filled now; `mipmapped`
    // when the texture has more than one level.
    virtual IDirect3DBaseTexture9* GetD3DTexture(NiTexture* texture, bool* created, bool* mipmapped);
    // False when no data can be had, or rendered data has no texture.
    virtual bool PrepareTexture(NiTexture* texture);
    // The slot of the data's format entry; kNoFormatSlot when the texture
    // has no data and none can be made.
    virtual uint32_t GetFormatSlot(NiTexture* texture);

private:
    NiDX9Renderer* m_pkRenderer;
    IDirect3DDevice9* m_pkDevice;
};
