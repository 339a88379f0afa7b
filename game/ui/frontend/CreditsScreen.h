// The credits: the lines of "Credits.txt" in a scrolling panel, headings
// (lines starting with "*") set apart. A front-end screen opened from the
// General options, and in a game pane 46.
#pragma once

#include <cstdint>

#include "GameScreens.h"
#include "PanelLines.h"
#include "ScreenPart.h"

class CreditsPane : public GamePane {
public:
    static constexpr const char* kLayout = "LayoutGameCredits.uil";
    static constexpr const char* kCreditsFile = "Credits.txt";
    static constexpr int32_t kPaneNumber = 46;
    static constexpr int32_t kOptionsPane = 42;
    enum : int32_t { kBackId = 330, kPanelId = 345, kLineStyle = 341, kHeadingStyle = 342, kFirstLineId = 10000 };
    // A read takes at most this many characters; the rest of a longer line
    // comes as a line of its own.
    static constexpr int32_t kReadChars = 2000;

    explicit CreditsPane(bool inGame) : m_inGame(inGame) {}
    ~CreditsPane() override;

    // The layout and the lines; a missing "Credits.txt" leaves the panel
    // empty.
    bool CreateLayout() override;
    bool OnCommand(const gbuiEvent& event) override;

    const PanelLines& GetLines() const { return m_lines; }

private:
    void ReadCredits();

    bool m_inGame;
    PanelLines m_lines;
};

class CreditsScreen : public FrontEndScreen {
public:
    explicit CreditsScreen(bool inGame) : FrontEndScreen(new CreditsPane(inGame)) {}
    CreditsPane* GetCreditsPane() const { return static_cast<CreditsPane*>(GetPane()); }
};
