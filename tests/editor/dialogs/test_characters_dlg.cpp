// The Characters dialog: its list, Add and Delete, the page it opens at for
// each request, and what OK and Cancel leave in the model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../EditorFixture.h"
#include "editor/resources/CharacterIds.h"
#include "editor/shell/Worklist.h"
#include "platform/mfc/MfcUser.h"

namespace {

using namespace character_ids;
using editor_fixture::CharacterWorld;

// Drives the Characters dialog and compares its list, its pages and its working characters with
// what reaches the model. A CharacterWorld opens the dialog through Run, whose callback acts in it
// and ends it with OK or Cancel; optional arguments after the callback give the request it opens
// with. While it is open, edits live in m_characters, whose last element is a template that Add
// turns into the new character. Checks after Run read the model, where OK has applied the edits
// and Cancel has left things as they were.
std::vector<std::string> ListNames(CCharactersDlg& d) { return mfc::ScopedUi::Items(d.m_list.GetSafeHwnd()); }

// Gives the selected row's text, or an empty string when no row is selected, so GetText is not
// called with -1.
std::string Selected(CCharactersDlg& d)
{
    const int at = d.m_list.GetCurSel();
    std::string text;
    if (at >= 0)
        d.m_list.GetText(at, text);
    return text;
}

}  // namespace

TEST(CharactersDlg, ListsTheCharactersInUseSortedAndSelectsTheFirst)
{
    CharacterWorld w("chars-list");
    w.Run([&](CCharactersDlg& d) {
        EXPECT_EQ(ListNames(d), (std::vector<std::string>{"Ann", "Bo", "Cid", "Dee", "Eve"}));
        EXPECT_EQ(Selected(d), "Ann");
        EXPECT_EQ(d.m_sheet.GetActivePage(), d.m_pDescription);
        EXPECT_FALSE(d.PendingFirstPage());
        EXPECT_EQ(mfc::ScopedUi::Text(w.Control(d, kAllegianceText)), "Regime");
        // Six are held for five listed names, because the template sits behind them. Its working
        // index is its position, 5, and the next number to hand out is 6.
        ASSERT_EQ(d.m_characters.size(), 6u);
        EXPECT_TRUE(d.m_characters.back()->m_template);
        EXPECT_EQ(d.m_characters.back()->m_workingIndex, 5);
        EXPECT_EQ(d.m_nextIndex, 6);
        // The repaint is forced and pumped through first, so the label has been drawn when its
        // font weight is read.
        d.Invalidate();
        w.e.ui.Pump();
        EXPECT_EQ(mfc::ScopedUi::CtlColor(w.Control(d, kListLabel)).weight, FW_BOLD);
        w.e.ui.Cancel(d);
    });
}

TEST(CharactersDlg, AddTrimsTheNameAndMakesANewTemplate)
{
    CharacterWorld w("chars-add");
    w.Run([&](CCharactersDlg& d) {
        // The outer blanks are to be trimmed while the one inside the name stays, which gives "Ann
        // B".
        w.e.ui.Type(w.Control(d, kNewName), " Ann B ");
        w.e.ui.Click(w.Control(d, kAdd));
        EXPECT_EQ(Selected(d), "Ann B");
        EXPECT_EQ(mfc::ScopedUi::Text(w.Control(d, kNewName)), "");
        ASSERT_EQ(d.m_characters.size(), 7u);
        // The old template at index 5 has become Ann B and a fresh template follows at 6, so the
        // positions of the earlier characters do not shift.
        EXPECT_FALSE(d.m_characters[5]->m_template);
        EXPECT_EQ(d.m_characters[5]->Name, "Ann B");
        EXPECT_TRUE(d.m_characters[6]->m_template);
        EXPECT_EQ(d.m_characters[6]->m_workingIndex, 6);
        EXPECT_EQ(d.m_characters[6]->SupportSets.size(), 3u);
        EXPECT_EQ(d.m_characters[6]->CulturalLabelIndices, (std::vector<int32_t>{0, 3}));  // a man of 35-64
        // The page points at the working character itself, not at a copy. The elements are held by
        // pointer, so this address survives the growth of m_characters.
        EXPECT_EQ(d.m_pDescription->m_pCharacter, d.m_characters[5].get());
        EXPECT_TRUE(d.m_bModified);
        w.e.ui.Ok(d);
    });
    // Five, although six names were listed after the Add: Cid is listed by the dialog but is not
    // among the model's characters after OK. The tests below that compare the names after OK show
    // the same.
    ASSERT_EQ(w.e.Model().Characters.size(), 5u);
    // The model keeps the new character at its end, whereas the dialog's list sorts the name in
    // behind Ann.
    EXPECT_EQ(w.e.Model().Characters.back()->Name, "Ann B");
    EXPECT_TRUE(w.e.doc->IsModified());
}

TEST(CharactersDlg, AddRefusesANameInAnyLetterCase)
{
    CharacterWorld w("chars-dup");
    w.Run([&](CCharactersDlg& d) {
        // The answer is set up before the click that raises the box. The message names the trimmed
        // text, while the edit box keeps the blanks as typed.
        w.e.ui.AnswerMessageBox(IDOK, "ann is already a character name.");
        w.e.ui.Type(w.Control(d, kNewName), "  ann");
        w.e.ui.Click(w.Control(d, kAdd));
        EXPECT_EQ(ListNames(d).size(), 5u);
        EXPECT_EQ(d.m_characters.size(), 6u);
        EXPECT_EQ(mfc::ScopedUi::Text(w.Control(d, kNewName)), "  ann");
        EXPECT_FALSE(d.m_bModified);
        w.e.ui.Cancel(d);
    });
    // The queued answer matched the message text; the caption is checked through the log of calls,
    // where a position of 0 means that the entry starts with it.
    bool captioned = false;
    for (const std::string& call : w.e.ui.Calls())
        captioned |= call.find("MessageBox \"Adding Character\"") == 0;
    EXPECT_TRUE(captioned);
}

TEST(CharactersDlg, DeletingTheLastSortedItemLeavesNoSelection)
{
    CharacterWorld w("chars-del-last");
    w.Run([&](CCharactersDlg& d) {
        // Row 4 is Eve, the last one, so no row moves into its place and the selection is lost.
        // Deleting Bo in row 1 moves Cid up into row 1, and Cid is selected.
        w.e.ui.SelectItem(d.m_list.GetSafeHwnd(), 4);
        w.e.ui.Click(w.Control(d, kDelete));
        EXPECT_EQ(ListNames(d), (std::vector<std::string>{"Ann", "Bo", "Cid", "Dee"}));
        EXPECT_EQ(d.m_list.GetCurSel(), -1);
        EXPECT_EQ(d.m_deletedNames, (std::vector<std::string>{"Eve"}));
        w.e.ui.SelectItem(d.m_list.GetSafeHwnd(), 1);
        w.e.ui.Click(w.Control(d, kDelete));
        EXPECT_EQ(Selected(d), "Cid");
        w.e.ui.Ok(d);
    });
    std::vector<std::string> names;
    for (const Character* c : w.e.Model().Characters)
        names.push_back(c->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Dee"}));
}

TEST(CharactersDlg, DeleteThenAddOfOneNameLeavesItOutOfTheDeletedNames)
{
    CharacterWorld w("chars-del-add");
    w.Run([&](CCharactersDlg& d) {
        w.e.ui.SelectItem(d.m_list.GetSafeHwnd(), 1);
        w.e.ui.Click(w.Control(d, kDelete));
        w.e.ui.Type(w.Control(d, kNewName), "Bo");
        w.e.ui.Click(w.Control(d, kAdd));
        // Adding Bo again has to take the name back out of the deleted names, or the new Bo would
        // count as deleted too.
        EXPECT_TRUE(d.m_deletedNames.empty());
        EXPECT_EQ(Selected(d), "Bo");
        w.e.ui.Ok(d);
    });
}

TEST(CharactersDlg, TheRequestNamesExactlyTheCharacter)
{
    CharacterWorld w("chars-request");
    // The values after the callback are the request's kind, its topic and the character. Kinds 5
    // and 7 both lead to the Location page here, and kind 1 below to the Description page.
    w.Run([&](CCharactersDlg& d) {
        EXPECT_EQ(Selected(d), "Dee");
        EXPECT_EQ(d.m_sheet.GetActivePage(), d.m_pLocation);
        w.e.ui.Cancel(d);
    }, 5, "", "Dee");
    w.Run([&](CCharactersDlg& d) {
        EXPECT_EQ(Selected(d), "Eve");
        EXPECT_EQ(d.m_sheet.GetActivePage(), d.m_pLocation);
        w.e.ui.Cancel(d);
    }, 7, "", "Eve");
    // A prefix selects nothing, and the pages show no character.
    w.Run([&](CCharactersDlg& d) {
        // "Ev" begins Eve but is not the whole name, so the request must not fall back to the
        // nearest row. With no character behind it, the page holds a null pointer and its name box
        // is disabled.
        EXPECT_EQ(d.m_list.GetCurSel(), -1);
        EXPECT_EQ(d.m_pDescription->m_pCharacter, nullptr);
        EXPECT_EQ(d.m_sheet.GetActivePage(), d.m_pDescription);
        EXPECT_FALSE(mfc::ScopedUi::Enabled(w.Control(*d.m_pDescription, kNameEdit)));
        w.e.ui.Cancel(d);
    }, 1, "", "Ev");
}

TEST(CharactersDlg, ACustomPolicyRequestOpensItsTopic)
{
    CharacterWorld w("chars-custom");
    GameData& g = w.e.Model();
    // Names and categories are parallel lists, so both are made long enough for index 28 before it
    // is set. The category 4 given there is what leads to the page captioned Labor.
    g.PolicyNames.resize(37);
    g.PolicyCategories.resize(37);
    g.PolicyNames[28] = "Guild Rights";
    g.PolicyCategories[28] = 4;
    w.Run([&](CCharactersDlg& d) {
        EXPECT_EQ(d.m_sheet.GetActivePage(), d.m_pManifesto);
        // Stops here when no inner page is active, since the next line reads the caption through
        // this pointer.
        ASSERT_NE(d.m_pManifesto->m_innerSheet.GetActivePage(), nullptr);
        EXPECT_EQ(d.m_pManifesto->m_innerSheet.GetActivePage()->Caption(), "Labor");
        EXPECT_EQ(Selected(d), "Bo");
        w.e.ui.Ok(d);
    }, 2, "Guild Rights", "Bo");
}

TEST(CharactersDlg, CancelAfterAddAndDeleteLeavesTheModel)
{
    CharacterWorld w("chars-cancel");
    GameData& g = w.e.Model();
    // A copy of the pointers, so the later comparison also fails if Cancel swaps a character for
    // an equal one. The name of the first is checked besides, because an edit in place would keep
    // the pointer.
    const std::vector<Character*> before = g.Characters;
    const size_t entries = w.e.doc->WorklistEntries().Entries().size();
    w.Run([&](CCharactersDlg& d) {
        w.e.ui.Type(w.Control(d, kNewName), "Zed");
        w.e.ui.Click(w.Control(d, kAdd));
        w.e.ui.SelectItem(d.m_list.GetSafeHwnd(), 0);
        w.e.ui.Click(w.Control(d, kDelete));
        w.e.ui.Cancel(d);
    });
    EXPECT_EQ(g.Characters, before);
    EXPECT_EQ(g.Characters[0]->Name, "Ann");
    EXPECT_EQ(w.e.doc->WorklistEntries().Entries().size(), entries);
    EXPECT_FALSE(w.e.doc->IsModified());
}

TEST(CharactersDlg, AShownTopicSettlesTheCharactersPolicyEntry)
{
    CharacterWorld w("chars-kind8");
    GameData& g = w.e.Model();
    g.PolicyNames.resize(37);
    g.PolicyCategories.resize(37);
    // The fill value 1 goes to the added elements alone; those already in the list keep theirs.
    g.PolicyIncluded.resize(37, 1);
    g.PolicyNames[28] = "Guild Rights";
    g.PolicyCategories[28] = 4;
    // A reference to the document's own list, so the checks after the dialog see what OK removed
    // from it.
    editor::Worklist& list = w.e.doc->WorklistEntries();
    editor::AddCustomPolicyWarnings(list, g, {28}, {});
    // Tells whether an entry of kind 8 stands for the named character. It reads the list anew at
    // each call, so it can be asked before and after the dialog.
    auto entryFor = [&](const std::string& actor) {
        for (const editor::WorklistEntry& entry : list.Entries())
            if (entry.kind == 8 && entry.place == actor)
                return true;
        return false;
    };
    ASSERT_TRUE(entryFor("Bo"));
    ASSERT_TRUE(entryFor("Eve"));
    w.Run([&](CCharactersDlg& d) {
        // A visited topic is kept as one number, the character's index times 8 plus the topic. Bo
        // at index 1 with topic 4 gives 1 * 8 + 4 = 12.
        EXPECT_EQ(d.m_visitedTopics, (std::set<int32_t>{1 * 8 + 4}));
        w.e.ui.Ok(d);
    }, 2, "Guild Rights", "Bo");
    // Bo's topic was on show when OK was pressed, so that entry is settled. Eve has the same
    // warning but was not shown, so hers has to stay.
    EXPECT_FALSE(entryFor("Bo"));
    EXPECT_TRUE(entryFor("Eve"));
}

// Add with no name, or blanks only, adds nothing and says why; once the
// last character listed is deleted the pane shows none and takes no typing.
TEST(CharactersDlg, AddWithoutANameSaysWhyAndADeletedCharactersPaneTakesNoTyping)
{
    CharacterWorld w("chars-add-blank");
    w.Run([&](CCharactersDlg& d) {
        for (const char* typed : {"", "   "}) {
            // Each refused click raises its own message box, so an answer is queued in each round.
            w.e.ui.AnswerMessageBox(IDOK, "cannot be added without a name");
            w.e.ui.Type(w.Control(d, kNewName), typed);
            w.e.ui.Click(w.Control(d, kAdd));
            EXPECT_EQ(ListNames(d).size(), 5u) << '"' << typed << '"';
        }
        EXPECT_FALSE(d.m_bModified);
        w.e.ui.SelectItem(d.m_list.GetSafeHwnd(), 4);
        w.e.ui.Click(w.Control(d, kDelete));
        ASSERT_EQ(d.m_list.GetCurSel(), -1);
        // The handle is taken once and used both after the deletion and after the new choice,
        // because the page and its box stay while the character behind them changes.
        const HWND name = mfc::ScopedUi::Item(*d.m_pDescription, kNameEdit);
        // Type returns an empty text when the keys were taken and a reason when they were not, so
        // a non-empty result is the wanted outcome here and an empty one after the next choice.
        EXPECT_NE(mfc::user::Type(name, "Ghost"), "") << "the deleted character's pane took typing";
        // A character chosen again is shown and typed into.
        w.e.ui.SelectItem(d.m_list.GetSafeHwnd(), 0);
        EXPECT_EQ(mfc::user::Type(name, "Annie"), "");
        w.e.ui.Ok(d);
    });
    std::vector<std::string> names;
    for (const Character* c : w.e.Model().Characters)
        names.push_back(c->Name);
    // Annie shows that typing works again after the new choice. Eve is gone, and the refused
    // "Ghost" has reached no character.
    EXPECT_EQ(names, (std::vector<std::string>{"Annie", "Bo", "Dee"}));
}
