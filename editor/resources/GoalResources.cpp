// The templates and texts of the scenario-wide dialogs: Background and
// Goal, Cultural Attitudes and its overview, Objectives and Tactics.
#include "editor/resources/GoalIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "platform/mfc/MfcResources.h"

namespace {

using mfc::Kind;
using namespace plotforge_ids;

constexpr DWORD kMultiline = ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL;

mfc::DialogResource BackgroundGoalTemplate()
{
    mfc::DialogResource d;
    d.id = int(kBackgroundGoalDialog);
    d.caption = "Background & Goal";
    d.cx = 516;
    d.cy = 357;
    d.font = "MS Sans Serif";
    d.controls = {
        {IDOK, Kind::Button, "OK", 404, 336, 50, 14, BS_DEFPUSHBUTTON},
        {IDCANCEL, Kind::Button, "Cancel", 459, 336, 50, 14},
        {mfc::kStaticId, Kind::Static,
         "To the degree required by the user for proper decision-making in the scenario, background text should "
         "include information on the following topics (checkboxes are provided so you can check off topics as you "
         "complete them):",
         7, 7, 502, 18},
    };
    const char* topics[] = {"Topography",
                            "Climate && Weather",
                            "Transportation",
                            "Political Situation/Climate",
                            "Security Forces",
                            "Regime's/Dictator's Rise to Power",
                            "Regime's/Dictator's Sources of Legitimacy",
                            "Decision-Making Realities within the Regime",
                            "Relevant Historical Information",
                            "Foreign Influences/Issues",
                            "Economy",
                            "Class/Caste Issues",
                            "Religious Issues",
                            "Ethnic Issues",
                            "Public Mood"};
    for (int i = 0; i < 15; ++i)
        d.controls.push_back({kFirstTopicCheck + i, Kind::Button, topics[i], 14 + (i % 3) * 166, 30 + (i / 3) * 12,
                              160, 10, BS_AUTOCHECKBOX | WS_TABSTOP});
    const std::vector<mfc::ControlResource> rest = {
        {mfc::kStaticId, Kind::Static, "", 7, 94, 502, 1, SS_SUNKEN},
        {mfc::kStaticId, Kind::Static,
         "Write the goal that the player will use to create and guide his/her strategy.  The clearest goal will be "
         "short and unambiguous.",
         7, 100, 502, 9},
        {mfc::kStaticId, Kind::Static, "Goal", 7, 113, 100, 9},
        {kGoalEdit, Kind::Edit, "", 7, 123, 502, 40, kMultiline | WS_TABSTOP},
        {mfc::kStaticId, Kind::Static, "Background", 7, 169, 100, 9},
        {kBackgroundEdit, Kind::Edit, "", 7, 179, 502, 150, kMultiline | WS_TABSTOP},
    };
    d.controls.insert(d.controls.end(), rest.begin(), rest.end());
    return d;
}

mfc::DialogResource TacticsTemplate()
{
    mfc::DialogResource d;
    d.id = int(kTacticsDialog);
    d.caption = "Tactics";
    d.cx = 327;
    d.cy = 431;
    d.controls = {
        {kTacticsGrid, Kind::Grid, "", 7, 7, 256, 417, WS_TABSTOP},
        {IDOK, Kind::Button, "OK", 270, 7, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, Kind::Button, "Cancel", 270, 24, 50, 14, WS_TABSTOP},
    };
    return d;
}

struct GoalString {
    UINT id;
    const char* text;
};

const GoalString kGoalStrings[] = {
    {3021, "[enter background text]"},
    {3022, "[enter goal text]"},
    {3120, "Tactic"},
    {3121, "Enable"},
};

const mfc::Registration goalRegistration([] {
    mfc::RegisterDialogResource(BackgroundGoalTemplate());
    mfc::RegisterDialogResource(TacticsTemplate());
    for (const GoalString& s : kGoalStrings)
        mfc::RegisterString(s.id, s.text);
});

}  // namespace
