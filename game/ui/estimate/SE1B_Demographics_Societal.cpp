// The societal demographics page (pane 54): the subject's attribute levels,
// a character's competencies, a group's training levels, a place's
// conditions and a city's averages over its neighbourhoods.
#include <cstdio>
#include <string>

#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "Neighborhood.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "SE1B_DemographicsPages.h"
#include "Scenario.h"
#include "StrategicEstimateView.h"
#include "gbuiBasicControl.h"

namespace {

GamePane* MakeSocietalPage(const PaneTableEntry&) { return new SE1B_Demographics_Societal(); }

// Registers the maker during static initialization; the value itself carries no information.
const bool g_societalPageRegistered = [] {
    PaneHostScreen::SetPaneMaker(SE1B_Demographics_Societal::kPaneNumber, MakeSocietalPage);
    return true;
}();

std::string SocietalShareText(float share)
{
    char text[64];
    // The doubled percent sign prints as one, and the share gets one decimal: 12.34 becomes "% of
    // Population: 12.3". The size argument keeps the text inside the buffer.
    std::snprintf(text, sizeof text, "%% of Population: %.1f", static_cast<double>(share));
    return text;
}

}  // namespace

void SE1B_Demographics_Societal::ShowPage()
{
    (void)g_societalPageRegistered;
    SE1B_DemographicsPage::ShowPage();
    if (ShowOwnPanel(kPanelId))
        Fill();
}

void SE1B_Demographics_Societal::Fill()
{
    // A null title ends the fill here, before the game pointer below is dereferenced without a
    // test.
    gbuiBasicControl* title = StartFill(kTitleId);
    if (!title)
        return;
    GameData& game = *GameData::GetCurrent();
    switch (subject.kind) {
    case 1:
        if (const Character* c = subject.character) {
            title->SetText(c->Name.c_str());
            AddHeaderRow("Attributes");
            AddValueRow("Public Influence", c->GenPopInfluence);
            AddValueRow("Economic Well-Being", c->EconRating);
            // The stored number is shown as it is under this label, with no inversion; the group
            // and alliance cases do the same.
            AddValueRow("Violence Intolerance", c->ViolenceTolerance);
            AddValueRow("Violence Unwillingness", c->ViolenceUnwillingness);
            AddValueRow("Sense of Civic Duty", c->CivicDuty);
            AddValueRow("Ambition", c->PoliticalAmbition);
            AddValueRow("Will", c->Will);
            AddValueRow("Domestic Opinion Sensitivity", c->DomesticOpinionSensitivity);
            AddValueRow("Foreign Opinion Sensitivity", c->InternOpinionSensitivity);
            AddHeaderRow("Competencies");
            for (const std::string& skill : c->Skills)
                AddTextRow(skill);
            // An empty skill list gets an explicit row, so that the heading does not stand alone.
            if (c->Skills.empty())
                AddTextRow("None");
        }
        break;
    // Only kind 2 is taken as a group here. Kind 10, which the policies and loyalty pages also
    // treat as a group, falls to the default and adds no rows.
    case 2:
        if (const Group* g = subject.group) {
            title->SetText(g->Name.c_str());
            AddHeaderRow("Attributes");
            AddValueRow("Public Influence", g->GenPopInfluence);
            AddValueRow("Economic Well-Being", g->EconWellBeing);
            AddValueRow("Violence Intolerance", g->ViolenceTolerance);
            AddValueRow("Violence Unwillingness", g->ViolenceUnwillingness);
            AddValueRow("Sense of Civic Duty", g->CivicDuty);
            AddHeaderRow("Training Levels");
            AddValueRow("Nonviolent Intervention", g->TrainingOppDirect);
            AddValueRow("Support & Logistics", g->TrainingOppSupport);
            AddValueRow("Political", g->TrainingRegPolitical);
            AddValueRow("Repression", g->TrainingRegSecurity);
        }
        break;
    case 3:
        if (const PoliticalOrg* a = subject.alliance) {
            title->SetText(a->Name.c_str());
            AddHeaderRow("Attributes");
            AddValueRow("Public Influence", a->GenPopInfluence);
            AddValueRow("Violence Intolerance", a->ViolenceTolerance);
            AddValueRow("Violence Unwillingness", a->ViolenceUnwillingness);
            AddValueRow("Communications Security", a->CommSecurity);
            AddValueRow("Communications Efficiency", a->CommEfficiency);
            AddValueRow("Domestic Opinion Sensitivity", a->DomesticOpinionSensitivity);
            AddValueRow("Foreign Opinion Sensitivity", a->InternOpinionSensitivity);
        }
        break;
    case 5:
    case 6: {
        // Both kinds show a Neighborhood with the same rows; only the subject field it comes from
        // differs.
        const Neighborhood* place = subject.kind == 5 ? subject.neighborhood : subject.region;
        if (place) {
            title->SetText(place->Name.c_str());
            AddHeaderRow("Attributes");
            AddValueRow("Health", place->Health);
            AddValueRow("Literacy", place->Literacy);
            AddValueRow("Unemployment", place->Unemployment);
            AddValueRow("Economic Well-Being", place->EconomicWellBeing);
            // Written as a text row because the share is a float shown with one decimal, while the
            // other figures here are passed as values.
            AddTextRow(SocietalShareText(place->PercentOfPopulation));
        }
        break;
    }
    case 9:
        if (const CityData* city = subject.city) {
            title->SetText(city->Name.c_str());
            AddHeaderRow("Attributes");
            // Running sums of value x share, each step cut to a whole number.
            int32_t health = 0, literacy = 0, unemployment = 0, wellBeing = 0;
            float shares = 0.0f;
            for (const Neighborhood* place : game.Neighborhoods) {
                // Neighbourhoods belong to the city when their CityName equals its Name; the rest
                // are left out of the sums and of the shares alike.
                if (!place || place->CityName != city->Name)
                    continue;
                const float share = place->PercentOfPopulation;
                // The cut happens on every pass, not once at the end. Health 55 at share 0.5 makes
                // 27.5, kept as 27; a second place with 33 at 0.5 makes 43.5, kept as 43, where an
                // uncut sum would reach 44. Moving the cast out of the loop would change the
                // figures shown. The loyalty page, by contrast, sums in float.
                health = static_cast<int32_t>(static_cast<float>(health) + static_cast<float>(place->Health) * share);
                literacy =
                    static_cast<int32_t>(static_cast<float>(literacy) + static_cast<float>(place->Literacy) * share);
                unemployment = static_cast<int32_t>(static_cast<float>(unemployment) +
                                                    static_cast<float>(place->Unemployment) * share);
                wellBeing = static_cast<int32_t>(static_cast<float>(wellBeing) +
                                                 static_cast<float>(place->EconomicWellBeing) * share);
                // Added uncut, unlike the four sums, since it is both the divisor for the averages
                // and the figure in the last row.
                shares += share;
            }
            // Takes shares by reference and is called only after the loop, so it sees the full
            // total. A sum of 43 over shares of 1.0 gives 43. With no matching neighbourhoods the
            // total is 0, and each average is then 0 instead of a division by zero.
            auto average = [&](int32_t sum) {
                return shares > 0.0f ? static_cast<int32_t>(static_cast<float>(sum) * (1.0f / shares)) : 0;
            };
            AddValueRow("Health", average(health));
            AddValueRow("Literacy", average(literacy));
            AddValueRow("Unemployment", average(unemployment));
            AddValueRow("Economic Well-Being", average(wellBeing));
            // For a city this is the total of its neighbourhoods' shares, not an average.
            AddTextRow(SocietalShareText(shares));
        }
        break;
    default: break;
    }
}

bool SE1B_Demographics_Societal::OnCommand(const gbuiEvent& event)
{
    // Without the estimate view the event is reported as unhandled and neither the click nor a
    // tooltip follows.
    if (!GetStrategicEstimateView())
        return false;
    PlayPageClick(event);
    if (event.m_controlId == kListId)
        ShowRowTooltip(event);
    return true;
}
