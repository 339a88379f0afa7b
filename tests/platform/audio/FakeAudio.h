// Shared helpers for tests of the audio layer and its callers: a recording
// back end, a virtual clock and a sound folder installed for a scope, and
// sound files written into that folder.
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/AudioRecording.h"
#include "platform/audio/Mss.h"
#include "platform/win32/Clock.h"

namespace fakes {

// A sine tone: seconds long, one channel unless told.
inline std::vector<int16_t> Tone(double seconds, int rate = 22050, double hz = 440, double amplitude = 0.5,
                                 int channels = 1)
{
    size_t frames = static_cast<size_t>(seconds * rate);
    std::vector<int16_t> out(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] = static_cast<int16_t>(std::lround(
                amplitude * 32767.0 * std::sin(2.0 * 3.14159265358979323846 * hz * static_cast<double>(i) / rate)));
    return out;
}

// Writes a sound file with libsndfile; format e.g. SF_FORMAT_WAV | SF_FORMAT_PCM_16.
inline bool WriteSound(const std::filesystem::path& path, const std::vector<int16_t>& samples, int rate,
                       int channels = 1, int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16)
{
    std::filesystem::create_directories(path.parent_path());
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* sf = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!sf)
        return false;
    sf_count_t frames = static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels));
    bool ok = sf_writef_short(sf, samples.data(), frames) == frames;
    return sf_close(sf) == 0 && ok;
}

// A fresh folder under the test's temporary folder, made the sound root.
class SoundFolder {
public:
    SoundFolder()
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root = std::filesystem::temp_directory_path() /
                 ("vltr-audio-" + std::to_string(::getpid()) + "-" + test->test_suite_name() + "-" + test->name());
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        platform::audio::SetFileRoot(m_root);
    }
    ~SoundFolder()
    {
        platform::audio::SetFileRoot(".");
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    const std::filesystem::path& Root() const { return m_root; }
    // A tone file under the root (relative name with '/').
    void Tone(const std::string& name, double seconds, int rate = 22050,
              int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16)
    {
        ASSERT_TRUE(WriteSound(m_root / name, fakes::Tone(seconds, rate), rate, 1, format)) << name;
    }
    void Bytes(const std::string& name, const std::string& bytes)
    {
        std::filesystem::create_directories((m_root / name).parent_path());
        FILE* f = std::fopen((m_root / name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

private:
    std::filesystem::path m_root;
};

// The recording back end on a virtual clock, installed for the scope; shuts
// the layer down at the end so no handle outlives the test.
class Audio {
public:
    explicit Audio(platform::audio::RecordingBackend::Config config = {})
        : backend(std::move(config)), m_clock(&clock), m_installed(&backend)
    {
    }
    ~Audio() { AIL_shutdown(); }

    // Quick start-up and the driver.
    HDIGDRIVER Start()
    {
        if (!AIL_quick_startup(1, 0, 44100, 16, 2))
            return nullptr;
        HDIGDRIVER dig = nullptr;
        AIL_quick_handles(&dig, nullptr, nullptr);
        return dig;
    }
    void Advance(double seconds) { clock.AdvanceMicroseconds(static_cast<int64_t>(std::llround(seconds * 1e6))); }

    platform::audio::RecordingBackend backend;
    platform::VirtualClock clock;

private:
    platform::ScopedClock m_clock;
    platform::audio::ScopedBackend m_installed;
};

}  // namespace fakes
