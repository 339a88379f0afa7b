// The tactic base: its defaults, its saved form (every version since the
// first), cloning, and the do-nothing answers the classes override.
#include "Tactic.h"

#include <new>

#include "AIController.h"
#include "HtmlLog.h"
#include "ModelServices.h"
#include "ModelTypes.h"
#include "TacticLinks.h"
#include "ZQArchive.h"

// 2 adds SuccessConsequences, FailureConsequences and m_consequenceTag.
// 3 adds three unused flags (16 drops them).
// 4 adds an unused number (18 drops it).
// 5 adds bSucceededToday.
// 6 adds the four headlines (RegimeFailHeadline and the rest).
// 7 adds TargetBuilding.
// 8 adds AIWeightMultiplier.
// 9 adds policyAlreadyPicked.
// 10 adds StartingDay, ExecStartingDay and EndingDay.
// 11 adds bAllowedInThisScenario.
// 12 adds GenFailReasons.
// 13 adds three unused flags (16 drops them).
// 14 adds an unused flag (16 drops it).
// 15 adds an unused flag (16 drops it).
// 16 drops the unused text, numbers and flags that every version up to 15 holds.
// 17 adds VignetteSets.
// 18 drops the two unused numbers after casnum.
// 19 adds DayOne_Stub and DayOne_Text.
// 20 adds two lethal-violence scenes to each vignette set.
ZQ_IMPLEMENT_SERIAL(Tactic, ZQSerializeBase, 20)

namespace {

// Stands in each headline until a class or a loaded file supplies one; files before version 6 hold
// no headlines and leave it in place.
constexpr const char* kHeadlinePlaceholder = "***<Text to be added>***";

// A record of VignetteSets: six scene names, two more from version 20.
void SerializeVignetteSet(ZQArchive& ar, VignetteSet& set, int version)
{
    // The same calls read and write, so their order is the record's layout. A new scene name has
    // to go behind a version test, as the two lethal ones do, or older records would be read out
    // of step.
    SerializeString(ar, &set.success, "item.success");
    SerializeString(ar, &set.failure, "item.failure");
    SerializeString(ar, &set.noViolence, "item.noViolence");
    SerializeString(ar, &set.regViolence, "item.regViolence");
    SerializeString(ar, &set.bothViolence, "item.bothViolence");
    SerializeString(ar, &set.mvmtviolence, "item.mvmtviolence");
    if (ZQInVersion(version, Tactic::kVersionLethalVignettes)) {
        SerializeString(ar, &set.regLethalViolence, "item.regLethalViolence");
        SerializeString(ar, &set.bothLethalViolence, "item.bothLethalViolence");
    }
}

// Writes the count and then the records, or reads them back over the old list. The file's version
// is passed down because a record has six names before version 20 and eight from then on.
void SerializeVignetteSets(ZQArchive& ar, std::vector<VignetteSet>& sets, int version)
{
    int32_t count = static_cast<int32_t>(sets.size());
    if (!SerializeInt(ar, &count, "count"))
        return;
    // Saving ends here, so the clearing and resizing below touch the list only on a load.
    if (ar.IsStoring()) {
        for (VignetteSet& set : sets)
            SerializeVignetteSet(ar, set, version);
        return;
    }
    sets.clear();
    // Every record holds at least six string lengths.
    if (!ar.CheckCount(count, 6 * 4))
        return;
    // Comes after CheckCount so that a damaged count is not turned into a huge allocation. At 24
    // bytes a record, ten records need at least 240 bytes.
    sets.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count && ar.IsOk(); ++i)
        SerializeVignetteSet(ar, sets[static_cast<size_t>(i)], version);
    // A failure part of the way through drops the whole list, so no half-read records remain.
    if (!ar.IsOk())
        sets.clear();
}

// Values that old files carry in places now unused: read and dropped.
void SkipBools(ZQArchive& ar, int count)
{
    // Each value is still read, since skipping the call would shift everything after it in the
    // file.
    for (int i = 0; i < count; ++i) {
        bool scratch = false;
        SerializeBool(ar, &scratch, "dummyBool");
    }
}

void SkipInt(ZQArchive& ar)
{
    int32_t scratch = 0;
    SerializeInt(ar, &scratch, "dummyInt");
}

// The editor keeps its own values of the costs and allocations: it writes
// them under a placeholder name and drops what it reads.
void SerializeCostInt(ZQArchive& ar, int32_t* value, std::string_view name)
{
    // The game flavour reads and writes the member itself; the lines below serve the editor alone.
    if (!model::IsEditorFlavour()) {
        SerializeInt(ar, value, name);
        return;
    }
    // Starting from the current value means that saving writes the real number, while loading
    // changes just this local copy and leaves the member alone.
    int32_t scratch = *value;
    SerializeInt(ar, &scratch, "dummyInt");
}

// A negative index or one past the end gives an empty string, which the caller cannot tell from an
// entry that is itself empty.
std::string EntryOrEmpty(const std::vector<std::string>& list, int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return std::string();
    return list[static_cast<size_t>(index)];
}

}  // namespace

// Inside a base constructor no derived override can run, so a derived class has to set its own
// values in its own constructor, after these.
Tactic::Tactic() { InitDefaults(); }

Tactic::~Tactic()
{
    // By now the derived part of the object is already destroyed, so ForgetTactic may use the
    // pointer for comparison but must not rely on a derived class's overrides or members.
    if (m_planner.ai)
        m_planner.ai->ForgetTactic(this);
}

// Loading depends on these values too: a member that an older file does not hold, or that
// Serialize does not handle, keeps what was set here or in the derived constructor. A new member
// therefore needs a default here as well as a place in Serialize.
void Tactic::InitDefaults()
{
    // Serialize does not save the display name, so a loaded tactic has the one its class set.
    // Lookups such as AIController::FindRegimeTacticAt depend on it.
    DisplayName = "Tactic";
    Description = "Default";
    MethodClass = 0;

    OptimalLeadTime = 0;
    // Total and remaining days both start at 1 and all the waiting periods at 0, so an
    // unconfigured tactic is a one-day tactic with no preparation.
    TotalDays = 1;
    DelayDaysLeft = 0;
    DaysLeft = 1;
    PrepDaysLeft = 0;
    PersuasionDaysLeft = 0;
    TravelDaysLeft = 0;
    DateStarted = 0;
    DateFinished = 0;

    bAIUsable = true;
    bPlayerUsable = true;
    bTargetsCharacter = false;
    bTargetsGroup = false;
    bTargetsAlliance = false;
    bTargetsBuilding = false;
    bTargetsRegion = false;
    bTargetsNeighborhood = false;
    bTargetsCity = false;

    TargetType = 0;
    TargetCharacter = nullptr;
    TargetGroup = nullptr;
    TargetBuilding = nullptr;
    TargetRegion = nullptr;
    TargetNeighborhood = nullptr;
    TargetCity = nullptr;

    Cost_Money = 0;
    Cost_Manpower = 0;
    Visibility = 0;
    CommunicationRequirement = 0;
    Prestige = 0;
    ViolenceLevel = 0;
    bTurnedViolent = false;
    bRequiresSecurity = false;
    PersuasionTime = 0;
    EnthusiasmCost = 0;
    SuccessMargin = 0;
    // Files before version 11 lack this flag, so their tactics stay allowed. When it is false, the
    // regime AI deletes a newly created protest response instead of assigning it.
    bAllowedInThisScenario = true;

    // The three stop flags start on and the end flags below start off. None of them is written by
    // Serialize, so a class that differs must set them when it is constructed.
    bStopsInJail = true;
    bStopsUnderHouseArrest = true;
    bStopsWhenCleared = true;
    bEndsOnDeath = false;
    bEndsOnJail = false;
    bDispersible = false;
    bEndsOnAllegianceChange = false;
    bEndsOnTargetDeath = false;
    bEndsOnTargetJail = false;
    bEndsOnTargetAllegianceChange = false;
    bEndsOnTargetGroupChange = false;
    bPrepDaysAdjustable = false;
    bExecDaysAdjustable = false;

    Allocated_Money = 0;
    Allocated_Manpower = 0;
    AllocatedPrepTime = 0;
    TargetPolicy = 0;
    bIsEconTactic = false;
    bChoosesTargetPolicy = false;
    SelectedOption = 0;
    Options.clear();
    OptionDescriptions.clear();
    SelectedLogOption = 0;
    LogOptions.clear();
    SuccessConsequences.clear();
    FailureConsequences.clear();
    GenFailReasons.clear();

    m_consequenceTag.clear();
    Success_Stub.clear();
    Failure_Stub.clear();
    Success_Text.clear();
    Failure_Text.clear();
    DayOne_Stub.clear();
    DayOne_Text.clear();
    PurposeText = "Please enter a reason.";
    SloganText = "Please enter a slogan.";
    ReasonsText.clear();
    VignetteSets.clear();
    RegimeFailHeadline = kHeadlinePlaceholder;
    RegimeSucceedHeadline = kHeadlinePlaceholder;
    MovementFailHeadline = kHeadlinePlaceholder;
    MovementSucceedHeadline = kHeadlinePlaceholder;

    numSuccesses = 0;
    bSucceeded = false;
    bSucceededToday = false;
    PrepBonus = 0;
    AIPrepTime = 0;
    my_SourceCharacter = nullptr;
    my_Group = nullptr;
    my_GameData = nullptr;
    my_Alliance = nullptr;
    bTacticSupressed = false;
    bPotentialViolence = false;
    bRegimeViolence = false;
    bRegimeResponds = false;
    bFirstDay = true;
    bAborted = false;
    bOutcomeVariant = false;
    bDelayMessagePending = false;
    bDayOneMessagePlayed = false;
    bDelayReported = false;
    casnum = 0;
    bBacklash = false;

    Default_Prep = 0;
    Default_Exec = 1;
    Default_Money = 0;
    Default_People = 0;
    m_culturalAttitude = 0;
    m_generalPublicSupport = 0;
    m_enthusiasm = 0;
    m_economicWellBeing = 0;
    m_civicDuty = 0;
    m_ambition = 0;
    m_violenceUnwillingness = 0;
    MinimumFocus = 1;
    DefaultNumDays = 1;
    // Files before version 8 have no multiplier and keep this 1.0, which leaves a weight unchanged
    // when multiplied.
    AIWeightMultiplier = 1.0f;
    policyAlreadyPicked = false;
    StartingDay = 0;
    ExecStartingDay = 0;
    EndingDay = 0;
    // -1 means no limit to the two clamp methods below. A default of 0 would be a real limit and
    // cut every positive day count to 0.
    PrepDaysLimit = -1;
    ExecDaysLimit = -1;
}

// One sequence of calls both saves and loads, so the order of the lines is the file format. A new
// member needs a higher class version and a version test around its call; moving or removing an
// existing call breaks the files already saved.
bool Tactic::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    const int v = zqVersion;

    // The lower bound -32768 is the smallest 16-bit number, so the range takes in every version up
    // to the upper bound. The text is read into a local and dropped to keep the position in the
    // file right.
    if (ZQInVersion(v, -32768, kLastVersionUnused)) {
        std::string scratch;
        SerializeString(ar, &scratch, "dummyString");
    }
    SerializeString(ar, &Description, "Description");
    if (ZQInVersion(v, -32768, kLastVersionUnused))
        SkipInt(ar);
    SerializeInt(ar, &OptimalLeadTime, "OptimalLeadTime");
    SerializeInt(ar, &TotalDays, "TotalDays");
    SerializeInt(ar, &DelayDaysLeft, "DelayDaysLeft");
    SerializeInt(ar, &DaysLeft, "DaysLeft");
    SerializeInt(ar, &PrepDaysLeft, "PrepDaysLeft");
    SerializeInt(ar, &PersuasionDaysLeft, "PersuasionDaysLeft");
    SerializeInt(ar, &TravelDaysLeft, "TravelDaysLeft");
    SerializeInt(ar, &DateStarted, "DateStarted");
    SerializeInt(ar, &DateFinished, "DateFinished");
    if (ZQInVersion(v, -32768, kLastVersionUnused))
        SkipBools(ar, 9);

    // Both this and TargetPolicy go under the label "count", so the label does not identify the
    // value.
    SerializeInt(ar, &TargetType, "count");
    tactic_links::SerializeRef(ar, &TargetCharacter, "TargetCharacter");
    tactic_links::SerializeRef(ar, &TargetGroup, "TargetGroup");
    // This reference sits in the middle of the others, not at the end. In a version 6 file the
    // region follows the group directly, and reading a building there would shift all that comes
    // after.
    if (ZQInVersion(v, kVersionTargetBuilding))
        tactic_links::SerializeRef(ar, &TargetBuilding, "TargetBuilding");
    tactic_links::SerializeRef(ar, &TargetRegion, "TargetRegion");
    tactic_links::SerializeRef(ar, &TargetNeighborhood, "TargetNeighborhood");
    tactic_links::SerializeRef(ar, &TargetCity, "TargetCity");

    // The two costs, like the two allocations further down, go through the editor-aware helper:
    // the editor reads past the stored numbers and keeps its own.
    SerializeCostInt(ar, &Cost_Money, "Cost_Money");
    SerializeCostInt(ar, &Cost_Manpower, "Cost_Manpower");
    SerializeInt(ar, &Visibility, "Visibility");
    SerializeInt(ar, &CommunicationRequirement, "CommunicationRequirement");
    SerializeInt(ar, &Prestige, "Prestige");
    SerializeInt(ar, &ViolenceLevel, "ViolenceLevel");
    SerializeBool(ar, &bTurnedViolent, "bTurnedViolent");
    SerializeBool(ar, &bRequiresSecurity, "bRequiresSecurity");
    SerializeInt(ar, &PersuasionTime, "PersuasionTime");
    SerializeInt(ar, &EnthusiasmCost, "EnthusiasmCost");
    SerializeInt(ar, &SuccessMargin, "SuccessMargin");
    SerializeCostInt(ar, &Allocated_Money, "Allocated_Money");
    SerializeCostInt(ar, &Allocated_Manpower, "Allocated_Manpower");
    SerializeInt(ar, &AllocatedPrepTime, "AllocatedPrepTime");
    SerializeInt(ar, &TargetPolicy, "count");
    SerializeBool(ar, &bIsEconTactic, "bIsEconTactic");

    // The five tests from here on add up by version: a version 2 file holds 7 flags at this place,
    // version 3 holds 10, version 13 holds 13, version 14 holds 14 and version 15 holds all 15.
    // From version 16 there are none.
    if (ZQInVersion(v, -32768, kLastVersionUnused))
        SkipBools(ar, 7);
    if (ZQInVersion(v, kVersionUnusedFlags3, kLastVersionUnused))
        SkipBools(ar, 3);
    if (ZQInVersion(v, kVersionUnusedFlags13, kLastVersionUnused))
        SkipBools(ar, 3);
    if (ZQInVersion(v, kVersionUnusedFlag14, kLastVersionUnused))
        SkipBools(ar, 1);
    if (ZQInVersion(v, kVersionUnusedFlag15, kLastVersionUnused))
        SkipBools(ar, 1);

    SerializeInt(ar, &SelectedOption, "SelectedOption");
    model::SerializeStringList(ar, Options, "item");
    model::SerializeStringList(ar, OptionDescriptions, "item");
    SerializeInt(ar, &SelectedLogOption, "SelectedLogOption");
    model::SerializeStringList(ar, LogOptions, "item");
    if (ZQInVersion(v, kVersionConsequences)) {
        model::SerializeStringList(ar, SuccessConsequences, "item");
        model::SerializeStringList(ar, FailureConsequences, "item");
    }
    if (ZQInVersion(v, kVersionFailReasons))
        model::SerializeStringList(ar, GenFailReasons, "item");
    // Arrived in the same version as the consequence lists but is tested separately, because
    // GenFailReasons, added in version 12, lies between them in the file.
    if (ZQInVersion(v, kVersionConsequences))
        SerializeString(ar, &m_consequenceTag, "m_consequenceTag");

    SerializeString(ar, &Success_Stub, "Success_Stub");
    SerializeString(ar, &Failure_Stub, "Failure_Stub");
    SerializeString(ar, &Success_Text, "Success_Text");
    SerializeString(ar, &Failure_Text, "Failure_Text");
    SerializeString(ar, &PurposeText, "PurposeText");
    SerializeString(ar, &SloganText, "SloganText");
    // The day-one texts lie between the slogan and the reasons, so an older file goes straight
    // from one to the other.
    if (ZQInVersion(v, kVersionDayOne)) {
        SerializeString(ar, &DayOne_Stub, "DayOne_Stub");
        SerializeString(ar, &DayOne_Text, "DayOne_Text");
    }
    SerializeString(ar, &ReasonsText, "ReasonsText");
    // Passes on the version of this tactic's record, since the sets have no version of their own.
    if (ZQInVersion(v, kVersionVignettes))
        SerializeVignetteSets(ar, VignetteSets, v);

    SerializeInt(ar, &numSuccesses, "numSuccesses");
    SerializeBool(ar, &bSucceeded, "bSucceeded");
    if (ZQInVersion(v, kVersionSucceededToday))
        SerializeBool(ar, &bSucceededToday, "bSucceededToday");
    SerializeInt(ar, &PrepBonus, "PrepBonus");
    SerializeInt(ar, &AIPrepTime, "AIPrepTime");
    // The source, group, game and alliance are saved as references to objects, not as part of the
    // tactic's own data.
    tactic_links::SerializeRef(ar, &my_SourceCharacter, "my_SourceCharacter");
    tactic_links::SerializeRef(ar, &my_Group, "my_Group");
    tactic_links::SerializeRef(ar, &my_GameData, "my_GameData");
    tactic_links::SerializeRef(ar, &my_Alliance, "my_Alliance");
    if (ZQInVersion(v, kVersionAllowedFlag))
        SerializeBool(ar, &bAllowedInThisScenario, "bAllowedInThisScenario");
    SerializeBool(ar, &bTacticSupressed, "bTacticSupressed");
    SerializeBool(ar, &bPotentialViolence, "bPotentialViolence");
    SerializeBool(ar, &bRegimeViolence, "bRegimeViolence");
    SerializeBool(ar, &bRegimeResponds, "bRegimeResponds");
    SerializeBool(ar, &bFirstDay, "bFirstDay");
    SerializeBool(ar, &bAborted, "bAborted");
    SerializeBool(ar, &bDayOneMessagePlayed, "bDayOneMessagePlayed");
    SerializeInt(ar, &casnum, "casnum");
    // A file up to version 3 has one unused number here, versions 4 to 17 have two, and later ones
    // have none.
    if (ZQInVersion(v, -32768, kLastVersionUnusedNumbers))
        SkipInt(ar);
    if (ZQInVersion(v, kVersionUnusedNumber, kLastVersionUnusedNumbers))
        SkipInt(ar);

    SerializeInt(ar, &Default_Prep, "Default_Prep");
    SerializeInt(ar, &Default_Exec, "Default_Exec");
    SerializeInt(ar, &Default_Money, "Default_Money");
    SerializeInt(ar, &Default_People, "Default_People");
    SerializeInt(ar, &m_culturalAttitude, "m_culturalAttitude");
    SerializeInt(ar, &m_generalPublicSupport, "m_generalPublicSupport");
    SerializeInt(ar, &m_enthusiasm, "m_enthusiasm");
    SerializeInt(ar, &m_economicWellBeing, "m_economicWellBeing");
    SerializeInt(ar, &m_civicDuty, "m_civicDuty");
    SerializeInt(ar, &m_ambition, "m_ambition");
    SerializeInt(ar, &m_violenceUnwillingness, "m_violenceUnwillingness");
    if (ZQInVersion(v, -32768, kLastVersionUnused))
        SkipInt(ar);
    SerializeInt(ar, &DefaultNumDays, "DefaultNumDays");
    // The three days are present together or not at all; for older files they stay at the 0 from
    // InitDefaults.
    if (ZQInVersion(v, kVersionDays)) {
        SerializeInt(ar, &StartingDay, "StartingDay");
        SerializeInt(ar, &ExecStartingDay, "ExecStartingDay");
        SerializeInt(ar, &EndingDay, "EndingDay");
    }
    if (ZQInVersion(v, kVersionHeadlines)) {
        SerializeString(ar, &RegimeFailHeadline, "RegimeFailHeadline");
        SerializeString(ar, &RegimeSucceedHeadline, "RegimeSucceedHeadline");
        SerializeString(ar, &MovementFailHeadline, "MovementFailHeadline");
        SerializeString(ar, &MovementSucceedHeadline, "MovementSucceedHeadline");
    }
    if (ZQInVersion(v, kVersionAIWeight))
        SerializeFloat(ar, &AIWeightMultiplier, "AIWeightMultiplier");
    if (ZQInVersion(v, kVersionPolicyPicked))
        SerializeBool(ar, &policyAlreadyPicked, "policyAlreadyPicked");

    ZQ_SERIALIZE_END(ar);
    return true;
}

// ---------------------------------------------------------------- copies

void Tactic::Assign(const Tactic& other)
{
    // The qualified name picks the base class's assignment, so only the members declared up to
    // Tactic are copied, whatever class the two objects have.
    if (this != &other)
        Tactic::operator=(other);
}

// Clone calls this on the new object. This version copies the base part alone; members a derived
// class adds need copying by that class.
void Tactic::AssignFrom(const Tactic& other) { Assign(other); }

// Builds an object of the same class through the registry, using its class name, and then fills it
// with AssignFrom. The caller owns the result, which is null only when even the plain fallback
// cannot be allocated.
Tactic* Tactic::Clone() const
{
    const std::string name = GetClassName();
    ZQSerializeBase* obj = ZQClassRegistry::Get().CreateObject(name);
    Tactic* copy = dynamic_cast<Tactic*>(obj);
    // The cast gives null both when the registry made nothing and when it made something that is
    // not a tactic. Deleting obj covers both, as deleting null does nothing.
    if (!copy) {
        delete obj;
        GetHtmlLog().Write(0xFF0000, "Tactic class \"%s\" is not registered; copied as a plain Tactic",
                           name.c_str());
        // The fallback keeps the base members but loses the derived class's data and behaviour.
        // The nothrow form makes a failed allocation come back as null, which the next test relies
        // on.
        copy = new (std::nothrow) Tactic();
        if (!copy)
            return nullptr;
    }
    copy->AssignFrom(*this);
    return copy;
}

// ---------------------------------------------------------------- base behaviour

void Tactic::DailyExecute() {}
void Tactic::OnStart() {}
void Tactic::OnFinish() {}
// A class without a test of its own succeeds whenever it is asked.
bool Tactic::TestSuccess() { return true; }
bool Tactic::GetClassFlag() { return true; }
// The target, filter and source checks accept everything, null included, so a class that needs a
// certain kind of target must override them to narrow the choice.
bool Tactic::IsValidTarget(ZQSerializeBase*, Character*) { return true; }
bool Tactic::FilterTargetGroup(Group*) { return true; }
bool Tactic::FilterTargetBuilding(Building*) { return true; }
bool Tactic::IsValidSource(Character*) { return true; }
bool Tactic::CanAllianceAfford() { return tactic_links::CanAllianceAfford(*this); }
void Tactic::ComputeAllocation() {}
// The setters just store the pointer or option. Code that writes the members directly, as
// Serialize and AIController::AssignResponse do, does not pass through them, so an override cannot
// count on seeing every change.
void Tactic::SetTargetRegion(Region* region) { TargetRegion = region; }
void Tactic::SetTargetCity(CityData* city) { TargetCity = city; }
void Tactic::SetTargetNeighborhood(Neighborhood* neighborhood) { TargetNeighborhood = neighborhood; }
void Tactic::SetTargetBuilding(Building* building) { TargetBuilding = building; }
void Tactic::SetTargetGroup(Group* group) { TargetGroup = group; }
void Tactic::SetTargetCharacter(Character* character) { TargetCharacter = character; }
void Tactic::SetSelectedOption(int32_t option) { SelectedOption = option; }
bool Tactic::IsIllegal() { return false; }
bool Tactic::ShowsWarning() { return false; }
int32_t Tactic::GetTrainingFactor() { return 0; }
int32_t Tactic::GetSkillFactor() { return 0; }
int32_t Tactic::GetAIDesirability() { return 10; }
int32_t Tactic::GetDifficulty() { return 0; }
// Below the AI's starting acceptableRisk of 15, so a class that does not rate its risk stays
// within that limit.
int32_t Tactic::GetAIRisk(Character*) { return 10; }

// With a limit of 5, 8 days become 5, 3 stay 3 and -2 become 0.
int32_t Tactic::ClampPrepDaysLimit(int32_t days)
{
    // Without a limit the value passes through untouched, so a negative count is not raised to 0
    // on this path.
    if (PrepDaysLimit == -1)
        return days;
    if (PrepDaysLimit < days)
        return PrepDaysLimit;
    return days < 0 ? 0 : days;
}

// Follows the same rule as the preparation clamp but with its own limit, so one period can be
// limited while the other is left open.
int32_t Tactic::ClampExecDaysLimit(int32_t days) const
{
    if (ExecDaysLimit == -1)
        return days;
    if (ExecDaysLimit < days)
        return ExecDaysLimit;
    return days < 0 ? 0 : days;
}

// The answer follows bSucceeded at the time of the call. Before the outcome is decided the flag is
// false, so the failure text comes back.
std::string Tactic::GetOutcomeStub() { return bSucceeded ? Success_Stub : Failure_Stub; }
std::string Tactic::GetOutcomeText() { return bSucceeded ? Success_Text : Failure_Text; }

void Tactic::SetOutcomeStub(const std::string& text)
{
    // Uses the same switch as the getter, so bSucceeded has to be settled first; set earlier, a
    // success text would land in the failure member and not be found once the flag turns true.
    if (bSucceeded)
        Success_Stub = text;
    else
        Failure_Stub = text;
}

void Tactic::SetOutcomeText(const std::string& text)
{
    if (bSucceeded)
        Success_Text = text;
    else
        Failure_Text = text;
}

void Tactic::ChooseAIOption() {}
int32_t Tactic::ChooseAITarget() { return tactic_links::ChooseAITarget(*this); }
int32_t Tactic::GetMinimumFocus() { return MinimumFocus; }
bool Tactic::CanRegimeAfford() { return tactic_links::CanRegimeAfford(*this); }

// Answers whether the tactic gets a headline. Visibility 2 gives one to either side, with class 1;
// any other visibility gives one just to the movement's alliance, with class 0. Both outputs are
// filled in even when the answer is false.
bool Tactic::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    urgent = false;
    if (Visibility == 2) {
        broadcastClass = 1;
        return true;
    }
    broadcastClass = 0;
    return tactic_links::IsMovementAlliance(*this);
}


// Replaces any tag already held, including a loaded one, with a filler text; a class with real
// consequences overrides this.
void Tactic::ChooseConsequenceTag() { m_consequenceTag = "<Text to be added>"; }

// ---------------------------------------------------------------- lookups

std::string Tactic::GetSuccessConsequence(int32_t index) const { return EntryOrEmpty(SuccessConsequences, index); }
std::string Tactic::GetFailureConsequence(int32_t index) const { return EntryOrEmpty(FailureConsequences, index); }

// Gives null when the option has no set, as with files before version 17 that left the list empty,
// so callers must test the result.
const VignetteSet* Tactic::GetVignetteSet(int32_t option) const
{
    if (option < 0 || static_cast<size_t>(option) >= VignetteSets.size())
        return nullptr;
    // Points into the vector, so it is valid only until VignetteSets is resized, reloaded or
    // assigned, and must not be kept or deleted by the caller.
    return &VignetteSets[static_cast<size_t>(option)];
}
