// The texture cache, its byte counters and textures made from images.
#include <algorithm>
#include <cstring>

#include "HtmlLog.h"
#include "NiPixelData.h"
#include "NiSourceTexture.h"
#include "gbuiFiles.h"
#include "gbuiLock.h"
#include "gbuiManagers.h"

namespace {

// An exact source texture (not a subclass) with pixels.
NiPixelData* OwnPixels(NiTexture* texture)
{
    if (!texture || texture->GetTypeRecord() != &NiSourceTexture::ms_RTTI)
        return nullptr;
    return static_cast<NiSourceTexture*>(texture)->GetSourcePixelData();
}

NiPixelData* AnyPixels(NiTexture* texture)
{
    auto* source = static_cast<NiSourceTexture*>(NiObject::CastIfKindOf(&NiSourceTexture::ms_RTTI, texture));
    return source ? source->GetSourcePixelData() : nullptr;
}

uint32_t NextPowerOfTwo(uint32_t side)
{
    uint32_t out = 1;
    while (out < side && out < 4096)
        out *= 2;
    return out;
}

// Swaps two equally wide fields of a 16-bit pixel.
uint16_t SwapFields(uint16_t v, int redShift, int blueShift, int bits)
{
    const uint16_t mask = uint16_t((1u << bits) - 1);
    const uint16_t red = uint16_t((v >> redShift) & mask);
    const uint16_t blue = uint16_t((v >> blueShift) & mask);
    v = uint16_t(v & ~(mask << redShift) & ~(mask << blueShift));
    return uint16_t(v | (red << blueShift) | (blue << redShift));
}

void ExchangeRedAndBlue(RawImage& image)
{
    const size_t count = size_t(image.width) * image.height;
    uint8_t* p = image.pixels.data();
    if (image.kind >= 1 && image.kind <= 3) {
        static const int kRedShift[] = {0, 10, 11, 8};
        static const int kBits[] = {0, 5, 5, 4};
        for (size_t i = 0; i < count; ++i, p += 2) {
            uint16_t v;
            std::memcpy(&v, p, 2);
            v = SwapFields(v, kRedShift[image.kind], 0, kBits[image.kind]);
            std::memcpy(p, &v, 2);
        }
        return;
    }
    const uint32_t bpp = image.BytesPerPixel();
    for (size_t i = 0; i < count; ++i, p += bpp)
        std::swap(p[0], p[2]);
}

}  // namespace

TextureManager::~TextureManager() { Clear(); }

TextureManager::Entry* TextureManager::Lookup(const std::string& key)
{
    auto it = m_cache.find(key);
    return it == m_cache.end() ? nullptr : &it->second;
}

NiPointer<NiTexture> TextureManager::GetTexture(const char* name)
{
    gbuiLockGuard lock;
    const std::string requested = name ? name : "";
    const gbuiNameParts parts = gbuiSplitName(requested.c_str());
    Entry* entry = Lookup(parts.FileWithExtension());
    if (!entry)
        entry = Lookup(requested);
    if (entry) {
        ++entry->uses;
        return entry->texture;
    }

    m_loader.SetFolder(GetGbuiRootFolder());
    NiPointer<NiTexture> texture;
    if (gbuiDataFileExists(requested)) {
        texture = m_loader.Load(requested.c_str(), true, false);
    } else if (gbuiDataFileExists(gbuiComposePath(parts.FileWithExtension()))) {
        texture = m_loader.Load(parts.FileWithExtension().c_str(), false, false);
    } else {
        const std::string layout = GetGbuiLayoutFileName();
        if (!layout.empty())
            GetHtmlLog().Write(0xff0000, "gbui: UIL file %s: Can't load texture: %s", layout.c_str(),
                               requested.c_str());
        else
            GetHtmlLog().Write(0xff0000, "Can't load texture: %s", requested.c_str());
        return nullptr;
    }
    if (!texture)
        return nullptr;
    m_cache[requested] = Entry{texture, 1};
    if (NiPixelData* pixels = AnyPixels(texture)) {
        m_uiCurrentBytes += pixels->GetTotalSizeInBytes();
        m_uiPeakBytes = std::max(m_uiPeakBytes, m_uiCurrentBytes);
    }
    return texture;
}

NiPointer<NiTexture> TextureManager::FindTexture(const char* name)
{
    gbuiLockGuard lock;
    Entry* entry = Lookup(name ? name : "");
    if (!entry)
        return nullptr;
    ++entry->uses;
    return entry->texture;
}

void TextureManager::AddTexture(const char* name, NiTexture* texture)
{
    gbuiLockGuard lock;
    const std::string key = name ? name : "";
    if (!texture || m_cache.count(key))
        return;
    m_cache[key] = Entry{texture, 1};
}

void TextureManager::ReleaseTexture(const char* name)
{
    gbuiLockGuard lock;
    const std::string requested = name ? name : "";
    auto it = m_cache.find(requested);
    if (it == m_cache.end())
        it = m_cache.find(gbuiSplitName(requested.c_str()).FileWithExtension());
    if (it == m_cache.end())
        return;
    if (--it->second.uses > 0)
        return;
    NiTexture* texture = it->second.texture;
    if (NiPixelData* pixels = OwnPixels(texture)) {
        m_uiCurrentBytes -= std::min(m_uiCurrentBytes, pixels->GetTotalSizeInBytes());
        static_cast<NiSourceTexture*>(texture)->ReleasePixelData();
    }
    m_cache.erase(it);
}

NiPointer<NiTexture> TextureManager::CreateTexture(RawImage* image)
{
    if (!image || image->kind < 1 || image->kind > 5)
        return nullptr;
    const uint32_t bpp = image->BytesPerPixel();
    if (image->pixels.size() < size_t(image->width) * image->height * bpp)
        return nullptr;
    const PixelFormat& format = image->kind == 4   ? PixelFormat::RGB24()
                                : image->kind == 5 ? PixelFormat::RGBA32()
                                                   : PixelFormat::A1B5G5R5();
    // Every engine format keeps red low and blue above it.
    ExchangeRedAndBlue(*image);
    const uint32_t width = NextPowerOfTwo(image->width);
    const uint32_t height = NextPowerOfTwo(image->height);
    if (width != image->width || height != image->height)
        image->Resize(width, height);
    NiPointer<NiPixelData> pixels = new NiPixelData(width, height, format, 1);
    if (!pixels->GetPixels(0))
        return nullptr;
    std::memcpy(pixels->GetPixels(0), image->pixels.data(), std::min<size_t>(pixels->GetSizeInBytes(0), image->pixels.size()));
    pixels->MarkAsChanged();
    FormatPrefs prefs;
    prefs.pixelLayout = 6;
    prefs.mipMap = 0;
    prefs.alphaFormat = 3;
    gbuiLockGuard lock;
    return NiPointer<NiTexture>(NiSourceTexture::CreateFromPixelData(pixels, prefs));
}

void TextureManager::Clear()
{
    gbuiLockGuard lock;
    // Only the cache's own reference goes: drawables may still hold theirs.
    for (auto& [name, entry] : m_cache)
        if (OwnPixels(entry.texture))
            static_cast<NiSourceTexture*>(entry.texture.Get())->ReleasePixelData();
    m_cache.clear();
    m_uiCurrentBytes = 0;
}

std::map<std::string, int32_t> TextureManager::CacheUses() const
{
    gbuiLockGuard lock;
    std::map<std::string, int32_t> out;
    for (const auto& [name, entry] : m_cache)
        out[name] = entry.uses;
    return out;
}
