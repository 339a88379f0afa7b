// The game's fixed vocabulary: the texts and keys of the small numbers the
// model stores, and the policy tables.
#include "GameVocabulary.h"

#include <algorithm>
#include <utility>

namespace vocab {

namespace {

// Shared by the code that builds icon names and the code that parses them, so a change alters
// both. It ends in an underscore because the parser takes the key to start right after it.
constexpr std::string_view kIconPrefix = "UI_Icon_GroupCategory_";
constexpr std::string_view kIconFolder = ".//gui//images//";

// Keys are ASCII; lower-case without the C locale's help.
char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    // Equal sizes are what make b[i] a valid read in the loop below.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

// Last position of `needle` in `text`, ignoring letter case, or npos.
std::size_t RFindNoCase(std::string_view text, std::string_view needle)
{
    // Without this test the unsigned subtraction below would wrap for a needle longer than the
    // text.
    if (needle.size() > text.size())
        return std::string_view::npos;
    // Starts one past the last possible match and decrements in the test, so position 0 is still
    // tried and the unsigned counter ends the loop correctly. For a text of 10 and a needle of 4,
    // pos starts at 7 and the body sees 6 down to 0.
    for (std::size_t pos = text.size() - needle.size() + 1; pos-- > 0;) {
        if (EqualNoCase(text.substr(pos, needle.size()), needle))
            return pos;
    }
    return std::string_view::npos;
}

// Index of the first non-empty entry equal to `text`, or -1.
int IndexOfKey(std::span<const std::string_view> keys, std::string_view text)
{
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Tables mark numbers without a key by an empty entry. Skipping those makes an empty text
        // give -1 instead of the first such number.
        if (!keys[i].empty() && keys[i] == text)
            return static_cast<int>(i);
    }
    return -1;
}

bool InRange(int index, int count)
{
    return index >= 0 && index < count;
}

}  // namespace

std::string_view TextAt(std::span<const std::string_view> table, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= table.size())
        return {};
    return table[static_cast<std::size_t>(index)];
}

int IndexOfText(std::span<const std::string_view> table, std::string_view text)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Unlike IndexOfKey, empty entries can match here: an empty text looked up in SectorNames
        // gives 18.
        if (table[i] == text)
            return static_cast<int>(i);
    }
    return -1;
}

std::vector<PickItem> PickList(std::span<const std::string_view> table)
{
    std::vector<PickItem> items;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Skipped entries make list position and index differ, so callers must use the stored
        // index. With SectorKeys, position 0 holds "academic" with index 1.
        if (!table[i].empty())
            items.push_back({table[i], static_cast<int>(i)});
    }
    return items;
}

// --- Skills -----------------------------------------------------------------

bool SkillHasCompetencyBox(int skill)
{
    return InRange(skill, kSkillCount) && skill != kSkillLaw;
}

std::string_view SkillCaption(int skill)
{
    // These captions are for display only. Looking "Organizing" up in SkillNames gives -1, because
    // the stored text of skill 8 is "Organization".
    if (skill == 8)
        return "Organizing";
    if (skill == 11)
        return "Weapons Usage";
    return TextAt(SkillNames, skill);
}

// --- Sectors and group icons --------------------------------------------------

int SectorFromKey(std::string_view candidate)
{
    std::string lower(candidate);
    std::transform(lower.begin(), lower.end(), lower.begin(), LowerAscii);
    return IndexOfKey(SectorKeys, lower);
}

int SectorFromIconFileName(std::string_view fileName)
{
    // The last occurrence is used, so a folder in the path that happens to contain the prefix does
    // not hide the one in the file name.
    const std::size_t prefix = RFindNoCase(fileName, kIconPrefix);
    if (prefix == std::string_view::npos)
        return kSectorNone;
    const std::size_t start = prefix + kIconPrefix.size();
    // Cutting at the last underscore drops the size suffix and keeps underscores inside a key:
    // "media_staterun_128.tga" leaves "media_staterun", sector 9.
    const std::size_t last = fileName.rfind('_');
    // When no underscore follows the key, rfind lands on the one ending the prefix, at start - 1.
    // Stopping here keeps last - start from wrapping.
    if (last == std::string_view::npos || last < start)
        return kSectorNone;
    const int sector = SectorFromKey(fileName.substr(start, last - start));
    // A "security" icon also ends up as 0, since entry 18 of the key table is empty.
    return sector < 0 ? kSectorNone : sector;
}

std::string_view GroupIconKeyForPick(int picked)
{
    // Tested first because the table entry for 18 is empty. The next test keeps the table read in
    // range, and 0, negative numbers and 19 fall through to "misc".
    if (picked == kSectorSecurity)
        return kSecurityIconKey;
    if (picked >= 1 && picked < kSectorSecurity)
        return SectorKeys[picked];
    return SectorKeys[kSectorMisc];
}

std::optional<std::string_view> GroupIconKeyOnLoad(int category, bool stateOwned)
{
    if (category < 1 || category > kSectorSecurity)
        return std::nullopt;
    // Matches what PickGroupCategory stores: a pick of 10 becomes category 9 with the flag off,
    // and this turns it back into the independent-media key.
    if (category == kSectorMediaStateRun && !stateOwned)
        return SectorKeys[kSectorMediaIndependent];
    return GroupIconKeyForPick(category);
}

std::string GroupIconFileName(std::string_view key)
{
    std::string name(kIconFolder);
    name += kIconPrefix;
    name += key;
    name += "_128.tga";
    return name;
}

// Both size suffixes contain just one underscore, at their start, which is what lets
// SectorFromIconFileName find the end of the key.
std::string GroupIconFileNameSmall(std::string_view key)
{
    std::string name(kIconFolder);
    name += kIconPrefix;
    name += key;
    name += "_32.tga";
    return name;
}

GroupCategoryPick PickGroupCategory(int picked, bool stateOwned)
{
    if (picked == kSectorMediaIndependent)
        return {kSectorMediaStateRun, false};
    if (picked == kSectorMediaStateRun)
        return {kSectorMediaStateRun, true};
    return {picked, stateOwned};
}

// --- Building types -------------------------------------------------------------

int BuildingTypeForMapFeature(int kind)
{
    // Several kinds share a type (kinds 1 to 4 all give 10), so the mapping cannot be reversed. No
    // valid kind maps to 0, so 0 marks an unknown one.
    return InRange(kind, kMapFeatureKindCount) ? MapFeatureBuildingTypes[kind] : 0;
}

int BuildingTypeFromFileKey(std::string_view key)
{
    return IndexOfText(BuildingTypeFileKeys, key);
}

std::vector<int> MapFeatureDialogTypes(bool nationalFeature)
{
    // Type 0 leads both lists. For national features the position is not the type: position 1
    // holds type 9.
    std::vector<int> types{0};
    const int first = nationalFeature ? kFirstMapFeatureBuildingType : 1;
    const int end = nationalFeature ? kBuildingTypeCount : kCityBuildingTypeCount;
    for (int type = first; type < end; ++type)
        types.push_back(type);
    return types;
}

// --- Leader types ----------------------------------------------------------------

int LeaderTypeFromKey(std::string_view key)
{
    return IndexOfText(LeaderTypeKeys, key);
}

// --- Cultural-attitude classes -------------------------------------------------

bool SetSexClass(std::span<int> classes, int sexIndex)
{
    for (int& c : classes) {
        // The index is stored unchecked, so callers must pass 0 or 1; another value would not be
        // recognised as a sex class on the next call. With index 0, {1, 3, 7} becomes {0, 3, 7}.
        if (c == 0 || c == 1) {
            c = SexClass(sexIndex);
            return true;
        }
    }
    return false;
}

bool SetAgeGroupClass(std::span<int> classes, int ageGroup)
{
    for (int& c : classes) {
        // Stops at the first age class found. With age group 2, {0, 3, 7} becomes {0, 4, 7}.
        if (c >= kFirstAgeGroupClass && c < kFirstReligionClass) {
            c = AgeGroupClass(ageGroup);
            return true;
        }
    }
    return false;
}

// --- Policies ---------------------------------------------------------------------

int PolicyCategoryFromKey(std::string_view key)
{
    return IndexOfKey(PolicyCategoryKeys, key);
}

std::string_view PolicyLevelText(int scale, int level)
{
    // Each number is checked on its own, because a bad level can still give a valid element: scale
    // 1, level 5 would be element 10, the first text of scale 2.
    if (!InRange(scale, kPolicyScaleCount) || !InRange(level, kPolicyLevelCount))
        return {};
    return PolicyLevelTexts[scale * kPolicyLevelCount + level];
}

std::array<std::string_view, kPolicyLevelCount> PolicyScaleTexts(int scale)
{
    std::array<std::string_view, kPolicyLevelCount> texts{};
    for (int level = 0; level < kPolicyLevelCount; ++level)
        texts[level] = PolicyLevelText(scale, level);
    return texts;
}

int StandardPolicyCategory(int slot)
{
    // Custom slots 27 to 36 are in range here and give category 0, whereas StandardPolicyScale
    // gives -1 for them.
    return InRange(slot, kPolicySlotCount) ? StandardPolicyCategories[slot] : -1;
}

int StandardPolicyScale(int slot)
{
    return InRange(slot, kStandardPolicyCount) ? StandardPolicyScales[slot] : -1;
}

std::vector<int> StandardPolicySlotsOfCategory(int category)
{
    std::vector<int> slots;
    // Category 1, for example, gives slots 0, 1, 2, 23 and 24, so a category's slots need not be
    // adjacent.
    for (int slot = 0; slot < kStandardPolicyCount; ++slot) {
        if (StandardPolicyCategories[slot] == category)
            slots.push_back(slot);
    }
    return slots;
}

std::vector<int> CustomPolicySlotsOfCategory(std::span<const int> slotCategories, int category)
{
    std::vector<int> slots;
    // A span shorter than the slot count is read only to its end; with 27 entries or fewer the
    // result is empty.
    const int end = std::min(static_cast<int>(slotCategories.size()), kPolicySlotCount);
    for (int slot = kFirstCustomPolicySlot; slot < end; ++slot) {
        if (slotCategories[slot] == category) {
            slots.push_back(slot);
            if (static_cast<int>(slots.size()) == kMaxCustomPoliciesPerCategory)
                break;
        }
    }
    return slots;
}

bool PolicyCategoryChangeAllowed(std::span<const int> slotCategories, int category)
{
    int total = 0;
    int custom = 0;
    const int end = std::min(static_cast<int>(slotCategories.size()), kPolicySlotCount);
    for (int slot = 0; slot < end; ++slot) {
        if (slotCategories[slot] != category)
            continue;
        ++total;
        if (slot >= kFirstCustomPolicySlot)
            ++custom;
        // A custom slot counts towards both limits. Category 2 has five standard slots in a new
        // scenario, so three custom ones bring it to both limits at once.
        if (total >= kMaxPoliciesPerCategory || custom >= kMaxCustomPoliciesPerCategory)
            return false;
    }
    return true;
}

std::vector<PolicyListEntry> PolicyListEntries(std::span<const int> slotCategories,
                                               std::span<const int> slotIncluded)
{
    std::vector<PolicyListEntry> entries;
    const std::size_t slots = std::min(slotCategories.size(), slotIncluded.size());
    // Starting at 1 leaves out slots of category 0. The heading is added before any slot is looked
    // at, so a category with no included slots still shows one.
    for (int category = 1; category < kPolicyCategoryCount; ++category) {
        entries.push_back({category, -1});
        for (std::size_t slot = 0; slot < slots; ++slot) {
            if (slotCategories[slot] == category && slotIncluded[slot] != 0)
                entries.push_back({category, static_cast<int>(slot)});
        }
    }
    return entries;
}

int BandLevel(int value)
{
    if (value < 0 || value > kBandValueMax)
        return -1;
    // Zero needs its own case: (0 - 1) / 3 truncates to 0, and the formula below would give level
    // 1.
    if (value == 0)
        return 0;
    if (value == kBandValueMax)
        return 4;
    // Groups 1 to 9 in threes: 3 gives 1 + 2 / 3 = 1, 4 gives 1 + 3 / 3 = 2, and 9 gives 1 + 8 / 3
    // = 3.
    return 1 + (value - 1) / 3;
}

std::string_view BandLabel(int value)
{
    // An out-of-range value becomes level -1, which PolicyLevelText turns into an empty text.
    // Value 5 is level 2, element 142, "Moderate".
    return PolicyLevelText(kPolicyScaleBand, BandLevel(value));
}

}  // namespace vocab

namespace {

// Every literal table entry is a zero-terminated literal, so data() is a C
// text; building from it sizes each buffer as for any assigned literal.
template <std::size_t N, std::size_t... I>
std::array<ZqString, N> MakeStrings(const std::string_view (&texts)[N], std::index_sequence<I...>)
{
    return {{ZqString(texts[I].data())...}};
}

// Taking the table by reference keeps its size N in the type, so a table whose size differs from
// the declared array does not compile.
template <std::size_t N>
std::array<ZqString, N> MakeStrings(const std::string_view (&texts)[N])
{
    return MakeStrings(texts, std::make_index_sequence<N>{});
}

}  // namespace

// The vocab:: qualifier is required, since the bare name would mean the array being defined. These
// arrays are filled at start-up, so static initialisers in other source files cannot rely on them;
// the constexpr vocab tables are ready at any time.
const std::array<ZqString, vocab::kSkillCount> SkillNames = MakeStrings(vocab::SkillNames);
const std::array<ZqString, vocab::kSectorCount> SectorNames = MakeStrings(vocab::SectorNames);
const std::array<ZqString, vocab::kSectorCount> SectorKeys = MakeStrings(vocab::SectorKeys);
const std::array<ZqString, vocab::kBuildingTypeCount> BuildingTypeNames = MakeStrings(vocab::BuildingTypeNames);
const std::array<ZqString, vocab::kLeaderTypeCount> LeaderTypeNames = MakeStrings(vocab::LeaderTypeNames);
const std::array<ZqString, vocab::kIntensityCount> IntensityNames = MakeStrings(vocab::IntensityNames);
const std::array<ZqString, vocab::kAgeGroupCount> AgeGroupNames = MakeStrings(vocab::AgeGroupNames);
const std::array<ZqString, vocab::kSexCount> SexNames = MakeStrings(vocab::SexNames);
const std::array<ZqString, vocab::kDecisionStyleCount> DecisionStyleNames = MakeStrings(vocab::DecisionStyleNames);
const std::array<ZqString, vocab::kPolicyCategoryCount> PolicyCategoryNames = MakeStrings(vocab::PolicyCategoryNames);
// Custom slots become empty strings rather than being dropped, so names and descriptions share one
// slot index.
const std::array<ZqString, vocab::kPolicySlotCount> PolicyNames = MakeStrings(vocab::PolicyNames);
const std::array<ZqString, vocab::kPolicySlotCount> PolicyDescriptions = MakeStrings(vocab::PolicyDescriptions);
// Flat like its source: users compute 5 * scale + level themselves, without the range checks of
// PolicyLevelText.
const std::array<ZqString, vocab::kPolicyLevelTextCount> PolicyLevelTexts = MakeStrings(vocab::PolicyLevelTexts);
