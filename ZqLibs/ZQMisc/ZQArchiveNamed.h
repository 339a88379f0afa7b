// The named text form as read: the whole text parsed into blocks of member
// lines before the records' Serialize code asks for them by name.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class ZQSerializeBase;

struct ZQNamedEntry {
    enum Kind : uint8_t { Value, Null, Ref, New };
    int32_t line = 0;
    Kind kind = Value;
    bool quoted = false;  // a string value
    bool used = false;
    std::string name;
    std::string text;       // the value as written (a string decoded)
    std::string className;  // New
    int64_t id = 0;         // Ref, New
    int32_t block = -1;     // New: its members
};

struct ZQNamedBlock {
    std::vector<ZQNamedEntry> entries;
};

struct ZQNamedState {
    std::vector<ZQNamedBlock> blocks;  // blocks[0] is the outermost level
    std::vector<int32_t> open;         // blocks being read, innermost last
    // Objects read so far by the text's own ids, with their load-map ids.
    std::unordered_map<int64_t, std::pair<ZQSerializeBase*, int32_t>> byId;
    int32_t lastLine = 0;  // the line last taken, for errors
    int64_t lineCount = 0;
};
