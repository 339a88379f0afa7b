// Names made unique against a list box, and the guard the edit's handler sees.
#include <gtest/gtest.h>

#include "editor/controls/UniqueName.h"
#include "platform/mfc/MfcDriver.h"

using mfc::ScopedUi;

namespace {
class Page : public CWnd {
public:
    // The map sends the edit's change notices to OnNameChange, which notes how the guard stood at
    // that moment.
    DECLARE_MESSAGE_MAP()
    CListBox list;
    CEdit edit;
    bool guard = false;
    std::vector<bool> guardSeen;
    void OnNameChange() { guardSeen.push_back(guard); }
    void Make()
    {
        Create("", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0);
        list.Create("LISTBOX", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), this, 1);
        edit.Create("EDIT", "", WS_CHILD | WS_VISIBLE, CRect(0, 110, 100, 130), this, 2);
    }
};
BEGIN_MESSAGE_MAP(Page, CWnd)
    ON_EN_CHANGE(2, &Page::OnNameChange)
END_MESSAGE_MAP()
}  // namespace

TEST(MakeNameUniqueInListBox, NumberedSuffixes)
{
    struct Case {
        std::vector<const char*> entries;
        // A taken name gets _2, or its number raised until free: with "Party_2" listed too,
        // "Party" becomes "Party_3". In "Unit_5b" the 5 is read and the b dropped, giving
        // "Unit_6", while a suffix of 0 counts as no number. Eighteen digits are still counted up;
        // nineteen get a new _2 instead. Case matters, so "party" is free beside "Party".
        const char* name;
        const char* unique;
    } cases[] = {
        {{"Party"}, "Party", "Party_2"},
        {{"Party", "Party_2"}, "Party", "Party_3"},
        {{"Party_2", "Party"}, "Party", "Party_3"},
        {{"Group_A"}, "Group_A", "Group_A_2"},
        {{"Unit_0"}, "Unit_0", "Unit_0_2"},
        {{"Unit_5b"}, "Unit_5b", "Unit_6"},
        {{"Party"}, "party", "party"},
        {{"A_999999999999999999"}, "A_999999999999999999", "A_1000000000000000000"},
        {{"A_1234567890123456789"}, "A_1234567890123456789", "A_1234567890123456789_2"},
        {{}, "Lone", "Lone"},
    };
    for (const Case& c : cases) {
        ScopedUi ui;
        Page page;
        page.Make();
        for (const char* e : c.entries)
            page.list.AddString(e);
        page.edit.SetWindowText("before");
        // Setting the starting text can itself report a change, so the record is cleared to hold
        // only what the call under test causes.
        page.guardSeen.clear();
        std::string name = c.name;
        MakeNameUniqueInListBox(page.guard, name, &page.list, &page.edit);
        EXPECT_EQ(name, c.unique);
        bool changed = std::string(c.name) != c.unique;
        EXPECT_EQ(ScopedUi::Text(page.edit.m_hWnd), changed ? c.unique : "before") << c.name;
        EXPECT_FALSE(page.guard);
        for (bool seen : page.guardSeen)
            EXPECT_TRUE(seen);
        // Without this check the loop above would pass on an empty record.
        EXPECT_EQ(page.guardSeen.empty(), !changed);
    }
}
