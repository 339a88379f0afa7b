// The tactics queue: view 5 and its one pane, which lists the current,
// queued and recently completed tactics of the player's characters and
// cancels, discontinues, reorders or copies the selected one.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ScreenPart.h"

class Character;
class CharacterPortrait;
class GameData;
class Tactic;

// How rows sort: text ascending, or a number with larger values first.
// Equal keys keep the order they were inserted in.
struct TacticsQueueSortKey {
    bool numeric = false;
    int64_t number = 0;
    std::string text;
    bool operator<(const TacticsQueueSortKey& other) const
    {
        if (numeric != other.numeric)
            return numeric;
        return numeric ? number > other.number : text < other.text;
    }
};

class TacticsQueueView : public GameView {
public:
    bool CreatePanes() override;

    // The display state, kept while the game runs.
    bool m_showCompleted = false;
    bool m_showOngoing = true;
    int32_t m_selectedRow = 0;
    int32_t m_page = 0;
    int32_t m_sortKind = 1;  // 0 name, 1 starting day, 2 coordinator, 3 money, 4 manpower
    int32_t m_portraitsDay = -1;
};

class TacticsQueue : public GamePane {
public:
    static constexpr int32_t kViewIndex = 5;
    static constexpr const char* kLayout = "TacticsQueue.uil";
    enum : int32_t {
        kPortraitPanelId = 486,
        kTacticColumnId = 489,
        kFirstLabelId = 510,
        kSortNameId = 516,
        kSortCoordinatorId = 517,
        kSortDayId = 518,
        kSortMoneyId = 519,
        kSortManpowerId = 520,
        kShowAllId = 523,
        kClearListId = 524,
        kCompletedId = 525,
        kOngoingId = 526,
        kCancelId = 527,
        kCopyId = 529,
        kStatusColumnId = 530,
        kDatesColumnId = 531,
        kMoneyColumnId = 532,
        kManpowerColumnId = 533,
        // The coordinator's name, under its header beside the tactic.
        kCoordinatorColumnId = 534,
        kDiscontinueId = 546,
        kLaterId = 547,
        kEarlierId = 548,
        kPageBarId = 555,
        kPreviousPageId = 556,
        kNextPageId = 557,
        kThumbStyle = 20,
    };
    static constexpr int32_t kPortraitsPerPage = 6;
    // The columns beside the tactic column, which scroll with it.
    static constexpr int32_t kFollowingColumns[] = {kStatusColumnId, kDatesColumnId, kMoneyColumnId,
                                                    kManpowerColumnId, kCoordinatorColumnId};
    enum RowKind : int32_t { kCompleted = 0, kCurrent = 1, kQueued = 2, kAborted = 3 };
    struct Row {
        int32_t day = 0;
        Tactic* tactic = nullptr;
        int32_t kind = kQueued;
    };

    // The queue of the current tactics-queue view, when there is one.
    static TacticsQueue* GetShown();

    explicit TacticsQueue(TacticsQueueView* view);
    ~TacticsQueue() override;

    bool CreateLayout() override;
    void HideAndDelete() override;
    bool OnCommand(const gbuiEvent& event) override;
    void Update() override;
    // After the days of a turn: the queue as the model holds it now
    // (finished tactics gone, the others' dates moved on).
    void OnTurnEnded() override;
    void Refresh();

    // The key of a row under a sort kind.
    static TacticsQueueSortKey MakeSortKey(int32_t sortKind, const Row& row);
    // The rows of the player's shown characters in key order.
    static std::vector<Row> CollectRows(const GameData& game, const TacticsQueueView& state, int32_t retentionDays);
    // The page bar's thumb as a share of its track, for pages 0 ... pages.
    static float PageThumbShare(int32_t pages);
    // The "dates" column text of a tactic in a row of that kind: its planned
    // days, or, once completed, the days it started and finished.
    static std::string FormatDates(const GameData& game, const Tactic& tactic, int32_t kind = kQueued);
    // The tactic column text: name, option, target and coordinator.
    static std::string FormatTactic(const Tactic& tactic);

    void CancelTactic();
    void DiscontinueTactic();
    void CopyTactic();
    void MoveTacticEarlier();
    void MoveTacticLater();

    const std::vector<Row>& GetRows() const { return m_rows; }
    TacticsQueueView* GetView() const { return m_view; }
    // What Cancel's tooltip says for the selected row: why it is greyed when
    // the row is no queued tactic (one already current cannot be taken off
    // the queue, even before its first day).
    std::string CancelTooltip() const;
    // Why a command button (cancel, discontinue, copy, earlier, later) can
    // do nothing for the selected row now, or "" when it can: the button is
    // greyed exactly when there is a reason, and says it as its tooltip.
    std::string ButtonOffReason(int32_t id) const;
    // A command button's tooltip: what it does, or why it is greyed.
    std::string ButtonTooltip(int32_t id) const;

    int32_t GetPortraitCount() const { return static_cast<int32_t>(m_portraits.size()); }
    const CharacterPortrait* GetPortrait(int32_t i) const
    {
        return i >= 0 && i < GetPortraitCount() ? m_portraits[static_cast<size_t>(i)].get() : nullptr;
    }

private:
    void BuildPortraits();
    void DeletePortraits();
    void ClearRows();
    void UpdateButtons();
    void ApplyStatusStates();
    // The other columns to the tactic column's scroll position.
    void ScrollColumnsWithTactics();
    // The selected row of the tactic column, or null.
    const Row* SelectedRow() const;
    int32_t PageCount() const;

    TacticsQueueView* m_view = nullptr;
    std::vector<std::unique_ptr<CharacterPortrait>> m_portraits;
    std::vector<Row> m_rows;
};

// Whether a coordinator in this status can no longer take a copied tactic.
bool IsTacticsQueueCopyBarred(int32_t status);
