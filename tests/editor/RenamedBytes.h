// Which bytes of a saved file changed besides a rename: the saved bytes
// against the bytes saved before, where the old name may stand in its new
// spelling of the same length.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace renamed_bytes {

// "offset: a -> b" lines for the first few bytes that differ other than
// where `from` stood in `before` and `to` stands in `after`; empty when
// none do.
inline std::string ChangedBesides(const std::string& before, const std::string& after, const std::string& from,
                                  const std::string& to)
{
    if (before.size() != after.size())
        return "sizes " + std::to_string(before.size()) + " and " + std::to_string(after.size());
    std::vector<bool> renamed(before.size(), false);
    for (size_t at = before.find(from); !from.empty() && at != std::string::npos; at = before.find(from, at + 1))
        if (after.compare(at, to.size(), to) == 0)
            std::fill(renamed.begin() + long(at), renamed.begin() + long(at + from.size()), true);
    std::string out;
    int shown = 0;
    for (size_t i = 0; i < before.size() && shown < 8; ++i)
        if (before[i] != after[i] && !renamed[i]) {
            out += std::to_string(i) + ": " + std::to_string(uint8_t(before[i])) + " -> " +
                   std::to_string(uint8_t(after[i])) + "\n";
            ++shown;
        }
    return out;
}

}  // namespace renamed_bytes
