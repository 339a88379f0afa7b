// The debug panel (pane 6): the game's debug lines and four switches of the
// model's debug output.
#pragma once

#include <cstdint>

#include "ScreenPart.h"

class DebugPanel : public GamePane {
public:
    static constexpr int32_t kPaneNumber = 6;
    static constexpr const char* kLayout = "DebugPanel.uil";
    static constexpr int32_t kListId = 183;
    // The switches' buttons in order: rolls, results, support, policy.
    static constexpr int32_t kFirstButtonId = 184;
    static constexpr int32_t kLastButtonId = 187;
    // Rows the list shows at once.
    static constexpr int32_t kVisibleRows = 7;

    bool CreateLayout() override;
    // A button toggles its switch and shows it pressed while on; true for
    // every event.
    bool OnCommand(const gbuiEvent& event) override;
    // Appends the debug lines the list lacks and keeps its last lines in
    // view (the top while fewer than a screenful).
    void Update() override;
};
