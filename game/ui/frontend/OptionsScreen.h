// The options screen: the game options on four tabs (General, Graphics,
// Sound, Alerts). In the front end each tab is a screen of its own; in a
// game the pane host holds one pane per tab (42 to 45). Edits wait in one
// program-wide pending set across tab switches until they are applied.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "GameScreens.h"
#include "PanelLines.h"
#include "ScreenPart.h"

class GameOptions;

class OptionsPane : public GamePane {
public:
    enum Tab : int32_t { kGeneral = 0, kGraphics = 1, kSound = 2, kAlerts = 3 };
    // The edited values, one per option with a setter.
    enum Setting : int32_t {
        kMessageRetention,
        kAutosave,
        kTacticsQueueRetention,
        kTurnLength,
        kSoundLevel,
        kSoundFx,
        kMusic,
        kBuilding,
        kVehicle,
        kUtility,
        kVegetation,
        kVignette,
        kUseWindowsCursor,
        kResource,
        kSubmitAlert,
        kSettingCount
    };
    using Values = std::array<int32_t, kSettingCount>;
    // Kept between two tabs; `pending` is false at start-up.
    struct PendingOptions {
        Values values{};
        bool pending = false;
    };
    static PendingOptions& Pending();

    enum : int32_t {
        kRootPanelId = 123,
        kCreditsId = 319,
        kCursorCheckId = 362,
        kSoundBarId = 318,
        kSoundBarThumbStyle = 144,
        // Apply and close, close, per tab.
        kGeneralApply = 185,
        kGeneralClose = 186,
        kGraphicsApply = 290,
        kGraphicsClose = 289,
        kSoundApply = 294,
        kSoundClose = 295,
        kAlertsApply = 288,
        kAlertsClose = 287,
        // Every tab's title, and the lines that say the options were not
        // saved (made in code, under the buttons).
        kTitleId = 121,
        kNotSavedId = 5100,
    };
    // The lines under the buttons when Apply could not write the settings:
    // this, the writer's cause, then kNotSavedEnd.
    static constexpr const char* kNotSaved = "Your options were not saved in App.ini: ";
    static constexpr const char* kNotSavedEnd = ". They stay in force until you quit.";
    static constexpr int32_t kCreditsPane = 46;
    static constexpr int32_t kMaxRadios = 5;
    struct RadioGroup {
        int32_t tab;
        Setting setting;
        int32_t count;
        std::array<int32_t, kMaxRadios> ids;
    };
    static const std::array<RadioGroup, 12>& RadioGroups();

    OptionsPane(bool inGame, int32_t tab);
    ~OptionsPane() override;

    // The tab's layout, its groups marked; in a game control 123 goes under
    // the root.
    bool CreateLayout() override;
    // In a game: the game panels hidden, the values read again and marked.
    void OnLayoutShown() override;
    // The click, then the tab's command; false once this screen or pane was
    // switched or closed.
    bool OnCommand(const gbuiEvent& event) override;

    // "OptionsGeneral.uil" .. by tab; any other tab is General's.
    static const char* LayoutForTab(int32_t tab);
    // Pane 42 .. 45 by tab; any other tab is 42.
    static int32_t PaneForTab(int32_t tab);
    // The tab a tab button switches to on this tab; -1 for another control.
    static int32_t TabButtonTarget(int32_t tab, int32_t id);

    int32_t GetTab() const { return m_tab; }
    bool IsInGame() const { return m_inGame; }
    const Values& GetEdited() const { return m_edited; }
    // The lines telling the last Apply's failure (none while there is
    // none), and their words joined.
    const PanelLines& GetNotSavedLines() const { return m_notSaved; }
    std::string GetNotSavedText() const;

    // The options the screens edit (the application's); null without one.
    static GameOptions* Options();
    // The fifteen values of the options, in Setting order.
    static Values ReadOptions(const GameOptions& options);

private:
    void LoadEdited();
    // Marks the groups, the check box and the sound bar from the edited
    // values and turns the tab captions upright.
    void BuildTab();
    void MarkGroups();
    void MarkGroup(const RadioGroup& group);
    void KeepPending();
    // The setters with the pending values; false when the settings file
    // could not be written (the options hold all the same), said on the tab.
    bool Apply();
    // Lines under the buttons saying why the settings were not written;
    // an empty cause takes them away.
    void TellNotSaved(const std::string& why);
    bool Close();
    bool SwitchTab(int32_t tab);
    bool ShowCredits();
    void TurnTabCaptions();

    bool m_inGame;
    bool m_created = false;
    int32_t m_tab;
    Values m_edited{};
    PanelLines m_notSaved;
    // The frame's height before it grew round the lines; 0 while it has
    // not.
    float m_frameHeight = 0.0f;
};

class OptionsScreen : public FrontEndScreen {
public:
    OptionsScreen(bool inGame, int32_t tab) : FrontEndScreen(new OptionsPane(inGame, tab)) {}
    OptionsPane* GetOptionsPane() const { return static_cast<OptionsPane*>(GetPane()); }
};
