// plotforge: the scenario editor. Its own options come first; the rest of
// the command line is the framework's (a scenario file to open).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/shell/PlotforgeApp.h"
#include "game/model/ModelServices.h"
#include "platform/ProgramGuard.h"
#include "platform/ProgramOptions.h"
#include "platform/TerminalText.h"
#include "platform/mfc/MfcBackend.h"
#include "platform/registry/Registry.h"
#include "platform/win32/Path.h"

namespace {

constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage: plotforge [--headless [--worklist] [--save-as F]] [--data DIR] [FILE]\n"
    "  --headless  start without windows and exit after start-up (0 when it\n"
    "              succeeded); message boxes are printed to standard error\n"
    "  --data DIR  the game folder, kept as the editor's game folder setting in\n"
    "              Registry.ini in the working folder\n"
    "  --worklist  headless: print the worklist after start-up, an entry a line:\n"
    "              its kind number, a tab character, its text\n"
    "  --save-as F headless: save the scenario as F after start-up\n"
    "  FILE        a scenario file (.scn) or a scenario's Scenario.csv to open\n";

// Headless: message boxes go to standard error with their default answer;
// dialogs and file dialogs take the back end's defaults.
class StderrScript : public mfc::Script {
public:
    bool Modal(mfc::ModalTarget&) override { return false; }
    bool MessageBox(HWND, const std::string& text, const std::string& caption, UINT, int*) override
    {
        // The texts quote names from the scenario's files.
        platform::PrintTerminal(stderr, "plotforge: %s: %s\n", caption.c_str(), text.c_str());
        return false;
    }
    bool FileDialog(mfc::FileDialogRequest&, bool*) override { return false; }
};

// The game folder as the installer records it: absolute, no trailing separator.
bool StoreGameFolder(const std::string& dir)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(dir, ec).lexically_normal();
    if (ec || !std::filesystem::is_directory(p, ec))
        return false;
    std::string value = p.string();
    while (value.size() > 1 && value.back() == '/')
        value.pop_back();
    HKEY key;
    if (RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Harrowind Ltd\\VLTR\\Paths", &key) != ERROR_SUCCESS)
        return false;
    const LONG set = RegSetValueExA(key, "App", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                    DWORD(value.size() + 1));
    RegCloseKey(key);
    return set == ERROR_SUCCESS;
}

int Main(int argc, char** argv)
{
    bool headless = false;
    bool printWorklist = false;
    std::string data, saveAs;
    std::vector<const char*> rest{argv[0]};  // the framework skips the program's name
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--headless") {
            headless = true;
        } else if (arg == "--worklist") {
            printWorklist = true;
        } else if (arg == "--save-as") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "plotforge: --save-as needs a file\n%s", kUsage);
                return kExitUsage;
            }
            saveAs = argv[++i];
            if (const std::string problem = platform::ReplacedFileProblem(saveAs); !problem.empty())
                return platform::RefuseOption("plotforge", arg, saveAs, problem);
        } else if (arg == "--data") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "plotforge: --data needs a folder\n%s", kUsage);
                return kExitUsage;
            }
            data = argv[++i];
            // The game folder is the one that holds the scenarios.
            std::string problem = platform::FolderProblem(data);
            if (problem.empty() && !platform::PathResolver(data).Resolve("Scenarios", nullptr))
                problem = "no Scenarios folder in it: not a game folder";
            if (!problem.empty())
                return platform::RefuseOption("plotforge", arg, data, problem);
        } else if (arg.size() > 1 && arg[0] == '-') {
            platform::PrintTerminal(stderr, "plotforge: unknown option %s\n%s", arg.c_str(), kUsage);
            return kExitUsage;
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (rest.size() > 2) {
        std::fprintf(stderr, "plotforge: one file at most\n%s", kUsage);
        return kExitUsage;
    }
    if ((printWorklist || !saveAs.empty()) && !headless) {
        std::fprintf(stderr, "plotforge: --worklist and --save-as need --headless\n%s", kUsage);
        return kExitUsage;
    }
    // Without a display the editor runs as with --headless: its start-up
    // succeeds or fails out loud, never a silent exit 0 with nothing open.
    std::string noWindow;
    if (!headless)
        noWindow = mfc::HeadlessWithoutAsking();
    // A headless run given a file it cannot read could only fail: it ends
    // here, before the settings files are written in the working folder.
    if ((headless || !noWindow.empty()) && rest.size() == 2) {
        if (const std::string problem = platform::InputFileProblem(rest[1]); !problem.empty()) {
            platform::PrintTerminal(stderr, "plotforge: %s: %s\n", rest[1], problem.c_str());
            return 1;
        }
    }
    // A headless run given a file writes the settings files of the working
    // folder (the game folder, the recent files) only once the file opened:
    // a run that fails leaves them as they were.
    const bool holdSettings = (headless || !noWindow.empty()) && rest.size() == 2;
    if (holdSettings)
        platform::HoldKeyStoreFile();
    if (!data.empty() && !StoreGameFolder(data)) {
        platform::PrintTerminal(stderr, "plotforge: --data %s: the game folder cannot be kept\n", data.c_str());
        return kExitUsage;
    }
    if (!noWindow.empty()) {
        platform::PrintTerminal(stderr, "plotforge: running headless, no window (%s)\n", noWindow.c_str());
        headless = true;
    }
    model::SetEditorFlavour(true);
    mfc::SetCommandLine(int(rest.size()), rest.data());

    StderrScript printer;
    mfc::HeadlessBackend quiet;
    if (headless) {
        quiet.SetScript(&printer);
        mfc::SetBackend(&quiet);
    }
    int code;
    {
        CPlotforgeApp app;
        app.m_bHoldSettings = holdSettings;
        if (headless) {
            code = app.InitInstance() && !app.m_bOpenFailed ? 0 : 1;
            CPlotforgeDoc* doc = code == 0 ? app.Document() : nullptr;
            if (doc && printWorklist)
                for (const editor::WorklistEntry& e : doc->WorklistEntries().Entries())
                    // One line each, whatever the scenario's names hold.
                    platform::PrintTerminal(stdout, "%d\t%s\n", e.kind,
                                            platform::TerminalText(e.text, false).c_str());
            if (doc && !saveAs.empty()) {
                const std::string target = std::filesystem::absolute(saveAs).string();
                if (doc->OnSaveDocument(target.c_str()))
                    doc->SetPathName(target.c_str());
                else
                    code = 1;
            }
            // A run that failed keeps its settings held to the end.
            if (code == 0 && holdSettings) {
                app.EndSettingsHold();
                platform::EndKeyStoreHold();
            }
            app.ExitInstance();
        } else {
            code = app.Run();
        }
        mfc::DestroyAllWindows();
    }
    if (headless)
        mfc::SetBackend(nullptr);
    return code;
}

}  // namespace

int main(int argc, char** argv)
{
    return platform::RunGuarded("plotforge", [&] { return Main(argc, argv); });
}
