// The sound tests' set-up: the engine's main module, the recording audio
// back end on a virtual clock, a sound folder with short tones, and a
// definition file written into it.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "../../platform/FakeDebug.h"
#include "EngineFiles.h"
#include "FakeAudio.h"
#include "NiModules.h"
#include "ZqSoundFX.h"

class ScopedSoundMainModule {
public:
    ScopedSoundMainModule() { NiMainModuleStartup(); }
    ~ScopedSoundMainModule() { NiMainModuleShutdown(); }
    ScopedSoundMainModule(const ScopedSoundMainModule&) = delete;
    ScopedSoundMainModule& operator=(const ScopedSoundMainModule&) = delete;
};

class SoundTest : public ::testing::Test {
protected:
    explicit SoundTest(platform::audio::RecordingBackend::Config config = {}) : audio(std::move(config)) {}

    // A definition file under the sound folder; its full path.
    std::string Spec(const std::string& rows)
    {
        const std::string path = (folder.Root() / "SoundAssetList.csv").string();
        std::ofstream(path) << "system,keyID,volume,distance,streamed,filename(s),weighting\n" << rows;
        return path;
    }
    // Tones a.wav, b.wav, c.wav in "Sounds" of the folder.
    void Tones(double seconds = 1.0)
    {
        for (const char* name : {"Sounds/a.wav", "Sounds/b.wav", "Sounds/c.wav"})
            folder.Tone(name, seconds);
    }
    bool Logged(const std::string& text) { return output.Text().find(text) != std::string::npos; }

    fakes::DebugOutput output;
    ScopedSoundMainModule main;
    fakes::SoundFolder folder;
    // The audio system reads its files under the engine's data root.
    ScopedEngineDataRoot root{folder.Root()};
    fakes::Audio audio;
};
