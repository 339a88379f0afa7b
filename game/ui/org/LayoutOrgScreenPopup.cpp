// The information screen's subject picker (pane 30): the group categories,
// those some group belongs to first, and the groups of the chosen one.
#include <array>
#include <string>

#include "ControlStates.h"
#include "GameApp.h"
#include "GameData.h"
#include "Group.h"
#include "InGameRoot.h"
#include "InfoScreen.h"
#include "OrgFilterChooser.h"
#include "OrgScreen.h"
#include "PaneHost.h"
#include "SoundAssetList.h"
#include "TextFit.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiStatic.h"

namespace {

// The pane table entry goes unused: the picker is built the same way whatever the entry holds, and
// the caller receives it as a raw pointer from new.
GamePane* MakeOrgSubjectPicker(const PaneTableEntry&) { return new LayoutOrgScreenPopup(); }

// Registration is a side effect of this initialiser, which runs during static initialisation. The
// order between source files is not fixed there, so SetPaneMaker must not depend on another file's
// globals being ready.
const bool g_orgSubjectPickerRegistered = [] {
    PaneHostScreen::SetPaneMaker(LayoutOrgScreenPopup::kPaneNumber, MakeOrgSubjectPicker);
    return true;
}();

}  // namespace

// Codes index the table directly, so the order of the texts is part of the meaning of the codes: 4
// gives "Business", while -1 or 21 gives "UNKNOWN". A new category needs its text at the matching
// position.
const char* LayoutOrgScreenPopup::CategoryText(int32_t code)
{
    static const char* const kTexts[] = {
        "None", "Academic/Professional", "Agricultural", "Bureaucracy", "Business", "Criminal", "Judicial",
        "Labor", "Legislative", "Media, State-Controlled", "Media, Independent", "Military", "Miscellaneous",
        "NGO", "Paramilitary", "Police", "Political", "Religious", "Security", "General Public", "All Categories",
    };
    return code >= 0 && code <= kAllCategories ? kTexts[code] : "UNKNOWN";
}

int32_t LayoutOrgScreenPopup::GroupCode(const Group& group)
{
    // The two media codes are told apart by ownership, not by the stored category: a group stored
    // as 10 but state-owned is listed under 9, and one stored as 9 without state ownership under
    // 10.
    if (group.Category == 9 || group.Category == 10)
        return group.bStateOwned ? 9 : 10;
    return group.Category;
}

void LayoutOrgScreenPopup::Refresh()
{
    (void)g_orgSubjectPickerRegistered;
    GameData* game = GameData::GetCurrent();
    gbuiBasicControl* caption = m_layout.GetControlById(kCaptionId);
    gbuiScrollableListOfStrings* first = FirstList();
    gbuiScrollableListOfStrings* second = SecondList();
    if (!game || !caption || !first || !second)
        return;
    caption->SetText("Categories:");
    first->RemoveAllStrings();
    m_codes.clear();
    // One flag per category code. Codes outside 0 to kGeneralPublic are skipped below, so such a
    // group adds no category of its own but still appears under "All Categories".
    std::array<bool, kGeneralPublic + 1> noted{};
    for (const Group* g : game->Groups) {
        if (!g)
            continue;
        const int32_t code = GroupCode(*g);
        if (code >= 0 && code <= kGeneralPublic)
            noted[code] = true;
    }
    // "General Public" stands second whatever happens, and once more among
    // the empty categories when no group has its code.
    m_codes = {kAllCategories, kGeneralPublic};
    for (int32_t code = 0; code <= kGeneralPublic; ++code)
        if (noted[code])
            m_codes.push_back(code);
    // Rows from here on are the empty categories. With groups of codes 4 and 9 alone, m_codes
    // starts 20, 19, 4, 9 and firstEmpty is 4, so the rows for 0, 1, 2, 3, 5 and so on are greyed.
    const size_t firstEmpty = m_codes.size();
    for (int32_t code = 0; code <= kGeneralPublic; ++code)
        if (!noted[code])
            m_codes.push_back(code);
    for (size_t i = 0; i < m_codes.size(); ++i) {
        first->AddString(CategoryText(m_codes[i]));
        if (i >= firstEmpty) {
            if (gbuiStatic* item = first->GetItem(static_cast<int32_t>(i))) {
                item->Disable(false);
                item->m_toolTipText = kEmptyCategoryReason;
            }
        }
    }
    // The pointer on a greyed category tells why it is greyed.
    for (int32_t code : {int32_t{kHoverBegin}, int32_t{kHoverMove}, int32_t{kHoverEnd}})
        first->EnableEvent(code);
    second->RemoveAllStrings();
    m_groups.clear();
    // FillGroups reads the selected row back from the first list, so the row must be selected
    // before the call. Row 0 is "All Categories", which makes the picker open with all the groups.
    SelectListRowQuietly(*first, 0);
    FillGroups();
}

void LayoutOrgScreenPopup::FillGroups()
{
    GameData* game = GameData::GetCurrent();
    gbuiScrollableListOfStrings* first = FirstList();
    gbuiScrollableListOfStrings* second = SecondList();
    if (!game || !first || !second)
        return;
    const int32_t row = first->GetSelectedIndex();
    second->RemoveAllStrings();
    // m_groups runs parallel to the rows of the second list, so both are emptied together and the
    // add helper below extends both. OnCommand relies on this to turn a row number into a group.
    m_groups.clear();
    if (row < 0 || static_cast<size_t>(row) >= m_codes.size())
        return;
    const int32_t code = m_codes[row];
    auto add = [&](Group* g, const std::string& text) {
        second->AddString(text.c_str());
        m_groups.push_back(g);
    };
    if (code == kAllCategories) {
        for (Group* g : game->Groups)
            if (g)
                add(g, g->Name);
        add(game->GenPublic, "General Public");
    } else if (code == kGeneralPublic) {
        add(game->GenPublic, "General Public");
    } else {
        for (Group* g : game->Groups)
            if (g && GroupCode(*g) == code)
                add(g, g->Name);
    }
}

bool LayoutOrgScreenPopup::OnCommand(const gbuiEvent& event)
{
    // The picker serves the information screen's chart alone: without that
    // screen shown there is nothing to pick for.
    InfoScreenView* info = InfoScreenView::Get();
    if (!GameData::GetCurrent() || !info || !info->pane)
        return false;
    if (event.m_code == 1 || event.m_code == 25)
        PlayOrgClickSound();
    // Hover events enabled in Refresh are offered to the tooltip first; once it takes one, the
    // selection checks below are skipped.
    if (ShowRowTooltip(event, FirstList()))
        return true;
    if (ChosenRow(event, kFirstListId) >= 0) {
        FillGroups();
        return true;
    }
    const int32_t row = ChosenRow(event, kSecondListId);
    if (row >= 0 && static_cast<size_t>(row) < m_groups.size()) {
        // The group is looked up before Close, while the list and m_groups still belong to the
        // same filling.
        info->ShowSubject(m_groups[row]);
        Close(kPaneNumber);
        return false;
    }
    if (event.m_code == 1 && event.m_controlId == kCloseId) {
        Close(kPaneNumber);
        return false;
    }
    return true;
}
