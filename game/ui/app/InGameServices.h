// What the in-game screens ask of the game's application: starting, saving
// and emptying the game, and the options they read. The application installs
// itself; tests install a fake.
#pragma once

#include <cstdint>

class InGameServices {
public:
    virtual ~InGameServices() = default;
    // Starts the scenario or loads the saved game asked for last; false when
    // it failed (the game is then empty). Runs on the loading thread.
    virtual bool StartGame() = 0;
    // The game into the saves folder under that name; false when it could
    // not be written (the old file is kept).
    virtual bool SaveGame(const char* name) = 0;
    // Empties the game.
    virtual void ClearGame() = 0;
    // The autosave period in days (7, 30, 90 or 365).
    virtual int32_t GetAutosaveDays() = 0;
    // The option "DebugMode".
    virtual int32_t GetDebugMode() = 0;
};

// Null when none is installed: the screens then start, save and clear
// nothing.
InGameServices* GetInGameServices();
void SetInGameServices(InGameServices* services);
