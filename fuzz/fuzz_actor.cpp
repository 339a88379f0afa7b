// Loads an actor template and its sequence from arbitrary bytes: a 4-byte
// little-endian length, that many bytes of template file, and the rest as
// the sequence file the template names ("walk_sequence.nif", found next to
// it). Whatever loads is played once on an actor and released.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Actor2DTemplate.h"
#include "CActor2D.h"
#include "EngineFiles.h"
#include "NiModules.h"

namespace {

std::filesystem::path ScratchFolder()
{
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vltr-fuzz-actor-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

void WriteFile(const std::filesystem::path& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path s_kFolder = [] {
        RunModuleStartups();
        const std::filesystem::path folder = ScratchFolder();
        SetEngineDataRoot(folder);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ScratchFolder(), ec);
        });
        return folder;
    }();
    if (size < 4)
        return 0;
    uint32_t templateSize = 0;
    std::memcpy(&templateSize, data, 4);
    if (templateSize > size - 4)
        return 0;
    WriteFile(s_kFolder / "walker.nif", data + 4, templateSize);
    WriteFile(s_kFolder / "walk_sequence.nif", data + 4 + templateSize, size - 4 - templateSize);

    Actor2DSequenceTemplate sequence;
    if (sequence.Load("walk_sequence.nif")) {
        sequence.AcquireTexture();
        sequence.ReleaseUse();
    }

    Actor2DManager* manager = Actor2DManager::Get();
    if (Actor2DTemplate* loaded = manager->LoadTemplate("walker.nif")) {
        NiPointer<CActor2D> actor = manager->CreateActor(loaded->GetName().c_str());
        for (Actor2DSequenceTemplate* t : loaded->GetSequences())
            actor->PlaySequence(actor->GetSequence(t));
        actor->SetTimeScale(2.0f);
        actor = nullptr;
    }
    if (!manager->ReleaseTemplates())
        std::abort();
    return 0;
}
