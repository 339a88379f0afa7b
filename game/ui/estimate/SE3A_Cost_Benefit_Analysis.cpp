/*
 * Shows the game's courses of action in a list and writes the player's edits straight into
 * GameData; the page keeps no copy of its own. A list row number is also the index into
 * CoursesOfAction, so a handler that changes the vector or the choice refills the list, selects a
 * row again and, where another course may now be selected, refreshes the text fields. OnCommand
 * drops edits once DayHasPassed is true, and Update greys the writing controls from then on.
 */
#include "SE3A_Cost_Benefit_Analysis.h"

#include <algorithm>
#include <cctype>

#include "ControlStates.h"
#include "GameData.h"
#include "PaneHost.h"
#include "TextFit.h"
#include "gbuiBasicControl.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiStatic.h"

namespace {

GamePane* MakeCostBenefitPage(const PaneTableEntry&) { return new SE3A_Cost_Benefit_Analysis(); }

// The initialiser runs for its side effect, telling the pane host which function builds this pane
// number. The bool only gives that call a place at namespace scope.
const bool g_costBenefitRegistered = [] {
    PaneHostScreen::SetPaneMaker(SE3A_Cost_Benefit_Analysis::kPaneNumber, MakeCostBenefitPage);
    return true;
}();

bool HasNonBlank(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
}

// A course's row: a name longer than the row ends at a word with "...",
// the mark of the chosen course kept after it, the whole in the row's
// tooltip.
void FitCourseRow(gbuiStatic& row, const std::string& name, const std::string& mark)
{
    // The test measures the text with the mark added and then puts the bare text back, so the row
    // has room for both and the mark is not added twice.
    const bool cut = CutAtWord(row, name, [&] {
        const std::string shown = row.GetText() ? row.GetText() : "";
        row.SetText((shown + mark).c_str());
        const bool fits = TextFitsWidth(row);
        row.SetText(shown.c_str());
        return fits;
    });
    const std::string shown = row.GetText() ? row.GetText() : "";
    row.SetText((shown + mark).c_str());
    row.m_toolTipText = cut ? (name + mark).c_str() : "";
}

}  // namespace

bool SE3A_Cost_Benefit_Analysis::CreateLayout()
{
    (void)g_costBenefitRegistered;
    if (!LoadPage())
        return false;
    // OnCommand tells list events apart by kListId, so those raised inside the list have to carry
    // that id: 25 refreshes the fields and the others drive the row tooltip.
    RaiseListEventsUnderItsId(Control(kListId), {25, kHoverBegin, kHoverMove, kHoverEnd});
    for (int32_t id : {kCostId, kResponseId, kRegimeId})
        ReportEveryChange(Control(id));
    return Show();
}

gbuiScrollableListOfStrings* SE3A_Cost_Benefit_Analysis::List()
{
    return dynamic_cast<gbuiScrollableListOfStrings*>(Control(kListId));
}

int32_t SE3A_Cost_Benefit_Analysis::SelectedCourse()
{
    const GameData* game = GameData::GetCurrent();
    gbuiScrollableListOfStrings* list = List();
    if (!game || !list)
        return -1;
    const int32_t row = list->GetSelectedIndex();
    // The row is checked against the vector as well as for being negative, so callers may index
    // CoursesOfAction with any result but -1.
    return row >= 0 && static_cast<size_t>(row) < game->CoursesOfAction.size() ? row : -1;
}

void SE3A_Cost_Benefit_Analysis::Select(int32_t row)
{
    gbuiScrollableListOfStrings* list = List();
    if (list && row >= 0 && row < list->GetStringCount())
        list->SetSelectedIndex(row, true, true);
}

void SE3A_Cost_Benefit_Analysis::FillList()
{
    const GameData* game = GameData::GetCurrent();
    gbuiScrollableListOfStrings* list = List();
    if (!game || !list)
        return;
    list->RemoveAllStrings();
    for (size_t i = 0; i < game->CoursesOfAction.size(); ++i) {
        const std::string& name = game->CoursesOfAction[i].name;
        const std::string mark = static_cast<int32_t>(i) == game->ChosenCourseOfAction ? kChosenSuffix : "";
        list->AddString((name + mark).c_str());
        // The row has to be in the list before it can be fitted, since the fitting measures the
        // control itself. The newest row is the last one.
        if (gbuiStatic* row = list->GetItem(list->GetStringCount() - 1))
            FitCourseRow(*row, name, mark);
    }
}

void SE3A_Cost_Benefit_Analysis::ShowSelected()
{
    const GameData* game = GameData::GetCurrent();
    const int32_t course = SelectedCourse();
    const bool valid = game && course >= 0;
    if (valid) {
        const CourseOfAction& record = game->CoursesOfAction[static_cast<size_t>(course)];
        SetEditText(Control(kCostId), record.costAndBenefit);
        SetEditText(Control(kResponseId), record.regimeResponse);
    } else {
        SetEditText(Control(kCostId), "");
        SetEditText(Control(kResponseId), "");
    }
    // After the first day the page stays read-only whatever is selected.
    const bool writable = valid && !DayHasPassed();
    // A passed day outranks a missing course as the reason given, because adding a course would
    // not help then.
    for (int32_t id : {kDeleteId, kCostId, kResponseId, kChooseId})
        SetControlEnabledSaying(Control(id), writable, DayHasPassed() ? kPlanFixed : kNoCourse);
}

void SE3A_Cost_Benefit_Analysis::ShowPage()
{
    FillList();
    Select(0);
    ShowSelected();
    if (const GameData* game = GameData::GetCurrent())
        SetEditText(Control(kRegimeId), game->RegimeCOA);
}

void SE3A_Cost_Benefit_Analysis::Update()
{
    if (!m_layout.IsShown() || !DayHasPassed())
        return;
    gbuiBasicControl* controls[] = {Control(kAddId),    Control(kDeleteId), Control(kCostId),
                                    Control(kChooseId), Control(kRegimeId), Control(kResponseId)};
    // One missing control leaves all six as they are, so this method does not grey the page by
    // halves.
    if (std::any_of(std::begin(controls), std::end(controls), [](gbuiBasicControl* c) { return !c; }))
        return;
    for (gbuiBasicControl* control : controls)
        SetControlEnabledSaying(control, false, kPlanFixed);
}

bool SE3A_Cost_Benefit_Analysis::OnCommand(const gbuiEvent& event)
{
    PlayClick(event.m_code);
    GameData* game = GameData::GetCurrent();
    if (!game)
        return true;
    const bool press = event.m_code == 1;
    // Courses are added, removed, written and chosen only before the first
    // day has passed; the list still selects and shows.
    const bool writable = !DayHasPassed();
    switch (event.m_controlId) {
    case kAddId: {
        if (!press || !writable)
            break;
        gbuiBasicControl* field = Control(kNameId);
        const std::string name = TextOf(field);
        if (name.empty())
            break;
        // A name made only of white space adds no course but still clears the field.
        if (HasNonBlank(name)) {
            // Appending leaves the existing indexes alone, so ChosenCourseOfAction needs no
            // correction here.
            game->CoursesOfAction.push_back(CourseOfAction{name, "", ""});
            FillList();
            Select(static_cast<int32_t>(game->CoursesOfAction.size()) - 1);
            ShowSelected();
        }
        if (field)
            field->SetText("");
        break;
    }
    case kDeleteId: {
        const int32_t course = SelectedCourse();
        if (!press || !writable || course < 0)
            break;
        game->CoursesOfAction.erase(game->CoursesOfAction.begin() + course);
        // ChosenCourseOfAction is an index and has to follow the erase: with course 2 chosen,
        // deleting course 0 makes it 1, deleting course 2 makes it -1, and deleting course 3
        // leaves it at 2.
        if (game->ChosenCourseOfAction == course)
            game->ChosenCourseOfAction = -1;
        else if (game->ChosenCourseOfAction > course)
            --game->ChosenCourseOfAction;
        FillList();
        Select(0);
        ShowSelected();
        break;
    }
    case kListId:
        if (event.m_code == 25)
            ShowSelected();
        else
            ShowRowTooltip(event, List());
        break;
    case kCostId:
        if (const int32_t course = SelectedCourse(); writable && course >= 0)
            game->CoursesOfAction[static_cast<size_t>(course)].costAndBenefit = TextOf(Control(kCostId));
        break;
    case kResponseId:
        if (const int32_t course = SelectedCourse(); writable && course >= 0)
            game->CoursesOfAction[static_cast<size_t>(course)].regimeResponse = TextOf(Control(kResponseId));
        break;
    case kRegimeId:
        if (writable)
            game->RegimeCOA = TextOf(Control(kRegimeId));
        break;
    case kChooseId: {
        const int32_t course = SelectedCourse();
        if (!press || !writable || course < 0)
            break;
        game->ChosenCourseOfAction = course;
        // The mark is part of the row's text, so moving it takes a refill, after which the same
        // course is selected again. Its texts have not changed, so ShowSelected is not called.
        FillList();
        Select(course);
        break;
    }
    default: break;
    }
    return true;
}
