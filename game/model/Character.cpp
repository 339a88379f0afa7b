// A character's construction, copy, name parts and saved form (behaviour is
// in CharacterBehaviour.cpp, policies in CharacterPolicy.cpp).
#include "Character.h"

#include <utility>

#include "GameData.h"
#include "Group.h"
#include "InteractiveMapFeature.h"
#include "OwnedLists.h"
#include "PoliticalOrg.h"
#include "SupportSet.h"
#include "Tactic.h"
#include "ZQArchive.h"

// 2 adds DayKilled.
// 3 adds CountryName.
// 4 drops usingBuiGui.
// 5 adds lockAllegiance.
// 6 adds ArrestShieldDate.
ZQ_IMPLEMENT_SERIAL(Character, ZQSerializeBase, 6)

Character::Character() = default;

// The base is built afresh, not copied from the other object. All lists are still empty at this
// point, so the old records that CopyFrom frees at its end amount to nothing here.
Character::Character(const Character& other) : ZQSerializeBase() { CopyFrom(other); }

// Only the four owned lists are freed. LeaderOf, MemberOf, Allegiance and CurrentLocation are
// plain references and are left alone.
Character::~Character()
{
    // One object may sit in both support lists of a damaged file: free it once.
    model::DeleteOwnedLists(SupportSets, StartingSupportSets, SupportChanges, TacticQueue);
    // CurrentTactic and CompletedTactics belong to the game.
}

// Members are treated in three ways: plain values and lists of values are assigned, references
// such as Allegiance or CurrentLocation end up naming the same object as the source's, and the
// owned lists (support sets, support changes, queued tactics) get objects of their own. A new
// member has to be added here by hand; an owned pointer that was merely assigned would be freed by
// both characters.
void Character::CopyFrom(const Character& other)
{
    // Without this test a self-copy would rebuild every owned list and wipe TacticUse, which is
    // reset further down.
    if (&other == this)
        return;

    Name = other.Name;
    Description = other.Description;
    Title = other.Title;
    CountryName = other.CountryName;
    Sex = other.Sex;
    Age = other.Age;
    Rank = other.Rank;
    Status = other.Status;
    Allegiance = other.Allegiance;
    lockAllegiance = other.lockAllegiance;
    LeadershipStyle = other.LeadershipStyle;
    Category = other.Category;
    FaceFilename = other.FaceFilename;
    FaceTexture = other.FaceTexture;
    // FaceTexture was obtained through this holder (see Serialize), so the two are taken over
    // together and stay matched.
    m_faceTexture.ShareFrom(other.m_faceTexture);
    usingBuiGui = other.usingBuiGui;
    PoliticalAmbition = other.PoliticalAmbition;
    GenPopInfluence = other.GenPopInfluence;
    ViolenceTolerance = other.ViolenceTolerance;
    ViolenceUnwillingness = other.ViolenceUnwillingness;
    DomesticOpinionSensitivity = other.DomesticOpinionSensitivity;
    InternOpinionSensitivity = other.InternOpinionSensitivity;
    Will = other.Will;
    CivicDuty = other.CivicDuty;
    EconRating = other.EconRating;
    StartingEconRating = other.StartingEconRating;
    PublicProfile = other.PublicProfile;
    SatRank = other.SatRank;
    SatTask = other.SatTask;
    SatIdeology = other.SatIdeology;
    SatPersonal = other.SatPersonal;
    Enthusiasm = other.Enthusiasm;
    Fear = other.Fear;
    StartingEnthusiasm = other.StartingEnthusiasm;
    StartingFear = other.StartingFear;
    bAwaitingTrial = other.bAwaitingTrial;
    DayKilled = other.DayKilled;
    PolicyPreferences = other.PolicyPreferences;
    KeyPolicies = other.KeyPolicies;
    Skills = other.Skills;
    CulturalLabels = other.CulturalLabels;
    CulturalLabelIndices = other.CulturalLabelIndices;

    // The copies are taken before the old records go: a damaged file may
    // have let both holders share one.
    std::vector<SupportSet*> oldSets = std::exchange(SupportSets, model::CopyOwned(other.SupportSets));
    std::vector<SupportSet*> oldStarting =
        std::exchange(StartingSupportSets, model::CopyOwned(other.StartingSupportSets));
    std::vector<SupportChange*> oldChanges = std::exchange(SupportChanges, model::CopyOwned(other.SupportChanges));

    LeaderOf = other.LeaderOf;
    SetMemberOf(other.MemberOf);
    IsPlayer = other.IsPlayer;
    IsDomestic = other.IsDomestic;
    // The tactic belongs to the game, so both characters refer to the same one, unlike the queued
    // tactics below, which are cloned.
    CurrentTactic = other.CurrentTactic;

    // Queued tactics are copied as objects of their own classes, so that the
    // editor saves what the scenario had.
    std::vector<Tactic*> queue;
    // The source's size is only an upper limit: null entries and tactics whose Clone gives null
    // are skipped, so a queue of 4 with one null yields 3 and later entries move up one place.
    queue.reserve(other.TacticQueue.size());
    for (const Tactic* t : other.TacticQueue) {
        if (!t)
            continue;
        if (Tactic* copy = t->Clone())
            queue.push_back(copy);
    }
    // The new queue is complete before it replaces the old one, which is kept aside until the end
    // of the copy.
    std::vector<Tactic*> oldQueue = std::exchange(TacticQueue, std::move(queue));
    CompletedTactics = other.CompletedTactics;
    // The record of use is not taken over: the copy starts with an empty one, whatever the source
    // has done.
    TacticUse = TacticUseRecord();

    CurrentLocation = other.CurrentLocation;
    LocationName = other.LocationName;
    LeadershipStyleIndex = other.LeadershipStyleIndex;
    my_GameData = other.my_GameData;
    SwitchWarningDays = other.SwitchWarningDays;
    ArrestShieldDate = other.ArrestShieldDate;
    m_inUse = other.m_inUse;
    m_workingIndex = other.m_workingIndex;
    m_template = other.m_template;
    m_secondList = other.m_secondList;

    // Freeing comes last, when nothing more is read from the other character, and takes all four
    // old lists in one call, as the destructor does.
    model::DeleteOwnedLists(oldSets, oldStarting, oldChanges, oldQueue);
}

// Everything after the first blank counts as the last name: "Anna Maria Lopez" gives "Maria
// Lopez". A name without a blank, or one that begins with a blank, comes back whole.
std::string Character::GetLastName() const
{
    const size_t blank = Name.find(' ');
    if (blank == std::string::npos || blank == 0)
        return Name;
    return Name.substr(blank + 1);
}

std::string Character::GetFirstInitial() const { return Name.empty() ? std::string() : Name.substr(0, 1); }

// The order of the calls is the file format for both directions. A version test guards each field
// that came or went later: by the ladder above, a version 3 record holds DayKilled, CountryName
// and usingBuiGui, but neither lockAllegiance nor ArrestShieldDate. Members without a field here,
// such as TacticUse, SwitchWarningDays and m_inUse, are left as they were by a load.
bool Character::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    const bool loading = ar.IsLoading();

    SerializeString(ar, &Name, "Name");
    SerializeString(ar, &Description, "Description");
    SerializeString(ar, &Title, "Title");
    if (ZQInVersion(zqVersion, kVersionCountryName))
        SerializeString(ar, &CountryName, "CountryName");
    SerializeBool(ar, &Sex, "Sex");
    SerializeInt(ar, &Age, "Age");
    SerializeInt(ar, &Rank, "Rank");
    SerializeInt(ar, &Status, "Status");
    SerializePointer(ar, &Allegiance, "Allegiance");
    if (ZQInVersion(zqVersion, kVersionLockAllegiance))
        SerializeBool(ar, &lockAllegiance, "lockAllegiance");
    SerializeString(ar, &LeadershipStyle, "LeadershipStyle");
    // The field is named "count" in the saved form, as is LeadershipStyleIndex further down; the
    // position tells the two apart, so neither may be moved.
    SerializeInt(ar, &Category, "count");
    SerializeString(ar, &FaceFilename, "FaceFilename");
    // This test has an upper bound, unlike the others: the field is read from old records to keep
    // the position right, and newer ones do not hold it.
    if (ZQInVersion(zqVersion, 0, kLastVersionBuiGui))
        SerializeBool(ar, &usingBuiGui, "usingBuiGui");
    // The texture itself is not saved; it is fetched again by file name, so this has to follow the
    // reading of FaceFilename, and it is skipped once the archive has failed.
    if (loading && ar.IsOk())
        FaceTexture = m_faceTexture.Acquire(FaceFilename);
    SerializeInt(ar, &PoliticalAmbition, "PoliticalAmbition");
    SerializeInt(ar, &GenPopInfluence, "GenPopInfluence");
    SerializeInt(ar, &ViolenceTolerance, "ViolenceTolerance");
    SerializeInt(ar, &ViolenceUnwillingness, "ViolenceUnwillingness");
    SerializeInt(ar, &DomesticOpinionSensitivity, "DomesticOpinionSensitivity");
    SerializeInt(ar, &InternOpinionSensitivity, "InternOpinionSensitivity");
    SerializeInt(ar, &Will, "Will");
    SerializeInt(ar, &EconRating, "EconRating");
    SerializeInt(ar, &StartingEconRating, "StartingEconRating");
    SerializeInt(ar, &PublicProfile, "PublicProfile");
    SerializeInt(ar, &SatRank, "SatRank");
    SerializeInt(ar, &SatTask, "SatTask");
    SerializeInt(ar, &SatIdeology, "SatIdeology");
    SerializeInt(ar, &SatPersonal, "SatPersonal");
    SerializeInt(ar, &Enthusiasm, "Enthusiasm");
    SerializeInt(ar, &Fear, "Fear");
    SerializeInt(ar, &StartingEnthusiasm, "StartingEnthusiasm");
    SerializeInt(ar, &StartingFear, "StartingFear");
    SerializeInt(ar, &CivicDuty, "CivicDuty");
    SerializeBool(ar, &bAwaitingTrial, "bAwaitingTrial");
    if (ZQInVersion(zqVersion, kVersionDayKilled))
        SerializeInt(ar, &DayKilled, "DayKilled");
    if (ZQInVersion(zqVersion, kVersionArrestShield))
        SerializeInt(ar, &ArrestShieldDate, "ArrestShieldDate");

    // The lists all use the same field name, "item", so only their order tells them apart.
    model::SerializeIntList(ar, PolicyPreferences, "item");
    model::SerializeStringList(ar, Skills, "item");
    model::SerializeStringList(ar, CulturalLabels, "item");
    model::SerializeIntList(ar, CulturalLabelIndices, "item");
    // This must be limited to loading, since a save would otherwise destroy the very lists it is
    // about to write.
    if (loading) {
        // A list read from a file replaces what was ours.
        model::DeleteOwnedLists(SupportSets, StartingSupportSets, SupportChanges, TacticQueue);
    }
    model::SerializeRefList(ar, SupportSets, "item");
    model::SerializeRefList(ar, StartingSupportSets, "item");
    model::SerializeBoolList(ar, KeyPolicies, "item");
    model::SerializeRefList(ar, SupportChanges, "item");
    SerializePointer(ar, &LeaderOf, "LeaderOf");
    SerializePointer(ar, &MemberOf, "MemberOf");
    SerializeBool(ar, &IsPlayer, "IsPlayer");
    SerializeBool(ar, &IsDomestic, "IsDomestic");
    SerializePointer(ar, &CurrentTactic, "CurrentTactic");
    model::SerializeRefList(ar, TacticQueue, "item");
    // CompletedTactics is missing from the lists freed above because its tactics belong to the
    // game; only the references are replaced.
    model::SerializeRefList(ar, CompletedTactics, "item");
    SerializePointer(ar, &CurrentLocation, "CurrentLocation");
    SerializeString(ar, &LocationName, "LocationName");
    SerializeInt(ar, &LeadershipStyleIndex, "count");
    SerializePointer(ar, &my_GameData, "my_GameData");

    if (loading) {
        // Every policy is indexed 0..36, whatever length the file gave.
        model::FitList(PolicyPreferences, model::kNumPolicies, int32_t{5});
        // KeyPolicies is fitted to the same length as PolicyPreferences so that one policy index
        // serves both; the filler is 0 here, so a policy the file did not cover is not a key
        // policy, while its preference gets 5.
        model::FitList(KeyPolicies, model::kNumPolicies, uint8_t{0});
    }

    ZQ_SERIALIZE_END(ar);
    return true;
}
