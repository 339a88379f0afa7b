// An edit the author makes changes only what was edited: the shipped sample
// saved after one rename differs from the program's own save of the same
// tables in the renamed bytes alone, and plays the same.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../RenamedBytes.h"
#include "../SampleRoundTrip.h"
#include "editor/dialogs/ActorDialogs.h"
#include "editor/policies/PoliciesSheet.h"
#include "editor/resources/AllianceIds.h"
#include "editor/resources/CharacterIds.h"
#include "editor/resources/GroupIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "editor/resources/PolicyIds.h"
#include "game/model/Character.h"
#include "game/model/Group.h"
#include "game/model/SupportSet.h"

// Named, so that its helpers stay apart from other files' in a unity build.
namespace sample_edit_bytes {

using sample_round_trip::ReadWhole;
using sample_round_trip::SampleRoundTrip;
using Ui = mfc::ScopedUi;

int Run(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The program's own headless save of the sample's tables.
std::string HeadlessSave(const SampleRoundTrip& t, const std::string& target)
{
    const std::string command = std::string("cd ") + (t.e.folder.base / "work").string() +
                                " && ASAN_OPTIONS=detect_leaks=0 " + VLTR_PLOTFORGE + " --headless --data " +
                                t.e.folder.game.string() + " --save-as " + target + " " + t.folder +
                                "Scenario.csv >/dev/null 2>&1";
    return Run(command) == 0 ? ReadWhole(target) : std::string();
}

// What 30 days of play print, the seed fixed.
std::string Played(const SampleRoundTrip& t, const std::string& file)
{
    const std::string out = file + ".played";
    const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 VLTR_HEADLESS=1 ") + VLTR_VLTRSIM +
                                " --data " + t.e.folder.game.string() + " --load " + file + " --days 30 > " + out +
                                " 2>/dev/null";
    return Run(command) == 0 ? ReadWhole(out) : std::string();
}

// Every occurrence of `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

using renamed_bytes::ChangedBesides;

struct Rename {
    const char* what;
    int dialog;
    const char* from;
    const char* to;  // of the same length, so the files keep their offsets
    std::function<void(SampleRoundTrip&, CWnd&, const std::string&, const std::string&)> edit;
    std::function<void(SampleRoundTrip&)> open;
};

// Selects `from` in the dialog's list and types `to` into its name box.
template <class Dialog>
void RenameIn(SampleRoundTrip& t, CWnd& w, const std::string& from, const std::string& to, int nameEdit)
{
    auto& d = dynamic_cast<Dialog&>(w);
    const int at = d.m_list.FindStringExact(-1, from.c_str());
    ASSERT_GE(at, 0) << from;
    t.e.ui.SelectItem(d.m_list.GetSafeHwnd(), at);
    t.e.ui.Type(Ui::Item(*d.m_pDescription, nameEdit), to);
}


// One rename in each actor dialog: the saved file differs from the headless
// save of the unchanged tables only where the old name stood, and 30 days
// play the same but for the name.
TEST(SampleEditBytes, ARenameChangesOnlyTheNamesBytes)
{
    const std::vector<Rename> cases = {
        {"character", int(plotforge_ids::kCharactersDialog), "Mira Solvane", "Mira Solvanx",
         [](SampleRoundTrip& t, CWnd& w, const std::string& a, const std::string& b) {
             RenameIn<CCharactersDlg>(t, w, a, b, character_ids::kNameEdit);
         },
         [](SampleRoundTrip& t) { t.e.view->OpenCharacters(0, "", ""); }},
        {"group", int(plotforge_ids::kGroupsDialog), "Harbour Syndicate", "Harbour Syndicatx",
         [](SampleRoundTrip& t, CWnd& w, const std::string& a, const std::string& b) {
             RenameIn<CGroupsDlg>(t, w, a, b, group_ids::kNameEdit);
         },
         [](SampleRoundTrip& t) { t.e.view->OpenGroups(0, "", ""); }},
        {"alliance", int(plotforge_ids::kAlliancesDialog), "National Renewal Council", "National Renewal Councix",
         [](SampleRoundTrip& t, CWnd& w, const std::string& a, const std::string& b) {
             RenameIn<CAlliancesDlg>(t, w, a, b, alliance_ids::kNameEdit);
         },
         [](SampleRoundTrip& t) { t.e.view->OpenAlliances("", ""); }},
    };
    for (const Rename& c : cases) {
        SCOPED_TRACE(c.what);
        SampleRoundTrip t(std::string("edit-bytes-") + c.what);
        ASSERT_TRUE(t.opened);
        const std::string base = (t.e.folder.base / "headless.scn").string();
        const std::string headless = HeadlessSave(t, base);
        ASSERT_FALSE(headless.empty());
        ASSERT_NE(headless.find(c.from), std::string::npos);
        bool ran = false;
        t.e.ui.OnModal(c.dialog, [&](CWnd& w) {
            ran = true;
            t.e.ui.Pump();
            c.edit(t, w, c.from, c.to);
            t.e.ui.Ok(w);
        });
        c.open(t);
        ASSERT_TRUE(ran);
        EXPECT_TRUE(t.e.doc->IsModified());
        ASSERT_NE(t.SaveAndReopen(), nullptr);
        const std::string saved = ReadWhole(t.folder + "Sample.scn");
        EXPECT_EQ(ChangedBesides(headless, saved, c.from, c.to), "");
        EXPECT_NE(saved, headless);
        const std::string before = Played(t, base);
        ASSERT_FALSE(before.empty());
        EXPECT_EQ(Replaced(before, c.from, c.to), Played(t, t.folder + "Sample.scn"));
    }
}

// The Policies sheet closed with OK after a policy's box was cleared and
// ticked again saves the headless save's bytes; with a policy really
// switched off every holder's ideology is worked out again to a whole level.
TEST(SampleEditBytes, ThePoliciesSheetReworksOnlyForAChangeAndToWholeLevels)
{
    for (const bool back : {true, false}) {
        SCOPED_TRACE(back ? "cleared and ticked again" : "switched off");
        SampleRoundTrip t(std::string("edit-bytes-policies-") + (back ? "back" : "off"));
        ASSERT_TRUE(t.opened);
        const std::string base = (t.e.folder.base / "headless.scn").string();
        const std::string headless = HeadlessSave(t, base);
        ASSERT_FALSE(headless.empty());
        const int slot = 8;  // Freedom of Expression, in play in the sample
        ASSERT_NE(t.e.Model().PolicyIncluded.at(slot), 0);
        t.e.ui.OnModal(int(policy_ids::kPoliciesCaption), [&](CWnd& w) {
            auto& sheet = dynamic_cast<CPoliciesSheet&>(w);
            t.e.ui.ActivatePage(sheet, 0);
            const HWND box = Ui::Item(*sheet.m_pActivePage, policy_ids::kPolicyCheckBoxes[slot]);
            t.e.ui.Click(box);
            if (back)
                t.e.ui.Click(box);
            t.e.ui.Ok(w);
        });
        t.e.view->OnPolicies();
        EXPECT_TRUE(t.e.doc->IsModified());
        ASSERT_NE(t.SaveAndReopen(), nullptr);
        const std::string saved = ReadWhole(t.folder + "Sample.scn");
        if (back) {
            EXPECT_TRUE(saved == headless) << "the support values moved";
            continue;
        }
        EXPECT_NE(saved, headless);
        int sets = 0;
        for (const std::vector<Character*>* list : {&t.e.Model().Characters, &t.e.Model().SecondCharacters})
            for (const Character* c : *list)
                for (const SupportSet* s : c->SupportSets) {
                    ++sets;
                    EXPECT_EQ(s->Ideology, float(s->TargetIdeology)) << c->Name;
                }
        for (const Group* g : t.e.Model().Groups)
            for (const SupportSet* s : g->SupportSets) {
                ++sets;
                EXPECT_EQ(s->Ideology, float(s->TargetIdeology)) << g->Name;
            }
        EXPECT_GT(sets, 0);
    }
}

}  // namespace sample_edit_bytes
