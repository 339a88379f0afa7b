// The sound-effects layer: which rows of the definition file load, the
// weights and file names they give, the weighted choice, muted and disabled
// managers, and the books of playing sources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NiAudioSource.h"
#include "SoundTestSupport.h"
#include "ZqSoundFX.h"
#include "platform/crt/CrtRand.h"

namespace {

// Holds one effects manager per test. Start must come before a definition file is loaded, and any
// change to the audio back end's providers must come before Start.
class SoundFXTest : public SoundTest {
protected:
    // The folder given here becomes the prefix of each entry's file name, as in "Sounds\a.wav". A
    // soundOn of 0 gives a muted manager.
    void Start(int32_t soundOn = 1)
    {
        SoundFXInitParams params;
        params.m_kRedistFolder = "Sounds";
        params.m_iSoundOn = soundOn;
        fx.Initialize(params);
    }
    void TearDown() override { fx.Shutdown(); }

    // The file names and weights of a key in stored order. An unknown key gives an empty list, so
    // a comparison fails instead of reading through null.
    std::vector<std::pair<std::string, int32_t>> Entries(int32_t key)
    {
        std::vector<std::pair<std::string, int32_t>> out;
        if (ZqOneSoundFX* sound = fx.GetSound(key))
            for (const SoundFileEntry* entry : sound->m_kEntries)
                out.emplace_back(entry->m_kFileName, entry->m_iWeight);
        return out;
    }

    ZqSoundFX fx;
};

using Files = std::vector<std::pair<std::string, int32_t>>;

}  // namespace

TEST_F(SoundFXTest, RowsOfTheSelectedSystemOnly)
{
    Tones();
    // The system name is matched with its case: "Game" is skipped where "game" loads.
    const struct {
        const char* rows;
        int32_t system;
        std::vector<int32_t> keys;
    } cases[] = {
        {"front end,1,100,0,0,a.wav,\nfront end,2,100,0,0,b.wav,\n", ZqSoundFX::SYSTEM_GAME, {}},
        {"front end,1,100,0,0,a.wav,\nfront end,2,100,0,0,b.wav,\n", ZqSoundFX::SYSTEM_FRONT_END, {1, 2}},
        {"Game,1,100,0,0,a.wav,\ngame,2,100,0,0,b.wav,\n", ZqSoundFX::SYSTEM_GAME, {2}},
        {"Game,1,100,0,0,a.wav,\nsomething,2,100,0,0,b.wav,\n", ZqSoundFX::SYSTEM_FRONT_END, {}},
        // No file names, or only separators: no sound.
        {"game,1,100,0,0,,\ngame,2,100,0,0,\",,\",\ngame,3,100,0,0,c.wav,\n", ZqSoundFX::SYSTEM_GAME, {3}},
    };
    Start();
    for (const auto& c : cases) {
        // The same manager loads every case, and each load replaces the sounds of the one before:
        // keys 1 and 2 of the second case leave only key 2 after the third.
        fx.LoadSoundSpecFile(Spec(c.rows), c.system);
        std::vector<int32_t> keys;
        for (const auto& [key, sound] : fx.m_kSounds)
            keys.push_back(key);
        EXPECT_EQ(keys, c.keys) << c.rows;
    }
    // The last case left only key 3, so key 2 from the earlier loads is gone.
    EXPECT_EQ(fx.PlaySound(2, 1.0f, 0, 1), nullptr);
}

TEST_F(SoundFXTest, FileNamesAndWeights)
{
    Tones();
    Start();
    fx.LoadSoundSpecFile(Spec("game,1,100,0,0,\"a.wav,b.wav\",30\n"
                              "game,2,100,0,0,a.wav,0\n"
                              "game,3,100,0,0,a.wav,-5\n"
                              "game,4,100,0,0,\"a.wav, b.wav\",\n"
                              "game,5,100,0,0,\"a.wav,b.wav\",\",,40\"\n"
                              "game,6,100,0,0,\"  ,a.wav,,b.wav\",\"7,x\"\n"
                              "game,7,100,0,0,\"a.wav,b.wav\",\"2000000,3000000\"\n"),
                         ZqSoundFX::SYSTEM_GAME);
    // Weights go to files by position. The single 30 goes to a.wav, and b.wav, with none left,
    // gets the default of 100. A weight of 0 or below also becomes 100.
    EXPECT_EQ(Entries(1), (Files{{"Sounds\\a.wav", 30}, {"Sounds\\b.wav", 100}}));
    EXPECT_EQ(Entries(2), (Files{{"Sounds\\a.wav", 100}}));
    EXPECT_EQ(Entries(3), (Files{{"Sounds\\a.wav", 100}}));
    // Spaces inside a name are kept, so " b.wav" keeps its leading space after the folder.
    EXPECT_EQ(Entries(4), (Files{{"Sounds\\a.wav", 100}, {"Sounds\\ b.wav", 100}}));
    // Empty fields are skipped before pairing: 40 is the first weight in ",,40" and so belongs to
    // a.wav, not to a third file.
    EXPECT_EQ(Entries(5), (Files{{"Sounds\\a.wav", 40}, {"Sounds\\b.wav", 100}}));
    // Blank and empty names are skipped too, which leaves two files. The 7 goes to a.wav, and "x",
    // not being a number, gives b.wav 100.
    EXPECT_EQ(Entries(6), (Files{{"Sounds\\a.wav", 7}, {"Sounds\\b.wav", 100}}));
    // Each weight counts at most 1,000,000: the total stays in range.
    EXPECT_EQ(Entries(7), (Files{{"Sounds\\a.wav", 1000000}, {"Sounds\\b.wav", 1000000}}));
    EXPECT_EQ(fx.GetSound(7)->m_iTotalWeight, 2000000);
    // The total is the sum of the stored weights, defaults included: 30 + 100.
    EXPECT_EQ(fx.GetSound(1)->m_iTotalWeight, 130);
}

TEST_F(SoundFXTest, ARepeatedKeyLogsAndTheFirstWins)
{
    Tones();
    Start();
    fx.LoadSoundSpecFile(Spec("game,3,50,0,0,a.wav,\ngame,3,100,0,0,b.wav,\n"), ZqSoundFX::SYSTEM_GAME);
    EXPECT_EQ(Entries(3), (Files{{"Sounds\\a.wav", 100}}));
    // 50 percent from the first row. The second row adds neither its file nor its volume.
    EXPECT_FLOAT_EQ(fx.GetSound(3)->m_kEntries.front()->m_fVolume, 0.5f);
    EXPECT_TRUE(Logged("Error: ZqSoundFX - multiple use of keyID 3."));
    // An unknown key answers null and is not added.
    EXPECT_EQ(fx.GetSound(9), nullptr);
    EXPECT_EQ(fx.m_kSounds.size(), 1u);
}

TEST_F(SoundFXTest, PickEntryFollowsTheDrawAndAlwaysAnswers)
{
    Tones();
    Start();
    fx.LoadSoundSpecFile(Spec("game,1,100,0,0,\"a.wav,b.wav\",\"30,70\"\n"), ZqSoundFX::SYSTEM_GAME);
    ZqOneSoundFX* sound = fx.GetSound(1);
    ASSERT_NE(sound, nullptr);
    // A draw is scaled to the total weight of 100, and a.wav owns the part below 30. 9500 of 32767
    // gives about 29 and picks a.wav; 10000 gives about 30.5 and picks b.wav.
    const struct {
        int draw;
        const char* file;
    } cases[] = {{0, "Sounds\\a.wav"}, {9500, "Sounds\\a.wav"}, {10000, "Sounds\\b.wav"}, {32767, "Sounds\\b.wav"}};
    for (const auto& c : cases) {
        crt::ScriptedRand rand({c.draw});
        SoundFileEntry* entry = sound->PickEntry();
        ASSERT_NE(entry, nullptr) << c.draw;
        EXPECT_EQ(entry->m_kFileName, c.file) << c.draw;
    }
    // A total whose product reaches it through rounding still picks one.
    ZqOneSoundFX big(&fx, 9, true, false);
    big.AddFile("Sounds\\a.wav", 1000000, 1.0f, false);
    big.AddFile("Sounds\\b.wav", 1000000, 1.0f, false);
    crt::ScriptedRand rand({32767});
    ASSERT_NE(big.PickEntry(), nullptr);
    // With no entries there is nothing to choose, so callers of PickEntry must allow for null.
    ZqOneSoundFX empty(&fx, 10, true, false);
    EXPECT_EQ(empty.PickEntry(), nullptr);
}

TEST_F(SoundFXTest, MutedLoopsAreMadeButNotStarted)
{
    Tones();
    Start(0);
    EXPECT_TRUE(fx.IsMuted());
    fx.LoadSoundSpecFile(Spec("game,1,100,0,0,a.wav,\n"), ZqSoundFX::SYSTEM_GAME);
    // While muted, loop counts of 0 and 1 give no source at all; the count of 2 below does.
    EXPECT_EQ(fx.PlaySound(1, 1.0f, 0, 0), nullptr);
    EXPECT_EQ(fx.PlaySound(1, 1.0f, 0, 1), nullptr);
    NiAudioSource* source = fx.PlaySound(1, 1.0f, 0, 2);
    ASSERT_NE(source, nullptr);
    // The file and the loop count are already set, so the source only waits to be started.
    EXPECT_TRUE(source->IsLoaded());
    EXPECT_EQ(source->GetLoopCount(), 2);
    EXPECT_NE(source->GetStatus(), NiAudioSource::PLAYING);
    EXPECT_TRUE(fx.IsSourcePlaying(source));
    // Waiting to be started, it survives the updates.
    fx.Update(0.1f);
    EXPECT_TRUE(fx.IsSourcePlaying(source));
}

TEST_F(SoundFXTest, NoProviderTurnsSoundOff)
{
    // Must be set before Start, because Initialize looks for the provider. With only this one on
    // offer, it finds none that it accepts.
    audio.backend.Settings().providers = {"Miles Fast 2D Positional Audio"};
    Tones();
    Start();
    EXPECT_FALSE(fx.IsEnabled());
    EXPECT_TRUE(Logged("Audio: No provider found! Sound is OFF"));
    fx.LoadSoundSpecFile(Spec("game,1,100,0,0,a.wav,\n"), ZqSoundFX::SYSTEM_GAME);
    // The row and its file are valid, but a disabled manager loads no definitions.
    EXPECT_TRUE(fx.m_kSounds.empty());
    EXPECT_EQ(fx.PlaySound(1, 1.0f, 0, 1), nullptr);
}

TEST_F(SoundFXTest, GainIsCappedVolumeTimesEntryVolume)
{
    Tones();
    Start();
    fx.LoadSoundSpecFile(Spec("game,1,50,0,0,a.wav,\n"), ZqSoundFX::SYSTEM_GAME);
    // The volume is capped at 1.0 before the entry's 50 percent applies: 1.0 * 0.5 = 0.5. Without
    // the cap the gain would be 0.75.
    NiAudioSource* loud = fx.PlaySound(1, 1.5f, 0, 1);
    ASSERT_NE(loud, nullptr);
    EXPECT_NEAR(loud->GetGain(), 0.5f, 1e-3);
    // Volume 0 is no reason to skip the sound: the source is made and booked as playing.
    NiAudioSource* silent = fx.PlaySound(1, 0.0f, 0, 1);
    ASSERT_NE(silent, nullptr);
    EXPECT_NEAR(silent->GetGain(), 0.0f, 1e-3);
    EXPECT_TRUE(fx.IsSourcePlaying(silent));
    EXPECT_EQ(fx.GetSound(1)->FindEntry(loud), fx.GetSound(1)->m_kEntries.front());
}

TEST_F(SoundFXTest, FinishedSourcesLeaveAtTheNextUpdate)
{
    Tones(0.2);
    Start();
    fx.LoadSoundSpecFile(Spec("game,3,100,0,0,a.wav,\n"), ZqSoundFX::SYSTEM_GAME);
    NiAudioSource* source = fx.PlaySound(3, 1.0f, 0, 1);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(fx.m_kActive.size(), 1u);
    // Ends the 0.2 s tone on the audio clock only; the source stays booked until Update looks at
    // it.
    audio.Advance(1.0);
    fx.Update(1.0f);
    // The pointer serves only as a key from here on; the test no longer reads through it.
    EXPECT_FALSE(fx.IsSourcePlaying(source));
    EXPECT_TRUE(fx.m_kActive.empty());
}

TEST_F(SoundFXTest, PausedSourcesAreKeptAndResumeWhereTheyWere)
{
    Tones(2.0);
    Start();
    fx.LoadSoundSpecFile(Spec("game,1,100,0,0,a.wav,\n"), ZqSoundFX::SYSTEM_GAME);
    NiAudioSource* source = fx.PlaySound(1, 1.0f, 0, 0);
    ASSERT_NE(source, nullptr);
    // A paused source is not playing, yet Update must not take it for a finished one, or there
    // would be nothing left to resume.
    fx.PauseSource(source);
    audio.Advance(5.0);
    fx.Update(5.0f);
    EXPECT_TRUE(fx.IsSourcePlaying(source));
    fx.ResumeSource(source);
    EXPECT_EQ(source->GetStatus(), NiAudioSource::PLAYING);
    // Stopping takes the source out of the books at once, without an update. Null is accepted by
    // both StopSource and PauseSource.
    fx.StopSource(source);
    EXPECT_FALSE(fx.IsSourcePlaying(source));
    EXPECT_TRUE(fx.m_kActive.empty());
    fx.StopSource(nullptr);
    fx.PauseSource(nullptr);
}

TEST_F(SoundFXTest, AFileThatNeverLoadedIsDroppedLikeAFinishedOne)
{
    // No tones are written, so missing.wav does not exist. The row still loads and PlaySound still
    // gives a source.
    Start();
    fx.LoadSoundSpecFile(Spec("game,3,100,0,0,missing.wav,\n"), ZqSoundFX::SYSTEM_GAME);
    NiAudioSource* source = fx.PlaySound(3, 1.0f, 0, 1);
    ASSERT_NE(source, nullptr);
    // No time needs to pass. Unlike the muted loop, which is loaded and waits to be started, a
    // source without a loaded file goes at the first update.
    fx.Update(0.0f);
    EXPECT_FALSE(fx.IsSourcePlaying(source));
    EXPECT_TRUE(fx.m_kActive.empty());
}
