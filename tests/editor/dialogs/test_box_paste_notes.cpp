// A paste longer than a box's limit puts in what fits and says what it left
// out (the Acronyms, six characters); a number box's note names the number
// the box holds as the digits typed after it change it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "../SampleRoundTrip.h"
#include "editor/dialogs/ActorDialogs.h"
#include "editor/pages/AllianceDescr.h"
#include "editor/pages/GroupDescr.h"
#include "editor/resources/AllianceIds.h"
#include "editor/resources/GroupIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "game/model/Group.h"
#include "game/model/PoliticalOrg.h"

namespace box_paste {

using sample_round_trip::SampleRoundTrip;
using Ui = mfc::ScopedUi;
using BoxWork = std::function<void(CWnd& dialog, HWND box)>;

// Pastes over-long text and types stray characters into edit boxes on the Alliances and Groups
// dialogs, then compares the box's text and the note beside it. InRegime and InGroup register a
// handler for the modal dialog, open the dialog through the view, select a row and pass the dialog
// and the wanted box to the test's callback. The callback does the typing and has to end the
// dialog itself with OK. What OK stored is then read from the model, and for the Acronyms also
// from a saved and reopened document, where GroupNamed finds the group again.
void InRegime(SampleRoundTrip& s, int box, const BoxWork& work)
{
    s.e.ui.OnModal(int(plotforge_ids::kAlliancesDialog), [&](CWnd& w) {
        s.e.ui.Pump();
        auto& d = dynamic_cast<CAlliancesDlg&>(w);
        s.e.ui.SelectItem(d.m_list.GetSafeHwnd(), 0);
        work(d, Ui::Item(*d.m_pDescription, box));
    });
    s.e.view->OpenAlliances("", "");
}

// Works like InRegime, but picks the row by the group's name, so the row number need not match the
// group's index in the model. The assertion returns from the handler alone: when the name is not
// listed, `work` is not run.
void InGroup(SampleRoundTrip& s, const std::string& group, int box, const BoxWork& work)
{
    s.e.ui.OnModal(int(plotforge_ids::kGroupsDialog), [&](CWnd& w) {
        s.e.ui.Pump();
        auto& d = dynamic_cast<CGroupsDlg&>(w);
        // A start of -1 searches the list from its first row, and no match gives a negative
        // result, which the next line catches before it is used as a row.
        const int at = d.m_list.FindStringExact(-1, group.c_str());
        ASSERT_GE(at, 0) << group;
        s.e.ui.SelectItem(d.m_list.GetSafeHwnd(), at);
        work(d, Ui::Item(*d.m_pDescription, box));
    });
    s.e.view->OpenGroups(0, "", "");
}

const Group* GroupNamed(const GameData& g, const std::string& name)
{
    // The group list may hold null entries, so each pointer is tested before its name is read. The
    // first match is returned; it belongs to the model and is valid only while that model lives.
    for (const Group* grp : g.Groups)
        if (grp && grp->Name == name)
            return grp;
    return nullptr;
}

// Both Acronyms, each with the cases of a paste; the last case's box is
// kept with OK, saved and read back.
TEST(BoxPaste, APasteLongerThanTheLimitPutsInWhatFitsAndTellsTheRest)
{
    SampleRoundTrip s("box-paste");
    ASSERT_TRUE(s.opened);
    // The name is taken from the second group, with the size and the pointer checked first.
    // Without such a group the name stays empty and the next assertion stops the test before a
    // dialog is opened.
    const std::string group = s.e.Model().Groups.size() > 1 && s.e.Model().Groups[1] ? s.e.Model().Groups[1]->Name : "";
    ASSERT_FALSE(group.empty());
    struct Case {
        const char* what;
        const char* before;
        int selStart, selEnd;  // -1: the text's end
        const char* pasted;
        const char* shown;
        const char* leftOut;  // named in the note; null: no note
    };
    // Room is the limit of six less the text that stays after the selection is replaced. In "over
    // the middle", characters 2 to 4 of ABCDEF are selected, so A, B, E and F stay and two fit: Q
    // and R go in between, giving ABQREF, and STUVWXYZ is left out.
    const Case cases[] = {
        {"over all of a full box", "ABCDEF", 0, -1, "QRSTUVWXYZ", "QRSTUV", "\"WXYZ\" left out"},
        {"over all of a short box", "DUV", 0, -1, "QRSTUVWXYZ", "QRSTUV", "\"WXYZ\" left out"},
        {"at the end", "ABC", -1, -1, "QRSTUVWXYZ", "ABCQRS", "\"TUVWXYZ\" left out"},
        {"over the middle", "ABCDEF", 2, 4, "QRSTUVWXYZ", "ABQREF", "\"STUVWXYZ\" left out"},
        {"into a full box", "ABCDEF", -1, -1, "Q", "ABCDEF", "nothing was pasted and \"Q\" left out"},
        {"a paste that fits", "AB", -1, -1, "XY", "ABXY", nullptr},
    };
    // Each entry pairs a label for failure messages with the way to open its dialog, so one
    // callback runs the same cases on both boxes.
    const struct {
        const char* box;
        std::function<void(const BoxWork&)> open;
    } boxes[] = {
        {"Alliances: Acronym", [&](const BoxWork& w) { InRegime(s, alliance_ids::kAcronymEdit, w); }},
        {"Groups: Acronym", [&](const BoxWork& w) { InGroup(s, group, group_ids::kAcronymEdit, w); }},
    };
    for (const auto& b : boxes) {
        b.open([&](CWnd& d, HWND box) {
            ASSERT_NE(box, nullptr);
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(b.box) + ": " + c.what);
                s.e.ui.Type(box, c.before);
                // Turns the -1 of a case into a real position: for "ABC" with -1, -1 the selection
                // is 3 to 3, a caret behind the last letter.
                const int end = int(std::string(c.before).size());
                s.e.ui.SelectText(box, c.selStart < 0 ? end : c.selStart, c.selEnd < 0 ? end : c.selEnd);
                s.e.ui.Paste(box, c.pasted);
                EXPECT_EQ(Ui::Text(box), c.shown);
                // The note is searched for the part that matters, not compared whole. The case
                // that fits comes right after one that left text out, so it also shows that the
                // earlier note does not linger.
                if (c.leftOut)
                    EXPECT_NE(Ui::Note(box).find(c.leftOut), std::string::npos) << Ui::Note(box);
                else
                    EXPECT_EQ(Ui::Note(box).find("left out"), std::string::npos) << Ui::Note(box);
            }
            // The loop ends with ABXY in the box, so one more paste sets a known value for OK to
            // store: DUV is replaced whole and the first six letters, QRSTUV, remain.
            s.e.ui.Type(box, "DUV");
            s.e.ui.SelectText(box, 0, -1);
            s.e.ui.Paste(box, "QRSTUVWXYZ");
            s.e.ui.Ok(d);
        });
    }
    // InRegime selected row 0, and its edit is expected in the organisation at index 0.
    EXPECT_EQ(s.e.Model().PoliticalOrgs.at(0)->Acronym, "QRSTUV");
    // The values below come from a second document read from the saved file, not from the one just
    // edited. The pointer owns that document, so it has to outlive `saved`, which points into its
    // model.
    std::unique_ptr<CPlotforgeDoc> again = s.SaveAndReopen();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Model().PoliticalOrgs.at(0)->Acronym, "QRSTUV");
    const Group* saved = GroupNamed(again->Model(), group);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->Acronym, "QRSTUV");
}

// Keys typed after a dropped character change the number; the note beside
// the box says the number it holds, not the one it held when it first
// showed.
TEST(BoxPaste, ANumberBoxNoteNamesTheNumberTheBoxHolds)
{
    SampleRoundTrip s("box-number-note");
    ASSERT_TRUE(s.opened);
    // The middle case matters most: in 4x56 the x is dropped while the box holds 4, then 5 and 6
    // follow, and the note has to say 456. In 12y nothing is typed after the dropped letter, so
    // the number is already final.
    const struct {
        const char* typed;
        const char* shown;
        const char* note;
    } cases[] = {
        {"x42", "42", "\"x\" was dropped and 42 is kept."},
        {"4x56", "456", "\"x\" was dropped and 456 is kept."},
        {"12y", "12", "\"y\" was dropped and 12 is kept."},
    };
    InRegime(s, alliance_ids::kThresholdEdit, [&](CWnd& d, HWND box) {
        ASSERT_NE(box, nullptr);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            // Selecting everything and sending a backspace empties the box by keys, so digits from
            // the previous case do not join the next number.
            s.e.ui.SelectText(box, 0, -1);
            s.e.ui.Keys(box, "\b");
            s.e.ui.Keys(box, c.typed);
            EXPECT_EQ(Ui::Text(box), c.shown);
            EXPECT_NE(Ui::Note(box).find(c.note), std::string::npos) << Ui::Note(box);
        }
        s.e.ui.Ok(d);
    });
}

}  // namespace box_paste
