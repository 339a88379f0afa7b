// Golden tests of the compiled-in vocabulary and policy tables: their sizes,
// whole-table digests, spot texts (odd spellings included) and every
// five-level scale.
#include "GameVocabulary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

namespace {

using Table = std::span<const std::string_view>;

// FNV-1a over every text, each followed by a NUL, so any changed, moved,
// added or dropped entry changes the digest.
std::uint64_t Digest(Table table)
{
    // The 64-bit FNV offset basis. An empty table would return it unchanged, since neither loop
    // below would run.
    std::uint64_t h = 0xcbf29ce484222325ull;
    // Captures the running hash by reference, so successive calls continue one chain. The
    // parameter is unsigned because a signed char of 0x80 or above would sign-extend in the XOR
    // and flip the upper bits of the hash too.
    auto mix = [&h](unsigned char c) {
        // XOR first, then multiply: this order is what makes it FNV-1a. Swapping the two steps
        // would invalidate the digests listed below.
        h ^= c;
        // The product wraps modulo 2^64, which is well defined for an unsigned type and part of
        // the algorithm.
        h *= 0x100000001b3ull;
    };
    for (std::string_view text : table) {
        for (char c : text)
            mix(static_cast<unsigned char>(c));
        // The NUL marks where a text ends: without it {"ab", "c"} and {"a", "bc"} would hash
        // alike. XOR with 0 leaves h as it is, but the multiplication still changes it, so an
        // empty text counts as an entry too.
        mix(0);
    }
    return h;
}

// Pins the element count of the text tables and of the three integer tables, which Digest cannot
// take. The counts depend on one another: 37 policy slots run through names, descriptions and
// categories, 27 of them have a scale, and the 175 level texts are 35 scales of 5 levels.
TEST(VocabularyTables, SizesAreFixed)
{
    struct Case {
        const char* name;
        std::size_t size;
        std::size_t expected;
    };
    const Case cases[] = {
        {"SkillNames", std::size(vocab::SkillNames), 19},
        {"SectorNames", std::size(vocab::SectorNames), 19},
        {"SectorKeys", std::size(vocab::SectorKeys), 19},
        {"BuildingTypeNames", std::size(vocab::BuildingTypeNames), 33},
        {"BuildingTypeFileKeys", std::size(vocab::BuildingTypeFileKeys), 9},
        {"MapFeatureBuildingTypes", std::size(vocab::MapFeatureBuildingTypes), 27},
        {"LeaderTypeNames", std::size(vocab::LeaderTypeNames), 4},
        {"LeaderTypeKeys", std::size(vocab::LeaderTypeKeys), 4},
        {"IntensityNames", std::size(vocab::IntensityNames), 6},
        {"AgeGroupNames", std::size(vocab::AgeGroupNames), 3},
        {"SexNames", std::size(vocab::SexNames), 2},
        {"DecisionStyleNames", std::size(vocab::DecisionStyleNames), 5},
        {"PolicyCategoryNames", std::size(vocab::PolicyCategoryNames), 8},
        {"PolicyCategoryKeys", std::size(vocab::PolicyCategoryKeys), 8},
        {"PolicyNames", std::size(vocab::PolicyNames), 37},
        {"PolicyDescriptions", std::size(vocab::PolicyDescriptions), 37},
        {"StandardPolicyCategories", std::size(vocab::StandardPolicyCategories), 37},
        {"StandardPolicyScales", std::size(vocab::StandardPolicyScales), 27},
        {"PolicyLevelTexts", std::size(vocab::PolicyLevelTexts), 175},
    };
    // EXPECT rather than ASSERT, so one wrong size does not hide the rows after it; the streamed
    // name tells which table failed.
    for (const Case& c : cases)
        EXPECT_EQ(c.size, c.expected) << c.name;
}

// Covers the full content and order of the text tables. A digest can only tell that a table
// differs, not where, so SpotTexts and EveryPolicyScale help to locate the change. An intended
// edit to a text needs a new digest here, and a matching edit in those tests if they quote it.
TEST(VocabularyTables, WholeTableDigests)
{
    struct Case {
        const char* name;
        // A view of the compiled-in array, built from it implicitly; the texts are not copied.
        Table table;
        std::uint64_t digest;
    };
    const Case cases[] = {
        {"SkillNames", vocab::SkillNames, 0x41d4cc3764a9c4dfull},
        {"SectorNames", vocab::SectorNames, 0x0fcef9c7160ab0b4ull},
        {"SectorKeys", vocab::SectorKeys, 0xe43fd2a19f0b68feull},
        {"BuildingTypeNames", vocab::BuildingTypeNames, 0xf4b6f3dfefc7e002ull},
        {"BuildingTypeFileKeys", vocab::BuildingTypeFileKeys, 0x3d80ef830f7a5cc8ull},
        {"LeaderTypeNames", vocab::LeaderTypeNames, 0x52f4d67cb76702ffull},
        {"LeaderTypeKeys", vocab::LeaderTypeKeys, 0x142271e5213eed01ull},
        {"IntensityNames", vocab::IntensityNames, 0x10e75975ae8e3fd1ull},
        {"AgeGroupNames", vocab::AgeGroupNames, 0x99e5452418983817ull},
        {"SexNames", vocab::SexNames, 0xa58b171665c142b0ull},
        {"DecisionStyleNames", vocab::DecisionStyleNames, 0xf45715a06e13e785ull},
        {"PolicyCategoryNames", vocab::PolicyCategoryNames, 0xe6d196c807b6e722ull},
        {"PolicyCategoryKeys", vocab::PolicyCategoryKeys, 0xb871e3d56d1c6128ull},
        {"PolicyNames", vocab::PolicyNames, 0x3d4344525bc5cb74ull},
        {"PolicyDescriptions", vocab::PolicyDescriptions, 0x66e8f7fbf29a388aull},
        {"PolicyLevelTexts", vocab::PolicyLevelTexts, 0x8e8317493725941bull},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Digest(c.table), c.digest) << c.name;
}

// Compares chosen entries in plain text, mostly at the ends of a table and where a slip is likely.
// Display names and keys are separate vocabularies: leader type 1 is shown as "Idealogue" but
// keyed "ideologue", and sector 0 is shown as "None" while its key is empty.
TEST(VocabularyTables, SpotTexts)
{
    struct Case {
        const char* name;
        Table table;
        int index;
        std::string_view text;
    };
    // Empty expected texts are real entries. Policy slots 27 and 36 bound the unnamed tail of the
    // 37 slots, and sector 18 is an empty last slot that still counts towards the size of 19.
    const Case cases[] = {
        {"SkillNames", vocab::SkillNames, 0, "Public Speaking"},
        {"SkillNames", vocab::SkillNames, 5, "Finance Security"},
        {"SkillNames", vocab::SkillNames, 6, "Law"},
        {"SkillNames", vocab::SkillNames, 8, "Organization"},
        {"SkillNames", vocab::SkillNames, 11, "Weapons"},
        {"SkillNames", vocab::SkillNames, 18, "Street Smarts"},
        {"SectorNames", vocab::SectorNames, 0, "None"},
        {"SectorNames", vocab::SectorNames, 1, "Academic/Professional"},
        {"SectorNames", vocab::SectorNames, 9, "Media, State-Controlled"},
        {"SectorNames", vocab::SectorNames, 10, "Media, Independent"},
        {"SectorNames", vocab::SectorNames, 15, "Police"},
        {"SectorNames", vocab::SectorNames, 17, "Religious"},
        {"SectorNames", vocab::SectorNames, 18, ""},
        {"SectorKeys", vocab::SectorKeys, 0, ""},
        {"SectorKeys", vocab::SectorKeys, 2, "agriculture"},
        {"SectorKeys", vocab::SectorKeys, 9, "media_staterun"},
        {"SectorKeys", vocab::SectorKeys, 12, "misc"},
        {"SectorKeys", vocab::SectorKeys, 18, ""},
        {"BuildingTypeNames", vocab::BuildingTypeNames, 0, "None"},
        {"BuildingTypeNames", vocab::BuildingTypeNames, 6, "Police"},
        {"BuildingTypeNames", vocab::BuildingTypeNames, 8, "TownSquare"},
        {"BuildingTypeNames", vocab::BuildingTypeNames, 13, "Plowed farm"},
        {"BuildingTypeNames", vocab::BuildingTypeNames, 30, "Rail Road Crossing"},
        {"BuildingTypeNames", vocab::BuildingTypeNames, 32, "Mountain Pass"},
        {"BuildingTypeFileKeys", vocab::BuildingTypeFileKeys, 0, "BLDG_NONE"},
        {"BuildingTypeFileKeys", vocab::BuildingTypeFileKeys, 8, "BLDG_TOWNSQUARE"},
        {"LeaderTypeNames", vocab::LeaderTypeNames, 0, "Pragmatist"},
        {"LeaderTypeNames", vocab::LeaderTypeNames, 1, "Idealogue"},
        {"LeaderTypeNames", vocab::LeaderTypeNames, 3, "Kleptocrat"},
        {"LeaderTypeKeys", vocab::LeaderTypeKeys, 1, "ideologue"},
        {"IntensityNames", vocab::IntensityNames, 1, "Minimal"},
        {"IntensityNames", vocab::IntensityNames, 5, "Total"},
        {"AgeGroupNames", vocab::AgeGroupNames, 0, "16-34"},
        {"AgeGroupNames", vocab::AgeGroupNames, 2, "65+"},
        {"SexNames", vocab::SexNames, 0, "Male"},
        {"SexNames", vocab::SexNames, 1, "Female"},
        {"DecisionStyleNames", vocab::DecisionStyleNames, 2, "Majority Rule"},
        {"DecisionStyleNames", vocab::DecisionStyleNames, 4, "Consensus"},
        {"PolicyCategoryNames", vocab::PolicyCategoryNames, 0, "None"},
        {"PolicyCategoryNames", vocab::PolicyCategoryNames, 1, "Civil/Religious"},
        {"PolicyCategoryNames", vocab::PolicyCategoryNames, 7, "Welfare"},
        {"PolicyCategoryKeys", vocab::PolicyCategoryKeys, 0, ""},
        {"PolicyCategoryKeys", vocab::PolicyCategoryKeys, 1, "RELIGIOUS"},
        {"PolicyCategoryKeys", vocab::PolicyCategoryKeys, 7, "WELFARE"},
        {"PolicyNames", vocab::PolicyNames, 0, "Religion & State"},
        {"PolicyNames", vocab::PolicyNames, 9, "Border Controls & Immigration"},
        {"PolicyNames", vocab::PolicyNames, 24, "Women's Rights"},
        {"PolicyNames", vocab::PolicyNames, 26, "Social Programs"},
        {"PolicyNames", vocab::PolicyNames, 27, ""},
        {"PolicyNames", vocab::PolicyNames, 36, ""},
        {"PolicyDescriptions", vocab::PolicyDescriptions, 0,
         "How much control over affairs of conscience the Regime wields, and vice versa"},
        {"PolicyDescriptions", vocab::PolicyDescriptions, 5,
         "The Regime may impose price controls in ways the public appreciates; this measures the "
         "extent of that appreciation"},
        {"PolicyDescriptions", vocab::PolicyDescriptions, 9, "How open to travel the borders are"},
        {"PolicyDescriptions", vocab::PolicyDescriptions, 26,
         "The extent of social safety-net and welfare programs, and how satisfied the public is "
         "with the level of funding"},
        {"PolicyDescriptions", vocab::PolicyDescriptions, 27, ""},
        {"PolicyDescriptions", vocab::PolicyDescriptions, 36, ""},
    };
    // Reads through TextAt instead of indexing the span, so the accessor is tested along with the
    // data. The indices here all lie inside their tables.
    for (const Case& c : cases)
        EXPECT_EQ(vocab::TextAt(c.table, c.index), c.text) << c.name << "[" << c.index << "]";
}

// Spells out all the level texts, five to a scale, and checks two ways of reaching them:
// PolicyScaleTexts, and the flat table against PolicyLevelText.
TEST(VocabularyTables, EveryPolicyScale)
{
    // One row per scale, in scale order, with levels 0 to 4 separated by '|' because the texts
    // themselves contain '/' and commas. The array takes its length from kPolicyScaleCount, so a
    // new scale needs a row here; a missing one would leave a null pointer to compare with.
    const char* const expected[vocab::kPolicyScaleCount] = {
        "No / None / Very Poor / Bad|Little / Poor / Bad|Moderate / Mild|Substantial / Good|Maximum / Best",
        "Very Poor|Poor|Moderate|Good|Very Good",
        "None|Little|Moderate|Substantial|Maximum",
        "Very Low|Low|Moderate|High|Very High",
        "Minimum|Little|Moderate|High|Very High",
        "Very High|High|Moderate|Low|Very Low",
        "Highly restricted|Restricted|Somewhat restricted|Widespread|Universal",
        "Hyperinflationary|Inflationary|Expedient|Flexible|Hard standard",
        "Unsatisfactory to vast majority|Unsatisfactory to majority|Equal|Satisfactory to majority|"
        "Satisfactory to vast majority",
        "Closed|Severely restricted|Unreasonably restricted|Reasonably restricted|Unrestricted",
        "No/none|Predetermined outcome|Restricted choice|Free and open|Sacred honor",
        "No/none|Severely restricted|Unreasonably restricted|Reasonably restricted|Unrestricted",
        "Occurrence is pandemic|Occurrence is expected|Occurrence is not uncommon|Occurrence is surprising|"
        "Occurrence is shocking",
        "Theocracy|Strong mutual influence|Moderate mutual influence|Little mutual influence|Total separation",
        "No/none|Highly restricted|Restricted|Mostly unrestricted|Unrestricted",
        "No/none|Few|Moderate|Many|Equality",
        "Massive|Strong|Moderate|Little|No/none",
        "Official policy|Widely accepted|Somewhat accepted|Rarely accepted|Absolutely unacceptable",
        "Totally political|Rarely merit-based|Somewhat merit-based|Mostly merit-based|Entirely merit-based",
        "State-dictated|Class/caste-restricted|Need connections|Few|None",
        "No/none|Little|Moderate|Substantial|Total",
        "No/none|Little|Moderate|Strong|Complete",
        "Routine|Common|Uncommon|Rare|Never",
        "Mandatory service|Generally mandatory|May be instated at government whim|Only in time of declared war|"
        "No/none",
        "Belligerent|Aggressive|Moderate|Cautious|Peaceful",
        "Face to Face|Telegrams / Postal Mail|Telephone|Cell Phones / E-mail|Satellite Phones",
        "None|Low|Moderate|High|Very High",
        "Severely Repressive|Repressive|Balanced|Conciliatory|Appeasement",
        "None|Low|Moderate|Strong|Maximum",
        "None|Little|Moderate|Substantial|Utmost",
        "None|Little|Moderate|Substantial|Very High",
        "None|Little|Moderate|Substantial|Very Strong",
        "None|Little|Moderate|Strong|Very Strong",
        "Very Weak|Weak|Moderate|Strong|Very Strong",
        "Anonymous|Low|Visible|Prominent|Famous",
    };
    // The flat check in this loop reads the last level of the scale: element 4 for scale 0, and 34
    // * 5 + 4 = 174, the final one of 175, for scale 34.
    for (int scale = 0; scale < vocab::kPolicyScaleCount; ++scale) {
        std::string joined;
        for (std::string_view text : vocab::PolicyScaleTexts(scale)) {
            // The separator goes before each text except the first. This relies on the first text
            // of a scale not being empty, as joined would otherwise still be empty at the second.
            if (!joined.empty())
                joined += '|';
            joined += text;
        }
        // Comparing the joined string catches a missing, extra or swapped level in one step, and a
        // failure prints the whole scale.
        EXPECT_EQ(joined, expected[scale]) << "scale " << scale;
        // The flat table reads the same way: element 5 * scale + level.
        EXPECT_EQ(vocab::PolicyLevelTexts[scale * 5 + 4], vocab::PolicyLevelText(scale, 4));
    }
}

// Checks how policy slots map to categories and scales, then the lookups built on that mapping.
// Slots 0 to 26 are the standard policies; slots 27 to 36 have category 0 and no scale entry.
TEST(VocabularyTables, StandardPolicies)
{
    // Indexed by slot. A category's slots need not be adjacent: category 1 holds 0, 1, 2, 23 and
    // 24.
    const int categories[37] = {1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 6, 7, 7, 4, 4, 4, 4, 5, 5,
                                5, 5, 6, 6, 1, 1, 3, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Indexed by standard slot, giving a row of the scale list in EveryPolicyScale. Slot 0,
    // "Religion & State", has 13, which runs from "Theocracy" to "Total separation". Scales may be
    // shared: seven slots use scale 8.
    const int scales[27] = {13, 17, 16, 6, 7, 8, 8, 8, 11, 9, 23, 8, 12, 18,
                            19, 8, 8, 20, 20, 21, 22, 24, 20, 14, 15, 10, 8};
    // The expected arrays have literal lengths, 37 and 27, so a change to either slot count must
    // be matched in them before these loops run further.
    for (int slot = 0; slot < vocab::kPolicySlotCount; ++slot)
        EXPECT_EQ(vocab::StandardPolicyCategories[slot], categories[slot]) << "slot " << slot;
    for (int slot = 0; slot < vocab::kStandardPolicyCount; ++slot) {
        EXPECT_EQ(vocab::StandardPolicyScales[slot], scales[slot]) << "slot " << slot;
        // A standard policy has a name, a description and a category.
        EXPECT_FALSE(vocab::PolicyNames[slot].empty());
        EXPECT_FALSE(vocab::PolicyDescriptions[slot].empty());
        // Tests the expected array, which the loop above has already compared with the real table
        // for the same slot.
        EXPECT_GE(categories[slot], 1);
    }
    // Each category holds between one and five standard policies.
    for (int category = 1; category < vocab::kPolicyCategoryCount; ++category) {
        // Starts from category 1, because 0 stands for no category. By the array above, the actual
        // counts run from 3 to 5.
        const auto slots = vocab::StandardPolicySlotsOfCategory(category);
        EXPECT_GE(slots.size(), 1u) << category;
        EXPECT_LE(slots.size(), 5u) << category;
    }
    // Vector equality also fixes the order, so the slots must come back ascending. The extra
    // parentheses keep the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(vocab::StandardPolicySlotsOfCategory(2), (std::vector<int>{3, 4, 5, 6, 7}));
    // Ten slots do carry category 0, but none of them is a standard policy, so the lookup must
    // leave them out.
    EXPECT_TRUE(vocab::StandardPolicySlotsOfCategory(0).empty());

    // "Taxes" uses the satisfaction scale.
    EXPECT_EQ(vocab::PolicyNames[6], "Taxes");
    // Follows the whole chain for one policy: slot 6 gives scale 8, and level 2 of that scale is
    // flat element 8 * 5 + 2 = 42, "Equal".
    EXPECT_EQ(vocab::StandardPolicyScale(6), 8);
    EXPECT_EQ(vocab::PolicyLevelText(vocab::StandardPolicyScale(6), 2), "Equal");
}

// Checks the table from map feature kind to building type directly and through its accessor, then
// the names it leads to and the out-of-range answers.
TEST(VocabularyTables, MapFeatureBuildingTypes)
{
    for (int kind = 0; kind < vocab::kMapFeatureKindCount; ++kind) {
        // Kind 0 maps to 9 and kinds 1 to 4 share 10. From kind 5 on the two run in step: 5 gives
        // 11, and 26 gives 32, the last index of the 33 building type names.
        const int expected = kind == 0 ? 9 : kind <= 4 ? 10 : kind + 6;
        EXPECT_EQ(vocab::MapFeatureBuildingTypes[kind], expected) << "kind " << kind;
        EXPECT_EQ(vocab::BuildingTypeForMapFeature(kind), expected);
    }
    EXPECT_EQ(vocab::BuildingTypeNames[vocab::BuildingTypeForMapFeature(3)], "Village");
    EXPECT_EQ(vocab::BuildingTypeNames[vocab::BuildingTypeForMapFeature(26)], "Mountain Pass");
    // An unknown kind is shown as "None", never read past the table.
    EXPECT_EQ(vocab::BuildingTypeForMapFeature(-1), 0);
    // 27 is the first kind past the table, so this catches an upper bound that is off by one.
    EXPECT_EQ(vocab::BuildingTypeForMapFeature(27), 0);
}

// Sexes and age groups share one class numbering: sexes take 0 and 1, age groups 2 to 4. The five
// texts differ, so a matching text also proves the index; AgeGroupClass(2), for instance, must be
// 4.
TEST(VocabularyTables, CulturalClassNamesAreSexesThenAgeGroups)
{
    const std::string_view classes[] = {"Male", "Female", "16-34", "35-64", "65+"};
    for (int s = 0; s < vocab::kSexCount; ++s)
        EXPECT_EQ(classes[vocab::SexClass(s)], vocab::SexNames[s]);
    for (int a = 0; a < vocab::kAgeGroupCount; ++a)
        EXPECT_EQ(classes[vocab::AgeGroupClass(a)], vocab::AgeGroupNames[a]);
}

// The library-string tables hold the same texts as the literal tables.
TEST(VocabularyTables, StringTablesMatchTheLiterals)
{
    struct Case {
        const char* name;
        // The global table of library strings, which has the same name as its literal counterpart;
        // hence the leading :: in the rows below.
        std::span<const ZqString> strings;
        Table texts;
    };
    const Case cases[] = {
        {"SkillNames", ::SkillNames, vocab::SkillNames},
        {"SectorNames", ::SectorNames, vocab::SectorNames},
        {"SectorKeys", ::SectorKeys, vocab::SectorKeys},
        {"BuildingTypeNames", ::BuildingTypeNames, vocab::BuildingTypeNames},
        {"LeaderTypeNames", ::LeaderTypeNames, vocab::LeaderTypeNames},
        {"IntensityNames", ::IntensityNames, vocab::IntensityNames},
        {"AgeGroupNames", ::AgeGroupNames, vocab::AgeGroupNames},
        {"SexNames", ::SexNames, vocab::SexNames},
        {"DecisionStyleNames", ::DecisionStyleNames, vocab::DecisionStyleNames},
        {"PolicyCategoryNames", ::PolicyCategoryNames, vocab::PolicyCategoryNames},
        {"PolicyNames", ::PolicyNames, vocab::PolicyNames},
        {"PolicyDescriptions", ::PolicyDescriptions, vocab::PolicyDescriptions},
        {"PolicyLevelTexts", ::PolicyLevelTexts, vocab::PolicyLevelTexts},
    };
    for (const Case& c : cases) {
        // ASSERT here, because the loop below indexes both tables by the length of one. A mismatch
        // ends the test, leaving the later tables unchecked in that run.
        ASSERT_EQ(c.strings.size(), c.texts.size()) << c.name;
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            EXPECT_EQ(c.strings[i].View(), c.texts[i]) << c.name << "[" << i << "]";
            // Emptiness is compared separately because IsEmpty is its own query on the string, and
            // several tables hold deliberately empty entries, such as the first and last sector
            // keys.
            EXPECT_EQ(c.strings[i].IsEmpty(), c.texts[i].empty()) << c.name << "[" << i << "]";
        }
    }
    // Exact comparison as the readers do it.
    EXPECT_EQ(::LeaderTypeNames[1].Compare("Idealogue"), 0);
    // Differs from the stored text only in the case of its first letter, so it shows that Compare
    // is case-sensitive.
    EXPECT_NE(::LeaderTypeNames[1].Compare("idealogue"), 0);
}

}  // namespace
