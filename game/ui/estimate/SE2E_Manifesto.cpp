/*
 * Lets the player set the active alliance's stance on policies and mark key ones, up to eight rows
 * at a time. Choosing a category runs FillRows, which picks the policies and notes them in
 * m_rowPolicies, then ShowRows, which loads the controls from the alliance. Edits go the other
 * way: a handled command ends in WriteBackAndRedraw, which copies the used rows' bars and key
 * boxes into the alliance. The controls must therefore match the alliance by then, or stale values
 * overwrite it.
 */
#include "SE2E_Manifesto.h"

#include <algorithm>
#include <iterator>

#include "ControlStates.h"
#include "GameData.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "SE1B_DemographicsPage.h"
#include "Thermometer.h"
#include "TooltipLayer.h"
#include "gbuiBasicControl.h"
#include "gbuiComboBox.h"
#include "gbuiScrollbar.h"

namespace {

GamePane* MakeManifesto(const PaneTableEntry&) { return new SE2E_Manifesto(); }

// Registers the maker as a side effect of initialising a constant, so no start-up call has to name
// this page.
const bool g_manifestoRegistered = [] {
    PaneHostScreen::SetPaneMaker(SE2E_Manifesto::kPaneNumber, MakeManifesto);
    return true;
}();

// The position is the category number: FillRows compares the chosen index with PolicyCategories,
// so index 2, Economics, lists the policies whose category is 2. Index 0 picks by key flag
// instead. Reordering the names would mislabel the rows.
const char* const kManifestoCategories[] = {"Key",       "Civil/Religious", "Economics", "Freedoms",
                                            "Labor",     "Law Enforcement", "Military",  "General Welfare"};

constexpr float kPreferenceMax = 10.0f;
// The value bars' thumb, along the track.
constexpr float kThumbLength = 0.01f;

// Returns a copy of the entry, or the fallback when the index is negative or past the end, so a
// list shorter than PolicyNames can be read with any policy number. Both arguments must agree on
// T, which is why a literal 0 against a byte list needs the type spelled out.
template <typename T>
T ManifestoEntry(const std::vector<T>& list, int32_t index, T fallback)
{
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : fallback;
}

}  // namespace

PoliticalOrg* SE2E_Manifesto::Alliance()
{
    GameData* game = GameData::GetCurrent();
    return game ? game->ActiveAlliance : nullptr;
}

// Null both for a missing control and for one that is not a scroll bar, so callers test one
// pointer.
gbuiScrollbar* SE2E_Manifesto::Bar(int32_t id) { return dynamic_cast<gbuiScrollbar*>(Control(id)); }

bool SE2E_Manifesto::CreateLayout()
{
    (void)g_manifestoRegistered;
    if (!LoadPage())
        return false;
    if (auto* combo = dynamic_cast<gbuiComboBox*>(Control(kCategoryId))) {
        combo->RemoveAllStrings();
        for (const char* category : kManifestoCategories)
            combo->AddString(category);
        combo->SetSelectedIndex(0);
    }
    BasicControlStyle* startStyle = m_layout.FindStyleById(kStartStyle);
    BasicControlStyle* valueStyle = m_layout.FindStyleById(kValueStyle);
    BasicControlStyle* thumbStyle = m_layout.FindStyleById(kThumbStyle);
    for (const RowIds& row : kRows) {
        if (gbuiScrollbar* start = Bar(row.start)) {
            if (startStyle)
                start->SetStyle(startStyle);
            // The value bars' range, so that equal values line up.
            start->SetRange(0.0f, kPreferenceMax + 1.0f, false);
            // The start bar only displays PolicyPreferences2; the write-back never reads it, so it
            // must not look editable.
            start->Disable(false);
        }
        if (gbuiScrollbar* value = Bar(row.value)) {
            if (valueStyle)
                value->SetStyle(valueStyle);
            // A thumb the pointer drags, and clicks on the track page to,
            // in the field's cream, plain against the bar's orange (the
            // page's own style 1 stretches its frame to the section's foot).
            // Its length takes a page off the range's end: the range runs a
            // step past the top preference, and the value keeps to steps.
            value->SetThumbStyle(thumbStyle, kThumbLength, value->m_h);
            value->SetThumbLength(kThumbLength);
            value->SetRange(0.0f, kPreferenceMax + 1.0f, false);
            // Whole steps mean the cast to an integer in WriteBackAndRedraw drops no fraction.
            value->SetStepSize(1.0f);
            value->SetForceValueToSteps(true, true);
        }
    }
    ClearRows();
    return Show();
}

// Also the first step of FillRows, so that rows left from a longer category cannot stay visible.
// Each slot goes back to policy -1 and the count to 0, which the later loops take as unused.
void SE2E_Manifesto::ClearRows()
{
    if (gbuiBasicControl* heading = Control(kHeadingId))
        heading->SetText(kNoPolicies);
    for (size_t i = 0; i < kRows.size(); ++i) {
        const RowIds& row = kRows[i];
        SetControlPressed(Control(row.key), true);
        if (gbuiBasicControl* name = Control(row.name))
            name->SetText("");
        if (gbuiBasicControl* level = Control(row.level))
            level->SetText("");
        SetControlEnabled(Control(row.start), false);
        for (int32_t id : {row.start, row.value, row.key, row.name, row.level}) {
            if (gbuiBasicControl* control = Control(id))
                control->Hide(false);
        }
        m_rowPolicies[i] = -1;
    }
    m_rowCount = 0;
}

// Packs the matching policies into rows from the top, in list order. Without a game or combo box
// the page stays cleared; with no match ShowRows finds a count of 0 and leaves the heading set by
// ClearRows.
void SE2E_Manifesto::FillRows()
{
    ClearRows();
    const GameData* game = GameData::GetCurrent();
    const PoliticalOrg* alliance = Alliance();
    auto* combo = dynamic_cast<gbuiComboBox*>(Control(kCategoryId));
    if (!game || !combo)
        return;
    const int32_t category = combo->GetSelectedIndex();
    // The count check ends the scan at eight rows, which also keeps the indexing of kRows and
    // m_rowPolicies in range.
    for (size_t p = 0; p < game->PolicyNames.size() && m_rowCount < kRowCount; ++p) {
        const int32_t policy = static_cast<int32_t>(p);
        if (ManifestoEntry(game->PolicyIncluded, policy, 0) != 1)
            continue;
        // Category 0 asks the alliance's key flags, so it lists nothing without an alliance; the
        // others depend on the policy alone.
        const bool wanted = category == 0
                                ? alliance && ManifestoEntry<uint8_t>(alliance->KeyPolicies, policy, 0) != 0
                                : ManifestoEntry(game->PolicyCategories, policy, -1) == category;
        if (!wanted)
            continue;
        if (gbuiBasicControl* name = Control(kRows[static_cast<size_t>(m_rowCount)].name))
            name->SetText(game->PolicyNames[p].c_str());
        m_rowPolicies[static_cast<size_t>(m_rowCount)] = policy;
        ++m_rowCount;
    }
    ShowRows();
}

void SE2E_Manifesto::ShowRows()
{
    const PoliticalOrg* alliance = Alliance();
    // The heading names the category the rows are of ("Key" for the key
    // policies), so that it follows the drop-down.
    if (m_rowCount > 0) {
        const auto* combo = dynamic_cast<gbuiComboBox*>(Control(kCategoryId));
        const int32_t category = combo ? combo->GetSelectedIndex() : 0;
        const bool known = category >= 0 && category < static_cast<int32_t>(std::size(kManifestoCategories));
        if (gbuiBasicControl* heading = Control(kHeadingId))
            heading->SetText(known ? kManifestoCategories[category] : kManifestoCategories[0]);
    }
    for (int32_t r = 0; r < m_rowCount; ++r) {
        const RowIds& row = kRows[static_cast<size_t>(r)];
        const int32_t policy = m_rowPolicies[static_cast<size_t>(r)];
        for (int32_t id : {row.start, row.value, row.key, row.name, row.level}) {
            if (gbuiBasicControl* control = Control(id))
                control->Show(false);
        }
        if (!alliance)
            continue;
        // A policy without a stored preference shows 5, the middle of 0 to 10.
        if (gbuiScrollbar* start = Bar(row.start))
            start->SetValue(static_cast<float>(ManifestoEntry(alliance->PolicyPreferences2, policy, 5)), true);
        if (gbuiScrollbar* value = Bar(row.value))
            value->SetValue(static_cast<float>(ManifestoEntry(alliance->PolicyPreferences, policy, 5)), true);
        SetControlPressed(Control(row.key), ManifestoEntry<uint8_t>(alliance->KeyPolicies, policy, 0) != 0);
    }
}

// Treats the controls as the truth and the alliance as the copy. Storing comes first and the level
// texts second, because the texts are chosen from the preferences just stored.
void SE2E_Manifesto::WriteBackAndRedraw()
{
    const GameData* game = GameData::GetCurrent();
    PoliticalOrg* alliance = Alliance();
    if (!game || !alliance)
        return;
    for (int32_t r = 0; r < m_rowCount; ++r) {
        const RowIds& row = kRows[static_cast<size_t>(r)];
        const int32_t policy = m_rowPolicies[static_cast<size_t>(r)];
        if (policy < 0)
            continue;
        const size_t p = static_cast<size_t>(policy);
        // The size test never grows the list: a policy without an entry is displayed but not
        // stored.
        if (gbuiScrollbar* value = Bar(row.value); value && p < alliance->PolicyPreferences.size())
            alliance->PolicyPreferences[p] = static_cast<int32_t>(value->GetValue());
        if (gbuiBasicControl* key = Control(row.key); key && p < alliance->KeyPolicies.size())
            alliance->KeyPolicies[p] = IsSelected(key) ? 1 : 0;
    }
    for (int32_t r = 0; r < m_rowCount; ++r) {
        const RowIds& row = kRows[static_cast<size_t>(r)];
        const int32_t policy = m_rowPolicies[static_cast<size_t>(r)];
        gbuiBasicControl* level = Control(row.level);
        if (policy < 0 || !level)
            continue;
        const int32_t preference = ManifestoEntry(alliance->PolicyPreferences, policy, 5);
        const int32_t band = Thermometer::ValueToBand(preference);
        // The texts lie in one flat list, five to a policy: policy 3 in band 2 reads entry 3 * 5 +
        // 2 = 17. A missing entry gives an empty text.
        level->SetText(ManifestoEntry(game->PolicyLevelTexts, policy * 5 + band, std::string()).c_str());
        const SE1B_DemographicsPage::GlyphOffset offset = SE1B_DemographicsPage::GetLevelGlyphOffset(preference);
        level->SetGlyphOffset(offset.x, offset.y);
    }
}

// Changes flag and box together, because WriteBackAndRedraw follows and copies the box's state
// over the flag. Clearing a key under category 0 leaves its row listed until the rows are next
// filled.
void SE2E_Manifesto::ToggleKey(int32_t r)
{
    PoliticalOrg* alliance = Alliance();
    const int32_t policy = m_rowPolicies[static_cast<size_t>(r)];
    gbuiBasicControl* key = Control(kRows[static_cast<size_t>(r)].key);
    if (!alliance || policy < 0 || static_cast<size_t>(policy) >= alliance->KeyPolicies.size())
        return;
    uint8_t& flag = alliance->KeyPolicies[static_cast<size_t>(policy)];
    if (flag) {
        flag = 0;
        SetControlPressed(key, false);
        return;
    }
    flag = 1;
    SetControlPressed(key, true);
    // Counts over all policies, not just the rows shown, with the new flag already set. With 7
    // keys before, the count is 8 and the mark stays; with 8 before, it is 9, so the message shows
    // and box and flag are both taken back.
    const int64_t keys = std::count_if(alliance->KeyPolicies.begin(), alliance->KeyPolicies.end(),
                                       [](uint8_t bit) { return bit != 0; });
    if (keys > kMaxKeyPolicies) {
        ShowOverlayMessage(kTooManyKeys);
        SetControlPressed(key, false);
        flag = 0;
    }
}

// Does nothing while the page is hidden or the day count is still 0. It covers all eight rows,
// used or not, so a change of category needs no extra step.
void SE2E_Manifesto::Update()
{
    if (!m_layout.IsShown() || !DayHasPassed())
        return;
    for (const RowIds& row : kRows) {
        SetControlEnabledSaying(Control(row.value), false, kPlanFixed);
        SetControlEnabledSaying(Control(row.key), false, kPlanFixed);
    }
}

// A moved value bar has no branch of its own: the write-back at the end picks up its new value,
// whatever the event was.
bool SE2E_Manifesto::OnCommand(const gbuiEvent& event)
{
    if (!EstimateShown())
        return false;
    PlayClick(event.m_code);
    const int32_t id = event.m_controlId;
    if (id == kCategoryId) {
        if (event.m_code == 25)
            FillRows();
    }
    for (int32_t r = 0; r < m_rowCount; ++r) {
        const RowIds& row = kRows[static_cast<size_t>(r)];
        // The day is tested here too, so a click that arrives before Update has disabled the box
        // toggles nothing.
        if (id == row.key && event.m_code == 1 && !DayHasPassed()) {
            ToggleKey(r);
        } else if (id == row.name) {
            TooltipLayer* tooltip = GetPaneTooltipLayer();
            const GameData* game = GameData::GetCurrent();
            const int32_t policy = m_rowPolicies[static_cast<size_t>(r)];
            if (!tooltip || !game)
                continue;
            if (event.m_code == kHoverBegin || event.m_code == kHoverMove) {
                const std::string text = ManifestoEntry(game->PolicyTooltips, policy, std::string());
                tooltip->ShowTooltip(event.m_position[0], event.m_position[1], text.c_str());
                if (event.m_code == kHoverMove)
                    tooltip->SetPosition(event.m_position[0], event.m_position[1]);
            } else if (event.m_code == kHoverEnd) {
                tooltip->EndHover(event.m_pControl);
            }
        }
    }
    WriteBackAndRedraw();
    return true;
}
