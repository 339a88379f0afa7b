// The pane host's 65 panes: class, layout, kind, state after the factory and
// whether showing them counts; and the makers that build them.
#include <map>

#include "PaneHost.h"
#include "PlaceholderPane.h"

namespace pane_table {

// The three kinds fill the table's fourth column. For a pane without a registered maker the kind
// decides which placeholder MakePane builds; G and F end up with the same one.
constexpr PaneKind G = PaneKind::Game;
constexpr PaneKind P = PaneKind::Popup;
constexpr PaneKind F = PaneKind::FrontEnd;
// This column and the next are both bool, so the compiler accepts a letter put in the wrong one.
// The order is shown first, then counts.
constexpr bool S = true;   // shown after the factory
constexpr bool H = false;  // hidden
constexpr bool C = true;   // counting
// Shown and hidden without touching the modal count.
constexpr bool N = false;

// A row's place must match its number, since FindPaneEntry indexes by number - 1: pane 40 is read
// from index 39. The host also relies on fixed numbers, 7 to 13 for the information panes and 49
// to 65 for the estimate, so a row inserted in the middle would shift them. A row marked S must
// also be N: the factory leaves it shown without counting it, so its first hide would take the
// modal count one too low. A row left out at the end would still compile, as a zeroed entry.
constexpr PaneTableEntry kPaneTable[PaneHostScreen::kPaneCount] = {
    {1, "CharacterTacticList", nullptr, G, H, N},
    {2, "NavPanel", "NavPanel.uil", G, S, N},
    {3, "JumpMap", "JumpMap.uil", G, S, N},
    {4, "GroupCSIPSpare", "GroupCSIP.uil", G, H, C},
    {5, "FixedInfoPanel", "FixedInfoPanel.uil", G, S, N},
    {6, "DebugPanel", "DebugPanel.uil", G, H, N},
    {7, "CharacterCSIP", "CharacterCSIP.uil", P, H, C},
    {8, "GroupCSIP", "GroupCSIP.uil", P, H, C},
    {9, "AllianceCSIP", "AllianceCSIP.uil", P, H, C},
    {10, "MapFeatureCSIP", "MapFeatureCSIP.uil", P, H, C},
    {11, "RegionCSIP", "RegionCSIP.uil", P, H, C},
    {12, "NeighborhoodCSIP", "RegionCSIP.uil", P, H, C},
    {13, "CityCSIP", "RegionCSIP.uil", P, H, C},
    {14, "CulturalAttributePopup", "CulturalAttributePopup.uil", P, H, C},
    {15, "SurveyScreen", "SurveyScreen.uil", P, H, C},
    {16, "CharacterSelectorLayout", "CharacterSelectorLayout.uil", P, H, C},
    {17, "TacticSelectorLayout", "TacticSelectorLayout.uil", P, H, C},
    {18, "TargetSelectorLayout", "TargetSelectorLayout.uil", P, H, C},
    {19, "TargetBuildingDescriptionLayout", "TargetBuildingDescriptionLayout.uil", G, H, C},
    {20, "TargetCharacterDescriptionLayout", "TargetCharacterDescriptionLayout.uil", G, H, C},
    {21, "TargetGroupDescriptionLayout", "TargetGroupDescriptionLayout.uil", G, H, C},
    {22, "TargetAllianceDescriptionLayout", "TargetAllianceDescriptionLayout.uil", G, H, C},
    {23, "UnifiedMessagePane", "UnifiedMessagePane.uil", P, H, C},
    {24, "PolicyDisplay", "PolicyDisplay.uil", P, H, C},
    {25, "SupportLevelsDisplay", "SupportLevelsDisplay.uil", P, H, C},
    {26, "SupportLevelsDisplayOther", "SupportLevelsDisplayOther.uil", P, H, C},
    {27, "TacticAssembly", "TacticAssembly.uil", G, S, N},
    {28, "MessageOverlay", "MessageOverlay.uil", G, H, C},
    {29, "OrgCharacterList", "LayoutOrgScreenPopup.uil", P, H, C},
    {30, "LayoutOrgScreenPopup", "LayoutOrgScreenPopup.uil", P, H, C},
    {31, "PopupInfoScreenTime", "PopupInfoScreenTime.uil", P, H, C},
    {32, "PopupInfoscreenMessage", "PopupInfoscreenMessage.uil", P, H, C},
    {33, "PopupSubmitWarning", "PopupSubmitWarning.uil", P, H, N},
    {34, "PopupNotes", "PopupNotes.uil", P, H, C},
    {35, "LayoutPopupNextTurn", "LayoutPopupNextTurn.uil", P, H, C},
    {36, "LayoutPopupMenu", "LayoutPopupMenu.uil", P, H, C},
    {37, "LayoutPopupSaveGame", "LayoutPopupSaveGame.uil", P, H, C},
    {38, "SaveGameErrorPopup", "SaveGameErrorPopup.uil", P, H, C},
    {39, "LayoutLoadGamePrompt", "LayoutLoadGamePrompt.uil", P, H, C},
    {40, "NotebookPane", "Notebook.uil", G, H, C},
    {41, "BSODPane", "BSOD.uil", G, H, C},
    {42, "OptionsScreen", "OptionsGeneral.uil", F, H, C},
    {43, "OptionsScreen", "OptionsAlerts.uil", F, H, C},
    {44, "OptionsScreen", "OptionsGraphics.uil", F, H, C},
    {45, "OptionsScreen", "OptionsSound.uil", F, H, C},
    {46, "CreditsScreen", "LayoutGameCredits.uil", F, H, N},
    {47, "LayoutPopupDatePrompt", "LayoutPopupDatePrompt.uil", P, H, C},
    {48, "PopupVignetteScheduler", "PopupVignetteScheduler.uil", P, H, C},
    {49, "SEControlLayout", "SEControlLayout.uil", G, H, N},
    {50, "SE1A_Background", "SE1A_Background.uil", G, H, N},
    {51, "SE1B_Demographics_Control", "SE1B_Demographics_Control.uil", G, H, N},
    {52, "SE1B_Demographics_Geographic", "SE1B_Demographics_Blank.uil", G, H, N},
    {53, "SE1B_Demographics_General", "SE1B_Demographics_General.uil", G, H, N},
    {54, "SE1B_Demographics_Societal", "SE1B_Demographics_Blank.uil", G, H, N},
    {55, "SE1B_Demographics_Loyalty", "SE1B_Demographics_Blank.uil", G, H, N},
    {56, "SE1B_Demographics_Cultural_Attitudes", "SE1B_Demographics_Cultural_Attitudes.uil", G, H, N},
    {57, "SE1B_Demographics_Policies", "SE1B_Demographics_Blank.uil", G, H, N},
    {58, "SE2A_Goals_Vision", "SE2A_Goals_Vision.uil", G, H, N},
    {59, "SE2B_Pillars_Support", "SE2B_Pillars_Support.uil", G, H, N},
    {60, "SE2C_Strengths_Weaknesses", "SE2C_Strengths_Weaknesses.uil", G, H, N},
    {61, "SE2D_Assumptions", "SE2D_Assumptions.uil", G, H, N},
    {62, "SE2E_Manifesto", "SE2E_Manifesto.uil", G, H, N},
    {63, "SE3A_Cost_Benefit_Analysis", "SE3A_Cost_Benefit_Analysis.uil", G, H, N},
    {64, "SE4A_VictoryConditions", "SE4A_VictoryConditions.uil", G, H, N},
    {65, "SE4B_PhasesAndObjectives", "SE4B_PhasesAndObjectives.uil", G, H, N},
};

}  // namespace pane_table

namespace {

// Filled by the pane classes' registrations before main.
std::map<int32_t, PaneHostScreen::PaneMaker>& PaneMakerMap()
{
    // Made on the first call, so a registration that runs during static initialization finds a
    // working map whatever order the source files are initialized in.
    static std::map<int32_t, PaneHostScreen::PaneMaker> makers;
    return makers;
}

}  // namespace

// Numbers start at 1 and the array at 0: 1 gives index 0, 65 gives index 64, while 0 and 66 give
// null. The entry belongs to the constant table, so the pointer stays valid and must not be
// deleted. CreatePanes uses the result without a null check because it asks only for 1 to
// kPaneCount.
const PaneTableEntry* PaneHostScreen::FindPaneEntry(int32_t number)
{
    if (number < 1 || number > kPaneCount)
        return nullptr;
    return &pane_table::kPaneTable[number - 1];
}

void PaneHostScreen::SetPaneMaker(int32_t number, PaneMaker maker)
{
    // A later maker for the same number replaces the earlier one, and null removes it, which
    // brings the placeholder back. Only panes made afterwards are affected. The number is not
    // checked against the table.
    if (maker)
        PaneMakerMap()[number] = maker;
    else
        PaneMakerMap().erase(number);
}

GamePane* PaneHostScreen::MakePane(const PaneTableEntry& entry)
{
    // Looked up with find, because operator[] would add a null maker for an unregistered number,
    // and the call below would then go through it.
    auto it = PaneMakerMap().find(entry.number);
    if (it != PaneMakerMap().end())
        return it->second(entry);
    // Reached when no maker is registered, so the host still gets a pane for that number and its
    // factory can go on to the next. The new pane is handed to the caller; CreatePanes passes it
    // straight to its view.
    if (entry.kind == PaneKind::Popup)
        return new PlaceholderPopupPane(entry);
    return new PlaceholderPane(entry);
}
