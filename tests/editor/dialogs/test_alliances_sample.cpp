// The shipped sample's third alliance made through the Alliances dialog,
// saved, listed by the headless runner and played; and a Cancel that
// leaves the model's bytes as they were.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "../EditorFixture.h"
#include "../SampleRoundTrip.h"
#include "ZQArchive.h"
#include "ZQStream.h"
#include "editor/resources/AllianceIds.h"
#include "game/model/Character.h"
#include "game/model/SupportSet.h"

namespace {

using AllianceUi = mfc::ScopedUi;

// Stores the model into memory, so two states can be compared byte for byte, including fields that
// no expectation names.
std::string AlliancesStoredModel(GameData& g)
{
    ZQByteSink sink;
    {
        ZQArchive ar(ZQAR_STORING, &sink, ZQAR_BINARY);
        g.Serialize(ar);
        // Finish comes before the bytes are read, and the inner block ends the archive's life
        // first, so nothing is still held back in it when the sink is copied.
        ar.Finish();
    }
    return sink.m_kBytes;
}

// Has the runner, a process of its own, load the saved sample and write its listing to a file,
// which is then read back. A non-zero exit status gives an empty text.
std::string AlliancesSampleListing(const sample_round_trip::SampleRoundTrip& t)
{
    const std::string listing = (t.e.folder.base / "alliances-listing.txt").string();
    // Leak detection is turned off for the runner, since a leak report at its end would change the
    // exit status checked below.
    const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 VLTR_HEADLESS=1 ") + VLTR_VLTRSIM +
                                " --data " + t.e.folder.game.string() + " --load " + t.folder + "Sample.scn" +
                                " --listing " + listing + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return "";
    std::ifstream in(listing, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the runner prints playing the saved sample; empty on failure.
std::string AlliancesPlayOutput(const sample_round_trip::SampleRoundTrip& t, int days)
{
    const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 VLTR_HEADLESS=1 ") + VLTR_VLTRSIM +
                                " --data " + t.e.folder.game.string() + " --load " + t.folder + "Sample.scn" +
                                " --days " + std::to_string(days) + " 2>/dev/null";
    // The pipe's owner closes it with pclose on each way out; a null pipe is not passed to the
    // deleter.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return "";
    std::string out;
    char buffer[4096];
    size_t n;
    // Appending by the count read, not as a C string, keeps zero bytes and a last, partly filled
    // block right.
    while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
        out.append(buffer, n);
    return out;
}

// Names "Alliance 3" Harbour Front and gives it the fist, then OK or Cancel.
void MakeHarbourFront(sample_round_trip::SampleRoundTrip& t, bool ok)
{
    // A document without an images folder is given the one under the test's game folder, so the
    // icon below is written where the dialog is to look for it.
    if (t.e.doc->m_strImagesDir.empty())
        t.e.doc->m_strImagesDir = t.e.folder.GameDir() + "gui/images/";
    const std::filesystem::path images = t.e.doc->m_strImagesDir;
    std::filesystem::create_directories(images);
    editor_fixture::WriteImage(images / "UI_Icon_Alliance_Opposition_Fist_32.tga", 32, 32, {200, 30, 30, 128}, 32);
    t.e.ui.OnModal(int(plotforge_ids::kAlliancesDialog), [&](CWnd& w) {
        t.e.ui.Pump();
        auto& d = dynamic_cast<CAlliancesDlg&>(w);
        // The placeholder is found by its full name; the index is checked before it is used to
        // select.
        const int at = d.m_list.FindStringExact(-1, "Alliance 3");
        ASSERT_GE(at, 0);
        t.e.ui.SelectItem(d.m_list.GetSafeHwnd(), at);
        t.e.ui.Type(AllianceUi::Item(*d.m_pDescription, alliance_ids::kNameEdit), "Harbour Front");
        int fist = -1;
        // The icon's place among the paths is used as its place in the symbol list. It is searched
        // for, because other images in the folder would shift it.
        const auto& paths = d.m_pDescription->IconPaths();
        for (size_t i = 0; i < paths.size(); ++i)
            if (paths[i] == ".//gui//images//UI_Icon_Alliance_Opposition_Fist_32.tga")
                fist = int(i);
        ASSERT_GE(fist, 0);
        t.e.ui.ClickListView(AllianceUi::Item(*d.m_pDescription, alliance_ids::kSymbolList), fist);
        // Both runs make the same edits up to here, so the closing button is the one difference
        // between the two tests.
        if (ok)
            t.e.ui.Ok(w);
        else
            t.e.ui.Cancel(w);
    });
    t.e.view->OpenAlliances("", "");
}

}  // namespace

TEST(AlliancesSample, HarbourFrontIsSavedListedAndPlayed)
{
    sample_round_trip::SampleRoundTrip t("alliances-sample");
    ASSERT_TRUE(t.opened);
    // With two alliances the third slot is still a placeholder, which MakeHarbourFront relies on
    // to find "Alliance 3".
    ASSERT_EQ(t.e.Model().PoliticalOrgs.size(), 2u);
    MakeHarbourFront(t, true);
    EXPECT_TRUE(t.e.doc->IsModified());
    // The save has to come before the listing and the play, as the runner reads Sample.scn from
    // disk and not the editor's model.
    ASSERT_NE(t.SaveAndReopen(), nullptr);
    const std::string listing = AlliancesSampleListing(t);
    ASSERT_FALSE(listing.empty()) << "vltrsim failed";
    const size_t front = listing.find("Name = \"Harbour Front\"");
    ASSERT_NE(front, std::string::npos);
    // The test picks a symbol and sets no graffiti image; that file name must follow from the
    // symbol. The search starts at the alliance's name, so an earlier alliance's image does not
    // count.
    EXPECT_NE(listing.find("ImageFilenameGraffiti = \".//gui//images//TEX_B_GRAFFITI_Opposition_Fist_SHR.tga\"", front),
              std::string::npos);
    // Every group and character holds a set for it.
    auto holds = [](const std::vector<SupportSet*>& sets) {
        for (const SupportSet* set : sets)
            if (set && set->Alliance == "Harbour Front")
                return true;
        return false;
    };
    const GameData& g = t.e.Model();
    for (const Group* grp : g.Groups)
        EXPECT_TRUE(holds(grp->SupportSets)) << grp->Name;
    for (const Character* c : g.Characters)
        EXPECT_TRUE(holds(c->SupportSets)) << c->Name;
    const std::string played = AlliancesPlayOutput(t, 30);
    // A failure prints at most the first 2000 characters of the runner's output.
    EXPECT_NE(played.find("alliances: 3"), std::string::npos) << played.substr(0, 2000);
    EXPECT_EQ(t.PlaySaved(30), 0);
}

TEST(AlliancesSample, CancelLeavesTheModelsBytes)
{
    sample_round_trip::SampleRoundTrip t("alliances-sample-cancel");
    ASSERT_TRUE(t.opened);
    // Taken after opening and before the dialog, so a difference can come only from the cancelled
    // edits or from opening and closing the dialog.
    const std::string before = AlliancesStoredModel(t.e.Model());
    MakeHarbourFront(t, false);
    EXPECT_EQ(AlliancesStoredModel(t.e.Model()), before);
    EXPECT_FALSE(t.e.doc->IsModified());
}
