// The in-game menu (pane 36) with its own exit prompt, the next-turn pop-up
// (pane 35) that sends the player to the strategic estimate, and the notes
// pop-up (pane 34) that edits one model object's notes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ScreenPart.h"

class ExitPrompt;

class LayoutPopupMenu : public PopupPane {
public:
    static constexpr int32_t kPaneNumber = 36;
    static constexpr const char* kLayout = "LayoutPopupMenu.uil";
    enum : int32_t {
        kPanelId = 601,
        kLoadId = 602,
        kSaveId = 603,
        kOptionsId = 604,
        kQuitId = 605,
        kExitId = 606,
        kResumeId = 607,
    };

    LayoutPopupMenu();
    ~LayoutPopupMenu() override;
    bool CreateLayout() override;
    bool OnCommand(const gbuiEvent& event) override;
    int32_t EscapeControlId() const override { return kResumeId; }
    // Keeps the backdrop rule for the prompt too.
    void Update() override;

    ExitPrompt& GetExitPrompt() { return *m_pExitPrompt; }
    IClosePrompt* GetOwnPrompt() override;
    // The buttons 602..607 in id order.
    std::array<gbuiBasicControl*, 6> m_apkButtons{};

private:
    std::unique_ptr<ExitPrompt> m_pExitPrompt;
};

class LayoutPopupNextTurn : public PopupPane {
public:
    static constexpr int32_t kPaneNumber = 35;
    static constexpr const char* kLayout = "LayoutPopupNextTurn.uil";
    enum : int32_t { kPanelId = 619, kTextId = 620, kEstimateId = 621, kCloseId = 622 };

    bool CreateLayout() override;
    bool OnCommand(const gbuiEvent& event) override;
    int32_t EscapeControlId() const override { return kCloseId; }
};

class PopupNotes : public PopupPane {
public:
    static constexpr int32_t kPaneNumber = 34;
    static constexpr const char* kLayout = "PopupNotes.uil";
    enum : int32_t { kPanelId = 674, kWidthId = 675, kTextId = 724, kCancelId = 682, kOkId = 685 };

    ~PopupNotes() override;
    bool CreateLayout() override;
    // Puts the target's notes into the text field.
    void OnLayoutShown() override;
    bool OnCommand(const gbuiEvent& event) override;
    int32_t EscapeControlId() const override { return kCancelId; }
    // Kind: 1 character, 2 group, 3 alliance, 4 and 8 building or map
    // feature, 5 neighbourhood, 6 region, 9 city; other kinds have no notes.
    virtual void SetTarget(int32_t kind, void* object);

    // The notes of the target; null when its kind has none.
    static std::string* NotesOf(int32_t kind, void* object);

    void* m_pkTarget = nullptr;
    int32_t m_iTargetKind = 0;
};
