// nifscene: builds scene files from their text form and prints the fields
// of a scene file as the engine reads them.
//   nifscene build IN.txt OUT.nif
//   nifscene dump IN.nif
//   nifscene animate SCENE.nif --at T1,T2,... [--draws D1,D2,...]
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/TerminalText.h"
#include "AtomicFileWriter.h"
#include "crt/CrtRand.h"
#include "NiModules.h"
#include "NifSceneAnimate.h"
#include "NifSceneDump.h"
#include "NifSceneParticles.h"
#include "NifSceneText.h"
#include "platform/ProgramGuard.h"
#include "platform/ProgramOptions.h"

namespace {

// Asked for (--help): on the output, exit 0; else a usage error.
int Usage(bool asked = false)
{
    std::fputs("usage: nifscene build IN.txt OUT.nif\n       nifscene dump IN.nif\n"
               "       nifscene animate SCENE.nif --at T1,T2,... [--draws D1,D2,...]\n",
               asked ? stdout : stderr);
    return asked ? 0 : 2;
}

// "D1,D2,..." as rand() results (0 to 32767); false for an empty list or
// anything else.
bool ParseDraws(const std::string& text, std::vector<int>& draws)
{
    // Starts from an empty list, so earlier contents never mix in. On a false return the draws
    // read before the bad item are still in the list, so callers must go by the result and not by
    // the list.
    draws.clear();
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // An item must be one to five digits. "5,,7" and "5," both fail on an empty item, and "-1"
        // fails on its sign. The length cap also keeps std::stoi from overflowing: the largest
        // value it can see is 99999, which the range check below then refuses.
        if (item.empty() || item.size() > 5 || item.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const int value = std::stoi(item);
        if (value > crt::RAND_MAX_VALUE)
            return false;
        draws.push_back(value);
        if (comma == std::string::npos)
            return true;
        // After a trailing comma this equals text.size(), where substr still gives an empty string
        // instead of throwing, so the next pass refuses the item.
        start = comma + 1;
    }
}

// Checks the arguments completely before it touches a file, then reads argv[2] whole and branches
// by command. Returns 2 for the usage errors found here and 1 when reading, converting or writing
// fails.
int Main(int argc, char** argv)
{
    if (platform::AsksForHelp(argc, argv))
        return Usage(true);
    const std::string command = argc > 1 ? argv[1] : "";
    // A file name that looks like an option is a mistyped option; animate's
    // own come after its scene.
    const char* option = platform::FirstOption(command == "animate" ? std::min(argc, 3) : argc, argv);
    if (!option && command == "animate") {
        // Steps over option and value in pairs, so a value starting with a dash, as in "--at -1",
        // is not taken for an unknown option. With "--at 1,2 --draws 5", next goes 3, 5, 7 and
        // nothing is left to search.
        int next = 3;
        while (next < argc && (std::strcmp(argv[next], "--at") == 0 || std::strcmp(argv[next], "--draws") == 0))
            next += 2;
        option = platform::FirstOption(argc, argv, next);
    }
    if (option) {
        platform::SayUnknownOption("nifscene", option);
        return Usage();
    }
    if (argc < 3)
        return Usage();
    std::string input;
    std::vector<float> times;
    std::vector<int> draws;
    if (command == "animate") {
        // The order is fixed: "animate SCENE --at T" makes argc 5, and a following "--draws D"
        // makes it 7. An argc of 6 is an option without its value.
        if ((argc != 5 && argc != 7) || std::string(argv[3]) != "--at")
            return Usage();
        if (!ParseAnimateTimes(argv[4], times)) {
            return platform::RefuseOption("nifscene", "--at", argv[4], "want times T1,T2,... in seconds");
        }
        if (argc == 7 && std::string(argv[5]) != "--draws")
            return Usage();
        if (argc == 7 && !ParseDraws(argv[6], draws))
            return platform::RefuseOption("nifscene", "--draws", argv[6], "want draws D1,D2,... from 0 to 32767");
    } else if ((command != "build" || argc != 4) && (command != "dump" || argc != 3)) {
        return Usage();
    }
    if (command == "build") {
        // Tested before the input is read, so an output that cannot be replaced costs no parsing.
        if (const std::string problem = platform::ReplacedFileProblem(argv[3]); !problem.empty()) {
            platform::PrintTerminal(stderr, "nifscene: %s: %s\n", argv[3], problem.c_str());
            return 1;
        }
    }
    constexpr uint64_t kMaxInputBytes = uint64_t{256} << 20;  // far above any scene or its text
    std::string why;
    if (!platform::ReadWholeFile(argv[2], &input, kMaxInputBytes, &why)) {
        platform::PrintTerminal(stderr, "nifscene: cannot read %s\n", why.c_str());
        return 1;
    }
    std::string error;
    if (command == "build") {
        NifScene scene;
        std::vector<uint8_t> bytes;
        // The second step runs only if the first succeeded, so error holds the message of the one
        // that failed.
        if (!ParseNifSceneText(input, scene, error) || !BuildNifScene(scene, bytes, error)) {
            platform::PrintTerminal(stderr, "nifscene: %s: %s\n", argv[2], error.c_str());
            return 1;
        }
        std::string why;
        if (!AtomicFileWriter::WriteFile(argv[3], std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &why)) {
            platform::PrintTerminal(stderr, "nifscene: cannot write %s: %s\n", argv[3], why.c_str());
            return 1;
        }
        // Build ends here, so the module startups below run only for dump and animate.
        return 0;
    }
    // Scripted draws stand in for rand() while the scene plays, in turn
    // and then round again.
    std::unique_ptr<crt::ScriptedRand> scripted;
    // Without draws the pointer stays null and no script is installed. It is declared at function
    // level so that a script lasts through the whole playback.
    if (!draws.empty())
        scripted = std::make_unique<crt::ScriptedRand>(draws);
    // The scene readers below take a 32-bit size, and their casts rely on this bound.
    if (input.size() > UINT32_MAX) {
        platform::PrintTerminal(stderr, "nifscene: %s is too large\n", argv[2]);
        return 1;
    }
    // Each path below calls RunModuleShutdowns once, before it looks at the result. A new return
    // placed between the two calls would skip the shutdown.
    RunModuleStartups();
    if (command == "animate") {
        AddParticleDescriber();
        std::string text;
        // The output is gathered in text and printed only after success, so a scene that fails
        // partway leaves nothing on stdout.
        const bool played = AnimateNifScene(reinterpret_cast<const uint8_t*>(input.data()),
                                            static_cast<uint32_t>(input.size()), times, text, error);
        RunModuleShutdowns();
        if (!played) {
            platform::PrintTerminal(stderr, "nifscene: %s: %s\n", argv[2], error.c_str());
            return 1;
        }
        std::fputs(text.c_str(), stdout);
        // A failed write to stdout, such as a full disk behind a redirect, becomes exit code 1.
        return std::ferror(stdout) ? 1 : 0;
    }
    NifScene scene;
    const bool ok = DumpNifScene(reinterpret_cast<const uint8_t*>(input.data()), static_cast<uint32_t>(input.size()),
                                 scene, error);
    RunModuleShutdowns();
    if (!ok) {
        platform::PrintTerminal(stderr, "nifscene: %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    // Formatted after the modules have shut down, so NifScene must hold all it needs by itself.
    std::fputs(FormatNifSceneText(scene).c_str(), stdout);
    return std::ferror(stdout) ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return platform::RunGuarded("nifscene", [&] { return Main(argc, argv); });
}
