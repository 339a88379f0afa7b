// Lookups and rules built on the vocabulary and policy tables.
#include "GameVocabulary.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// An index below or beyond the table, a sector without a text and an empty table all give the same
// empty text, so a caller cannot tell these cases apart by the result.
TEST(VocabularyLookup, ByIndexIsBoundsSafe)
{
    EXPECT_EQ(vocab::TextAt(vocab::LeaderTypeNames, 3), "Kleptocrat");
    EXPECT_EQ(vocab::TextAt(vocab::LeaderTypeNames, 4), "");
    EXPECT_EQ(vocab::TextAt(vocab::LeaderTypeNames, -1), "");
    EXPECT_EQ(vocab::TextAt(vocab::SectorNames, vocab::kSectorGeneralPublic), "");
    EXPECT_EQ(vocab::TextAt({}, 0), "");
}

// An index means something only together with its table: "Police" is 6 among the building types
// but 15 among the sectors. Case and trailing spaces count, and a miss gives -1.
TEST(VocabularyLookup, ByTextIsExactAndPerTable)
{
    EXPECT_EQ(vocab::IndexOfText(vocab::BuildingTypeNames, "Police"), 6);
    EXPECT_EQ(vocab::IndexOfText(vocab::SectorNames, "Police"), 15);
    EXPECT_EQ(vocab::IndexOfText(vocab::BuildingTypeNames, "police"), -1);
    EXPECT_EQ(vocab::IndexOfText(vocab::BuildingTypeNames, "Police "), -1);
    EXPECT_EQ(vocab::IndexOfText(vocab::BuildingTypeNames, "Plowed Farm"), -1);
    EXPECT_EQ(vocab::IndexOfText(vocab::IntensityNames, "Moderate"), 3);
    EXPECT_EQ(vocab::IndexOfText(vocab::DecisionStyleNames, "Consensus"), 4);
}

TEST(VocabularyLookup, CategoryPickListSkipsEmptyEntries)
{
    // Each item carries its index in the full table, so a pick can be mapped back even where empty
    // entries were left out. For the sectors, the 18 named entries happen to sit at 0 to 17
    // without a gap.
    const auto items = vocab::PickList(vocab::SectorNames);
    ASSERT_EQ(items.size(), 18u);
    EXPECT_EQ(items.front().text, "None");
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(items[i].index, i);
        EXPECT_EQ(items[i].text, vocab::SectorNames[i]);
    }
    EXPECT_EQ(vocab::PickList(vocab::IntensityNames).size(), 6u);
}

TEST(VocabularySkills, CompetencyBoxesAndCaptions)
{
    int boxes = 0;
    // Runs one step past both ends, so a box granted to an index out of range would push the count
    // above 18.
    for (int i = -1; i <= vocab::kSkillCount; ++i)
        boxes += vocab::SkillHasCompetencyBox(i) ? 1 : 0;
    EXPECT_EQ(boxes, 18);
    EXPECT_FALSE(vocab::SkillHasCompetencyBox(vocab::kSkillLaw));
    EXPECT_EQ(vocab::SkillNames[vocab::kSkillLaw], "Law");

    // For skills 8 and 11 the caption differs from the stored name, so the two texts cannot stand
    // in for each other.
    EXPECT_EQ(vocab::SkillCaption(8), "Organizing");
    EXPECT_EQ(vocab::SkillCaption(11), "Weapons Usage");
    EXPECT_EQ(vocab::SkillCaption(0), "Public Speaking");
    EXPECT_EQ(vocab::SkillCaption(19), "");
    // The stored texts stay as they are.
    EXPECT_EQ(vocab::SkillNames[8], "Organization");
    EXPECT_EQ(vocab::SkillNames[11], "Weapons");
}

TEST(VocabularySectors, KeyLookupLowerCasesTheCandidate)
{
    // Only the candidate is lower-cased, and the whole key must match: "media" is the start of two
    // keys but finds neither.
    EXPECT_EQ(vocab::SectorFromKey("media_staterun"), 9);
    EXPECT_EQ(vocab::SectorFromKey("MEDIA_STATERUN"), 9);
    EXPECT_EQ(vocab::SectorFromKey("Academic"), 1);
    EXPECT_EQ(vocab::SectorFromKey(""), -1);  // empty keys never match
    EXPECT_EQ(vocab::SectorFromKey("media"), -1);
}

TEST(VocabularySectors, IconFileToSector)
{
    struct Case {
        std::string_view file;
        int sector;
    };
    // The key is what stands between the prefix and "_32.tga", whatever the case and the folder in
    // front. Unlike SectorFromKey, a miss here gives 0 and not -1. "UI_Icon_GroupCategory_32.tga"
    // is the tight case: the prefix takes 22 characters and the ending 7, but the name has only
    // 28, as they share an underscore, so the key's length would come out as -1.
    const Case cases[] = {
        {"UI_Icon_GroupCategory_police_32.tga", 15},
        {"UI_Icon_GroupCategory_MEDIA_STATERUN_32.tga", 9},
        {"UI_Icon_GroupCategory_media_independent_32.tga", 10},
        {"UI_Icon_GroupCategory_misc_32.tga", 12},
        {"ui_icon_groupcategory_ngo_32.tga", 13},
        {".//gui//images//UI_Icon_GroupCategory_labor_32.tga", 7},
        {"UI_Icon_GroupCategory_unknown_32.tga", 0},
        {"UI_Icon_GroupCategory__32.tga", 0},
        {"UI_Icon_GroupCategory_32.tga", 0},
        {"UI_Icon_GroupCategory_", 0},
        {"police_32.tga", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vocab::SectorFromIconFileName(c.file), c.sector) << c.file;
}

TEST(VocabularySectors, GroupIconNames)
{
    EXPECT_EQ(vocab::GroupIconFileName("misc"), ".//gui//images//UI_Icon_GroupCategory_misc_128.tga");
    EXPECT_EQ(vocab::GroupIconFileNameSmall("misc"), ".//gui//images//UI_Icon_GroupCategory_misc_32.tga");
    // An empty key still yields a file name, with two underscores in a row, and the small one
    // reads back as sector 0.
    EXPECT_EQ(vocab::GroupIconFileName(""), ".//gui//images//UI_Icon_GroupCategory__128.tga");
    EXPECT_EQ(vocab::GroupIconFileNameSmall(""), ".//gui//images//UI_Icon_GroupCategory__32.tga");

    // Picking: 1 to 18 use their key, anything else "misc".
    EXPECT_EQ(vocab::GroupIconKeyForPick(0), "misc");
    EXPECT_EQ(vocab::GroupIconKeyForPick(19), "misc");
    EXPECT_EQ(vocab::GroupIconKeyForPick(-3), "misc");
    EXPECT_EQ(vocab::GroupIconKeyForPick(1), "academic");
    EXPECT_EQ(vocab::GroupIconKeyForPick(10), "media_independent");
    EXPECT_EQ(vocab::GroupIconKeyForPick(18), "security");

    // Loading: only 1 to 18 are rewritten; stored 9 without the flag is independent.
    EXPECT_EQ(vocab::GroupIconKeyOnLoad(19, false), std::nullopt);
    // No value means that nothing is rewritten, which is different from an empty key.
    EXPECT_EQ(vocab::GroupIconKeyOnLoad(0, false), std::nullopt);
    EXPECT_EQ(vocab::GroupIconKeyOnLoad(-1, true), std::nullopt);
    EXPECT_EQ(vocab::GroupIconKeyOnLoad(18, false), std::optional<std::string_view>("security"));
    EXPECT_EQ(vocab::GroupIconKeyOnLoad(9, false), std::optional<std::string_view>("media_independent"));
    EXPECT_EQ(vocab::GroupIconKeyOnLoad(9, true), std::optional<std::string_view>("media_staterun"));
    EXPECT_EQ(vocab::GroupIconKeyOnLoad(15, false), std::optional<std::string_view>("police"));
}

// Every category a group can carry, owned by the state or not, names icons
// that the game data ships, in both sizes.
TEST(VocabularySectors, EveryGroupCategoryHasShippedIcons)
{
    const std::filesystem::path images = std::filesystem::path(VLTR_SOURCE_DIR) / "data" / "GUI" / "Images";
    // The names spell the folder in lower case with doubled slashes. This part is cut off and
    // replaced by the real directory, so the check also works where file names are case sensitive.
    const std::string folder = ".//gui//images//";
    // Starts at 1 because category 0 has no key on load.
    for (int category = 1; category <= vocab::kSectorSecurity; ++category) {
        for (bool owned : {false, true}) {
            const auto key = vocab::GroupIconKeyOnLoad(category, owned);
            ASSERT_TRUE(key.has_value()) << category;
            EXPECT_FALSE(key->empty()) << category;
            for (const std::string& name :
                 {vocab::GroupIconFileName(*key), vocab::GroupIconFileNameSmall(*key)}) {
                // With a start position of 0, rfind tests only for a prefix. It must hold before
                // substr cuts the folder off.
                ASSERT_EQ(name.rfind(folder, 0), 0u) << name;
                EXPECT_TRUE(std::filesystem::is_regular_file(images / name.substr(folder.size())))
                    << "category " << category << ": " << name;
            }
        }
        // Holds for state ownership only: picking 9 means the state-run key, while a stored 9
        // without the flag loads as the independent one.
        EXPECT_EQ(vocab::GroupIconKeyForPick(category), vocab::GroupIconKeyOnLoad(category, true)) << category;
    }
}

TEST(VocabularySectors, MediaPicksStoreStateRunWithOwnershipFlag)
{
    struct Case {
        int picked;
        bool ownedBefore;
        int category;
        bool owned;
    };
    // Both media picks are stored as category 9 and told apart by the flag alone, whatever it was
    // before: 10 clears it and 9 sets it. This is the pair that GroupIconKeyOnLoad reads back.
    // Picks such as 4 keep the flag they had.
    const Case cases[] = {
        {10, true, 9, false},
        {10, false, 9, false},
        {9, false, 9, true},
        {4, true, 4, true},
        {4, false, 4, false},
    };
    for (const Case& c : cases) {
        const auto pick = vocab::PickGroupCategory(c.picked, c.ownedBefore);
        EXPECT_EQ(pick.category, c.category) << c.picked;
        EXPECT_EQ(pick.stateOwned, c.owned) << c.picked;
    }
}

TEST(VocabularyBuildings, FileKeysAndDialogTypes)
{
    // File keys are matched with their case, unlike sector keys. "BLDG_NONE" is a real entry with
    // index 0, so only -1 means an unknown key.
    EXPECT_EQ(vocab::BuildingTypeFromFileKey("BLDG_POLICE"), 6);
    EXPECT_EQ(vocab::BuildingTypeFromFileKey("BLDG_NONE"), 0);
    EXPECT_EQ(vocab::BuildingTypeFromFileKey("bldg_police"), -1);
    EXPECT_EQ(vocab::BuildingTypeFromFileKey("BLDG_CUSTOM"), -1);

    EXPECT_EQ(vocab::MapFeatureDialogTypes(false), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // The national list keeps 0 and then goes from 9 to 32, which makes 1 + 24 = 25 entries. Apart
    // from 0 it shares nothing with the list above.
    const auto national = vocab::MapFeatureDialogTypes(true);
    ASSERT_EQ(national.size(), 25u);
    EXPECT_EQ(national[0], 0);
    EXPECT_EQ(national[1], 9);
    EXPECT_EQ(national.back(), 32);
}

// Neither another case nor another spelling is accepted, and an empty key gives -1 as well.
TEST(VocabularyLeaders, KeysAreExactAndCaseSensitive)
{
    EXPECT_EQ(vocab::LeaderTypeFromKey("pragmatist"), 0);
    EXPECT_EQ(vocab::LeaderTypeFromKey("ideologue"), 1);
    EXPECT_EQ(vocab::LeaderTypeFromKey("kleptocrat"), 3);
    EXPECT_EQ(vocab::LeaderTypeFromKey("Ideologue"), -1);
    EXPECT_EQ(vocab::LeaderTypeFromKey("Idealogue"), -1);
    EXPECT_EQ(vocab::LeaderTypeFromKey(""), -1);
}

TEST(VocabularyClasses, SexAndAgeGroup)
{
    // The flag and the index run opposite ways: true is 0 and false is 1. SexFlag undoes SexIndex.
    EXPECT_EQ(vocab::SexIndex(true), 0);
    EXPECT_EQ(vocab::SexIndex(false), 1);
    EXPECT_TRUE(vocab::SexFlag(0));
    EXPECT_FALSE(vocab::SexFlag(1));

    // The list mixes classes of several kinds, and the setters find theirs by value. The 1 is the
    // first sex class and becomes 0, and the 3 is the first age class and becomes 4, the class for
    // group 2. The later 0 and 4 are of the same kinds but stay, as do all positions.
    std::vector<int> classes{7, 1, 3, 12, 0, 4};
    EXPECT_TRUE(vocab::SetSexClass(classes, 0));
    EXPECT_TRUE(vocab::SetAgeGroupClass(classes, 2));
    EXPECT_EQ(classes, (std::vector<int>{7, 0, 4, 12, 0, 4}));  // only the first entry changes

    std::vector<int> noDemographics{5, 11};
    // With no entry to replace, the setters return false and add nothing.
    EXPECT_FALSE(vocab::SetSexClass(noDemographics, 1));
    EXPECT_FALSE(vocab::SetAgeGroupClass(noDemographics, 1));
    EXPECT_EQ(noDemographics, (std::vector<int>{5, 11}));
}

TEST(VocabularyPolicies, CategoryKeys)
{
    const std::string_view keys[] = {"RELIGIOUS", "ECONOMICS", "FREEDOMS", "LABOR",
                                     "LAW", "MILITARY", "WELFARE"};
    // Categories count from 1 because 0 stands for "None", which has no key of its own: "NONE" is
    // refused below.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(vocab::PolicyCategoryFromKey(keys[i]), i + 1) << keys[i];
    EXPECT_EQ(vocab::PolicyCategoryFromKey("Religious"), -1);
    EXPECT_EQ(vocab::PolicyCategoryFromKey("Civil/Religious"), -1);
    EXPECT_EQ(vocab::PolicyCategoryFromKey(""), -1);
    EXPECT_EQ(vocab::PolicyCategoryFromKey("NONE"), -1);
}

TEST(VocabularyPolicies, OutOfRangeLookups)
{
    EXPECT_EQ(vocab::PolicyLevelText(35, 0), "");
    EXPECT_EQ(vocab::PolicyLevelText(-1, 0), "");
    // Levels run from 0 to 4 and need a check of their own. Counted flat, scale 1 with level -1
    // would be 1 * 5 - 1 = 4, which is a valid place but belongs to scale 0.
    EXPECT_EQ(vocab::PolicyLevelText(0, 5), "");
    EXPECT_EQ(vocab::PolicyLevelText(1, -1), "");  // would otherwise read scale 0's last text
    for (std::string_view text : vocab::PolicyScaleTexts(99))
        EXPECT_EQ(text, "");
    // The two lookups have different ends. Slot 27 is the first custom one and has no standard
    // scale, while the category table spans all 37 slots, so 36 gives 0 and only 37 gives -1.
    EXPECT_EQ(vocab::StandardPolicyScale(27), -1);
    EXPECT_EQ(vocab::StandardPolicyScale(-1), -1);
    EXPECT_EQ(vocab::StandardPolicyCategory(36), 0);
    EXPECT_EQ(vocab::StandardPolicyCategory(37), -1);
}

// Slots 0 to 26 hold the standard policies and 27 to 36 the ten custom ones, which start with
// category 0. The caller gets a copy to change freely.
std::array<int, 37> NewScenarioCategories()
{
    std::array<int, 37> categories{};
    for (int slot = 0; slot < 37; ++slot)
        categories[slot] = vocab::StandardPolicyCategories[slot];
    return categories;
}

TEST(VocabularyPolicies, CategoryLimits)
{
    // The question is whether one more policy may join the category. It is refused once the
    // category has eight slots in all or three custom ones. The first refusal below meets both
    // limits at once, 5 + 3 = 8, and the later cases take them one at a time.
    auto categories = NewScenarioCategories();
    EXPECT_TRUE(vocab::PolicyCategoryChangeAllowed(categories, 2));

    // Five standard and three custom "Economics" make eight: a fourth is refused.
    categories[27] = categories[30] = categories[33] = 2;
    EXPECT_FALSE(vocab::PolicyCategoryChangeAllowed(categories, 2));

    // Four standard and two custom "Labor" make six: a third custom is accepted.
    categories[28] = categories[29] = 4;
    EXPECT_TRUE(vocab::PolicyCategoryChangeAllowed(categories, 4));

    // Three custom slots refuse a category even with few standard policies.
    categories[31] = categories[32] = categories[34] = 3;
    EXPECT_FALSE(vocab::PolicyCategoryChangeAllowed(categories, 3));

    // Eight slots refuse it even with fewer than three custom slots.
    std::array<int, 37> crowded{};
    // Uses standard slots only, so the total alone decides: eight are refused, and clearing one to
    // leave seven is accepted.
    for (int slot = 0; slot < 8; ++slot)
        crowded[slot] = 5;
    EXPECT_FALSE(vocab::PolicyCategoryChangeAllowed(crowded, 5));
    crowded[7] = 0;
    EXPECT_TRUE(vocab::PolicyCategoryChangeAllowed(crowded, 5));

    // A short list is read only as far as it goes.
    EXPECT_TRUE(vocab::PolicyCategoryChangeAllowed(std::span<const int>(categories.data(), 3), 1));
}

TEST(VocabularyPolicies, CustomPlacesOfACategoryPage)
{
    auto categories = NewScenarioCategories();
    EXPECT_TRUE(vocab::CustomPolicySlotsOfCategory(categories, 2).empty());
    // Four custom slots are given the category, but a page has three places: the lowest three come
    // back in ascending order and 35 is left out. A list cut to 20 entries ends before slot 27 and
    // so has no custom slots.
    categories[35] = categories[28] = categories[31] = categories[33] = 2;
    EXPECT_EQ(vocab::CustomPolicySlotsOfCategory(categories, 2), (std::vector<int>{28, 31, 33}));
    EXPECT_TRUE(vocab::CustomPolicySlotsOfCategory(std::span<const int>(categories.data(), 20), 2).empty());
}

TEST(VocabularyPolicies, FirstFreeCustomSlot)
{
    std::array<std::string, 37> names{};
    // Captures the names by reference, so each later call sees the changes made in between.
    auto empty = [&names](int slot) { return names[slot].empty(); };
    EXPECT_EQ(vocab::FirstFreeCustomPolicySlot(empty), 27);
    names[27] = "A";
    names[28] = "B";
    names[30] = "C";
    // The gap between 28 and 30 is filled before anything behind it.
    EXPECT_EQ(vocab::FirstFreeCustomPolicySlot(empty), 29);
    // Fills only the custom slots. The standard ones are still empty, yet they are not offered,
    // and the answer is -1.
    for (int slot = 27; slot < 37; ++slot)
        names[slot].assign(1, 'X');  // a literal here warns falsely in release builds
    EXPECT_EQ(vocab::FirstFreeCustomPolicySlot(empty), -1);
}

TEST(VocabularyPolicies, GamePolicyList)
{
    auto categories = NewScenarioCategories();
    std::array<int, 37> included{};
    for (int slot = 0; slot < 27; ++slot)
        included[slot] = 1;
    included[3] = 0;       // excluded standard policy
    categories[30] = 5;    // custom "Law" policy, included with a non-1 value
    // Included means not zero, so 2 counts just as 1 does.
    included[30] = 2;
    categories[31] = 5;    // custom but not included
    const auto entries = vocab::PolicyListEntries(categories, included);

    int headings = 0;
    int lastCategory = 0;
    // The list mixes headings, marked by a negative slot, with policies. Categories may not go
    // down from entry to entry, so the policies of one category stay together under their heading.
    for (const auto& e : entries) {
        EXPECT_GE(e.category, 1);  // "None" is never a heading
        EXPECT_GE(e.category, lastCategory);
        lastCategory = e.category;
        if (e.slot < 0) {
            ++headings;
            continue;
        }
        EXPECT_NE(included[e.slot], 0);
        EXPECT_EQ(categories[e.slot], e.category);
    }
    EXPECT_EQ(headings, 7);
    // Seven headings, the 27 standard policies less the excluded one, and the one custom policy
    // that is included: 7 + 26 + 1 = 34.
    EXPECT_EQ(entries.size(), 7u + 26u + 1u);
    EXPECT_EQ(entries[0].slot, -1);
    EXPECT_EQ(entries[0].category, 1);
    EXPECT_EQ(entries[1].slot, 0);
}

TEST(VocabularyPolicies, BandButtonLabels)
{
    struct Case {
        int value;
        int level;
        std::string_view label;
    };
    // From 0 to 10 the listed levels equal (value + 2) / 3 in whole numbers: 3 gives 5 / 3 = 1, 4
    // gives 6 / 3 = 2 and 10 gives 12 / 3 = 4. The ends need a check of their own, since the same
    // sum would turn -1 into level 0 and 11 into level 4 instead of -1 with an empty label.
    const Case cases[] = {
        {-1, -1, ""},      {0, 0, "None"},       {1, 1, "Low"},     {2, 1, "Low"},
        {3, 1, "Low"},     {4, 2, "Moderate"},   {6, 2, "Moderate"}, {7, 3, "Strong"},
        {8, 3, "Strong"},  {9, 3, "Strong"},     {10, 4, "Maximum"}, {11, -1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vocab::BandLevel(c.value), c.level) << c.value;
        EXPECT_EQ(vocab::BandLabel(c.value), c.label) << c.value;
    }
}

}  // namespace
