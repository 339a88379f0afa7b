// Start-up: the game folder from the key store or the settings file, the
// settings written, File Open, the frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "PlotforgeFixture.h"
#include "editor/shell/PlotforgeApp.h"
#include "platform/mfc/MfcDriver.h"
#include "platform/registry/Registry.h"

namespace {

using namespace plotforge_fixture;

// Runs in its own working folder (where "Plotforge.ini" lies).
struct WorkingFolder {
    // Initialised before the constructor body runs, so it holds the folder that was current before
    // the change.
    fs::path before = fs::current_path();
    fs::path here;
    explicit WorkingFolder(const fs::path& dir) : here(dir)
    {
        fs::create_directories(dir);
        fs::current_path(dir);
    }
    // The working folder belongs to the whole process. In the tests `cwd` is declared after
    // `GameFolder g`, so it is destroyed first and the process has left the folder before `g` is
    // destroyed.
    ~WorkingFolder() { fs::current_path(before); }
    std::string Ini() const { return (here / "Plotforge.ini").string(); }
};

// A failed ASSERT here returns from this helper only; the calling test goes on.
void SetGameFolderValue(const std::string& value)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Harrowind Ltd\\VLTR\\Paths", &key), ERROR_SUCCESS);
    // The size counts the terminating zero, as REG_SZ data should: "abc" is stored with 4 bytes.
    ASSERT_EQ(RegSetValueExA(key, "App", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             DWORD(value.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// A file that cannot be opened gives an empty string, not an error, so callers see the lack of it
// as missing text.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// No settings file is written beforehand, so the folder has to come from the key store. The checks
// then follow the value into the document, the new settings file and the frame.
TEST(PlotforgeApp, TheKeyStoreGivesTheGameFolderAndANewSettingsFile)
{
    GameFolder g("app-registry");
    WorkingFolder cwd(g.base / "work");
    mfc::ScopedUi ui;
    SetGameFolderValue(g.game.string());
    {
        // The inner block ends the application before the last check, which reads what is written
        // to the settings file at its end.
        CPlotforgeApp app;
        ASSERT_TRUE(app.InitInstance());
        CPlotforgeDoc* doc = app.Document();
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->m_strGameDir, g.GameDir());
        EXPECT_EQ(doc->m_strScenariosDir, g.GameDir() + "Scenarios/");
        EXPECT_EQ(doc->m_strCurScenarioDir, g.GameDir() + "Scenarios/");
        EXPECT_EQ(doc->m_strImagesDir, g.GameDir() + "gui/images/");
        const std::string written = ReadFile(cwd.Ini());
        // `rfind` with position 0 can match only at the start, so this is a prefix test: the
        // section line and the game folder must come first.
        EXPECT_EQ(written.rfind("[ApplicationSettings]\nGameDirectory = " + g.GameDir() + "\n", 0), 0u) << written;
        // One '=' means one setting so far; the current scenario folder is added only when the
        // application ends.
        EXPECT_EQ(std::count(written.begin(), written.end(), '='), 1) << written;
        auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(mfc::ScopedUi::Text(frame->m_hWnd), "Untitled - VLTR Plotforge");
        CRect r;
        frame->GetWindowRect(&r);
        // CRect takes left, top, right and bottom, so the sums give 1030 and 960 for a window of
        // 780 by 860.
        EXPECT_EQ(r, CRect(250, 100, 250 + 780, 100 + 860));
        EXPECT_FALSE(frame->m_wndStatusBar.GetSafeHwnd());
        EXPECT_TRUE(frame->m_wndToolBar.IsWindowVisible());
        // The same command toggles the toolbar: the first one hides it, the second shows it again.
        frame->Command(59392);
        EXPECT_FALSE(frame->m_wndToolBar.IsWindowVisible());
        frame->Command(59392);
        EXPECT_TRUE(frame->m_wndToolBar.IsWindowVisible());
        // The order counts too; in MFC the id 0 stands for a separator.
        EXPECT_EQ(frame->m_wndToolBar.Commands(),
                  (std::vector<UINT>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_APP_ABOUT}));
        // Cancel in File Open changes nothing.
        ui.AnswerFileDialog("");
        frame->Key('O', true, false, false);
        EXPECT_EQ(doc->GetTitle(), "Untitled");
        // A scenario made or opened afterwards leaves the window its size.
        frame->Command(ID_FILE_NEW);
        frame->GetWindowRect(&r);
        EXPECT_EQ(r, CRect(250, 100, 250 + 780, 100 + 860));
        // The windows go while `app` still exists, before the block destroys it.
        mfc::DestroyAllWindows();
    }
    // The section exists: the current folder is written at the end.
    EXPECT_NE(ReadFile(cwd.Ini()).find("CurrentScenarioDirectory = " + g.GameDir() + "Scenarios/"), std::string::npos);
}

struct CurrentFolderCase {
    const char* what;
    bool inside;
    // Upper-cases the whole path, the game folder's part included, not just the last folder.
    bool otherCase;
};

class PlotforgeAppCurrentFolder : public ::testing::TestWithParam<CurrentFolderCase> {};

TEST_P(PlotforgeAppCurrentFolder, InsideTheGameFolderInAnyCaseItIsKept)
{
    const CurrentFolderCase& c = GetParam();
    GameFolder g("app-current");
    WorkingFolder cwd(g.base / "work");
    std::string value = c.inside ? g.GameDir() + "Scenarios/Test/" : "/elsewhere/Scenarios/";
    // With this set, the value matches the game folder only if letter case is ignored. The cast is
    // needed because `toupper` is undefined for negative `char` values.
    if (c.otherCase)
        for (char& ch : value)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
    // The temporary stream closes at the end of the statement, so the file is complete before
    // InitInstance reads it.
    std::ofstream(cwd.Ini()) << "[ApplicationSettings]\nGameDirectory = " << g.GameDir()
                             << "\nCurrentScenarioDirectory = " << value << "\n";
    mfc::ScopedUi ui;
    SetGameFolderValue(g.game.string());
    CPlotforgeApp app;
    ASSERT_TRUE(app.InitInstance());
    // An inside folder keeps the spelling of the file, so the upper-cased case expects the
    // upper-cased path; "/elsewhere/Scenarios/" falls back to the game's own "Scenarios/".
    EXPECT_EQ(app.Document()->m_strCurScenarioDir, c.inside ? value : g.GameDir() + "Scenarios/") << c.what;
    EXPECT_EQ(app.Document()->m_strGameDir, g.GameDir()) << c.what;
    mfc::DestroyAllWindows();
}

const CurrentFolderCase kCurrentFolderCases[] = {
    {"outside", false, false},
    {"inside", true, false},
    {"inside, other letter case", true, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, PlotforgeAppCurrentFolder, ::testing::ValuesIn(kCurrentFolderCases));

TEST(PlotforgeApp, AMissingGameFolderInTheSettingsIsForgotten)
{
    GameFolder g("app-missing");
    WorkingFolder cwd(g.base / "work");
    // The settings name a folder "gone/" below the game folder, which this test does not create.
    std::ofstream(cwd.Ini()) << "[ApplicationSettings]\nGameDirectory = " << g.GameDir() << "gone/\n";
    mfc::ScopedUi ui;
    {
        CPlotforgeApp app;
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(app.Document()->m_strGameDir, "");
        EXPECT_EQ(app.Document()->m_strScenariosDir, "");
        // The whole settings file is gone by the time InitInstance returns, not just the one
        // setting.
        EXPECT_FALSE(fs::exists(cwd.Ini()));
        mfc::DestroyAllWindows();
    }
    // No section: nothing is written at the end.
    EXPECT_FALSE(fs::exists(cwd.Ini()));
}

TEST(PlotforgeApp, AScenarioBelowVltrScenariosSuppliesTheGameFolder)
{
    GameFolder g("app-remember");
    WorkingFolder cwd(g.base / "work");
    mfc::ScopedUi ui;
    CPlotforgeApp app;
    ASSERT_TRUE(app.InitInstance());
    CPlotforgeDoc* doc = app.Document();
    ASSERT_EQ(doc->m_strGameDir, "");
    // The document starts without a game folder and has to work it out from this path; the test
    // itself does not create Some.scn.
    doc->RememberScenarioFolder(g.ScenarioDir() + "Some.scn");
    EXPECT_EQ(doc->m_strCurScenarioDir, g.ScenarioDir());
    EXPECT_EQ(doc->m_strGameDir, g.GameDir());
    EXPECT_EQ(doc->m_strScenariosDir, g.GameDir() + "Scenarios/");
    // Read while the application still runs, so the folder must be written when it is learnt, not
    // at the end.
    EXPECT_NE(ReadFile(cwd.Ini()).find("GameDirectory = " + g.GameDir()), std::string::npos);
    mfc::DestroyAllWindows();
}

TEST(PlotforgeApp, AFailingCommandLineFileLeavesTheEditorOnANewScenario)
{
    GameFolder g("app-cmdline");
    WorkingFolder cwd(g.base / "work");
    mfc::ScopedUi ui;
    const std::string junk = g.ScenarioDir() + "junk.scn";
    std::ofstream(junk) << "junk";
    // The array points into `junk`, so both must outlive InitInstance; the command line is reset
    // before they go.
    const char* args[] = {"plotforge", junk.c_str()};
    mfc::SetCommandLine(2, args);
    ui.AnswerMessageBox(IDOK, "junk.scn is not a scenario file.");
    CPlotforgeApp app;
    // A bad file does not stop the start-up: the result stays true and `m_bOpenFailed` carries the
    // failure.
    EXPECT_TRUE(app.InitInstance());
    EXPECT_TRUE(app.m_bOpenFailed);
    ASSERT_NE(app.Document(), nullptr);
    EXPECT_EQ(app.Document()->GetPathName(), "");
    mfc::SetCommandLine(0, nullptr);
    mfc::DestroyAllWindows();
}

}  // namespace

namespace {

TEST(PlotforgeApp, TheAboutBoxDrawsItsPictureAtTheTopLeftOfThePictureControl)
{
    // The bitmap's pixels are checked first, so the drawing checks below rest on a known picture.
    // Colours read as 0xRRGGBB: in 0x1E3A78 the blue part, 0x78, is the largest.
    const mfc::Pixels* picture = mfc::FindBitmap(5900);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 88);
    EXPECT_EQ(picture->height, 88);
    EXPECT_EQ(picture->At(0, 0), 0xF0F0F0u);   // outside the disc
    EXPECT_EQ(picture->At(44, 14), 0x1E3A78u);  // the blue disc
    EXPECT_EQ(picture->At(41, 41), 0xF0A020u);  // the orange fist
    EXPECT_EQ(picture->At(43, 3), 0xF0A020u);   // the ring

    GameFolder g("app-about");
    WorkingFolder cwd(g.base / "work");
    mfc::ScopedUi ui;
    CPlotforgeApp app;
    ASSERT_TRUE(app.InitInstance());
    bool shown = false;
    // Registered before the command is sent, because the handler runs while the dialog is open.
    // `shown` catches the case where it never runs and its checks would be skipped unnoticed.
    ui.OnModal(100, [&](CWnd& dialog) {
        shown = true;
        EXPECT_EQ(mfc::ScopedUi::Text(dialog.m_hWnd), "About VLTR Plotforge");
        HWND pictureControl = mfc::ScopedUi::Item(dialog, 1522);
        // Lets pending painting happen before the recorded drawing is read.
        ui.Pump();
        bool blitted = false;
        CRect frame;
        CWnd::FromHandle(pictureControl)->GetClientRect(&frame);
        // Without a Blit the loop would check nothing, hence the `blitted` flag.
        for (const mfc::DrawOp& op : mfc::ScopedUi::Drawing(pictureControl))
            if (op.kind == mfc::DrawOp::Blit) {
                blitted = true;
                EXPECT_EQ(op.rect.left, 0);
                EXPECT_EQ(op.rect.top, 0);
                // The drawn width equals the bitmap's 88 pixels, so it is not stretched sideways.
                EXPECT_EQ(op.rect.Width(), 88);
                // The whole emblem inside the control: none of it clipped.
                EXPECT_LE(op.rect.right, frame.right);
                EXPECT_LE(op.rect.bottom, frame.bottom);
                EXPECT_EQ(op.firstPixel, 0xF0F0F0u);
            }
        EXPECT_TRUE(blitted);
        ui.Ok(dialog);
    });
    app.OnCmdMsg(ID_APP_ABOUT, 0);
    EXPECT_TRUE(shown);
    mfc::DestroyAllWindows();
}

}  // namespace
