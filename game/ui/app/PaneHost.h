// The pane host: every in-game pane that is not tied to one view, made at
// once by the pane factory and shown or hidden by its number, with the
// information panes' subject history and the strategic estimate's pages.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ErrorReporter.h"
#include "GameScreens.h"
#include "ScreenPart.h"

// How a table pane is built (the placeholders keep the same kind).
enum class PaneKind { Game, Popup, FrontEnd };

struct PaneTableEntry {
    int32_t number;
    const char* className;
    // Null: the pane builds its controls in code.
    const char* layout;
    PaneKind kind;
    // Left shown by the factory.
    bool shown;
    // Showing it counts it among the open modal panes.
    bool counts;
};

// The model object an information pane is opened on; kind as
// GameData::ClassifyName answers it.
struct PaneSubject {
    int32_t kind = 0;
    void* object = nullptr;
    std::string name;
};

// Panes the host opens on a subject.
class SubjectPane {
public:
    virtual ~SubjectPane() = default;
    virtual void SetSubject(const PaneSubject& subject) = 0;
};

class PaneHostScreen : public InGameScreen, public IInGamePanes {
public:
    static constexpr int32_t kPaneCount = 65;
    // Pane numbers 0..67 have a slot; 0, 66 and 67 never hold a pane.
    static constexpr int32_t kSlotCount = 68;
    static constexpr int32_t kFirstEstimatePane = 49;
    static constexpr int32_t kLastEstimatePane = 65;

    // The 65 panes in number order; null outside 1..65.
    static const PaneTableEntry* FindPaneEntry(int32_t number);
    // Builds the pane of a table entry. Each pane class registers its maker
    // (PaneMakers.cpp); numbers without one get a placeholder of the entry's
    // kind.
    using PaneMaker = GamePane* (*)(const PaneTableEntry& entry);
    static void SetPaneMaker(int32_t number, PaneMaker maker);
    static GamePane* MakePane(const PaneTableEntry& entry);

    // The host whose factory ran last and that still lives; null otherwise.
    static PaneHostScreen* GetCurrent();

    PaneHostScreen();
    ~PaneHostScreen() override;

    // The part the in-game root adds: its CreatePanes runs the factory and
    // its removal deletes every pane and then the host.
    GameView* GetViewPart() const { return GetView(); }

    // The factory: every table pane in number order, stopping at the first
    // that fails to create (the earlier ones stay). Panes 2, 3, 5 and 27 stay
    // shown, the others are hidden without counting. True when the host
    // holds any pane.
    bool CreatePanes();

    // The pane's shown flag afterwards; false for a number outside 0..67.
    // A number without a pane leaves its flag unchanged.
    bool ShowPane(bool show, int32_t number) override;
    bool IsPaneShown(int32_t number) const;
    // Null when the factory did not get that far.
    GamePane* GetPaneByNumber(int32_t number) const;

    // The estimate's control layout (49) and its pages (50..65).
    void ShowEstimate(bool show);
    void ShowEstimatePage(int32_t number);
    // Hides the information panes 7..13, then shows the one asked for.
    void ShowCSIP(int32_t number);

    // --- Subjects and their history
    // Opens the information pane of the named subject and records the name;
    // a name of no kind, or whose pane is missing, opens nothing.
    void ShowSubjectByName(const std::string& name);
    void HistoryBack();
    void HistoryForward();
    // Forward steps back to an entry after the current one.
    bool CanGoForward() const;
    const std::vector<std::string>& GetHistory() const { return m_history; }
    int32_t GetHistoryIndex() const { return m_historyIndex; }

    // Hands the texts and the flag to the error pane of that number.
    void SetPaneTexts(const char* first, const char* second, int32_t flag, int32_t number);
    void SetPaneMessage(const char* message, const char* title, int32_t action, int32_t pane) override
    {
        SetPaneTexts(message, title, action, pane);
    }

    // Where showing a counting pane counts (the in-game root's open modal
    // count); the host's own counter until set.
    void SetModalCounter(int32_t* counter) { m_pModalCount = counter ? counter : &m_ownModalCount; }
    int32_t GetModalCount() const { return *m_pModalCount; }

private:
    void RecordSubject(const std::string& name);

    std::array<int32_t, kSlotCount> m_paneIds{};
    std::array<uint8_t, kSlotCount> m_shown{};
    std::array<uint8_t, kSlotCount> m_counting{};
    std::vector<std::string> m_history;
    int32_t m_historyIndex = 0;
    bool m_historyNavigating = false;
    bool m_forwardAllowed = false;
    int32_t m_ownModalCount = 0;
    int32_t* m_pModalCount = &m_ownModalCount;
};
