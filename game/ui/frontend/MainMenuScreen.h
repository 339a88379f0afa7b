// The main menu, the front end's hub: start a scenario, load a game, the
// options, the hall of fame, the help file, quit; and the splash screen that
// shows the legal notice for five seconds before it.
#pragma once

#include <cstdint>

#include "HelpFile.h"
#include "GameScreens.h"
#include "ScreenPart.h"

// The menu's layout and its commands.
class MainMenuPane : public GamePane {
public:
    static constexpr const char* kLayoutFile = "LayoutMainMenu.uil";
    static constexpr const char* kHelpFile = ::kHelpFile;
    enum : int32_t {
        kNewGame = 23,
        kLoadGame = 24,
        kOptions = 25,
        kHelp = 26,
        kQuit = 27,
        kHallOfFame = 148,
        kVersionText = 102,
    };

    ~MainMenuPane() override;
    // The layout with its texts, the version text in 102, shown.
    bool CreateLayout() override;
    // The click on every code 1, then the control's command; false once the
    // menu switched to another screen.
    bool OnCommand(const gbuiEvent& event) override;
};

class MainMenuScreen : public FrontEndScreen {
public:
    // The front-end music starts unless it plays already.
    MainMenuScreen();
};
