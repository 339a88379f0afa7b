// uiltool: UI layout files (".uil") from their text form and back, and their
// check as the game loads them.
//   uiltool text IN.uil [OUT.txt]
//   uiltool build IN.txt OUT.uil
//   uiltool check IN.uil
// --data DIR is the game folder the layout lies under (by default the
// layout's own folder): names with folders are found from there, fonts,
// textures and style layouts without one beside the layout, as the game
// finds them. A check that could not load one of them fails.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/TerminalText.h"
#include "AtomicFileWriter.h"
#include "EngineFiles.h"
#include "gbuiBasicControl.h"
#include "gbuiFiles.h"
#include "gbuiGUIPartition.h"
#include "gbuiLib.h"
#include "gbuiStyles.h"
#include "CheckRenderer.h"
#include "LayoutRoot.h"
#include "UilText.h"
#include "platform/LoadReports.h"
#include "platform/ProgramGuard.h"
#include "platform/ProgramOptions.h"
#include "platform/crt/RegularFile.h"
#include "platform/win32/Debug.h"

namespace {

namespace fs = std::filesystem;

int Usage(bool asked = false)
{
    std::fputs("usage: uiltool text IN.uil [OUT.txt] [--data DIR]\n"
               "       uiltool build IN.txt OUT.uil [--data DIR]\n"
               "       uiltool check IN.uil [--data DIR]\n",
               asked ? stdout : stderr);
    return asked ? 0 : 2;
}

bool WriteOut(const std::string& path, const std::string& bytes)
{
    std::string why;
    if (!AtomicFileWriter::WriteFile(path, bytes, &why)) {
        platform::PrintTerminal(stderr, "uiltool: cannot write %s: %s\n", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

int Text(const std::string& path, const char* outPath)
{
    gbuiGUIPartition layout;
    std::string why;
    bool unreadable = false;
    if (!uiltool::ReadLayoutFile(path, false, layout, &why, &unreadable)) {
        if (unreadable)
            platform::PrintTerminal(stderr, "uiltool: cannot read %s\n", why.c_str());
        else
            platform::PrintTerminal(stderr, "uiltool: %s: not a layout, or a damaged one: %s\n", path.c_str(),
                                    why.c_str());
        return 1;
    }
    std::string text;
    if (!uiltool::WriteLayout(layout, true, &text, &why)) {
        platform::PrintTerminal(stderr, "uiltool: %s: the text cannot be written: %s\n", path.c_str(), why.c_str());
        return 1;
    }
    if (outPath)
        return WriteOut(outPath, text) ? 0 : 1;
    std::cout << text;
    return std::cout.good() ? 0 : 1;
}

int BuildLoaded(const std::string& textPath, const std::string& outPath, const platform::LoadReports& reports)
{
    gbuiGUIPartition layout;
    std::string why;
    bool unreadable = false;
    if (!uiltool::ReadLayoutFile(textPath, true, layout, &why, &unreadable)) {
        if (unreadable)
            platform::PrintTerminal(stderr, "uiltool: cannot read %s\n", why.c_str());
        else
            platform::PrintTerminal(stderr, "uiltool: %s: %s\n", textPath.c_str(), why.c_str());
        return 1;
    }
    // A font, picture, table or style layout the text names that cannot be
    // found where the game looks would be missing in the game too: each is
    // named and nothing is written.
    if (reports.PrintFailures("uiltool")) {
        platform::PrintTerminal(stderr,
                                "uiltool: %s: the files above are not beside the layout or under the data folder; "
                                "nothing was written\n",
                                textPath.c_str());
        return 1;
    }
    std::string bytes;
    if (!uiltool::WriteLayout(layout, false, &bytes, &why)) {
        platform::PrintTerminal(stderr, "uiltool: %s: the layout cannot be written: %s\n", textPath.c_str(), why.c_str());
        return 1;
    }
    return WriteOut(outPath, bytes) ? 0 : 1;
}

int Build(const std::string& textPath, const std::string& outPath)
{
    // The names are loaded as the game loads them, fonts with a renderer.
    platform::LoadReports reports;
    NiPointer<CheckRenderer> renderer = new CheckRenderer;
    const int rc = BuildLoaded(textPath, outPath, reports);
    gbuiLib::Destroy();
    renderer = nullptr;
    return rc;
}

int Check(const std::string& path, const std::string& dataDir)
{
    std::error_code ec;
    const fs::path root = dataDir.empty() ? fs::absolute(path, ec).parent_path() : fs::absolute(dataDir, ec);
    const fs::path relative = fs::absolute(path, ec).lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") {
        platform::PrintTerminal(stderr, "uiltool: %s is not under the data folder %s\n", path.c_str(), root.c_str());
        return 1;
    }
    std::string why;
    const int fd = OpenRegularFile(path.c_str(), &why);
    if (fd < 0) {
        platform::PrintTerminal(stderr, "uiltool: cannot read %s: %s\n", path.c_str(), why.c_str());
        return 1;
    }
    ::close(fd);
    // The log lines the load writes (its red lines) are printed; a font,
    // texture or style it could not load fails the check.
    platform::LoadReports reports;
    NiPointer<CheckRenderer> renderer = new CheckRenderer;
    int damaged = 0;
    size_t missing = 0;
    {
        gbuiGUIPartition layout;
        // Named from its own folder, where the toolkit looks.
        layout.Load(relative.filename().generic_string().c_str(), nullptr, true);
        for (const std::string& line : reports.Lines()) {
            if (platform::LoadReports::IsFailure(line))
                ++missing;
            std::fputs(platform::TerminalText(line).c_str(), stdout);
            if (line.empty() || line.back() != '\n')
                std::fputc('\n', stdout);
            if (uiltool::LayoutNotLoaded(line, relative.filename().generic_string()))
                damaged = 1;
        }
        size_t count = 0;
        for (const gbuiListBase::Node* n = layout.m_controls.GetHead(); n; n = n->next) {
            const auto* control = static_cast<const gbuiBasicControl*>(n->element);
            std::printf("control %d %s%s\n", control->GetId(), control->GetClassInfo()->m_pcName,
                        control == layout.GetRootControl() ? " (root)" : "");
            ++count;
        }
        std::printf("%zu controls\n", count);
        // A text style without a font draws no text: its name was lost
        // (an older build wrote "" for a font it could not find).
        for (const gbuiListBase::Node* n = layout.m_stringStyles.GetHead(); n; n = n->next) {
            const auto* style = static_cast<const StringStyle*>(n->element);
            if (style->GetFontFileName().empty() && !style->GetFont()) {
                platform::PrintTerminal(stderr, "uiltool: %s: text style %d names no font\n", path.c_str(),
                                        style->m_id);
                ++missing;
            }
        }
    }
    gbuiLib::Destroy();
    renderer = nullptr;
    if (missing > 0 && !damaged) {
        platform::PrintTerminal(stderr, "uiltool: %s: %zu fonts, textures or layouts were not loaded or not named (see above)\n",
                                path.c_str(), missing);
        return 1;
    }
    if (damaged)
        platform::PrintTerminal(stderr, "uiltool: %s: not a layout the game can load (see above)\n", path.c_str());
    return damaged;
}

}  // namespace

int Main(int argc, char** argv)
{
    if (platform::AsksForHelp(argc, argv))
        return Usage(true);
    std::vector<std::string> args;
    std::string dataDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--data") {
            if (i + 1 >= argc) {
                std::fputs("uiltool: --data needs a folder\n", stderr);
                return Usage();
            }
            dataDir = argv[++i];
            if (const std::string problem = platform::FolderProblem(dataDir); !problem.empty())
                return platform::RefuseOption("uiltool", arg, dataDir, problem);
        } else if (arg.size() > 1 && arg[0] == '-') {
            platform::SayUnknownOption("uiltool", arg);
            return Usage();
        } else {
            args.push_back(arg);
        }
    }
    const std::string command = args.empty() ? "" : args[0];
    // What is written is checked before any work.
    if (args.size() == 3 && (command == "build" || command == "text")) {
        if (const std::string problem = platform::ReplacedFileProblem(args[2]); !problem.empty()) {
            platform::PrintTerminal(stderr, "uiltool: %s: %s\n", args[2].c_str(), problem.c_str());
            return 1;
        }
    }
    if (args.size() >= 2)
        uiltool::UseLayoutRoot(dataDir, args[1]);
    int rc = 2;
    if (args.size() == 3 && command == "build")
        rc = Build(args[1], args[2]);
    else if ((args.size() == 2 || args.size() == 3) && command == "text")
        rc = Text(args[1], args.size() == 3 ? args[2].c_str() : nullptr);
    else if (args.size() == 2 && command == "check")
        return Check(args[1], dataDir);
    else
        return Usage();
    gbuiLib::Destroy();
    return rc;
}

int main(int argc, char** argv)
{
    return platform::RunGuarded("uiltool", [&] { return Main(argc, argv); });
}
