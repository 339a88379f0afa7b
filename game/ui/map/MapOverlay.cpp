#include "MapOverlay.h"

#include "GameData.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "gbuiBasicControl.h"

namespace map_overlay {

namespace {

struct LevelRgb {
    uint8_t c[3];
};

// Levels 0, 1-3, 4-6, 7-9 and 10.
constexpr LevelRgb kLevelColors[5] = {
    {{217, 102, 96}}, {{235, 158, 46}}, {{228, 221, 74}}, {{173, 234, 71}}, {{67, 173, 54}},
};

const LevelRgb& LevelRow(int32_t level)
{
    if (level <= 0)
        return kLevelColors[0];
    if (level >= 10)
        return kLevelColors[4];
    return kLevelColors[1 + (level - 1) / 3];
}

const char* const kDemographicTitles[kDemographicKinds] = {
    "Enthusiasm", "Fear", "Unemployment", "Economic Well-Being", "Health", "Literacy",
};

}  // namespace

uint8_t LevelColor(int32_t level, Channel channel)
{
    const int32_t c = channel < kRed || channel > kBlue ? kRed : channel;
    return LevelRow(level).c[c];
}

float LevelColorUnit(int32_t level, Channel channel) { return static_cast<float>(LevelColor(level, channel)) / 255.0f; }

const char* DemographicTitle(int32_t kind)
{
    return kind >= 0 && kind < kDemographicKinds ? kDemographicTitles[kind] : "";
}

int32_t DemographicValue(const Neighborhood& place, int32_t kind)
{
    switch (kind) {
    case 0: return place.Enthusiasm;
    case 1: return place.Fear;
    case 2: return place.Unemployment;
    case 3: return place.EconomicWellBeing;
    case 4: return place.Health;
    case 5: return place.Literacy;
    default: return 0;
    }
}

int32_t OverlayLevel(const GameData& game, const Neighborhood& place, int32_t supportIndex, int32_t demographicKind)
{
    if (supportIndex >= 0) {
        const size_t i = static_cast<size_t>(supportIndex);
        const PoliticalOrg* org = i < game.PoliticalOrgs.size() ? game.PoliticalOrgs[i] : nullptr;
        return org ? place.GetSupport(org->Name) : 0;
    }
    return DemographicValue(place, demographicKind);
}

void NextSupport(const GameData* game, int32_t& supportIndex, int32_t& demographicKind)
{
    const int32_t count = game ? static_cast<int32_t>(game->PoliticalOrgs.size()) : 0;
    ++supportIndex;
    if (supportIndex >= count || supportIndex < 0)
        supportIndex = kOff;
    demographicKind = kOff;
}

void NextDemographic(int32_t& supportIndex, int32_t& demographicKind)
{
    ++demographicKind;
    if (demographicKind >= kDemographicKinds || demographicKind < 0)
        demographicKind = kOff;
    supportIndex = kOff;
}

std::string OverlayTitle(const GameData* game, int32_t supportIndex, int32_t demographicKind)
{
    if (supportIndex >= 0 && game) {
        const size_t i = static_cast<size_t>(supportIndex);
        if (i < game->PoliticalOrgs.size() && game->PoliticalOrgs[i])
            return "Support for " + game->PoliticalOrgs[i]->Name;
    }
    if (demographicKind >= 0)
        return DemographicTitle(demographicKind);
    return std::string();
}

void SetSelected(gbuiBasicControl* control, bool selected)
{
    if (!control)
        return;
    const bool has = (control->m_state & GBUI_STATE_SELECTED) != 0;
    if (selected && !has)
        control->SetState(control->m_state | GBUI_STATE_SELECTED, false);
    else if (!selected && has)
        control->SetState(control->m_state & ~GBUI_STATE_SELECTED, false);
}

void SetCentredTitle(gbuiBasicControl* title, const std::string& text)
{
    if (!title)
        return;
    // The text goes in as text, never as a format: names come from data.
    title->SetText(text.c_str());
    float w = 0.0f, h = 0.0f;
    title->GetTextExtent(w, h);
    title->SetWidth(w);
    title->SetPosition((1.0f - title->m_w) * 0.5f, title->m_y, false);
}

}  // namespace map_overlay
