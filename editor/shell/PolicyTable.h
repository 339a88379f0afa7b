// The scenario's 37 policy places as the policy pages show them: names,
// included flags, categories, tooltips and the five level texts of each.
#pragma once

#include <string>
#include <vector>

class GameData;

struct PolicyTable {
    std::vector<std::string> m_names;
    std::vector<int> m_included;
    std::vector<int> m_categories;
    std::vector<std::string> m_tooltips;
    std::vector<std::string> m_levelTexts;  // five per policy
    // True when the pages edit an actor's preferences rather than the
    // scenario's policies.
    bool m_bActorMode = false;
};
