// The AIL_ layer on OpenAL Soft, mixing into its wave-file output (chosen by
// the configuration file ALSOFT_CONF names), read back with libsndfile.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "FakeAudio.h"

namespace {

// The configuration must be in place before OpenAL Soft reads it.
const int kConfig = setenv("ALSOFT_CONF", VLTR_ALSOFT_CONF, 0);

// Measurements of one output file. All fields stay zero when the file cannot be opened or holds
// nothing audible.
struct Mix {
    double span = 0;  // seconds from the first to the last audible frame
    // Taken over the audible stretch only, so silence before and after the sound does not pull the
    // level down.
    double rmsLeft = 0, rmsRight = 0;
};

// Finds the first and last audible frame and measures between them. The device must be closed
// first, because the wave file is complete only then; PlayOut keeps that order.
Mix ReadMix()
{
    Mix mix;
    SF_INFO info{};
    SNDFILE* sf = sf_open(VLTR_ALSOFT_OUT, SFM_READ, &info);
    EXPECT_NE(sf, nullptr) << sf_strerror(nullptr);
    if (!sf)
        return mix;
    EXPECT_EQ(info.channels, 2);
    // Frames are interleaved: the left sample of frame i is at 2 * i and the right one at 2 * i +
    // 1.
    std::vector<double> frames(static_cast<size_t>(info.frames) * 2);
    sf_count_t got = sf_readf_double(sf, frames.data(), info.frames);
    sf_close(sf);
    // -1 stands for no audible frame yet. A frame counts as audible when either channel passes
    // 0.01, one hundredth of full scale.
    long first = -1, last = -1;
    for (long i = 0; i < got; ++i)
        if (std::fabs(frames[2 * i]) > 0.01 || std::fabs(frames[2 * i + 1]) > 0.01) {
            if (first < 0)
                first = i;
            last = i;
        }
    // Silence leaves here, before the divisions below, with the zeros of a new Mix.
    if (first < 0)
        return mix;
    double l = 0, r = 0;
    for (long i = first; i <= last; ++i) {
        l += frames[2 * i] * frames[2 * i];
        r += frames[2 * i + 1] * frames[2 * i + 1];
    }
    // Both ends are included, hence the + 1. Frames 0 to 22049 make n = 22050, a span of 0.5 s at
    // 44100 Hz.
    double n = static_cast<double>(last - first + 1);
    mix.span = n / info.samplerate;
    mix.rmsLeft = std::sqrt(l / n);
    mix.rmsRight = std::sqrt(r / n);
    return mix;
}

// Starts the layer on OpenAL Soft; skips when this machine's build has no wave output.
class OpenALMix : public ::testing::Test {
protected:
    void SetUp() override
    {
        // setenv answers 0 also when the variable already had a value, which is then kept because
        // overwriting is off.
        ASSERT_EQ(kConfig, 0);
        // Removes the last run's output, so that a run which writes nothing cannot be measured by
        // an older file.
        std::remove(VLTR_ALSOFT_OUT);
        platform::audio::InstallBackend(nullptr);
        ASSERT_EQ(AIL_quick_startup(1, 0, 44100, 16, 2), 1);
        AIL_quick_handles(&dig, nullptr, nullptr);
        HPROENUM e = HPROENUM_FIRST;
        char* name = nullptr;
        ASSERT_TRUE(AIL_enumerate_3D_providers(&e, &provider, &name));
        providerName = name;
        // The layer may come up on something other than OpenAL Soft, and the provider's name is
        // how that shows. Without the wave output there is nothing to measure.
        if (providerName.find("OpenAL Soft") == std::string::npos)
            GTEST_SKIP() << "OpenAL Soft did not open: " << providerName;
        ASSERT_EQ(AIL_open_3D_provider(provider), M3D_NOERR);
        listener = AIL_open_3D_listener(provider);
        ASSERT_NE(listener, nullptr);
        AIL_set_3D_position(listener, 0, 0, 0);
        // The front is +z and up is +y. Positive x is then on the right, which the panning test
        // relies on.
        AIL_set_3D_orientation(listener, 0, 0, 1, 0, 1, 0);
    }
    // PlayOut has often shut the layer down already; a second shutdown does nothing.
    void TearDown() override { AIL_shutdown(); }

    // Plays to the end on the real clock, then closes the device so the file is complete.
    template <class Status>
    Mix PlayOut(Status status)
    {
        // The limit keeps a sound that never ends from hanging the run; the longest one here lasts
        // 1.5 s. For a stream, the polling also keeps its queue filled.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (status() == SMP_PLAYING && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The writer thread may lag the source state on a loaded machine.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Every handle is dead after this, so a test that plays a second sound must call SetUp
        // again.
        AIL_shutdown();
        return ReadMix();
    }

    // Loads and plays a file at the same level on both sides. The image is freed only after
    // PlayOut has shut the layer down, when no sample can still be reading it.
    Mix Play2D(const char* name, float level, S32 loops = 1)
    {
        void* image = AIL_file_read(name, nullptr);
        EXPECT_NE(image, nullptr);
        HSAMPLE s = AIL_allocate_file_sample(dig, image, 0);
        EXPECT_NE(s, nullptr);
        AIL_set_sample_volume_levels(s, level, level);
        AIL_set_sample_loop_count(s, loops);
        AIL_start_sample(s);
        Mix mix = PlayOut([&] { return AIL_sample_status(s); });
        AIL_mem_free_lock(image);
        return mix;
    }

    // Plays an image the caller keeps and must free. As with Play2D, the layer is shut down on
    // return.
    Mix Play3D(void* image, F32 x, F32 z)
    {
        H3DSAMPLE s = AIL_allocate_3D_sample_handle(provider);
        EXPECT_NE(s, nullptr);
        EXPECT_EQ(AIL_set_3D_sample_file(s, image), 1);
        // The order is maximum, then minimum distance.
        AIL_set_3D_sample_distances(s, 100.0f, 1.0f);
        AIL_set_3D_position(s, x, 0, z);
        AIL_start_3D_sample(s);
        return PlayOut([&] { return AIL_3D_sample_status(s); });
    }

    // These hold from SetUp until the next shutdown, and a repeated SetUp fills them again.
    HDIGDRIVER dig = nullptr;
    HPROVIDER provider = 0;
    std::string providerName;
    H3DPOBJECT listener = nullptr;
};

TEST_F(OpenALMix, ProviderNameIsWhatTheGameLooksFor)
{
    EXPECT_NE(providerName.find("DirectSound3D Hardware Support"), std::string::npos);
}

// One provider per output, each named for the game's choice and each one
// opening; the output in use comes first.
TEST_F(OpenALMix, EveryOutputIsAProviderThatOpens)
{
    HPROENUM e = HPROENUM_FIRST;
    HPROVIDER p = 0;
    char* name = nullptr;
    std::vector<std::string> names;
    // e carries the position in the list from call to call, and the loop ends when the call
    // answers zero.
    while (AIL_enumerate_3D_providers(&e, &p, &name)) {
        names.push_back(name);
        EXPECT_NE(names.back().find("DirectSound3D Hardware Support (OpenAL Soft: "), std::string::npos);
        EXPECT_EQ(AIL_open_3D_provider(p), M3D_NOERR) << names.back();
        AIL_close_3D_provider(p);
    }
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), providerName);
    // The set drops duplicates, so equal sizes mean that every name is different.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}

TEST_F(OpenALMix, HalfASecondToneAndHalfItsGain)
{
    fakes::SoundFolder folder;
    folder.Tone("tone.wav", 0.5, 44100);
    Mix full = Play2D("tone.wav", 1.0f);
    EXPECT_NEAR(full.span, 0.5, 0.05);
    // Makes sure the tone was heard at all before its level is used as a divisor.
    ASSERT_GT(full.rmsLeft, 0.05);

    // Starts the layer again after PlayOut closed it. This deletes the first output file, whose
    // numbers are already in full.
    SetUp();
    Mix half = Play2D("tone.wav", 0.5f);
    EXPECT_NEAR(half.span, 0.5, 0.05);
    // Levels are compared as a ratio, so the mixer's own overall gain cancels out.
    EXPECT_NEAR(half.rmsLeft / full.rmsLeft, 0.5, 0.05);
    EXPECT_NEAR(half.rmsRight / full.rmsRight, 0.5, 0.05);
}

TEST_F(OpenALMix, LoopCountRepeatsTheSound)
{
    fakes::SoundFolder folder;
    folder.Tone("tone.wav", 0.2, 44100);
    Mix mix = Play2D("tone.wav", 1.0f, 3);
    // Three passes of 0.2 s give 0.6 s. A gap between passes would lengthen the span and a lost
    // pass would shorten it.
    EXPECT_NEAR(mix.span, 0.6, 0.05);
}

TEST_F(OpenALMix, SourceAtTheRightIsLouderOnTheRight)
{
    fakes::SoundFolder folder;
    folder.Tone("tone.wav", 0.3, 44100);
    void* image = AIL_file_read("tone.wav", nullptr);
    Mix right = Play3D(image, 2.0f, 0.0f);
    AIL_mem_free_lock(image);
    EXPECT_GT(right.rmsRight, 2.0 * right.rmsLeft);

    SetUp();
    // The image was freed after the first pass, so it is loaded again for the mirrored position.
    image = AIL_file_read("tone.wav", nullptr);
    Mix left = Play3D(image, -2.0f, 0.0f);
    AIL_mem_free_lock(image);
    EXPECT_GT(left.rmsLeft, 2.0 * left.rmsRight);
}

TEST_F(OpenALMix, AdpcmSoundsLikeItsPcmTwin)
{
    fakes::SoundFolder folder;
    folder.Tone("pcm.wav", 0.4, 22050);
    folder.Tone("ima.wav", 0.4, 22050, SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM);
    void* pcm = AIL_file_read("pcm.wav", nullptr);
    // Straight ahead of the listener, so both channels carry the sound and both ratios below are
    // meaningful.
    Mix a = Play3D(pcm, 0.0f, 1.0f);
    AIL_mem_free_lock(pcm);

    SetUp();
    void* ima = AIL_file_read("ima.wav", nullptr);
    AILSOUNDINFO info{};
    ASSERT_EQ(AIL_WAV_info(ima, &info), 1);
    void* decoded = nullptr;
    U32 size = 0;
    ASSERT_EQ(AIL_decompress_ADPCM(&info, &decoded, &size), 1);
    // The decoded WAV is a block of its own, so the ADPCM source can go before playback starts.
    AIL_mem_free_lock(ima);
    Mix b = Play3D(decoded, 0.0f, 1.0f);
    AIL_mem_free_lock(decoded);

    EXPECT_NEAR(b.span, a.span, 0.03);
    EXPECT_NEAR(b.rmsLeft / a.rmsLeft, 1.0, 0.1);
    EXPECT_NEAR(b.rmsRight / a.rmsRight, 1.0, 0.1);
}

TEST_F(OpenALMix, StreamPlaysItsFileThrough)
{
    fakes::SoundFolder folder;
    folder.Tone("music.wav", 1.5, 22050);
    HSTREAM s = AIL_open_stream(dig, "music.wav", 0);
    ASSERT_NE(s, nullptr);
    AIL_start_stream(s);
    // The file is longer than the second or so that a stream keeps queued, so it ends on time only
    // if the polling refills it. The cast gives PlayOut the unsigned type of its status constants.
    Mix mix = PlayOut([&] { return static_cast<U32>(AIL_stream_status(s)); });
    EXPECT_NEAR(mix.span, 1.5, 0.06);
}

}  // namespace
