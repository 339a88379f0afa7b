// The shipped sample scenario opened in a started editor, for tests that
// edit it through the dialogs and read it back as saved. The data folder
// is copied first, so nothing shipped changes.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "ZQArchive.h"
#include "ZQStream.h"
#include "tests/TestPaths.h"
#include "editor/shell/PlotforgeDoc.h"
#include "shell/ViewFixture.h"

namespace sample_round_trip {

// A file's bytes; empty when it cannot be read.
inline std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The model as the readable listing the file form writes.
inline std::string ModelListing(GameData& g)
{
    ZQByteSink sink;
    {
        ZQArchive ar(ZQAR_STORING, &sink, ZQAR_TEXT);
        g.Serialize(ar);
        ar.Finish();
    }
    return sink.m_kBytes;
}

// The first lines in which two listings differ, with their numbers; empty
// when alike.
inline std::string ListingDifferences(const std::string& before, const std::string& after)
{
    std::istringstream a(before), b(after);
    std::string out, x, y;
    int shown = 0;
    for (int line = 1; shown < 12; ++line) {
        const bool moreA = bool(std::getline(a, x)), moreB = bool(std::getline(b, y));
        if (!moreA && !moreB)
            break;
        if (!moreA || !moreB || x != y) {
            out += std::to_string(line) + ": " + (moreA ? x : "(none)") + " -> " + (moreB ? y : "(none)") + "\n";
            ++shown;
        }
    }
    return out;
}

struct SampleRoundTrip {
    view_fixture::StartedEditor e;
    std::string folder;  // the copied sample's folder, ending in '/'
    bool opened = false;

    // `prepare` may add to the game folder before the sample opens.
    explicit SampleRoundTrip(const std::string& tag,
                             const std::function<void(const std::filesystem::path& game)>& prepare = {})
        : e(tag)
    {
        namespace fs = std::filesystem;
        fs::copy(fs::path(VLTR_SOURCE_DIR) / "data" / "Scenarios", e.folder.game / "Scenarios",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        if (prepare)
            prepare(e.folder.game);
        folder = (e.folder.game / "Scenarios" / "Sample").string() + "/";
        if (!e.doc)
            return;
        e.doc->m_strGameDir = e.folder.GameDir();
        opened = e.doc->OnOpenDocument((folder + "Scenario.csv").c_str());
        e.doc->SetModifiedFlag(FALSE);
    }
    // Saves as "Sample.scn" in the sample's folder and opens that file in a
    // document of its own; null when either step fails.
    std::unique_ptr<CPlotforgeDoc> SaveAndReopen()
    {
        const std::string saved = folder + "Sample.scn";
        // The opened table asks for a file once; the scenario file then keeps its name.
        if (e.doc->IsTableForm())
            e.ui.AnswerFileDialog(saved);
        e.doc->OnFileSave();
        auto again = std::make_unique<CPlotforgeDoc>();
        again->m_strGameDir = e.folder.GameDir();
        if (!again->OnOpenDocument(saved.c_str()))
            return nullptr;
        return again;
    }
#ifdef VLTR_VLTRSIM
    // The headless runner plays the saved scenario for some days; its exit code.
    int PlaySaved(int days) const
    {
        const std::string command = std::string(VLTR_VLTRSIM) + " --data " + e.folder.game.string() + " --load " +
                                    folder + "Sample.scn --days " + std::to_string(days) + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
#endif
};

}  // namespace sample_round_trip
