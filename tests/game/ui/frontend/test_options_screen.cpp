// The options screen in the front end: edits kept across tab switches and
// applied in one go, the sound bar at once, close, the groups' marks, and
// commands on any event code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CreditsScreen.h"
#include "FakeGameOptionsHost.h"
#include "FrontEndScreenTest.h"
#include "GameOptions.h"
#include "MainMenuScreen.h"
#include "OptionsScreen.h"
#include "SettingsFile.h"
#include "gbuiBasicControl.h"
#include "gbuiScrollbar.h"

namespace {

// Exercises the options screen from settings text through to the values held by GameOptions.
// ReadSettings fills the options, the screen is then entered on a tab, and events sent to control
// ids edit a copy that reaches the options on Apply. Switching tabs replaces the pane, so edits
// travel in the static Pending record, and Pane has to be asked again after each switch. Since
// that record outlives a test, the fixture resets it both before and after. The fake host counts
// saves and notes the volumes set.
class OptionsScreenTest : public FrontEndScreenTest {
protected:
    OptionsScreenTest()
    {
        OptionsPane::Pending() = OptionsPane::PendingOptions{};
        services.options = &options;
    }
    ~OptionsScreenTest() override { OptionsPane::Pending() = OptionsPane::PendingOptions{}; }

    void ReadSettings(const std::string& text)
    {
        // With empty text the settings stay without a section, and Read then leaves the options at
        // their defaults.
        if (!text.empty()) {
            ASSERT_TRUE(host.m_settings.LoadFromMemory(text.data(), text.size()));
        }
        options.Read();
    }
    OptionsPane* Pane() { return Current<OptionsPane>(); }
    bool Selected(int32_t id)
    {
        gbuiBasicControl* control = Pane()->GetLayout().GetControlById(id);
        // Bit 0x8 is the selected mark of radio buttons and check boxes; a missing control counts
        // as not selected.
        return control && (control->m_state & 0x8u) != 0;
    }
    std::vector<std::string> Keys()
    {
        std::vector<std::string> keys;
        for (SettingsSection* s = host.m_settings.GetFirstSection(); s; s = s->GetNext()) {
            if (std::string(s->GetName()) != GameOptions::kSection)
                continue;
            for (SettingsPair* p = s->GetFirstPair(); p; p = p->GetNext())
                keys.push_back(p->GetKey());
        }
        return keys;
    }

    FakeGameOptionsHost host;
    // Declared after the host it is given, so the host already exists when this is built and is
    // still there when it is destroyed.
    GameOptions options{&host};
};

}  // namespace

TEST_F(OptionsScreenTest, EditsOfThreeTabsReachTheOptionsInOneApply)
{
    ReadSettings("[options]\nvehicle=1\n");
    ASSERT_TRUE(Enter(new OptionsScreen(false, OptionsPane::kGeneral)));
    Send(1, 305);  // messages kept 90 days
    Send(1, 283);  // to Sound
    ASSERT_NE(Pane(), nullptr);
    EXPECT_EQ(Pane()->GetTab(), OptionsPane::kSound);
    EXPECT_TRUE(OptionsPane::Pending().pending);
    Send(1, 244);  // effects off
    Send(1, 297);  // to Alerts
    EXPECT_EQ(Pane()->GetTab(), OptionsPane::kAlerts);
    Send(1, 241);  // resource alerts off
    // The edit made two tabs earlier is still held back; nothing but Apply may bring it into the
    // options.
    EXPECT_EQ(options.m_messageRetention, 0);
    // Only the difference counts, so saves made before Apply do not matter.
    const int savesBefore = host.saves;
    Send(1, OptionsPane::kAlertsApply);
    // Each of the fifteen options is set and saved in turn, changed or not, though only three were
    // edited.
    EXPECT_EQ(host.saves - savesBefore, 15);
    EXPECT_EQ(options.m_messageRetention, 1);
    // Switching something off stores 1, as with the resource alerts below; 0 stands for on.
    EXPECT_EQ(options.m_soundFx, 1);
    EXPECT_EQ(options.m_resource, 1);
    // Read from the file as 1 and never edited, so it has to pass through Apply without falling
    // back to its default.
    EXPECT_EQ(options.m_vehicle, 1);
    EXPECT_FALSE(OptionsPane::Pending().pending);
    EXPECT_NE(Current<MainMenuPane>(), nullptr);
}

TEST_F(OptionsScreenTest, ApplyCallsTheSettersInItsOrder)
{
    // Starting without keys is what makes the order visible: had the file held some, those would
    // keep their places and hide the order of the calls.
    ReadSettings("");
    ASSERT_TRUE(Enter(new OptionsScreen(false, OptionsPane::kGeneral)));
    Send(1, OptionsPane::kGeneralApply);
    // Each setter adds its key to the empty section as it saves.
    const std::vector<std::string> expected = {
        "messageretention", "autosave", "tacticsqueueretention", "turnLength", "soundLevel",
        "soundfx",          "music",    "building",              "vehicle",    "utility",
        "vegetation",       "vignette", "resource",              "submitalert", "UseWindowsCursor"};
    EXPECT_EQ(Keys(), expected);
}

TEST_F(OptionsScreenTest, TheSoundBarActsAtOnceAndCloseRestoresTheKeptLevel)
{
    ReadSettings("[options]\nsoundLevel=4\n");
    ASSERT_TRUE(Enter(new OptionsScreen(false, OptionsPane::kGeneral)));
    Send(1, 283);
    ASSERT_EQ(Pane()->GetTab(), OptionsPane::kSound);
    auto* bar = dynamic_cast<gbuiScrollbar*>(Pane()->GetLayout().GetControlById(OptionsPane::kSoundBarId));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(Pane()->GetEdited()[OptionsPane::kSoundLevel], 4);
    // Headless there is no thumb picture to size a thumb of share 20.
    bar->SetThumbSize(0.0f);
    bar->SetValue(7.0f, true);
    Send(32, OptionsPane::kSoundBarId);
    // The level changes without Apply, and the host hears the new volume at the same moment.
    EXPECT_EQ(options.m_soundLevel, 7);
    ASSERT_FALSE(host.volumes.empty());
    EXPECT_EQ(host.volumes.back(), GameOptions::VolumeForLevel(7));
    Send(1, OptionsPane::kSoundClose);
    // Close sets back the level of 4 read from the file, although 7 had already reached the
    // options.
    EXPECT_EQ(options.m_soundLevel, 4);
    EXPECT_FALSE(OptionsPane::Pending().pending);
}

TEST_F(OptionsScreenTest, CloseAfterASwitchDropsTheEdits)
{
    ReadSettings("");
    ASSERT_TRUE(Enter(new OptionsScreen(false, OptionsPane::kGeneral)));
    Send(1, 311);  // a week a turn
    Send(1, 282);  // to Graphics
    EXPECT_TRUE(OptionsPane::Pending().pending);
    Send(1, OptionsPane::kGraphicsClose);
    EXPECT_FALSE(OptionsPane::Pending().pending);
    EXPECT_EQ(options.m_turnLength, 0);
    // Entered again, the screen starts from the options, so the dropped edit must not come back:
    // the turn length is 0, and button 307 is marked instead of 311.
    ASSERT_TRUE(Enter(new OptionsScreen(false, OptionsPane::kGeneral)));
    EXPECT_EQ(Pane()->GetEdited()[OptionsPane::kTurnLength], 0);
    EXPECT_TRUE(Selected(307));
    EXPECT_FALSE(Selected(311));
}

TEST_F(OptionsScreenTest, GroupsMarkTheirValueAndAValueOutsideMarksNothing)
{
    ReadSettings("[options]\nmessageretention=2\ntacticsqueueretention=4\n");
    // Set directly after reading, so the pane really meets a value that none of its buttons stands
    // for; it marks none and does not pick the nearest.
    options.m_autosave = 9;
    ASSERT_TRUE(Enter(new OptionsScreen(false, OptionsPane::kGeneral)));
    EXPECT_FALSE(Selected(306));
    EXPECT_FALSE(Selected(305));
    EXPECT_TRUE(Selected(303));
    EXPECT_TRUE(Selected(352));
    for (int32_t id : {310, 308, 309, 304})
        EXPECT_FALSE(Selected(id)) << id;
    // Any event code of a radio control acts, a hover as much as a press.
    Send(18, 308);
    EXPECT_EQ(Pane()->GetEdited()[OptionsPane::kAutosave], 1);
    EXPECT_TRUE(Selected(308));
}

TEST_F(OptionsScreenTest, TheCursorCheckBoxFollowsItsSelectedBit)
{
    ReadSettings("[options]\nUseWindowsCursor=1\n");
    ASSERT_TRUE(Enter(new OptionsScreen(false, OptionsPane::kGraphics)));
    EXPECT_TRUE(Selected(OptionsPane::kCursorCheckId));
    gbuiBasicControl* check = Pane()->GetLayout().GetControlById(OptionsPane::kCursorCheckId);
    // The command carries no value of its own and the pane reads the bit, so the test clears it
    // before sending.
    check->SetState(check->m_state & ~0x8u, false);
    Send(1, OptionsPane::kCursorCheckId);
    EXPECT_EQ(Pane()->GetEdited()[OptionsPane::kUseWindowsCursor], 0);
    Send(1, OptionsPane::kGraphicsApply);
    EXPECT_EQ(options.m_useWindowsCursor, 0);
}

TEST_F(OptionsScreenTest, TabButtonsAndTheirTabs)
{
    struct Case {
        int32_t tab, id, target;
    };
    // Tabs are numbered 0 General, 1 Graphics, 2 Sound and 3 Alerts. Every tab has its own three
    // button ids, so the last two cases, which ask for an id of another tab, give -1.
    const Case cases[] = {{0, 281, 3}, {0, 282, 1}, {0, 283, 2}, {1, 291, 0}, {1, 292, 3}, {1, 293, 2},
                          {2, 296, 0}, {2, 297, 3}, {2, 298, 1}, {3, 284, 0}, {3, 300, 1}, {3, 301, 2},
                          {0, 291, -1}, {2, 281, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(OptionsPane::TabButtonTarget(c.tab, c.id), c.target) << c.tab << " " << c.id;
    // Tab numbers outside 0 to 3 still give a usable answer: 7 yields a pane, and -1 the General
    // layout.
    EXPECT_EQ(OptionsPane::PaneForTab(7), 42);
    EXPECT_STREQ(OptionsPane::LayoutForTab(-1), "OptionsGeneral.uil");
    EXPECT_EQ(OptionsPane::PaneForTab(OptionsPane::kAlerts), 43);
}

TEST_F(OptionsScreenTest, CreditsAndBackLandOnGeneral)
{
    ReadSettings("");
    ASSERT_TRUE(Enter(new OptionsScreen(false, OptionsPane::kGeneral)));
    Send(1, OptionsPane::kCreditsId);
    ASSERT_NE(Current<CreditsPane>(), nullptr);
    // Back builds the options screen anew, so the pane is fetched again below and not kept from
    // before the credits.
    Send(1, CreditsPane::kBackId);
    ASSERT_NE(Pane(), nullptr);
    EXPECT_EQ(Pane()->GetTab(), OptionsPane::kGeneral);
}
