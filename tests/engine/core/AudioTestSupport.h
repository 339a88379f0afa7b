// Shared set-up of the sound tests: the main and audio modules, the
// recording audio layer on a virtual clock, and a sound folder that is the
// engine's data root.
#pragma once

#include <gtest/gtest.h>

#include "../../platform/audio/FakeAudio.h"
#include "EngineFiles.h"
#include "NiAudioListener.h"
#include "NiAudioSystem.h"
#include "NiMilesSource.h"
#include "NifTestSupport.h"

// The audio module for a scope.
class ScopedAudioModule {
public:
    ScopedAudioModule() { NiAudioModuleStartup(); }
    ~ScopedAudioModule() { NiAudioModuleShutdown(); }
    ScopedAudioModule(const ScopedAudioModule&) = delete;
    ScopedAudioModule& operator=(const ScopedAudioModule&) = delete;
};

class AudioTest : public ::testing::Test {
protected:
    explicit AudioTest(platform::audio::RecordingBackend::Config config = {}) : audio(std::move(config)) {}

    NiMilesAudioSystem* System() { return static_cast<NiMilesAudioSystem*>(NiAudioSystem::GetInstance()); }
    NiMilesListener* Listener() { return static_cast<NiMilesListener*>(System()->GetListener()); }

    // Starts the system and picks a provider as the game does.
    bool StartAndPick()
    {
        if (!System()->Startup("redist"))
            return false;
        NiTListPosition position;
        for (MilesProvider* p = System()->GetFirstProvider(position); p; p = System()->GetNextProvider(position)) {
            if (std::string(p->GetName()).find("DirectSound3D Hardware Support") != std::string::npos) {
                System()->SetCurrentProvider(p);
                return Listener()->Open(p) != nullptr;
            }
        }
        return false;
    }

    // A source of the type named `name`, shared or not.
    NiPointer<NiMilesSource> Source(const char* name, uint32_t type = NiMilesSource::TYPE_POSITIONAL)
    {
        NiPointer<NiMilesSource> source = static_cast<NiMilesSource*>(System()->CreateSource(type));
        source->SetFilename(name);
        return source;
    }

    std::vector<platform::audio::RecordedCall> Calls(const char* name) { return audio.backend.CallsNamed(name); }

    ScopedNifClasses classes;
    fakes::SoundFolder folder;
    ScopedEngineDataRoot root{folder.Root()};
    fakes::Audio audio;
    ScopedAudioModule module;
};
