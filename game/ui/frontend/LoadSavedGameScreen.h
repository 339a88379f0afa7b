// The load screen: the saved games of "Saves", the selected one's title,
// date, difficulty and chosen victory conditions, and its load through the
// loading screen; and the in-game prompt (pane 39) that leads to it.
#pragma once

#include <cstdint>
#include <string>

#include "GameScreens.h"
#include "SavedHeaderList.h"
#include "ScreenPart.h"

class LoadSavedGamePane : public SavedHeaderListPane {
public:
    static constexpr const char* kPattern = "*.sav";
    static constexpr const char* kAutosaveName = "CurrentSave.sav";

    bool CreateLayout() override;
    bool OnCommand(const gbuiEvent& event) override;
    // The selected save through the loading screen; false without a
    // selection or when the loading screen refused.
    bool LoadSelected();
    // The game in play, kept in a file when the player left it for this
    // list: Back goes on with it instead of going to the main menu.
    void SetGameToReturnTo(const std::string& path) { m_sReturnPath = path; }
    const std::string& GetGameToReturnTo() const { return m_sReturnPath; }
    // Back: the game left, when there is one, else the main menu.
    bool GoBack();
    // Keeps the game in play in a file of its own (not among the saves)
    // for GoBack; the path, or empty when it could not be written (`why`
    // says why).
    static std::string KeepGameInPlay(std::string* why);

protected:
    float BuildLines(gbuiBasicControl& panel, const GameDataHeader& header) override;

private:
    std::string m_sReturnPath;
};

class LoadSavedGameScreen : public FrontEndScreen {
public:
    LoadSavedGameScreen() : FrontEndScreen(new LoadSavedGamePane()) {}
    LoadSavedGamePane* GetLoadPane() const { return static_cast<LoadSavedGamePane*>(GetPane()); }
};

class LayoutLoadGamePrompt : public PopupPane {
public:
    static constexpr int32_t kPaneNumber = 39;
    static constexpr int32_t kMenuPane = 36;
    static constexpr const char* kLayout = "LayoutLoadGamePrompt.uil";
    enum : int32_t { kBoxId = 624, kYesId = 627, kNoId = 628 };

    bool CreateLayout() override;
    bool OnCommand(const gbuiEvent& event) override;
    int32_t EscapeControlId() const override { return kNoId; }

private:
    gbuiBasicControl* m_pkYes = nullptr;
    gbuiBasicControl* m_pkNo = nullptr;
};
