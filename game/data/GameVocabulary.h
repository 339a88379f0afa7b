// The game's fixed vocabulary: display texts and keys of the small numbers the
// scenario model stores (skills, sectors, building types, leader types,
// intensity, age groups, sexes, decision styles) and the policy tables.
// The game and the editor compile the same definitions, so both see the same
// text at the same index. Stored numbers index these tables directly; the
// lookup helpers below never read past an end.
//
// The tables in namespace vocab are the literal texts (std::string_view). The
// thirteen text tables the model indexes also exist as arrays of ZqString
// (ZqStringTemp<ZqStringAllocBase>) under the same names at global scope, at
// the end of this header. Do not pull both into one scope with
// `using namespace vocab`.
#pragma once

#include <array>
#include <span>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ZQString.h"

namespace vocab {

// ---------------------------------------------------------------------------
// Sizes. Readers loop to these ends, so they are part of the tables' contract.

inline constexpr int kSkillCount = 19;
inline constexpr int kSectorCount = 19;
inline constexpr int kBuildingTypeCount = 33;
inline constexpr int kCityBuildingTypeCount = 9;  // types 0 to 8
inline constexpr int kMapFeatureKindCount = 27;
inline constexpr int kLeaderTypeCount = 4;
inline constexpr int kIntensityCount = 6;
inline constexpr int kAgeGroupCount = 3;
inline constexpr int kSexCount = 2;
inline constexpr int kDecisionStyleCount = 5;
inline constexpr int kPolicyCategoryCount = 8;
inline constexpr int kPolicySlotCount = 37;
inline constexpr int kStandardPolicyCount = 27;  // slots 0 to 26
inline constexpr int kPolicyLevelCount = 5;       // red, orange, yellow, light green, dark green
inline constexpr int kPolicyScaleCount = 35;
inline constexpr int kPolicyLevelTextCount = kPolicyScaleCount * kPolicyLevelCount;

// ---------------------------------------------------------------------------
// Tables.

// Skill texts; characters store these texts, so they must not change.

inline constexpr std::string_view SkillNames[kSkillCount] = {
    "Public Speaking",  // 0
    "Negotiation",  // 1
    "Writing",  // 2
    "Technology",  // 3
    "Fundraising",  // 4
    "Finance Security",  // 5
    "Law",  // 6
    "Training",  // 7
    "Organization",  // 8
    "Crisis Management",  // 9
    "Construction",  // 10
    "Weapons",  // 11
    "Interrogation",  // 12
    "Charisma",  // 13
    "Empathy",  // 14
    "Intelligence",  // 15
    "Vision",  // 16
    "Creativity",  // 17
    "Street Smarts",  // 18
};

// Character and group categories. 18 (security) has no text; 19 (general
// public) lies past the end.

inline constexpr std::string_view SectorNames[kSectorCount] = {
    "None",  // 0
    "Academic/Professional",  // 1
    "Agricultural",  // 2
    "Bureaucracy",  // 3
    "Business",  // 4
    "Criminal",  // 5
    "Judicial",  // 6
    "Labor",  // 7
    "Legislative",  // 8
    "Media, State-Controlled",  // 9
    "Media, Independent",  // 10
    "Military",  // 11
    "Miscellaneous",  // 12
    "NGO",  // 13
    "Paramilitary",  // 14
    "Police",  // 15
    "Political",  // 16
    "Religious",  // 17
    "",  // 18
};

// Lower-case keys of the same categories, used in group icon file names.

inline constexpr std::string_view SectorKeys[kSectorCount] = {
    "",  // 0
    "academic",  // 1
    "agriculture",  // 2
    "bureaucracy",  // 3
    "business",  // 4
    "criminal",  // 5
    "judicial",  // 6
    "labor",  // 7
    "legislative",  // 8
    "media_staterun",  // 9
    "media_independent",  // 10
    "military",  // 11
    "misc",  // 12
    "ngo",  // 13
    "paramilitary",  // 14
    "police",  // 15
    "political",  // 16
    "religious",  // 17
    "",  // 18
};

// 1 to 8 are city buildings, 9 to 32 national-map features.

inline constexpr std::string_view BuildingTypeNames[kBuildingTypeCount] = {
    "None",  // 0
    "Media",  // 1
    "University",  // 2
    "Court",  // 3
    "Government",  // 4
    "Shop",  // 5
    "Police",  // 6
    "Jail",  // 7
    "TownSquare",  // 8
    "Custom",  // 9
    "Village",  // 10
    "Livestock Farm",  // 11
    "Rice Paddy",  // 12
    "Plowed farm",  // 13
    "Tree Farm",  // 14
    "Labor Camp",  // 15
    "Military Base",  // 16
    "Prison",  // 17
    "Electric Power Plant",  // 18
    "Nuclear Power Plant",  // 19
    "Mine",  // 20
    "Logging",  // 21
    "Oil Well",  // 22
    "Oil Refinery",  // 23
    "Insurgent Camp",  // 24
    "Refugee Camp",  // 25
    "Rural Clinic",  // 26
    "Airport",  // 27
    "Border Crossing",  // 28
    "Bridge",  // 29
    "Rail Road Crossing",  // 30
    "Road Junction",  // 31
    "Mountain Pass",  // 32
};

// Building types 0 to 8 as scenario building files write them.

inline constexpr std::string_view BuildingTypeFileKeys[kCityBuildingTypeCount] = {
    "BLDG_NONE",  // 0
    "BLDG_MEDIA",  // 1
    "BLDG_UNIVERSITY",  // 2
    "BLDG_COURT",  // 3
    "BLDG_GOVERNMENT",  // 4
    "BLDG_SHOP",  // 5
    "BLDG_POLICE",  // 6
    "BLDG_JAIL",  // 7
    "BLDG_TOWNSQUARE",  // 8
};

// Building type of each national-map feature kind.

inline constexpr int MapFeatureBuildingTypes[kMapFeatureKindCount] = {
    9, 10, 10, 10, 10, 11, 12, 13, 14, 15,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
    26, 27, 28, 29, 30, 31, 32,
};

// Display texts; "Idealogue" is the shipped spelling, the file key is "ideologue".

inline constexpr std::string_view LeaderTypeNames[kLeaderTypeCount] = {
    "Pragmatist",  // 0
    "Idealogue",  // 1
    "Bureaucrat",  // 2
    "Kleptocrat",  // 3
};

// "Leadership Style" keys of scenario character files.

inline constexpr std::string_view LeaderTypeKeys[kLeaderTypeCount] = {
    "pragmatist",  // 0
    "ideologue",  // 1
    "bureaucrat",  // 2
    "kleptocrat",  // 3
};

// The regime's initial focus on an alliance.

inline constexpr std::string_view IntensityNames[kIntensityCount] = {
    "None",  // 0
    "Minimal",  // 1
    "Low",  // 2
    "Moderate",  // 3
    "High",  // 4
    "Total",  // 5
};

inline constexpr std::string_view AgeGroupNames[kAgeGroupCount] = {
    "16-34",  // 0
    "35-64",  // 1
    "65+",  // 2
};

inline constexpr std::string_view SexNames[kSexCount] = {
    "Male",  // 0
    "Female",  // 1
};

inline constexpr std::string_view DecisionStyleNames[kDecisionStyleCount] = {
    "Autocratic",  // 0
    "Oligarchic",  // 1
    "Majority Rule",  // 2
    "Compromise",  // 3
    "Consensus",  // 4
};

// Policy categories; 0 means none.

inline constexpr std::string_view PolicyCategoryNames[kPolicyCategoryCount] = {
    "None",  // 0
    "Civil/Religious",  // 1
    "Economics",  // 2
    "Freedoms",  // 3
    "Labor",  // 4
    "Law",  // 5
    "Military",  // 6
    "Welfare",  // 7
};

// "Category" keys of the policy file; category 0 has none.

inline constexpr std::string_view PolicyCategoryKeys[kPolicyCategoryCount] = {
    "",  // 0
    "RELIGIOUS",  // 1
    "ECONOMICS",  // 2
    "FREEDOMS",  // 3
    "LABOR",  // 4
    "LAW",  // 5
    "MILITARY",  // 6
    "WELFARE",  // 7
};

// Names of the standard policies; the custom slots 27 to 36 are empty.

inline constexpr std::string_view PolicyNames[kPolicySlotCount] = {
    "Religion & State",  // 0
    "Ethnic Discrimination",  // 1
    "Xenophobia",  // 2
    "Land Ownership",  // 3
    "Monetary Policy",  // 4
    "Price Controls",  // 5
    "Taxes",  // 6
    "Trade",  // 7
    "Freedom of Expression",  // 8
    "Border Controls & Immigration",  // 9
    "Conscription",  // 10
    "Environment",  // 11
    "Corruption",  // 12
    "Civil Service Hiring",  // 13
    "Employment Restrictions",  // 14
    "Strike Rights",  // 15
    "Wage Controls",  // 16
    "Right to Privacy",  // 17
    "Due Process",  // 18
    "Judicial Independence",  // 19
    "Use of Torture",  // 20
    "Military Restraint",  // 21
    "Civilian Control of Military",  // 22
    "Religious Freedoms",  // 23
    "Women's Rights",  // 24
    "Elections",  // 25
    "Social Programs",  // 26
    "",  // 27
    "",  // 28
    "",  // 29
    "",  // 30
    "",  // 31
    "",  // 32
    "",  // 33
    "",  // 34
    "",  // 35
    "",  // 36
};

// Descriptions (tooltips) of the standard policies; custom slots are empty.

inline constexpr std::string_view PolicyDescriptions[kPolicySlotCount] = {
    "How much control over affairs of conscience the Regime wields, and vice versa",  // 0
    "The extent to which such discrimination is officially sanctioned by law",  // 1
    "The extent to which repression and suspicion of foreigners is officially sanctioned by law",  // 2
    "How free and open the system of land ownership is to people without political connections",  // 3
    "The extent to which the Regime may use inflation to reduce its debt obligations",  // 4
    "The Regime may impose price controls in ways the public appreciates; this measures the extent of that appreciation",  // 5
    "The public's approval of the general level and structure of taxation",  // 6
    "The Regime's policy regarding trade restrictions, import quotas, and so forth",  // 7
    "The extent to which the Regime may prevent or control speech and the media",  // 8
    "How open to travel the borders are",  // 9
    "The Regime's ability to unilaterally induct members of the general public into the armed forces",  // 10
    "The Regime's willingness to abuse the environment for political or economic ends",  // 11
    "The degree to which the Regime ignores cronyism, bribery, and other corrupt practices within itself",  // 12
    "The degree to which political connections and loyalty are valued over merit in hiring practices for government jobs",  // 13
    "The degree to which the Regime controls what professions people may take",  // 14
    "The degree of unions' legal freedom to strike when dissatisfied with working conditions or wages",  // 15
    "The extent of Regime control over wages and salaries, and the public's satisfaction with wage levels",  // 16
    "The degree of legal restrictions on Regime surveillance measures and access to personal information",  // 17
    "The protections accorded to those accused of crimes",  // 18
    "The extent to which judges can do their jobs without political interference",  // 19
    "The prevalence of torture during interrogations and in prisons",  // 20
    "The Regime's willingness to use military force against other countries for political reasons",  // 21
    "The extent of civilian oversight of military activities",  // 22
    "How free people are to worship the god or gods they choose",  // 23
    "The level of gender equality",  // 24
    "The regularity and fairness of elections",  // 25
    "The extent of social safety-net and welfare programs, and how satisfied the public is with the level of funding",  // 26
    "",  // 27
    "",  // 28
    "",  // 29
    "",  // 30
    "",  // 31
    "",  // 32
    "",  // 33
    "",  // 34
    "",  // 35
    "",  // 36
};

// Category of each policy slot in a new scenario.

inline constexpr int StandardPolicyCategories[kPolicySlotCount] = {
    1, 1, 1, 2, 2, 2, 2, 2, 3, 3,
    6, 7, 7, 4, 4, 4, 4, 5, 5, 5,
    5, 6, 6, 1, 1, 3, 7, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0,
};

// Level-text scale of each standard policy.

inline constexpr int StandardPolicyScales[kStandardPolicyCount] = {
    13, 17, 16, 6, 7, 8, 8, 8, 11, 9,
    23, 8, 12, 18, 19, 8, 8, 20, 20, 21,
    22, 24, 20, 14, 15, 10, 8,
};

// Five-level scales: scale b, level l (0 red .. 4 dark green) is element 5 * b + l.
inline constexpr std::string_view PolicyLevelTexts[kPolicyLevelTextCount] = {
    // 0: default texts of every policy slot and of a new custom policy
    "No / None / Very Poor / Bad", "Little / Poor / Bad", "Moderate / Mild", "Substantial / Good", "Maximum / Best",
    // 1: health of a region or neighbourhood
    "Very Poor", "Poor", "Moderate", "Good", "Very Good",
    // 2: fear; economic significance of map features; legitimacy and financial-gain support
    "None", "Little", "Moderate", "Substantial", "Maximum",
    // 3: enthusiasm (characters, groups, regions)
    "Very Low", "Low", "Moderate", "High", "Very High",
    // 4: economic well-being (characters, groups, regions); literacy of a region
    "Minimum", "Little", "Moderate", "High", "Very High",
    // 5: unemployment of a region; the scenario's inflation
    "Very High", "High", "Moderate", "Low", "Very Low",
    // 6: Land Ownership
    "Highly restricted", "Restricted", "Somewhat restricted", "Widespread", "Universal",
    // 7: Monetary Policy
    "Hyperinflationary", "Inflationary", "Expedient", "Flexible", "Hard standard",
    // 8: Price Controls, Taxes, Trade, Environment, Strike Rights, Wage Controls, Social Programs
    "Unsatisfactory to vast majority", "Unsatisfactory to majority", "Equal", "Satisfactory to majority", "Satisfactory to vast majority",
    // 9: Border Controls & Immigration
    "Closed", "Severely restricted", "Unreasonably restricted", "Reasonably restricted", "Unrestricted",
    // 10: Elections
    "No/none", "Predetermined outcome", "Restricted choice", "Free and open", "Sacred honor",
    // 11: Freedom of Expression
    "No/none", "Severely restricted", "Unreasonably restricted", "Reasonably restricted", "Unrestricted",
    // 12: Corruption
    "Occurrence is pandemic", "Occurrence is expected", "Occurrence is not uncommon", "Occurrence is surprising", "Occurrence is shocking",
    // 13: Religion & State
    "Theocracy", "Strong mutual influence", "Moderate mutual influence", "Little mutual influence", "Total separation",
    // 14: Religious Freedoms
    "No/none", "Highly restricted", "Restricted", "Mostly unrestricted", "Unrestricted",
    // 15: Women's Rights
    "No/none", "Few", "Moderate", "Many", "Equality",
    // 16: Xenophobia
    "Massive", "Strong", "Moderate", "Little", "No/none",
    // 17: Ethnic Discrimination
    "Official policy", "Widely accepted", "Somewhat accepted", "Rarely accepted", "Absolutely unacceptable",
    // 18: Civil Service Hiring
    "Totally political", "Rarely merit-based", "Somewhat merit-based", "Mostly merit-based", "Entirely merit-based",
    // 19: Employment Restrictions
    "State-dictated", "Class/caste-restricted", "Need connections", "Few", "None",
    // 20: Right to Privacy, Due Process, Civilian Control of Military
    "No/none", "Little", "Moderate", "Substantial", "Total",
    // 21: Judicial Independence
    "No/none", "Little", "Moderate", "Strong", "Complete",
    // 22: Use of Torture
    "Routine", "Common", "Uncommon", "Rare", "Never",
    // 23: Conscription
    "Mandatory service", "Generally mandatory", "May be instated at government whim", "Only in time of declared war", "No/none",
    // 24: Military Restraint
    "Belligerent", "Aggressive", "Moderate", "Cautious", "Peaceful",
    // 25: communications efficiency of an alliance
    "Face to Face", "Telegrams / Postal Mail", "Telephone", "Cell Phones / E-mail", "Satellite Phones",
    // 26: communications security of an alliance; the four training values of a group
    "None", "Low", "Moderate", "High", "Very High",
    // 27: the regime's posture towards an alliance
    "Severely Repressive", "Repressive", "Balanced", "Conciliatory", "Appeasement",
    // 28: labels of the editor's band button
    "None", "Low", "Moderate", "Strong", "Maximum",
    // 29: sense of civic duty; domestic-opinion and foreign-opinion sensitivity
    "None", "Little", "Moderate", "Substantial", "Utmost",
    // 30: violence intolerance; violence unwillingness
    "None", "Little", "Moderate", "Substantial", "Very High",
    // 31: public influence
    "None", "Little", "Moderate", "Substantial", "Very Strong",
    // 32: ambition
    "None", "Little", "Moderate", "Strong", "Very Strong",
    // 33: will
    "Very Weak", "Weak", "Moderate", "Strong", "Very Strong",
    // 34: public profile of a character
    "Anonymous", "Low", "Visible", "Prominent", "Famous",
};

// ---------------------------------------------------------------------------
// Generic lookups, for any of the text tables above.

// Element `index`, or "" when the index is outside the table.
std::string_view TextAt(std::span<const std::string_view> table, int index);

// First index whose text equals `text` (exact, case-sensitive), or -1.
int IndexOfText(std::span<const std::string_view> table, std::string_view text);

// A pick-list entry: the shown text and the number it stands for.
struct PickItem {
    std::string_view text;
    int index;
};

// Every non-empty entry in index order, each with its index.
std::vector<PickItem> PickList(std::span<const std::string_view> table);

// ---------------------------------------------------------------------------
// Skills.

inline constexpr int kSkillLaw = 6;  // dropped by the editor; no check box

// True for the skills the competencies page has a check box for.
bool SkillHasCompetencyBox(int skill);

// Caption of a competencies check box; two captions differ from the stored
// texts ("Organizing", "Weapons Usage"). "" outside the table.
std::string_view SkillCaption(int skill);

// ---------------------------------------------------------------------------
// Sectors (character and group categories) and group icons.

inline constexpr int kSectorNone = 0;
inline constexpr int kSectorMediaStateRun = 9;
inline constexpr int kSectorMediaIndependent = 10;
inline constexpr int kSectorMisc = 12;
inline constexpr int kSectorSecurity = 18;
inline constexpr int kSectorGeneralPublic = 19;
// Security has no key in the table (it is in no pick list), but its groups
// still need icons of their own.
inline constexpr std::string_view kSecurityIconKey = "security";

// Lower-cases `candidate` and compares it with each non-empty key in index
// order; the first equal key's index, or -1.
int SectorFromKey(std::string_view candidate);

// Sector of a group icon file such as "UI_Icon_GroupCategory_police_32.tga"
// (a path may precede it): the text between "UI_Icon_GroupCategory_" and the
// last "_", looked up by key. 0 when it matches no key.
int SectorFromIconFileName(std::string_view fileName);

// Icon key written when category `picked` is chosen for a group: the sector's
// key for 1 to 17, the security icon key for 18, "misc" otherwise.
std::string_view GroupIconKeyForPick(int picked);

// Icon key a group gets when a scenario is loaded into the editor, or nullopt
// when the group keeps its names (category outside 1 to 18). A state-run media
// group without the state-owned flag is independent media.
std::optional<std::string_view> GroupIconKeyOnLoad(int category, bool stateOwned);

// ".//gui//images//UI_Icon_GroupCategory_" + key + "_128.tga" / "_32.tga".
std::string GroupIconFileName(std::string_view key);
std::string GroupIconFileNameSmall(std::string_view key);

// What a group stores when category `picked` is chosen: both media sectors are
// stored as state-run media, with ownership in the flag; other picks keep the
// flag as it was.
struct GroupCategoryPick {
    int category;
    bool stateOwned;
};
GroupCategoryPick PickGroupCategory(int picked, bool stateOwned);

// ---------------------------------------------------------------------------
// Building types and map features.

inline constexpr int kFirstMapFeatureBuildingType = 9;

// Building type of a national-map feature kind; 0 ("None") for an unknown kind.
int BuildingTypeForMapFeature(int kind);

// Type 0 to 8 named by a scenario building file key ("BLDG_POLICE"), or -1.
int BuildingTypeFromFileKey(std::string_view key);

// Types the map-feature dialog offers: 0 to 8 for a city building, 0 and then
// 9 to 32 for a national-map feature.
std::vector<int> MapFeatureDialogTypes(bool nationalFeature);

// ---------------------------------------------------------------------------
// Leader types.

// Leader type of a character file's "Leadership Style" key (exact,
// case-sensitive), or -1; callers keep the number they had on -1.
int LeaderTypeFromKey(std::string_view key);

// ---------------------------------------------------------------------------
// Sexes, age groups and cultural-attitude classes.

inline constexpr int kCulturalClassCount = 17;
inline constexpr int kFirstAgeGroupClass = 2;    // 2 to 4
inline constexpr int kFirstReligionClass = 5;    // 5 to 10
inline constexpr int kFirstEthnicityClass = 11;  // 11 to 16

// A character's Sex flag is true for a male: index 0.
constexpr int SexIndex(bool male) { return male ? 0 : 1; }
constexpr bool SexFlag(int sexIndex) { return sexIndex == 0; }

// Cultural-attitude class of a sex index and of an age-group index.
constexpr int SexClass(int sexIndex) { return sexIndex; }
constexpr int AgeGroupClass(int ageGroup) { return ageGroup + kFirstAgeGroupClass; }

// Replace the first sex class (0 or 1) of a character's class list with the
// class of `sexIndex`, and the first age class (2 to 4) with the class of
// `ageGroup`. False when the list has no such entry (it is left unchanged).
bool SetSexClass(std::span<int> classes, int sexIndex);
bool SetAgeGroupClass(std::span<int> classes, int ageGroup);

// ---------------------------------------------------------------------------
// Policies.

inline constexpr int kPolicyCategoryNone = 0;
inline constexpr int kFirstCustomPolicySlot = kStandardPolicyCount;  // 27 to 36
inline constexpr int kPolicyScaleDefault = 0;  // every slot's texts after a reset
inline constexpr int kPolicyScaleBand = 28;    // the band button's labels
inline constexpr int kMaxPoliciesPerCategory = 8;
inline constexpr int kMaxCustomPoliciesPerCategory = 3;
inline constexpr int kBandValueMax = 10;

// Category 1 to 7 named by a policy file "Category" key (exact,
// case-sensitive), or -1; the slot then keeps its category.
int PolicyCategoryFromKey(std::string_view key);

// Text of `scale` at `level` (element 5 * scale + level); "" when either is
// out of range.
std::string_view PolicyLevelText(int scale, int level);

// The five texts of a scale, levels 0 to 4; five "" for an unknown scale.
std::array<std::string_view, kPolicyLevelCount> PolicyScaleTexts(int scale);

// Standard category of a slot (0 to 36) and scale of a standard slot (0 to
// 26); -1 outside those ranges.
int StandardPolicyCategory(int slot);
int StandardPolicyScale(int slot);

// Standard slots of a category, in slot order.
std::vector<int> StandardPolicySlotsOfCategory(int category);

// Custom slots (27 on) of `slotCategories` that carry `category`, in slot
// order, at most three: the custom places of a category page.
std::vector<int> CustomPolicySlotsOfCategory(std::span<const int> slotCategories, int category);

// Whether a policy may be given `category`: refused when eight slots, or three
// custom slots, already carry it. `slotCategories` is indexed by slot.
bool PolicyCategoryChangeAllowed(std::span<const int> slotCategories, int category);

// First custom slot whose name is empty, or -1 when all ten are in use.
// `nameIsEmpty(slot)` answers for a slot's name.
template <class NameIsEmpty>
int FirstFreeCustomPolicySlot(NameIsEmpty&& nameIsEmpty)
{
    for (int slot = kFirstCustomPolicySlot; slot < kPolicySlotCount; ++slot) {
        if (nameIsEmpty(slot))
            return slot;
    }
    return -1;
}

// The game's policy list: categories 1 to 7 in order, each a heading (slot -1)
// followed by the included slots of that category. `slotCategories` and
// `slotIncluded` are indexed by slot; any non-zero included value counts.
struct PolicyListEntry {
    int category;
    int slot;  // -1 for the category heading
};
std::vector<PolicyListEntry> PolicyListEntries(std::span<const int> slotCategories,
                                               std::span<const int> slotIncluded);

// Band of a policy value 0 to 10: 0, 1-3, 4-6, 7-9, 10 give levels 0 to 4;
// -1 outside 0 to 10 (no label, no fill).
int BandLevel(int value);

// The band button's label for a value (scale 28), "" outside 0 to 10.
std::string_view BandLabel(int value);

}  // namespace vocab

// ---------------------------------------------------------------------------
// The tables as the library's strings, element for element the texts above,
// built from the literals at start-up and never changed afterwards.

extern const std::array<ZqString, vocab::kSkillCount> SkillNames;
extern const std::array<ZqString, vocab::kSectorCount> SectorNames;
extern const std::array<ZqString, vocab::kSectorCount> SectorKeys;
extern const std::array<ZqString, vocab::kBuildingTypeCount> BuildingTypeNames;
extern const std::array<ZqString, vocab::kLeaderTypeCount> LeaderTypeNames;
extern const std::array<ZqString, vocab::kIntensityCount> IntensityNames;
extern const std::array<ZqString, vocab::kAgeGroupCount> AgeGroupNames;
extern const std::array<ZqString, vocab::kSexCount> SexNames;
extern const std::array<ZqString, vocab::kDecisionStyleCount> DecisionStyleNames;
extern const std::array<ZqString, vocab::kPolicyCategoryCount> PolicyCategoryNames;
extern const std::array<ZqString, vocab::kPolicySlotCount> PolicyNames;
extern const std::array<ZqString, vocab::kPolicySlotCount> PolicyDescriptions;
extern const std::array<ZqString, vocab::kPolicyLevelTextCount> PolicyLevelTexts;
