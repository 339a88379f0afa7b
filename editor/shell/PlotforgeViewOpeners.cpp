// The openers of the editing dialogs.
#include "editor/shell/PlotforgeView.h"

void CPlotforgeView::OnBackgroundGoal() {}
void CPlotforgeView::OpenDemographics(const std::string&, const std::string&) {}
void CPlotforgeView::OpenMapFeatures(const std::string&, const std::string&) {}
void CPlotforgeView::OnCityMaps() {}
void CPlotforgeView::OnCulturalAttitudes() {}
void CPlotforgeView::OnTactics() {}
void CPlotforgeView::OpenObjectives(const std::string&) {}
void CPlotforgeView::OpenAlliances(const std::string&, const std::string&) {}
void CPlotforgeView::OpenGroups(int, const std::string&, const std::string&) {}
void CPlotforgeView::OpenCharacters(int, const std::string&, const std::string&) {}
PolicyTable CPlotforgeView::MakePolicyTable() const { return {}; }
void CPlotforgeView::StoreAlliancesFromDialog(CAlliancesDlg&, int) {}
void CPlotforgeView::StoreGroupsFromDialog(CGroupsDlg&) {}
void CPlotforgeView::StoreCharactersFromDialog(CCharactersDlg&) {}
void CPlotforgeView::ClearCharacterTactics() {}
void CPlotforgeView::RecomputePolicySupport() {}
void CPlotforgeView::OnWorklistDblClk() {}
void CPlotforgeView::RemoveWorklistText(const std::string&) {}
