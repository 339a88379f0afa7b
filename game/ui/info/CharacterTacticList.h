// The alliance selector (pane 1): a drop-down list, built in code, in which
// the player chooses the alliance the in-game panes work for. The choice is
// the game's current alliance; the list's selected index is an index into
// the game's political organisations.
#pragma once

#include <cstdint>

#include "ScreenPart.h"

class gbuiComboBox;

class CharacterTacticList : public GamePane {
public:
    static constexpr int32_t kPaneNumber = 1;
    static constexpr int32_t kListId = 3;

    // Builds the styles and controls and fills the list, the movement
    // selected. With no organisation the list is empty and still built.
    bool CreateLayout() override;
    // A change of selection sets the current alliance (an index outside the
    // list leaves it) and refreshes the information panel in any case;
    // true for every event.
    bool OnCommand(const gbuiEvent& event) override;

    gbuiComboBox* GetList() const;

private:
    gbuiBasicControl* m_rootStatic = nullptr;  // the layout owns it
};
