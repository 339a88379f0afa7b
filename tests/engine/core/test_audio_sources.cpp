// Sound sources and the listener: settings with and without a handle,
// sharing twins, loading failures, statuses on the virtual clock, the
// per-frame update, copies and scene-file records.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "CloningContext.h"
#include "platform/win32/Debug.h"

namespace {

// Takes sources through naming, loading, playing, updating and unloading against a recording sound
// layer, then checks the calls it received, the blocks still allocated and the statuses. A typical
// test writes a tone into the folder, starts the system with a current provider, creates a source,
// and calls Load before Play. Settings are kept in the source and reach the layer once a handle
// exists. Time passes when a test advances the virtual clock, while fades follow the time given to
// Update. The system and its listener are shared instances, so scene files read into them rather
// than creating new ones.
class AudioSources : public AudioTest {
protected:
    // Tests compare this count with one taken after start-up, so whatever start-up itself holds
    // does not matter.
    size_t LiveBlocks() const { return platform::audio::Ledger().liveBlocks; }
};

// Collects the debug output for a scope.
struct DebugLines {
    std::vector<std::string> lines;
    // The sink captures this object's address, so the collector has to stay where it was
    // constructed until its destructor runs.
    DebugLines()
    {
        platform::SetDebugSink([this](const char* text) { lines.emplace_back(text); });
    }
    // An empty sink replaces the capturing one, so no later debug output is written into a
    // destroyed vector. A sink set before this object is not put back.
    ~DebugLines() { platform::SetDebugSink({}); }
    // Looks for a part of a line, so the caller need not know the rest of the message.
    bool Has(const std::string& part) const
    {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
};

// Sharing goes by bare file name and source type, not by folder. The second load therefore finds
// the first source's data and reads no file, and the block lives until the last source using it
// unloads.
TEST_F(AudioSources, TwinsShareOneSoundDataFreedOnce)
{
    folder.Tone("a/boom.wav", 0.5);
    folder.Tone("b/boom.wav", 0.5);
    ASSERT_TRUE(StartAndPick());
    const size_t live = LiveBlocks();
    NiPointer<NiMilesSource> first = Source("a/boom.wav");
    EXPECT_STREQ(first->GetBareFilename(), "boom.wav");
    ASSERT_TRUE(first->Load());
    // The backslash must count as a folder separator too; otherwise the bare name would differ
    // from "boom.wav" and the file would be read a second time.
    NiPointer<NiMilesSource> second = Source("b\\boom.wav");
    ASSERT_TRUE(second->Load());
    EXPECT_EQ(first->GetSoundData(), second->GetSoundData());
    EXPECT_EQ(Calls("AIL_file_read").size(), 1u);
    EXPECT_EQ(LiveBlocks(), live + 1);
    // Unload succeeds for the first source although the block stays, because the second still uses
    // it.
    EXPECT_TRUE(first->Unload());
    EXPECT_EQ(LiveBlocks(), live + 1);
    EXPECT_TRUE(second->Play());  // still has its data
    EXPECT_TRUE(second->Unload());
    EXPECT_EQ(LiveBlocks(), live);
    // Nothing is left to unload, so the answer is false. The ledger's count of bad frees then
    // shows that the shared block was not freed twice.
    EXPECT_FALSE(second->Unload());
    EXPECT_EQ(platform::audio::Ledger().badFrees, 0u);

    // An ambient source of the same name is no twin of a positional one.
    NiPointer<NiMilesSource> ambient = Source("a/boom.wav", NiMilesSource::TYPE_AMBIENT);
    // The positional source is loaded again first, so that loaded data of the same name exists
    // when the ambient one looks for a twin.
    ASSERT_TRUE(first->Load());
    ASSERT_TRUE(ambient->Load());
    EXPECT_NE(ambient->GetSoundData(), first->GetSoundData());
}

// Both sources exist before either has data. Loading the twin succeeds by sharing with the
// unloaded one, which leaves it with null sound data, and Play gives up before asking the layer
// for a sample handle.
TEST_F(AudioSources, TwinOfAnUnloadedSourceDoesNotPlay)
{
    folder.Tone("boom.wav", 0.5);
    ASSERT_TRUE(StartAndPick());
    NiPointer<NiMilesSource> unloaded = Source("boom.wav");
    NiPointer<NiMilesSource> twin = Source("boom.wav");
    ASSERT_TRUE(twin->Load());
    EXPECT_EQ(twin->GetSoundData(), nullptr);
    EXPECT_FALSE(twin->Play());
    EXPECT_TRUE(Calls("AIL_allocate_3D_sample_handle").empty());
}

TEST_F(AudioSources, PositionalSourceWithoutProviderDoesNotPlay)
{
    folder.Tone("boom.wav", 0.5);
    // Starting the system directly, without picking a provider, leaves none current. Load does not
    // need one, so it is Play that fails.
    ASSERT_TRUE(System()->Startup("redist"));
    NiPointer<NiMilesSource> source = Source("boom.wav");  // no provider is current
    EXPECT_EQ(source->GetProvider(), nullptr);
    ASSERT_TRUE(source->Load());
    EXPECT_FALSE(source->Play());
}

TEST_F(AudioSources, StreamingAndSharingFlags)
{
    NiPointer<NiMilesSource> positional = Source("x.wav");
    NiPointer<NiMilesSource> ambient = Source("x.wav", NiMilesSource::TYPE_AMBIENT);
    EXPECT_TRUE(positional->GetAllowSharing());
    // A positional source ignores the request to stream and keeps its sharing flag.
    positional->SetStreamed(true);
    EXPECT_FALSE(positional->IsStreamed());
    EXPECT_TRUE(positional->GetAllowSharing());
    ambient->SetStreamed(true);
    EXPECT_TRUE(ambient->IsStreamed());
    // Streaming and sharing exclude each other: turning streaming on clears the sharing flag, and
    // a later request to share has no effect while the source is streamed.
    EXPECT_FALSE(ambient->GetAllowSharing());
    ambient->SetAllowSharing(true);
    EXPECT_FALSE(ambient->GetAllowSharing());
}

// The setters answer false here because there is no handle to pass the value to, not because the
// value was refused. The getters still return what was set.
TEST_F(AudioSources, SettingsWithoutHandleAreStored)
{
    NiPointer<NiMilesSource> source = Source("x.wav");
    EXPECT_FALSE(source->SetConeData(30.0f, 90.0f, 0.25f));
    // Setting cone data also enables the cone; there is no separate call for it.
    EXPECT_TRUE(source->IsConeEnabled());
    float inner, outer, gain;
    source->GetConeData(inner, outer, gain);
    EXPECT_EQ(inner, 30.0f);
    EXPECT_EQ(outer, 90.0f);
    EXPECT_EQ(gain, 0.25f);
    EXPECT_FALSE(source->SetGain(1.5f));
    EXPECT_EQ(source->GetGain(), 1.5f);
    EXPECT_FALSE(source->SetMinMaxDistance(2.0f, 50.0f));
    float mn, mx;
    source->GetMinMaxDistance(mn, mx);
    EXPECT_EQ(mn, 2.0f);
    EXPECT_EQ(mx, 50.0f);
    EXPECT_FALSE(source->SetOcclusion(0.5f));
    EXPECT_EQ(source->GetOcclusion(), 0.5f);
    EXPECT_EQ(source->GetStatus(), NiAudioSource::NOT_SET);
    EXPECT_FALSE(source->Play());
    EXPECT_FALSE(source->Stop());
    // Initialized although the query fails, so the variable never holds an indeterminate value.
    float length = 0;
    EXPECT_FALSE(source->GetPlayLength(length));
    EXPECT_TRUE(source->GetPosition().Equals(NiPoint3(0, 0, 0)));
}

TEST_F(AudioSources, PlayAppliesStoredSettingsInOrder)
{
    folder.Tone("boom.wav", 2.0);
    ASSERT_TRUE(StartAndPick());
    NiPointer<NiMilesSource> source = Source("boom.wav");
    source->SetConeData(30.0f, 90.0f, 0.25f);
    source->SetMinMaxDistance(2.0f, 50.0f);
    // Above the layer's range on purpose: the source stores 1.5 as it is, and the clamping shows
    // up once the sound plays.
    source->SetGain(1.5f);
    source->SetPlaybackRate(44100);
    source->SetObstruction(0.25f);
    source->SetLoopCount(3);
    ASSERT_TRUE(source->Load());
    // Drops the calls made by start-up and loading, so the list below begins with those of Play.
    audio.backend.ClearCalls();
    ASSERT_TRUE(source->Play());
    std::vector<std::string> names;
    // A search backwards from position 0 can match just at the start, so this tests for the
    // prefix. Other calls, such as allocating the handle, are left out of the comparison.
    for (const auto& call : audio.backend.Calls())
        if (call.name.rfind("AIL_set_3D_sample", 0) == 0 || call.name == "AIL_start_3D_sample")
            names.push_back(call.name);
    // The file comes first and the start last, so every stored setting is on the sample before it
    // is heard.
    EXPECT_EQ(names, (std::vector<std::string>{"AIL_set_3D_sample_file", "AIL_set_3D_sample_cone",
                                               "AIL_set_3D_sample_distances", "AIL_set_3D_sample_volume",
                                               "AIL_set_3D_sample_playback_rate", "AIL_set_3D_sample_obstruction",
                                               "AIL_set_3D_sample_loop_count", "AIL_start_3D_sample"}));
    // Distances go as (max, min); the gain is clamped on the way.
    EXPECT_EQ(Calls("AIL_set_3D_sample_distances")[0].args[1], 50.0);
    // The first argument is the sample handle, so index 1 holds the value: 1.5 was stored and 1.0
    // arrives.
    EXPECT_EQ(Calls("AIL_set_3D_sample_volume")[0].args[1], 1.0);
    EXPECT_EQ(source->GetGain(), 1.0f);  // what the layer reports now
    float mn, mx;
    source->GetMinMaxDistance(mn, mx);
    EXPECT_EQ(mn, 2.0f);
    EXPECT_EQ(mx, 50.0f);
    EXPECT_EQ(source->GetPlaybackRate(), 44100);
    EXPECT_EQ(source->GetObstruction(), 0.25f);
    EXPECT_EQ(Calls("AIL_set_3D_sample_loop_count")[0].args[1], 3.0);
}

TEST_F(AudioSources, StatusesFollowTheClock)
{
    folder.Tone("two.wav", 2.0);
    ASSERT_TRUE(StartAndPick());
    NiPointer<NiMilesSource> source = Source("two.wav");
    EXPECT_EQ(source->GetStatus(), NiAudioSource::NOT_SET);
    ASSERT_TRUE(source->Load());
    source->SetGain(1.0f);
    ASSERT_TRUE(source->Play());
    // 1.9 of the tone's 2.0 seconds have passed, so it is still playing. The next step of 0.2
    // brings the clock to 2.1, past the end.
    audio.Advance(1.9);
    EXPECT_EQ(source->GetStatus(), NiAudioSource::PLAYING);
    float length = 0;
    ASSERT_TRUE(source->GetPlayLength(length));
    EXPECT_FLOAT_EQ(length, 2.0f);
    EXPECT_NEAR(source->GetPlayTime(), 1.9f, 0.001f);
    audio.Advance(0.2);
    EXPECT_EQ(source->GetStatus(), NiAudioSource::DONE);
    // Reaching the end does not give the handle back by itself; the next Update notices the
    // finished sample and releases it.
    EXPECT_TRUE(source->HasHandle());
    source->Update(2.1f);
    EXPECT_FALSE(source->HasHandle());
    EXPECT_EQ(Calls("AIL_release_3D_sample_handle").size(), 1u);
    // With the handle gone the layer can no longer be asked, so the source has to remember that it
    // finished.
    EXPECT_EQ(source->GetStatus(), NiAudioSource::DONE);

    // Two passes of a 2.0 second tone last 4.0 seconds: still playing at 3.9, done at 4.1. Play
    // works without another Load because finishing released the handle, not the sound data.
    source->SetLoopCount(2);
    ASSERT_TRUE(source->Play());
    audio.Advance(3.9);
    EXPECT_EQ(source->GetStatus(), NiAudioSource::PLAYING);
    audio.Advance(0.2);
    EXPECT_EQ(source->GetStatus(), NiAudioSource::DONE);

    // Stop releases the handle at once.
    ASSERT_TRUE(source->Play());
    EXPECT_TRUE(source->Stop());
    EXPECT_FALSE(source->HasHandle());
}

TEST_F(AudioSources, StatusTable)
{
    // Pairs of the layer's status and the engine's answer. 1, 2, 4, 8 and 16 have answers of their
    // own; 32, 0 and -1 stand for values outside that set, which share the answer 6.
    const std::pair<S32, int32_t> table[] = {{1, 3}, {2, 0}, {4, 1}, {8, 2}, {16, 4}, {32, 6}, {0, 6}, {-1, 6}};
    for (auto [layer, answer] : table)
        EXPECT_EQ(NiMilesSource::StatusFromLayer(layer), answer) << layer;
}

// No system is started, so the gain is the stored one and the fade is worked out from the times
// given to Update alone.
TEST_F(AudioSources, Fades)
{
    NiPointer<NiMilesSource> source = Source("x.wav");
    source->SetGain(0.0f);
    // The arguments are target, start time and length: the fade runs from 10 to 12 seconds, and
    // before 10 the gain stays untouched.
    source->FadeToGain(1.0f, 10.0f, 2.0f);
    source->Update(9.0f);
    EXPECT_EQ(source->GetGain(), 0.0f);
    source->Update(11.0f);
    // At 11 seconds half the length has passed: 0 + (1 - 0) * (11 - 10) / 2 = 0.5.
    EXPECT_FLOAT_EQ(source->GetGain(), 0.5f);
    source->Update(12.5f);
    // 12.5 lies past the end at 12, so the gain is set to the target exactly instead of
    // overshooting to 1.25.
    EXPECT_EQ(source->GetGain(), 1.0f);
    float start, target, time, duration;
    source->GetFade(start, target, time, duration);
    // A start time of -1 marks that no fade is pending, so later updates leave the gain alone.
    EXPECT_EQ(time, -1.0f);
    EXPECT_EQ(duration, 0.0f);

    // No length: the target at the start time, without dividing by zero.
    for (float length : {0.0f, -1.0f}) {
        source->SetGain(0.25f);
        source->FadeToGain(0.75f, 5.0f, length);
        // One second before the start even a fade without length must not change the gain yet.
        source->Update(4.0f);
        EXPECT_EQ(source->GetGain(), 0.25f);
        source->Update(5.0f);
        EXPECT_EQ(source->GetGain(), 0.75f) << length;
    }
}

TEST_F(AudioSources, ListenerAndMovingSourceReachTheLayer)
{
    folder.Tone("loop.wav", 1.0);
    ASSERT_TRUE(StartAndPick());
    ASSERT_TRUE(System()->SetUnitsPerMeter(2.0f));
    NiMilesListener* listener = Listener();
    Matrix3x3 turn;  // a quarter turn about y
    turn.RotationAboutY(1.5707963267948966f);
    listener->SetRotate(turn);
    listener->SetTranslate(NiPoint3(1.0f, 2.0f, 3.0f));
    listener->SetVelocity(NiPoint3(0.0f, 0.0f, 4000.0f));
    listener->UpdateAtTime(0.0f, false);

    NiPointer<NiMilesSource> source = Source("loop.wav");
    source->SetLoopCount(0);
    source->SetConeData(45.0f, 90.0f, 0.5f);
    source->SetFrontDirection(NiPoint3(0.0f, 0.0f, 1.0f));
    source->SetTranslate(NiPoint3(5.0f, 0.0f, -7.0f));
    source->SetVelocity(NiPoint3(2000.0f, 0.0f, 6000.0f));
    source->UpdateAtTime(0.0f, false);
    ASSERT_TRUE(source->Load());
    ASSERT_TRUE(source->Play());
    // Play has sent settings of its own; clearing them leaves exactly what one system update
    // sends, first for the listener and then for the source.
    audio.backend.ClearCalls();
    System()->Update(1.0f, true);

    auto positions = Calls("AIL_set_3D_position");
    auto orientations = Calls("AIL_set_3D_orientation");
    auto velocities = Calls("AIL_set_3D_velocity_vector");
    ASSERT_EQ(positions.size(), 2u);
    ASSERT_EQ(orientations.size(), 2u);
    ASSERT_EQ(velocities.size(), 2u);
    // Drops the leading handle, so that just the vector components are compared.
    auto args = [](const platform::audio::RecordedCall& c) {
        return std::vector<double>(c.args.begin() + 1, c.args.end());
    };
    // The listener looks along its local x axis with y as up. Both are turned by the same matrix
    // the listener got, so the results can be compared exactly.
    NiPoint3 direction, up;
    turn.TransformVector(direction, NiPoint3(1.0f, 0.0f, 0.0f));
    turn.TransformVector(up, NiPoint3(0.0f, 1.0f, 0.0f));
    // With 2 units per meter and 1000 milliseconds per second, k is 0.0005. A velocity of 4000
    // units per second becomes 2 meters per millisecond.
    const float k = 1.0f / (2.0f * 1000.0f);
    // The listener: z negated throughout, velocity scaled to meters per millisecond.
    EXPECT_EQ(args(positions[0]), (std::vector<double>{1.0, 2.0, -3.0}));
    EXPECT_EQ(args(orientations[0]),
              (std::vector<double>{direction.x, direction.y, -direction.z, up.x, up.y, -up.z}));
    EXPECT_EQ(args(velocities[0]), (std::vector<double>{0.0, 0.0, -(4000.0f * k)}));
    // The source.
    EXPECT_EQ(args(positions[1]), (std::vector<double>{5.0, 0.0, 7.0}));
    // 2000 * k is 1 and 6000 * k is 3, with the sign of z turned. Positions are not scaled: -7
    // simply becomes 7.
    EXPECT_EQ(args(velocities[1]), (std::vector<double>{2000.0f * k, 0.0, -(6000.0f * k)}));
    // The front direction (0, 0, 1) arrives with z negated, followed by the up vector, whose z is
    // zero.
    EXPECT_EQ(args(orientations[1]), (std::vector<double>{0.0, 0.0, -1.0, 0.0, 1.0, 0.0}));
    // Read back in the engine's frame.
    EXPECT_TRUE(source->GetPosition().Equals(NiPoint3(5.0f, 0.0f, -7.0f)));
    // The velocity is scaled by k on the way out and back again, so a small rounding error is
    // allowed.
    EXPECT_NEAR(source->GetVelocity().z, 6000.0f, 0.01f);
    EXPECT_TRUE(listener->GetPosition().Equals(NiPoint3(1.0f, 2.0f, 3.0f)));
    EXPECT_NEAR(listener->GetVelocity().z, 4000.0f, 0.01f);
}

TEST_F(AudioSources, LoadFailuresAreLoggedAndLeakNothing)
{
    // The length is passed explicitly because the zero bytes would otherwise end the string early.
    // The file has a RIFF header but no format chunk.
    folder.Bytes("junk.wav", std::string("RIFF\x10\0\0\0WAVEjunk", 16));
    // Both size fields claim 0x7fffffff bytes in a file of 20. A loader that believed them would
    // allocate or read far beyond the data.
    folder.Bytes("lying.wav", std::string("RIFF\xff\xff\xff\x7fWAVEfmt \xff\xff\xff\x7f", 20));
    ASSERT_TRUE(StartAndPick());
    const size_t live = LiveBlocks();
    DebugLines log;
    // A file that does not exist, a path leading out of the folder, an absolute path and two
    // damaged files, tried as positional and as ambient sources. Positional loading parses the
    // image, so there the damaged files fail already in Load.
    for (const char* name : {"missing.wav", "../outside.wav", "/etc/hostname", "junk.wav", "lying.wav"}) {
        for (uint32_t type : {NiMilesSource::TYPE_POSITIONAL, NiMilesSource::TYPE_AMBIENT}) {
            NiPointer<NiMilesSource> source = Source(name, type);
            const bool readable = type == NiMilesSource::TYPE_AMBIENT &&
                                  (std::string(name) == "junk.wav" || std::string(name) == "lying.wav");
            // An ambient sample keeps the image whole; the layer refuses it when it plays.
            EXPECT_EQ(source->Load(), readable) << name << " " << type;
            if (readable)
                EXPECT_FALSE(source->Play()) << name;
            else
                EXPECT_TRUE(log.Has(std::string("audio: cannot load \"") + name)) << name;
        }
    }
    // A streamed source is checked separately, as it is opened as a stream instead of being read
    // into memory.
    NiPointer<NiMilesSource> stream = Source("missing.wav", NiMilesSource::TYPE_AMBIENT);
    stream->SetStreamed(true);
    EXPECT_FALSE(stream->Load());
    EXPECT_EQ(LiveBlocks(), live);
}

TEST_F(AudioSources, NullFilenameUnloadsAndClears)
{
    folder.Tone("boom.wav", 0.5);
    folder.Tone("other.wav", 0.5);
    ASSERT_TRUE(StartAndPick());
    const size_t live = LiveBlocks();
    NiPointer<NiMilesSource> source = Source("boom.wav");
    ASSERT_TRUE(source->Load());
    // A null name is a valid request: it unloads the sound, frees its block and leaves the source
    // without a name, so the next Load fails.
    source->SetFilename(nullptr);
    EXPECT_EQ(source->GetFilename(), nullptr);
    EXPECT_EQ(source->GetBareFilename(), nullptr);
    EXPECT_FALSE(source->IsLoaded());
    EXPECT_EQ(LiveBlocks(), live);
    EXPECT_FALSE(source->Load());

    // The same name again, loaded without a handle, does not leak its data;
    // another name unloads first.
    source->SetFilename("boom.wav");
    ASSERT_TRUE(source->Load());
    source->SetFilename("boom.wav");
    source->SetFilename("other.wav");
    EXPECT_EQ(LiveBlocks(), live);
    ASSERT_TRUE(source->Load());
    // Dropping the last reference destroys the source, which must free its loaded data without an
    // explicit Unload.
    source = nullptr;
    EXPECT_EQ(LiveBlocks(), live);
}

// Covers three ways a sound is held: a compressed positional sound decoded while loading, an
// ambient sample kept as a file image, and an ambient stream.
TEST_F(AudioSources, AdpcmAndAmbientSounds)
{
    folder.Tone("ima.wav", 1.0, 22050, SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM);
    folder.Tone("music.wav", 3.0);
    ASSERT_TRUE(StartAndPick());
    const size_t live = LiveBlocks();
    NiPointer<NiMilesSource> positional = Source("ima.wav");
    ASSERT_TRUE(positional->Load());
    EXPECT_EQ(LiveBlocks(), live + 1);  // the image went, the decoded data stays
    float length = 0;
    ASSERT_TRUE(positional->GetPlayLength(length));
    // ADPCM is stored in whole blocks, so the decoded length can differ slightly from one second.
    EXPECT_NEAR(length, 1.0f, 0.03f);
    EXPECT_TRUE(positional->Play());

    NiPointer<NiMilesSource> effect = Source("ima.wav", NiMilesSource::TYPE_AMBIENT);
    ASSERT_TRUE(effect->Load());
    effect->SetGain(0.5f);
    ASSERT_TRUE(effect->Play());
    // Ambient sounds take their gain through a different layer call than positional ones; the last
    // recorded call is the one Play made.
    EXPECT_EQ(Calls("AIL_set_sample_volume_levels").back().args[1], 0.5);
    EXPECT_EQ(effect->GetStatus(), NiAudioSource::PLAYING);

    NiPointer<NiMilesSource> music = Source("music.wav", NiMilesSource::TYPE_AMBIENT);
    music->SetStreamed(true);
    ASSERT_TRUE(music->Load());
    music->SetGain(1.0f);
    ASSERT_TRUE(music->Play());
    // 25 steps of 0.1 make 2.5 of the 3.0 seconds. The small steps with an update after each let
    // the stream be serviced as in a running game, instead of jumping over its buffers.
    for (int i = 0; i < 25; ++i) {
        audio.Advance(0.1);
        System()->Update(0.1f * i, true);
    }
    EXPECT_EQ(music->GetStatus(), NiAudioSource::PLAYING);
    EXPECT_NEAR(music->GetPlayTime(), 2.5f, 0.01f);
    ASSERT_TRUE(music->GetPlayLength(length));
    EXPECT_FLOAT_EQ(length, 3.0f);
    EXPECT_TRUE(music->Stop());
    // Stopping a streamed source gives up its handle, which means closing the stream.
    EXPECT_EQ(Calls("AIL_close_stream").size(), 1u);
}

TEST_F(AudioSources, CopiesShareDataAndCompareEqual)
{
    folder.Tone("boom.wav", 0.5);
    ASSERT_TRUE(StartAndPick());
    const size_t live = LiveBlocks();
    NiPointer<NiMilesSource> source = Source("boom.wav");
    source->SetConeData(10.0f, 20.0f, 0.5f);
    source->SetGain(0.75f);
    source->FadeToGain(0.0f, 3.0f, 1.0f);
    ASSERT_TRUE(source->Load());
    // The clone has the class of its source, so the static cast is valid. The smart pointer keeps
    // the copy alive on its own, independent of the original.
    NiPointer<NiMilesSource> copy = static_cast<NiMilesSource*>(NiObject::MakeClone(source));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->GetSoundData(), source->GetSoundData());
    EXPECT_EQ(copy->GetProvider(), source->GetProvider());
    EXPECT_TRUE(source->IsEquivalent(copy));
    // Equivalence compares the settings too, so changing the gain of one is enough to tell them
    // apart.
    copy->SetGain(0.5f);
    EXPECT_FALSE(source->IsEquivalent(copy));
    source = nullptr;
    // The original is gone, but the copy still uses the shared block; it is freed with the copy,
    // and once.
    EXPECT_EQ(LiveBlocks(), live + 1);
    copy = nullptr;
    EXPECT_EQ(LiveBlocks(), live);
    EXPECT_EQ(platform::audio::Ledger().badFrees, 0u);
}

// The sound is never loaded, so no tone is written: the record carries the file name and the
// settings, not the audio data.
TEST_F(AudioSources, SceneFileRoundTrip)
{
    ASSERT_TRUE(StartAndPick());
    NiPointer<NiMilesSource> source = Source("sounds/boom.wav");
    source->SetConeData(10.0f, 20.0f, 0.5f);
    source->SetMinMaxDistance(1.0f, 40.0f);
    source->SetGain(0.75f);
    source->SetLoopCount(0);
    source->SetVelocity(NiPoint3(1, 2, 3));
    Listener()->SetDirection(NiPoint3(0, 0, 1));

    NiStream writer;
    writer.AddTopObject(source);
    writer.AddTopObject(Listener());
    std::vector<uint8_t> bytes = SaveToBytes(writer);
    NiStream reader;
    ASSERT_TRUE(LoadBytes(reader, bytes)) << reader.GetErrorText();
    ASSERT_EQ(reader.GetTopObjectCount(), 2u);
    // The checked cast gives null for an object of another class, so the assertion below catches a
    // wrong record before it is used.
    auto* loaded = static_cast<NiMilesSource*>(
        NiObject::CastIfKindOf(&NiMilesSource::ms_RTTI, reader.GetTopObjectAt(0)));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(source->IsEquivalent(loaded));
    EXPECT_EQ(loaded->GetProvider(), source->GetProvider());
    // The listener's record is read into the existing listener, hence the same address and not
    // just equal content.
    EXPECT_EQ(reader.GetTopObjectAt(1), Listener());
}

TEST_F(AudioSources, OldFileTakesFlagsFromTheObjectFlags)
{
    ASSERT_TRUE(StartAndPick());
    // Bits 6 and up of the old word: cone set (1) and sharing allowed (8).
    const uint32_t oldFlags = ((NiAudioSource::CONE_SET | NiAudioSource::ALLOW_SHARING) << 6) | 0x10;
    // The flags come out as (1 | 8) << 6 = 576, plus 16 = 592. The extra 0x10 lies below bit 6 and
    // belongs to the object's own flags. The remaining values follow in the order the reader takes
    // them, so adding or dropping one shifts all after it.
    std::string text =
        "version 10.0.1.1\nobject S NiMilesSource\n  u32 0\n  text \"snd\"\n  links\n  link -1\n"
        "  u16 " + std::to_string(oldFlags) +
        "\n  point3 0 0 0\n  matrix3 1 0 0 0 1 0 0 0 1\n  f32 1\n  links\n  link -1\n"
        "  u32 0\n  text \"boom.wav\"\n  u8 0\n  u8 1\n  point3 0 0 1\n  point3 0 1 0\n"
        "  f32 30 f32 60 f32 0.5\n  f32 2 f32 80\n  f32 0.5\n  i32 2\n  i32 0\n  f32 0\n  i32 0\n"
        "  f32 0 f32 0 f32 0\n  f32 0 f32 0 f32 -1 f32 0\n  point3 0 0 0\n  text \"DirectSound3D\"\ntop S\n";
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(text))) << stream.GetErrorText();
    auto* source = static_cast<NiMilesSource*>(stream.GetTopObjectAt(0));
    EXPECT_TRUE(source->IsConeEnabled());
    EXPECT_TRUE(source->GetAllowSharing());
    // Reading a scene restores the name and settings; the sound itself still needs a call to Load.
    EXPECT_FALSE(source->IsLoaded());
    float inner, outer, gain;
    source->GetConeData(inner, outer, gain);
    EXPECT_EQ(inner, 30.0f);
    EXPECT_EQ(outer, 60.0f);
    EXPECT_EQ(source->GetLoopCount(), 2);
    EXPECT_STREQ(source->GetFilename(), "boom.wav");
    // The file names the provider by a part of its name, so the test looks for that part and does
    // not expect equality. The null check must come first, as the name is read through the
    // pointer.
    ASSERT_NE(source->GetProvider(), nullptr);
    EXPECT_NE(std::string(source->GetProvider()->GetName()).find("DirectSound3D"), std::string::npos);
}

}  // namespace

namespace {

// The system and the listener appear as top objects beside the source, and both must resolve to
// the live instances, with their values overwritten by the file.
TEST_F(AudioSources, SceneFixtureReadsIntoTheInstance)
{
    ASSERT_TRUE(StartAndPick());
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("audio_10_2_0_0.txt")))) << stream.GetErrorText();
    ASSERT_EQ(stream.GetTopObjectCount(), 3u);
    EXPECT_EQ(stream.GetTopObjectAt(0), NiAudioSystem::GetInstance());
    EXPECT_EQ(System()->GetUnitsPerMeter(), 2.0f);
    EXPECT_EQ(stream.GetTopObjectAt(1), Listener());
    EXPECT_STREQ(Listener()->NameText(), "ears");
    auto* source = static_cast<NiMilesSource*>(NiObject::CastIfKindOf(&NiMilesSource::ms_RTTI, stream.GetTopObjectAt(2)));
    ASSERT_NE(source, nullptr);
    EXPECT_STREQ(source->GetFilename(), "sounds/boom.wav");
    EXPECT_TRUE(source->IsConeEnabled());
    EXPECT_EQ(source->GetProvider(), System()->GetCurrentProvider());
    float start, target, time, duration;
    source->GetFade(start, target, time, duration);
    EXPECT_EQ(target, 1.0f);
    EXPECT_EQ(time, 2.0f);
    // A quarter second after the fade's start at 2.0 the gain is at 0.5 on its way to 1.0, so a
    // fade read from a file goes on running.
    source->Update(2.25f);
    EXPECT_FLOAT_EQ(source->GetGain(), 0.5f);
}

}  // namespace
