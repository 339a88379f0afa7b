// The labels of the city maps read, by city, as the reconciliation and the
// opening checks compare the scenario with them. The labels are views into
// the maps, which outlive these.
#pragma once

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace editor {

// A city map's building labels in map order, and which of them a building
// of the scenario was met with. A scenario mostly lists a city's buildings
// in its map's order, so a label is first compared with the one after the
// last met; the hash index is built only when that fails.
class CityBuildingLabels {
public:
    void Reserve(size_t count);
    void Append(std::string_view label);
    size_t Size() const { return m_labels.size(); }
    // True when the map has the label, which then counts as met.
    bool Meet(std::string_view label);
    // True when a building was met with the label of map building `i`.
    bool Met(size_t i);

private:
    void Index();
    std::vector<std::string_view> m_labels;
    std::vector<char> m_met;
    // By index: the next map building with the same label, if any.
    std::vector<size_t> m_sameNext;
    std::unordered_map<std::string_view, size_t> m_first;
    bool m_indexed = false;
    size_t m_cursor = 0;
};

struct CityMapLabels {
    struct City {
        std::unordered_set<std::string_view> hoods;
        // Every map read for the city, one after the other.
        CityBuildingLabels buildings;
    };
    std::unordered_map<std::string_view, City> cities;
};

}  // namespace editor
