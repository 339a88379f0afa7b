// The general demographics page (pane 53): the subject's name, picture or
// portrait, summary, notes and attribute rows, by subject kind.
#include <algorithm>
#include <string>
#include <vector>

#include "Building.h"
#include "Character.h"
#include "CharacterPortrait.h"
#include "ControlStates.h"
#include "GameData.h"
#include "GameServices.h"
#include "Group.h"
#include "GroupCSIP.h"
#include "InGameRoot.h"
#include "InfoPaneFrame.h"
#include "ModelServices.h"
#include "NiTexture.h"
#include "Neighborhood.h"
#include "PaneHost.h"
#include "PanelLines.h"
#include "PoliticalOrg.h"
#include "SE1B_DemographicsPages.h"
#include "Scenario.h"
#include "StrategicEstimateView.h"
#include "TooltipLayer.h"
#include "gbuiButton.h"
#include "gbuiGlyph2D.h"
#include "gbuiPanel.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiScrollableMultilineEditBox.h"

namespace {

// Describes one subject through a name, a picture or portrait, a summary, notes and a list of
// rows. ShowPage leads to BuildDescription, which clears the controls and then picks one Describe
// method by subject.kind, with some kinds sharing a method. Each method writes the texts first and
// then appends its rows, whose order on the page is simply the order of the calls. Notes also
// travel the other way: OnCommand stores the box's text in the string SubjectDescription picks, so
// its cases must match the notes the Describe methods show.
GamePane* MakeGeneralPage(const PaneTableEntry&) { return new SE1B_Demographics_General(); }

// Runs during static initialisation, so the pane number has its maker without a call from
// elsewhere. The constructor's void cast counts as a use of the flag.
const bool g_generalPageRegistered = [] {
    PaneHostScreen::SetPaneMaker(SE1B_Demographics_General::kPaneNumber, MakeGeneralPage);
    return true;
}();

constexpr const char* kPillarTooltip = "You have designated this Group as a Pillar of Support in the Strategic Estimate";

// The label ranges of the cultural label table.
struct LabelRange {
    // Both ends are inclusive.
    int32_t first;
    int32_t last;
};
// Together the four ranges cover labels 0 to 16 without gaps. DescribeCity sizes its arrays to 17
// and rejects labels above 16, so a new label means changing those numbers too.
constexpr LabelRange kGenderLabels{0, 1};
constexpr LabelRange kAgeLabels{2, 4};
constexpr LabelRange kReligionLabels{5, 10};
constexpr LabelRange kEthnicityLabels{11, 16};

// The name of the last label of the range in the list, or the default.
std::string LastLabelIn(const GameData& game, const std::vector<int32_t>& labels, LabelRange range,
                        const std::string& none)
{
    // The last match in list order wins, not the highest label: for ethnicity, {15, 3, 12} gives
    // the name of 12, and 3 is passed over as outside the range.
    std::string found = none;
    for (int32_t label : labels) {
        if (label >= range.first && label <= range.last)
            found = game.GetCulturalLabelName(label);
    }
    return found;
}

std::string OriginText(bool domestic, const std::string& country)
{
    // The domestic flag wins even when a country name is set; the name counts only for foreigners,
    // and an empty one becomes "Foreign".
    if (domestic)
        return "Native";
    return country.empty() ? "Foreign" : country;
}

// A population-weighted average over every region and then every
// neighbourhood; each step of the running sums cut to a whole number.
template <class Member>
int32_t NationalAverage(const GameData& game, Member member)
{
    int32_t sum = 0;
    float shares = 0.0f;
    // Regions can be passed here as well because Region converts to its base Neighborhood, so one
    // member pointer serves both lists.
    auto add = [&](const Neighborhood* place) {
        if (!place)
            return;
        // The cut happens at each step, not at the end: two places of value 5 and share 0.5 take
        // the sum from 0 to 2 (from 2.5) and then to 4 (from 4.5), and 4 / 1.0 gives 4.
        sum = static_cast<int32_t>(static_cast<float>(sum) +
                                   static_cast<float>(place->*member) * place->PercentOfPopulation);
        shares += place->PercentOfPopulation;
    };
    for (const Region* region : game.Regions)
        add(region);
    for (const Neighborhood* place : game.Neighborhoods)
        add(place);
    // Dividing by the collected shares means they need not add up to 1. With no places, or none
    // with a share, the result is 0 rather than a division by zero.
    return shares > 0.0f ? static_cast<int32_t>(static_cast<float>(sum) / shares) : 0;
}

}  // namespace

SE1B_Demographics_General::SE1B_Demographics_General() { (void)g_generalPageRegistered; }

SE1B_Demographics_General::~SE1B_Demographics_General()
{
    // Detach needs the portrait alive, so it comes before the reset.
    if (portrait)
        portrait->Detach();
    portrait.reset();
}

bool SE1B_Demographics_General::CreateLayout()
{
    LoadLayout(kLayout, nullptr, true);
    // The cast gives null if the control is missing or of another type, and BuildDescription then
    // does nothing.
    m_list = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(kListId));
    AddListScrollBar();
    // Pointing at a row explains it.
    RaiseListEventsUnderItsId(m_list, {kHoverBegin, kHoverMove, kHoverEnd});
    m_rowTooltips.clear();
    if (gbuiBasicControl* picture = m_layout.GetControlById(kPictureId)) {
        if (NiPointer<gbuiGlyph2D> glyph = picture->m_pForegroundGlyph)
            glyph->SetTexelOffset(0.0f, 0.0f);
    }
    // One portrait is made here and reused for each character; ClearDescription detaches it and
    // DescribeCharacter attaches it again.
    portrait = std::make_unique<CharacterPortrait>();
    if (gbuiBasicControl* panel = m_layout.GetControlById(kPanelId)) {
        portrait->AttachTo(panel);
        if (portrait->main && (portrait->main->m_x != kPortraitX || portrait->main->m_y != kPortraitY))
            portrait->main->SetPosition(kPortraitX, kPortraitY, false);
    }
    if (portrait->selection)
        portrait->selection->Disable(true);
    // An index of -1 stands for no character; DescribeCharacter looks up the real one.
    portrait->m_characterIndex = -1;
    portrait->Refresh(false);
    return Show();
}

void SE1B_Demographics_General::ShowPage()
{
    SE1B_DemographicsPage::ShowPage();
    // The description is rebuilt from the current subject each time the panel comes up, so nothing
    // is kept from the previous subject.
    if (ShowOwnPanel(kPanelId))
        BuildDescription();
}

// The pointer leads into the game's own object, so writing through it changes the game data and
// not a copy. It is null when the kind is unknown or its object is not set. Kinds 7 and 10 share
// the general public's text.
std::string* SE1B_Demographics_General::SubjectDescription()
{
    GameData* game = GameData::GetCurrent();
    switch (subject.kind) {
    case 1: return subject.character ? &subject.character->Description : nullptr;
    case 2: return subject.group ? &subject.group->Description : nullptr;
    case 3: return subject.alliance ? &subject.alliance->Description : nullptr;
    case 4:
    case 8: return subject.building ? &subject.building->Description : nullptr;
    case 5: return subject.neighborhood ? &subject.neighborhood->Description : nullptr;
    case 6: return subject.region ? &subject.region->Description : nullptr;
    case 9: return subject.city ? &subject.city->Description : nullptr;
    case 7:
    case 10: return game && game->GenPublic ? &game->GenPublic->Description : nullptr;
    default: return nullptr;
    }
}

// Brings the page to a common starting state: picture and pillar mark hidden, portrait detached,
// notes visible. The Describe methods therefore only switch on what their kind needs.
void SE1B_Demographics_General::ClearDescription()
{
    ClearRows();
    for (int32_t id : {kNameId, kSummaryId, kNotesId}) {
        if (gbuiBasicControl* c = m_layout.GetControlById(id))
            c->SetText("");
    }
    if (gbuiBasicControl* picture = m_layout.GetControlById(kPictureId))
        picture->Hide(false);
    if (portrait)
        portrait->Detach();
    // These must be shown again each time, because BuildDescription hides them for a kind outside
    // 1 to 10.
    for (int32_t id : {kNotesId, kNotesFrameId}) {
        if (gbuiBasicControl* c = m_layout.GetControlById(id))
            c->Show(false);
    }
    if (gbuiBasicControl* pillar = m_layout.GetControlById(kPillarId))
        pillar->Hide(false);
}

// The texture arrives as an untyped pointer and is cast without a check, so callers must pass an
// NiTexture or null. The picture control was hidden by ClearDescription and becomes visible here.
void SE1B_Demographics_General::SetSubjectPicture(void* texture)
{
    gbuiBasicControl* picture = m_layout.GetControlById(kPictureId);
    if (!picture)
        return;
    if (NiPointer<gbuiGlyph2D> glyph = picture->m_pForegroundGlyph) {
        if (texture)
            glyph->SetPicture(static_cast<NiTexture*>(texture));
        glyph->SetTexelOffset(0.0f, 0.0f);
    }
    picture->Show(false);
}

void SE1B_Demographics_General::AddCulturalRows(const std::vector<int32_t>& labels)
{
    // Dereferenced without a test here and in the Describe methods: they rely on BuildDescription
    // having returned early when there is no game.
    const GameData& game = *GameData::GetCurrent();
    AddTextRow("Ethnicity: " + LastLabelIn(game, labels, kEthnicityLabels, "No predominant ethnicity"));
    AddTextRow("Religion: " + LastLabelIn(game, labels, kReligionLabels, "No predominant religion"));
    AddTextRow("Age Group: " + LastLabelIn(game, labels, kAgeLabels, "No predominant age"));
    AddTextRow("Gender: " + LastLabelIn(game, labels, kGenderLabels, "No predominant gender"));
    AddTextRow("Misc: ");
}

void SE1B_Demographics_General::BuildDescription()
{
    GameData* game = GameData::GetCurrent();
    gbuiBasicControl* name = m_layout.GetControlById(kNameId);
    if (!game || !m_list || !name)
        return;
    // Clearing comes before the kind is examined, so an unknown kind, or a Describe method that
    // returns on a null object, leaves a blank page instead of the last subject's texts.
    ClearDescription();
    // Undoes the showing of the notes that ClearDescription has just done, as there is no object
    // to hold any text.
    if (subject.kind < 1 || subject.kind > 10) {
        for (int32_t id : {kNotesFrameId, kNotesId}) {
            if (gbuiBasicControl* c = m_layout.GetControlById(id))
                c->Hide(false);
        }
        return;
    }
    switch (subject.kind) {
    case 1: DescribeCharacter(); break;
    case 2: DescribeGroup(); break;
    case 3: DescribeAlliance(); break;
    case 4:
    case 8: DescribeBuilding(); break;
    case 5:
    case 6: DescribePlace(); break;
    case 7:
    case 10: DescribeNation(); break;
    case 9: DescribeCity(); break;
    default: break;
    }
    // Both scroll positions are reset after the new texts and rows are in, so a long earlier
    // subject does not leave this one scrolled partway down.
    if (auto* notes = dynamic_cast<gbuiAutoScrollPanel*>(m_layout.GetControlById(kNotesId)))
        notes->SetScrollPosition(0.0f, 0.0f, true, false);
    m_list->SetScrollPosition(0.0f, 0.0f, true, false);
}

namespace {

// The name and notes every kind shows.
void GeneralNameAndNotes(gbuiGUIPartition& layout, const std::string& name, const std::string& notes)
{
    if (gbuiBasicControl* c = layout.GetControlById(SE1B_Demographics_General::kNameId))
        c->SetText(name.c_str());
    if (gbuiBasicControl* c = layout.GetControlById(SE1B_Demographics_General::kNotesId))
        c->SetText(notes.c_str());
}

void GeneralSummary(gbuiGUIPartition& layout, const std::string& text)
{
    // The wrap width is set before the text on each call, taken from the control's current width.
    gbuiBasicControl* c = layout.GetControlById(SE1B_Demographics_General::kSummaryId);
    if (!c)
        return;
    // A long title wraps inside the box rather than running past the page.
    c->SetWordWrapWidth(BoxWrapWidth(*c, c->m_w));
    c->SetText(text.c_str());
}

}  // namespace

void SE1B_Demographics_General::DescribeCharacter()
{
    Character* c = subject.character;
    if (!c)
        return;
    GameData& game = *GameData::GetCurrent();
    GeneralNameAndNotes(m_layout, c->Name, c->Description);
    if (portrait) {
        // The portrait works by index while the subject is a pointer, so the character is searched
        // for in the game's list. If it is not there the index stays -1.
        portrait->m_characterIndex = -1;
        for (size_t i = 0; i < game.Characters.size(); ++i) {
            if (game.Characters[i] == c)
                portrait->m_characterIndex = static_cast<int32_t>(i);
        }
        // Refresh follows the index so that it draws the new character. The selection part is
        // disabled after it, and attaching comes last to undo the detach in ClearDescription.
        portrait->Refresh(false);
        if (portrait->selection)
            portrait->selection->Disable(true);
        portrait->AttachTo(m_layout.GetControlById(kPanelId));
    }
    std::string status;
    GameServices* services = GetGameServices();
    // Without the services the key itself becomes the text, for example "STATUS_DEAD".
    auto localized = [&](const char* key) { return services ? services->GetLocalizedString(key) : std::string(key); };
    // The third summary line is normally where the character is; these status values replace the
    // place with a state. Values 7 and 9 read the same.
    switch (c->Status) {
    case 6: status = localized("STATUS_IN_JAIL"); break;
    case 7:
    case 9: status = localized("STATUS_MISSING"); break;
    case 8: status = localized("IN_EXILE"); break;
    case 10: status = localized("STATUS_DEAD"); break;
    default: status = c->LocationName; break;
    }
    GeneralSummary(m_layout, c->Title + "\n" + OriginText(c->IsDomestic, c->CountryName) + "\n" + status + "\n");

    // Leading a group takes precedence over belonging to one, so only one of the two rows appears.
    // With neither, no row is added and the rows after it move up by one.
    if (c->LeaderOf)
        AddTextRow("Leader of: " + c->LeaderOf->Name);
    else if (c->MemberOf)
        AddTextRow("Member of: " + c->MemberOf->Name);
    // This row names the alliance, not the group, and is added even for the unaligned.
    AddTextRow("Member of: " + (c->Allegiance ? c->Allegiance->Name : std::string("Unaligned")));
    AddBlankRow();
    AddTextRow("Leadership Type: " + c->LeadershipStyle);
    AddValueRow("Public Profile", c->PublicProfile);
    AddValueRow("Enthusiasm", c->Enthusiasm);
    AddValueRow("Fear", c->Fear);
    AddBlankRow();
    const std::vector<int32_t>& labels = c->CulturalLabelIndices;
    // AddCulturalRows is not used because characters have "Unknown" as the default, another row
    // order, and a gender taken from the Sex field instead of the labels.
    AddTextRow("Ethnicity: " + LastLabelIn(game, labels, kEthnicityLabels, "Unknown"));
    AddTextRow("Religion: " + LastLabelIn(game, labels, kReligionLabels, "Unknown"));
    AddTextRow("Misc: ");
    AddTextRow("Age Group: " + LastLabelIn(game, labels, kAgeLabels, "Unknown"));
    AddTextRow(c->Sex ? "Gender: Male" : "Gender: Female");
}

void SE1B_Demographics_General::DescribeGroup()
{
    Group* g = subject.group;
    if (!g)
        return;
    GeneralNameAndNotes(m_layout, g->Name, g->Description);
    SetSubjectPicture(g->ImageTexture);
    // ClearDescription hid the mark, so a group that is not a pillar needs no else branch.
    if (gbuiBasicControl* pillar = m_layout.GetControlById(kPillarId); pillar && g->IsPillarOfSupport)
        pillar->Show(false);
    GeneralSummary(m_layout, OriginText(g->IsDomestic, g->CountryName) + "\n" +
                                 GroupCSIP::CategoryText(g->Category, g->bStateOwned) + "\n");
    AddTextRow("Leader: " + (g->Leader ? g->Leader->Name : std::string("None")));
    AddTextRow("Member of: " + (g->Allegiance ? g->Allegiance->Name : std::string("Unaligned")));
    AddBlankRow();
    AddValueRow("Enthusiasm", g->Enthusiasm);
    AddValueRow("Fear", g->Fear);
    AddBlankRow();
    AddCulturalRows(g->CulturalLabelIndices);
    // The number is the whole text of the row; only the row style tells manpower from money.
    AddStyledRow(std::to_string(g->Resources_Manpower), kManpowerRowStyle, nullptr);
    AddStyledRow(std::to_string(g->Resources_Money), kMoneyRowStyle, nullptr);
}

void SE1B_Demographics_General::DescribeAlliance()
{
    PoliticalOrg* a = subject.alliance;
    if (!a)
        return;
    GeneralNameAndNotes(m_layout, a->Name, a->Description);
    SetSubjectPicture(a->ImageTexture);
    GeneralSummary(m_layout, "");
    // A leaderless alliance still gets an empty row, which keeps the rows below in the same
    // places.
    AddTextRow(a->Leader ? "Leader: " + a->Leader->Name : std::string());
    AddTextRow("");
    AddBlankRow();
    // Doubled for display, unlike the other value rows on this page: a stored 3 is shown as 6.
    AddValueRow("Decision Making Style", 2 * a->DecisionMakingStyle);
    // Empty text rows fill the places where other kinds have more attributes to list.
    for (int i = 0; i < 3; ++i)
        AddTextRow("");
    AddBlankRow();
    AddStyledRow(std::to_string(a->Resources_Manpower), kManpowerRowStyle, nullptr);
    AddStyledRow(std::to_string(a->Resources_Money), kMoneyRowStyle, nullptr);
}

void SE1B_Demographics_General::DescribeBuilding()
{
    Building* b = subject.building;
    if (!b)
        return;
    GeneralNameAndNotes(m_layout, b->Name, b->Description);
    SetSubjectPicture(b->ImageTexture);
    // Destroyed is tested first, so a building with both flags set reads "Destroyed".
    const char* status = b->IsDestroyed ? "Destroyed" : (b->IsDisrupted ? "Disrupted" : "OK");
    GeneralSummary(m_layout, "Location: " + b->Location + "\nStatus: " + status + "\n");
    AddTextRow("");
    AddTextRow("");
    AddBlankRow();
    AddValueRow("Economic Significance", b->EconomicSig);
    for (int i = 0; i < 3; ++i)
        AddTextRow("");
    AddBlankRow();
}

void SE1B_Demographics_General::DescribePlace()
{
    const GameData& game = *GameData::GetCurrent();
    // Kind 5 is a neighbourhood and kind 6 a region. Both are handled through the Neighborhood
    // base, so only fields of that base can be used below.
    Neighborhood* place = subject.kind == 5 ? subject.neighborhood : subject.region;
    if (!place)
        return;
    GeneralNameAndNotes(m_layout, place->Name, place->Description);
    // A neighbourhood is located by its city, a region by the country.
    GeneralSummary(m_layout, "Location: " + (subject.kind == 5 ? place->CityName : game.CountryName) + "\n");
    AddTextRow("");
    AddTextRow("");
    AddBlankRow();
    AddValueRow("Enthusiasm", place->Enthusiasm);
    AddValueRow("Fear", place->Fear);
    AddTextRow("");
    AddTextRow("");
    AddBlankRow();
    AddCulturalRows(place->CulturalLabelIndices);
}

void SE1B_Demographics_General::DescribeNation()
{
    const GameData& game = *GameData::GetCurrent();
    std::string name = "General Public";
    // Only kind 7 takes the country's name, and only if the map offers the places interface. The
    // cast of a null map gives null, so the name then stays "General Public", as it does for kind
    // 10.
    if (subject.kind == 7) {
        if (const auto* map = dynamic_cast<const model::INationalMapPlaces*>(game.GetNationalMap()))
            name = map->GetCountryName();
    }
    GeneralNameAndNotes(m_layout, name, game.GenPublic ? game.GenPublic->Description : std::string());
    GeneralSummary(m_layout, "");
    AddTextRow("");
    AddTextRow("");
    AddBlankRow();
    // Inflation is a single figure held by the game; the next three rows are averaged from the
    // places on each call.
    AddValueRow("Inflation", game.Inflation);
    AddValueRow("Unemployment", NationalAverage(game, &Neighborhood::Unemployment));
    AddValueRow("Literacy", NationalAverage(game, &Neighborhood::Literacy));
    AddValueRow("Economic Well-Being", NationalAverage(game, &Neighborhood::EconomicWellBeing));
    AddBlankRow();
}

void SE1B_Demographics_General::DescribeCity()
{
    const GameData& game = *GameData::GetCurrent();
    CityData* city = subject.city;
    if (!city)
        return;
    GeneralNameAndNotes(m_layout, city->Name, city->Description);
    // The location depends on whether a national map is loaded: with one it is the city's IMFname,
    // without one the country name.
    GeneralSummary(m_layout, "Location: " + (game.GetNationalMap() ? city->IMFname : game.CountryName) + "\n");
    AddTextRow("");
    AddTextRow("");
    AddBlankRow();
    for (int i = 0; i < 4; ++i)
        AddTextRow("");
    AddBlankRow();
    // The city's people: every label found in its neighbourhoods, and the
    // share of each label summed.
    std::vector<float> shares(17, 0.0f);
    // Presence is kept apart from the share, so a label found only in places with a share of 0
    // still counts as found.
    std::vector<bool> present(17, false);
    for (const Neighborhood* place : game.Neighborhoods) {
        // Neighbourhoods are tied to the city by an exact match of its name, so the two strings
        // must be kept the same.
        if (!place || place->CityName != city->Name)
            continue;
        for (int32_t label : place->CulturalLabelIndices) {
            // Labels index both arrays, so anything outside 0 to 16 must be skipped before the
            // writes below.
            if (label < 0 || label > 16)
                continue;
            present[static_cast<size_t>(label)] = true;
            shares[static_cast<size_t>(label)] += place->PercentOfPopulation;
        }
    }
    auto joined = [&](LabelRange range, const char* none) {
        std::vector<std::string> names;
        for (int32_t label = range.first; label <= range.last; ++label) {
            if (present[static_cast<size_t>(label)])
                names.push_back(game.GetCulturalLabelName(label));
        }
        // std::unique removes only neighbouring repeats, so sorting must come first. Two labels
        // with the same name are then listed once, in alphabetical order rather than by label
        // number.
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        std::string text;
        for (const std::string& n : names)
            text += (text.empty() ? "" : ", ") + n;
        return text.empty() ? std::string(none) : text;
    };
    // The label whose share is strictly the largest, or the default.
    auto largest = [&](LabelRange range, const char* none) {
        int32_t best = -1;
        bool tie = false;
        for (int32_t label = range.first; label <= range.last; ++label) {
            const float share = shares[static_cast<size_t>(label)];
            if (!present[static_cast<size_t>(label)])
                continue;
            // Testing best first keeps -1 from being used as an index. A new maximum clears an
            // earlier tie: shares 0.3, 0.3, 0.4 tie at the second label, but the third wins.
            // Shares 0.4, 0.4, 0.3 keep the tie and give the default text, as does a range with no
            // label present.
            if (best < 0 || share > shares[static_cast<size_t>(best)]) {
                best = label;
                tie = false;
            } else if (share == shares[static_cast<size_t>(best)]) {
                tie = true;
            }
        }
        return best < 0 || tie ? std::string(none) : game.GetCulturalLabelName(best);
    };
    AddTextRow("Ethnicity: " + joined(kEthnicityLabels, "No predominant ethnicity"));
    AddTextRow("Religion: " + joined(kReligionLabels, "No predominant religion"));
    AddTextRow("Age Group: " + largest(kAgeLabels, "No predominant age"));
    AddTextRow("Gender: " + largest(kGenderLabels, "No predominant gender"));
    AddTextRow("Misc: ");
}

bool SE1B_Demographics_General::OnCommand(const gbuiEvent& event)
{
    if (!GetStrategicEstimateView())
        return false;
    PlayPageClick(event);
    TooltipLayer* tooltip = GetPaneTooltipLayer();
    switch (event.m_controlId) {
    // The list's hover events arrive under its own id because CreateLayout asked for them to be
    // raised that way.
    case kListId: ShowRowTooltip(event); break;
    case kPillarId:
        if (!tooltip)
            break;
        // Begin and move are treated alike, so the tooltip follows the pointer until the hover
        // ends.
        if (event.m_code == kHoverBegin || event.m_code == kHoverMove)
            tooltip->ShowTooltip(event.m_position[0], event.m_position[1], kPillarTooltip);
        else if (event.m_code == kHoverEnd)
            tooltip->EndHover(event.m_pControl);
        break;
    case kNotesId:
        // Any event from the notes box, whatever its code, copies the box's text into the
        // subject's description. A null text is stored as an empty string, and without a subject
        // nothing is written.
        if (std::string* description = SubjectDescription()) {
            if (gbuiBasicControl* notes = m_layout.GetControlById(kNotesId))
                *description = notes->GetText() ? notes->GetText() : "";
        }
        break;
    default: break;
    }
    return true;
}
