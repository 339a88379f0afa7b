// The shipped sample's characters edited through the Characters dialog,
// saved, listed by the headless runner and played; and a Cancel that
// leaves the model's bytes as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "../EditorFixture.h"
#include "../SampleRoundTrip.h"
#include "ZQArchive.h"
#include "ZQStream.h"
#include "editor/resources/CharacterIds.h"

namespace {

namespace fs = std::filesystem;
using namespace character_ids;
using Ui = mfc::ScopedUi;

// Edits the sample scenario's characters in the dialog and follows the result into the saved file,
// the runner's listing and a played game. EditMira performs one fixed series of edits and ends
// with OK or Cancel, so both tests rest on the same work. After OK the document is saved,
// SampleListing has the runner print it as text, and the fields are searched there. After Cancel,
// StoredModel's bytes from before and after are compared, which covers whatever the model
// serializes.
std::string StoredModel(GameData& g)
{
    ZQByteSink sink;
    {
        // The archive lives in its own block, so it is finished and destroyed before the sink's
        // bytes are returned.
        ZQArchive ar(ZQAR_STORING, &sink, ZQAR_BINARY);
        g.Serialize(ar);
        ar.Finish();
    }
    return sink.m_kBytes;
}

// The runner's listing of the saved sample as loaded; empty on failure.
std::string SampleListing(const sample_round_trip::SampleRoundTrip& t)
{
    const std::string listing = (t.e.folder.base / "characters-listing.txt").string();
    const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 VLTR_HEADLESS=1 ") + VLTR_VLTRSIM +
                                " --data " + t.e.folder.game.string() + " --load " + t.folder + "Sample.scn" +
                                " --listing " + listing + " >/dev/null 2>&1";
    // The runner's own output is thrown away and its exit status alone decides. A failure becomes
    // an empty text, which the caller asserts against.
    if (std::system(command.c_str()) != 0)
        return "";
    std::ifstream in(listing, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// 4 letters and 296 more make a name of 300 characters.
const std::string kLongName = "Long" + std::string(296, 'x');

// Edits Mira Solvane as the author would, then ends with OK or Cancel.
void EditMira(sample_round_trip::SampleRoundTrip& t, bool ok)
{
    // A folder that the document already has is kept; the game's own is filled in only when none
    // is set.
    if (t.e.doc->m_strImagesDir.empty())
        t.e.doc->m_strImagesDir = t.e.folder.GameDir() + "gui/images/";
    const fs::path images = t.e.doc->m_strImagesDir;
    fs::create_directories(images);
    // Both images have to exist before the dialog opens, since its portrait list is searched for
    // the second one below.
    editor_fixture::WriteImage(images / "UI_CHP_a.tga", 64, 64, {200, 0, 0, 255}, 24);
    editor_fixture::WriteImage(images / "UI_CHP_b.tga", 64, 64, {0, 200, 0, 255}, 24);
    t.e.ui.OnModal(int(plotforge_ids::kCharactersDialog), [&](CWnd& w) {
        t.e.ui.Pump();
        auto& d = dynamic_cast<CCharactersDlg&>(w);
        // The first character takes a long name, kept whole.
        t.e.ui.SelectItem(d.m_list.GetSafeHwnd(), 0);
        t.e.ui.Type(Ui::Item(*d.m_pDescription, kNameEdit), kLongName);
        // The row is looked up after the rename above, so it is right even if the long name has
        // changed the order of the list.
        const int at = d.m_list.FindStringExact(-1, "Mira Solvane");
        ASSERT_GE(at, 0);
        t.e.ui.SelectItem(d.m_list.GetSafeHwnd(), at);
        // The slider's position is not the stored value: position 7 is expected to be saved as a
        // Fear of 3, with the same number as StartingFear.
        t.e.ui.DragSlider(Ui::Item(*d.m_pDescription, kFearSlider), 7);
        // The scenario's own portraits are listed with the game's.
        const auto& portraits = d.m_pDescription->PortraitPaths();
        // The list holds paths in the game's own spelling, with doubled slashes, so that form is
        // searched and not the path on disk. The position found is also the number of the cell to
        // click.
        const auto b = std::find(portraits.begin(), portraits.end(), ".//gui//images//UI_CHP_b.tga");
        ASSERT_NE(b, portraits.end());
        t.e.ui.ClickCell(Ui::Item(*d.m_pDescription, kPortraitGrid), int(b - portraits.begin()), 0);
        t.e.ui.ActivatePage(d.m_sheet, 3);
        // A click toggles the box, so it is sent only when the box is not yet checked; otherwise
        // it would take the competency away.
        if (Ui::Check(Ui::Item(*d.m_pCompetencies, 1481)) != BST_CHECKED)
            t.e.ui.Click(Ui::Item(*d.m_pCompetencies, 1481));
        t.e.ui.ActivatePage(d.m_sheet, 1);
        t.e.ui.Click(Ui::Item(*d.m_pLocation, kHouseArrestRadio));
        if (ok)
            t.e.ui.Ok(w);
        else
            t.e.ui.Cancel(w);
    });
    // Opens the dialog, in which the handler registered above runs. The handler ends it, so the
    // edits are over when this call returns.
    t.e.view->OpenCharacters(0, "", "");
}

}  // namespace

TEST(CharactersSample, MiraEditedIsSavedListedAndPlayed)
{
    sample_round_trip::SampleRoundTrip t("chars-sample");
    ASSERT_TRUE(t.opened);
    EditMira(t, true);
    EXPECT_TRUE(t.e.doc->IsModified());
    ASSERT_NE(t.SaveAndReopen(), nullptr);
    const std::string listing = SampleListing(t);
    ASSERT_FALSE(listing.empty()) << "vltrsim failed";
    // Mira's record runs from this line to the next line that starts with a name, or to the end of
    // the listing if she is last. Cutting it out keeps another character's fields from satisfying
    // the checks.
    const size_t mira = listing.find("Name = \"Mira Solvane\"");
    ASSERT_NE(mira, std::string::npos);
    const size_t end = listing.find("\nName = \"", mira + 10);
    const std::string record = listing.substr(mira, end == std::string::npos ? std::string::npos : end - mira);
    // The line feed before Fear keeps that text from matching inside StartingFear, and the one
    // behind the 3 keeps it from matching a longer number such as 30.
    for (const char* field : {"\nFear = 3\n", "StartingFear = 3\n", "FaceFilename = \".//gui//images//UI_CHP_b.tga\"",
                              "Status = 5\n", "item = \"Writing\""})
        EXPECT_NE(record.find(field), std::string::npos) << field << "\n" << record.substr(0, 3000);
    // The closing quote and line feed belong to the search, so a name cut short or run on would
    // not be found.
    EXPECT_NE(listing.find("Name = \"" + kLongName + "\"\n"), std::string::npos);
    EXPECT_EQ(t.PlaySaved(30), 0);
}

TEST(CharactersSample, CancelLeavesTheModelsBytes)
{
    sample_round_trip::SampleRoundTrip t("chars-sample-cancel");
    ASSERT_TRUE(t.opened);
    // The bytes are taken before the edits and compared after Cancel, so a change in a field that
    // no check names would show as well.
    const std::string before = StoredModel(t.e.Model());
    EditMira(t, false);
    EXPECT_EQ(StoredModel(t.e.Model()), before);
    EXPECT_FALSE(t.e.doc->IsModified());
}
