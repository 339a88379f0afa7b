// The entity tables of a scenario's CSV form: alliances, characters, groups,
// buildings, neighbourhoods, regions and national-map features, one record
// per data row in file order.
#include <string_view>

#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "GameVocabulary.h"
#include "Group.h"
#include "HtmlLog.h"
#include "LoadStop.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "ScenarioImportRules.h"

namespace model::scenario {

namespace {

// Negative because 0 is a real category number in both tables below.
constexpr int32_t kNoMatch = -1;

// One entry serves characters and groups, with a number for each because they can differ. "Media
// Independent" is 10 for a character and 9 for a group, and "StateMedia" has a number for groups
// only.
struct CategoryText {
    std::string_view text;
    int32_t character;  // kNoMatch: not a character's category
    int32_t group;      // kNoMatch: not a group's category
    bool stateOwned;    // a group of this category is state media
};

// Whole text, case-sensitive, the first equal entry decides.
constexpr CategoryText kSocialCategories[] = {
    {"", 0, 0, false},
    {"Academic Professional", 1, 1, false},
    {"Academic/Professional", 1, 1, false},
    {"Acad/Prof", 1, 1, false},
    {"Agriculture", 2, 2, false},
    {"Agricultural", 2, 2, false},
    {"Government", 3, 3, false},
    {"Bureaucracy", 3, 3, false},
    {"Commerce", 4, 4, false},
    {"Business", 4, 4, false},
    {"Criminal", 5, 5, false},
    {"Judicial", 6, 6, false},
    {"Labor", 7, 7, false},
    {"Legislative", 8, 8, false},
    {"Media", 9, 9, false},
    {"Media, State-Controlled", 9, 9, true},
    {"Media (State-Controlled)", 9, 9, true},
    {"StateMedia", kNoMatch, 9, true},
    // Groups know one media category; characters tell independents apart.
    {"Media Independent", 10, 9, false},
    {"Media, Independent", 10, 9, false},
    {"Media (Independent)", 10, 9, false},
    {"Military", 11, 11, false},
    {"Miscellaneous", 12, 12, false},
    {"NGO", 13, 13, false},
    {"Paramilitary", 14, 14, false},
    {"Police", 15, 15, false},
    {"Political", 16, 16, false},
    {"Religious", 17, 17, false},
    {"Security", 18, 18, false},
    {"General Public", 19, 19, false},
};

// Returns a pointer into the constant table, which stays valid, or null for unknown text. Empty
// text does match, through the first entry, so a missing category column sets category 0, while
// unknown text leaves the record's category as it was constructed.
const CategoryText* FindSocialCategory(const std::string& text)
{
    for (const CategoryText& entry : kSocialCategories) {
        if (entry.text == text)
            return &entry;
    }
    return nullptr;
}

// Building categories 0..8, then the national-map features' 9..31.
constexpr std::string_view kBuildingCategories[] = {
    "BLDG_NONE",
    "BLDG_MEDIA",
    "BLDG_UNIVERSITY",
    "BLDG_COURT",
    "BLDG_GOVERNMENT",
    "BLDG_SHOP",
    "BLDG_POLICE",
    "BLDG_JAIL",
    "BLDG_TOWNSQUARE",
    "BLDG_CUSTOM_IMF",
    "BLDG_IMF_VILLAGE",
    "BLDG_IMF_LIVESTOCK_FARM",
    "BLDG_IMF_RICE_PADDY",
    "BLDG_IMF_PLOWED_FARM",
    "BLDG_IMF_TREE_FARM",
    "BLDG_IMF_LABOR_CAMP",
    "BLDG_IMF_MILITARY_BASE",
    "BLDG_IMF_PRISON",
    "BLDG_IMF_ELECTRIC_POWER_PLANT",
    "BLDG_IMF_NUCLEAR_POWER_PLANT",
    "BLDG_IMF_MINE",
    "BLDG_IMF_LOGGING",
    "BLDG_IMF_OIL_WELL",
    "BLDG_IMF_OIL_REFINERY",
    "BLDG_IMF_INSURGENT_CAMP",
    "BLDG_IMF_REFUGEE_CAMP",
    "BLDG_IMF_RURAL_CLINIC",
    "BLDG_IMF_AIRPORT",
    "BLDG_IMF_BORDER_CROSSING",
    "BLDG_IMF_BRIDGE",
    "BLDG_IMF_ROAD_RAIL_CROSSING",
    "BLDG_IMF_ROAD_JUNCTION",
};
// An entry's place in the table is its stored category number, so a new entry in the middle would
// shift the numbers after it. This count marks where the city part ends: BLDG_TOWNSQUARE is 8, and
// 9 is the first map feature.
constexpr int32_t kNumCityBuildingCategories = 9;

// The category number of the text among the first `limit` entries, or kNoMatch.
int32_t FindBuildingCategory(const std::string& text, int32_t limit)
{
    // The limit decides which part of the table a caller may match. With a limit of 9,
    // "BLDG_CUSTOM_IMF" finds nothing; with the full size it gives 9. The second bound keeps a
    // larger limit from reading past the end.
    for (int32_t i = 0; i < limit && i < static_cast<int32_t>(std::size(kBuildingCategories)); ++i) {
        if (kBuildingCategories[i] == text)
            return i;
    }
    return kNoMatch;
}

void LogRed(const std::string& line) { GetHtmlLog().WriteText(kLogRed, line.c_str()); }

// "Group": every item naming a group ties the place and the group together.
void LinkPresentGroups(GameData& game, const CsvRow& row, Building& place)
{
    // Groups are found by name, so they must be read before the places. The group keeps the
    // address of the place, which therefore has to outlive the link. Unknown names are skipped,
    // and a name listed twice is linked twice.
    for (const std::string& item : BarList(Text(row, "Group"))) {
        Group* group = game.FindGroup(item);
        if (!group)
            continue;
        group->Buildings.push_back(&place);
        place.PresentGroups.push_back(group);
    }
}

// Turns the text into an index and then the index back into text. The match is case-sensitive, so
// "Ideologue" does not match and the index stays as the character was constructed; the text is
// then replaced by the name for that index.
void ReadLeadershipStyle(const CsvRow& row, Character& c)
{
    c.LeadershipStyle = Text(row, "Leadership Style");
    if (c.LeadershipStyle == "ideologue")
        c.LeadershipStyleIndex = 1;
    else if (c.LeadershipStyle == "pragmatist")
        c.LeadershipStyleIndex = 0;
    else if (c.LeadershipStyle == "kleptocrat")
        c.LeadershipStyleIndex = 3;
    else if (c.LeadershipStyle == "bureaucrat")
        c.LeadershipStyleIndex = 2;
    // The stored text is always the vocabulary's name for the index.
    const int32_t index = c.LeadershipStyleIndex;
    // Guards the array read. With an index outside the vocabulary, the table's own text stays.
    if (index >= 0 && index < vocab::kLeaderTypeCount)
        c.LeadershipStyle = std::string(vocab::LeaderTypeNames[index]);
}

// A group row that makes no group: its links go before it is freed.
void DropGroup(GameData& game, Group* group)
{
    // Cleared only if it still points to this group. A character named as leader in two rows
    // belongs to the later one, and that link must survive when the earlier group is dropped.
    if (group->Leader && group->Leader->LeaderOf == group)
        group->Leader->LeaderOf = nullptr;
    // Does nothing when the group is not in the list, so this serves a row dropped before it was
    // listed as well as a group that is replaced later.
    std::erase(game.MediaGroups, group);
    delete group;
}

// The general public and the status quo are single slots: a later row
// replaces an earlier one, which is freed.
void PlaceSingleGroup(GameData& game, Group*& slot, Group* group)
{
    // The old group is freed before its pointer is overwritten. The second test keeps the group
    // about to be stored from being freed if it already sits in the slot.
    if (slot && slot != group)
        DropGroup(game, slot);
    slot = group;
}

}  // namespace

// Has to run before the character, group, neighbourhood and region tables, since their support
// sets are named after the regime and the movement found at its end. As in the other readers, row
// 0 holds the column names and a stop is tested only between rows, so a record is never left half
// filled and the rows already read stay in the game's lists.
void ReadAllianceTable(GameData& game, const CsvTable& table)
{
    for (int r = 1; r < table.GetRowCount() && !LoadingStopped(); ++r) {
        const CsvRow& row = table.GetRow(r);
        auto* org = new PoliticalOrg();
        org->Name = Text(row, "Name");
        org->ShortName = Text(row, "ShortName");
        org->Acronym = Text(row, "Acronym");
        // The characters come later; the linking pass sets the leader again.
        org->Leader = game.FindCharacter(Text(row, "Leader"));
        org->IsGovernment = Flag(row, "Government");
        org->CommEfficiency = Int(row, "Communications Efficiency");
        org->CommSecurity = Int(row, "Communications Security");
        org->Description = Text(row, "Notes");
        org->DecisionMakingStyle = Int(row, "DMS");
        org->IsPlayerControlled = Flag(row, "PlayerControlled");
        org->my_GameData = &game;
        // The results are ignored here: a refused name leaves that field as it was, and the
        // textures are acquired in any case, once all five names are settled.
        ImageColumn(row, "ImageFilename", org->ImageFilename);
        ImageColumn(row, "ImageFilenameMedium", org->ImageFilenameMedium);
        ImageColumn(row, "ImageFilenameSmall", org->ImageFilenameSmall);
        ImageColumn(row, "ImageFilenameTiny", org->ImageFilenameTiny);
        ImageColumn(row, "ImageFilenameGraffiti", org->ImageFilenameGraffiti);
        org->AcquireImageTextures();
        org->CollapseThreshold = Int(row, "Collapse Threshold");
        // Must come before the copy below, or the second list would miss the table's values.
        ReadPolicyPreferences(game, row, org->PolicyPreferences);
        // The second list keeps the preferences the game starts with.
        org->PolicyPreferences2 = org->PolicyPreferences;
        game.PoliticalOrgs.push_back(org);
        // Adds one empty text for each alliance, in step with PoliticalOrgs.
        game.EstimateTexts.emplace_back();
        ReadKeyPolicies(game, row, org->KeyPolicies);
    }

    // The last government alliance is the regime, the last other
    // player-controlled one the movement.
    game.RegimeName.clear();
    // Both names are emptied first so that none from before survives. If no alliance qualifies,
    // the name stays empty, and so does the alliance of the support sets made from it.
    game.MovementName.clear();
    // Runs after a stopped load too, over the alliances read so far.
    for (PoliticalOrg* org : game.PoliticalOrgs) {
        // Government is tested first, so an alliance flagged both as government and as
        // player-controlled becomes the regime and never the movement.
        if (org->IsGovernment) {
            game.RegimeName = org->Name;
        } else if (org->IsPlayerControlled) {
            game.MovementName = org->Name;
            // Set together with the name, so the active alliance and MovementName mean the same
            // alliance.
            game.ActiveAlliance = org;
        }
    }
}

// Comes after the alliances, whose names its support sets carry, and before the groups, which look
// up their leaders among these characters.
void ReadCharacterTable(GameData& game, const CsvTable& table)
{
    for (int r = 1; r < table.GetRowCount() && !LoadingStopped(); ++r) {
        const CsvRow& row = table.GetRow(r);
        auto* c = new Character();
        c->Name = Text(row, "Name");
        c->Sex = Flag(row, "Sex");
        // Sex and age go into the same index list as the cultural labels, ahead of those: 0 or 1
        // for sex, 2 to 4 for age. A row with Sex 1 and Age "m" starts with 0 and 3.
        c->CulturalLabelIndices.push_back(c->Sex ? 0 : 1);
        const std::string age = Text(row, "Age");
        // Only these single letters count. Other text, such as "young", leaves Age as constructed
        // and adds no index.
        if (age == "y" || age == "Y") {
            c->Age = 0;
            c->CulturalLabelIndices.push_back(2);
        } else if (age == "m" || age == "M") {
            c->Age = 1;
            c->CulturalLabelIndices.push_back(3);
        } else if (age == "o" || age == "O") {
            c->Age = 2;
            c->CulturalLabelIndices.push_back(4);
        }
        c->PoliticalAmbition = Int(row, "Ambition");
        c->PublicProfile = Int(row, "Public Profile");
        c->Description = Text(row, "DESCRIPTION");
        c->Title = Text(row, "Title");
        c->DomesticOpinionSensitivity = Int(row, "Domestic Opinion Sensitivity");
        c->InternOpinionSensitivity = Int(row, "Foreign Opinion Sensitivity");
        c->ViolenceTolerance = Int(row, "Violence Intolerance");
        c->ViolenceUnwillingness = Int(row, "Violence Unwillingness");
        c->CivicDuty = Int(row, "Sense of Civic Duty");
        c->Will = Int(row, "Will");
        c->IsDomestic = IsDomesticText(Text(row, "Domestic or Foreign"));
        c->lockAllegiance = Flag(row, "LockAllegiance");
        c->CountryName = Text(row, "Country Name");
        // Sets the style's text and index together, so that the two agree.
        ReadLeadershipStyle(row, *c);
        c->GenPopInfluence = Int(row, "Public Influence");
        // The texture is acquired only for an accepted name; after a refusal the character keeps
        // its default file name and nothing is loaded here.
        if (ImageColumn(row, "FACE_FILENAME", c->FaceFilename))
            c->AcquireFaceTexture();
        // The current and the starting value are set from one cell, here and in the lines below,
        // so they are equal when the game begins.
        c->EconRating = c->StartingEconRating = Int(row, "Economic Well-Being");
        c->Fear = c->StartingFear = Int(row, "Fear");
        c->Enthusiasm = c->StartingEnthusiasm = Int(row, "Enthusiasm");
        c->LocationName = Text(row, "Starting Location");
        c->my_GameData = &game;
        ReadPolicyPreferences(game, row, c->PolicyPreferences);
        ReadKeyPolicies(game, row, c->KeyPolicies);
        ReadSupportColumns(game, row, SupportHolder::Person, c->SupportSets, c->StartingSupportSets);
        // Only this exact text changes the status; any other leaves it as constructed.
        if (Text(row, "Status") == "imprisoned")
            c->ChangeStatus(kStatusJail);
        // Appends to the indices after those for sex and age, so the order of these steps fixes
        // the order of the list.
        ReadCulturalLabels(game, row, c->CulturalLabels, c->CulturalLabelIndices);
        // Both columns feed the one Skills list, skills first. The items are moved because the
        // list from BarList is a temporary that nobody else reads.
        for (const char* column : {"Skills", "Personal Qualities"}) {
            for (std::string& skill : BarList(Text(row, column)))
                c->Skills.push_back(std::move(skill));
        }
        // Unknown text and a category meant for groups only, such as "StateMedia", leave the
        // category as constructed.
        if (const CategoryText* category = FindSocialCategory(Text(row, "Category"));
            category && category->character != kNoMatch)
            c->Category = category->character;

        // A complaint only: the character still joins the game. An empty cell ends up here because
        // it matches category 0.
        if (c->Category == 0)
            LogRed("Character - " + c->Name + " has no category!");
        game.Characters.push_back(c);
    }
    // Done once after the loop, also when the load was stopped, because the list of characters has
    // changed.
    game.InvalidateGroupMembers();
}

// Each row becomes a group in Groups, takes one of the two single slots, or is dropped for lack of
// a name. The characters must be there already, and the places that link to groups come later.
void ReadGroupTable(GameData& game, const CsvTable& table)
{
    for (int r = 1; r < table.GetRowCount() && !LoadingStopped(); ++r) {
        const CsvRow& row = table.GetRow(r);
        auto* g = new Group();
        g->Name = Text(row, "Name");
        g->ShortName = Text(row, "ShortName");
        g->Acronym = Text(row, "Acronym");
        g->Description = Text(row, "Notes");
        // Null when no character has that name; the group is kept without a leader.
        g->Leader = game.FindCharacter(Text(row, "Leader"));
        if (g->Leader)
            g->Leader->LeaderOf = g;
        // As with the characters, one cell gives the current and the starting value, so both begin
        // equal.
        g->EconWellBeing = g->StartingEconWellBeing = Int(row, "Economic Well-Being");
        g->IsPillarOfSupport = Flag(row, "Pillar of Support");
        g->lockAllegiance = Flag(row, "LockAllegiance");
        g->CivicDuty = Int(row, "Sense of Civic Duty");
        g->TrainingOppSupport = Int(row, "Support and Logistics");
        g->TrainingOppDirect = Int(row, "Nonviolent Intervention");
        g->TrainingRegSecurity = Int(row, "Repression");
        g->TrainingRegPolitical = Int(row, "Political");
        g->Resources_Money = g->StartingMoney = Int(row, "Money");
        g->Resources_Manpower = Int(row, "People");
        g->GenPopInfluence = Int(row, "Public Influence");
        g->IsDomestic = IsDomesticText(Text(row, "Domestic or Foreign"));
        g->CountryName = Text(row, "Country Name");
        g->ViolenceTolerance = Int(row, "Violence Intolerance");
        g->ViolenceUnwillingness = Int(row, "Violence Unwillingness");
        g->RegimeBase = g->StartingRegimeBasePoints = Int(row, "Base Points");
        g->Fear = g->StartingFear = Int(row, "Fear");
        g->Enthusiasm = g->StartingEnthusiasm = Int(row, "Enthusiasm");
        // A nameless row is dropped below and the status quo uses no picture columns, so neither
        // loads textures.
        if (!g->Name.empty() && g->Name != "Status Quo") {
            // Both columns are read into variables before the test. Written as one condition, an
            // accepted large name would skip reading the small one.
            const bool large = ImageColumn(row, "ImageFilename", g->ImageFilename);
            const bool small = ImageColumn(row, "ImageFilenameSmall", g->ImageFilenameSmall);
            if (large || small)
                g->AcquireImageTextures();
        }
        // One lookup gives the number and the ownership: "Media, State-Controlled" sets category 9
        // and marks the group as state-owned. The mark is only set here, never taken back.
        if (const CategoryText* category = FindSocialCategory(Text(row, "Category"));
            category && category->group != kNoMatch) {
            g->Category = category->group;
            if (category->stateOwned)
                g->bStateOwned = true;
        }
        ReadPolicyPreferences(game, row, g->PolicyPreferences);
        ReadKeyPolicies(game, row, g->KeyPolicies);
        // Groups use the same holder as characters, since both fill legitimacy and money from the
        // same columns.
        ReadSupportColumns(game, row, SupportHolder::Person, g->SupportSets, g->StartingSupportSets);
        ReadCulturalLabels(game, row, g->CulturalLabels, g->CulturalLabelIndices);
        g->my_GameData = &game;

        // The status quo may go without a category. The test runs before the check for a name, so
        // a nameless row can also leave this line in the log.
        if (g->Category == 0 && g->Name != "Status Quo")
            LogRed("Group - " + g->Name + " has no category!");
        // The group is in no list yet, but its leader may already point to it, so it goes through
        // DropGroup and not a plain delete.
        if (g->Name.empty()) {
            // A row without a name makes no group; nothing may keep it.
            DropGroup(game, g);
            continue;
        }
        // 9 is the group number of every media text in the table, state-controlled and independent
        // ones included. This list comes on top of the group's normal place, so a media group that
        // is later replaced in its slot must leave it too, which DropGroup sees to.
        if (g->Category == 9)
            game.MediaGroups.push_back(g);
        // These two names go to their slots and not into Groups, so a loop over Groups does not
        // meet them.
        if (g->Name == "General Public")
            PlaceSingleGroup(game, game.GenPublic, g);
        else if (g->Name == "Status Quo")
            PlaceSingleGroup(game, game.StatusQuo, g);
        else
            game.Groups.push_back(g);
    }
}

// Needs the groups first, because each row may name the groups present in the building.
void ReadBuildingTable(GameData& game, const CsvTable& table)
{
    // Asked once, since the columns are the same for the whole table.
    const bool hasIdColumn = table.GetColumnIndex("BuildingID") >= 0;
    for (int r = 1; r < table.GetRowCount() && !LoadingStopped(); ++r) {
        const CsvRow& row = table.GetRow(r);
        auto* b = new Building();
        b->Name = Text(row, "Name");
        b->ShortName = Text(row, "ShortName");
        b->Acronym = Text(row, "Acronym");
        // Has to be read before the identifier, which falls back on it when the column is missing
        // or the cell is empty. A building with significance 40 and no identifier gets BuildingID
        // 40.
        b->EconomicSig = b->OriginalEconomicSig = Int(row, "Economic Significance");
        // Without an identifier column the economic weight stands in for it,
        // as older scenarios and their scripts expect.
        b->BuildingID = hasIdColumn && !row.GetCell("BuildingID").IsEmpty() ? Int(row, "BuildingID") : b->EconomicSig;
        // The limit keeps a city building out of the map features' categories; such text, like
        // unknown text, leaves the category as constructed.
        if (const int32_t category = FindBuildingCategory(Text(row, "Category"), kNumCityBuildingCategories);
            category != kNoMatch)
            b->Category = category;
        if (ImageColumn(row, "ImageFilename", b->ImageFilename))
            b->AcquireImageTexture();
        b->Label3D = Text(row, "3Dtag");
        b->CityName = Text(row, "CityName");
        b->m_resilience = Int(row, "Resilience");
        b->my_GameData = &game;
        // The group stores this object's address. It stays valid because the building is allocated
        // on its own and the game's list holds only the pointer.
        LinkPresentGroups(game, row, *b);
        game.Buildings.push_back(b);
    }
}

// Relies on the alliances for the names of its support sets, but needs neither characters nor
// groups.
void ReadNeighborhoodTable(GameData& game, const CsvTable& table)
{
    for (int r = 1; r < table.GetRowCount() && !LoadingStopped(); ++r) {
        const CsvRow& row = table.GetRow(r);
        auto* n = new Neighborhood();
        n->Name = Text(row, "Name");
        n->Fear = Int(row, "Fear");
        n->Enthusiasm = Int(row, "Enthusiasm");
        n->EconomicWellBeing = Int(row, "Economic Well-Being");
        n->Literacy = Int(row, "Literacy");
        // The cell holds a step from 0 to 4, not the stored number: 1 becomes 4 and 3 becomes 0. A
        // missing column reads as 0 and is stored as 6.
        n->Unemployment = UnemploymentScale(Int(row, "Unemployment"));
        n->Health = Int(row, "Health");
        n->CityName = Text(row, "CityName");
        // The heading differs from the region table's "PercentOfPopulation". A heading that does
        // not match reads as 0 without a complaint.
        n->PercentOfPopulation = Float(row, "PopulationPercent");
        ReadCulturalLabels(game, row, n->CulturalLabels, n->CulturalLabelIndices);
        // Takes legitimacy only; the financial gain columns are not read for a neighbourhood.
        ReadSupportColumns(game, row, SupportHolder::Neighborhood, n->SupportSets, n->StartingSupportSets);
        n->Label3D = Text(row, "Label3D");
        n->my_GameData = &game;
        game.Neighborhoods.push_back(n);
    }
}

// Works like the neighbourhood table, but reads neither a health value nor a city name.
void ReadRegionTable(GameData& game, const CsvTable& table)
{
    for (int r = 1; r < table.GetRowCount() && !LoadingStopped(); ++r) {
        const CsvRow& row = table.GetRow(r);
        auto* region = new Region();
        region->my_GameData = &game;
        // The name doubles as the map label, while a neighbourhood has a Label3D column of its
        // own.
        region->Name = region->Label3D = Text(row, "Name");
        region->Fear = Int(row, "Fear");
        region->Enthusiasm = Int(row, "Enthusiasm");
        region->EconomicWellBeing = Int(row, "Economic Well-Being");
        region->Literacy = Int(row, "Literacy");
        // Goes through the same scale as the neighbourhoods, so the two stored values can be
        // compared.
        region->Unemployment = UnemploymentScale(Int(row, "Unemployment"));
        region->PercentOfPopulation = Float(row, "PercentOfPopulation");
        ReadCulturalLabels(game, row, region->CulturalLabels, region->CulturalLabelIndices);
        // Both the current and the starting sets get money and ideology of 0, whatever the table
        // says.
        ReadSupportColumns(game, row, SupportHolder::Region, region->SupportSets, region->StartingSupportSets);
        game.Regions.push_back(region);
    }
}

// Follows the building table with three differences: it reads no identifier, it uses the name as
// the label, and it accepts the whole category list.
void ReadMapFeatureTable(GameData& game, const CsvTable& table)
{
    for (int r = 1; r < table.GetRowCount() && !LoadingStopped(); ++r) {
        const CsvRow& row = table.GetRow(r);
        auto* f = new NationalInteractiveMapFeature();
        f->Name = f->Label3D = Text(row, "Name");
        f->ShortName = Text(row, "ShortName");
        f->Acronym = Text(row, "Acronym");
        f->EconomicSig = f->OriginalEconomicSig = Int(row, "Economic Significance");
        // With the full size as limit, the city categories match as well: "BLDG_COURT" gives 3 and
        // "BLDG_IMF_BRIDGE" gives 29.
        if (const int32_t category =
                FindBuildingCategory(Text(row, "Category"), static_cast<int32_t>(std::size(kBuildingCategories)));
            category != kNoMatch)
            f->Category = category;
        if (ImageColumn(row, "ImageFilename", f->ImageFilename))
            f->AcquireImageTexture();
        f->m_resilience = Int(row, "Resilience");
        f->my_GameData = &game;
        // A feature is passed as a Building, so a group's Buildings list can hold map features
        // beside city buildings. Code that walks that list must expect both.
        LinkPresentGroups(game, row, *f);
        game.MapFeatures.push_back(f);
    }
}

}  // namespace model::scenario
