// What the screens ask of the game's application: starting, saving and
// emptying the game, switching screens, its texts, music and options. The
// application installs itself; tests install a fake.
#pragma once

#include <cstdint>
#include <string>

class AppScreen;
class GameOptions;

class GameServices {
public:
    virtual ~GameServices() = default;
    // Starts the scenario or loads the saved game asked for last; false when
    // it failed (the game is then empty). Runs on the loading thread.
    virtual bool StartGame() = 0;
    // The game into the saves folder under that name; false when it could
    // not be written (the old file is kept), with why in `why` when given.
    virtual bool SaveGame(const char* name, std::string* why = nullptr) = 0;
    // Empties the game.
    virtual void ClearGame() = 0;
    // The autosave period in days (7, 30, 90 or 365).
    virtual int32_t GetAutosaveDays() = 0;
    // The option "DebugMode".
    virtual int32_t GetDebugMode() = 0;
    // Makes the screen current (its Enter first); false when Enter refused.
    virtual bool SetCurrentScreen(AppScreen* screen) = 0;
    // The localised text of the id. Safe on the loading thread.
    virtual std::string GetLocalizedString(const char* id) = 0;
    // The front end's music fades out over the seconds given.
    virtual void StopMusic(float fadeOut) = 0;
    // What the loading thread starts: the scenario or saved game's path and
    // the difficulty (1 to 5; 0 for a saved game).
    virtual void SetGameToStart(const std::string& path, int32_t difficulty) = 0;
    // A new main menu becomes the current screen.
    virtual void ReturnToMainMenu() = 0;
    // The player's options; null when there are none (every option reads
    // as its default then).
    virtual GameOptions* GetOptions() { return nullptr; }
    // Plays the sound of that key once (the click is key 3).
    virtual void PlaySoundKey(int32_t /*key*/) {}
    // Starts the sound of that key looping, fading in; its handle (-1 when
    // nothing plays). StopLoop fades it out and ends it.
    virtual int32_t PlayLoopKey(int32_t /*key*/, float /*fadeIn*/) { return -1; }
    virtual void StopLoop(int32_t /*handle*/, float /*fadeOut*/) {}
};

// Null when none is installed: the screens then start, save, clear and
// switch nothing.
GameServices* GetGameServices();
void SetGameServices(GameServices* services);
