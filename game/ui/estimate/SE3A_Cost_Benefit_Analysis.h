// Tab F of section II: the movement's candidate courses of action with
// their costs and benefits and the regime's likely response, the regime's
// own course, and the course chosen. Read-only once the first day has passed.
#pragma once

#include "SE2Page.h"

class gbuiScrollableListOfStrings;

class SE3A_Cost_Benefit_Analysis : public SE2Page {
public:
    static constexpr int32_t kPaneNumber = 63;
    static constexpr const char* kLayout = "SE3A_Cost_Benefit_Analysis.uil";
    enum : int32_t {
        kPanelId = 255,
        kNameId = 257,
        kAddId = 258,
        kDeleteId = 259,
        kListId = 260,
        kCostId = 263,
        kChooseId = 264,
        kRegimeId = 265,
        kResponseId = 267,
    };
    static constexpr const char* kChosenSuffix = " (Chosen)";
    // Why the course's controls are greyed with none listed.
    static constexpr const char* kNoCourse = "Add a course of action first.";

    SE3A_Cost_Benefit_Analysis() : SE2Page(kPanelId, kLayout) {}
    bool CreateLayout() override;
    // Disables the six writing controls once the first day has passed.
    void Update() override;
    bool OnCommand(const gbuiEvent& event) override;

    // One row per course, the chosen one marked.
    void FillList();
    // The selected course's texts, its controls enabled; none selected
    // empties and disables them.
    void ShowSelected();

protected:
    void ShowPage() override;

private:
    gbuiScrollableListOfStrings* List();
    // The selected row when it names a course, else -1.
    int32_t SelectedCourse();
    void Select(int32_t row);
};
