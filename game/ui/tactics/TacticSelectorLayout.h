// The tactic selector (pane 17): the tactics the player's side may use, as
// a tree under five kinds with their options; the description of the one
// under the cursor; the days of waiting, preparation and execution with the
// dates they reach; and the choice, written into the tactic under
// construction on OK.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "ScreenPart.h"

class Character;
class Tactic;
class gbuiBasicControl;
class gbuiScrollableTreeControl;
class gbuiTreeItem;

class TacticSelectorLayout : public PopupPane {
public:
    static constexpr int32_t kPaneNumber = 17;
    static constexpr const char* kLayout = "TacticSelectorLayout.uil";
    enum : int32_t {
        kFrameId = 397,
        kScrollId = 400,
        kDescriptionId = 401,
        kPersuasionId = 403,
        kTravelId = 404,
        kDelayId = 406,
        kDelayPlusId = 407,
        kDelayMinusId = 408,
        kDelayDateId = 409,
        kPrepId = 412,
        kPrepPlusId = 413,
        kPrepMinusId = 414,
        kPrepDateId = 415,
        kExecId = 417,
        kExecPlusId = 418,
        kExecMinusId = 419,
        kExecDateId = 421,
        kCloseId = 422,
        kOkId = 423,
        kOkHintId = 424,
        kMoneyId = 553,
        kPeopleId = 554,
        kMarkerId = 743,
        kTreeId = 5000,
    };
    enum : int32_t { kItemStyleId = 62, kTreeStyleId = 28, kOpenStyleId = 60 };
    static constexpr float kRepeatSeconds = 0.2f;
    // The day boxes show three digits: what is typed or stepped to stays
    // within them, so the box shows all of the days kept.
    static constexpr uint32_t kBoxDigits = 3;
    static constexpr int32_t kMaxBoxDays = 999;

    ~TacticSelectorLayout() override;

    bool CreateLayout() override;
    void OnLayoutShown() override { Refresh(); }
    void OnLayoutHiding() override;
    // Copies the tactic under construction and rebuilds the tree.
    void Refresh();
    bool OnCommand(const gbuiEvent& event) override;
    int32_t EscapeControlId() const override { return kCloseId; }
    void Update() override;

    void ShowKind(gbuiTreeItem* item);
    void ShowTactic(gbuiTreeItem* item, bool keepDays);
    void ShowOption(gbuiTreeItem* item);
    void ClearChoice();
    void ClearEstimates();
    void UpdateEstimates();
    // Writes the copy into the tactic under construction.
    void TakeChoice();
    // Whether OK may be pressed.
    bool CanTakeChoice() const;

    // The kind node texts (1 to 5) and their descriptions; empty for others.
    static const char* KindName(int32_t kind);
    static const char* KindDescription(const std::string& name);

    gbuiScrollableTreeControl* GetTree() const { return m_tree; }
    // Why a greyed tactic's item is off, "" for a live item: its tooltip.
    std::string OffReason(const gbuiBasicControl* item) const;
    gbuiTreeItem* selectedItem = nullptr;

    // The working copy.
    std::string tacticName = "None";
    Tactic* prototype = nullptr;
    std::string optionName = "None";
    int32_t optionIndex = 0;
    Character* actor = nullptr;
    int32_t travelDays = 0;
    int32_t persuasionDays = 0;
    int32_t delayDays = 0;
    int32_t prepDays = 0;
    int32_t execDays = 1;

private:
    void ReactToSelection(bool keepDays);
    void ApplyDelayRule();
    void SetDescription(const char* text);
    int32_t LeaderPersuasionDays() const;

    gbuiScrollableTreeControl* m_tree = nullptr;  // the layout owns it
    // The greyed tactics' items of the tree shown and why each is off; the
    // item's own tooltip holds its whole name when the name is cut.
    std::map<const gbuiBasicControl*, std::string> m_offReasons;
};
