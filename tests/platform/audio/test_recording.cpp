// The AIL_ layer on the recording back end: start-up and faults, providers,
// statuses on the virtual clock, stored settings, the listener and the log.
#include <gtest/gtest.h>

#include "FakeAudio.h"

namespace {

using platform::audio::RecordingBackend;

// Opens the first provider and a 3D sample playing `name` (loaded whole).
struct Sample3D {
    HPROVIDER provider = 0;
    H3DSAMPLE handle = nullptr;
    void* image = nullptr;

    // The layer must be started before this runs. The checks are EXPECT because gtest's ASSERT
    // macros return from the function, which a constructor does not allow.
    explicit Sample3D(const char* name)
    {
        HPROENUM e = HPROENUM_FIRST;
        char* providerName = nullptr;
        EXPECT_TRUE(AIL_enumerate_3D_providers(&e, &provider, &providerName));
        EXPECT_EQ(AIL_open_3D_provider(provider), M3D_NOERR);
        image = AIL_file_read(name, nullptr);
        EXPECT_NE(image, nullptr);
        handle = AIL_allocate_3D_sample_handle(provider);
        EXPECT_NE(handle, nullptr);
        EXPECT_EQ(AIL_set_3D_sample_file(handle, image), 1);
    }
    ~Sample3D()
    {
        // The sample goes before the image it plays from. Declared after the fakes::Audio in each
        // test, this object is also destroyed before it.
        AIL_release_3D_sample_handle(handle);
        AIL_mem_free_lock(image);
    }
};

TEST(AudioLayer, StartupFaultAnswersZeroAndShutdownTwiceIsHarmless)
{
    RecordingBackend::Config config;
    config.failStart = true;
    fakes::Audio audio(config);
    // Only opening the device fails: AIL_startup still answers 1, and AIL_quick_startup is the
    // call that reports the fault.
    EXPECT_EQ(AIL_startup(), 1);
    EXPECT_EQ(AIL_quick_startup(1, 0, 44100, 16, 2), 0);
    EXPECT_NE(std::string(AIL_last_error()), "");
    // Starts as a non-null dummy, so the null checked below must have been written by the call.
    HDIGDRIVER dig = reinterpret_cast<HDIGDRIVER>(1);
    AIL_quick_handles(&dig, nullptr, nullptr);
    EXPECT_EQ(dig, nullptr);
    HPROENUM e = HPROENUM_FIRST;
    HPROVIDER p = 0;
    EXPECT_EQ(AIL_enumerate_3D_providers(&e, &p, nullptr), 0);
    // After the failed start there is no device to close, and the second call finds the layer
    // already shut down.
    AIL_shutdown();
    AIL_shutdown();
}

TEST(AudioLayer, ProvidersEnumerateOpenAndRefuse)
{
    RecordingBackend::Config config;
    config.providers = {"A", "B", "C"};
    // B is still listed by the enumeration and refuses only when it is opened.
    config.refusedProviders = {"B"};
    fakes::Audio audio(config);
    ASSERT_NE(audio.Start(), nullptr);
    std::vector<std::string> names;
    std::vector<HPROVIDER> handles;
    HPROENUM e = HPROENUM_FIRST;
    HPROVIDER p = 0;
    char* name = nullptr;
    while (AIL_enumerate_3D_providers(&e, &p, &name)) {
        names.push_back(name);
        handles.push_back(p);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(AIL_open_3D_provider(handles[0]), M3D_NOERR);
    EXPECT_NE(AIL_open_3D_provider(handles[1]), M3D_NOERR);
    // Zero, the value p starts from, is not a provider handle.
    EXPECT_NE(AIL_open_3D_provider(0), M3D_NOERR);

    // Speaker types read back on an open provider; there are no room types.
    AIL_set_3D_speaker_type(handles[0], 3);
    EXPECT_EQ(AIL_3D_speaker_type(handles[0]), 3);
    AIL_set_3D_room_type(handles[0], 2);
    // The room type set above is dropped, and reading it gives the constant for none rather than
    // 2.
    EXPECT_EQ(AIL_3D_room_type(handles[0]), AIL_NO_ROOM_TYPE);
    AIL_set_3D_distance_factor(handles[0], 0.5f);
    EXPECT_FLOAT_EQ(AIL_3D_distance_factor(handles[0]), 0.5f);

    // A closed provider hands out no sample and no listener.
    AIL_close_3D_provider(handles[0]);
    // This handle opened without error above, so it is the closing that makes both calls answer
    // null.
    EXPECT_EQ(AIL_allocate_3D_sample_handle(handles[0]), nullptr);
    EXPECT_EQ(AIL_open_3D_listener(handles[0]), nullptr);
}

TEST(AudioLayer, StatusesFollowTheVirtualClock)
{
    fakes::SoundFolder folder;
    folder.Tone("two.wav", 2.0);
    fakes::Audio audio;
    ASSERT_NE(audio.Start(), nullptr);
    Sample3D s("two.wav");
    // A sample that has its file but was never started reports done, not stopped.
    EXPECT_EQ(AIL_3D_sample_status(s.handle), SMP_DONE);

    AIL_start_3D_sample(s.handle);
    // Advance moves the virtual clock without waiting. The checks at 1.9 s and 2.1 s sit on either
    // side of the sound's end at 2.0 s.
    audio.Advance(1.9);
    EXPECT_EQ(AIL_3D_sample_status(s.handle), SMP_PLAYING);
    audio.Advance(0.2);
    EXPECT_EQ(AIL_3D_sample_status(s.handle), SMP_DONE);

    // Loop count 2 plays twice the length; 0 plays until stopped.
    AIL_set_3D_sample_loop_count(s.handle, 2);
    AIL_start_3D_sample(s.handle);
    // Two passes end at 4.0 s, so the checks at 3.9 s and 4.1 s enclose that moment. Starting a
    // finished sample plays it from the beginning again.
    audio.Advance(3.9);
    EXPECT_EQ(AIL_3D_sample_status(s.handle), SMP_PLAYING);
    audio.Advance(0.2);
    EXPECT_EQ(AIL_3D_sample_status(s.handle), SMP_DONE);

    AIL_set_3D_sample_loop_count(s.handle, 0);
    AIL_start_3D_sample(s.handle);
    audio.Advance(100.0);
    EXPECT_EQ(AIL_3D_sample_status(s.handle), SMP_PLAYING);
    AIL_stop_3D_sample(s.handle);
    // Stopping by hand is told apart from running out, which gives SMP_DONE.
    EXPECT_EQ(AIL_3D_sample_status(s.handle), SMP_STOPPED);
}

TEST(AudioLayer, OffsetsAndRatesOfA3DSample)
{
    fakes::SoundFolder folder;
    folder.Tone("two.wav", 2.0, 22050);
    fakes::Audio audio;
    ASSERT_NE(audio.Start(), nullptr);
    Sample3D s("two.wav");
    // Until a rate is set, the file's own rate is reported.
    EXPECT_EQ(AIL_3D_sample_playback_rate(s.handle), 22050);
    AIL_start_3D_sample(s.handle);
    audio.Advance(0.5);
    // Offsets count bytes, not samples: 0.5 s x 22050 samples x 2 bytes = 22050.
    EXPECT_NEAR(AIL_3D_sample_offset(s.handle), 22050, 2);  // bytes of 16-bit mono
    AIL_set_3D_sample_offset(s.handle, 44100);               // one second in
    audio.Advance(0.5);
    // One second in plus another half is 1.5 s, and 1.5 x 44100 bytes = 66150.
    EXPECT_NEAR(AIL_3D_sample_offset(s.handle), 66150, 2);
    // Reaches 2.1 s of a 2 s sound. Without the jump only 1.6 s would have passed and it would
    // still be playing.
    audio.Advance(0.6);
    EXPECT_EQ(AIL_3D_sample_status(s.handle), SMP_DONE);

    AIL_set_3D_sample_playback_rate(s.handle, 44100);
    // The back end receives a ratio to the file's rate, 44100 / 22050 = 2. Voice 1 is the one that
    // Sample3D allocated.
    EXPECT_FLOAT_EQ(audio.backend.Params(1)->pitch, 2.0f);
}

TEST(AudioLayer, StoredSettingsReadBack)
{
    fakes::SoundFolder folder;
    folder.Tone("a.wav", 0.1);
    fakes::Audio audio;
    ASSERT_NE(audio.Start(), nullptr);
    Sample3D s("a.wav");
    // Distances go in and come out as (max, min).
    AIL_set_3D_sample_distances(s.handle, 50.0f, 2.0f);
    // Zeros to begin with, so the values compared below must come from the call.
    F32 mx = 0, mn = 0;
    AIL_3D_sample_distances(s.handle, &mx, &mn);
    EXPECT_EQ(mx, 50.0f);
    EXPECT_EQ(mn, 2.0f);
    AIL_set_3D_sample_cone(s.handle, 30.0f, 90.0f, 0.25f);
    F32 in = 0, out = 0, gain = 0;
    AIL_3D_sample_cone(s.handle, &in, &out, &gain);
    EXPECT_EQ(in, 30.0f);
    EXPECT_EQ(out, 90.0f);
    EXPECT_EQ(gain, 0.25f);
    AIL_set_3D_sample_volume(s.handle, 0.75f);
    // Exact comparison is meant: settings are stored and handed back without any arithmetic.
    EXPECT_EQ(AIL_3D_sample_volume(s.handle), 0.75f);
    AIL_set_3D_sample_effects_level(s.handle, 0.1f);
    AIL_set_3D_sample_occlusion(s.handle, 0.2f);
    AIL_set_3D_sample_obstruction(s.handle, 0.3f);
    EXPECT_EQ(AIL_3D_sample_effects_level(s.handle), 0.1f);
    EXPECT_EQ(AIL_3D_sample_occlusion(s.handle), 0.2f);
    EXPECT_EQ(AIL_3D_sample_obstruction(s.handle), 0.3f);
    AIL_set_3D_position(s.handle, 1, 2, 3);
    AIL_set_3D_orientation(s.handle, 0, 0, 1, 0, 1, 0);
    F32 x, y, z;
    AIL_3D_position(s.handle, &x, &y, &z);
    EXPECT_EQ(z, 3.0f);
    // From here on the checks look at what reached the back end rather than what the layer reads
    // back. A swap of the two distances would show here.
    const platform::audio::VoiceParams* p = audio.backend.Params(1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->minDistance, 2.0f);
    EXPECT_EQ(p->maxDistance, 50.0f);
    // Setting cone angles also turns the cone on for the voice.
    EXPECT_TRUE(p->cone);
    EXPECT_EQ(p->position[1], 2.0f);
}

TEST(AudioLayer, NoFreeHandle)
{
    fakes::SoundFolder folder;
    folder.Tone("a.wav", 0.1);
    RecordingBackend::Config config;
    config.maxVoices = 1;
    fakes::Audio audio(config);
    ASSERT_NE(audio.Start(), nullptr);
    // Takes the only voice. 3D samples, streams and 2D samples draw on the same supply, so each of
    // the three requests below gets null.
    Sample3D s("a.wav");
    EXPECT_EQ(AIL_allocate_3D_sample_handle(s.provider), nullptr);
    HDIGDRIVER dig = nullptr;
    AIL_quick_handles(&dig, nullptr, nullptr);
    EXPECT_EQ(AIL_open_stream(dig, "a.wav", 0), nullptr);
    EXPECT_EQ(AIL_allocate_file_sample(dig, s.image, 0), nullptr);
}

TEST(AudioLayer, ListenerAndCallLog)
{
    fakes::Audio audio;
    ASSERT_NE(audio.Start(), nullptr);
    HPROENUM e = HPROENUM_FIRST;
    HPROVIDER p = 0;
    ASSERT_TRUE(AIL_enumerate_3D_providers(&e, &p, nullptr));
    ASSERT_EQ(AIL_open_3D_provider(p), M3D_NOERR);
    H3DPOBJECT listener = AIL_open_3D_listener(p);
    ASSERT_NE(listener, nullptr);
    AIL_set_3D_position(listener, 1, 2, -3);
    // Front is +x and up is +y, so front[0] becomes 1.
    AIL_set_3D_orientation(listener, 1, 0, 0, 0, 1, 0);
    AIL_set_3D_velocity_vector(listener, 0.5f, 0, 0);
    EXPECT_EQ(audio.backend.Listener().position[2], -3.0f);
    EXPECT_EQ(audio.backend.Listener().front[0], 1.0f);
    EXPECT_EQ(audio.backend.Listener().velocity[0], 0.5f);
    // Fetched before the handle is closed, so the log holds just the one call made so far.
    auto calls = audio.backend.CallsNamed("AIL_set_3D_position");
    ASSERT_EQ(calls.size(), 1u);
    // The log keeps every argument as a double, the handle first, so the expected handle is
    // converted the same way.
    EXPECT_EQ(calls[0].args, (std::vector<double>{double(reinterpret_cast<uintptr_t>(listener)), 1, 2, -3}));
    AIL_close_3D_listener(listener);
    // A closed handle is ignored.
    AIL_set_3D_position(listener, 9, 9, 9);
    // Still the x set before the close; a stale handle must not move the listener to 9.
    EXPECT_EQ(audio.backend.Listener().position[0], 1.0f);
}

TEST(AudioLayer, TwoDSamplesAndStreams)
{
    fakes::SoundFolder folder;
    folder.Tone("music/long.wav", 3.0);
    folder.Tone("short.wav", 1.0);
    fakes::Audio audio;
    HDIGDRIVER dig = audio.Start();
    ASSERT_NE(dig, nullptr);

    void* image = AIL_file_read("short.wav", nullptr);
    HSAMPLE s = AIL_allocate_file_sample(dig, image, 0);
    ASSERT_NE(s, nullptr);
    AIL_set_sample_volume_levels(s, 0.5f, 0.5f);
    F32 l = 0, r = 0;
    AIL_sample_volume_levels(s, &l, &r);
    EXPECT_EQ(l, 0.5f);
    AIL_set_sample_loop_count(s, 3);
    AIL_start_sample(s);
    // With three passes of one second, 2.5 s lands in the middle of the third.
    audio.Advance(2.5);
    S32 total = 0, current = 0;
    AIL_sample_ms_position(s, &total, &current);
    // The total covers one pass, not all three, and the current position starts again with each
    // pass: 2500 - 2 x 1000 = 500 ms.
    EXPECT_EQ(total, 1000);
    EXPECT_NEAR(current, 500, 2);
    EXPECT_EQ(AIL_sample_status(s), SMP_PLAYING);
    audio.Advance(0.6);
    EXPECT_EQ(AIL_sample_status(s), SMP_DONE);
    // The sample is let go before the memory it plays from.
    AIL_release_sample_handle(s);
    AIL_mem_free_lock(image);

    // A stream keeps about a second queued, refilled by its status calls.
    HSTREAM st = AIL_open_stream(dig, "MUSIC\\Long.wav", 0);
    ASSERT_NE(st, nullptr);
    AIL_set_stream_loop_count(st, 1);
    AIL_start_stream(st);
    // 29 steps of 0.1 s reach 2.9 s, just short of the end. The steps are small because each
    // status call tops up the queue; one long jump would run past what is queued.
    for (int i = 0; i < 29; ++i) {
        audio.Advance(0.1);
        EXPECT_EQ(AIL_stream_status(st), S32(SMP_PLAYING)) << i;
    }
    AIL_stream_ms_position(st, &total, &current);
    EXPECT_EQ(total, 3000);
    EXPECT_NEAR(current, 2900, 5);
    audio.Advance(0.2);
    EXPECT_EQ(AIL_stream_status(st), S32(SMP_DONE));

    // Twice round, then paused: a paused stream stays put.
    AIL_set_stream_loop_count(st, 2);
    // Starting a finished stream plays it from the top, now for 2 x 3 = 6 seconds.
    AIL_start_stream(st);
    for (int i = 0; i < 40; ++i) {
        audio.Advance(0.1);
        AIL_stream_status(st);
    }
    AIL_pause_stream(st, 1);
    // Ten seconds are more than the whole stream lasts, so any movement during the pause would end
    // it.
    audio.Advance(10);
    EXPECT_EQ(AIL_stream_status(st), S32(SMP_STOPPED));
    AIL_pause_stream(st, 0);
    // 4.0 s were played before the pause, and 19 steps bring it to 5.9 s. The last 0.2 s below
    // pass the end at 6.0 s.
    for (int i = 0; i < 19; ++i) {
        audio.Advance(0.1);
        EXPECT_EQ(AIL_stream_status(st), S32(SMP_PLAYING)) << i;
    }
    audio.Advance(0.2);
    EXPECT_EQ(AIL_stream_status(st), S32(SMP_DONE));
    AIL_close_stream(st);
    // Closing a second time must be ignored, like any use of a closed handle.
    AIL_close_stream(st);
}

}  // namespace
