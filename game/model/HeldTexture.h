// One use of a cached texture held by a record: taken when the record is
// read, taken again by a copy that shares it, given back when the record
// goes. Without an installed cache (the editor, tests) nothing is held.
#pragma once

#include <string>

#include "ModelServices.h"

namespace model {

class HeldTexture {
public:
    HeldTexture() = default;
    HeldTexture(const HeldTexture&) = delete;
    HeldTexture& operator=(const HeldTexture&) = delete;
    ~HeldTexture() { Release(); }

    // Gives back what is held, then takes one use of the texture of `path`.
    // Answers the cache's handle; null without a cache or for an empty path.
    void* Acquire(const std::string& path)
    {
        Release();
        ITextureCache* cache = GetTextureCache();
        if (!cache || path.empty())
            return nullptr;
        m_path = path;
        m_held = true;
        return cache->Acquire(path);
    }

    // Holds one more use of whatever `other` holds (nothing if it holds none).
    void ShareFrom(const HeldTexture& other)
    {
        if (&other == this)
            return;
        if (other.m_held) {
            const std::string path = other.m_path;
            Acquire(path);
        } else {
            Release();
        }
    }

    // Each Acquire is paired with one Release of the same path.
    void Release()
    {
        if (!m_held)
            return;
        m_held = false;
        if (ITextureCache* cache = GetTextureCache())
            cache->Release(m_path);
        m_path.clear();
    }

    bool IsHeld() const { return m_held; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    bool m_held = false;
};

}  // namespace model
