// The group Description page on the Groups dialog: what it shows of the
// selected copy, every edit's effect on it, the general public's locks and
// the category icon.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../EditorFixture.h"
#include "editor/resources/GroupIds.h"

namespace {

namespace gd = group_ids;
using editor_fixture::CharacterWorld;

// Drives the Groups dialog in the same way for the tests below. It holds references and is meant
// to live no longer than the dialog callback.
struct GroupDescrHands {
    CharacterWorld& w;
    CGroupsDlg& d;
    HWND Item(int id) const { return mfc::ScopedUi::Item(*d.m_pDescription, id); }
    std::string Text(int id) const { return mfc::ScopedUi::Text(Item(id)); }
    void Select(const std::string& name)
    {
        w.e.ui.SelectItem(d.m_list.GetSafeHwnd(), d.m_list.FindStringExact(-1, name.c_str()));
    }
    std::string ComboText(int id) const
    {
        CComboBox* combo = static_cast<CComboBox*>(d.m_pDescription->GetDlgItem(id));
        std::string text;
        if (combo && combo->GetCurSel() >= 0)
            combo->GetLBText(combo->GetCurSel(), text);
        return text;
    }
    // If the entry is not in the combo, the ASSERT ends this helper only and the test carries on
    // with the old choice.
    void Choose(int id, const std::string& text)
    {
        CComboBox* combo = static_cast<CComboBox*>(d.m_pDescription->GetDlgItem(id));
        ASSERT_NE(combo, nullptr);
        const int at = combo->FindStringExact(-1, text.c_str());
        ASSERT_GE(at, 0) << text;
        w.e.ui.SelectItem(Item(id), at);
    }
    // Forces a fresh paint and takes the last operation: the first pixel of a bitmap, or the
    // colour of a fill. 0xFFFFFFFF stands for no drawing at all and is different from kGroupWhite.
    uint32_t IconColour()
    {
        d.m_pDescription->Invalidate();
        w.e.ui.Pump();
        const mfc::DrawLog log = mfc::ScopedUi::Drawing(Item(gd::kCategoryPicture));
        if (log.empty())
            return 0xFFFFFFFFu;
        const mfc::DrawOp& op = log.back();
        return op.kind == mfc::DrawOp::Blit ? op.firstPixel : uint32_t(op.colour);
    }
    // The reference is to the dialog's copy that is selected at the time of the call. It keeps
    // naming that group when the selection moves on, and the tests use this after switching away.
    Group& Selected() const { return *d.CurrentGroup(); }
};

constexpr uint32_t kGroupWhite = 0xFFFFFFu;

}  // namespace

TEST(GroupDescr, TheIndependentMediaCategoryIsStoredAsNineAndShownAgain)
{
    CharacterWorld w("gdescr-media");
    w.RunGroups([&](CGroupsDlg& d) {
        GroupDescrHands h{w, d};
        h.Select("Police");
        h.Choose(gd::kCategoryCombo, "Media, Independent");
        Group& g = h.Selected();
        // Both media entries are stored as category 9, and bStateOwned tells them apart. A change
        // to one of the two fields alone would show the wrong entry.
        EXPECT_EQ(g.Category, 9);
        EXPECT_FALSE(g.bStateOwned);
        EXPECT_EQ(g.ImageFilename, ".//gui//images//UI_Icon_GroupCategory_media_independent_128.tga");
        EXPECT_EQ(g.ImageFilenameSmall, ".//gui//images//UI_Icon_GroupCategory_media_independent_32.tga");
        // Going to another group and back makes the page load the combo from the stored fields,
        // which proves that 9 with the flag off is read as independent.
        h.Select("Farmers");
        h.Select("Police");
        EXPECT_EQ(h.ComboText(gd::kCategoryCombo), "Media, Independent");
        h.Choose(gd::kCategoryCombo, "Media, State-Controlled");
        EXPECT_TRUE(g.bStateOwned);
        EXPECT_EQ(g.Category, 9);
        // The state-run icon is in the images folder.
        EXPECT_NE(h.IconColour(), kGroupWhite);
        // "None" stores category 0 but still gives the group the misc file names. The picture goes
        // by the category and stays white.
        h.Choose(gd::kCategoryCombo, "None");
        EXPECT_EQ(g.Category, 0);
        EXPECT_EQ(g.ImageFilename, ".//gui//images//UI_Icon_GroupCategory_misc_128.tga");
        EXPECT_EQ(g.ImageFilenameSmall, ".//gui//images//UI_Icon_GroupCategory_misc_32.tga");
        // Category 0 is no category, not the misc icon's.
        EXPECT_EQ(h.IconColour(), kGroupWhite);
        h.Choose(gd::kCategoryCombo, "Miscellaneous");
        // The mask drops the top byte, so only red, green and blue are compared.
        EXPECT_EQ(h.IconColour() & 0xFFFFFFu, 0x28323Cu);  // the misc icon (40, 50, 60)
        EXPECT_TRUE(d.m_bModified);
        w.e.ui.Cancel(d);
    });
}

TEST(GroupDescr, SecurityIsOfferedAndStoredAsEighteen)
{
    CharacterWorld w("gdescr-security");
    w.RunGroups([&](CGroupsDlg& d) {
        GroupDescrHands h{w, d};
        h.Select("Police");
        h.Choose(gd::kCategoryCombo, "Security");
        // The number is stored for the entry's name, and the switch to "Farmers" and back shows
        // that 18 finds the same entry again.
        EXPECT_EQ(h.Selected().Category, 18);
        h.Select("Farmers");
        h.Select("Police");
        EXPECT_EQ(h.ComboText(gd::kCategoryCombo), "Security");
        w.e.ui.Cancel(d);
    });
}

TEST(GroupDescr, TheGeneralPublicIsLocked)
{
    CharacterWorld w("gdescr-gp");
    w.RunGroups([&](CGroupsDlg& d) {
        GroupDescrHands h{w, d};
        h.Select("General Public");
        EXPECT_EQ(h.Selected().Category, 19);
        // Category 19 has no entry of its own in the combo, so "None" is shown while the stored
        // number stays 19.
        EXPECT_EQ(h.ComboText(gd::kCategoryCombo), "None");
        EXPECT_FALSE(mfc::ScopedUi::Enabled(h.Item(gd::kCategoryCombo)));
        EXPECT_FALSE(mfc::ScopedUi::Enabled(h.Item(gd::kNameEdit)));
        EXPECT_FALSE(mfc::ScopedUi::Enabled(h.Item(gd::kForeignCheck)));
        EXPECT_EQ(mfc::ScopedUi::Check(h.Item(gd::kForeignCheck)), UINT(BST_UNCHECKED));
        EXPECT_EQ(h.IconColour(), kGroupWhite);
        // The locks must be lifted when another group is selected, or the rest of the list could
        // not be edited.
        h.Select("Police");
        EXPECT_TRUE(mfc::ScopedUi::Enabled(h.Item(gd::kCategoryCombo)));
        EXPECT_TRUE(mfc::ScopedUi::Enabled(h.Item(gd::kNameEdit)));
        w.e.ui.Cancel(d);
    });
}

TEST(GroupDescr, MajorityCombosEditBothLabelLists)
{
    CharacterWorld w("gdescr-labels");
    w.RunGroups([&](CGroupsDlg& d) {
        GroupDescrHands h{w, d};
        // Taken before any selection, so this is the group the dialog opens on, "Farmers". The
        // later checks through g rely on that.
        Group& g = h.Selected();
        EXPECT_EQ(h.ComboText(gd::kReligionCombo), "None");
        h.Choose(gd::kReligionCombo, "Christian");
        EXPECT_EQ(g.CulturalLabelIndices, (std::vector<int32_t>{6}));
        EXPECT_EQ(g.CulturalLabels, (std::vector<std::string>{"Christian"}));
        h.Choose(gd::kGenderCombo, "Female");
        // Leaving and returning reloads the combos from the labels, which hold 6 for "Christian"
        // and 1 for "Female" by now.
        h.Select("Police");
        h.Select("Farmers");
        // "Christian" is shown, not "Christian Orthodox" that begins with it.
        EXPECT_EQ(h.ComboText(gd::kReligionCombo), "Christian");
        EXPECT_EQ(h.ComboText(gd::kGenderCombo), "Female");
        h.Choose(gd::kReligionCombo, "None");
        // "None" takes out the 6 and its name only. The gender label behind it moves to the front.
        EXPECT_EQ(g.CulturalLabelIndices, (std::vector<int32_t>{1}));
        EXPECT_EQ(g.CulturalLabels, (std::vector<std::string>{"Female"}));
        w.e.ui.Cancel(d);
    });
}

TEST(GroupDescr, LeadingBlanksGoAtOnceAndTheAcronymHoldsSix)
{
    CharacterWorld w("gdescr-text");
    w.RunGroups([&](CGroupsDlg& d) {
        GroupDescrHands h{w, d};
        Group& g = h.Selected();
        w.e.ui.Type(h.Item(gd::kShortNameEdit), "  Growers");
        EXPECT_EQ(h.Text(gd::kShortNameEdit), "Growers");
        EXPECT_EQ(g.ShortName, "Growers");
        // The seventh letter is cut, so the copy never holds more than six here.
        w.e.ui.Type(h.Item(gd::kAcronymEdit), "ABCDEFG");
        EXPECT_EQ(g.Acronym, "ABCDEF");
        // Without its blank the name equals another group's. It may stay so until the focus moves
        // to the short name box, which turns it into "Police_2".
        w.e.ui.Type(h.Item(gd::kNameEdit), " Police");
        EXPECT_EQ(h.Text(gd::kNameEdit), "Police");
        w.e.ui.Focus(h.Item(gd::kShortNameEdit));
        EXPECT_EQ(h.Text(gd::kNameEdit), "Police_2");
        EXPECT_EQ(g.Name, "Police_2");
        // Row 0 of the list is entry 3 of the model, as the checks after Ok show. List rows must
        // not be used as model indices.
        EXPECT_EQ(mfc::ScopedUi::Items(d.m_list.GetSafeHwnd())[0], "Police_2");
        w.e.ui.Ok(d);
    });
    EXPECT_EQ(w.e.Model().Groups[3]->Name, "Police_2");
    EXPECT_EQ(w.e.Model().Groups[3]->Acronym, "ABCDEF");
}

TEST(GroupDescr, NumberBoxesReadHostileTextSafely)
{
    CharacterWorld w("gdescr-numbers");
    w.RunGroups([&](CGroupsDlg& d) {
        GroupDescrHands h{w, d};
        Group& g = h.Selected();
        struct Case {
            const char* typed;
            int32_t stored;
            const char* shown;
        };
        // The empty box counts as 0, and 99999999999, too large for 32 bits, ends at 999. That
        // case is last, so 999 is what the model receives.
        const Case cases[] = {{"42", 42, "42"},   {"", 0, "0"},         {"abc", 0, "0"},
                              {"-5", 0, "0"},     {"1500", 999, "999"}, {"99999999999", 999, "999"}};
        for (const Case& c : cases) {
            // Told beside the box, which keeps the keys.
            const char* told = c.stored == 999 || c.typed == std::string("-5") ? "from 0 to 999;"
                               : c.typed == std::string("abc")                 ? "\"abc\" were dropped and 0 is kept."
                                                                               : nullptr;
            w.e.ui.Type(h.Item(gd::kMoneyEdit), c.typed);
            if (told)
                EXPECT_NE(mfc::ScopedUi::Note(h.Item(gd::kMoneyEdit)).find(told), std::string::npos) << c.typed;
            EXPECT_EQ(g.Resources_Money, c.stored) << c.typed;
            EXPECT_EQ(h.Text(gd::kMoneyEdit), c.shown) << c.typed;
        }
        w.e.ui.Type(h.Item(gd::kPeopleEdit), "12");
        w.e.ui.Type(h.Item(gd::kBaseEdit), "7");
        EXPECT_EQ(g.Resources_Manpower, 12);
        EXPECT_EQ(g.RegimeBase, 7);
        w.e.ui.Ok(d);
    });
    const Group* farmers = w.e.Model().Groups[3];
    EXPECT_EQ(farmers->Resources_Money, 999);
    // The starting values are not edited on the page. Ok must set them from the money and base
    // points just entered.
    EXPECT_EQ(farmers->StartingMoney, 999);
    EXPECT_EQ(farmers->StartingRegimeBasePoints, 7);
}

// A number typed key by key and the same text pasted are read alike: the
// characters that are no digits, blanks too, are dropped, each time with a
// word beside the box, which keeps the keys typed after it.
TEST(GroupDescr, TypedAndPastedNumbersReadAlike)
{
    CharacterWorld w("gdescr-typed-pasted");
    w.RunGroups([&](CGroupsDlg& d) {
        GroupDescrHands h{w, d};
        Group& g = h.Selected();
        const HWND box = h.Item(gd::kMoneyEdit);
        struct Case {
            const char* text;
            int32_t kept;
            const char* dropped;  // "" when nothing is
        };
        // The third column lists all dropped characters together. For " 7 " these are the two
        // blanks, one from each side of the digit.
        const Case cases[] = {{"4a0", 40, "a"}, {"4x56", 456, "x"}, {"abc", 0, "abc"},
                              {"xy", 0, "xy"},  {"12", 12, ""},     {" 7 ", 7, "  "}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            // Pasted: the box's text replaced at once, one word for all.
            w.e.ui.Type(box, "5");
            w.e.ui.Type(box, c.text);
            if (*c.dropped)
                EXPECT_NE(mfc::ScopedUi::Note(box).find(std::string("\"") + c.dropped + "\""), std::string::npos);
            EXPECT_EQ(g.Resources_Money, c.kept);
            EXPECT_EQ(h.Text(gd::kMoneyEdit), std::to_string(c.kept));
            // Typed over the whole text, key by key: a word for each key dropped.
            w.e.ui.Type(box, "5");
            // Selecting the whole text lets the first key replace the 5. For "abc" no digit
            // arrives, and the expected 0 shows that the 5 is gone even then.
            w.e.ui.SelectText(box, 0, -1);
            for (const char* at = c.text; *at; ++at) {
                w.e.ui.Keys(box, std::string(1, *at));
                // The note is read straight after each key because it speaks of that key alone; in
                // the pasted case one note covered them all.
                if (*at < '0' || *at > '9')
                    EXPECT_NE(mfc::ScopedUi::Note(box).find(std::string("\"") + *at + "\" was dropped"),
                              std::string::npos)
                        << *at;
            }
            EXPECT_EQ(g.Resources_Money, c.kept);
            EXPECT_EQ(h.Text(gd::kMoneyEdit), std::to_string(c.kept));
        }
        w.e.ui.Ok(d);
    });
}

TEST(GroupDescr, ShowingAGroupMarksNothing)
{
    CharacterWorld w("gdescr-load");
    // Set before the dialog opens, so the 30 shown below must come from loading the group.
    w.farmers->Resources_Money = 30;
    w.RunGroups([&](CGroupsDlg& d) {
        GroupDescrHands h{w, d};
        EXPECT_EQ(h.Text(gd::kMoneyEdit), "30");
        h.Select("Police");
        h.Select("Farmers");
        // Filling the boxes during a load must not count as an edit. Three loads have happened by
        // now, and both flags are still clear.
        EXPECT_FALSE(d.m_bModified);
        EXPECT_FALSE(d.m_bChanged);
        // A real edit for contrast: position 3 stores 10 - 3 = 7 and raises the modified flag.
        w.e.ui.DragSlider(h.Item(gd::kFearSlider), 3);
        EXPECT_EQ(h.Selected().Fear, 7);
        EXPECT_EQ(w.e.ui.Hover(h.Item(gd::kFearSlider)), "7");
        EXPECT_TRUE(d.m_bModified);
        w.e.ui.Cancel(d);
    });
    // Cancel throws the copy away, so the model's Fear keeps the value it had before the drag.
    EXPECT_EQ(w.farmers->Fear, 0);
}
