/*
 * Fills the information panes of a neighbourhood and of a city, which share one layout and its
 * control ids. The neighbourhood pane reads its figures directly from its subject. The city pane
 * first gathers the neighbourhoods whose CityName equals the city's Name, then derives everything
 * from them: levels from the largest, well-being as a weighted mean, and cultural lines from all.
 * In both, an event is offered to the list first and only then tested for the place and cultural
 * controls. RefreshOwn uses the subject unchecked, so it must be set by then.
 */
#include "CityCSIP.h"

#include <map>
#include <set>

#include "Building.h"
#include "CulturalAttributePopup.h"
#include "GameData.h"
#include "Neighborhood.h"
#include "Scenario.h"
#include "gbuiBasicControl.h"
#include "gbuiEvent.h"

namespace {

GamePane* MakeNeighborhoodCSIP(const PaneTableEntry&) { return new NeighborhoodCSIP(); }
GamePane* MakeCityCSIP(const PaneTableEntry&) { return new CityCSIP(); }

// One initialiser registers both makers, since both panes live here.
const bool g_cityCSIPRegistered = [] {
    PaneHostScreen::SetPaneMaker(NeighborhoodCSIP::kPaneNumber, MakeNeighborhoodCSIP);
    PaneHostScreen::SetPaneMaker(CityCSIP::kPaneNumber, MakeCityCSIP);
    return true;
}();

// The ids are matched to the roles by position, not by name. Forward (516) stands before close
// (514) here although the ids run the other way, so do not sort them.
constexpr InfoPaneFrame::Roles kRegionLayoutRoles = {
    RegionLayoutIds::kFrameId, RegionLayoutIds::kTitleId,  RegionLayoutIds::kBackId,  RegionLayoutIds::kForwardId,
    RegionLayoutIds::kCloseId, RegionLayoutIds::kTargetId, RegionLayoutIds::kNotesId,
};

// Support, enthusiasm and fear of one neighbourhood.
void FillNeighborhoodLevels(GamePaneLayout& layout, const GameData& game, const Neighborhood& n)
{
    SetLabelledGauge(layout.GetControlById(RegionLayoutIds::kRegimeSupportId), 46, n.GetSupport(game.RegimeName));
    SetLabelledGauge(layout.GetControlById(RegionLayoutIds::kMovementSupportId), 46, n.GetSupport(game.MovementName));
    SetLabelledGauge(layout.GetControlById(RegionLayoutIds::kEnthusiasmId), 49, n.Enthusiasm);
    SetLabelledGauge(layout.GetControlById(RegionLayoutIds::kFearId), 46, n.Fear);
}

// The share is already a percentage and is not scaled: 12.34 is shown as 12.3%.
void SetPopulationShare(gbuiBasicControl* control, float percent)
{
    if (control)
        control->SetTextFormat("Percent of Total Population: %3.1f%%", static_cast<double>(percent));
}

// The lines are taken by position, in the order CulturalLines produces them, with gender before
// age group. Any count other than five shows nothing at all.
void ShowCulturalLinesIn(PaneHostScreen* host, const std::vector<std::string>& lines)
{
    if (!host || lines.size() != 5)
        return;
    if (auto* popup = dynamic_cast<CulturalAttributePopup*>(host->GetPaneByNumber(CulturalAttributePopup::kPaneNumber))) {
        popup->ethnicityText = lines[0];
        popup->religionText = lines[1];
        popup->genderText = lines[2];
        popup->ageGroupText = lines[3];
        popup->miscText = lines[4];
    }
    // Shown only after the texts have been stored, so the pop-up does not open with those of an
    // earlier city.
    host->ShowPane(true, CulturalAttributePopup::kPaneNumber);
}

}  // namespace

// --- Neighbourhood (12)

NeighborhoodCSIP::NeighborhoodCSIP()
    : InfoPaneOn<Neighborhood>(kPaneNumber, kLayout, kRegionLayoutRoles, TargetSlot::Neighborhood, 5)
{
    (void)g_cityCSIPRegistered;
}

void NeighborhoodCSIP::CreateOwn()
{
    SetText(kListCaptionId, "Buildings");
    EnableListEvents(kListId);
}

void NeighborhoodCSIP::RefreshOwn(GameData& game)
{
    const Neighborhood& n = *subject;
    SetText(kPlaceId, n.CityName);
    FillNeighborhoodLevels(m_layout, game, n);
    SetLabelledGauge(ControlById(kWellBeingId), 34, n.EconomicWellBeing);
    SetPopulationShare(ControlById(kPopulationId), n.PercentOfPopulation);
    std::vector<std::string> names;
    // Null buildings are left out, so a row's number can be lower than the building's index in the
    // vector.
    for (const Building* b : n.Buildings) {
        if (b)
            names.push_back(b->Name);
    }
    FillNameList(kListId, names);
}

bool NeighborhoodCSIP::OnOwnCommand(const gbuiEvent& event)
{
    // The list has the first say because its events may carry codes other than 1, which the next
    // test turns away.
    if (OpenListed(event, kListId))
        return true;
    if (event.m_code != 1 || !subject)
        return false;
    if (event.m_controlId == kPlaceId) {
        OpenNamed(event);
        return true;
    }
    if (event.m_controlId == kCulturalId) {
        PlayClick();
        // The fallback texts go in with age group before gender, the reverse of the city's five
        // lines, so the two orders cannot be swapped for one another.
        OpenCulturalAttributes(subject->CulturalLabelIndices,
                               InfoPaneFrame::CulturalLines{"No predominant ethnicity", "No predominant religion",
                                                            "No predominant age group", "No predominant gender"},
                               true);
        return true;
    }
    return false;
}

// --- City (13)

CityCSIP::CityCSIP() : InfoPaneOn<CityData>(kPaneNumber, kLayout, kRegionLayoutRoles, TargetSlot::City, 9)
{
    (void)g_cityCSIPRegistered;
}

void CityCSIP::CreateOwn()
{
    SetText(kListCaptionId, "Neighborhoods");
    EnableListEvents(kListId);
}

// The name must match exactly, including case. Null entries are dropped here, and Largest,
// RefreshOwn and CulturalLines rely on that when they dereference each part. The pointers still
// belong to the game.
std::vector<Neighborhood*> CityCSIP::Gather(const GameData& game, const std::string& city)
{
    std::vector<Neighborhood*> parts;
    for (Neighborhood* n : game.Neighborhoods) {
        if (n && n->CityName == city)
            parts.push_back(n);
    }
    return parts;
}

Neighborhood* CityCSIP::Largest(const std::vector<Neighborhood*>& parts)
{
    Neighborhood* largest = nullptr;
    for (Neighborhood* n : parts) {
        // The strict comparison keeps the first of equal shares: with 0, 30 and 30 the second
        // neighbourhood wins. A share of 0 or less is never chosen.
        if (n->PercentOfPopulation > 0.0f && (!largest || n->PercentOfPopulation > largest->PercentOfPopulation))
            largest = n;
    }
    return largest;
}

void CityCSIP::RefreshOwn(GameData& game)
{
    SetText(kPlaceId, subject->Location);
    const std::vector<Neighborhood*> parts = Gather(game, subject->Name);
    // Sums for the population-weighted mean. Shares of 30 and 20 with well-being 50 and 59 give
    // 1500 + 1180 = 2680 over 50, or 53.6, which the cast further down cuts to 53.
    float total = 0.0f;
    float weighted = 0.0f;
    for (const Neighborhood* n : parts) {
        total += n->PercentOfPopulation;
        weighted += static_cast<float>(n->EconomicWellBeing) * n->PercentOfPopulation;
    }
    static constexpr int32_t kFigures[] = {kRegimeSupportId, kMovementSupportId, kWellBeingId, kEnthusiasmId,
                                           kFearId,          kPopulationId,      kListId};
    Neighborhood* largest = Largest(parts);
    // A negative share from the data can leave the total at 0 or below while
    // one share is the largest: no mean to take then.
    const bool show = largest && total > 0.0f;
    // Controls are shown again as well as hidden, because the pane may have hidden them for a city
    // without figures before.
    for (int32_t id : kFigures) {
        if (gbuiBasicControl* control = ControlById(id)) {
            if (show)
                control->Show(false);
            else
                control->Hide(false);
        }
    }
    // Leaving here keeps the null neighbourhood and the zero divisor away from the lines below.
    if (!show)
        return;
    // These four levels are those of the largest neighbourhood alone, not means over the city.
    FillNeighborhoodLevels(m_layout, game, *largest);
    SetLabelledGauge(ControlById(kWellBeingId), 34, static_cast<int32_t>(weighted / total));
    SetPopulationShare(ControlById(kPopulationId), total);
    std::vector<std::string> names;
    for (const Neighborhood* n : parts)
        names.push_back(n->Name);
    FillNameList(kListId, names);
}

std::vector<std::string> CityCSIP::CulturalLines(const GameData& game, const std::vector<Neighborhood*>& parts)
{
    std::set<std::string> ethnicities;
    std::set<std::string> religions;
    // Both arrays are indexed by the label index itself, so age has five slots of which only 2 to
    // 4 are used.
    float age[5] = {};
    float gender[2] = {};
    for (const Neighborhood* n : parts) {
        for (int32_t index : n->CulturalLabelIndices) {
            // The label index tells the kind: 0 and 1 gender, 2 to 4 age group, 5 to 10 religion,
            // 11 to 16 ethnicity; others are ignored. Ethnicities and religions are merely
            // collected, while gender and age add up the shares of the neighbourhoods carrying the
            // label.
            if (index >= 11 && index <= 16)
                ethnicities.insert(game.GetCulturalLabelName(index));
            else if (index >= 5 && index <= 10)
                religions.insert(game.GetCulturalLabelName(index));
            else if (index >= 2 && index <= 4)
                age[index] += n->PercentOfPopulation;
            else if (index == 0 || index == 1)
                gender[index] += n->PercentOfPopulation;
        }
    }
    // The set removes duplicates and sorts by text, so B, A, A becomes "A, B" whatever the order
    // of the neighbourhoods.
    auto joined = [](const std::set<std::string>& texts, const char* none) {
        if (texts.empty())
            return std::string(none);
        std::string out;
        for (const std::string& text : texts)
            out += (out.empty() ? "" : ", ") + text;
        return out;
    };
    std::vector<std::string> lines;
    lines.push_back("Ethnicity:  " + joined(ethnicities, "No predominant ethnicity"));
    lines.push_back("Religion:  " + joined(religions, "No predominant religion"));
    // Equal sums, including 0 and 0 when no neighbourhood has a gender label, name no gender.
    if (gender[0] > gender[1])
        lines.push_back("Gender:  " + game.GetCulturalLabelName(0));
    else if (gender[0] < gender[1])
        lines.push_back("Gender:  " + game.GetCulturalLabelName(1));
    else
        lines.push_back("Gender:  No predominant gender");
    // A group must beat both others outright. Sums of 20, 45 and 10 name label 3; 30, 30 and 10
    // name none.
    if (age[2] > age[3] && age[2] > age[4])
        lines.push_back("Age Group: " + game.GetCulturalLabelName(2));
    else if (age[2] < age[3] && age[3] > age[4])
        lines.push_back("Age Group: " + game.GetCulturalLabelName(3));
    else if (age[2] < age[4] && age[3] < age[4])
        lines.push_back("Age Group: " + game.GetCulturalLabelName(4));
    else
        lines.push_back("Age Group:  No predominant age group");
    // Nothing is gathered for this line, but it has to be there: ShowCulturalLinesIn accepts
    // exactly five.
    lines.push_back("Misc:  ");
    return lines;
}

bool CityCSIP::OnOwnCommand(const gbuiEvent& event)
{
    if (OpenListed(event, kListId))
        return true;
    if (event.m_code != 1 || !subject)
        return false;
    if (event.m_controlId == kPlaceId) {
        OpenNamed(event);
        return true;
    }
    if (event.m_controlId == kCulturalId) {
        PlayClick();
        // The lines are worked out anew at each click from the game's present data. Without a game
        // only the click is heard.
        if (GameData* game = GameData::GetCurrent())
            ShowCulturalLinesIn(Host(), CulturalLines(*game, Gather(*game, subject->Name)));
        return true;
    }
    return false;
}
