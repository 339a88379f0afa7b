// Game options: reading with its defaults and corrections from below,
// every setter's clamp, save and effect, the period getters and the city
// detail mask.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "../../../platform/FakeDebug.h"
#include "FakeGameOptionsHost.h"
#include "GameOptions.h"
#include "SettingsFile.h"

namespace {

// An ASSERT ends only the function it stands in, so when the text does not load the test is marked
// failed but its caller goes on.
void LoadOptionsText(SettingsFile& settings, const std::string& text)
{
    ASSERT_TRUE(settings.LoadFromMemory(text.data(), text.size()));
}

// Reads the file from disk with a settings object of its own, so it sees what was saved and not
// what the host holds in memory. The result is -1000, outside every option's range, when the file
// does not load or no value is stored.
int32_t SavedOption(const std::string& path, const char* key)
{
    SettingsFile file;
    if (!file.Load(path.c_str()))
        return -1000;
    int32_t value = -1000;
    file.GetValue("options", key, &value, 1, nullptr, 0);
    return value;
}

}  // namespace

TEST(GameOptions, WithoutTheSectionEverythingIsDefaultAndNothingIsWritten)
{
    FakeGameOptionsHost host;
    LoadOptionsText(host.m_settings, "[ApplicationSettings]\nShowEngineStats = 1\n");
    GameOptions options(&host);
    // A value other than the default, so that the 4 below can only come from Read.
    options.m_soundLevel = 7;
    options.Read();
    EXPECT_EQ(options.m_soundLevel, 4);
    EXPECT_EQ(options.m_tacticsQueueRetention, 2);
    EXPECT_EQ(options.m_autosave, 0);
    EXPECT_EQ(options.m_debugMode, 0);
    EXPECT_EQ(options.m_pHost, &host);
    // Read adds the missing section to the settings in memory, while the file stays unwritten.
    // Section names match whatever their case.
    EXPECT_TRUE(host.m_settings.HasSection("OPTIONS"));
    EXPECT_FALSE(host.FileWritten());
}

TEST(GameOptions, ReadCorrectsOnlyFromBelow)
{
    FakeGameOptionsHost host;
    // Negative values fall back to the option's default, which need not be 0: soundLevel -3 gives
    // 4 and tacticsqueueretention -1 gives 2. Values too high are kept, such as autosave 9, though
    // its setter stops at 3.
    LoadOptionsText(host.m_settings,
                    "[Options]\nsoundLevel = -3\ntacticsqueueretention = -1\nautosave = 9\nresource = -7\n"
                    "vehicle = 1\nDebugMode = 5\nmusic = 1\n");
    GameOptions options(&host);
    options.Read();
    EXPECT_EQ(options.m_soundLevel, 4);
    EXPECT_EQ(options.m_tacticsQueueRetention, 2);
    EXPECT_EQ(options.m_autosave, 9);
    EXPECT_EQ(options.m_resource, 0);
    EXPECT_EQ(options.m_vehicle, 1);
    EXPECT_EQ(options.m_debugMode, 5);
    EXPECT_EQ(options.m_music, 1);
    // Missing keys keep their defaults.
    EXPECT_EQ(options.m_messageRetention, 0);
    // A stored value beyond the range gives the first period.
    EXPECT_EQ(options.GetAutosaveDays(), 7);
    EXPECT_FALSE(host.FileWritten());
}

TEST(GameOptions, EverySetterClampsStoresAndSavesTheWholeFile)
{
    // One row for each setter: its key in the file, the setter, the member it stores to and the
    // ends of its range. A new option with a clamped setter needs a row here to be covered.
    struct SetterCase {
        const char* key;
        std::function<void(GameOptions&, int32_t)> set;
        int32_t GameOptions::*member;
        int32_t low, high;
    };
    const SetterCase cases[] = {
        {"messageretention", &GameOptions::SetMessageRetention, &GameOptions::m_messageRetention, 0, 2},
        {"autosave", &GameOptions::SetAutosave, &GameOptions::m_autosave, 0, 3},
        {"tacticsqueueretention", &GameOptions::SetTacticsQueueRetention, &GameOptions::m_tacticsQueueRetention, 0,
         4},
        {"turnLength", &GameOptions::SetTurnLength, &GameOptions::m_turnLength, 0, 1},
        {"resource", &GameOptions::SetResource, &GameOptions::m_resource, 0, 1},
        {"submitalert", &GameOptions::SetSubmitAlert, &GameOptions::m_submitAlert, 0, 1},
        {"soundLevel", &GameOptions::SetSoundLevel, &GameOptions::m_soundLevel, 0, 9},
        {"soundfx", &GameOptions::SetSoundFx, &GameOptions::m_soundFx, 0, 1},
        {"music", &GameOptions::SetMusic, &GameOptions::m_music, 0, 1},
        {"building", &GameOptions::SetBuilding, &GameOptions::m_building, 0, 1},
        {"vehicle", &GameOptions::SetVehicle, &GameOptions::m_vehicle, 0, 1},
        {"utility", &GameOptions::SetUtility, &GameOptions::m_utility, 0, 1},
        {"vegetation", &GameOptions::SetVegetation, &GameOptions::m_vegetation, 0, 1},
        {"vignette", &GameOptions::SetVignette, &GameOptions::m_vignette, 0, 1},
        {"UseWindowsCursor", &GameOptions::SetUseWindowsCursor, &GameOptions::m_useWindowsCursor, 0, 1},
    };
    for (const SetterCase& c : cases) {
        // A new host for each row gives it a file of its own, so no value saved for an earlier row
        // can be read back.
        FakeGameOptionsHost host;
        GameOptions options(&host);
        options.Read();
        // 12 lies above every upper end in the table, the highest being 9, and -1 lies below every
        // lower end.
        c.set(options, 12);
        EXPECT_EQ(options.*c.member, c.high) << c.key;
        EXPECT_EQ(SavedOption(host.m_path, c.key), c.high) << c.key;
        c.set(options, -1);
        EXPECT_EQ(options.*c.member, c.low) << c.key;
        EXPECT_EQ(SavedOption(host.m_path, c.key), c.low) << c.key;
    }
}

TEST(GameOptions, SoundLevelSetsTheVolume)
{
    FakeGameOptionsHost host;
    GameOptions options(&host);
    options.SetSoundLevel(12);
    EXPECT_EQ(options.m_soundLevel, 9);
    options.SetSoundLevel(-1);
    EXPECT_EQ(options.m_soundLevel, 0);
    ASSERT_EQ(host.volumes.size(), 2u);
    // The volume follows the clamped level, not the argument: level 9 gives 1.0 and level 0 gives
    // 0.1, so the lowest level is still audible. Both fit (level + 1) / 10.
    EXPECT_FLOAT_EQ(host.volumes[0], 1.0f);
    EXPECT_FLOAT_EQ(host.volumes[1], 0.1f);
}

TEST(GameOptions, SwitchesApplyTheirNegation)
{
    FakeGameOptionsHost host;
    GameOptions options(&host);
    // A stored 1 means switched off: SetSoundFx(1) applies false, and SetMusic(0) applies true.
    options.SetSoundFx(1);
    options.SetMusic(0);
    options.SetVignette(1);
    options.SetVignette(0);
    EXPECT_EQ(host.effects, std::vector<bool>({false}));
    EXPECT_EQ(host.music, std::vector<bool>({true}));
    EXPECT_EQ(host.vignettes, std::vector<bool>({false, true}));
    // Settings read by their users apply nothing.
    options.SetVehicle(1);
    options.SetTurnLength(1);
    EXPECT_TRUE(host.masks.empty());
}

TEST(GameOptions, SubmitAlertInverseStoresTheNegation)
{
    FakeGameOptionsHost host;
    GameOptions options(&host);
    // The argument is the opposite of the stored option, so true is stored as 0, both in the
    // member and in the file.
    options.SetSubmitAlertInverse(true);
    EXPECT_EQ(options.m_submitAlert, 0);
    EXPECT_EQ(SavedOption(host.m_path, "submitalert"), 0);
    options.SetSubmitAlertInverse(false);
    EXPECT_EQ(options.m_submitAlert, 1);
    EXPECT_EQ(SavedOption(host.m_path, "submitalert"), 1);
}

TEST(GameOptions, PeriodGetters)
{
    // The period getters work from the members alone, so they need no host.
    GameOptions options(nullptr);
    // A stored value picks its period by position, and one outside the option's range gives the
    // first. So 3 is 365 days for autosave and tactics but 7 for messages, which end at 2, and
    // only tactics has a period for 4.
    const struct {
        int32_t stored;
        int32_t message, autosave, tactics;
    } cases[] = {
        {0, 7, 7, 30},     {1, 30, 30, 90},  {2, 90, 90, 180}, {3, 7, 365, 365},
        {4, 7, 7, 99999},  {5, 7, 7, 30},    {-1, 7, 7, 30},
    };
    for (const auto& c : cases) {
        options.m_messageRetention = options.m_autosave = options.m_tacticsQueueRetention = c.stored;
        EXPECT_EQ(options.GetMessageRetentionDays(), c.message) << c.stored;
        EXPECT_EQ(options.GetAutosaveDays(), c.autosave) << c.stored;
        EXPECT_EQ(options.GetTacticsQueueRetentionDays(), c.tactics) << c.stored;
    }
    FakeGameOptionsHost host;
    GameOptions set(&host);
    set.SetAutosave(3);
    EXPECT_EQ(set.GetAutosaveDays(), 365);
}

TEST(GameOptions, VehicleIsKeptAndWrittenBack)
{
    FakeGameOptionsHost host;
    LoadOptionsText(host.m_settings, "[options]\nvehicle = 1\n");
    GameOptions options(&host);
    options.Read();
    EXPECT_EQ(options.m_vehicle, 1);
    // Saving another option must carry the vehicle value along, since the whole section is
    // written.
    options.SetMusic(1);
    EXPECT_EQ(SavedOption(host.m_path, "vehicle"), 1);
    EXPECT_EQ(SavedOption(host.m_path, "music"), 1);
    EXPECT_TRUE(host.masks.empty());
}

TEST(GameOptions, CityDetailMaskFromTheThreeSwitches)
{
    FakeGameOptionsHost host;
    LoadOptionsText(host.m_settings, "[options]\nbuilding = 1\nutility = 0\nvegetation = 1\n");
    GameOptions options(&host);
    options.Read();
    // Read applies no mask of its own, so this call accounts for the single entry.
    options.ApplyCityDetail();
    ASSERT_EQ(host.masks.size(), 1u);
    // Building and vegetation together give 0xA0. Utility adds 0x40 to make 0xE0, and it alone is
    // left once the other two are cleared.
    EXPECT_EQ(host.masks[0], 0xA0);
    options.SetUtility(1);
    ASSERT_EQ(host.masks.size(), 2u);
    EXPECT_EQ(host.masks[1], 0xE0);
    options.SetBuilding(0);
    options.SetVegetation(0);
    EXPECT_EQ(host.masks.back(), 0x40);
}

TEST(GameOptions, AFailedSaveKeepsTheValue)
{
    FakeGameOptionsHost host;
    // The folder does not exist, so the file cannot be created there. The host still removes its
    // own temporary folder, which it keeps apart from this path.
    host.m_path = "/nonexistent-folder/App.ini";
    GameOptions options(&host);
    // Has to exist before the setter runs, to catch the message of the failed save.
    fakes::DebugOutput output;
    options.SetAutosave(2);
    EXPECT_NE(output.Text().find("could not save \"/nonexistent-folder/App.ini\""), std::string::npos);
    EXPECT_EQ(options.m_autosave, 2);
    EXPECT_EQ(options.GetAutosaveDays(), 90);
}
