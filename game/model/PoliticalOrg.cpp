// An alliance's policies, member groups, daily update, pictures and saved form.
#include "PoliticalOrg.h"

#include <algorithm>
#include <limits>

#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "ModelServices.h"
#include "Scenario.h"
#include "Tactic.h"
#include "ZQArchive.h"

// 2 adds CollapseThreshold.
// 3 adds MostRecentlyKilled.
// 4 adds ImageFilenameGraffiti.
// 5 drops usingBuiGui.
// 6 adds edited.
// 7 adds DaysWithoutLeader.
// 8 adds the second policy lists (PolicyPreferences2, KeyPolicies2).
ZQ_IMPLEMENT_SERIAL(PoliticalOrg, ZQSerializeBase, 8)

namespace {

constexpr int kCategoryAll = 20;
constexpr int kInactivityDays = 14;
constexpr int kKilledMemoryDays = 7;
constexpr int kLeaderWarningDays = 7;
constexpr int kMonthDays = 30;
constexpr int32_t kNoLeaderOnceIndex = 4;

// Entry `i` of a policy list, or false when the list is too short to hold it.
template <class T>
bool Entry(const std::vector<T>& list, int i, int64_t& out)
{
    // `out` is left untouched on failure, so callers set it to 0 first when a missing entry should
    // read as 0. The 64-bit result lets levels be subtracted without overflow.
    if (i < 0 || static_cast<size_t>(i) >= list.size())
        return false;
    out = list[static_cast<size_t>(i)];
    return true;
}

// Without a game no policy counts as included, so the agreement counts below all come out as 0.
bool IsIncluded(const GameData* game, int policy)
{
    int64_t included = 0;
    return game && Entry(game->PolicyIncluded, policy, included) && included != 0;
}

int32_t Mean(int64_t sum, int64_t n)
{
    // The caller must make sure n is not 0. The division drops the fraction: 19 over 3 gives 6.
    return static_cast<int32_t>(sum / n);  // a mean of int32 values fits
}

}  // namespace

PoliticalOrg::PoliticalOrg() = default;

PoliticalOrg::~PoliticalOrg()
{
    // Gives back the uses of pictures this object still holds in the texture cache.
    ReleaseTextures();
}

int32_t PoliticalOrg::GetPolicyPreference(int index) const
{
    int64_t value = 0;
    // An index outside the list or past the policy count gives 0, even if the list itself is
    // longer.
    return Entry(PolicyPreferences, index, value) && index < model::kNumPolicies ? static_cast<int32_t>(value) : 0;
}

bool PoliticalOrg::IsPolicyKey(int index) const
{
    int64_t value = 0;
    return Entry(KeyPolicies, index, value) && index < model::kNumPolicies && value != 0;
}

namespace {

// Walks the included policies both sides hold a level for; `fn` gets the
// difference group - alliance and whether either holds the policy key.
template <class Fn>
void ForEachIncludedPolicy(const PoliticalOrg& org, const Group* group, Fn&& fn)
{
    if (!group)
        return;
    for (int i = 0; i < model::kNumPolicies; ++i) {
        // A policy the game does not play is skipped even when both sides hold a level for it.
        if (!IsIncluded(org.my_GameData, i))
            continue;
        int64_t mine = 0;
        int64_t theirs = 0;
        // Lists of unequal length are compared only as far as both reach; a missing level is
        // neither agreement nor disagreement.
        if (!Entry(org.PolicyPreferences, i, mine) || !Entry(group->PolicyPreferences, i, theirs))
            continue;
        int64_t myKey = 0;
        int64_t theirKey = 0;
        // The results are ignored on purpose: a key list that is too short leaves 0, which reads
        // as not key.
        Entry(org.KeyPolicies, i, myKey);
        Entry(group->KeyPolicies, i, theirKey);
        fn(theirs - mine, myKey != 0 || theirKey != 0);
    }
}

// Levels 5 and 7 differ by 2, so that policy satisfies both this test and the next one; 5 and 8
// only disagree.
bool Agrees(int64_t diff) { return diff >= -2 && diff <= 2; }
// A difference of exactly 2 counts both ways.
bool Disagrees(int64_t diff) { return diff >= 2 || diff <= -2; }

}  // namespace

// Because of the overlap at a difference of 2, agreements and disagreements can add up to more
// than the number of policies compared.
int32_t PoliticalOrg::CountPolicyAgreements(const Group* group) const
{
    int32_t n = 0;
    ForEachIncludedPolicy(*this, group, [&](int64_t diff, bool) { n += Agrees(diff) ? 1 : 0; });
    return n;
}

int32_t PoliticalOrg::CountPolicyDisagreements(const Group* group) const
{
    int32_t n = 0;
    ForEachIncludedPolicy(*this, group, [&](int64_t diff, bool) { n += Disagrees(diff) ? 1 : 0; });
    return n;
}

// A policy counts as key when either the alliance or the group marks it, so the result is the same
// whichever side holds the mark.
int32_t PoliticalOrg::CountKeyPolicyAgreements(const Group* group) const
{
    int32_t n = 0;
    ForEachIncludedPolicy(*this, group, [&](int64_t diff, bool key) { n += key && Agrees(diff) ? 1 : 0; });
    return n;
}

int32_t PoliticalOrg::CountKeyPolicyDisagreements(const Group* group) const
{
    int32_t n = 0;
    ForEachIncludedPolicy(*this, group, [&](int64_t diff, bool key) { n += key && Disagrees(diff) ? 1 : 0; });
    return n;
}

int32_t PoliticalOrg::CountMemberGroupsOfCategory(int category) const
{
    // The whole list is counted here, null entries included, while a count for a single category
    // skips them.
    if (category == kCategoryAll)
        return static_cast<int32_t>(MemberGroups.size());
    return static_cast<int32_t>(std::count_if(MemberGroups.begin(), MemberGroups.end(),
                                              [&](const Group* g) { return g && g->Category == category; }));
}

int32_t PoliticalOrg::GetMaxMemberSecurityTraining() const
{
    // `any` lets the first group set the value even when it is negative: a lone group with -3
    // gives -3, not the initial 0. With no groups the result is 0.
    bool any = false;
    int32_t best = 0;
    for (const Group* g : MemberGroups) {
        if (!g)
            continue;
        if (!any || g->TrainingRegSecurity > best)
            best = g->TrainingRegSecurity;
        any = true;
    }
    return best;
}

// There is no check for duplicates: a group added twice is in the list twice and weighs double in
// the averages.
void PoliticalOrg::AddMemberGroup(Group* group)
{
    MemberGroups.push_back(group);
}

// Removes the first match only and does nothing when the group is not a member. The group object
// itself is not changed or freed.
void PoliticalOrg::RemoveMemberGroup(Group* group)
{
    auto it = std::find(MemberGroups.begin(), MemberGroups.end(), group);
    if (it != MemberGroups.end())
        MemberGroups.erase(it);
}

// Influence and the two violence values are averaged over member groups and characters together,
// the two opinion sensitivities over characters alone. Membership of a character is decided by
// Allegiance only; Status is not looked at, so a missing character still counts. The sums are
// 64-bit so that adding many int32 values cannot overflow.
void PoliticalOrg::RecomputeAverages()
{
    int64_t nG = 0;
    int64_t groupInfluence = 0;
    int64_t groupTolerance = 0;
    int64_t groupUnwillingness = 0;
    for (const Group* g : MemberGroups) {
        if (!g)
            continue;
        ++nG;
        groupInfluence += g->GenPopInfluence;
        groupTolerance += g->ViolenceTolerance;
        groupUnwillingness += g->ViolenceUnwillingness;
    }

    int64_t nC = 0;
    int64_t charInfluence = 0;
    int64_t charTolerance = 0;
    int64_t charUnwillingness = 0;
    int64_t domestic = 0;
    int64_t intern = 0;
    if (my_GameData) {
        for (const Character* c : my_GameData->Characters) {
            if (!c || c->Allegiance != this)
                continue;
            ++nC;
            charInfluence += c->GenPopInfluence;
            charTolerance += c->ViolenceTolerance;
            charUnwillingness += c->ViolenceUnwillingness;
            domestic += c->DomesticOpinionSensitivity;
            intern += c->InternOpinionSensitivity;
        }
    }
    // Both kinds of member are needed; otherwise all five values keep their previous state. This
    // also keeps the divisors below from being 0.
    if (nG == 0 || nC == 0)
        return;

    // Each member weighs the same, whichever kind it is: three groups at 2 and one character at 10
    // give 16 / 4 = 4, not the 6 that averaging the two means would give.
    GenPopInfluence = Mean(groupInfluence + charInfluence, nG + nC);
    ViolenceTolerance = Mean(groupTolerance + charTolerance, nG + nC);
    ViolenceUnwillingness = Mean(groupUnwillingness + charUnwillingness, nG + nC);
    DomesticOpinionSensitivity = Mean(domestic, nC);
    InternOpinionSensitivity = Mean(intern, nC);
}

// The inactivity check at the end can return early, so any new daily step must go before it.
void PoliticalOrg::DailyUpdate()
{
    GameData* game = my_GameData;
    if (!game)
        return;
    // Held in 64 bits so the day differences below cannot overflow.
    const int64_t day = game->DayCount;
    const bool isMovement = Name == game->MovementName;

    RecomputeAverages();

    // Someone killed on day 10 is remembered through day 17 and forgotten on day 18.
    if (MostRecentlyKilled && day - MostRecentlyKilled->DayKilled > kKilledMemoryDays)
        MostRecentlyKilled = nullptr;

    // A leader with either missing status counts as no leader. The counter stops at the int32
    // maximum instead of wrapping to a negative number.
    if (Leader && Leader->Status != model::kStatusMissing && Leader->Status != model::kStatusMissing2)
        DaysWithoutLeader = 0;
    else if (DaysWithoutLeader < std::numeric_limits<int32_t>::max())
        ++DaysWithoutLeader;

    // The warning comes on days 7, 14, 21 and so on without a leader. The test for more than 0
    // matters because 0 % 7 is also 0, which would warn every day while a leader is in place.
    if (DaysWithoutLeader > 0 && DaysWithoutLeader % kLeaderWarningDays == 0 && isMovement)
        game->PostMessageNoHeadline("NO LDR WARNING", model::kMsgTargetNone, nullptr, kNoLeaderOnceIndex, false);

    // Day 0 is excluded because it too divides evenly by 30.
    if (day != 0 && day % kMonthDays == 0) {
        // One point is lost each month, down to 0; a negative value is raised to 0.
        MessageEffectiveness = MessageEffectiveness > 0 ? MessageEffectiveness - 1 : 0;
        if (isMovement) {
            const char* tag = nullptr;
            // The message depends on the value after the loss: going from 7 to 6 posts
            // "AVERAGEMSG", going from 6 to 5 posts nothing. At 0 the value no longer moves, so
            // "BADMSG" is posted again every month.
            switch (MessageEffectiveness) {
            case 10: tag = "MAXMSG"; break;
            case 9: tag = "HIGHMSG"; break;
            case 6: tag = "AVERAGEMSG"; break;
            case 3: tag = "LOWMSG"; break;
            case 0: tag = "BADMSG"; break;
            default: break;
            }
            if (tag)
                game->PostMessage(tag, model::kMsgTargetNone, nullptr);
        }
    }

    // Inactivity: one recent tactic by any member keeps everyone's spirits.
    for (const Character* c : game->Characters) {
        // The empty test also protects the back() call below, which is undefined on an empty
        // vector.
        if (!c || c->Allegiance != this || c->CompletedTactics.empty())
            continue;
        // The last entry is taken as the newest, so this relies on tactics being appended in the
        // order they finish.
        const Tactic* last = c->CompletedTactics.back();
        // A tactic finished on day 20 still protects the alliance on day 33 (13 days) but not on
        // day 34.
        if (last && day - last->DateFinished < kInactivityDays)
            return;
    }
    // Runs on each inactive day, and from the start if no member has completed a tactic. A
    // character at 8 reaches 5 after three such days and stays there.
    for (Character* c : game->Characters) {
        if (c && c->Allegiance == this && c->Enthusiasm > 5)
            --c->Enthusiasm;
    }
}

void PoliticalOrg::AssignFrom(const PoliticalOrg& other)
{
    // Beyond saving work, this guard is needed because ReleaseTextures below would drop the very
    // pictures about to be copied.
    if (&other == this)
        return;
    Name = other.Name;
    ShortName = other.ShortName;
    Acronym = other.Acronym;
    Description = other.Description;
    // Leader, the member groups, the scenario and the game are copied as pointers, so both
    // alliances refer to the same objects.
    Leader = other.Leader;
    MostRecentlyKilled = other.MostRecentlyKilled;
    IsGovernment = other.IsGovernment;
    IsPlayerControlled = other.IsPlayerControlled;
    MemberGroups = other.MemberGroups;
    DaysWithoutLeader = other.DaysWithoutLeader;
    Cohesion = other.Cohesion;
    GenPopInfluence = other.GenPopInfluence;
    GoverningInefficiency = other.GoverningInefficiency;
    Resources_Money = other.Resources_Money;
    Resources_Manpower = other.Resources_Manpower;
    Resources_RAP = other.Resources_RAP;
    DomesticOpinionSensitivity = other.DomesticOpinionSensitivity;
    InternOpinionSensitivity = other.InternOpinionSensitivity;
    ViolenceTolerance = other.ViolenceTolerance;
    ViolenceUnwillingness = other.ViolenceUnwillingness;
    CommEfficiency = other.CommEfficiency;
    CommSecurity = other.CommSecurity;
    RegimePosture = other.RegimePosture;
    InitialFocusOnMovement = other.InitialFocusOnMovement;
    MessageEffectiveness = other.MessageEffectiveness;
    DecisionMakingStyle = other.DecisionMakingStyle;
    numViolentTactics = other.numViolentTactics;
    PolicyPreferences = other.PolicyPreferences;
    KeyPolicies = other.KeyPolicies;
    PolicyPreferences2 = other.PolicyPreferences2;
    KeyPolicies2 = other.KeyPolicies2;
    pScenario = other.pScenario;
    my_GameData = other.my_GameData;
    ImageFilename = other.ImageFilename;
    ImageFilenameMedium = other.ImageFilenameMedium;
    ImageFilenameSmall = other.ImageFilenameSmall;
    ImageFilenameTiny = other.ImageFilenameTiny;
    ImageFilenameGraffiti = other.ImageFilenameGraffiti;
    usingBuiGui = other.usingBuiGui;
    CollapseThreshold = other.CollapseThreshold;
    edited = other.edited;
    m_workingIndex = other.m_workingIndex;

    // The copy holds its own use of each picture the other holds.
    ReleaseTextures();
    model::ITextureCache* cache = model::GetTextureCache();
    // The five entries must stay in the same order here, in `slots` and in LoadTextures, because
    // m_textureHeld and m_texturePaths are matched to them by index.
    void* const theirs[5] = {other.ImageTexture, other.ImageTextureMedium, other.ImageTextureSmall,
                             other.ImageTextureTiny, other.ImageTextureGraffiti};
    void** const slots[5] = {&ImageTexture, &ImageTextureMedium, &ImageTextureSmall, &ImageTextureTiny,
                             &ImageTextureGraffiti};
    for (size_t i = 0; i < m_textureHeld.size(); ++i) {
        // A held picture is acquired again, so each alliance can release its own use
        // independently. Otherwise the pointer is copied as it is and the held flag stays false,
        // so ReleaseTextures will not give back a use this object never took.
        if (other.m_textureHeld[i] && cache) {
            *slots[i] = cache->Acquire(other.m_texturePaths[i]);
            m_texturePaths[i] = other.m_texturePaths[i];
            m_textureHeld[i] = true;
        } else {
            *slots[i] = theirs[i];
        }
    }
}

// Can be called again after the filenames change: the old uses are given back first. Without a
// cache, or for an empty name, the picture pointer stays null.
void PoliticalOrg::LoadTextures()
{
    ReleaseTextures();
    model::ITextureCache* cache = model::GetTextureCache();
    if (!cache)
        return;
    const std::array<const std::string*, 5> names = {&ImageFilename, &ImageFilenameMedium, &ImageFilenameSmall,
                                                     &ImageFilenameTiny, &ImageFilenameGraffiti};
    const std::array<void**, 5> slots = {&ImageTexture, &ImageTextureMedium, &ImageTextureSmall, &ImageTextureTiny,
                                         &ImageTextureGraffiti};
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i]->empty())
            continue;
        *slots[i] = cache->Acquire(*names[i]);
        // The path is stored apart from the filename member so that Release gets the same name as
        // Acquire, even if the filename has been changed since. The held flag is set whatever
        // Acquire returned, which keeps the calls paired.
        m_texturePaths[i] = *names[i];
        m_textureHeld[i] = true;
    }
}

// Clearing the flags makes a repeated call harmless, as when the destructor runs after an earlier
// release. Without a cache the marks and pointers are simply dropped.
void PoliticalOrg::ReleaseTextures()
{
    model::ITextureCache* cache = model::GetTextureCache();
    for (size_t i = 0; i < m_textureHeld.size(); ++i) {
        if (m_textureHeld[i] && cache)
            cache->Release(m_texturePaths[i]);
        m_textureHeld[i] = false;
        m_texturePaths[i].clear();
    }
    ImageTexture = nullptr;
    ImageTextureMedium = nullptr;
    ImageTextureSmall = nullptr;
    ImageTextureTiny = nullptr;
    ImageTextureGraffiti = nullptr;
}

// The order of the fields is the saved layout. Fields added later sit in the middle as well as at
// the end, so each version test must stay exactly where it is.
bool PoliticalOrg::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeString(ar, &Name, "Name");
    SerializeString(ar, &ShortName, "ShortName");
    SerializeString(ar, &Acronym, "Acronym");
    SerializeString(ar, &Description, "Description");
    SerializePointer<Character>(ar, &Leader, "Leader");
    if (ZQInVersion(zqVersion, kVersionMostRecentlyKilled))
        SerializePointer<Character>(ar, &MostRecentlyKilled, "MostRecentlyKilled");
    SerializeBool(ar, &IsGovernment, "IsGovernment");
    SerializeBool(ar, &IsPlayerControlled, "IsPlayerControlled");
    model::SerializeRefList<Group>(ar, MemberGroups, "MemberGroups");
    if (ZQInVersion(zqVersion, kVersionDaysWithoutLeader))
        SerializeInt(ar, &DaysWithoutLeader, "DaysWithoutLeader");
    SerializeInt(ar, &Cohesion, "Cohesion");
    SerializeInt(ar, &GenPopInfluence, "GenPopInfluence");
    SerializeInt(ar, &GoverningInefficiency, "GoverningInefficiency");
    SerializeInt(ar, &Resources_Money, "Resources_Money");
    SerializeInt(ar, &Resources_Manpower, "Resources_Manpower");
    SerializeInt(ar, &Resources_RAP, "Resources_RAP");
    SerializeInt(ar, &DomesticOpinionSensitivity, "DomesticOpinionSensitivity");
    SerializeInt(ar, &InternOpinionSensitivity, "InternOpinionSensitivity");
    SerializeInt(ar, &ViolenceTolerance, "ViolenceTolerance");
    SerializeInt(ar, &ViolenceUnwillingness, "ViolenceUnwillingness");
    SerializeInt(ar, &CommEfficiency, "CommEfficiency");
    SerializeInt(ar, &CommSecurity, "CommSecurity");
    SerializeInt(ar, &RegimePosture, "RegimePosture");
    SerializeInt(ar, &InitialFocusOnMovement, "InitialFocusOnMovement");
    SerializeInt(ar, &MessageEffectiveness, "MessageEffectiveness");
    SerializeInt(ar, &DecisionMakingStyle, "DecisionMakingStyle");
    SerializeInt(ar, &numViolentTactics, "numViolentTactics");
    model::SerializeIntList(ar, PolicyPreferences, "item");
    // The second list comes directly after the first, before the key policies. Reading it from a
    // file older than version 8 would consume the key policies' data instead.
    if (ZQInVersion(zqVersion, kVersionSecondPolicies))
        model::SerializeIntList(ar, PolicyPreferences2, "item");
    model::SerializeBoolList(ar, KeyPolicies, "item");
    if (ZQInVersion(zqVersion, kVersionSecondPolicies))
        model::SerializeBoolList(ar, KeyPolicies2, "item");
    SerializePointer<Scenario>(ar, &pScenario, "pScenario");
    SerializeString(ar, &ImageFilename, "ImageFilename");
    SerializeString(ar, &ImageFilenameMedium, "ImageFilenameMedium");
    SerializeString(ar, &ImageFilenameSmall, "ImageFilenameSmall");
    SerializeString(ar, &ImageFilenameTiny, "ImageFilenameTiny");
    if (ZQInVersion(zqVersion, kVersionGraffiti))
        SerializeString(ar, &ImageFilenameGraffiti, "ImageFilenameGraffiti");
    // Read only from the older versions that carried it; skipping it there would shift every field
    // that follows.
    if (ZQInVersion(zqVersion, 0, kLastVersionBuiGui))
        SerializeBool(ar, &usingBuiGui, "usingBuiGui");
    if (ZQInVersion(zqVersion, kVersionCollapseThreshold))
        SerializeInt(ar, &CollapseThreshold, "CollapseThreshold");
    if (ar.IsLoading()) {
        // Whatever the file held, every policy index 0..36 stays addressable.
        model::FitList(PolicyPreferences, model::kNumPolicies, int32_t{5});
        // Older files have no second lists, so they are filled out here: 5 for each preference and
        // 0, meaning not key, for each key entry.
        model::FitList(PolicyPreferences2, model::kNumPolicies, int32_t{5});
        model::FitList(KeyPolicies, model::kNumPolicies, uint8_t{0});
        model::FitList(KeyPolicies2, model::kNumPolicies, uint8_t{0});
        // The pictures can be loaded only now that all five filenames have been read, and not at
        // all if the archive has already failed.
        if (ar.IsOk())
            LoadTextures();
    }
    // Stored after the collapse threshold, so it is read after the loading block above, which
    // takes nothing from the archive.
    if (ZQInVersion(zqVersion, kVersionEdited))
        SerializeBool(ar, &edited, "edited");
    // DailyUpdate does nothing while this pointer is null, and no policy counts as included.
    SerializePointer<GameData>(ar, &my_GameData, "my_GameData");
    ZQ_SERIALIZE_END(ar);
    return true;
}
