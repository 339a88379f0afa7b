// A group's construction, copy and saved form (behaviour is in GroupBehaviour.cpp).
#include "Group.h"

#include <unordered_set>
#include <utility>

#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "OwnedLists.h"
#include "PoliticalOrg.h"
#include "SupportSet.h"
#include "ZQArchive.h"

// 2 adds IsMassArrested, NumPeopleArrested and bLockedOut.
// 3 adds CountryName.
// 4 drops usingBuiGui.
// 5 adds lockAllegiance.
// 6 adds ModifierManpower.
ZQ_IMPLEMENT_SERIAL(Group, ZQSerializeBase, 6)

namespace {

// The alliances in first-seen order, each once, without nulls.
std::vector<PoliticalOrg*> UniqueAlliances(const std::vector<PoliticalOrg*>& list)
{
    std::vector<PoliticalOrg*> out;
    std::unordered_set<const PoliticalOrg*> seen;
    // The set remembers what was seen and the vector keeps the order, so A, null, B, A gives A, B.
    // Alliances are compared by address and never dereferenced, so the list may hold objects that
    // are not fully read yet.
    for (PoliticalOrg* org : list) {
        // The null test comes first, so a null never enters the set; insert().second is true only
        // the first time an address goes in.
        if (org && seen.insert(org).second)
            out.push_back(org);
    }
    return out;
}

}  // namespace

Group::Group() = default;

// The base is default-constructed rather than copied. The lists start empty here, so CopyFrom
// finds no old records to delete.
Group::Group(const Group& other) : ZQSerializeBase() { CopyFrom(other); }

// A group owns the records in its three support lists and nothing else it points to by raw pointer
// in Buildings, Leader, Allegiance or InfiltratedBy.
Group::~Group()
{
    model::DeleteOwnedLists(SupportSets, StartingSupportSets, SupportChanges);
    // Leader, buildings and alliances belong to the game.
}

// Makes this group a copy of the other: support records are cloned, while pointers to game objects
// are shared. Each member is copied by hand, so a new one has to be added here, and in Serialize
// too if it belongs in the saved form.
void Group::CopyFrom(const Group& other)
{
    // Copying a group onto itself would swap its support records for clones and delete the
    // originals, leaving pointers held elsewhere dangling.
    if (&other == this)
        return;

    InfiltratedBy = UniqueAlliances(other.InfiltratedBy);
    Name = other.Name;
    ShortName = other.ShortName;
    Acronym = other.Acronym;
    Description = other.Description;
    CountryName = other.CountryName;
    Leader = other.Leader;
    Category = other.Category;
    IsPillarOfSupport = other.IsPillarOfSupport;
    EconWellBeing = other.EconWellBeing;
    CivicDuty = other.CivicDuty;
    GenPopInfluence = other.GenPopInfluence;
    ViolenceTolerance = other.ViolenceTolerance;
    ViolenceUnwillingness = other.ViolenceUnwillingness;
    StartingEconWellBeing = other.StartingEconWellBeing;
    StartingMoney = other.StartingMoney;
    StartingRegimeBasePoints = other.StartingRegimeBasePoints;
    IsDomestic = other.IsDomestic;
    IsMassArrested = other.IsMassArrested;
    NumPeopleArrested = other.NumPeopleArrested;
    Resources_Money = other.Resources_Money;
    Resources_Manpower = other.Resources_Manpower;
    Resources_RAP = other.Resources_RAP;
    TrainingOppSupport = other.TrainingOppSupport;
    TrainingOppDirect = other.TrainingOppDirect;
    TrainingRegSecurity = other.TrainingRegSecurity;
    TrainingRegPolitical = other.TrainingRegPolitical;
    Enthusiasm = other.Enthusiasm;
    Fear = other.Fear;
    StartingEnthusiasm = other.StartingEnthusiasm;
    StartingFear = other.StartingFear;
    ModifierDeny = other.ModifierDeny;
    ModifierManpower = other.ModifierManpower;
    PolicyPreferences = other.PolicyPreferences;
    KeyPolicies = other.KeyPolicies;

    // The copies are taken before the old records go: a damaged file may
    // have let both holders share one.
    std::vector<SupportSet*> oldSets = std::exchange(SupportSets, model::CopyOwned(other.SupportSets));
    // The clone is made as an argument, before std::exchange touches the member, so the old
    // records stay alive in the local list until the delete at the end.
    std::vector<SupportSet*> oldStarting =
        std::exchange(StartingSupportSets, model::CopyOwned(other.StartingSupportSets));
    std::vector<SupportChange*> oldChanges = std::exchange(SupportChanges, model::CopyOwned(other.SupportChanges));

    // Only the pointers are copied: both groups then refer to the same buildings, which neither
    // deletes.
    Buildings = other.Buildings;
    CulturalLabels = other.CulturalLabels;
    CulturalLabelIndices = other.CulturalLabelIndices;
    RegimeBase = other.RegimeBase;
    numDisruptions = other.numDisruptions;
    Allegiance = other.Allegiance;
    lockAllegiance = other.lockAllegiance;
    my_GameData = other.my_GameData;
    bStateLicensed = other.bStateLicensed;
    bStateOwned = other.bStateOwned;
    bReported = other.bReported;
    bLockedOut = other.bLockedOut;
    ImageFilename = other.ImageFilename;
    ImageFilenameSmall = other.ImageFilenameSmall;
    ImageTexture = other.ImageTexture;
    ImageTextureSmall = other.ImageTextureSmall;
    // The raw texture pointers above and these holders describe the same images, so they are
    // copied together.
    m_imageTexture.ShareFrom(other.m_imageTexture);
    m_imageTextureSmall.ShareFrom(other.m_imageTextureSmall);
    usingBuiGui = other.usingBuiGui;
    // This counter and the three m_ members below are copied between groups but have no place in
    // the saved form written by Serialize.
    SwitchWarningDays = other.SwitchWarningDays;
    m_inUse = other.m_inUse;
    m_workingIndex = other.m_workingIndex;
    m_template = other.m_template;
    // PlaceNames is collected again on first use.

    model::DeleteOwnedLists(oldSets, oldStarting, oldChanges);
}

// One sequence of calls both saves and loads, so the two directions cannot drift apart. Many lists
// share the tag "item", so the order of the calls matters; a new field needs a higher class
// version and a version test around it.
bool Group::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    const bool loading = ar.IsLoading();

    SerializeString(ar, &Name, "Name");
    SerializeString(ar, &ShortName, "ShortName");
    SerializeString(ar, &Acronym, "Acronym");
    SerializeString(ar, &Description, "Description");
    // When a file is too old to hold a field, the call is skipped and the member keeps the value
    // it had before loading. The other version tests work the same way.
    if (ZQInVersion(zqVersion, kVersionCountryName))
        SerializeString(ar, &CountryName, "CountryName");
    SerializePointer(ar, &Leader, "Leader");
    SerializeInt(ar, &Category, "count");
    SerializeBool(ar, &IsPillarOfSupport, "IsPillarOfSupport");
    SerializeInt(ar, &EconWellBeing, "EconWellBeing");
    SerializeInt(ar, &CivicDuty, "CivicDuty");
    SerializeInt(ar, &GenPopInfluence, "GenPopInfluence");
    SerializeInt(ar, &ViolenceTolerance, "ViolenceTolerance");
    SerializeInt(ar, &ViolenceUnwillingness, "ViolenceUnwillingness");
    SerializeInt(ar, &StartingEconWellBeing, "StartingEconWellBeing");
    SerializeInt(ar, &StartingMoney, "StartingMoney");
    SerializeInt(ar, &StartingRegimeBasePoints, "StartingRegimeBasePoints");
    SerializeBool(ar, &IsDomestic, "IsDomestic");
    if (ZQInVersion(zqVersion, kVersionMassArrest)) {
        SerializeBool(ar, &IsMassArrested, "IsMassArrested");
        SerializeInt(ar, &NumPeopleArrested, "NumPeopleArrested");
    }
    SerializeInt(ar, &Resources_Money, "Resources_Money");
    SerializeInt(ar, &Resources_Manpower, "Resources_Manpower");
    SerializeInt(ar, &Resources_RAP, "Resources_RAP");
    SerializeInt(ar, &TrainingOppSupport, "TrainingOppSupport");
    SerializeInt(ar, &TrainingOppDirect, "TrainingOppDirect");
    SerializeInt(ar, &TrainingRegSecurity, "TrainingRegSecurity");
    SerializeInt(ar, &TrainingRegPolitical, "TrainingRegPolitical");
    SerializeInt(ar, &Enthusiasm, "Enthusiasm");
    SerializeInt(ar, &Fear, "Fear");
    SerializeInt(ar, &StartingEnthusiasm, "StartingEnthusiasm");
    SerializeInt(ar, &StartingFear, "StartingFear");
    SerializeInt(ar, &ModifierDeny, "ModifierDeny");
    if (ZQInVersion(zqVersion, kVersionManpowerModifier))
        SerializeInt(ar, &ModifierManpower, "ModifierManpower");

    model::SerializeIntList(ar, PolicyPreferences, "item");
    model::SerializeBoolList(ar, KeyPolicies, "item");
    // Only loading deletes; saving must leave the records alone. This has to run before the three
    // lists are read, or it would delete the records just loaded.
    if (loading) {
        // A list read from a file replaces what was ours.
        model::DeleteOwnedLists(SupportSets, StartingSupportSets, SupportChanges);
    }
    model::SerializeRefList(ar, SupportSets, "item");
    model::SerializeRefList(ar, StartingSupportSets, "item");
    model::SerializeRefList(ar, SupportChanges, "item");
    // Buildings are only referred to, so loading replaces this list without deleting what it
    // pointed to.
    model::SerializeRefList(ar, Buildings, "item");
    model::SerializeStringList(ar, CulturalLabels, "item");
    model::SerializeIntList(ar, CulturalLabelIndices, "item");
    SerializeInt(ar, &RegimeBase, "RegimeBase");
    SerializeInt(ar, &numDisruptions, "numDisruptions");
    SerializePointer(ar, &Allegiance, "Allegiance");
    if (ZQInVersion(zqVersion, kVersionLockAllegiance))
        SerializeBool(ar, &lockAllegiance, "lockAllegiance");
    SerializePointer(ar, &my_GameData, "my_GameData");
    SerializeBool(ar, &bStateLicensed, "bStateLicensed");
    SerializeBool(ar, &bStateOwned, "bStateOwned");
    SerializeBool(ar, &bReported, "bReported");

    // A set of alliances: each once, in the order they came.
    std::vector<PoliticalOrg*> infiltrators = loading ? std::vector<PoliticalOrg*>() : UniqueAlliances(InfiltratedBy);
    model::SerializeRefList(ar, infiltrators, "item");
    // Duplicates and nulls are dropped on loading as well as on saving, so a file that holds them
    // still gives a clean set.
    if (loading)
        InfiltratedBy = UniqueAlliances(infiltrators);

    // Came in with the same version as the mass arrest fields, but its place in the record is
    // here, after the alliances.
    if (ZQInVersion(zqVersion, kVersionMassArrest))
        SerializeBool(ar, &bLockedOut, "bLockedOut");
    SerializeString(ar, &ImageFilename, "ImageFilename");
    SerializeString(ar, &ImageFilenameSmall, "ImageFilenameSmall");
    // A range test with an upper end: the flag is read from old files only, to step over it in its
    // place, and is no longer written.
    if (ZQInVersion(zqVersion, 0, kLastVersionBuiGui))
        SerializeBool(ar, &usingBuiGui, "usingBuiGui");

    if (loading) {
        // Every policy is indexed 0..36, whatever length the file gave.
        model::FitList(PolicyPreferences, model::kNumPolicies, int32_t{5});
        // Indexes 0..36 need 37 entries. A file with 30 policies gets seven more, each 5 in the
        // preferences and 0 among the key policies.
        model::FitList(KeyPolicies, model::kNumPolicies, uint8_t{0});
        // Textures are not saved, only their file names, so they are acquired again here. After a
        // failed read the names may be incomplete, and the texture pointers are left as they were.
        if (ar.IsOk()) {
            ImageTexture = m_imageTexture.Acquire(ImageFilename);
            ImageTextureSmall = m_imageTextureSmall.Acquire(ImageFilenameSmall);
        }
    }

    ZQ_SERIALIZE_END(ar);
    return true;
}
