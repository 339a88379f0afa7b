// crowdbake: bakes an actor from its spec into a folder: one sequence file
// per sequence and one actor template per template name. A program of its
// own so that crowdtool links no GL library; `crowdtool actor` runs it.
//   crowdbake SPEC.txt OUTDIR
// The figure's scene text is read from beside the spec; OUTDIR must exist
// (none is made). Every file is written whole or not at all.
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ActorBake.h"
#include "ActorFiles.h"
#include "ActorSpec.h"
#include "AtomicFileWriter.h"
#include "NiModules.h"
#include "platform/ProgramGuard.h"
#include "platform/ProgramOptions.h"
#include "platform/win32/WindowSystem.h"
#include "platform/TerminalText.h"

namespace {

namespace fs = std::filesystem;

// Figures and specs are small texts; anything larger is refused unread.
constexpr uintmax_t kMaxBakeInput = 16u << 20;

// Messages carry "crowdtool actor" when crowdtool ran this program.
std::string g_name = "crowdbake";

int BakeUsage(bool asked = false)
{
    std::fprintf(asked ? stdout : stderr, "usage: %s SPEC.txt OUTDIR\n", g_name.c_str());
    return asked ? 0 : 2;
}

bool ReadBakeInput(const fs::path& path, std::string& text)
{
    std::string why;
    if (!platform::ReadWholeFile(path.string(), &text, kMaxBakeInput, &why)) {
        platform::PrintTerminal(stderr, "%s: cannot read %s\n", g_name.c_str(), why.c_str());
        return false;
    }
    return true;
}

bool WriteBakeOutput(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::string why;
    if (!AtomicFileWriter::WriteFile(path.string(),
                                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                     &why)) {
        platform::PrintTerminal(stderr, "%s: cannot write %s: %s\n", g_name.c_str(), path.string().c_str(), why.c_str());
        return false;
    }
    return true;
}

int Bake(const fs::path& specPath, const fs::path& outDir)
{
    using namespace crowdtool;
    std::string specText, figureText, error;
    if (!ReadBakeInput(specPath, specText))
        return 1;
    ActorSpec spec;
    if (!ParseActorSpec(specText, spec, error)) {
        platform::PrintTerminal(stderr, "%s: %s: %s\n", g_name.c_str(), specPath.string().c_str(), error.c_str());
        return 1;
    }
    const fs::path figurePath = fs::path(spec.figure).is_absolute() ? fs::path(spec.figure)
                                                                     : specPath.parent_path() / spec.figure;
    if (!ReadBakeInput(figurePath, figureText))
        return 1;

    // Everything is made before anything is written.
    std::vector<std::pair<fs::path, std::vector<uint8_t>>> files;
    {
        platform::win32::ScopedHeadlessWindows windows;
        ActorBaker baker;
        if (!baker.Start(error)) {
            platform::PrintTerminal(stderr, "%s: %s\n", g_name.c_str(), error.c_str());
            return 1;
        }
        if (!baker.LoadFigure(figureText, spec, error)) {
            platform::PrintTerminal(stderr, "%s: %s: %s\n", g_name.c_str(), figurePath.string().c_str(), error.c_str());
            return 1;
        }
        for (const ActorSequenceSpec& sequence : spec.sequences) {
            ActorAtlas atlas;
            std::vector<uint8_t> bytes;
            if (!baker.Bake(sequence, spec.pixel, atlas, error) ||
                !MakeSequenceFile(sequence, atlas, bytes, error)) {
                platform::PrintTerminal(stderr, "%s: sequence %s: %s\n", g_name.c_str(), sequence.name.c_str(), error.c_str());
                return 1;
            }
            files.emplace_back(outDir / spec.SequenceFileName(sequence), std::move(bytes));
        }
    }
    for (const std::string& name : spec.templates) {
        std::vector<uint8_t> bytes;
        if (!MakeTemplateFile(spec, name, bytes, error)) {
            platform::PrintTerminal(stderr, "%s: template %s: %s\n", g_name.c_str(), name.c_str(), error.c_str());
            return 1;
        }
        files.emplace_back(outDir / (name + ".chf"), std::move(bytes));
    }
    for (const auto& [path, bytes] : files)
        if (!WriteBakeOutput(path, bytes))
            return 1;
    std::printf("baked %zu sequences and %zu templates into %s\n", spec.sequences.size(), spec.templates.size(),
                outDir.string().c_str());
    return 0;
}

}  // namespace

int BakeMain(int argc, char** argv)
{
    g_name = platform::MessageName(argv[0], "crowdbake");
    if (platform::AsksForHelp(argc, argv))
        return BakeUsage(true);
    if (const char* option = platform::FirstOption(argc, argv)) {
        platform::SayUnknownOption(g_name, option);
        return BakeUsage();
    }
    if (argc != 3)
        return BakeUsage();
    if (const std::string problem = platform::InputFileProblem(argv[1]); !problem.empty()) {
        platform::PrintTerminal(stderr, "%s: cannot read %s: %s\n", g_name.c_str(), argv[1], problem.c_str());
        return 1;
    }
    // The folder written into must be there: none is made.
    if (const std::string problem = platform::FolderProblem(argv[2]); !problem.empty()) {
        platform::PrintTerminal(stderr, "%s: %s: %s\n", g_name.c_str(), argv[2], problem.c_str());
        return 1;
    }
    RunModuleStartups();
    const int rc = Bake(argv[1], argv[2]);
    RunModuleShutdowns();
    return rc;
}

int main(int argc, char** argv)
{
    return platform::RunGuarded("crowdbake", [&] { return BakeMain(argc, argv); });
}
