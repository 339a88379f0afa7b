// The organisation screen's category filter and its displays: each writes a
// value text and a level into every box from one model value.
#include <cstring>
#include <string>

#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "OrgCharacterIcon.h"
#include "OrgScreen.h"
#include "PoliticalOrg.h"
#include "Thermometer.h"
#include "gbuiButton.h"

namespace {

// Lies outside the 1 to 17 that CategoryCode gives the named categories, so "All Categories"
// cannot collide with one of them.
constexpr int32_t kCategoryAll = 20;
// This and the next code must equal the one-based places of the two media texts in CategoryCode's
// list, the ninth and tenth. Inserting a text before them there shifts both.
constexpr int32_t kCategoryStateMedia = 9;
constexpr int32_t kCategoryFreeMedia = 10;

bool IsMediaCategory(int32_t category) { return category == kCategoryStateMedia || category == kCategoryFreeMedia; }

// Whether a box of this category (and state ownership, for media) passes
// the filter code.
bool PassesOrgFilter(int32_t code, int32_t category, bool hasGroup, bool stateOwned)
{
    // For the two media codes the stored category only says that the box is media; ownership
    // decides which filter it passes. A group stored under 9 that is not state-owned therefore
    // passes filter 10 and fails filter 9. A media character without a group passes neither, since
    // there is no owner to ask.
    if (code == kCategoryAll)
        return true;
    if (code == kCategoryStateMedia)
        return IsMediaCategory(category) && hasGroup && stateOwned;
    if (code == kCategoryFreeMedia)
        return IsMediaCategory(category) && hasGroup && !stateOwned;
    return category == code;
}

// One value of the attribute table, for one kind of box; -1 scale when the
// kind has no such value.
struct OrgAttribute {
    const char* name;
    // The three member pointers let one row name the field to read in each kind of object. Null
    // means that kind has no such value, and ShowAttribute tests the pointer, not the scale,
    // before reading. The scale beside it is the first argument of the thermometer's GetLabel.
    int32_t PoliticalOrg::*org;
    int32_t orgScale;
    int32_t Character::*character;
    int32_t characterScale;
    int32_t Group::*group;
    int32_t groupScale;
};

// Rows are found by exact name, so each name must match the text passed to ShowAttribute letter
// for letter. The order of the rows has no effect as long as the names stay unique.
const OrgAttribute kOrgAttributes[] = {
    {"Communications Efficiency", &PoliticalOrg::CommEfficiency, 36, nullptr, -1, nullptr, -1},
    {"Communications Security", &PoliticalOrg::CommSecurity, 37, nullptr, -1, nullptr, -1},
    {"Decision-Making Style", &PoliticalOrg::DecisionMakingStyle, 27, nullptr, -1, nullptr, -1},
    {"Domestic Opinion Sensitivity", &PoliticalOrg::DomesticOpinionSensitivity, 27,
     &Character::DomesticOpinionSensitivity, 27, nullptr, -1},
    {"Foreign Opinion Sensitivity", &PoliticalOrg::InternOpinionSensitivity, 28, &Character::InternOpinionSensitivity,
     28, nullptr, -1},
    {"Political Ambition", nullptr, -1, &Character::PoliticalAmbition, 29, nullptr, -1},
    {"Public Influence", &PoliticalOrg::GenPopInfluence, 31, &Character::GenPopInfluence, 31, &Group::GenPopInfluence,
     31},
    {"Public Profile", nullptr, -1, &Character::PublicProfile, 48, nullptr, -1},
    {"Sense of Civic Duty", nullptr, -1, &Character::CivicDuty, 35, nullptr, -1},
    {"Violence Unwillingness", &PoliticalOrg::ViolenceUnwillingness, 33, &Character::ViolenceUnwillingness, 33,
     &Group::ViolenceUnwillingness, 33},
    {"Violence Intolerance", &PoliticalOrg::ViolenceTolerance, 32, &Character::ViolenceTolerance, 32,
     &Group::ViolenceTolerance, 32},
    {"Will", nullptr, -1, &Character::Will, 30, nullptr, -1},
    {"Economic Well-Being", nullptr, -1, &Character::EconRating, 34, &Group::EconWellBeing, 34},
    {"Enthusiasm", nullptr, -1, &Character::Enthusiasm, 49, &Group::Enthusiasm, 49},
    {"Fear", nullptr, -1, &Character::Fear, 46, &Group::Fear, 46},
    {"Training: Nonviolent Intervention", nullptr, -1, nullptr, -1, &Group::TrainingOppDirect, 40},
    {"Training: Repression", nullptr, -1, nullptr, -1, &Group::TrainingRegSecurity, 43},
    {"Training: Support & Logistics", nullptr, -1, nullptr, -1, &Group::TrainingOppSupport, 41},
    {"Training: Political", nullptr, -1, nullptr, -1, &Group::TrainingRegPolitical, 42},
};

// The pointer returned refers to the static table, so it stays valid; null means that no row has
// the name, which ShowAttribute treats as no value for any box.
const OrgAttribute* FindOrgAttribute(const std::string& name)
{
    for (const OrgAttribute& attribute : kOrgAttributes) {
        if (name == attribute.name)
            return &attribute;
    }
    return nullptr;
}

// The policy's level text of a value (five texts per policy).
std::string PolicyValueText(const GameData& game, int32_t policy, int32_t value)
{
    // Texts lie in runs of five, so policy 3 with band 2 reads entry 17. The cast turns a negative
    // index into a huge one, so the single size check below covers both ends and gives an empty
    // text.
    const size_t index = static_cast<size_t>(5 * policy + Thermometer::ValueToBand(value));
    return index < game.PolicyLevelTexts.size() ? game.PolicyLevelTexts[index] : std::string();
}

// A policy beyond the end of the list counts as preference 0. That is an ordinary value which gets
// a label and level 0, unlike the -1 that shows a box as having none.
int32_t PreferenceOf(const std::vector<int32_t>& preferences, int32_t policy)
{
    return policy >= 0 && static_cast<size_t>(policy) < preferences.size() ? preferences[policy] : 0;
}

}  // namespace

int32_t LayoutOrgScreen::CategoryCode(const std::string& text)
{
    // The order of the texts is the data: a text's place plus one is the category code compared
    // with the Category of groups and characters. "Academic/Professional" is 1 and "Religious" is
    // 17.
    static const char* const kTexts[] = {
        "Academic/Professional", "Agricultural", "Bureaucracy", "Business", "Criminal", "Judicial",
        "Labor", "Legislative", "Media, State-Controlled", "Media, Independent", "Military", "Miscellaneous",
        "NGO", "Paramilitary", "Police", "Political", "Religious",
    };
    if (text == "All Categories")
        return kCategoryAll;
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kTexts)); ++i) {
        if (text == kTexts[i])
            return i + 1;
    }
    // PassesOrgFilter has no special case for 0, so an unknown text lets through only boxes whose
    // own category is 0.
    return 0;
}

// Greys the boxes outside the category and enables the rest. It writes no level other than -1 and
// leaves the value texts alone, so the level of a box that passes has to come from one of the Show
// methods. That is why a display must be applied again after the filter has widened.
void LayoutOrgScreen::ApplyCategoryFilter(const std::string& text)
{
    GameData* game = GameData::GetCurrent();
    if (!game)
        return;
    const int32_t code = CategoryCode(text);
    for (const auto& box : m_groupBoxes) {
        const Group* g = box->group;
        if (!g)
            continue;
        // A group box always has its group, so for media only the ownership flag can make the
        // difference here.
        const bool on = PassesOrgFilter(code, g->Category, true, g->bStateOwned);
        if (!on)
            box->SetLevel(-1);
        box->SetDisabled(!on);
    }
    for (const auto& box : m_characterBoxes) {
        const Character* c = game->GetCharacter(box->m_characterIndex);
        if (!c)
            continue;
        // The category is the character's own, while state ownership is borrowed from the group
        // the character belongs to. The second test of MemberOf keeps a character without a group
        // from reading through null.
        const bool on =
            PassesOrgFilter(code, c->Category, c->MemberOf != nullptr, c->MemberOf && c->MemberOf->bStateOwned);
        if (!on)
            box->SetLevel(-1);
        box->SetDisabled(!on);
    }
}

void LayoutOrgScreen::ClearAlliances()
{
    // The value texts are indexed by the box's column here and in the displays, so
    // m_allianceValues needs an entry for every alliance box.
    for (size_t column = 0; column < m_allianceBoxes.size(); ++column) {
        m_allianceValues[column].clear();
        SetAllianceImage(static_cast<int32_t>(column), OrgScreenView::kGray);
    }
}

void LayoutOrgScreen::ClearGroups()
{
    for (const auto& box : m_groupBoxes) {
        box->valueText.clear();
        box->SetLevel(-1);
    }
}

void LayoutOrgScreen::ClearCharacters()
{
    for (const auto& box : m_characterBoxes) {
        box->valueText.clear();
        box->SetLevel(-1);
    }
}

// A yes-or-no display for characters only. Yes is written as level 10 and No as level 0, the two
// ends of the scale, so that No still differs from the -1 of a box without a value. Groups and
// alliances are cleared, which removes what an earlier display left in them.
void LayoutOrgScreen::ShowCompetency(const std::string& name)
{
    GameData* game = GameData::GetCurrent();
    if (!game)
        return;
    const bool any = name == "Any Competency";
    for (const auto& box : m_characterBoxes) {
        const Character* c = game->GetCharacter(box->m_characterIndex);
        if (!c)
            continue;
        // A named competency counts only at skill level exactly 1. "Any Competency" also accepts a
        // character whose skill list is not empty, whatever the skills are.
        const bool has = c->GetSkillLevel(name) == 1 || (any && !c->Skills.empty());
        box->valueText = has ? "Yes" : "No";
        box->SetLevel(has ? 10 : 0);
    }
    ClearGroups();
    ClearAlliances();
}

// Turns the policy's name into its index, then gives each box the preference for it, both as text
// and as level. Characters and groups read their lists through PreferenceOf, while an alliance
// answers through GetPolicyPreference.
void LayoutOrgScreen::ShowPolicy(const std::string& name)
{
    GameData* game = GameData::GetCurrent();
    if (!game)
        return;
    // 37 is one past the last index searched and stands for "not found". The loop does not stop at
    // a match, so if two policies shared a name the later one would be used.
    int32_t p = 37;
    for (int32_t i = 0; i < 37; ++i) {
        if (game->GetPolicyName(i) == name)
            p = i;
    }
    // An unknown policy blanks all three kinds of box, so no values of the previous display stay
    // under the new name.
    if (p == 37) {
        ClearCharacters();
        ClearGroups();
        ClearAlliances();
        return;
    }
    for (const auto& box : m_characterBoxes) {
        const Character* c = game->GetCharacter(box->m_characterIndex);
        if (!c)
            continue;
        const int32_t value = PreferenceOf(c->PolicyPreferences, p);
        box->valueText = PolicyValueText(*game, p, value);
        box->SetLevel(value);
    }
    for (const auto& box : m_groupBoxes) {
        if (!box->group)
            continue;
        const int32_t value = PreferenceOf(box->group->PolicyPreferences, p);
        box->valueText = PolicyValueText(*game, p, value);
        box->SetLevel(value);
    }
    for (size_t column = 0; column < m_allianceBoxes.size(); ++column) {
        // Columns and political organisations pair up by index. A column past the end of the list,
        // such as the one for groups of no alliance, finds no organisation and goes gray with an
        // empty text.
        const PoliticalOrg* org = column < game->PoliticalOrgs.size() ? game->PoliticalOrgs[column] : nullptr;
        if (!org) {
            m_allianceValues[column].clear();
            SetAllianceImage(static_cast<int32_t>(column), OrgScreenView::kGray);
            continue;
        }
        const int32_t value = org->GetPolicyPreference(p);
        m_allianceValues[column] = PolicyValueText(*game, p, value);
        SetAllianceBoxLevel(static_cast<int32_t>(column), value);
    }
}

// The index packs two choices: the alliance is index / 4 and the kind of support is index % 4.
// Index 6 is thus alliance 1 and kind 2, money, which is labelled on scale 44 and queried as type
// 3.
void LayoutOrgScreen::ShowSupport(int32_t index)
{
    GameData* game = GameData::GetCurrent();
    if (!game)
        return;
    // A negative index skips the lookup and leaves the alliance name empty with kind 0. The same
    // empty name results when no organisation is found, and the boxes are still filled from
    // queries made with it.
    const PoliticalOrg* org = index >= 0 ? game->GetPoliticalOrg(index / 4) : nullptr;
    const std::string alliance = org ? org->Name : std::string();
    const int32_t kind = index >= 0 ? index % 4 : 0;
    // Character and group scales by kind (overall, legitimacy, money, ideology).
    static constexpr int32_t kCharacterScales[] = {47, 47, 44, 45};
    static constexpr int32_t kGroupScales[] = {45, 47, 44, 45};
    // Translates the order of kinds in the index into the type numbers of the support queries,
    // where the last two are swapped: money is 3 and ideology 2. Entry 0 is a placeholder, since
    // kind 0 takes the overall query instead.
    static constexpr int32_t kTypes[] = {0, 1, 3, 2};
    for (const auto& box : m_characterBoxes) {
        const Character* c = game->GetCharacter(box->m_characterIndex);
        if (!c)
            continue;
        const int32_t value =
            kind == 0 ? c->GetHighestSupportLevel(alliance) : c->GetSupportLevel(alliance, kTypes[kind]);
        box->valueText = game->thermometer.GetLabel(kCharacterScales[kind], value);
        box->SetLevel(value);
    }
    for (const auto& box : m_groupBoxes) {
        if (!box->group)
            continue;
        const float level = kind == 0 ? box->group->GetSupportLevel(alliance)
                                      : box->group->GetSupportLevelOfType(alliance, kTypes[kind]);
        // Group support is fractional and the cast drops the fraction, so 6.9 becomes 6. Label and
        // level both use the whole number and so cannot disagree.
        const int32_t value = static_cast<int32_t>(level);
        box->valueText = game->thermometer.GetLabel(kGroupScales[kind], value);
        box->SetLevel(value);
    }
    ClearAlliances();
}

// Looks the name up once and fills each kind of box for which the row has a field. The others are
// cleared, so "Training: Repression" fills the groups and blanks characters and alliances. An
// unknown name blanks every kind.
void LayoutOrgScreen::ShowAttribute(const std::string& name)
{
    GameData* game = GameData::GetCurrent();
    if (!game)
        return;
    const OrgAttribute* attribute = FindOrgAttribute(name);
    // Needed only in the alliance loop, because the row of this name has no character or group
    // field.
    const bool decisionStyle = name == "Decision-Making Style";
    for (const auto& box : m_characterBoxes) {
        const Character* c = game->GetCharacter(box->m_characterIndex);
        if (!c)
            continue;
        if (!attribute || !attribute->character) {
            box->valueText.clear();
            box->SetLevel(-1);
            continue;
        }
        // Reads the field chosen by the row from this character. The scale on the next line comes
        // from the same row and must suit that field.
        const int32_t value = c->*(attribute->character);
        box->valueText = game->thermometer.GetLabel(attribute->characterScale, value);
        box->SetLevel(value);
    }
    for (const auto& box : m_groupBoxes) {
        if (!box->group)
            continue;
        if (!attribute || !attribute->group) {
            box->valueText.clear();
            box->SetLevel(-1);
            continue;
        }
        const int32_t value = box->group->*(attribute->group);
        box->valueText = game->thermometer.GetLabel(attribute->groupScale, value);
        box->SetLevel(value);
    }
    for (size_t column = 0; column < m_allianceBoxes.size(); ++column) {
        const PoliticalOrg* org = column < game->PoliticalOrgs.size() ? game->PoliticalOrgs[column] : nullptr;
        if (!org || !attribute || !attribute->org) {
            m_allianceValues[column].clear();
            SetAllianceImage(static_cast<int32_t>(column), OrgScreenView::kGray);
            continue;
        }
        // The style runs 0..5: doubled, it reads on the 0..10 scales.
        const int32_t value = decisionStyle ? 2 * (org->*(attribute->org)) : org->*(attribute->org);
        m_allianceValues[column] = game->thermometer.GetLabel(attribute->orgScale, value);
        SetAllianceBoxLevel(static_cast<int32_t>(column), value);
    }
}

void LayoutOrgScreen::ShowCulturalAttitude(const std::string& name)
{
    GameData* game = GameData::GetCurrent();
    if (!game)
        return;
    // The attitude query takes two lists of labels, so the one label shown is wrapped in a list.
    // It is looked up once and shared by all boxes.
    const std::vector<int32_t> label{game->FindCulturalLabelIndex(name)};
    // Writes the label into the box's text and returns the level, so text and colour come from one
    // number. At the calls below the text is set before SetLevel runs, because the argument is
    // evaluated first.
    auto attitude = [&](const std::vector<int32_t>& labels, std::string& text) {
        const int32_t sum = game->GetCulturalAttitudeSum(labels, label);
        // Centres a neutral sum on 4 with two levels per step: a sum of 0 gives 4, 3 gives 10 and
        // -2 gives 0. Nothing limits the result here, so the label is asked for with the full
        // value.
        const int32_t level = 2 * sum + 4;
        text = game->thermometer.GetLabel(50, level);
        return level;
    };
    for (const auto& box : m_characterBoxes) {
        const Character* c = game->GetCharacter(box->m_characterIndex);
        if (!c)
            continue;
        box->SetLevel(attitude(c->CulturalLabelIndices, box->valueText));
    }
    for (const auto& box : m_groupBoxes) {
        if (!box->group)
            continue;
        box->SetLevel(attitude(box->group->CulturalLabelIndices, box->valueText));
    }
    ClearAlliances();
}
