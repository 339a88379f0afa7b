// The hall of fame: the records the evaluation writes ("*.hof" in
// "Saves\HOF") on the load screen's layout, and for the selected one why
// the game ended and how each chosen victory condition turned out.
#pragma once

#include "GameScreens.h"
#include "SavedHeaderList.h"

class HallOfFamePane : public SavedHeaderListPane {
public:
    static constexpr const char* kPattern = "*.hof";
    static constexpr float kContentFactor = 1.113f;
    static constexpr const char* kNoEntries = "There are no entries in the Hall of Fame yet.";

    bool CreateLayout() override;
    bool OnCommand(const gbuiEvent& event) override;

protected:
    float BuildLines(gbuiBasicControl& panel, const GameDataHeader& header) override;
};

class HallOfFameScreen : public FrontEndScreen {
public:
    HallOfFameScreen() : FrontEndScreen(new HallOfFamePane()) {}
    HallOfFamePane* GetHallOfFamePane() const { return static_cast<HallOfFamePane*>(GetPane()); }
};
