#include "gbuiPlugs.h"

#include <algorithm>
#include <mutex>

#include "HtmlLog.h"
#include "NiSourceTexture.h"
#include "gbuiFiles.h"

uint32_t RawImage::BytesPerPixel() const
{
    switch (kind) {
    case 1:
    case 2:
    case 3:
        return 2;
    case 4:
        return 3;
    case 5:
        return 4;
    default:
        return 0;
    }
}

void RawImage::Resize(uint32_t newWidth, uint32_t newHeight)
{
    const uint32_t bpp = BytesPerPixel();
    std::vector<uint8_t> out(size_t(newWidth) * newHeight * bpp);
    // The picture keeps its top-left corner; what is added is zero, what
    // falls outside is cut.
    const uint32_t rows = std::min(height, newHeight), rowBytes = std::min(width, newWidth) * bpp;
    if (rowBytes && pixels.size() >= size_t(width) * height * bpp)
        for (uint32_t y = 0; y < rows; ++y)
            std::copy_n(&pixels[size_t(y) * width * bpp], rowBytes, &out[size_t(y) * newWidth * bpp]);
    pixels = std::move(out);
    width = newWidth;
    height = newHeight;
}

NiPointer<NiTexture> TextureFileLoader::Load(const char* name, bool completePath, bool)
{
    std::string path = name ? name : "";
    if (!completePath) {
        std::string folder = m_folder;
        if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
            folder += '\\';
        path = folder + path;
    }
    if (!gbuiDataFileExists(path)) {
        GetHtmlLog().Write(0xff0000, "Loading %s - Can't find texture: %s", GetGbuiLayoutFileName().c_str(),
                           path.c_str());
        return nullptr;
    }
    NiPointer<NiSourceTexture> texture = new NiSourceTexture;
    texture->SetFileName(path.c_str());
    texture->LoadPixelDataFromFile();
    if (!texture->GetSourcePixelData() || !texture->PrepareForRenderer()) {
        GetHtmlLog().Write(0xff0000, "Can't load texture: %s", path.c_str());
        return nullptr;
    }
    return NiPointer<NiTexture>(texture.Get());
}

namespace {
std::mutex g_hookLock;
gbuiPartitionHooks g_hooks;
}  // namespace

void SetGbuiPartitionHooks(const gbuiPartitionHooks& hooks)
{
    std::lock_guard<std::mutex> lock(g_hookLock);
    g_hooks = hooks;
}

gbuiPartitionHooks GetGbuiPartitionHooks()
{
    std::lock_guard<std::mutex> lock(g_hookLock);
    return g_hooks;
}
