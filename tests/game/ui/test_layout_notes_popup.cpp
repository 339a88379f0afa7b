// The notes pop-up of a character's pane with a long note typed into it, at
// the three display sizes: the note's lines wrap inside their box, clear of
// the scroll bar beside it, under the layout check.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "CharacterCSIP.h"
#include "HeadlessGame.h"
#include "InGameMenu.h"
#include "InGameRoot.h"
#include "LayoutCheck.h"
#include "MainMenuScreen.h"
#include "OpeningEstimate.h"
#include "PaneHost.h"
#include "ScenarioSelector.h"
#include "UiTestSupport.h"
#include "gbuiScreenMetrics.h"

namespace {

using fakes::HeadlessGame;

// A note as a player types one: words of every length, no line breaks,
// more lines than the box shows.
const char* const kTypedNote =
    "Met her at the harbour office after the strike vote; she trusts the dockworkers' committee more than "
    "the Alliance's leadership and wants guarantees for the arrested journalists before she speaks again "
    "in public. Follow up through the teachers' union next week.";

void NotesControls(const gbuiBasicControl& control, std::set<const gbuiBasicControl*>& out)
{
    out.insert(&control);
    auto& list = const_cast<gbuiList<gbuiBasicControl>&>(control.m_children);
    std::vector<const gbuiBasicControl*> children;
    list.PushCursor();
    for (gbuiBasicControl* c = list.First(); c; c = list.Next())
        children.push_back(c);
    list.PopCursor();
    for (const gbuiBasicControl* c : children)
        NotesControls(*c, out);
}

void WalkNotesPopup(int width, int height)
{
    HeadlessGame::Options options;
    options.settings = fakes::FullScreenSettings(width, height);
    HeadlessGame game(options);
    ASSERT_TRUE(game.Started());
    ASSERT_EQ(gbuiScreenMetrics::Get()->width, static_cast<float>(width));
    ASSERT_TRUE(game.Click(MainMenuPane::kNewGame));
    ASSERT_TRUE(game.Click(ScenarioSelectorPane::kStartId));
    ASSERT_TRUE(
        ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); }));
    ASSERT_TRUE(CloseOpeningEstimate(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();

    // A character's pane, then its notes button.
    host->ShowSubjectByName("Mira Solvane");
    game.Frames(2);
    ASSERT_TRUE(host->IsPaneShown(CharacterCSIP::kPaneNumber));
    GamePane* character = host->GetPaneByNumber(CharacterCSIP::kPaneNumber);
    ASSERT_TRUE(game.ClickControl(character->GetLayout().GetControlById(CharacterCSIP::kNotesId)));
    game.Frames(2);
    ASSERT_TRUE(host->IsPaneShown(PopupNotes::kPaneNumber));
    GamePane* notes = host->GetPaneByNumber(PopupNotes::kPaneNumber);
    gbuiBasicControl* field = notes->GetLayout().GetControlById(PopupNotes::kTextId);
    ASSERT_NE(field, nullptr);

    // Typed where the click puts the caret, into the notes the pane held.
    ASSERT_TRUE(game.ClickControl(field));
    game.Type(std::string(" ") + kTypedNote);
    game.Frames(2);
    const std::string typed = field->GetText() ? field->GetText() : "";
    ASSERT_NE(typed.find(kTypedNote), std::string::npos) << typed;

    // The pop-up's own texts.
    std::set<const gbuiBasicControl*> mine;
    NotesControls(*notes->GetLayout().GetControlById(PopupNotes::kPanelId), mine);
    std::vector<fakes::ShownText> texts;
    bool noteShown = false;
    for (const fakes::ShownText& t : fakes::ShownTexts()) {
        if (!mine.count(t.control))
            continue;
        texts.push_back(t);
        noteShown = noteShown || t.text.find("harbour") != std::string::npos;
    }
    EXPECT_TRUE(noteShown);
    // More lines than the box shows scroll: the box clips the note.
    const std::vector<std::string> faults =
        fakes::LayoutFaults(texts, {{"cut", typed.c_str(), nullptr, "the notes scroll inside their box"}});
    EXPECT_TRUE(faults.empty()) << faults.size() << " findings at " << width << "x" << height << "\n"
                                << fakes::Joined(faults);
}

}  // namespace

TEST(LayoutCheck, NotesPopupWithALongNoteAt640x480) { WalkNotesPopup(640, 480); }
TEST(LayoutCheck, NotesPopupWithALongNoteAt800x600) { WalkNotesPopup(800, 600); }
TEST(LayoutCheck, NotesPopupWithALongNoteAt1024x768) { WalkNotesPopup(1024, 768); }
