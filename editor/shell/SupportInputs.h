// What the ideology support of characters and groups is worked out from
// (their preferences and key policies, the policies in play, the status
// quo, each alliance's preferences), taken before a dialog opens, so that
// after OK only the support an edit could change is worked out again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class GameData;

namespace editor {

class SupportInputs {
public:
    // Which kind of object the dialog replaces by new ones: those are known
    // again by the working index the opener stamped, the others by address.
    enum class Rebuilt { None, Alliances, Groups, Characters };

    SupportInputs(const GameData& g, Rebuilt rebuilt);

    // Works out again each support set of every character and group whose
    // inputs differ from those taken (a new holder or alliance counts as
    // changed); the starting list takes the new ideology. The holders worked
    // on, and those whose alliance went, re-decide their allegiance.
    void RecomputeChanged(GameData& g) const;

private:
    // An object known by its address, or by kind and working index.
    struct Key {
        const void* address = nullptr;
        Rebuilt kind = Rebuilt::None;
        int32_t index = -1;
        bool operator==(const Key& other) const
        {
            return address == other.address && kind == other.kind && index == other.index;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const
        {
            return std::hash<const void*>()(k.address) ^ (std::hash<int32_t>()(k.index) * 31 + size_t(k.kind));
        }
    };
    // A holder's own part: its preferences and key policies; and whether
    // it followed an alliance.
    struct Holder {
        std::vector<int32_t> preferences;
        std::vector<uint8_t> keys;
        bool followed = false;
    };
    struct Alliance {
        bool government = false;
        std::vector<int32_t> preferences;
    };

    Key KeyOf(const void* object, int32_t workingIndex, Rebuilt kind) const;

    Rebuilt m_rebuilt;
    std::vector<int32_t> m_included;
    std::vector<int32_t> m_statusQuo;
    std::unordered_map<Key, Alliance, KeyHash> m_alliances;
    std::unordered_map<Key, Holder, KeyHash> m_holders;
};

}  // namespace editor
