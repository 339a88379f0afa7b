// A recording texture cache for the records' tests: installed for the life of
// the object, it logs every acquire and release and counts the uses per path.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ModelServices.h"

namespace fakes {

class TextureCache : public model::ITextureCache {
public:
    TextureCache() { model::SetTextureCache(this); }
    ~TextureCache() override { model::SetTextureCache(nullptr); }
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    void* Acquire(const std::string& path) override
    {
        log.push_back("acquire " + path);
        ++uses[path];
        auto& handle = handles[path];
        if (!handle)
            handle = std::make_unique<int>(0);
        return handle.get();
    }
    void Release(const std::string& path) override
    {
        log.push_back("release " + path);
        --uses[path];
    }

    // The handle Acquire answers for `path` (null before the first acquire).
    void* Handle(const std::string& path) const
    {
        auto it = handles.find(path);
        return it == handles.end() ? nullptr : it->second.get();
    }
    // The paths acquired, and released, in order, as the log has them.
    std::vector<std::string> Acquired() const { return Paths("acquire "); }
    std::vector<std::string> Released() const { return Paths("release "); }
    // True when every path was released as often as it was acquired.
    bool Balanced() const
    {
        for (const auto& [path, n] : uses)
            if (n != 0)
                return false;
        return true;
    }

    std::vector<std::string> log;
    std::map<std::string, int> uses;

private:
    std::vector<std::string> Paths(const std::string& verb) const
    {
        std::vector<std::string> out;
        for (const std::string& line : log)
            if (line.rfind(verb, 0) == 0)
                out.push_back(line.substr(verb.size()));
        return out;
    }

    std::map<std::string, std::unique_ptr<int>> handles;
};

// Switches the model to the editor's behaviour for the life of the object.
class EditorFlavour {
public:
    EditorFlavour() : m_old(model::IsEditorFlavour()) { model::SetEditorFlavour(true); }
    ~EditorFlavour() { model::SetEditorFlavour(m_old); }
    EditorFlavour(const EditorFlavour&) = delete;
    EditorFlavour& operator=(const EditorFlavour&) = delete;

private:
    bool m_old;
};

}  // namespace fakes
