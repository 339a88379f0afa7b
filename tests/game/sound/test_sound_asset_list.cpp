// The game's sound list: handles for sounds, loops and music, the effects
// and music switches, the volume, fades and the drops made by the update.
#include <gtest/gtest.h>

#include <memory>

#include "AppTimer.h"
#include "NiAudioSource.h"
#include "SoundAssetList.h"
#include "SoundTestSupport.h"
#include "tests/TestPaths.h"
#include "ZqSoundFX.h"

namespace {

// Elapsed seconds the test sets.
class SoundListTimer : public AppTimer {
public:
    // Both elapsed reads come from now, so a test moves time by adding to it. The delta stays 0
    // however far it moves.
    float GetElapsed() override { return static_cast<float>(now); }
    float GetDelta() override { return 0.0f; }
    void Reset() override {}
    void Resume() override {}
    void Pause() override {}
    double GetElapsedDouble() override { return now; }
    double now = 0.0;
};

// Adds a timer and a sound list to the sound set-up. A test calls Load first, because list is null
// until then, and moves time through Step so that the audio clock and the timer stay equal.
class SoundAssetListTest : public SoundTest {
protected:
    // Writes the tones and the definition file before the list loads them. The click lasts 0.2 s,
    // so a one-second Step outlasts it, while the 30 s music and loop cannot end by themselves
    // within a test.
    void Load(bool effects = true, bool music = true, float volume = 0.5f)
    {
        folder.Tone("Sounds/music.wav", 30.0);
        folder.Tone("Sounds/loop.wav", 30.0);
        folder.Tone("Sounds/click.wav", 0.2);
        // The third column is a volume in percent: 80 for key 2 becomes a factor of 0.8 in the
        // gains checked below. The empty last column leaves the weight at its default.
        const std::string spec = Spec("game,1,100,0,1,music.wav,\n"
                                      "game,2,80,0,0,loop.wav,\n"
                                      "game,3,50,0,0,click.wav,\n");
        list = std::make_unique<SoundAssetList>();
        list->Load(effects, music, volume, nullptr, &timer, spec);
    }
    // Moves the audio clock and the timer, then updates.
    void Step(double seconds)
    {
        // Both clocks must be at the new time before Update runs, since it judges finished sources
        // and fades by them.
        audio.Advance(seconds);
        timer.now += seconds;
        list->Update();
    }
    // Releases the list while the timer it was given and the audio set-up of the base class still
    // exist.
    void TearDown() override { list.reset(); }

    SoundListTimer timer;
    std::unique_ptr<SoundAssetList> list;
};

}  // namespace

TEST_F(SoundAssetListTest, TheClickWithEffectsOffStartsNothing)
{
    Load(false);
    EXPECT_EQ(list->PlaySound(SoundAssetList::KEY_CLICK, 1, 0.0f), -1);
    // Key 99 has no row, so it fails with effects off and, below, with effects on as well.
    EXPECT_EQ(list->PlaySound(99, 1, 0.0f), -1);
    list->SetEffectsEnabled(true);
    EXPECT_EQ(list->PlaySound(99, 1, 0.0f), -1);
    // Handles start at 0 and a failed play does not use one.
    EXPECT_EQ(list->PlaySound(SoundAssetList::KEY_CLICK, 1, 0.0f), 0);
    EXPECT_EQ(list->PlaySound(SoundAssetList::KEY_CLICK, 1, 0.0f), 1);
    EXPECT_TRUE(list->HasSound(3));
    EXPECT_FALSE(list->HasSound(4));
    // Stopping -1 or an unknown handle does nothing.
    list->StopSound(-1, 0.0f);
    list->StopLoop(7, 0.5f);
}

TEST_F(SoundAssetListTest, ALoopStartedWhileOffSoundsWhenSwitchedOn)
{
    Load(false, true, 0.5f);
    // With effects off the loop still gets a handle and a source; only the start is held back
    // until the switch is turned on.
    const int32_t loop = list->PlayLoop(SoundAssetList::KEY_CITY_LOOP, 0.0f);
    ASSERT_GE(loop, 0);
    NiAudioSource* source = list->GetSource(loop);
    ASSERT_NE(source, nullptr);
    EXPECT_NE(source->GetStatus(), NiAudioSource::PLAYING);
    Step(1.0);
    list->SetEffectsEnabled(true);
    EXPECT_EQ(source->GetStatus(), NiAudioSource::PLAYING);
    // The row's 80 percent times the list volume: 0.8 * 0.5 = 0.4.
    EXPECT_NEAR(source->GetGain(), 0.8f * 0.5f, 1e-3);
    // A loop count of 0 is a loop too.
    EXPECT_GE(list->PlaySound(SoundAssetList::KEY_CITY_LOOP, 0, 0.0f), 0);
    EXPECT_FALSE(list->IsPlaying(loop));
}

TEST_F(SoundAssetListTest, ASecondMusicPausesTheFirstWhichStaysPaused)
{
    Load();
    const int32_t first = list->PlayMusic(SoundAssetList::KEY_MUSIC, 0.0f);
    const int32_t second = list->PlayMusic(SoundAssetList::KEY_MUSIC, 0.0f);
    ASSERT_GE(first, 0);
    ASSERT_GT(second, first);
    NiAudioSource* a = list->GetSource(first);
    NiAudioSource* b = list->GetSource(second);
    EXPECT_NE(a->GetStatus(), NiAudioSource::PLAYING);
    EXPECT_EQ(b->GetStatus(), NiAudioSource::PLAYING);
    EXPECT_EQ(list->GetCurrentMusic(), second);
    // The second music is current, so stopping the first by its handle changes nothing and both
    // stay counted.
    list->StopMusicIfCurrent(first, 0.0f);
    EXPECT_EQ(list->GetMusicCount(), 2u);
    // Ends the second music and makes the first current again, but does not resume it; the update
    // in Step does not either.
    list->StopMusic(0.0f);
    EXPECT_EQ(list->GetCurrentMusic(), first);
    Step(1.0);
    EXPECT_NE(a->GetStatus(), NiAudioSource::PLAYING);
    // The paused music is still booked and resumes with the switch.
    list->SetMusicEnabled(false);
    list->SetMusicEnabled(true);
    EXPECT_EQ(a->GetStatus(), NiAudioSource::PLAYING);
}

TEST_F(SoundAssetListTest, AFadeOutIsDroppedOnceItsGainIsBelowOneHundredth)
{
    Load(true, true, 1.0f);
    // Five rounds of a 30 s tone, so only the fade can end this sound.
    const int32_t click = list->PlaySound(SoundAssetList::KEY_CITY_LOOP, 5, 0.0f);
    ASSERT_GE(click, 0);
    list->StopSound(click, 0.5f);
    EXPECT_EQ(list->GetFadingCount(), 1u);
    // A sound that is fading out no longer counts as playing, although its source is still held in
    // the fading list.
    EXPECT_FALSE(list->IsPlaying(click));
    Step(0.25);
    EXPECT_EQ(list->GetFadingCount(), 1u);
    // Now 0.45 s into the 0.5 s fade, so the entry is still held. The next step reaches 0.55 s,
    // past the end, and the update drops it.
    Step(0.2);
    EXPECT_EQ(list->GetFadingCount(), 1u);
    Step(0.1);
    EXPECT_EQ(list->GetFadingCount(), 0u);
}

TEST_F(SoundAssetListTest, VolumeIsClampedAndAppliedToMusicAndSounds)
{
    Load(true, true, 0.5f);
    const int32_t music = list->PlayMusic(SoundAssetList::KEY_MUSIC, 0.0f);
    const int32_t sound = list->PlaySound(SoundAssetList::KEY_CITY_LOOP, 3, 0.0f);
    // Clamped to 1.0, so the music (100 percent) has gain 1.0 and the loop (80 percent) 0.8.
    // Sources already playing follow the change without an update.
    list->SetVolume(1.5f);
    EXPECT_FLOAT_EQ(list->GetVolume(), 1.0f);
    EXPECT_NEAR(list->GetSource(music)->GetGain(), 1.0f, 1e-3);
    EXPECT_NEAR(list->GetSource(sound)->GetGain(), 0.8f, 1e-3);
    list->SetVolume(-1.0f);
    EXPECT_FLOAT_EQ(list->GetVolume(), 0.0f);
}

TEST_F(SoundAssetListTest, FinishedAndSwitchedOffSoundsAreForgotten)
{
    Load();
    const int32_t click = list->PlaySound(SoundAssetList::KEY_CLICK, 1, 0.0f);
    ASSERT_GE(click, 0);
    EXPECT_TRUE(list->IsPlaying(click));
    // The 0.2 s click has ended by now, and the update drops its handle; GetSource then answers
    // null.
    Step(1.0);
    EXPECT_FALSE(list->IsPlaying(click));
    EXPECT_EQ(list->GetSource(click), nullptr);

    const int32_t again = list->PlaySound(SoundAssetList::KEY_CLICK, 1, 0.0f);
    EXPECT_TRUE(list->IsPlaying(again));
    // Switching effects off forgets a playing click at once, without an update. Music differs: it
    // stays booked while its switch is off.
    list->SetEffectsEnabled(false);
    EXPECT_FALSE(list->IsPlaying(again));
}

TEST_F(SoundAssetListTest, PausingTwiceAndResuming)
{
    Load();
    const int32_t music = list->PlayMusic(SoundAssetList::KEY_MUSIC, 0.0f);
    NiAudioSource* source = list->GetSource(music);
    list->PauseAll();
    EXPECT_NE(source->GetStatus(), NiAudioSource::PLAYING);
    // An update while paused must not drop the music, because ResumeAll has to find the same
    // source again.
    Step(1.0);
    list->ResumeAll();
    EXPECT_EQ(source->GetStatus(), NiAudioSource::PLAYING);
}

TEST_F(SoundAssetListTest, TheShippedListGivesMusicLoopAndClick)
{
    const std::string data = std::string(VLTR_SOURCE_DIR) + "/data";
    // Replaces the fixture's temporary folder as data root while this test body runs, so the
    // sounds come from the source tree.
    ScopedEngineDataRoot shipped{data};
    list = std::make_unique<SoundAssetList>();
    list->Load(true, true, 1.0f, nullptr, &timer, data + "/SoundAssetList.csv");
    ZqSoundFX* fx = list->GetSoundFX();
    ASSERT_NE(fx, nullptr);
    // Three sounds in total, with keys 1, 2 and 3 all found below, means that the list has no
    // other keys.
    EXPECT_EQ(fx->m_kSounds.size(), 3u);
    for (int32_t key : {1, 2, 3})
        ASSERT_NE(fx->GetSound(key), nullptr) << key;
    EXPECT_TRUE(fx->GetSound(SoundAssetList::KEY_MUSIC)->m_bStreamed);
    EXPECT_FALSE(fx->GetSound(SoundAssetList::KEY_CLICK)->m_bStreamed);
    const int32_t music = list->PlayMusic(SoundAssetList::KEY_MUSIC, 0.0f);
    const int32_t click = list->PlaySound(SoundAssetList::KEY_CLICK, 1, 0.0f);
    // A source alone does not prove that its file loaded, since a missing file also gives one; the
    // status shows that it really started.
    EXPECT_EQ(list->GetSource(music)->GetStatus(), NiAudioSource::PLAYING);
    EXPECT_EQ(list->GetSource(click)->GetStatus(), NiAudioSource::PLAYING);
    EXPECT_FALSE(Logged("cannot load"));
}
