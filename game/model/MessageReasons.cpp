// Reason tags of tactics: the test each names and the text of its table row.
#include "MessageReasons.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "AIController.h"
#include "Building.h"
#include "Character.h"
#include "CsvTable.h"
#include "GameData.h"
#include "Group.h"
#include "MessageDebugLog.h"
#include "ModelTypes.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "Tactic.h"
#include "TacticClasses.h"
#include "TacticsRepression.h"

namespace model {
namespace {

// ---------------------------------------------------------------- blocks

// The objects a block of rules speaks about; a block whose objects are
// missing is skipped as a whole. Blocks are searched in this order.
enum Block : uint16_t {
    // Each block is a single bit, so a row's mask can name several blocks while Applies tests one
    // at a time. The thirteen values fill bits 0 to 12 of a uint16_t. A new block needs a value
    // here, a place in kBlockOrder and a case in IsOpen; without the last two its rows are not
    // reached.
    kOnGame = 1 << 0,                  // always
    kOnRegime = 1 << 1,                // the regime exists
    kOnGenPublic = 1 << 2,             // the general public, and T has an alliance
    kOnTactic = 1 << 3,                // always
    kOnSource = 1 << 4,                // T's source character S
    kOnSourceGroup = 1 << 5,           // S and T's acting group G
    kOnSourceAlliance = 1 << 6,        // S and T's alliance A
    kOnTargetCharacter = 1 << 7,       // T's target character C
    kOnTargetGroup = 1 << 8,           // T's target group, and A
    kOnTargetBuilding = 1 << 9,        // T's target building B
    kOnTargetNeighbourhood = 1 << 10,  // T's target neighbourhood
    kOnTargetRegion = 1 << 11,         // T's target region, and A
    kOnTargetCity = 1 << 12,           // T's target city
};
// Mask for rows shared by the neighbourhood and region blocks: bits 10 and 11, 1024 + 2048 = 3072.
// Measures in such rows read Ctx::place, which Applies points at whichever object the current
// block is about.
constexpr uint16_t kPlaces = kOnTargetNeighbourhood | kOnTargetRegion;
// The order decides the answer when a tag has rows in several blocks, because the first row that
// does not pass ends the search. For a tactic with both a target character and a target group, "TG
// HIGH FEAR" is answered by the character.
constexpr Block kBlockOrder[] = {
    kOnGame,           kOnRegime,          kOnGenPublic,   kOnTactic,         kOnSource,
    kOnSourceGroup,    kOnSourceAlliance,  kOnTargetCharacter, kOnTargetGroup, kOnTargetBuilding,
    kOnTargetNeighbourhood, kOnTargetRegion, kOnTargetCity,
};

// Everything a rule may look at, gathered once per question.
struct Ctx {
    // Ctx holds references and borrowed pointers and owns nothing. Applies builds one on its stack
    // for each question, so it must not outlive the game data or the tactic it looks at.
    GameData& game;
    const Tactic& t;
    // A null pointer here and below means the tactic or the game has no such object. IsOpen turns
    // these nulls into closed blocks; objects it does not test must be checked by the measure that
    // reads them.
    Character* S = nullptr;
    PoliticalOrg* A = nullptr;
    Group* G = nullptr;  // the acting group
    PoliticalOrg* regime = nullptr;
    // Can be null even while the regime block is open, since a regime may have no leader;
    // kRegLeader rows then pass.
    Character* regimeLeader = nullptr;
    Group* GP = nullptr;  // the general public
    Character* C = nullptr;
    Group* TG = nullptr;
    Building* B = nullptr;
    // Can be null while B is set. The building block opens on B alone, so measures using this
    // field have to cope with null.
    Neighborhood* buildingPlace = nullptr;  // B's neighbourhood
    Neighborhood* N = nullptr;
    Region* R = nullptr;
    CityData* Y = nullptr;
    // The city block opens on Y alone, so this may still be null there; FieldOf and PlaceSupport
    // pass in that case.
    Neighborhood* cityRegion = nullptr;  // the region named by Y's location
    // The one field that changes during a search. MakeContext leaves it null and Applies sets it
    // anew before running a block's rows.
    Neighborhood* place = nullptr;       // N in its block, R in its block
};

// Tells whether a block's objects exist. The conditions double as preconditions: measures such as
// SourceHasNoSkill or AllianceDifferenceToGroup dereference c.S or c.TG without a check because
// their rows sit in blocks that guarantee them. Before moving a row to another block, or loosening
// a condition here, check what its measure dereferences.
bool IsOpen(const Ctx& c, Block block)
{
    switch (block) {
    case kOnGame:
    case kOnTactic:
        return true;
    case kOnRegime:
        return c.regime;
    case kOnGenPublic:
        return c.GP && c.A;
    case kOnSource:
        return c.S;
    case kOnSourceGroup:
        return c.S && c.G;
    case kOnSourceAlliance:
        return c.S && c.A;
    case kOnTargetCharacter:
        return c.C;
    case kOnTargetGroup:
        // A group target without an alliance closes the block, which lets its measures use c.A
        // freely. S is not part of the condition, so those that need the source check it
        // themselves.
        return c.TG && c.A;
    case kOnTargetBuilding:
        return c.B;
    case kOnTargetNeighbourhood:
        return c.N;
    case kOnTargetRegion:
        // Unlike the neighbourhood block, this one also wants an alliance. Rows shared through
        // kPlaces therefore cannot count on c.A; PlaceSupport gets the name through NameOf, which
        // copes with null.
        return c.R && c.A;
    case kOnTargetCity:
        return c.Y;
    }
    // Reached only for a value that is not one of the enumerators, such as a combined mask; such a
    // block counts as closed.
    return false;
}

// ---------------------------------------------------------------- measures

// What a rule's measure gives: a number for the rule's judgement, a decision
// of its own, or "cannot be evaluated here" (the row is passed over and the
// search goes on).
struct Value {
    // kPass and kFalse differ in what happens next. kFalse ends the search with "no", while kPass
    // lets later rows and blocks of the same tag answer.
    enum Kind : uint8_t { kPass, kFalse, kTrue, kNumber };
    // Passing is the default, so a Value that nobody filled in decides nothing.
    Kind kind = kPass;
    // Meaningful only for kNumber; the other kinds carry 0.0 and it is not read.
    double number = 0.0;
};
Value Pass() { return {Value::kPass, 0.0}; }
Value Number(double v) { return {Value::kNumber, v}; }
// A decided Value skips the row's Check altogether: Applies returns it as it stands. That is why
// NationalAverage can return Flag(true) from a row marked kLow, and why rows with yes/no measures
// simply carry kHolds.
Value Flag(bool holds) { return {holds ? Value::kTrue : Value::kFalse, 0.0}; }
Value False() { return Flag(false); }

using Measure = Value (*)(const Ctx&);

// Whose support a measure asks for.
enum class For : uint8_t { kAlliance, kRegime, kSourceAllegiance };

// Gives the name under which support is looked up, or null when there is no such alliance, which
// callers turn into a pass. The pointer refers to a string inside the game's own objects, so it is
// good only as long as they are.
const std::string* NameOf(const Ctx& c, For whom)
{
    switch (whom) {
    case For::kAlliance:
        return c.A ? &c.A->Name : nullptr;
    case For::kRegime:
        // Taken from the game and not from the regime organisation, so this case yields a name
        // even when c.regime is null.
        return &c.game.RegimeName;
    case For::kSourceAllegiance:
        return c.S && c.S->Allegiance ? &c.S->Allegiance->Name : nullptr;
    }
    return nullptr;
}

// A plain member of one of the context's objects.
template <class T, T* Ctx::*Who, int32_t T::*Field>
Value FieldOf(const Ctx& c)
{
    // Object and member are both template arguments, so each pairing becomes a plain function that
    // fits the Measure pointer in a Rule. A row can then name a field without a hand-written
    // function.
    const T* who = c.*Who;
    // A missing object passes instead of giving 0. A 0 would be judged as low and make a "LOW" tag
    // true for something that does not exist.
    return who ? Number(who->*Field) : Pass();
}
// This and the following aliases fix the object and leave the member open, so a row reads
// kSrc<&C_::Fear>. The member must be an int32_t; other types need a measure of their own.
template <int32_t Character::*F>
constexpr Measure kSrc = &FieldOf<Character, &Ctx::S, F>;
template <int32_t Character::*F>
constexpr Measure kTgtChar = &FieldOf<Character, &Ctx::C, F>;
template <int32_t Character::*F>
constexpr Measure kRegLeader = &FieldOf<Character, &Ctx::regimeLeader, F>;
template <int32_t Group::*F>
constexpr Measure kGrp = &FieldOf<Group, &Ctx::G, F>;
template <int32_t Group::*F>
constexpr Measure kTgtGrp = &FieldOf<Group, &Ctx::TG, F>;
template <int32_t Group::*F>
constexpr Measure kGenPub = &FieldOf<Group, &Ctx::GP, F>;
template <int32_t PoliticalOrg::*F>
constexpr Measure kAlc = &FieldOf<PoliticalOrg, &Ctx::A, F>;
// Serves both place blocks, since Ctx::place stands for N or R in turn.
template <int32_t Neighborhood::*F>
constexpr Measure kPlace = &FieldOf<Neighborhood, &Ctx::place, F>;
template <int32_t Neighborhood::*F>
constexpr Measure kBldgPlace = &FieldOf<Neighborhood, &Ctx::buildingPlace, F>;
template <int32_t Neighborhood::*F>
constexpr Measure kCityRegion = &FieldOf<Neighborhood, &Ctx::cityRegion, F>;

template <int32_t Tactic::*F>
Value TacticField(const Ctx& c)
{
    // No null check is needed: the tactic is held by reference, and Applies has already turned
    // away a null one.
    return Number(c.t.*F);
}

// Support of an object for an alliance: a character's highest value
// (truncated), a group's highest value, a place's legitimacy; ideology is
// support type 2.
template <Character* Ctx::*Who, For Whom>
Value CharSupport(const Ctx& c)
{
    // The object and the owner of the name vary separately: the same code gives the source's
    // support for its own alliance and the target character's support for the regime.
    const Character* who = c.*Who;
    const std::string* name = NameOf(c, Whom);
    // Both sides must exist. With no alliance there is nothing to ask about, and the row passes.
    return who && name ? Number(who->GetHighestSupportLevel(*name)) : Pass();
}
// Same shape as CharSupport, but asks for one support type instead of the highest one.
template <Character* Ctx::*Who, For Whom>
Value CharIdeology(const Ctx& c)
{
    const Character* who = c.*Who;
    const std::string* name = NameOf(c, Whom);
    return who && name ? Number(who->GetSupportLevel(*name, 2)) : Pass();
}
template <Group* Ctx::*Who, For Whom>
Value GroupSupport(const Ctx& c)
{
    const Group* who = c.*Who;
    const std::string* name = NameOf(c, Whom);
    return who && name ? Number(who->GetSupportLevel(*name)) : Pass();
}
// Groups have a separate call for a single support type, so this cannot share the body of
// CharIdeology.
template <Group* Ctx::*Who, For Whom>
Value GroupIdeology(const Ctx& c)
{
    const Group* who = c.*Who;
    const std::string* name = NameOf(c, Whom);
    return who && name ? Number(who->GetSupportLevelOfType(*name, 2)) : Pass();
}
// Used with three places: the neighbourhood of B, the region of the city, and the place of the
// current block. Each of them can be null in some block, hence the pass.
template <Neighborhood* Ctx::*Who, For Whom>
Value PlaceSupport(const Ctx& c)
{
    const Neighborhood* who = c.*Who;
    const std::string* name = NameOf(c, Whom);
    return who && name ? Number(who->GetSupport(*name)) : Pass();
}

// Integer average; none averaged gives false.
Value Average(int64_t sum, int64_t count) { return count > 0 ? Number(static_cast<double>(sum / count)) : False(); }
Value Average(double sum, int64_t count)
{
    // With nothing to average the answer is a firm "no" for low and high rows alike, and the
    // division by zero is avoided.
    return count > 0 ? Number(TruncToInt(sum / static_cast<double>(count))) : False();
}

// For rows where the block and the Only filter are the whole condition, such as "OPT MARCH": once
// the row is admitted, the tag applies.
Value Always(const Ctx&) { return Flag(true); }
// Gives a firm "no" in an open block. It ends the search there, so "TG IS REGION" for a city
// neither runs on to the log line about tags that cannot be evaluated nor depends on later rows.
Value Never(const Ctx&) { return False(); }

// ---- policies

bool IsIncluded(const GameData& game, size_t policy)
{
    // A policy beyond the end of the list counts as excluded, so a short or empty list makes
    // comparisons skip policies instead of reading out of bounds.
    return policy < game.PolicyIncluded.size() && game.PolicyIncluded[policy] != 0;
}

// The tactic's policy as an index into the 37 policies; none outside them.
bool TargetPolicy(const Ctx& c, size_t& policy)
{
    // Rejects values outside 0 to kNumPolicies - 1 before the cast; a negative number would
    // otherwise turn into a huge index. On failure the caller's variable stays untouched, and
    // callers pass.
    if (c.t.TargetPolicy < 0 || c.t.TargetPolicy >= kNumPolicies)
        return false;
    policy = static_cast<size_t>(c.t.TargetPolicy);
    return true;
}

// Reads one fixed policy of a character. The index is part of the type, as with StatusQuo, so that
// each row has its own function pointer.
template <Character* Ctx::*Who, int Policy>
Value CharPolicy(const Ctx& c)
{
    const Character* who = c.*Who;
    // A preference list too short for the policy counts as "not known here" and passes, the same
    // as a missing character.
    if (!who || static_cast<size_t>(Policy) >= who->PolicyPreferences.size())
        return Pass();
    return Number(who->PolicyPreferences[Policy]);
}

// A difference of exactly 2 counts both ways, as in the alliances' counts.
struct PolicyComparison {
    // The two counts can overlap. Preferences 7 and 5 differ by 2 and raise both, 7 and 6 raise
    // only agreements, 7 and 2 raise only disagreements. The counts therefore need not add up to
    // the number of policies compared.
    int32_t agreements = 0;     // |d| <= 2
    int32_t disagreements = 0;  // |d| >= 2
    int64_t keyDifference = 0;  // sum of |d| >= 2 over the first side's key policies
};

// Compares one character with any list of preferences, index by index, over the policies the game
// includes. The result is not symmetric: keyDifference follows the key policies of s, so swapping
// the sides changes it.
PolicyComparison ComparePolicies(const GameData& game, const Character& s, const std::vector<int32_t>& other)
{
    PolicyComparison out;
    // Lists of different length are compared over their common part only; the rest counts neither
    // as agreement nor as disagreement.
    const size_t n = std::min(s.PolicyPreferences.size(), other.size());
    for (size_t i = 0; i < n; ++i) {
        if (!IsIncluded(game, i))
            continue;
        // One side is widened first so that the subtraction is done in 64 bits and cannot overflow
        // for any pair of int32_t values.
        const int64_t d = std::llabs(static_cast<int64_t>(s.PolicyPreferences[i]) - other[i]);
        if (d <= 2)
            ++out.agreements;
        // Differences of 0 and 1 stop here, so small gaps on key policies add nothing to
        // keyDifference.
        if (d < 2)
            continue;
        ++out.disagreements;
        // KeyPolicies is checked by its own size, as it may be shorter than the preferences; a
        // policy beyond its end is not a key one.
        if (i < s.KeyPolicies.size() && s.KeyPolicies[i])
            out.keyDifference += d;
    }
    return out;
}

// Adds up how far the source stands from the public on the source's key policies. The row wants
// more than 6: gaps of 3 and 4 give 7 and hold, while a single gap of 5, or gaps of 1 on ten
// policies, do not.
Value KeyPolicyDifferenceToPublic(const Ctx& c)
{
    if (!c.S || !c.game.GenPublic)
        return Pass();
    const PolicyComparison p = ComparePolicies(c.game, *c.S, c.game.GenPublic->PolicyPreferences);
    return Number(static_cast<double>(p.keyDifference));
}

// Counts policies instead of adding up distances, and takes key and other policies alike. Above(6)
// in its row means at least seven included policies with a gap of 2 or more.
Value PolicyDisagreementsWithPublic(const Ctx& c)
{
    if (!c.S || !c.game.GenPublic)
        return Pass();
    return Number(ComparePolicies(c.game, *c.S, c.game.GenPublic->PolicyPreferences).disagreements);
}

// Similar unless there is at most one agreement together with at least one disagreement. Two
// agreements are enough however many disagreements there are, and two sides with nothing to
// compare (0 and 0) also count as similar. c.TG is non-null because the row is in the target group
// block.
Value SourceSimilarToTargetGroup(const Ctx& c)
{
    if (!c.S)
        return Pass();
    const PolicyComparison p = ComparePolicies(c.game, *c.S, c.TG->PolicyPreferences);
    // A single compared policy with a gap of exactly 2 gives one agreement and one disagreement,
    // which makes the two sides not similar.
    return Flag(!(p.agreements <= 1 && p.disagreements >= 1));
}

// The same test as SourceSimilarToTargetGroup, with the counts supplied by the alliance for its
// key policies. A and TG are both guaranteed by the block.
Value AllianceSimilarToTargetGroup(const Ctx& c)
{
    const int32_t agreements = c.A->CountKeyPolicyAgreements(c.TG);
    const int32_t disagreements = c.A->CountKeyPolicyDisagreements(c.TG);
    return Flag(!(agreements <= 1 && disagreements != 0));
}

// Looks at one policy only, the one the tactic is about. Passes when there is no alliance, no
// valid target policy, or no entry for it in the other side's list.
Value AlliancePolicyDifference(const Ctx& c, const std::vector<int32_t>& other)
{
    size_t p = 0;
    if (!c.A || !TargetPolicy(c, p) || p >= other.size())
        return Pass();
    // The distance has no sign: an alliance at 2 facing a target at 9 gives 7, as does the
    // reverse, and passes the rows' Above(6). A distance of 6 does not.
    return Number(std::llabs(static_cast<int64_t>(c.A->GetPolicyPreference(static_cast<int>(p))) - other[p]));
}
// Dereferences C, so it belongs in the target character block. That block does not promise an
// alliance; the shared helper checks for it.
Value AllianceDifferenceToCharacter(const Ctx& c) { return AlliancePolicyDifference(c, c.C->PolicyPreferences); }
Value AllianceDifferenceToGroup(const Ctx& c) { return AlliancePolicyDifference(c, c.TG->PolicyPreferences); }

// Without a valid target policy the question makes no sense and the row passes; with one, the
// answer is a firm yes or no.
Value TargetPolicyIsKeyForCharacter(const Ctx& c)
{
    size_t p = 0;
    if (!TargetPolicy(c, p) || p >= c.C->KeyPolicies.size())
        return Pass();
    return Flag(c.C->KeyPolicies[p] != 0);
}

// ---- skills

enum Skill : uint8_t {
    // These values index kSkillNames, so both lists must keep the same order. kWeapons is 0 and
    // kFinanceSecurity is 16, the last of seventeen names.
    kWeapons, kStreetSmarts, kIntelligence, kCrisisManagement, kOrganization, kEmpathy, kCharisma, kVision,
    kPublicSpeaking, kConstruction, kCreativity, kFundraising, kNegotiation, kTechnology, kTraining, kWriting,
    kFinanceSecurity,
};
// The text is what HasSkill is asked for, so it has to match the skill names in the game data. A
// changed spelling would make SourceLacks answer yes for everyone.
constexpr const char* kSkillNames[] = {
    "Weapons",   "Street Smarts", "Intelligence", "Crisis Management", "Organization", "Empathy",
    "Charisma",  "Vision",        "Public Speaking", "Construction",   "Creativity",   "Fundraising",
    "Negotiation", "Technology",  "Training",     "Writing",           "Finance Security",
};

// The null check matters if a row is placed outside the source blocks; it then passes instead of
// claiming that a missing character lacks the skill.
template <Skill K>
Value SourceLacks(const Ctx& c)
{
    return c.S ? Flag(!c.S->HasSkill(kSkillNames[K])) : Pass();
}
// Has no null check of its own and relies on the target character block.
template <Skill K>
Value TargetCharacterHas(const Ctx& c)
{
    return Flag(c.C->HasSkill(kSkillNames[K]));
}
Value SourceHasNoSkill(const Ctx& c) { return Flag(c.S->Skills.empty()); }

// ---- categories

bool IsOneOf(int32_t v, std::initializer_list<int32_t> set)
{
    return std::find(set.begin(), set.end(), v) != set.end();
}

// The row tests that the source is outside the listed categories, so a category number that is not
// in the set counts as "not in state service".
Value SourceNotInStateService(const Ctx& c) { return Flag(!IsOneOf(c.S->Category, {3, 6, 8, 11, 15, 16})); }
Value ActingGroupNotSecurity(const Ctx& c) { return Flag(!IsOneOf(c.G->Category, {5, 11, 14, 15})); }
Value ActingGroupInfiltrated(const Ctx& c) { return Flag(!c.G->InfiltratedBy.empty()); }
// Gives a number only for categories 3 and 15, and for category 9 when the group is state-owned.
// For others the answer is a firm "no", so their low civic duty does not make the tag apply.
Value ActingStateGroupCivicDuty(const Ctx& c)
{
    const Group& g = *c.G;
    if (g.Category == 3 || g.Category == 15 || (g.Category == 9 && g.bStateOwned))
        return Number(g.CivicDuty);
    return False();
}

// ---- recent use

Value DaysSinceOwn(const Ctx& c) { return Number(c.t.DaysSinceUsed(c.t.DisplayName)); }
// Asks about this tactic on this particular group, not about its use in general. The row's limit
// of 140 is twenty weeks of seven days.
Value DaysSinceOwnOnTargetGroup(const Ctx& c) { return Number(c.t.DaysSinceUsedOnGroup(c.t.DisplayName, c.TG)); }
// Looks up the fixed name "Strike" whatever the current tactic is; the text must equal that
// tactic's DisplayName.
Value DaysSinceStrike(const Ctx& c) { return Number(c.t.DaysSinceUsed("Strike")); }
Value DaysSinceDestroyProperty(const Ctx& c) { return Number(c.t.DaysSinceUsed("Destroy Property")); }

// Runs a test over the regime's characters and stops at the first that meets it. A null regime
// would match characters with no allegiance at all, so callers must make sure there is one: two
// have rows in the regime block, and OtherRegimeStrikes checks for itself.
template <class Fn>
bool AnyRegimeCharacter(const Ctx& c, Fn&& fn)
{
    for (const Character* ch : c.game.Characters) {
        if (ch && ch->Allegiance == c.regime && fn(*ch))
            return true;
    }
    return false;
}

// Widened to 64 bits before subtracting. A tactic finished today gives 0, yesterday 1.
int64_t DaysAgo(const Ctx& c, const Tactic& finished)
{
    return static_cast<int64_t>(c.game.DayCount) - finished.DateFinished;
}

// True when, for at least one regime character, the violent tactic nearest the end of its
// completed list ended less than three days ago. On day 20 one that finished on day 18 counts (2),
// one from day 17 does not (3).
Value RegimeRecentlyViolent(const Ctx& c)
{
    return Flag(AnyRegimeCharacter(c, [&c](const Character& ch) {
        // Walks from the end of the list and lets the first violent entry decide for the
        // character. Violent entries further towards the front are not looked at, so the result
        // relies on the list being in order of completion.
        for (auto it = ch.CompletedTactics.rbegin(); it != ch.CompletedTactics.rend(); ++it) {
            if (*it && (*it)->ViolenceLevel == 2)
                return DaysAgo(c, **it) < 3;
        }
        return false;
    }));
}

// One qualifying tactic by one regime character in the last seven days is enough to make this
// false. Finishing exactly 7 days ago no longer counts.
Value RegimeNotOutrageous(const Ctx& c)
{
    return Flag(!AnyRegimeCharacter(c, [&c](const Character& ch) {
        // Unlike RegimeRecentlyViolent, this looks at the whole list, so the order of the entries
        // does not matter.
        return std::any_of(ch.CompletedTactics.begin(), ch.CompletedTactics.end(), [&c](const Tactic* done) {
            return done && done->bOutcomeVariant && DaysAgo(c, *done) < 7;
        });
    }));
}

// Looks for a strike with option 2 that another regime character is running now. The row is itself
// limited to strikes with option 2, so without leaving out c.S a regime character's own strike
// could satisfy it.
Value OtherRegimeStrikes(const Ctx& c)
{
    // The tactic block is open without a regime too. This check keeps AnyRegimeCharacter from
    // matching characters who have no allegiance.
    if (!c.regime)
        return False();
    return Flag(AnyRegimeCharacter(c, [&c](const Character& ch) {
        const Tactic* cur = ch.CurrentTactic;
        return &ch != c.S && cur && cur->DisplayName == "Strike" && cur->SelectedOption == 2;
    }));
}

Value DaysSinceExecutionStart(const Ctx& c)
{
    // A start day of 0 or less means there is no start to count from. Without this test the game's
    // whole day count would pass for elapsed days and satisfy the Above rows.
    if (c.t.ExecStartingDay <= 0)
        return False();
    // On day 30 a tactic begun on day 26 gives 4, which is neither below 4 nor above 6, so neither
    // the LOW nor the HIGH row holds.
    return Number(static_cast<double>(static_cast<int64_t>(c.game.DayCount) - c.t.ExecStartingDay));
}

// ---- game-wide

template <int Policy>
Value StatusQuo(const Ctx& c)
{
    // The policy number is a template argument because a Measure receives nothing but the context;
    // each number used in the table gets its own function.
    return Number(c.game.GetStatusQuoPolicy(Policy));
}

// With no regime AI there is no level to judge, so the row passes and does not treat the level as
// 0.
Value RegimeFocusOnMovement(const Ctx& c)
{
    if (!c.game.RegimeAI)
        return Pass();
    return Number(c.game.RegimeAI->FocusLevel);
}

Value LegislatureSupportForAlliance(const Ctx& c)
{
    // The game block is open for tactics without an alliance, so the check has to be made here.
    if (!c.A)
        return Pass();
    // The first group of category 8 in the game's list answers; further ones are ignored. If there
    // is none, the row passes.
    for (const Group* g : c.game.Groups) {
        if (g && g->Category == 8)
            return Number(g->GetSupportLevel(c.A->Name));
    }
    return Pass();
}

// Population-weighted over every region and neighbourhood; no population at
// all counts as low.
template <int32_t Neighborhood::*F>
Value NationalAverage(const Ctx& c)
{
    // The running sum is a whole number, cut after each place is added. With shares of 0.25 and
    // values of 5 it goes 1.25 to 1, then 2.25 to 2, where an exact sum would be 2.5. The order of
    // the places can therefore change the result.
    int32_t sum = 0;
    float weight = 0.0f;
    auto add = [&sum, &weight](const Neighborhood* n) {
        if (!n)
            return;
        // Float arithmetic, as the shares are floats.
        sum = TruncToInt(static_cast<float>(sum) + static_cast<float>(n->*F) * n->PercentOfPopulation);
        weight += n->PercentOfPopulation;
    };
    // Regions come first and neighbourhoods second; because of the cutting in add, swapping the
    // loops could shift the average.
    for (const Region* r : c.game.Regions)
        add(r);
    for (const Neighborhood* n : c.game.Neighborhoods)
        add(n);
    // Written as a negated comparison so that a NaN weight lands here as well as zero. Flag(true)
    // bypasses the row's check and makes the tag apply directly.
    if (!(weight > 0.0f))
        return Flag(true);
    return Number(TruncToInt(static_cast<float>(sum) / weight));
}

// ---- the source's alliance

Value SourcePlaceSupportForAlliance(const Ctx& c)
{
    // The source's location is stored as a name. It is tried as a building first and then as a map
    // feature, so a building wins if both share the name.
    Building* where = c.game.FindBuilding(c.S->LocationName);
    if (!where)
        where = c.game.FindMapFeature(c.S->LocationName);
    const Neighborhood* place = where ? where->GetNeighborhood() : nullptr;
    // A source who is at no known place gives a firm "no", not a low support of 0.
    return place ? Number(place->GetSupport(c.A->Name)) : False();
}

// Counts the entries of the list as they are; the row holds from seven groups on.
Value AllianceGroupCount(const Ctx& c) { return Number(static_cast<double>(c.A->MemberGroups.size())); }
Value SourceIsNotAllianceLeader(const Ctx& c) { return Flag(c.A->Leader != c.S); }

// One body for two kinds of rows: with IndependentOnly, state-owned media groups are left out,
// otherwise both sorts count.
template <bool IndependentOnly>
Value AllianceMediaInfluence(const Ctx& c)
{
    int64_t sum = 0;
    int64_t count = 0;
    for (const Group* g : c.A->MemberGroups) {
        if (g && g->Category == 9 && !(IndependentOnly && g->bStateOwned)) {
            sum += g->GenPopInfluence;
            ++count;
        }
    }
    // An alliance with no matching media group gives "no" and not "low influence", because Average
    // refuses an empty count.
    return Average(sum, count);
}

// The first member a concrete tactic class adds to Tactic, as a flag.
template <class T, class M>
bool FirstMemberSet(const Tactic& t, M T::*member)
{
    // Tactic classes differ in what they add, so the member is reached through a checked cast. A
    // tactic of another class gives null and counts as not set.
    const T* own = dynamic_cast<const T*>(&t);
    // M{} is the empty value of the member's type: false, zero, a null pointer or an empty object.
    // One comparison thus serves flags, counters and pointers alike.
    return own && own->*member != M{};
}
// Pairs a class name with a function that knows the class's type, so the table can be searched by
// text and the member still read with its proper type.
struct ClassFlag {
    std::string_view className;
    bool (*isSet)(const Tactic&);
};
// Writes the class name once and uses it both as text and as a type, so the two cannot drift
// apart. The lambda captures nothing, which is what lets it become the plain function pointer
// isSet.
#define VLTR_CLASS_FLAG(Class, member) \
    ClassFlag { #Class, [](const Tactic& t) { return FirstMemberSet(t, &Class::member); } }
// A tactic class that gains a member needs an entry here to be seen by ClassSpecificFlag. The
// names must be spelled as GetClassName returns them, since the search compares text.
const ClassFlag kClassFlags[] = {
    VLTR_CLASS_FLAG(Tactic_Restrict_Movement, dayCount),
    VLTR_CLASS_FLAG(Tactic_Destroy_Property, m_bPrepFailure),
    VLTR_CLASS_FLAG(Tactic_Press_Conference, bStateMediaReacted),
    VLTR_CLASS_FLAG(Tactic_Overload_Facilities, dayCount),
    VLTR_CLASS_FLAG(Tactic_Ethnic_Cleansing, dayCount),
    VLTR_CLASS_FLAG(Tactic_Lockout, dayCount),
    VLTR_CLASS_FLAG(Tactic_Mass_Execution, bLegitHit),
    VLTR_CLASS_FLAG(Tactic_Create_Website, dayCount),
    VLTR_CLASS_FLAG(Tactic_Send_Letter, bPolicySame),
    VLTR_CLASS_FLAG(Tactic_Attack_Insurgents, m_bLostPeople),
    VLTR_CLASS_FLAG(Tactic_Funeral, corpse),
    VLTR_CLASS_FLAG(Tactic_Hunger_Strike, dayCount),
    VLTR_CLASS_FLAG(Tactic_Boycott, TotalPrepDays),
    VLTR_CLASS_FLAG(Tactic_Bribe, m_bEnthusBonus),
    VLTR_CLASS_FLAG(Tactic_Change_A_Leader, m_OldLeader),
    VLTR_CLASS_FLAG(Tactic_Change_Policy, targetNumber),
    VLTR_CLASS_FLAG(Tactic_Charity, bEnthusHit),
    VLTR_CLASS_FLAG(Tactic_Community_Work, bEnthusHit),
    VLTR_CLASS_FLAG(Tactic_Confront, TimeBonus),
    VLTR_CLASS_FLAG(Tactic_Craft_Message, m_messageQuality),
    VLTR_CLASS_FLAG(Tactic_Deliver_Symbol, coneffect),
    VLTR_CLASS_FLAG(Tactic_Demonstration, bRegimeHit),
    VLTR_CLASS_FLAG(Tactic_Detain, m_bEnthusHit),
    VLTR_CLASS_FLAG(Tactic_Display_Symbol, bFearHit),
    VLTR_CLASS_FLAG(Tactic_Dramatize, bFearHit),
    VLTR_CLASS_FLAG(Tactic_Fraternize, bPolicyHit),
    VLTR_CLASS_FLAG(Tactic_Fundraise, startday),
    VLTR_CLASS_FLAG(Tactic_Hide, dayCounter),
    VLTR_CLASS_FLAG(Tactic_Intimidate, bEnthusHit),
    VLTR_CLASS_FLAG(Tactic_Literature, bPolicyHit),
    VLTR_CLASS_FLAG(Tactic_Meet_With, m_bLegitLoss),
    VLTR_CLASS_FLAG(Tactic_Non_Coop_Campaign, dayCount),
    VLTR_CLASS_FLAG(Tactic_Occupy_Building, tacticDays),
    VLTR_CLASS_FLAG(Tactic_Petition, bPolicyHit),
    VLTR_CLASS_FLAG(Tactic_Picket, bEndsEarly),
    VLTR_CLASS_FLAG(Tactic_Protect_Building, StartDay),
    VLTR_CLASS_FLAG(Tactic_Protest_Response, bScatter),
    VLTR_CLASS_FLAG(Tactic_Publish_Newspaper, bRegimeHit),
    VLTR_CLASS_FLAG(Tactic_Regime_Assembly, RollsLeft),
    VLTR_CLASS_FLAG(Tactic_Reorganize, eCost),
    VLTR_CLASS_FLAG(Tactic_Strike, strikeDays),
};
#undef VLTR_CLASS_FLAG

// Classes that add no member have no flag.
Value ClassSpecificFlag(const Ctx& c)
{
    // Matched by exact class name, so a class derived from a listed one is not found unless it
    // reports the same name. The first match decides; FirstMemberSet then reads the member.
    const std::string name = c.t.GetClassName();
    for (const ClassFlag& entry : kClassFlags) {
        if (entry.className == name)
            return Flag(entry.isSet(c.t));
    }
    return False();
}

// ---- the target character

Value TargetIsRegimeLeader(const Ctx& c) { return Flag(c.regime && c.regime->Leader == c.C); }
Value TargetHasAllegiance(const Ctx& c) { return Flag(c.C->Allegiance); }
// A target who belongs to no group gives a firm "no". In the target character block a pass would
// let a later block answer for a different target.
Value TargetGroupTrainingRepr(const Ctx& c)
{
    return c.C->MemberOf ? Number(c.C->MemberOf->TrainingRegSecurity) : False();
}
Value TargetAllianceCommSecurity(const Ctx& c)
{
    return c.C->Allegiance ? Number(c.C->Allegiance->CommSecurity) : False();
}

// ---- the target group

Value TargetGroupNotOurs(const Ctx& c) { return Flag(c.TG->Allegiance != c.A); }
// Hands over the fear level only if the group is not on the regime's side; for the regime's own
// groups the tag does not apply, whatever their fear.
Value NonRegimeTargetFear(const Ctx& c)
{
    return c.TG->Allegiance != c.regime ? Number(c.TG->Fear) : False();
}
// Needs the acting alliance to be the regime itself. The explicit test for c.regime states that
// two missing objects are not a match.
Value RegimeActsOnTargetFear(const Ctx& c)
{
    return c.regime && c.A == c.regime ? Number(c.TG->Fear) : False();
}
// The target group block does not require a source, so this measure and the next check S and pass
// without one.
Value SourceNotInTargetGroup(const Ctx& c) { return c.S ? Flag(c.S->MemberOf != c.TG) : Pass(); }
Value TargetGroupSameCategory(const Ctx& c) { return c.S ? Flag(c.TG->Category == c.S->Category) : Pass(); }

// Averages support for the alliance over the neighbourhoods where the group has buildings,
// weighted by population. Support 2 at a share of 0.5 and 5 at 0.25 give 2.25 / 0.75 = 3, which is
// low.
Value TargetGroupPlacesSupport(const Ctx& c)
{
    std::vector<const Neighborhood*> places;
    for (Building* b : c.TG->Buildings) {
        const Neighborhood* n = b ? b->GetNeighborhood() : nullptr;
        // Each neighbourhood goes in once. Otherwise a group with three buildings in one place
        // would give that place triple weight.
        if (n && std::find(places.begin(), places.end(), n) == places.end())
            places.push_back(n);
    }
    float sum = 0.0f;
    float weight = 0.0f;
    for (const Neighborhood* n : places) {
        sum += static_cast<float>(n->GetSupport(c.A->Name)) * n->PercentOfPopulation;
        weight += n->PercentOfPopulation;
    }
    // Covers a group without placed buildings (weight 0) as well as infinite and NaN weights, so
    // the quotient is not taken with a divisor that would make the conversion to an integer
    // meaningless.
    if (!(weight != 0.0f) || !std::isfinite(weight))
        return False();
    return Number(TruncToInt(sum / weight));
}

// ---- groups present in buildings

template <class Fn>
void ForPresentGroups(const Building& b, Fn&& fn)
{
    // Drops null entries in one place, which is why the functions passed in receive a reference
    // and can use it directly.
    for (const Group* g : b.PresentGroups) {
        if (g)
            fn(*g);
    }
}

// Distinct groups of the category present in the buildings.
std::vector<const Group*> GroupsIn(const std::vector<Building*>& buildings, int32_t category)
{
    // The vector keeps the order in which groups are found, the set remembers which were taken. A
    // group present in several buildings of a place or city is returned once and weighs once in
    // the average.
    std::vector<const Group*> out;
    std::unordered_set<const Group*> seen;
    for (const Building* b : buildings) {
        if (!b)
            continue;
        ForPresentGroups(*b, [&](const Group& g) {
            // The category is tested first, so only wanted groups enter the set; insert reports in
            // second whether the group was new.
            if (g.Category == category && seen.insert(&g).second)
                out.push_back(&g);
        });
    }
    return out;
}

// Two different empty cases: no alliance to ask about passes, while no groups to ask gives a firm
// "no" through Average.
Value AverageSupport(const Ctx& c, const std::vector<const Group*>& groups, For whom)
{
    const std::string* name = NameOf(c, whom);
    if (!name)
        return Pass();
    double sum = 0.0;
    for (const Group* g : groups)
        sum += g->GetSupportLevel(*name);
    return Average(sum, static_cast<int64_t>(groups.size()));
}

// Turns the building's present groups into the list AverageSupport expects. There is no filter by
// category or allegiance.
std::vector<const Group*> BuildingGroups(const Ctx& c)
{
    std::vector<const Group*> out;
    ForPresentGroups(*c.B, [&out](const Group& g) { out.push_back(&g); });
    return out;
}

// Starts from 0, so an empty building gives 0 and the "HIGH" rows do not hold. One well-trained
// group is enough, since the maximum is judged and not the average.
Value BuildingTopSecurityTraining(const Ctx& c)
{
    int32_t top = 0;
    ForPresentGroups(*c.B, [&top](const Group& g) { top = std::max(top, g.TrainingRegSecurity); });
    return Number(top);
}

// Takes in the groups present whatever their allegiance. Fear of 9 and 4 gives 13 / 2 = 6, which
// is not high.
Value BuildingAverageFear(const Ctx& c)
{
    int64_t sum = 0;
    int64_t count = 0;
    ForPresentGroups(*c.B, [&](const Group& g) {
        sum += g.Fear;
        ++count;
    });
    return Average(sum, count);
}

template <For Whom>
Value BuildingAverageSupport(const Ctx& c)
{
    return AverageSupport(c, BuildingGroups(c), Whom);
}

// Groups without any allegiance count as non-regime too. With no such group the result stays 0 and
// the tag does not apply.
Value BuildingTopNonRegimeInfluence(const Ctx& c)
{
    int32_t top = 0;
    ForPresentGroups(*c.B, [&](const Group& g) {
        if (g.Allegiance != c.regime)
            top = std::max(top, g.GenPopInfluence);
    });
    return Number(top);
}

// Looks only at leaders of groups in categories 14 and 11 and needs one of them with the skill.
// Groups without a leader are skipped by the null check, which has to come before HasSkill.
template <Skill K>
Value BuildingArmedLeaderHas(const Ctx& c)
{
    bool found = false;
    ForPresentGroups(*c.B, [&found](const Group& g) {
        if ((g.Category == 14 || g.Category == 11) && g.Leader && g.Leader->HasSkill(kSkillNames[K]))
            found = true;
    });
    return Flag(found);
}

// Only groups that have an allegiance can be foreign. If the source has none itself, an allied
// group in these categories counts as foreign.
Value BuildingHasForeignSecurity(const Ctx& c)
{
    if (!c.S)
        return Pass();
    bool found = false;
    ForPresentGroups(*c.B, [&](const Group& g) {
        if (IsOneOf(g.Category, {11, 14, 15}) && g.Allegiance && g.Allegiance != c.S->Allegiance)
            found = true;
    });
    return Flag(found);
}

Value BuildingHasArmedGroup(const Ctx& c)
{
    bool found = false;
    ForPresentGroups(*c.B, [&found](const Group& g) {
        if (IsOneOf(g.Category, {11, 14, 18}))
            found = true;
    });
    return Flag(found);
}

// Judged as low, the highest value being below 4 means that the communications of no other
// alliance present reach 4. If no other alliance is present the value stays 0 and the row holds as
// well.
Value BuildingOthersTopCommSecurity(const Ctx& c)
{
    if (!c.A)
        return Pass();
    int32_t top = 0;
    ForPresentGroups(*c.B, [&](const Group& g) {
        if (g.Allegiance && g.Allegiance != c.A)
            top = std::max(top, g.Allegiance->CommSecurity);
    });
    return Number(top);
}

// The tests are in order of precedence: a tactic with an alliance gets a firm "no", one with
// neither alliance nor acting group passes, and only then is the building asked about the group.
Value ActingGroupInBuilding(const Ctx& c)
{
    if (c.A)
        return False();
    if (!c.G)
        return Pass();
    return Flag(c.B->ContainsGroup(c.G));
}

// ---- places and cities

template <For Whom>
Value PlaceMediaSupport(const Ctx& c)
{
    // Uses c.place without a check, so its rows must stay in the neighbourhood and region blocks,
    // where Applies has set it to a non-null object.
    return AverageSupport(c, GroupsIn(c.place->Buildings, 9), Whom);
}

// Neighbourhoods are tied to a city by name, not by pointer. Null buildings may be copied along;
// GroupsIn leaves them out.
std::vector<Building*> CityBuildings(const Ctx& c)
{
    std::vector<Building*> out;
    for (const Neighborhood* n : c.game.Neighborhoods) {
        if (n && n->CityName == c.Y->Name)
            out.insert(out.end(), n->Buildings.begin(), n->Buildings.end());
    }
    return out;
}

template <For Whom>
Value CityMediaSupport(const Ctx& c)
{
    return AverageSupport(c, GroupsIn(CityBuildings(c), 9), Whom);
}

Value CityLiteracy(const Ctx& c)
{
    int32_t sum = 0;
    int32_t weight = 0;
    for (const Neighborhood* n : c.game.Neighborhoods) {
        if (!n || n->CityName != c.Y->Name)
            continue;
        sum = TruncToInt(static_cast<float>(sum) + static_cast<float>(n->Literacy) * n->PercentOfPopulation);
        weight = TruncToInt(static_cast<float>(weight) + n->PercentOfPopulation);
    }
    // The division below is between integers, so a weight of 0 has to be answered here.
    if (weight == 0)
        return False();
    return Number(static_cast<double>(static_cast<int64_t>(sum) / weight));
}

// Compares the bridge's Location with the city's name. A city with no buildings at all also has no
// bridge and gets "yes".
Value CityHasNoBridge(const Ctx& c)
{
    return Flag(std::none_of(c.game.Buildings.begin(), c.game.Buildings.end(), [&c](const Building* b) {
        return b && b->Location == c.Y->Name && b->Category == Building::kCategoryBridge;
    }));
}

// The category is a template argument, which leaves the lambda with nothing to capture. The answer
// is also "yes" when no building of that category exists.
template <int32_t Category>
Value NoDisruptedBuildingOf(const Ctx& c)
{
    return Flag(std::none_of(c.game.Buildings.begin(), c.game.Buildings.end(), [](const Building* b) {
        return b && b->IsDisrupted && b->Category == Category;
    }));
}

// ---------------------------------------------------------------- judgements

struct Check {
    enum Op : uint8_t { kLow, kHigh, kBelow, kAbove, kIs, kIsNot, kHolds };
    Op op = kHolds;
    // Read by kBelow, kAbove, kIs and kIsNot; the other operations have fixed limits and ignore
    // it.
    int32_t n = 0;

    // Ratings: low below 4, high above 6.
    bool Judge(double v) const
    {
        // The limits are strict on both sides: ratings 4, 5 and 6 are neither low nor high, so a
        // LOW and a HIGH tag on the same field can both be false but not both true.
        switch (op) {
        case kLow:
            return v < 4.0;
        case kHigh:
            return v > 6.0;
        case kBelow:
            return v < n;
        case kAbove:
            return v > n;
        case kIs:
            return v == n;
        case kIsNot:
            return v != n;
        case kHolds:
            return v != 0.0;
        }
        return false;
    }
};
// These constants share their names with the operations inside Check but are complete checks,
// ready to stand in a row.
constexpr Check kLow{Check::kLow, 0};
constexpr Check kHigh{Check::kHigh, 0};
constexpr Check kHolds{Check::kHolds, 0};
// Strict as well: Below(85) holds for 84 and not for 85, and Above(6) starts at 7 for whole
// numbers.
constexpr Check Below(int32_t n) { return {Check::kBelow, n}; }
constexpr Check Above(int32_t n) { return {Check::kAbove, n}; }
constexpr Check Is(int32_t n) { return {Check::kIs, n}; }
constexpr Check IsNot(int32_t n) { return {Check::kIsNot, n}; }

// A row limited to one tactic (and some of its options) is passed over for
// any other.
struct Only {
    // Null means the row is open to any tactic; otherwise the text must equal the tactic's
    // DisplayName exactly.
    const char* tactic = nullptr;
    uint8_t options = 0;  // bit n: option n; none: any option

    // A refusal makes Applies move on to the next row. It is not a "no", so several rows can share
    // a tag and divide the options among themselves.
    bool Admits(const Tactic& t) const
    {
        if (!tactic)
            return true;
        if (t.DisplayName != tactic)
            return false;
        if (options == 0)
            return true;
        // The option is checked against the eight bits of the mask before shifting, since a shift
        // by a negative count is undefined. For options 1 and 2 the mask is 6: option 2 gives 6 >>
        // 2 = 1 and is admitted, option 0 gives 6 and its lowest bit is 0.
        return t.SelectedOption >= 0 && t.SelectedOption < 8 && ((options >> t.SelectedOption) & 1) != 0;
    }
};
constexpr Only kAny{};
// -1 stands for "not given", and with neither option the mask is 0, which Admits reads as any
// option. Option numbers must stay below 8: bit 8 would be lost in the cast, leaving a row that is
// limited to no option at all.
constexpr Only OnlyFor(const char* tactic, int o1 = -1, int o2 = -1)
{
    uint8_t mask = 0;
    if (o1 >= 0)
        mask = static_cast<uint8_t>(mask | (1u << o1));
    if (o2 >= 0)
        mask = static_cast<uint8_t>(mask | (1u << o2));
    return {tactic, mask};
}
// These names are compared with DisplayName, so they follow the display text of the tactics and
// must change with it.
constexpr const char* kStrike = "Strike";
constexpr const char* kMassProtest = "Mass Protest";
constexpr const char* kNonCoop = "Non-Cooperation Campaign";
constexpr const char* kRegimeAssembly = "Regime Assembly";
constexpr const char* kUpgradeComms = "Upgrade Communications";

// ---------------------------------------------------------------- the rules

struct Rule {
    // Usually a single block; kPlaces puts the same row into two.
    uint16_t blocks;
    const char* tag;
    Only only;
    // Called only while one of the row's blocks is open and only if the Only filter admits the
    // tactic, so it may rely on both.
    Measure measure;
    // Consulted only if the measure returns a number.
    Check check;
};

using C_ = Character;
using G_ = Group;
using O_ = PoliticalOrg;
using N_ = Neighborhood;
using T_ = Tactic;
// Short names that keep the template arguments in the table readable.
constexpr For kA = For::kAlliance;
constexpr For kReg = For::kRegime;

// A tag may appear many times, and order matters twice: blocks are tried as kBlockOrder says, and
// rows of one tag within a block in the order written here. "TG LOW ENTHUS" has rows for
// character, group and neighbourhood; "TG HIGH TRAINLEV" has three in one block, told apart by the
// option of "Train". Two rows with the same tag, block and filter make the second matter only when
// the first passes. A measure must fit its block: those without null checks rely on IsOpen.
const Rule kRules[] = {
    // The game as a whole.
    {kOnGame, "SQ HIGH DUEPROC", kAny, &StatusQuo<18>, kHigh},
    {kOnGame, "SQ HIGH JUDIND", kAny, &StatusQuo<19>, kHigh},
    {kOnGame, "SQ HIGH PRIVACY", kAny, &StatusQuo<17>, kHigh},
    {kOnGame, "SQ HIGH SOC PRGM", kAny, &StatusQuo<26>, kHigh},
    {kOnGame, "SQ HIGH UNEMPLOY", kAny, &StatusQuo<13>, kHigh},
    {kOnGame, "SQ HIGH TORTURE", kAny, &StatusQuo<20>, kHigh},
    {kOnGame, "SQ LOW PRIVACY", kAny, &StatusQuo<17>, kLow},
    {kOnGame, "SQ LOW FREEEXPR", kAny, &StatusQuo<8>, kLow},
    {kOnGame, "SQ LOW ELECT", kAny, &StatusQuo<25>, kLow},
    {kOnGame, "LOW FOTM", kAny, &RegimeFocusOnMovement, Below(3)},
    {kOnGame, "LEG LOW OVERALLSPT TK CHR ALC", kAny, &LegislatureSupportForAlliance, kLow},
    {kOnGame, "NAT LOW LIT", kAny, &NationalAverage<&N_::Literacy>, kLow},
    {kOnGame, "NAT LOW EWB", kAny, &NationalAverage<&N_::EconomicWellBeing>, kLow},

    // The regime.
    {kOnRegime, "REG NO VIOLENCE", kAny, &RegimeRecentlyViolent, kHolds},
    {kOnRegime, "REG NOT DSTRY PROP", kAny, &DaysSinceDestroyProperty, Above(7)},
    {kOnRegime, "REG NOT OUTRAGE", kAny, &RegimeNotOutrageous, kHolds},
    {kOnRegime, "REG LDR LOW DOS", kAny, kRegLeader<&C_::DomesticOpinionSensitivity>, kLow},
    {kOnRegime, "REG LDR LOW FOS", kAny, kRegLeader<&C_::InternOpinionSensitivity>, kLow},
    {kOnRegime, "REG LDR HIGH WILL", kAny, kRegLeader<&C_::Will>, kHigh},

    // The general public.
    {kOnGenPublic, "GENPUB LOW EWB", kAny, kGenPub<&G_::EconWellBeing>, kLow},
    {kOnGenPublic, "GENPUB LOW VIOL INTOL", kAny, kGenPub<&G_::ViolenceTolerance>, kLow},
    {kOnGenPublic, "GENPUB LOW ENTHUS", kAny, kGenPub<&G_::Enthusiasm>, kLow},
    {kOnGenPublic, "GENPUB LOW OVERALLSPT TK CHR ALC", kAny, &GroupSupport<&Ctx::GP, kA>, kLow},
    {kOnGenPublic, "GENPUB HIGH FEAR", kAny, kGenPub<&G_::Fear>, kHigh},
    {kOnGenPublic, "GENPUB HIGH OVERALLSPT TG CHR ALC", kAny, &GroupSupport<&Ctx::GP, kA>, kHigh},
    {kOnGenPublic, "OPT EST GENPUB LOW OVERALLSPT TK CHR ALC", OnlyFor(kStrike, 2), &GroupSupport<&Ctx::GP, kA>, kLow},
    {kOnGenPublic, "OPT EST GENPUB HIGH OVERALLSPT REG", OnlyFor(kStrike, 2), &GroupSupport<&Ctx::GP, kReg>, kHigh},

    // The tactic itself.
    {kOnTactic, "LOW # PREPSUCC", kAny, &TacticField<&T_::PrepBonus>, kLow},
    {kOnTactic, "LOW # PREPSUCC ATT INSG", kAny, &TacticField<&T_::PrepBonus>, kLow},
    {kOnTactic, "LOW # PREPSUCC DIS LIT", kAny, &TacticField<&T_::PrepBonus>, kLow},
    {kOnTactic, "LOW # PREPSUCC BLCK CTY", kAny, &TacticField<&T_::PrepBonus>, kLow},
    {kOnTactic, "LOW # PREPSUCC BYCT", kAny, &TacticField<&T_::PrepBonus>, kLow},
    {kOnTactic, "LOW # PREPSUCC DEST PROP", kAny, &TacticField<&T_::PrepBonus>, kLow},
    {kOnTactic, "LOW # PREPSUCC ETH CLN", kAny, &TacticField<&T_::PrepBonus>, kLow},
    {kOnTactic, "LOW # PREPSUCC HRS OFF", kAny, &TacticField<&T_::PrepBonus>, kLow},
    {kOnTactic, "LOW # PREPSUCC NONCOOP", kAny, &TacticField<&T_::PrepBonus>, kLow},
    {kOnTactic, "LOW # PREPSUCC OCC BLDG", kAny, &TacticField<&T_::PrepBonus>, kLow},
    {kOnTactic, "LOW # PREPSUCC PTN", kAny, &TacticField<&T_::PrepBonus>, kLow},
    {kOnTactic, "LOW # PREPSUCC REG ASM", kAny, &TacticField<&T_::PrepBonus>, kLow},
    {kOnTactic, "LOW # PREPSUCC STRIKE", kAny, &TacticField<&T_::PrepBonus>, kLow},
    {kOnTactic, "LOW # PREPDAYS", kAny, &TacticField<&T_::AllocatedPrepTime>, kLow},
    {kOnTactic, "LOW # MEN", kAny, &TacticField<&T_::Allocated_Manpower>, kLow},
    {kOnTactic, "LOW # MONEY", kAny, &TacticField<&T_::Allocated_Money>, kLow},
    {kOnTactic, "# DAYS LESS THAN 85", kAny, &DaysSinceOwn, Below(85)},
    {kOnTactic, "# DAYS LESS THAN 30", kAny, &DaysSinceOwn, Below(30)},
    {kOnTactic, "# DAYS LESS THAN 14", kAny, &DaysSinceOwn, Below(14)},
    {kOnTactic, "# DAYS LESS THAN 7", kAny, &DaysSinceOwn, Below(7)},
    {kOnTactic, "# WEEKS LESS THAN 20", kAny, &DaysSinceOwnOnTargetGroup, Below(140)},
    {kOnTactic, "OPT EST # DAYS LESS THAN 14", OnlyFor(kStrike, 2), &DaysSinceStrike, Below(14)},
    {kOnTactic, "OPT MTG # DAYS LESS THAN 7", OnlyFor("Organize Social Event", 0), &DaysSinceOwn, Below(14)},
    {kOnTactic, "OPT GRAFFITI", OnlyFor("Display Symbol", 0), &Always, kHolds},
    {kOnTactic, "OPT MARCH", OnlyFor(kMassProtest, 1), &Always, kHolds},
    {kOnTactic, "OPT NOT VIGIL", OnlyFor(kMassProtest, 1, 2), &Always, kHolds},
    {kOnTactic, "OPT LIM EST", OnlyFor(kStrike, 1, 2), &Always, kHolds},
    {kOnTactic, "OPT EST OTHER EST STRIKES", OnlyFor(kStrike, 2), &OtherRegimeStrikes, kHolds},
    {kOnTactic, "LOW # PREVDAY", kAny, &DaysSinceExecutionStart, Below(4)},
    {kOnTactic, "HIGH # PREVDAY", kAny, &DaysSinceExecutionStart, Above(6)},
    {kOnTactic, "PREVWK MORE THAN TWO", kAny, &DaysSinceExecutionStart, Above(14)},

    // The source character S.
    {kOnSource, "TK LOW ENTHUS", kAny, kSrc<&C_::Enthusiasm>, kLow},
    {kOnSource, "TK LOW PUBINFL", kAny, kSrc<&C_::GenPopInfluence>, kLow},
    {kOnSource, "TK LOW WILL", kAny, kSrc<&C_::Will>, kLow},
    {kOnSource, "TK LOW PUBPROF", kAny, kSrc<&C_::PublicProfile>, kLow},
    {kOnSource, "TK LOW CIVDTY", kAny, kSrc<&C_::CivicDuty>, kLow},
    {kOnSource, "TK HIGH FEAR", kAny, kSrc<&C_::Fear>, kHigh},
    {kOnSource, "TK HIGH PUBPROF", kAny, kSrc<&C_::PublicProfile>, kHigh},
    {kOnSource, "TK HIGH DOMSENS", kAny, kSrc<&C_::DomesticOpinionSensitivity>, kHigh},
    {kOnSource, "TK HIGH FORSENS", kAny, kSrc<&C_::InternOpinionSensitivity>, kHigh},
    {kOnSource, "TK CHR HIGH VIOLUNWILL", kAny, kSrc<&C_::ViolenceUnwillingness>, kHigh},
    {kOnSource, "TK HIGH TORTUREPLCY", kAny, &CharPolicy<&Ctx::S, 20>, kHigh},
    {kOnSource, "TK HIGH KEYPLCY DIFF GEN PUB", kAny, &KeyPolicyDifferenceToPublic, Above(6)},
    {kOnSource, "TK HIGH PLCY DIFF GEN PUB", kAny, &PolicyDisagreementsWithPublic, Above(6)},
    {kOnSource, "TK NOT KLEPTO", kAny, kSrc<&C_::LeadershipStyleIndex>, IsNot(3)},
    {kOnSource, "TK NOT REL", kAny, kSrc<&C_::Category>, IsNot(17)},
    {kOnSource, "TK IS MEDIA", kAny, kSrc<&C_::Category>, Is(9)},
    {kOnSource, "TK NOT POLICE", kAny, kSrc<&C_::Category>, IsNot(15)},
    {kOnSource, "TK NOT BUR POL JUD MIL PTL LEG", kAny, &SourceNotInStateService, kHolds},
    {kOnSource, "TK NO WEAPONS", kAny, &SourceLacks<kWeapons>, kHolds},
    {kOnSource, "TK NO STREETSMARTS", kAny, &SourceLacks<kStreetSmarts>, kHolds},
    {kOnSource, "TK NO INTELL", kAny, &SourceLacks<kIntelligence>, kHolds},
    {kOnSource, "TK NO CRISMGMT", kAny, &SourceLacks<kCrisisManagement>, kHolds},
    {kOnSource, "TK NO ORG", kAny, &SourceLacks<kOrganization>, kHolds},
    {kOnSource, "TK NO EMPATHY", kAny, &SourceLacks<kEmpathy>, kHolds},
    {kOnSource, "TK NO CHARISMA", kAny, &SourceLacks<kCharisma>, kHolds},
    {kOnSource, "TK NO VISION", kAny, &SourceLacks<kVision>, kHolds},
    {kOnSource, "TK NO PUBSPK", kAny, &SourceLacks<kPublicSpeaking>, kHolds},
    {kOnSource, "TK NO CONSTR", kAny, &SourceLacks<kConstruction>, kHolds},
    {kOnSource, "TK NO CREATIVITY", kAny, &SourceLacks<kCreativity>, kHolds},
    {kOnSource, "TK NO FUNDR", kAny, &SourceLacks<kFundraising>, kHolds},
    {kOnSource, "TK NO NEGOT", kAny, &SourceLacks<kNegotiation>, kHolds},
    {kOnSource, "TK NO TECH", kAny, &SourceLacks<kTechnology>, kHolds},
    {kOnSource, "TK NO TRAIN", kAny, &SourceLacks<kTraining>, kHolds},
    {kOnSource, "TK NO WRITING", kAny, &SourceLacks<kWriting>, kHolds},
    {kOnSource, "TK NO SKILL", kAny, &SourceHasNoSkill, kHolds},
    {kOnSource, "OPT EFF TK NO TECH", OnlyFor(kUpgradeComms, 0), &SourceLacks<kTechnology>, kHolds},
    {kOnSource, "OPT RALLY TK NO PUBSPK", OnlyFor(kMassProtest, 2), &SourceLacks<kPublicSpeaking>, kHolds},
    {kOnSource, "OPT SEC TK NO FINANCE", OnlyFor(kUpgradeComms, 1), &SourceLacks<kFinanceSecurity>, kHolds},

    // S's acting group G.
    {kOnSourceGroup, "TK CHR GRP LOW TRAINREPR", kAny, kGrp<&G_::TrainingRegSecurity>, kLow},
    {kOnSourceGroup, "TK CHR GRP LOW ENTHUS", kAny, kGrp<&G_::Enthusiasm>, kLow},
    {kOnSourceGroup, "TK CHR GRP LOW FEAR", kAny, kGrp<&G_::Fear>, kLow},
    {kOnSourceGroup, "TK CHR GRP LOW PUBINFL", kAny, kGrp<&G_::GenPopInfluence>, kLow},
    {kOnSourceGroup, "TK CHR GRP LOW TRAINNVINTRV", kAny, kGrp<&G_::TrainingOppDirect>, kLow},
    {kOnSourceGroup, "TK CHR GRP LOW TRAINSUPTLOG", kAny, kGrp<&G_::TrainingOppSupport>, kLow},
    {kOnSourceGroup, "TK CHR GRP LOW TRAINPOL", kAny, kGrp<&G_::TrainingRegPolitical>, kLow},
    {kOnSourceGroup, "TK CHR GRP HIGH TRAINNVINTRV", kAny, kGrp<&G_::TrainingOppDirect>, kHigh},
    {kOnSourceGroup, "TK CHR GRP HIGH CIVDTY", kAny, kGrp<&G_::CivicDuty>, kHigh},
    {kOnSourceGroup, "TK CHR GRP HIGH FEAR", kAny, kGrp<&G_::Fear>, kHigh},
    {kOnSourceGroup, "TK CHR GRP HIGH VIOLUNWILL", kAny, kGrp<&G_::ViolenceUnwillingness>, kHigh},
    {kOnSourceGroup, "TK CHR GRP INFILTRATED", kAny, &ActingGroupInfiltrated, kHolds},
    {kOnSourceGroup, "TK CHR GRP NOT SEC", kAny, &ActingGroupNotSecurity, kHolds},
    {kOnSourceGroup, "TK CHR GRP BUR POL STATE MEDIA LOW CIVDTY", kAny, &ActingStateGroupCivicDuty, kLow},
    {kOnSourceGroup, "OPT EST TK CHR GRP LOW TRAINNVINTRV", OnlyFor(kStrike, 2), kGrp<&G_::TrainingOppSupport>, kLow},
    {kOnSourceGroup, "OPT GOVRALLY TK CHR GRP LOW TRAINPOL", OnlyFor(kRegimeAssembly, 1),
     kGrp<&G_::TrainingRegPolitical>, kLow},
    {kOnSourceGroup, "OPT LIM EST TK CHR GRP LOW TRAINSUPTLOG", OnlyFor(kStrike, 1, 2), kGrp<&G_::TrainingOppSupport>,
     kLow},
    {kOnSourceGroup, "OPT PARADE TK CHR GRP LOW TRAINREPR", OnlyFor(kRegimeAssembly, 0),
     kGrp<&G_::TrainingRegSecurity>, kLow},
    {kOnSourceGroup, "OPT PARADE TK CHR GRP LOW ENTHUS", OnlyFor(kRegimeAssembly, 0), kGrp<&G_::Enthusiasm>, kLow},
    {kOnSourceGroup, "TK CHR GRP LOW OVERALLSPT TK CHR ALC", kAny, &GroupSupport<&Ctx::G, kA>, kLow},

    // S's alliance A.
    {kOnSourceAlliance, "TK CHR ALC LOW COMMEFF", kAny, kAlc<&O_::CommEfficiency>, kLow},
    {kOnSourceAlliance, "TK CHR ALC LOW COMMSEC", kAny, kAlc<&O_::CommSecurity>, kLow},
    {kOnSourceAlliance, "TK CHR ALC LOW DMS", kAny, kAlc<&O_::DecisionMakingStyle>, kLow},
    {kOnSourceAlliance, "TK LOW OVERALLSPT TK CHR ALC", kAny, &CharSupport<&Ctx::S, kA>, kLow},
    {kOnSourceAlliance, "LOW # DAYS", kAny, &DaysSinceOwn, Below(4)},
    {kOnSourceAlliance, "TK NGHRGN LOW OVERALLAVG SPT TK CHR ALC", kAny, &SourcePlaceSupportForAlliance, kLow},
    {kOnSourceAlliance, "TK CHR ALC HIGH COMMSEC", kAny, kAlc<&O_::CommSecurity>, kHigh},
    {kOnSourceAlliance, "TK CHR ALC HIGH # GRP CHR", kAny, &AllianceGroupCount, Above(6)},
    {kOnSourceAlliance, "TK CHR ALC LOW CRFT MSG", kAny, kAlc<&O_::MessageEffectiveness>, kLow},
    {kOnSourceAlliance, "TK CHR ALC LOW # IDLE", kAny, &ClassSpecificFlag, kHolds},
    {kOnSourceAlliance, "TK NOT REG LDR", kAny, &SourceIsNotAllianceLeader, kHolds},
    {kOnSourceAlliance, "OPT INFO TK CHR ALC LOW COMMSEC", OnlyFor(kNonCoop, 1), kAlc<&O_::CommSecurity>, kLow},
    {kOnSourceAlliance, "TK CHR ALC IND MEDIA GRP LOW SUM PUBINFL", kAny, &AllianceMediaInfluence<true>, kLow},
    {kOnSourceAlliance, "TK CHR ALC IND MEDIA GRPS LOW PUBINFL", kAny, &AllianceMediaInfluence<true>, kLow},
    {kOnSourceAlliance, "OPT EST TK CHR ALC IND MEDIA GRPS LOW PUBINFL", OnlyFor(kStrike, 2),
     &AllianceMediaInfluence<true>, kLow},
    {kOnSourceAlliance, "TK CHR ALC MEDIA GRPS LOW PUBINFL", kAny, &AllianceMediaInfluence<false>, kLow},

    // The target character C.
    {kOnTargetCharacter, "TG LOW AMB", kAny, kTgtChar<&C_::PoliticalAmbition>, kLow},
    {kOnTargetCharacter, "TG LOW ENTHUS", kAny, kTgtChar<&C_::Enthusiasm>, kLow},
    {kOnTargetCharacter, "TG LOW FEAR", kAny, kTgtChar<&C_::Fear>, kLow},
    {kOnTargetCharacter, "TG HIGH CORRPLCY", kAny, &CharPolicy<&Ctx::C, 12>, kHigh},
    {kOnTargetCharacter, "TG HIGH EWB", kAny, kTgtChar<&C_::EconRating>, kHigh},
    {kOnTargetCharacter, "TG HIGH CIVDUTY", kAny, kTgtChar<&C_::CivicDuty>, kHigh},
    {kOnTargetCharacter, "TG HIGH FEAR", kAny, kTgtChar<&C_::Fear>, kHigh},
    {kOnTargetCharacter, "TG HIGH ENTHUS", kAny, kTgtChar<&C_::Enthusiasm>, kHigh},
    {kOnTargetCharacter, "TG HIGH WILL", kAny, kTgtChar<&C_::Will>, kHigh},
    {kOnTargetCharacter, "TG HIGH PUBINFL", kAny, kTgtChar<&C_::GenPopInfluence>, kHigh},
    {kOnTargetCharacter, "TG HIGH PUBPROF", kAny, kTgtChar<&C_::PublicProfile>, kHigh},
    {kOnTargetCharacter, "TG HIGH OVERALLSPT REG", kAny, &CharSupport<&Ctx::C, kReg>, kHigh},
    {kOnTargetCharacter, "TG HIGH SPTIDEOL REG", kAny, &CharIdeology<&Ctx::C, kReg>, kHigh},
    {kOnTargetCharacter, "TG IS IDEOLOGUE", kAny, kTgtChar<&C_::LeadershipStyleIndex>, Is(1)},
    {kOnTargetCharacter, "TG IS REG LDR", kAny, &TargetIsRegimeLeader, kHolds},
    {kOnTargetCharacter, "TG PLCY KEY", kAny, &TargetPolicyIsKeyForCharacter, kHolds},
    {kOnTargetCharacter, "(TG HAS ALC", kAny, &TargetHasAllegiance, kHolds},
    {kOnTargetCharacter, "TG STREETSMART", kAny, &TargetCharacterHas<kStreetSmarts>, kHolds},
    {kOnTargetCharacter, "TG HIGH TRAINREPR", kAny, &TargetGroupTrainingRepr, kHigh},
    {kOnTargetCharacter, "TG ALC HIGH COMMSEC", kAny, &TargetAllianceCommSecurity, kHigh},
    {kOnTargetCharacter, "TG LOW OVERALL SPT TK CHR ALC", kAny, &CharSupport<&Ctx::C, kA>, kLow},
    {kOnTargetCharacter, "TG LOW SPTIDEOL TK CHR ALC", kAny, &CharIdeology<&Ctx::C, kA>, kLow},
    {kOnTargetCharacter, "TK CHR ALC HIGH PLCY DIFF TG", kAny, &AllianceDifferenceToCharacter, Above(6)},

    // The target group, acted on for A.
    {kOnTargetGroup, "TG LOW ENTHUS", kAny, kTgtGrp<&G_::Enthusiasm>, kLow},
    {kOnTargetGroup, "TG LOW EWB", kAny, kTgtGrp<&G_::EconWellBeing>, kLow},
    {kOnTargetGroup, "TG HIGH EWB", kAny, kTgtGrp<&G_::EconWellBeing>, kHigh},
    {kOnTargetGroup, "TG HIGH FEAR", kAny, kTgtGrp<&G_::Fear>, kHigh},
    {kOnTargetGroup, "TG HIGH OVERALLSPT REG", kAny, &GroupSupport<&Ctx::TG, kReg>, kHigh},
    {kOnTargetGroup, "TG HIGH SPTIDEOL REG", kAny, &GroupIdeology<&Ctx::TG, kReg>, kHigh},
    {kOnTargetGroup, "TG NOT TK CHR ALC", kAny, &TargetGroupNotOurs, kHolds},
    {kOnTargetGroup, "TK KEYPLCY SIMILAR TG", kAny, &SourceSimilarToTargetGroup, kHolds},
    {kOnTargetGroup, "TK NON REG HIGH TG FEAR", kAny, &NonRegimeTargetFear, kHigh},
    {kOnTargetGroup, "TK NOT IN TG GRP", kAny, &SourceNotInTargetGroup, kHolds},
    {kOnTargetGroup, "TK REG LOW TG FEAR", kAny, &RegimeActsOnTargetFear, kLow},
    {kOnTargetGroup, "TK TG SAME CAT", kAny, &TargetGroupSameCategory, kHolds},
    {kOnTargetGroup, "OPT INFO TG LOW OVERALLSPT TK CHR ALC", OnlyFor(kNonCoop, 1), &GroupSupport<&Ctx::TG, kA>, kLow},
    {kOnTargetGroup, "OPT PPL TG LOW OVERALLSPT TK CHR ALC", OnlyFor(kNonCoop, 2), &GroupSupport<&Ctx::TG, kA>, kLow},
    {kOnTargetGroup, "OPT PPL TG LOW ENTHUS", OnlyFor(kNonCoop, 2), kTgtGrp<&G_::Enthusiasm>, kLow},
    {kOnTargetGroup, "OPT INFO TG HIGH FEAR", OnlyFor(kNonCoop, 1), kTgtGrp<&G_::Fear>, kHigh},
    {kOnTargetGroup, "OPT PPL TG HIGH FEAR", OnlyFor(kNonCoop, 2), kTgtGrp<&G_::Fear>, kHigh},
    {kOnTargetGroup, "OPT INFO TG HIGH OVERALLSPT REG", OnlyFor(kNonCoop, 1), &GroupSupport<&Ctx::TG, kReg>, kHigh},
    {kOnTargetGroup, "OPT PPL TG HIGH OVERALLSPT REG", OnlyFor(kNonCoop, 2), &GroupSupport<&Ctx::TG, kReg>, kHigh},
    {kOnTargetGroup, "TG HIGH TRAINLEV", OnlyFor("Train", 0), kTgtGrp<&G_::TrainingOppDirect>, kHigh},
    {kOnTargetGroup, "TG HIGH TRAINLEV", OnlyFor("Train", 1), kTgtGrp<&G_::TrainingOppSupport>, kHigh},
    {kOnTargetGroup, "TG HIGH TRAINLEV", OnlyFor("Train", 2), kTgtGrp<&G_::TrainingRegPolitical>, kHigh},
    {kOnTargetGroup, "TK CHR KEYPLCY SIMILAR TG", kAny, &AllianceSimilarToTargetGroup, kHolds},
    {kOnTargetGroup, "TG ALC HIGH COMMSEC", kAny, kAlc<&O_::CommSecurity>, kHigh},
    {kOnTargetGroup, "TG LOW OVERALL SPT TK CHR ALC", kAny, &GroupSupport<&Ctx::TG, kA>, kLow},
    {kOnTargetGroup, "TG LOW SPTIDEOL TK CHR ALC", kAny, &GroupIdeology<&Ctx::TG, kA>, kLow},
    {kOnTargetGroup, "TK CHR ALC HIGH PLCY DIFF TG", kAny, &AllianceDifferenceToGroup, Above(6)},
    {kOnTargetGroup, "TG NGHRGN LOW OVERALLAVG SPT TK CHR ALC", kAny, &TargetGroupPlacesSupport, kLow},

    // The target building B.
    {kOnTargetBuilding, "TG IS NEIGH", kAny, &Never, kHolds},
    {kOnTargetBuilding, "TG NGHRGN LOW ENTHUS", kAny, kBldgPlace<&N_::Enthusiasm>, kLow},
    {kOnTargetBuilding, "TG NGHRGN HIGH FEAR", kAny, kBldgPlace<&N_::Fear>, kHigh},
    {kOnTargetBuilding, "TG NGHRGN LOW OVERALLAVG SPT REG", kAny, &PlaceSupport<&Ctx::buildingPlace, kReg>, kLow},
    {kOnTargetBuilding, "TG NGHRGN HIGH OVERALLAVG SPT REG", kAny, &PlaceSupport<&Ctx::buildingPlace, kReg>, kHigh},
    {kOnTargetBuilding, "TG NGHRGN LOW OVERALLAVG SPT TK CHR ALC", kAny,
     &PlaceSupport<&Ctx::buildingPlace, For::kSourceAllegiance>, kLow},
    {kOnTargetBuilding, "TK HIGH DOMSENS TG DOM", kAny, kSrc<&C_::DomesticOpinionSensitivity>, kHigh},
    {kOnTargetBuilding, "TK HIGH FORSENS TG FGN", kAny, kSrc<&C_::InternOpinionSensitivity>, kHigh},
    {kOnTargetBuilding, "TG GRP HIGH TRAINREPR", kAny, &BuildingTopSecurityTraining, kHigh},
    {kOnTargetBuilding, "TG GRPS HIGH TRAINREPR", kAny, &BuildingTopSecurityTraining, kHigh},
    {kOnTargetBuilding, "TG GRPS HIGH AVG FEAR", kAny, &BuildingAverageFear, kHigh},
    {kOnTargetBuilding, "TG GRPS HIGH OVERALLSPTAVG REG", kAny, &BuildingAverageSupport<kReg>, kHigh},
    {kOnTargetBuilding, "TG GRPS HIGH OVERALLSPTSUM REG", kAny, &BuildingAverageSupport<kReg>, kHigh},
    {kOnTargetBuilding, "TG GRPS LOW OVERALLSPTAVG REG", kAny, &BuildingAverageSupport<kReg>, kLow},
    {kOnTargetBuilding, "TG NON REG GRP HIGHEST PUBINF", kAny, &BuildingTopNonRegimeInfluence, kHigh},
    {kOnTargetBuilding, "TG NON TK CHR ALC GRP HIGHEST PUBINF", kAny, &BuildingTopNonRegimeInfluence, kHigh},
    {kOnTargetBuilding, "TG PARA MIL GRP LDRS INTELL", kAny, &BuildingArmedLeaderHas<kIntelligence>, kHolds},
    {kOnTargetBuilding, "TG PARA MIL GRP LDRS STREETSMART", kAny, &BuildingArmedLeaderHas<kStreetSmarts>, kHolds},
    {kOnTargetBuilding, "TG PARA MIL GRP LDRS WEAPONS", kAny, &BuildingArmedLeaderHas<kWeapons>, kHolds},
    {kOnTargetBuilding, "TG PARA MIL GRP LDRS CRISMGMT", kAny, &BuildingArmedLeaderHas<kCrisisManagement>, kHolds},
    {kOnTargetBuilding, "TG HAS SEC GRP NOT TK CHR ALC", kAny, &BuildingHasForeignSecurity, kHolds},
    {kOnTargetBuilding, "TG HAS MIL POL PARA GOV GRP", kAny, &BuildingHasArmedGroup, kHolds},
    {kOnTargetBuilding, "TG ALCS LOW COMMSEC", kAny, &BuildingOthersTopCommSecurity, kLow},
    {kOnTargetBuilding, "TG GRPS LOW OVERALLSPTAVG TK CHR ALC", kAny, &BuildingAverageSupport<kA>, kLow},
    {kOnTargetBuilding, "TK CHR GRP AFFIL TG", kAny, &ActingGroupInBuilding, kHolds},

    // The target neighbourhood N, and the same rows (all but three) for the
    // target region R.
    {kPlaces, "TG GRPS LOW OVERALLSPTAVG REG", kAny, &PlaceSupport<&Ctx::place, kReg>, kLow},
    {kOnTargetNeighbourhood, "TG LOW ENTHUS", kAny, kPlace<&N_::Enthusiasm>, kLow},
    {kPlaces, "TG NGHRGN LOW ENTHUS", kAny, kPlace<&N_::Enthusiasm>, kLow},
    {kPlaces, "TG LOW FEAR", kAny, kPlace<&N_::Fear>, kLow},
    {kPlaces, "TG LOW LIT", kAny, kPlace<&N_::Literacy>, kLow},
    {kPlaces, "TG HIGH FEAR", kAny, kPlace<&N_::Fear>, kHigh},
    {kOnTargetNeighbourhood, "TG NGHRGN HIGH FEAR", kAny, kPlace<&N_::Fear>, kHigh},
    {kPlaces, "TG GRPS HIGH AVG FEAR", kAny, kPlace<&N_::Fear>, kHigh},
    {kPlaces, "TG GRPS HIGH OVERALLSPTAVG REG", kAny, &PlaceSupport<&Ctx::place, kReg>, kHigh},
    {kPlaces, "TG GRPS HIGH OVERALLSPTSUM REG", kAny, &PlaceSupport<&Ctx::place, kReg>, kHigh},
    {kPlaces, "TG NGHRGN HIGH OVERALLAVG SPT REG", kAny, &PlaceSupport<&Ctx::place, kReg>, kHigh},
    {kPlaces, "TG HIGH EWB", kAny, kPlace<&N_::EconomicWellBeing>, kHigh},
    {kOnTargetNeighbourhood, "TG IS NEIGH", kAny, &Always, kHolds},
    {kOnTargetNeighbourhood, "TG IS REGION", kAny, &Never, kHolds},
    {kOnTargetRegion, "TG IS REGION", kAny, &Always, kHolds},
    {kPlaces, "TG MEDIA GRPS HIGH AVG OVERALLSPT REG", kAny, &PlaceMediaSupport<kReg>, kHigh},
    {kPlaces, "OPT MONEY TG LOW ENTHUS", OnlyFor(kNonCoop, 0), kPlace<&N_::Enthusiasm>, kLow},
    {kPlaces, "OPT MONEY TG HIGH FEAR", OnlyFor(kNonCoop, 0), kPlace<&N_::Fear>, kHigh},
    {kPlaces, "OPT MONEY TG HIGH EWB", OnlyFor(kNonCoop, 0), kPlace<&N_::EconomicWellBeing>, kHigh},
    {kPlaces, "OPT MONEY TG LOW OVERALLSPT TK CHR ALC", OnlyFor(kNonCoop, 0), &PlaceSupport<&Ctx::place, kA>, kLow},
    {kPlaces, "OPT MONEY TG HIGH OVERALLSPT REG", OnlyFor(kNonCoop, 0), &PlaceSupport<&Ctx::place, kReg>, kHigh},
    {kPlaces, "TG GRPS LOW OVERALLSPTAVG TK CHR ALC", kAny, &PlaceSupport<&Ctx::place, kA>, kLow},
    {kPlaces, "TG GRPS LOW OVERALLSPTSUM TK CHR ALC", kAny, &PlaceSupport<&Ctx::place, kA>, kLow},
    {kPlaces, "TG NGHRGN LOW OVERALLAVG SPT TK CHR ALC", kAny, &PlaceSupport<&Ctx::place, kA>, kLow},
    {kPlaces, "TG MEDIA GRPS LOW AVG OVERALLSPT TK CHR ALC", kAny, &PlaceMediaSupport<kA>, kLow},

    // The target city Y and its region.
    {kOnTargetCity, "TG IS REGION", kAny, &Never, kHolds},
    {kOnTargetCity, "TG NGHRGN LOW ENTHUS", kAny, kCityRegion<&N_::Enthusiasm>, kLow},
    {kOnTargetCity, "TG NGHRGN HIGH OVERALLAVG SPT REG", kAny, &PlaceSupport<&Ctx::cityRegion, kReg>, kHigh},
    {kOnTargetCity, "TG HAS NO BRIDGE", kAny, &CityHasNoBridge, kHolds},
    {kOnTargetCity, "TG HAS NO DISRPT POLICE STA", kAny, &NoDisruptedBuildingOf<Building::kCategoryPoliceStation>,
     kHolds},
    {kOnTargetCity, "TG HAS NO DISRPT GOVT BLDG", kAny, &NoDisruptedBuildingOf<Building::kCategoryGovernment>, kHolds},
    {kOnTargetCity, "TG HAS NO DISRPT PRISON", kAny, &NoDisruptedBuildingOf<Building::kCategoryPrison>, kHolds},
    {kOnTargetCity, "TG LOW LIT", kAny, &CityLiteracy, kLow},
    {kOnTargetCity, "TG MEDIA GRPS HIGH AVG OVERALLSPT REG", kAny, &CityMediaSupport<kReg>, kHigh},
    {kOnTargetCity, "TG NGHRGN LOW OVERALLAVG SPT TK CHR ALC", kAny, &PlaceSupport<&Ctx::cityRegion, kA>, kLow},
    {kOnTargetCity, "TG MEDIA GRPS LOW AVG OVERALLSPT TK CHR ALC", kAny, &CityMediaSupport<kA>, kLow},
};

// Each tag's rows, in table order.
using RuleIndex = std::unordered_map<std::string_view, std::vector<const Rule*>>;

// Groups the table by tag once, on the first call, and returns the same index afterwards. The keys
// are views of the string literals in kRules and the values point into that array, so both stay
// valid for the life of the program.
const RuleIndex& RulesByTag()
{
    static const RuleIndex index = [] {
        RuleIndex map;
        // Going through the table from top to bottom keeps each tag's rows in table order, which
        // Applies depends on when several rows share a block.
        for (const Rule& rule : kRules)
            map[rule.tag].push_back(&rule);
        return map;
    }();
    return index;
}

// Copies the pointers a question may need from the tactic and the game, so the measures need not
// look them up again. It checks nothing beyond what it must dereference; judging what is missing
// is left to IsOpen and the measures.
Ctx MakeContext(GameData& game, const Tactic& t)
{
    Ctx c{game, t};
    c.S = t.my_SourceCharacter;
    c.A = t.my_Alliance;
    c.G = t.my_Group;
    c.regime = game.GetRegimeOrg();
    // The leader is taken only if there is a regime, as the regime may be null; the same care is
    // needed for the building's and the city's places below.
    c.regimeLeader = c.regime ? c.regime->Leader : nullptr;
    c.GP = game.GenPublic;
    c.C = t.TargetCharacter;
    c.TG = t.TargetGroup;
    c.B = t.TargetBuilding;
    c.buildingPlace = c.B ? c.B->GetNeighborhood() : nullptr;
    c.N = t.TargetNeighborhood;
    c.R = t.TargetRegion;
    c.Y = t.TargetCity;
    c.cityRegion = c.Y ? game.FindRegion(c.Y->Location) : nullptr;
    return c;
}

// "Name(Building)": the first of the tactic's targets in that order.
std::string DescribeTarget(const Tactic& t)
{
    // Used for the log line only. Its order is not that of kBlockOrder: a tactic with both a
    // character and a building is described by the building, though the character's rows are asked
    // first.
    if (t.TargetBuilding)
        return t.TargetBuilding->Name + "(Building)";
    if (t.TargetCharacter)
        return t.TargetCharacter->Name + "(Character)";
    if (t.TargetCity)
        return t.TargetCity->Name + "(City)";
    if (t.TargetGroup)
        return t.TargetGroup->Name + "(Group)";
    if (t.TargetNeighborhood)
        return t.TargetNeighborhood->Name + "(Neighborhood)";
    if (t.TargetRegion)
        return t.TargetRegion->Name + "(Region)";
    return "Unknown";
}

// The caller's targetKind is the only evidence of what the untyped pointer refers to. For
// kMsgTargetTactic it must have been made from a Tactic pointer, as a cast from void* adjusts
// nothing. Other kinds give null.
const Tactic* TacticTarget(int32_t targetKind, void* target)
{
    return targetKind == kMsgTargetTactic ? static_cast<const Tactic*>(target) : nullptr;
}

}  // namespace

MessageReasons::MessageReasons(GameData& game, DebugLog debugLog) : m_game(game), m_debugLog(std::move(debugLog)) {}

// Uses the callback given to the constructor if there is one, otherwise the shared debug log. An
// empty std::function must not be called, as it would throw.
void MessageReasons::Log(const std::string& line) const
{
    if (m_debugLog)
        m_debugLog(line);
    else
        MessageDebugLog::Get().WriteLine(line);
}

// Answers one tag by going through the open blocks in order and, in each, through the tag's rows.
// The first row that decides ends the search, for "no" as well as "yes". With a target character
// whose Fear is 5 and a target group whose Fear is 8, "TG HIGH FEAR" is false: the character's row
// gives 5, which is not above 6, and the group is not asked.
bool MessageReasons::Applies(const std::string& tag, int32_t targetKind, void* target) const
{
    const Tactic* t = TacticTarget(targetKind, target);
    // Reasons exist only for tactics; other target kinds and a null pointer give "no" without a
    // log line.
    if (!t)
        return false;
    Ctx c = MakeContext(m_game, *t);
    const auto& byTag = RulesByTag();
    // The lookup is by exact text, so spaces around a tag or a different case would miss. An
    // unknown tag skips the search and ends like one that no row could decide.
    auto found = byTag.find(tag);
    if (found != byTag.end()) {
        for (Block block : kBlockOrder) {
            // Must come before any measure runs, since many of them dereference the block's
            // objects unchecked.
            if (!IsOpen(c, block))
                continue;
            // Set for each block so that rows shared by both place blocks read the right object.
            // When a tactic has a neighbourhood and a region, the neighbourhood is asked first and
            // the region only if the rows there passed.
            c.place = block == kOnTargetRegion ? c.R : c.N;
            for (const Rule* rule : found->second) {
                // The rows found cover all blocks of the tag, so those belonging to other blocks
                // are filtered out here, along with rows meant for another tactic or option.
                if (!(rule->blocks & block) || !rule->only.Admits(*t))
                    continue;
                const Value v = rule->measure(c);
                if (v.kind == Value::kPass)
                    continue;
                // Both returns leave the search for good. A number that fails its check is a "no",
                // not a reason to try the next row.
                if (v.kind == Value::kNumber)
                    return rule->check.Judge(v.number);
                return v.kind == Value::kTrue;
            }
        }
    }
    // Tactics on a place are answered by the place's rows alone.
    if (c.A && (c.N || c.R))
        return false;
    // Reached when the tag is unknown, its blocks are closed, or its rows were refused or passed.
    // The line is for whoever maintains the tags; to the caller the result is the same as an
    // ordinary "no".
    Log("MESSAGING - Unable to evaluate tag: '" + tag + "'\n  Tactic: " + t->DisplayName + "\n  Tasked Char: " +
        (c.S ? c.S->Name : std::string()) + "\n  Target: " + DescribeTarget(*t));
    return false;
}

// Turns a comma-separated list of tags into text, one "\n - " line for each tag that applies, in
// the order of the list. If that leaves nothing, a single fallback line is returned, so the result
// is not empty.
std::string MessageReasons::BuildText(const std::string& tags, int32_t targetKind, void* target) const
{
    std::vector<std::string> items;
    GameData::SplitList(items, tags, ',');
    std::string out;
    for (const std::string& item : items) {
        // Tested before the table lookup, so a missing text is reported only for tags that apply.
        if (!Applies(item, targetKind, target))
            continue;
        const CsvRow& row = m_game.ReasonTable.FindRow(item.c_str());
        // A failed lookup is recognised by address: the row returned is then the shared empty one.
        // Comparing contents would not tell it from a real row with blank cells.
        if (&row == &CsvRow::Empty()) {
            Log("MESSAGING - Unable to find reason for tag: '" + item + "'");
            // The tag adds nothing to the text. If it was the only one that applied, out stays
            // empty and the fallback below is used.
            continue;
        }
        out += "\n - ";
        out += row.GetCell("Text").ToStdString();
    }
    if (!out.empty())
        return out;

    const Tactic* t = TacticTarget(targetKind, target);
    std::string text;
    // This tactic has a fixed row for the case that no tag applied; others pick one of their own
    // reasons.
    if (t && t->DisplayName == "Hunger Strike") {
        text = m_game.ReasonTable.FindRow("HGR STK NO OTHER REASON").GetCell("Text").ToStdString();
    } else {
        // Without a tactic there is nothing to pick from, and the empty reason leads to the
        // placeholder text. The pick is random, so the same call may return different text each
        // time.
        const std::string reason = t ? t->PickRandomReason() : std::string();
        // A picked reason is looked up without the check made in the loop, so a tag with no row is
        // not logged here.
        text = reason.empty() ? "<Text Being Rewritten>"
                              : m_game.ReasonTable.FindRow(reason.c_str()).GetCell("Text").ToStdString();
    }
    return "\n - " + text;
}

}  // namespace model

// Builds a short-lived MessageReasons for this one call. It keeps its own copy of the callback,
// and an empty one sends the log lines to the shared debug log.
std::string GameData::BuildReasonsText(const std::string& tags, int32_t targetKind, void* target,
                                       const std::function<void(const std::string&)>& debugLog)
{
    return model::MessageReasons(*this, debugLog).BuildText(tags, targetKind, target);
}

// Asks about a single tag and builds no text. The tag is taken whole: it is not split at commas as
// in BuildReasonsText.
bool GameData::ReasonApplies(const std::string& tag, int32_t targetKind, void* target,
                             const std::function<void(const std::string&)>& debugLog)
{
    return model::MessageReasons(*this, debugLog).Applies(tag, targetKind, target);
}
