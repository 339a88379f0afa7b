// The texture cache, its byte counters and textures made from images.
#include <algorithm>
#include <cstring>

#include "HtmlLog.h"
#include "NiPixelData.h"
#include "NiSourceTexture.h"
#include "gbuiFiles.h"
#include "gbuiLock.h"
#include "gbuiManagers.h"
#include "TextureLoader.h"

namespace {

// An exact source texture (not a subclass) with pixels.
NiPixelData* OwnPixels(NiTexture* texture)
{
    // The type record is compared by address, so a subclass of NiSourceTexture gives null here
    // while AnyPixels accepts it.
    if (!texture || texture->GetTypeRecord() != &NiSourceTexture::ms_RTTI)
        return nullptr;
    return static_cast<NiSourceTexture*>(texture)->GetSourcePixelData();
}

NiPixelData* AnyPixels(NiTexture* texture)
{
    auto* source = static_cast<NiSourceTexture*>(NiObject::CastIfKindOf(&NiSourceTexture::ms_RTTI, texture));
    return source ? source->GetSourcePixelData() : nullptr;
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
    // The bare file name is tried before the whole request, so a texture cached as a.dds also
    // serves a request that names it with a folder.
    Entry* entry = Lookup(parts.FileWithExtension());
    if (!entry)
        entry = Lookup(requested);
    if (entry) {
        ++entry->uses;
        return entry->texture;
    }

    NiPointer<NiTexture> texture;
    // A request that names an existing file is loaded as a complete path; otherwise the bare file
    // name is looked for at its composed path and loaded as an incomplete one.
    if (gbuiDataFileExists(requested)) {
        texture = Load(requested.c_str(), true);
    } else if (gbuiDataFileExists(gbuiComposePath(parts.FileWithExtension()))) {
        texture = Load(parts.FileWithExtension().c_str(), false);
    } else {
        const std::string layout = GetGbuiLayoutFileName();
        if (!layout.empty())
            GetHtmlLog().Write(0xff0000, "gbui: UIL file %s: Can't load texture: %s", layout.c_str(),
                               requested.c_str());
        else
            GetHtmlLog().Write(0xff0000, "Can't load texture: %s", requested.c_str());
        // Failures are not cached, so each later request tests the files and logs again.
        return nullptr;
    }
    if (!texture)
        return nullptr;
    // The entry starts with one use, the caller's, and is keyed by the request as given; the
    // second lookup above finds it again.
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
    // Only the exact key is tried here and nothing is loaded, but a hit counts as a use that
    // ReleaseTexture has to take back.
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
    // The raw pointer is good only while the entry holds its reference, so the pixels are counted
    // and released before the erase below.
    NiTexture* texture = it->second.texture;
    if (NiPixelData* pixels = OwnPixels(texture)) {
        // The min stops the counter at zero: AddTexture caches textures without adding their
        // bytes, so more may come off here than was counted. With 100 counted and 150 to remove,
        // the result is 0.
        m_uiCurrentBytes -= std::min(m_uiCurrentBytes, pixels->GetTotalSizeInBytes());
        static_cast<NiSourceTexture*>(texture)->ReleasePixelData();
    }
    m_cache.erase(it);
}

NiPointer<NiTexture> TextureManager::Load(const char* name, bool completePath)
{
    TextureLoader loader;
    std::string folder = GetGbuiRootFolder();
    // Repeated trailing separators all go; the empty test comes first because back() needs a
    // non-empty string.
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    loader.SetFolder(folder);
    const std::string layout = GetGbuiLayoutFileName();
    if (!layout.empty())
        loader.SetCurrentSource(layout.c_str());
    return loader.LoadTexture(name, completePath, false);
}

NiPointer<NiTexture> TextureManager::CreateTexture(UiImage* image)
{
    if (!image)
        return nullptr;
    return CreateTextureFromImage(*image, false, false, 0);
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
    // The copy is made under the lock, so the caller can walk it after the lock is gone.
    std::map<std::string, int32_t> out;
    for (const auto& [name, entry] : m_cache)
        out[name] = entry.uses;
    return out;
}
