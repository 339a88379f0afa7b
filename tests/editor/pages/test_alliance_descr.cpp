// The alliance Description page on the Alliances dialog: the symbols of the
// images folder and the names a symbol gives, names, the collapse threshold
// and what any edit marks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../EditorFixture.h"
#include "editor/resources/AllianceIds.h"

namespace {

namespace ad = alliance_ids;
using editor_fixture::CharacterWorld;

// Call this before RunAlliances: the page lists what it finds in the images folder while the
// dialog runs. With small set, a third file is added whose name ends in 32 but whose picture is 16
// x 16.
void WriteAllianceIcons(CharacterWorld& w, bool small)
{
    const std::filesystem::path images = w.e.doc->m_strImagesDir;
    editor_fixture::WriteImage(images / "UI_Icon_Alliance_Opposition_Fist_32.tga", 32, 32, {200, 30, 30, 128}, 32);
    editor_fixture::WriteImage(images / "UI_Icon_Alliance_X_32.tga", 32, 32, {30, 30, 200, 255}, 32);
    if (small)
        editor_fixture::WriteImage(images / "UI_Icon_Alliance_Tiny_One_32.tga", 16, 16, {30, 200, 30, 255}, 32);
}

// Holds references only, so it is built inside the dialog callback and must not be kept after it.
struct AllianceHands {
    CharacterWorld& w;
    CAlliancesDlg& d;
    CAllianceDescr& page() const { return *d.m_pDescription; }
    HWND Item(int id) const { return mfc::ScopedUi::Item(page(), id); }
    // The result serves as the list view index too, as ClickIcon is given it directly. A file that
    // is not listed gives -1, which ClickIcon would treat as a click on empty space, so file names
    // must match exactly.
    int IconOf(const std::string& file) const
    {
        const auto& paths = page().IconPaths();
        for (size_t i = 0; i < paths.size(); ++i)
            if (paths[i] == ".//gui//images//" + file)
                return int(i);
        return -1;
    }
    void ClickIcon(int index) { w.e.ui.ClickListView(Item(ad::kSymbolList), index); }
};

}  // namespace

TEST(AllianceDescr, SymbolNamesChangeOnlyTheSizeField)
{
    const auto fist = CAllianceDescr::NamesOfSymbol(".//gui//images//UI_Icon_Alliance_Opposition_Fist_32.tga");
    EXPECT_EQ(fist.tiny, ".//gui//images//UI_Icon_Alliance_Opposition_Fist_16.tga");
    EXPECT_EQ(fist.medium, ".//gui//images//UI_Icon_Alliance_Opposition_Fist_64.tga");
    EXPECT_EQ(fist.large, ".//gui//images//UI_Icon_Alliance_Opposition_Fist_128.tga");
    EXPECT_EQ(fist.graffiti, ".//gui//images//TEX_B_GRAFFITI_Opposition_Fist_SHR.tga");
    // The digits inside "Area32" and "Sixty4" must survive. Only the last field, the size, is
    // exchanged: 32 becomes 16 or 128 there, and the graffiti name drops it.
    const auto area = CAllianceDescr::NamesOfSymbol(".//gui//images//UI_Icon_Alliance_Area32_Sixty4_32.tga");
    EXPECT_EQ(area.tiny, ".//gui//images//UI_Icon_Alliance_Area32_Sixty4_16.tga");
    EXPECT_EQ(area.large, ".//gui//images//UI_Icon_Alliance_Area32_Sixty4_128.tga");
    EXPECT_EQ(area.graffiti, ".//gui//images//TEX_B_GRAFFITI_Area32_Sixty4_SHR.tga");
    const auto x = CAllianceDescr::NamesOfSymbol(".//gui//images//UI_Icon_Alliance_X_32.tga");
    EXPECT_EQ(x.graffiti, ".//gui//images//TEX_B_GRAFFITI__SHR.tga");
}

TEST(AllianceDescr, ASymbolClickedSetsItsNamesAndAUsedOneIsRefused)
{
    CharacterWorld w("adescr-symbol");
    WriteAllianceIcons(w, true);
    // The answer is queued before the dialog runs, since the message comes up while the icons are
    // being loaded.
    w.e.ui.AnswerMessageBox(IDOK);  // the 16 x 16 icon's size message
    w.RunAlliances([&](CAlliancesDlg& d) {
        AllianceHands h{w, d};
        ASSERT_EQ(d.m_sheet.GetActivePage(), d.m_pDescription);
        // Three files were written, but the undersized one is left out of the list after its
        // message.
        EXPECT_EQ(h.page().IconCount(), 2);
        EXPECT_EQ(h.IconOf("UI_Icon_Alliance_Tiny_One_32.tga"), -1);
        // The movement takes the fist.
        w.e.ui.SelectItem(d.m_list.GetSafeHwnd(), 1);
        h.ClickIcon(h.IconOf("UI_Icon_Alliance_Opposition_Fist_32.tga"));
        PoliticalOrg& movement = *d.m_slots[1];
        // One click fills five names. The small one is the clicked file itself, the others are
        // derived from it, and the field without a size in its name gets the 128 picture.
        EXPECT_EQ(movement.ImageFilenameSmall, ".//gui//images//UI_Icon_Alliance_Opposition_Fist_32.tga");
        EXPECT_EQ(movement.ImageFilenameTiny, ".//gui//images//UI_Icon_Alliance_Opposition_Fist_16.tga");
        EXPECT_EQ(movement.ImageFilenameMedium, ".//gui//images//UI_Icon_Alliance_Opposition_Fist_64.tga");
        EXPECT_EQ(movement.ImageFilename, ".//gui//images//UI_Icon_Alliance_Opposition_Fist_128.tga");
        EXPECT_EQ(movement.ImageFilenameGraffiti, ".//gui//images//TEX_B_GRAFFITI_Opposition_Fist_SHR.tga");
        EXPECT_EQ(h.page().ChosenIcon(), h.IconOf("UI_Icon_Alliance_Opposition_Fist_32.tga"));
        // The placeholder in slot 3 may not take it too; the click still
        // makes it an edited alliance in use.
        w.e.ui.SelectItem(d.m_list.GetSafeHwnd(), 3);
        // Checked before the click so that the true value expected below can only come from the
        // click.
        EXPECT_FALSE(d.m_inUse[3]);
        w.e.ui.AnswerMessageBox(IDOK, "This symbol already used by Movement");
        h.ClickIcon(h.IconOf("UI_Icon_Alliance_Opposition_Fist_32.tga"));
        // A refused symbol leaves no icon chosen and the name empty, yet the edit marks are still
        // set.
        EXPECT_EQ(h.page().ChosenIcon(), -1);
        EXPECT_EQ(d.m_slots[3]->ImageFilenameSmall, "");
        EXPECT_TRUE(d.m_slots[3]->edited);
        EXPECT_TRUE(d.m_inUse[3]);
        w.e.ui.Cancel(d);
    });
    // The call log is searched after the dialog has closed. A match at position 0 means the entry
    // begins with the message box and its caption.
    bool captioned = false;
    for (const std::string& call : w.e.ui.Calls())
        captioned |= call.find("MessageBox \"Icon Selection\"") == 0;
    EXPECT_TRUE(captioned);
}

TEST(AllianceDescr, AClickOnEmptySpaceMarksThePlaceholderInUse)
{
    CharacterWorld w("adescr-empty");
    w.RunAlliances([&](CAlliancesDlg& d) {
        AllianceHands h{w, d};
        w.e.ui.SelectItem(d.m_list.GetSafeHwnd(), 3);
        // No icons were written for this world, so the list is empty and index -1 stands for a
        // click that hits no item.
        EXPECT_EQ(h.page().IconCount(), 0);
        w.e.ui.ClickListView(h.Item(ad::kSymbolList), -1);
        EXPECT_TRUE(d.m_inUse[3]);
        EXPECT_TRUE(d.m_slots[3]->edited);
        EXPECT_TRUE(d.m_bModified);
        w.e.ui.Cancel(d);
    });
}

TEST(AllianceDescr, NamesAndTheThreshold)
{
    CharacterWorld w("adescr-names");
    // A value other than 0, so that the 0 expected for this alliance further down cannot be
    // mistaken for a default.
    w.movement->CollapseThreshold = 40;
    w.RunAlliances([&](CAlliancesDlg& d) {
        AllianceHands h{w, d};
        PoliticalOrg& regime = *d.m_slots[0];
        // Seven letters are typed and the seventh is dropped.
        w.e.ui.Type(h.Item(ad::kAcronymEdit), "ABCDEFG");
        EXPECT_EQ(regime.Acronym, "ABCDEF");
        struct Case {
            const char* typed;
            int32_t stored;
            const char* shown;
        };
        // One number above the range, one below, one inside, and one too large for 32 bits. The
        // last must end at 999 like 1500 does, not wrap round to some other number.
        const Case cases[] = {{"1500", 999, "999"}, {"-3", 0, "0"}, {"42", 42, "42"}, {"99999999999", 999, "999"}};
        for (const Case& c : cases) {
            // Brought into the box's range with a word beside it.
            w.e.ui.Type(h.Item(ad::kThresholdEdit), c.typed);
            // Only the cases that were brought into range expect a note; 42 is stored as typed and
            // its note is not looked at.
            if (c.stored == 999 || c.stored == 0)
                EXPECT_NE(mfc::ScopedUi::Note(h.Item(ad::kThresholdEdit))
                              .find("from 0 to 999; " + std::string(c.shown) + " is kept."),
                          std::string::npos)
                    << c.typed;
            EXPECT_EQ(regime.CollapseThreshold, c.stored) << c.typed;
            EXPECT_EQ(mfc::ScopedUi::Text(h.Item(ad::kThresholdEdit)), c.shown) << c.typed;
        }
        w.e.ui.SelectItem(d.m_list.GetSafeHwnd(), 1);
        // The 40 set on the second alliance has become 0 in the dialog's copy, and its threshold
        // box is disabled.
        EXPECT_EQ(d.m_slots[1]->CollapseThreshold, 0);
        EXPECT_FALSE(mfc::ScopedUi::Enabled(h.Item(ad::kThresholdEdit)));
        // The leading blank goes at once, which makes the name equal to the first alliance's. The
        // clash is allowed to stand while the box has the focus.
        w.e.ui.Type(h.Item(ad::kNameEdit), " Regime");
        EXPECT_EQ(d.m_slots[1]->Name, "Regime");
        // Moving the focus to another box is what triggers the renaming, in the copy and in the
        // list.
        w.e.ui.Focus(h.Item(ad::kShortNameEdit));
        EXPECT_EQ(d.m_slots[1]->Name, "Regime_2");
        EXPECT_EQ(mfc::ScopedUi::Items(d.m_list.GetSafeHwnd())[1], "Regime_2");
        w.e.ui.Ok(d);
    });
    // The last case typed left 999 in the copy, and Ok carries it into the model.
    EXPECT_EQ(w.e.Model().PoliticalOrgs[0]->CollapseThreshold, 999);
    EXPECT_EQ(w.e.Model().PoliticalOrgs[1]->Name, "Regime_2");
}
