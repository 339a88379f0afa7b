// The character Description page on the Characters dialog: what it shows of
// the selected copy, every edit's effect on it, portraits and icons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../EditorFixture.h"
#include "editor/resources/CharacterIds.h"

namespace {

using namespace character_ids;
using editor_fixture::CharacterWorld;

// Reads and drives the page through its controls, as a user would. It keeps references to the
// world and the dialog, so it lives only inside the callback.
struct DescrHands {
    CharacterWorld& w;
    CCharactersDlg& d;
    HWND Item(int id) const { return mfc::ScopedUi::Item(*d.m_pDescription, id); }
    std::string Text(int id) const { return mfc::ScopedUi::Text(Item(id)); }
    void Select(const std::string& name)
    {
        w.e.ui.SelectItem(d.m_list.GetSafeHwnd(), d.m_list.FindStringExact(-1, name.c_str()));
    }
    // An empty string means the combo has no selection, which is how the tests recognise a value
    // that matches no entry.
    std::string ComboText(int id) const
    {
        CComboBox* combo = static_cast<CComboBox*>(d.m_pDescription->GetDlgItem(id));
        std::string text;
        if (combo && combo->GetCurSel() >= 0)
            combo->GetLBText(combo->GetCurSel(), text);
        return text;
    }
    // An ASSERT in a helper leaves only the helper. If the text is missing, the failure is
    // recorded but the calling test goes on without the choice made.
    void Choose(int id, const std::string& text)
    {
        CComboBox* combo = static_cast<CComboBox*>(d.m_pDescription->GetDlgItem(id));
        ASSERT_NE(combo, nullptr);
        // The whole entry has to match: a search by prefix could stop at "Christian Orthodox" when
        // "Christian" is wanted.
        const int at = combo->FindStringExact(-1, text.c_str());
        ASSERT_GE(at, 0) << text;
        w.e.ui.SelectItem(Item(id), at);
    }
    // The colour the last paint left in a picture: a fill's, or the first
    // pixel of a bitmap drawn there.
    uint32_t PictureColour(int id)
    {
        // The picture is invalidated and the messages pumped first, so the log read below holds a
        // paint made after the latest edit.
        d.m_pDescription->Invalidate();
        w.e.ui.Pump();
        const mfc::DrawLog log = mfc::ScopedUi::Drawing(Item(id));
        // Nothing drawn gives 0xFFFFFFFF, which differs from kWhite, 0xFFFFFF. A picture that was
        // never painted therefore cannot pass for a white one.
        if (log.empty())
            return 0xFFFFFFFFu;
        const mfc::DrawOp& op = log.back();
        return op.kind == mfc::DrawOp::Blit ? op.firstPixel : uint32_t(op.colour);
    }
};

constexpr uint32_t kWhite = 0xFFFFFFu;

}  // namespace

TEST(CharDescr, CategoryKeysOfIconFiles)
{
    // The word after "GroupCategory" decides, in any mix of cases, as "misc" and "LABOR" show. An
    // unknown word, or none at all before the size, gives category 0.
    const struct {
        const char* file;
        int category;
    } cases[] = {
        {"UI_Icon_GroupCategory_Media_StateRun_32.tga", 9},
        {"UI_Icon_GroupCategory_misc_32.tga", 12},
        {"UI_Icon_GroupCategory_LABOR_32.tga", 7},
        {"UI_Icon_GroupCategory_unknown_32.tga", 0},
        {"UI_Icon_GroupCategory_32.tga", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCharDescr::CategoryOfIconFile(c.file), c.category) << c.file;
}

TEST(CharDescr, ShowsTheSelectedCopy)
{
    CharacterWorld w("descr-show");
    w.eve->Title = "Dr";
    w.eve->Sex = false;
    w.eve->Age = 2;
    w.eve->Category = 9;
    w.eve->LeadershipStyleIndex = 3;
    // 6 selects "Christian" and 11 selects "Kasric". The 99 in front matches neither combo and
    // must not keep the later entries from being found.
    w.eve->CulturalLabelIndices = {99, 6, 11};
    w.eve->Fear = 3;
    w.eve->IsDomestic = false;
    w.eve->CountryName = "Fredonia";
    w.Run([&](CCharactersDlg& d) {
        DescrHands h{w, d};
        // Two of the categories have an icon file in this world: 9, state-run media, and 12,
        // miscellaneous. The picture checks rely on these.
        EXPECT_EQ(d.m_pDescription->IconCategories(), (std::vector<int>{9, 12}));
        EXPECT_EQ(d.m_pDescription->PortraitCount(), 2);
        h.Select("Eve");
        EXPECT_EQ(h.Text(kNameEdit), "Eve");
        EXPECT_EQ(h.Text(kTitleEdit), "Dr");
        EXPECT_EQ(h.ComboText(kGenderCombo), "Female");
        EXPECT_EQ(h.ComboText(kAgeCombo), "65+");
        EXPECT_EQ(h.ComboText(kCategoryCombo), "Media, State-Controlled");
        EXPECT_EQ(h.ComboText(kStyleCombo), "Kleptocrat");
        // The exact name, never one it begins.
        EXPECT_EQ(h.ComboText(kReligionCombo), "Christian");
        EXPECT_EQ(h.ComboText(kEthnicityCombo), "Kasric");
        // Fear is shown on a reversed slider: 10 - 3 = 7.
        EXPECT_EQ(mfc::ScopedUi::Position(h.Item(kFearSlider)), 7);
        // The check box is the opposite of the stored flag: IsDomestic false shows as checked.
        EXPECT_EQ(mfc::ScopedUi::Check(h.Item(kForeignCheck)), UINT(BST_CHECKED));
        EXPECT_EQ(h.Text(kCountryEdit), "Fredonia");
        EXPECT_EQ(h.PictureColour(kCategoryPicture), 0x0A141Eu);  // the state-run media icon
        // No portrait: white.
        EXPECT_EQ(h.PictureColour(kSelectionPicture), kWhite);
        w.e.ui.Cancel(d);
    });
}

TEST(CharDescr, ValuesFromAFileOutOfRangeSelectNothing)
{
    CharacterWorld w("descr-range");
    // Each value lies outside its combo's entries, above or below. The copy is loaded as it is and
    // the combos are left without a selection.
    w.ann->Age = 5;
    w.ann->LeadershipStyleIndex = -1;
    w.ann->Category = 40;
    w.ann->CulturalLabelIndices = {17, -3};
    w.Run([&](CCharactersDlg& d) {
        DescrHands h{w, d};
        EXPECT_EQ(h.ComboText(kAgeCombo), "");
        EXPECT_EQ(h.ComboText(kStyleCombo), "");
        EXPECT_EQ(h.ComboText(kCategoryCombo), "");
        // Religion differs from the other combos: when no label index is a religion, it shows
        // "None" and does not go blank.
        EXPECT_EQ(h.ComboText(kReligionCombo), "None");
        EXPECT_EQ(h.PictureColour(kCategoryPicture), kWhite);
        w.e.ui.Cancel(d);
    });
}

TEST(CharDescr, CategoryPaintsItsIconOrWhite)
{
    CharacterWorld w("descr-icon");
    w.Run([&](CCharactersDlg& d) {
        DescrHands h{w, d};
        EXPECT_EQ(h.PictureColour(kCategoryPicture), kWhite);  // category 0
        h.Choose(kCategoryCombo, "Miscellaneous");
        EXPECT_EQ(d.m_characters[0]->Category, 12);
        // The colour reads red, green, blue from the high byte down: 0x28, 0x32, 0x3C are 40, 50,
        // 60.
        EXPECT_EQ(h.PictureColour(kCategoryPicture), 0x28323Cu);
        h.Choose(kCategoryCombo, "Police");
        // A category can be valid and still have no icon. The picture must be painted over in
        // white then, so the previous icon does not linger.
        EXPECT_EQ(h.PictureColour(kCategoryPicture), kWhite);  // no icon file
        EXPECT_TRUE(d.m_bModified);
        EXPECT_TRUE(d.m_bChanged);
        w.e.ui.Cancel(d);
    });
}

TEST(CharDescr, ReligionNoneRemovesIndexAndNameAndAFirstAppendsBoth)
{
    CharacterWorld w("descr-religion");
    w.Run([&](CCharactersDlg& d) {
        DescrHands h{w, d};
        Character& ann = *d.m_characters[0];
        // The two lists start out of step, with two indices and no names. Edits must therefore
        // find the index and the name each on its own, not by a shared position.
        ann.CulturalLabelIndices = {0, 3};
        ann.CulturalLabels.clear();
        h.Choose(kReligionCombo, "Muslim");
        EXPECT_EQ(ann.CulturalLabelIndices, (std::vector<int32_t>{0, 3, 7}));
        EXPECT_EQ(ann.CulturalLabels, (std::vector<std::string>{"Muslim"}));
        // A second religion replaces the first where it stands: 7 becomes 5 and "Muslim" becomes
        // "Christian Orthodox", and neither list grows.
        h.Choose(kReligionCombo, "Christian Orthodox");
        EXPECT_EQ(ann.CulturalLabelIndices, (std::vector<int32_t>{0, 3, 5}));
        EXPECT_EQ(ann.CulturalLabels, (std::vector<std::string>{"Christian Orthodox"}));
        // This appends 12 and "Doran" after the religion, so the removal that follows takes 5 out
        // of the middle and must leave its neighbours alone.
        h.Choose(kEthnicityCombo, "Doran");
        h.Choose(kReligionCombo, "None");
        EXPECT_EQ(ann.CulturalLabelIndices, (std::vector<int32_t>{0, 3, 12}));
        EXPECT_EQ(ann.CulturalLabels, (std::vector<std::string>{"Doran"}));
        h.Choose(kGenderCombo, "Female");
        h.Choose(kAgeCombo, "16-34");
        EXPECT_FALSE(ann.Sex);
        EXPECT_EQ(ann.Age, 0);
        // Gender and age have label indices too. "Female" turned 0 into 1 and "16-34" turned 3
        // into 2, each in place, although the Age field itself holds 0.
        EXPECT_EQ(ann.CulturalLabelIndices, (std::vector<int32_t>{1, 2, 12}));
        h.Choose(kStyleCombo, "Idealogue");
        EXPECT_EQ(ann.LeadershipStyleIndex, 1);
        EXPECT_EQ(ann.LeadershipStyle, "Idealogue");
        w.e.ui.Cancel(d);
    });
}

TEST(CharDescr, NamesAreMadeUniqueWhenLeftAndLoseLeadingBlanks)
{
    CharacterWorld w("descr-name");
    w.Run([&](CCharactersDlg& d) {
        DescrHands h{w, d};
        h.Select("Bo");
        // As typed while the box has the keys; made unique, with a word,
        // once it is left.
        w.e.ui.Type(h.Item(kNameEdit), "Ann");
        EXPECT_EQ(h.Text(kNameEdit), "Ann");
        EXPECT_EQ(mfc::ScopedUi::Note(h.Item(kNameEdit)), "");
        // Leaving the box starts the check against the other names. "Ann" is taken, so the suffix
        // _2 is added in the box, the copy and the list.
        w.e.ui.Focus(h.Item(kTitleEdit));
        EXPECT_EQ(h.Text(kNameEdit), "Ann_2");
        EXPECT_EQ(d.m_characters[1]->Name, "Ann_2");
        EXPECT_EQ(mfc::ScopedUi::Note(h.Item(kNameEdit)),
                  "Name Taken: Another character is named \"Ann\": this one is named \"Ann_2\".");
        EXPECT_EQ(mfc::ScopedUi::Items(d.m_list.GetSafeHwnd()),
                  (std::vector<std::string>{"Ann", "Ann_2", "Cid", "Dee", "Eve"}));
        // The item data is the index into m_characters. It must still be 1 after the list entry
        // was renamed, or further edits would go to another character.
        EXPECT_EQ(d.m_list.GetItemData(d.m_list.GetCurSel()), DWORD_PTR(1));
        // Leading blanks are dropped while typing, with no need to leave the box, and the title
        // box does the same.
        w.e.ui.Type(h.Item(kNameEdit), "  Zed");
        EXPECT_EQ(h.Text(kNameEdit), "Zed");
        EXPECT_EQ(d.m_characters[1]->Name, "Zed");
        w.e.ui.Type(h.Item(kTitleEdit), "   Mayor");
        EXPECT_EQ(h.Text(kTitleEdit), "Mayor");
        EXPECT_EQ(d.m_characters[1]->Title, "Mayor");
        // 300 characters must pass uncut through the edit box into the copy, and through Ok into
        // the model.
        const std::string longName(300, 'n');
        w.e.ui.Type(h.Item(kNameEdit), longName);
        EXPECT_EQ(d.m_characters[1]->Name, longName);
        w.e.ui.Ok(d);
    });
    EXPECT_EQ(w.e.Model().Characters[1]->Name, std::string(300, 'n'));
}

TEST(CharDescr, APortraitUsedByAnotherEntryIsRefusedInRed)
{
    CharacterWorld w("descr-portrait");
    w.Run([&](CCharactersDlg& d) {
        DescrHands h{w, d};
        Character& ann = *d.m_characters[0];
        // Row 0 is UI_CHP_a.tga, Bo's.
        w.e.ui.ClickCell(h.Item(kPortraitGrid), 0, 0);
        EXPECT_EQ(h.Text(kPortraitNote), "This portrait already used by Bo");
        // A refusal changes nothing in the copy: the file name stays empty and no portrait is
        // selected.
        EXPECT_EQ(ann.FaceFilename, "");
        EXPECT_EQ(d.m_pDescription->SelectedPortrait(), -1);
        EXPECT_EQ(mfc::ScopedUi::CtlColor(h.Item(kPortraitNote)).textColour, RGB(255, 0, 0));
        // A free portrait clears the old refusal text as well as being stored.
        w.e.ui.ClickCell(h.Item(kPortraitGrid), 1, 0);
        EXPECT_EQ(h.Text(kPortraitNote), "");
        EXPECT_EQ(ann.FaceFilename, editor_fixture::kPortraitB);
        EXPECT_EQ(h.PictureColour(kSelectionPicture), 0x00C800u);
        // The template counts too.
        d.m_characters.back()->FaceFilename = editor_fixture::kPortraitB;
        // Portrait B is now held by Ann at the front of the list and by the last entry. The note
        // names Ann, the earlier of the two.
        h.Select("Cid");
        w.e.ui.ClickCell(h.Item(kPortraitGrid), 1, 0);
        EXPECT_EQ(h.Text(kPortraitNote), "This portrait already used by Ann");
        w.e.ui.Cancel(d);
    });
}

TEST(CharDescr, APortraitOfTheWrongSizeIsLeftOut)
{
    CharacterWorld w("descr-bad", true);
    // Queued ahead because the message appears while the portraits are loaded. The count stays at
    // 2, the same as in a world without the extra argument.
    w.e.ui.AnswerMessageBox(IDOK);
    w.Run([&](CCharactersDlg& d) {
        EXPECT_EQ(d.m_pDescription->PortraitCount(), 2);
        w.e.ui.Cancel(d);
    });
}

TEST(CharDescr, ClearingForeignEmptiesTheCountry)
{
    CharacterWorld w("descr-foreign");
    w.eve->IsDomestic = false;
    w.eve->CountryName = "Fredonia";
    w.Run([&](CCharactersDlg& d) {
        DescrHands h{w, d};
        h.Select("Eve");
        w.e.ui.Click(h.Item(kForeignCheck));
        // One click has three effects: the copy becomes domestic, its country is emptied, and the
        // country box is cleared and disabled.
        EXPECT_TRUE(d.m_characters[3]->IsDomestic);
        EXPECT_EQ(d.m_characters[3]->CountryName, "");
        EXPECT_EQ(h.Text(kCountryEdit), "");
        EXPECT_FALSE(mfc::ScopedUi::Enabled(h.Item(kCountryEdit)));
        // The second click makes the character foreign again, and the country typed afterwards
        // reaches the copy.
        w.e.ui.Click(h.Item(kForeignCheck));
        EXPECT_FALSE(d.m_characters[3]->IsDomestic);
        w.e.ui.Type(h.Item(kCountryEdit), "Ruritania");
        EXPECT_EQ(d.m_characters[3]->CountryName, "Ruritania");
        w.e.ui.Cancel(d);
    });
}

TEST(CharDescr, TheFirstAlliancesLeaderCannotUnlock)
{
    CharacterWorld w("descr-lock");
    w.Run([&](CCharactersDlg& d) {
        DescrHands h{w, d};
        EXPECT_EQ(mfc::ScopedUi::Check(h.Item(kLockCheck)), UINT(BST_CHECKED));
        EXPECT_FALSE(mfc::ScopedUi::Enabled(h.Item(kLockCheck)));
        // The flag is set in the copy as well, not just drawn as checked. With the box disabled,
        // the user has no way to clear it here.
        EXPECT_TRUE(d.m_characters[0]->lockAllegiance);
        // Bo is the counterexample: the box must be enabled again when the selection moves to
        // someone who does not lead the first alliance.
        h.Select("Bo");
        EXPECT_TRUE(mfc::ScopedUi::Enabled(h.Item(kLockCheck)));
        w.e.ui.Cancel(d);
    });
}

TEST(CharDescr, SlidersStoreOnRelease)
{
    CharacterWorld w("descr-sliders");
    w.Run([&](CCharactersDlg& d) {
        DescrHands h{w, d};
        w.e.ui.DragSlider(h.Item(kFearSlider), 7);
        // 10 - 7 = 3 is stored, and the hover text below shows that value, not the position.
        EXPECT_EQ(d.m_characters[0]->Fear, 3);
        w.e.ui.KeySlider(h.Item(kEnthusiasmSlider), VK_DOWN);
        // One step down from the top of the slider, position 0 to 1, turns 10 into 9 without any
        // mouse release.
        EXPECT_EQ(d.m_characters[0]->Enthusiasm, 9);
        EXPECT_EQ(w.e.ui.Hover(h.Item(kFearSlider)), "3");
        w.e.ui.Cancel(d);
    });
}
