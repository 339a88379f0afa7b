// Every tactic class: made by name, its own members saved, older versions
// and clones.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Character.h"
#include "Group.h"
#include "PoliticalOrg.h"
#include "TacticClasses.h"
#include "TacticsRepression.h"
#include "TacticTestUtil.h"

using tactic_test::Image;
using tactic_test::LoadBody;
using tactic_test::Loader;
using tactic_test::Store;
using tactic_test::StoreBody;

namespace {

// Objects the reference members of the classes point to.
struct Refs {
    // The defaults matter: Refs{} hands null to the Ref setters, so the tests that write records
    // put no second object into the bytes. The clone test fills in all three pointers with real
    // objects.
    Character* character = nullptr;
    Group* group = nullptr;
    PoliticalOrg* alliance = nullptr;
};

// Selects how the older-version test encodes a member by hand: Int becomes a 32-bit integer, Bool
// a bool and Ref an empty pointer record. The kind has to match what the class reads, or each
// member after it would be read from the wrong offset.
enum class FieldKind { Int, Bool, Ref };

// One own member of a class: its file name, kind, the class version from
// which files carry it, a value away from its default and how to set it.
struct Field {
    const char* name;
    FieldKind kind;
    // A member belongs in an image of version v when since <= v. Lockout's bBuildingDisrupted has
    // since 2, so its version 1 image holds dayCount and nothing after it.
    int since;
    // For a saved Int or Bool this must equal what set assigns. The older-version test writes
    // value into the bytes, calls set on the expected object and compares the two dumps, so a
    // mismatch fails although the class is right. Ref rows hold 0 here, which is not read because
    // they are written as a null record.
    int32_t value;
    // The lambdas capture nothing, so they convert to plain function pointers. Each one downcasts
    // with an unchecked static_cast, so a setter may be called only on an object of the class its
    // row names.
    void (*set)(Tactic&, const Refs&);
};

struct ClassRow {
    const char* name;
    const char* displayName;
    // Compared with the registry's version and with the two version bytes in the record. It is
    // also the bound of the older-version loop, so raising it adds a hand-built image for the
    // version before it.
    int version;
    // The order counts for classes above version 1, because their older images are written by
    // walking this list. When a class gains a saved member, add it here at its file position with
    // the new version as since.
    std::vector<Field> saved;  // in file order
    // Members a clone must copy but a record does not carry. The round-trip test leaves them at
    // their constructor values, since a loaded object could not match the source otherwise.
    std::vector<Field> unsaved;
    // Both sides of a comparison go through the same function, so the order of the parts is free.
    // Every member from both lists has to appear, as one left out here could be lost in a load or
    // clone unnoticed. Classes without own members return an empty string.
    std::string (*dump)(const Tactic&);  // every own member as text
};

// Prints the address itself, so two dumps agree only if both pointers lead to the same object, not
// merely to equal ones. Null gets its own word to keep failure messages readable.
std::string PtrText(const void* p)
{
    return p ? std::to_string(reinterpret_cast<uintptr_t>(p)) : std::string("null");
}

// The one table that drives the registry, round-trip, older-version and clone tests. To add a
// tactic class, add a row here and raise the count of 69 in the first test; a class above version
// 1 also changes the count of 19 in the older-version test.
const std::vector<ClassRow>& Classes()
{
    // Built once on the first call and then shared, so callers can hold references to rows for the
    // whole run.
    static const std::vector<ClassRow> rows = {
        {"Tactic_Restrict_Movement",
         "Restrict Movement",
         1,
         {{"dayCount", FieldKind::Int, 1, 1000,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Restrict_Movement&>(t).dayCount = 1000; }},
          {"bFreeArrest", FieldKind::Bool, 1, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Restrict_Movement&>(t).bFreeArrest = true; }}},
         {},
         [](const Tactic& t) {
             // The cast is valid because the tests pass in objects created by this row's own name.
             // Copying a row means changing the class in the name, the setters and here; the
             // compiler does not notice if one is forgotten.
             const auto& x = static_cast<const Tactic_Restrict_Movement&>(t);
             // std::to_string has no bool overload, so a flag is promoted to int and prints as 0
             // or 1. With both setters applied the text is "dayCount=1000;bFreeArrest=1".
             return "dayCount=" + std::to_string(x.dayCount) + ";" + "bFreeArrest=" + std::to_string(x.bFreeArrest);
         }},
        {"Tactic_Destroy_Property",
         "Destroy Property",
         1,
         {{"m_bPrepFailure", FieldKind::Bool, 1, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Destroy_Property&>(t).m_bPrepFailure = true; }}},
         {},
         [](const Tactic& t) {
             const auto& x = static_cast<const Tactic_Destroy_Property&>(t);
             return "m_bPrepFailure=" + std::to_string(x.m_bPrepFailure);
         }},
        {"Tactic_Press_Conference",
         "Press Conference",
         2,
         {},
         {{"bStateMediaReacted", FieldKind::Bool, 1, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Press_Conference&>(t).bStateMediaReacted = true; }}},
         [](const Tactic& t) {
             // The member is listed as unsaved although the class is at version 2. Both its
             // versions therefore store the Tactic level and a version number with nothing behind
             // it, and the flag is checked through the clone test.
             const auto& x = static_cast<const Tactic_Press_Conference&>(t);
             return "bStateMediaReacted=" + std::to_string(x.bStateMediaReacted);
         }},
        {"Tactic_Overload_Facilities",
         "Overload Facilities",
         1,
         {{"dayCount", FieldKind::Int, 1, 1000,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Overload_Facilities&>(t).dayCount = 1000; }}},
         {},
         [](const Tactic& t) {
             const auto& x = static_cast<const Tactic_Overload_Facilities&>(t);
             return "dayCount=" + std::to_string(x.dayCount);
         }},
        {"Tactic_House_Arrest", "House Arrest", 1, {}, {}, [](const Tactic&) { return std::string(); }},
        {"Tactic_Raid_Building", "Raid Building", 1, {}, {}, [](const Tactic&) { return std::string(); }},
        {"Tactic_Waste_Money", "Waste Money", 1, {}, {}, [](const Tactic&) { return std::string(); }},
        {"Tactic_Ethnic_Cleansing",
         "Ethnic Cleansing",
         1,
         {{"dayCount", FieldKind::Int, 1, 1000,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Ethnic_Cleansing&>(t).dayCount = 1000; }}},
         {},
         [](const Tactic& t) {
             const auto& x = static_cast<const Tactic_Ethnic_Cleansing&>(t);
             return "dayCount=" + std::to_string(x.dayCount);
         }},
        {"Tactic_Lockout",
         "Lockout",
         2,
         {{"dayCount", FieldKind::Int, 1, 1000,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Lockout&>(t).dayCount = 1000; }},
          {"bBuildingDisrupted", FieldKind::Bool, 2, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Lockout&>(t).bBuildingDisrupted = true; }}},
         {},
         [](const Tactic& t) {
             // The two members came in at different versions: a version 1 file ends after
             // dayCount, and version 2 adds the flag. The older-version test also checks this
             // class by hand.
             const auto& x = static_cast<const Tactic_Lockout&>(t);
             return "dayCount=" + std::to_string(x.dayCount) + ";" +
                    "bBuildingDisrupted=" + std::to_string(x.bBuildingDisrupted);
         }},
        {"Tactic_Mass_Execution",
         "Mass Execution",
         1,
         {{"bLegitHit", FieldKind::Bool, 1, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Mass_Execution&>(t).bLegitHit = true; }}},
         {},
         [](const Tactic& t) {
             const auto& x = static_cast<const Tactic_Mass_Execution&>(t);
             return "bLegitHit=" + std::to_string(x.bLegitHit);
         }},
        {"Tactic_Mass_Release", "Mass Release", 1, {}, {}, [](const Tactic&) { return std::string(); }},
        {"Tactic_Create_Website",
         "Publish Website",
         1,
         {{"dayCount", FieldKind::Int, 1, 1000,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Create_Website&>(t).dayCount = 1000; }},
          {"bRegionHit", FieldKind::Bool, 1, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Create_Website&>(t).bRegionHit = true; }},
          {"bMediaHit", FieldKind::Bool, 1, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Create_Website&>(t).bMediaHit = true; }}},
         {},
         [](const Tactic& t) {
             // The text lists bMediaHit before bRegionHit while the saved list has them the other
             // way round. That is harmless, since the dump does not describe the file order.
             const auto& x = static_cast<const Tactic_Create_Website&>(t);
             return "dayCount=" + std::to_string(x.dayCount) + ";" + "bMediaHit=" + std::to_string(x.bMediaHit) +
                    ";" + "bRegionHit=" + std::to_string(x.bRegionHit);
         }},
        {"Tactic_Send_Letter",
         "Send Letter",
         1,
         {{"bPolicySame", FieldKind::Bool, 1, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Send_Letter&>(t).bPolicySame = true; }}},
         {},
         [](const Tactic& t) {
             const auto& x = static_cast<const Tactic_Send_Letter&>(t);
             return "bPolicySame=" + std::to_string(x.bPolicySame);
         }},
        {"Tactic_Attack_Insurgents",
         "Attack Insurgents",
         2,
         {{"m_bLostPeople", FieldKind::Bool, 2, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Attack_Insurgents&>(t).m_bLostPeople = true; }},
          {"m_bDestroyedBuilding", FieldKind::Bool, 2, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Attack_Insurgents&>(t).m_bDestroyedBuilding = true; }}},
         {},
         [](const Tactic& t) {
             // Both flags have since 2, so a version 1 image ends right after its version number
             // and a load must leave both at their constructor values.
             const auto& x = static_cast<const Tactic_Attack_Insurgents&>(t);
             return "m_bLostPeople=" + std::to_string(x.m_bLostPeople) + ";" +
                    "m_bDestroyedBuilding=" + std::to_string(x.m_bDestroyedBuilding);
         }},
        {"Tactic_Funeral",
         "Funeral",
         1,
         {{"corpse", FieldKind::Ref, 1, 0,
           [](Tactic& t, const Refs& r) { static_cast<Tactic_Funeral&>(t).corpse = r.character; }}},
         {},
         [](const Tactic& t) {
             // The pointer is compared by address. In the round trip it is null on both sides;
             // ReferenceMembersRoundTrip stores a real Character and looks at what comes back.
             const auto& x = static_cast<const Tactic_Funeral&>(t);
             return "corpse=" + PtrText(x.corpse);
         }},
        {"Tactic_Hunger_Strike",
         "Hunger Strike",
         1,
         {{"dayCount", FieldKind::Int, 1, 1000,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Hunger_Strike&>(t).dayCount = 1000; }}},
         {},
         [](const Tactic& t) {
             const auto& x = static_cast<const Tactic_Hunger_Strike&>(t);
             return "dayCount=" + std::to_string(x.dayCount);
         }},
        {"Tactic_Accuse_Infiltrator", "Accuse Infiltrator", 1, {}, {}, [](const Tactic&) { return std::string(); }},
        {"Tactic_Arrest", "Arrest", 1, {}, {}, [](const Tactic&) { return std::string(); }},
        {"Tactic_Assassinate", "Assassinate", 1, {}, {}, [](const Tactic&) { return std::string(); }},
        {"Tactic_Blockade_City", "Blockade City", 1, {}, {}, [](const Tactic&) { return std::string(); }},
        {"Tactic_Boycott",
         "Boycott",
         2,
         {{"TotalPrepDays", FieldKind::Int, 1, 1000,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Boycott&>(t).TotalPrepDays = 1000; }},
          {"m_bChanceHit", FieldKind::Bool, 2, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Boycott&>(t).m_bChanceHit = true; }},
          {"m_bPolicyPrefsMatch", FieldKind::Bool, 2, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Boycott&>(t).m_bPolicyPrefsMatch = true; }}},
         {},
         [](const Tactic& t) {
             // A version 1 image carries the 1000 for TotalPrepDays and stops; the two flags
             // follow from version 2 on.
             const auto& x = static_cast<const Tactic_Boycott&>(t);
             return "TotalPrepDays=" + std::to_string(x.TotalPrepDays) + ";" +
                    "m_bChanceHit=" + std::to_string(x.m_bChanceHit) + ";" +
                    "m_bPolicyPrefsMatch=" + std::to_string(x.m_bPolicyPrefsMatch);
         }},
        {"Tactic_Bribe",
         "Bribe",
         2,
         {{"m_bEnthusBonus", FieldKind::Bool, 2, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Bribe&>(t).m_bEnthusBonus = true; }},
          {"m_bCreatedInfiltrator", FieldKind::Bool, 2, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Bribe&>(t).m_bCreatedInfiltrator = true; }},
          {"m_bLegitLoss", FieldKind::Bool, 2, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Bribe&>(t).m_bLegitLoss = true; }}},
         {},
         [](const Tactic& t) {
             const auto& x = static_cast<const Tactic_Bribe&>(t);
             return "m_bEnthusBonus=" + std::to_string(x.m_bEnthusBonus) + ";" +
                    "m_bCreatedInfiltrator=" + std::to_string(x.m_bCreatedInfiltrator) + ";" +
                    "m_bLegitLoss=" + std::to_string(x.m_bLegitLoss);
         }},
        {"Tactic_Canvass", "Canvass", 1, {}, {}, [](const Tactic&) { return std::string(); }},
        {"Tactic_Change_A_Leader",
         "Change Alliance Leader",
         2,
         {{"m_OldLeader", FieldKind::Ref, 2, 0,
           [](Tactic& t, const Refs& r) { static_cast<Tactic_Change_A_Leader&>(t).m_OldLeader = r.character; }}},
         {},
         [](const Tactic& t) {
             const auto& x = static_cast<const Tactic_Change_A_Leader&>(t);
             return "m_OldLeader=" + PtrText(x.m_OldLeader);
         }},
        {"Tactic_Change_Policy",
         "Change Policy",
         2,
         {{"targetNumber", FieldKind::Int, 1, 1000,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Change_Policy&>(t).targetNumber = 1000; }},
          {"pLegislature", FieldKind::Ref, 1, 0,
           [](Tactic& t, const Refs& r) { static_cast<Tactic_Change_Policy&>(t).pLegislature = r.group; }},
          {"m_oldPolicy", FieldKind::Int, 2, 1014,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Change_Policy&>(t).m_oldPolicy = 1014; }},
          {"m_bChanceHit", FieldKind::Bool, 2, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Change_Policy&>(t).m_bChanceHit = true; }}},
         {},
         [](const Tactic& t) {
             // Mixes the three kinds across two versions: version 1 holds targetNumber and then a
             // null record for pLegislature, and version 2 appends m_oldPolicy and the flag. The
             // integers differ, 1000 and 1014, so a swap between them would change the text.
             const auto& x = static_cast<const Tactic_Change_Policy&>(t);
             return "targetNumber=" + std::to_string(x.targetNumber) + ";" +
                    "pLegislature=" + PtrText(x.pLegislature) + ";" + "m_oldPolicy=" + std::to_string(x.m_oldPolicy) +
                    ";" + "m_bChanceHit=" + std::to_string(x.m_bChanceHit);
         }},
        {"Tactic_Charity",
         "Charity",
         2,
         {{"bEnthusHit", FieldKind::Bool, 2, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Charity&>(t).bEnthusHit = true; }}},
         {},
         [](const Tactic& t) {
             const auto& x = static_cast<const Tactic_Charity&>(t);
             return "bEnthusHit=" + std::to_string(x.bEnthusHit);
         }},
        {"Tactic_Comm_Upgrade", "Upgrade Communications", 1, {}, {}, [](const Tactic&) { return std::string(); }},
        {"Tactic_Community_Work",
         "Community Work",
         2,
         {{"bEnthusHit", FieldKind::Bool, 2, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Community_Work&>(t).bEnthusHit = true; }}},
         {},
         [](const Tactic& t) {
             const auto& x = static_cast<const Tactic_Community_Work&>(t);
             return "bEnthusHit=" + std::to_string(x.bEnthusHit);
         }},
        {"Tactic_Confiscate_Property", "Confiscate Property", 1, {}, {}, [](const Tactic&) { return std::string(); }},
        {"Tactic_Confront",
         "Harass Official",
         1,
         {{"TimeBonus", FieldKind::Int, 1, 1000,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Confront&>(t).TimeBonus = 1000; }}},
         {},
         [](const Tactic& t) {
             const auto& x = static_cast<const Tactic_Confront&>(t);
             return "TimeBonus=" + std::to_string(x.TimeBonus);
         }},
        {"Tactic_Craft_Message",
         "Craft Message",
         2,
         {{"m_bLowIdle", FieldKind::Bool, 2, 0,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Craft_Message&>(t).m_bLowIdle = false; }}},
         {{"m_messageQuality", FieldKind::Int, 1, 1350,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Craft_Message&>(t).m_messageQuality = 1350; }}},
         [](const Tactic& t) {
             // m_bLowIdle starts as true, so its test value is false, the reverse of the other
             // flags. m_messageQuality is not in the record and is covered by the clone test.
             const auto& x = static_cast<const Tactic_Craft_Message&>(t);
             return "m_messageQuality=" + std::to_string(x.m_messageQuality) + ";" +
                    "m_bLowIdle=" + std::to_string(x.m_bLowIdle);
         }},
        {"Tactic_Deliver_Symbol",
         "Wear Symbol",
         1,
         {{"coneffect", FieldKind::Int, 1, 1000,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Deliver_Symbol&>(t).coneffect = 1000; }}},
         {},
         [](const Tactic& t) {
             const auto& x = static_cast<const Tactic_Deliver_Symbol&>(t);
             return "coneffect=" + std::to_string(x.coneffect);
         }},
        {"Tactic_Demonstration",
         "Mass Protest",
         3,
         {{"bRegimeHit", FieldKind::Bool, 2, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Demonstration&>(t).bRegimeHit = true; }},
          {"OppAlliance", FieldKind::Ref, 3, 0,
           [](Tactic& t, const Refs& r) { static_cast<Tactic_Demonstration&>(t).OppAlliance = r.alliance; }}},
         {},
         [](const Tactic& t) {
             // The one class at version 3, so it is read from two older images. Version 1 has no
             // own members, version 2 has bRegimeHit, and OppAlliance joins at version 3.
             const auto& x = static_cast<const Tactic_Demonstration&>(t);
             return "bRegimeHit=" + std::to_string(x.bRegimeHit) + ";" + "OppAlliance=" + PtrText(x.OppAlliance);
         }},
        {"Tactic_Detain",
         "Detain",
         2,
         {{"m_bEnthusHit", FieldKind::Bool, 2, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Detain&>(t).m_bEnthusHit = true; }},
          {"m_bFearHit", FieldKind::Bool, 2, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Detain&>(t).m_bFearHit = true; }}},
         {},
         [](const Tactic& t) {
             const auto& x = static_cast<const Tactic_Detain&>(t);
             return "m_bEnthusHit=" + std::to_string(x.m_bEnthusHit) + ";" +
                    "m_bFearHit=" + std::to_string(x.m_bFearHit);
         }},
        {"Tactic_Display_Symbol",
         "Display Symbol",
         1,
         {{"bFearHit", FieldKind::Bool, 1, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Display_Symbol&>(t).bFearHit = true; }}},
         {},
         [](const Tactic& t) {
             const auto& x = static_cast<const Tactic_Display_Symbol&>(t);
             return "bFearHit=" + std::to_string(x.bFearHit);
         }},
        {"Tactic_Dramatize",
         "Dramatize",
         1,
         {{"bFearHit", FieldKind::Bool, 1, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Dramatize&>(t).bFearHit = true; }}},
         {},
         [](const Tactic& t) {
             const auto& x = static_cast<const Tactic_Dramatize&>(t);
             return "bFearHit=" + std::to_string(x.bFearHit);
         }},
        {"Tactic_Execute", "Execute", 1, {}, {}, [](const Tactic&) { return std::string(); }},
        {"Tactic_Fraternize",
         "Fraternize",
         1,
         {{"bPolicyHit", FieldKind::Bool, 1, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Fraternize&>(t).bPolicyHit = true; }}},
         {},
         [](const Tactic& t) {
             const auto& x = static_cast<const Tactic_Fraternize&>(t);
             return "bPolicyHit=" + std::to_string(x.bPolicyHit);
         }},
        {"Tactic_Fundraise",
         "Fundraise",
         2,
         {{"startday", FieldKind::Int, 1, 1000,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Fundraise&>(t).startday = 1000; }},
          {"numrolls", FieldKind::Int, 2, 1007,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Fundraise&>(t).numrolls = 1007; }}},
         {},
         [](const Tactic& t) {
             // The two integers get different values, 1000 and 1007, so reading them in the wrong
             // order shows up. A version 1 image holds startday alone.
             const auto& x = static_cast<const Tactic_Fundraise&>(t);
             return "startday=" + std::to_string(x.startday) + ";" + "numrolls=" + std::to_string(x.numrolls);
         }},
        {"Tactic_Hide",
         "Hide",
         1,
         {},
         {{"dayCounter", FieldKind::Int, 1, 1350,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Hide&>(t).dayCounter = 1350; }},
          {"savedPublicProfile", FieldKind::Int, 1, 1357,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Hide&>(t).savedPublicProfile = 1357; }}},
         [](const Tactic& t) {
             // Neither member is saved, so the class's part of the record is its version number. A
             // loaded object keeps the constructor values, while a clone must carry 1350 and 1357
             // over.
             const auto& x = static_cast<const Tactic_Hide&>(t);
             return "dayCounter=" + std::to_string(x.dayCounter) + ";" +
                    "savedPublicProfile=" + std::to_string(x.savedPublicProfile);
         }},
        {"Tactic_Infiltrate", "Infiltrate", 1, {}, {}, [](const Tactic&) { return std::string(); }},
        {"Tactic_Interrogate", "Interrogate", 1, {}, {}, [](const Tactic&) { return std::string(); }},
        {"Tactic_Intimidate",
         "Intimidate",
         1,
         {{"bEnthusHit", FieldKind::Bool, 1, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Intimidate&>(t).bEnthusHit = true; }}},
         {},
         [](const Tactic& t) {
             const auto& x = static_cast<const Tactic_Intimidate&>(t);
             return "bEnthusHit=" + std::to_string(x.bEnthusHit);
         }},
        {"Tactic_Kidnap", "Kidnap", 1, {}, {}, [](const Tactic&) { return std::string(); }},
        {"Tactic_Leave_Country", "Leave Country", 1, {}, {}, [](const Tactic&) { return std::string(); }},
        {"Tactic_Lift_House_Arrest", "Lift House Arrest", 1, {}, {}, [](const Tactic&) { return std::string(); }},
        {"Tactic_Literature",
         "Distribute Literature",
         2,
         {{"bPolicyHit", FieldKind::Bool, 2, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Literature&>(t).bPolicyHit = true; }}},
         {},
         [](const Tactic& t) {
             const auto& x = static_cast<const Tactic_Literature&>(t);
             return "bPolicyHit=" + std::to_string(x.bPolicyHit);
         }},
        {"Tactic_Mass_Arrest", "Mass Arrest", 1, {}, {}, [](const Tactic&) { return std::string(); }},
        {"Tactic_Meet_With",
         "Meet With",
         2,
         {{"m_bLegitLoss", FieldKind::Bool, 2, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Meet_With&>(t).m_bLegitLoss = true; }}},
         {},
         [](const Tactic& t) {
             const auto& x = static_cast<const Tactic_Meet_With&>(t);
             return "m_bLegitLoss=" + std::to_string(x.m_bLegitLoss);
         }},
        {"Tactic_Move", "Travel", 1, {}, {}, [](const Tactic&) { return std::string(); }},
        {"Tactic_Non_Coop_Campaign",
         "Non-Cooperation Campaign",
         2,
         {{"dayCount", FieldKind::Int, 2, 1000,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Non_Coop_Campaign&>(t).dayCount = 1000; }}},
         {},
         [](const Tactic& t) {
             // Although dayCount is the first own member, it has since 2. A version 1 image has
             // nothing after the version number, and the load must not try to read it.
             const auto& x = static_cast<const Tactic_Non_Coop_Campaign&>(t);
             return "dayCount=" + std::to_string(x.dayCount);
         }},
        {"Tactic_Occupy_Building",
         "Occupy Building",
         1,
         {{"tacticDays", FieldKind::Int, 1, 1000,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Occupy_Building&>(t).tacticDays = 1000; }}},
         {},
         [](const Tactic& t) {
             const auto& x = static_cast<const Tactic_Occupy_Building&>(t);
             return "tacticDays=" + std::to_string(x.tacticDays);
         }},
        {"Tactic_Organize_Concert", "Organize Concert", 1, {}, {}, [](const Tactic&) { return std::string(); }},
        {"Tactic_Organize_Event", "Organize Social Event", 1, {}, {}, [](const Tactic&) { return std::string(); }},
        {"Tactic_Petition",
         "Petition",
         1,
         {{"bPolicyHit", FieldKind::Bool, 1, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Petition&>(t).bPolicyHit = true; }},
          {"bLegitHit", FieldKind::Bool, 1, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Petition&>(t).bLegitHit = true; }}},
         {},
         [](const Tactic& t) {
             const auto& x = static_cast<const Tactic_Petition&>(t);
             return "bPolicyHit=" + std::to_string(x.bPolicyHit) + ";" + "bLegitHit=" + std::to_string(x.bLegitHit);
         }},
        {"Tactic_Picket",
         "Picket",
         2,
         {{"bEndsEarly", FieldKind::Bool, 2, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Picket&>(t).bEndsEarly = true; }},
          {"bPolicyHit", FieldKind::Bool, 2, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Picket&>(t).bPolicyHit = true; }},
          {"bEconHit", FieldKind::Bool, 2, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Picket&>(t).bEconHit = true; }}},
         {},
         [](const Tactic& t) {
             const auto& x = static_cast<const Tactic_Picket&>(t);
             return "bEndsEarly=" + std::to_string(x.bEndsEarly) + ";" +
                    "bPolicyHit=" + std::to_string(x.bPolicyHit) + ";" + "bEconHit=" + std::to_string(x.bEconHit);
         }},
        {"Tactic_Poll", "Poll", 1, {}, {}, [](const Tactic&) { return std::string(); }},
        {"Tactic_Protect_Building",
         "Protect Building",
         1,
         {{"StartDay", FieldKind::Int, 1, 1000,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Protect_Building&>(t).StartDay = 1000; }}},
         {},
         [](const Tactic& t) {
             const auto& x = static_cast<const Tactic_Protect_Building&>(t);
             return "StartDay=" + std::to_string(x.StartDay);
         }},
        {"Tactic_Protest_Response",
         "Protest Response",
         1,
         {{"bScatter", FieldKind::Bool, 1, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Protest_Response&>(t).bScatter = true; }},
          {"bTargetedNeighborhood", FieldKind::Bool, 1, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Protest_Response&>(t).bTargetedNeighborhood = true; }},
          {"Mov_Manpower", FieldKind::Int, 1, 1014,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Protest_Response&>(t).Mov_Manpower = 1014; }}},
         {},
         [](const Tactic& t) {
             // Mov_Manpower follows the two flags in the record. Its constructor value is 1, so
             // 1014 in a loaded object can only have come from the bytes.
             const auto& x = static_cast<const Tactic_Protest_Response&>(t);
             return "bScatter=" + std::to_string(x.bScatter) + ";" +
                    "bTargetedNeighborhood=" + std::to_string(x.bTargetedNeighborhood) + ";" +
                    "Mov_Manpower=" + std::to_string(x.Mov_Manpower);
         }},
        {"Tactic_Publish_Newspaper",
         "Publish Newspaper",
         1,
         {{"bRegimeHit", FieldKind::Bool, 1, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Publish_Newspaper&>(t).bRegimeHit = true; }}},
         {},
         [](const Tactic& t) {
             const auto& x = static_cast<const Tactic_Publish_Newspaper&>(t);
             return "bRegimeHit=" + std::to_string(x.bRegimeHit);
         }},
        {"Tactic_Purge", "Purge", 1, {}, {}, [](const Tactic&) { return std::string(); }},
        {"Tactic_Recruit_Char", "Recruit Character", 1, {}, {}, [](const Tactic&) { return std::string(); }},
        {"Tactic_Regime_Assembly",
         "Regime Assembly",
         1,
         {{"RollsLeft", FieldKind::Int, 1, 1000,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Regime_Assembly&>(t).RollsLeft = 1000; }},
          {"totalPrep", FieldKind::Int, 1, 1007,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Regime_Assembly&>(t).totalPrep = 1007; }},
          {"OppAlliance", FieldKind::Ref, 1, 0,
           [](Tactic& t, const Refs& r) { static_cast<Tactic_Regime_Assembly&>(t).OppAlliance = r.alliance; }},
          {"bPolicyHit", FieldKind::Bool, 1, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Regime_Assembly&>(t).bPolicyHit = true; }},
          {"bNoFear", FieldKind::Bool, 1, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Regime_Assembly&>(t).bNoFear = true; }}},
         {},
         [](const Tactic& t) {
             // Five members of all three kinds in one version. The null record for OppAlliance
             // sits between the integers and the flags, so reading it with the wrong length would
             // upset both flags.
             const auto& x = static_cast<const Tactic_Regime_Assembly&>(t);
             return "RollsLeft=" + std::to_string(x.RollsLeft) + ";" + "totalPrep=" + std::to_string(x.totalPrep) +
                    ";" + "OppAlliance=" + PtrText(x.OppAlliance) + ";" +
                    "bPolicyHit=" + std::to_string(x.bPolicyHit) + ";" + "bNoFear=" + std::to_string(x.bNoFear);
         }},
        {"Tactic_Regime_Train", "Regime Train", 1, {}, {}, [](const Tactic&) { return std::string(); }},
        {"Tactic_Release_Prisoner", "Release Prisoner", 1, {}, {}, [](const Tactic&) { return std::string(); }},
        {"Tactic_Reorganize",
         "Reorganize Alliance",
         1,
         {{"eCost", FieldKind::Int, 1, 1000,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Reorganize&>(t).eCost = 1000; }}},
         {},
         [](const Tactic& t) {
             const auto& x = static_cast<const Tactic_Reorganize&>(t);
             return "eCost=" + std::to_string(x.eCost);
         }},
        {"Tactic_Repair", "Repair", 1, {}, {}, [](const Tactic&) { return std::string(); }},
        {"Tactic_Strike",
         "Strike",
         2,
         {{"bTravelDisrupt", FieldKind::Bool, 2, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Strike&>(t).bTravelDisrupt = true; }},
          {"bPolicyHit", FieldKind::Bool, 2, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Strike&>(t).bPolicyHit = true; }},
          {"bLegitHit", FieldKind::Bool, 2, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Strike&>(t).bLegitHit = true; }},
          {"bFearHit", FieldKind::Bool, 2, 1,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Strike&>(t).bFearHit = true; }}},
         {{"strikeDays", FieldKind::Int, 1, 1350,
           [](Tactic& t, const Refs&) { static_cast<Tactic_Strike&>(t).strikeDays = 1350; }}},
         [](const Tactic& t) {
             // strikeDays appears in the dump but not in the record, so the round-trip test leaves
             // it alone and the clone test sets it to 1350. The four flags all date from version
             // 2, which leaves version 1 without own members.
             const auto& x = static_cast<const Tactic_Strike&>(t);
             return "strikeDays=" + std::to_string(x.strikeDays) + ";" +
                    "bTravelDisrupt=" + std::to_string(x.bTravelDisrupt) + ";" +
                    "bPolicyHit=" + std::to_string(x.bPolicyHit) + ";" + "bLegitHit=" + std::to_string(x.bLegitHit) +
                    ";" + "bFearHit=" + std::to_string(x.bFearHit);
         }},
        {"Tactic_Train", "Train", 1, {}, {}, [](const Tactic&) { return std::string(); }},
    };
    return rows;
}

// Creates an object through the registry as a load would, and hands ownership to the caller. The
// result is null both when the registry returns nothing and when the object is not a Tactic.
std::unique_ptr<Tactic> CreateByName(const std::string& name)
{
    // The registry returns a raw pointer that is owned here. If the cast fails, the object has to
    // be deleted through obj, because tactic is then null and the unique_ptr would free nothing.
    // Deleting a null obj does nothing.
    ZQSerializeBase* obj = ZQClassRegistry::Get().CreateObject(name);
    Tactic* tactic = dynamic_cast<Tactic*>(obj);
    if (!tactic)
        delete obj;
    return std::unique_ptr<Tactic>(tactic);
}

// Gives members of the Tactic level recognisable values. The round-trip, older-version and clone
// tests share them, so "described" in a result means that the Tactic level arrived.
void SetBaseValues(Tactic& t)
{
    t.Description = "described";
    t.DaysLeft = 6;
    t.SelectedOption = 2;
    t.Options = {"a", "b", "c"};
    // Only the last of the three sets gets text, so the empty ones before it must be kept too:
    // dropping them would change both the count and the position of "scene".
    t.VignetteSets.resize(3);
    t.VignetteSets[2].bothLethalViolence = "scene";
    t.AIWeightMultiplier = 0.5f;
    t.bFirstDay = false;
}

// Applies the setters in list order. The caller must pass fields from the row of t's own class,
// because the setters cast without checking.
void SetFields(Tactic& t, const std::vector<Field>& fields, const Refs& refs)
{
    for (const Field& f : fields)
        f.set(t, refs);
}

// The bytes of a tactic record written through a Tactic reference.
std::vector<uint8_t> StoreRecord(Tactic* t)
{
    // The archive takes the address of the pointer, here the local parameter, because the same
    // call replaces that pointer when loading. Unlike StoreBody, the result starts with a header
    // that names the class, so a reader can create the object.
    return Store([&](ZQArchive& ar) { SerializePointer(ar, &t, "tactic"); });
}

}  // namespace

TEST(TacticClasses, EveryClassIsCreatedByItsName)
{
    // Keeps the loops honest: a row dropped from the table would otherwise just make the tests
    // cover less. The count at the end of the test compares the registry with the same number.
    ASSERT_EQ(Classes().size(), 69u);
    std::set<std::string> displayNames;
    for (const ClassRow& row : Classes()) {
        // Adds the class name to each failure inside the loop body, since the expressions alone
        // would not tell which row failed.
        SCOPED_TRACE(row.name);
        std::unique_ptr<Tactic> t = CreateByName(row.name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->GetClassName(), row.name);
        // The base name is a C string, so STREQ compares the characters; EXPECT_EQ on two char
        // pointers would compare addresses.
        EXPECT_STREQ(t->GetClassInfo()->m_pcBaseName, "Tactic");
        EXPECT_EQ(t->DisplayName, row.displayName);
        const ZQClassRegistry::Entry* entry = ZQClassRegistry::Get().Find(row.name);
        ASSERT_NE(entry, nullptr);
        // An ASSERT and not an EXPECT, because the next line goes through the pointer. The same
        // holds for the entry itself.
        ASSERT_NE(entry->version, nullptr);
        EXPECT_EQ(entry->version->GetVersion(), row.version);
        displayNames.insert(t->DisplayName);
    }
    EXPECT_EQ(displayNames.size(), 69u) << "display names find prototypes: they must differ";

    // No other tactic class is registered.
    int registered = 0;
    // With a start position of 0, rfind can match only at the front, so comparing with 0 is a
    // prefix test. The underscore keeps the base class "Tactic" out of the count. Since each row
    // was found above, an equal count means that no class is registered without a row.
    for (const auto& [name, entry] : ZQClassRegistry::Get().Entries())
        if (name.rfind("Tactic_", 0) == 0)
            ++registered;
    EXPECT_EQ(registered, 69);
}

TEST(TacticClasses, ConstructorsSetTheirOwnTexts)
{
    // A few classes whose descriptions are their own; the rest say "default".
    struct Case {
        const char* name;
        const char* description;
    };
    // The comparison is exact, including capitals, punctuation and the two spaces at the end of
    // the Boycott text. The descriptions differ in just such details, so do not tidy them here
    // without changing the constructors.
    for (const Case& c : {Case{"Tactic_Overload_Facilities", "default."}, Case{"Tactic_Blockade_City", "default!"},
                          Case{"Tactic_Bribe", "Default"}, Case{"Tactic_Organize_Event", "Organize an Event."},
                          Case{"Tactic_Boycott",
                               "Announce intent to convince general public to refuse to purchase or use goods or "
                               "services.  "},
                          Case{"Tactic_Train", "default"}}) {
        std::unique_ptr<Tactic> t = CreateByName(c.name);
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_EQ(t->Description, c.description) << c.name;
    }
    // Own members start at their constructor values.
    Tactic_Craft_Message craft;
    // These starting values are what a load of an older file leaves in place. They also have to
    // differ from the values in the table, or a member that was not read would look as if it had
    // been: here true against false.
    EXPECT_TRUE(craft.m_bLowIdle);
    Tactic_Change_Policy policy;
    // 5 against the table's 1000.
    EXPECT_EQ(policy.targetNumber, 5);
    Tactic_Protest_Response response;
    EXPECT_EQ(response.Mov_Manpower, 1);
    Tactic_Hide hide;
    // Not saved, so a Hide read from a record starts at 7 again whatever the stored object held.
    EXPECT_EQ(hide.dayCounter, 7);
}

TEST(TacticClasses, EveryClassRoundTripsWithItsOwnMembers)
{
    for (const ClassRow& row : Classes()) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<Tactic> source = CreateByName(row.name);
        ASSERT_NE(source, nullptr);
        SetBaseValues(*source);
        // The unsaved members are left out because they would not survive the trip and the dumps
        // would differ. The empty Refs keeps the pointers null, so the tactic is the one object to
        // free afterwards.
        SetFields(*source, row.saved, Refs{});
        const std::vector<uint8_t> bytes = StoreRecord(source.get());

        // The record: the class name, the Tactic level, then the class's
        // own version and members.
        Tactic base;
        // Copies the Tactic level into a plain Tactic, whose body then gives the exact bytes
        // expected at the front of the derived class's body. The comparison thus needs no
        // knowledge of the base layout.
        base.Assign(*source);
        const std::vector<uint8_t> baseBody = StoreBody(base);
        // One byte, two four-byte values and the characters of the name. For "Tactic_Strike" with
        // 13 characters that is 1 + 4 + 4 + 13 = 22, so the Tactic level starts at offset 22.
        const size_t header = 1 + 4 + 4 + std::string(row.name).size();
        // Makes sure both version bytes exist before they are indexed: size > header + body + 1
        // means that offset header + body + 1 is inside the vector.
        ASSERT_GT(bytes.size(), header + baseBody.size() + 1);
        EXPECT_TRUE(
            std::equal(baseBody.begin(), baseBody.end(), bytes.begin() + static_cast<std::ptrdiff_t>(header)));
        // The class version is a 16-bit number with the low byte first. The high byte is expected
        // to be 0, which holds for versions up to 255.
        EXPECT_EQ(bytes[header + baseBody.size()], row.version);
        EXPECT_EQ(bytes[header + baseBody.size() + 1], 0);

        Loader l(bytes);
        Tactic* read = nullptr;
        SerializePointer(l.ar, &read, "tactic");
        ASSERT_TRUE(l.ar.IsOk()) << l.ar.GetError();
        // Leftover bytes would mean that the class writes more than it reads, which would shift
        // whatever follows it in a larger file.
        EXPECT_EQ(l.ar.BytesLeft(), 0);
        ASSERT_NE(read, nullptr);
        // Takes ownership as soon as the pointer is known to be set, so the object is freed even
        // when one of the checks below fails.
        std::unique_ptr<Tactic> owned(read);
        EXPECT_EQ(read->GetClassName(), row.name);
        EXPECT_EQ(read->DisplayName, row.displayName);
        EXPECT_EQ(row.dump(*read), row.dump(*source));
        EXPECT_EQ(read->Description, "described");
        EXPECT_EQ(read->VignetteSets, source->VignetteSets);
        // Storing the loaded object again must give the same bytes. That covers the stored members
        // of the Tactic level which the checks above do not name one by one.
        EXPECT_EQ(StoreRecord(read), bytes);
    }
}

TEST(TacticClasses, OlderClassVersionsKeepConstructorValues)
{
    // The Tactic level comes before the own members and does not depend on the class, so one body
    // serves as the front of each image below.
    const std::vector<uint8_t> baseBody = [] {
        Tactic base;
        SetBaseValues(base);
        return StoreBody(base);
    }();
    int cases = 0;
    for (const ClassRow& row : Classes()) {
        // Runs over the versions before the current one. A class at version 1 adds no case, one at
        // version 2 adds one, and Demonstration adds versions 1 and 2.
        for (int v = 1; v < row.version; ++v) {
            SCOPED_TRACE(std::string(row.name) + " version " + std::to_string(v));
            Image im;
            // The image has no header with a class name, because LoadBody reads into an object
            // that already exists. It is the Tactic level, the old class version and then the
            // members of that version.
            im.Bytes(baseBody).I16(static_cast<int16_t>(v));
            std::unique_ptr<Tactic> expected = CreateByName(row.name);
            for (const Field& f : row.saved) {
                // Skips the member in both the image and the expected object, which therefore
                // keeps its constructor value. The loop goes on afterwards, so the list need not
                // be sorted by since.
                if (f.since > v)
                    continue;
                if (f.kind == FieldKind::Int)
                    im.I32(f.value);
                else if (f.kind == FieldKind::Bool)
                    im.Bool(f.value != 0);
                else
                    im.NullRecord();
                // Sets on the expected object the same value that was just written to the image,
                // so that its dump is the text a correct load must give. Refs{} matches the null
                // record.
                f.set(*expected, Refs{});
            }
            std::unique_ptr<Tactic> t = CreateByName(row.name);
            ASSERT_TRUE(LoadBody(*t, im.Get()));
            EXPECT_EQ(row.dump(*t), row.dump(*expected));
            EXPECT_EQ(t->Description, "described");
            ++cases;
        }
    }
    // Guards against a loop that quietly runs too few cases: 17 * 1 + 1 * 2 = 19. Raising the
    // version of a class changes this number.
    EXPECT_EQ(cases, 19) << "17 classes at version 2, one at version 3";

    // By hand, for one class: a version-1 Lockout has no disruption flag.
    Image lockout;
    lockout.Bytes(baseBody).I16(1).I32(12);
    Tactic_Lockout t;
    // Set explicitly so that the check after the load does not rest on the constructor. The load
    // has to leave the flag as it finds it.
    t.bBuildingDisrupted = false;
    ASSERT_TRUE(LoadBody(t, lockout.Get()));
    EXPECT_EQ(t.dayCount, 12);
    EXPECT_FALSE(t.bBuildingDisrupted);
    // And a version-1 Craft Message keeps its constructor's true.
    Image craft;
    // Nothing follows the version number, since m_bLowIdle has since 2. A reader that cleared the
    // missing flag instead of leaving it alone would fail the check on true.
    craft.Bytes(baseBody).I16(1);
    Tactic_Craft_Message c;
    ASSERT_TRUE(LoadBody(c, craft.Get()));
    EXPECT_TRUE(c.m_bLowIdle);
}

TEST(TacticClasses, CloneKeepsTheClassAndEveryMember)
{
    // These objects outlive every source and copy made in the loop. Both tactics are destroyed on
    // each pass while pointing here, so neither may own what it points to.
    Character character;
    Group group;
    PoliticalOrg alliance;
    const Refs refs{&character, &group, &alliance};
    for (const ClassRow& row : Classes()) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<Tactic> source = CreateByName(row.name);
        ASSERT_NE(source, nullptr);
        SetBaseValues(*source);
        // These three are not part of SetBaseValues, so they are set here and compared one by one
        // on the copy.
        source->my_Alliance = &alliance;
        source->TargetCharacter = &character;
        source->ExecDaysLimit = 3;
        SetFields(*source, row.saved, refs);
        // The difference from the round-trip test: a clone must also carry members that a record
        // leaves out, such as strikeDays, so it cannot be replaced by a store followed by a load.
        SetFields(*source, row.unsaved, refs);

        // Clone returns a raw pointer that the caller must free, hence the unique_ptr.
        std::unique_ptr<Tactic> copy(source->Clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy.get(), source.get());
        EXPECT_EQ(copy->GetClassName(), row.name);
        // Reference members print as addresses, so equal dumps show that the copy points to the
        // same objects as the source and has not duplicated them.
        EXPECT_EQ(row.dump(*copy), row.dump(*source));
        EXPECT_EQ(copy->DisplayName, row.displayName);
        EXPECT_EQ(copy->Description, "described");
        EXPECT_EQ(copy->VignetteSets, source->VignetteSets);
        EXPECT_EQ(copy->my_Alliance, &alliance);
        EXPECT_EQ(copy->TargetCharacter, &character);
        EXPECT_EQ(copy->ExecDaysLimit, 3);
        // Compares the stored members of both levels in one go, including those of the Tactic
        // level without a check of their own above.
        EXPECT_EQ(StoreBody(*copy), StoreBody(*source));
    }
}

// Uses two classes with different own members: AssignFrom must copy the shared Tactic level and
// leave the rest of the target alone.
TEST(TacticClasses, AssignAcrossClassesCopiesTheTacticPartOnly)
{
    Character corpse;
    Tactic_Funeral funeral;
    funeral.corpse = &corpse;
    Tactic_Strike strike;
    strike.Description = "strike text";
    strike.DaysLeft = 9;
    strike.bPolicyHit = true;

    // Funeral has no bPolicyHit and Strike has no corpse. Treating the source as a Funeral would
    // read memory that is not a corpse pointer, so the copy has to stop at the Tactic level.
    funeral.AssignFrom(strike);
    EXPECT_EQ(funeral.Description, "strike text");
    EXPECT_EQ(funeral.DaysLeft, 9);
    EXPECT_EQ(funeral.corpse, &corpse) << "own members stay";
    // Assignment changes the contents, not the identity: the object still reports its own class
    // and would be stored under that name.
    EXPECT_EQ(funeral.GetClassName(), "Tactic_Funeral");

    // Copying onto itself changes nothing.
    funeral.AssignFrom(funeral);
    // A copy that cleared its target before reading the source would lose its own text and pointer
    // here, as both are the same object.
    EXPECT_EQ(funeral.corpse, &corpse);
    EXPECT_EQ(funeral.Description, "strike text");
}

namespace {

// A tactic whose class name the registry does not know.
class UnregisteredTactic : public Tactic {
public:
    static const ZQClassInfo s_info;
    // Reports a name that has no registry entry, although the object is otherwise an ordinary
    // Tactic.
    const ZQClassInfo* GetClassInfo() const override { return &s_info; }
};
// Defined outside the class because sizeof needs the complete type, which is not available for a
// static member's initialiser inside the class body.
const ZQClassInfo UnregisteredTactic::s_info = {"Tactic_Not_Registered", sizeof(UnregisteredTactic), "Tactic"};

}  // namespace

TEST(TacticClasses, CloneOfAnUnknownClassFallsBackToTheBase)
{
    UnregisteredTactic odd;
    odd.Description = "odd";
    odd.GenFailReasons = {"r"};
    // The copy cannot be created by name, so a plain Tactic is expected instead of null. The class
    // is lost, but the members of the Tactic level must still come across.
    std::unique_ptr<Tactic> copy(odd.Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetClassName(), "Tactic");
    EXPECT_EQ(copy->Description, "odd");
    EXPECT_EQ(copy->GenFailReasons, odd.GenFailReasons);
}

TEST(TacticClasses, ReferenceMembersRoundTrip)
{
    Character dead;
    dead.Name = "Fallen Hero";
    Tactic_Funeral funeral;
    funeral.corpse = &dead;
    // Loading has to rebuild the sharing as well as the data, which the pointer comparison below
    // checks.
    funeral.my_SourceCharacter = &dead;  // the same object twice: one record, one back reference

    const std::vector<uint8_t> bytes = StoreRecord(&funeral);
    Loader l(bytes);
    Tactic* read = nullptr;
    SerializePointer(l.ar, &read, "tactic");
    // Collects the objects made while loading, the Character as well as the tactic. It is a set,
    // so an object reached through two members is listed once.
    const std::set<ZQSerializeBase*> created = l.Created();
    ASSERT_TRUE(l.ar.IsOk()) << l.ar.GetError();
    auto* f = dynamic_cast<Tactic_Funeral*>(read);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->corpse, nullptr);
    EXPECT_EQ(f->corpse->Name, "Fallen Hero");
    // Compares addresses: two separate characters with equal names would mean that the back
    // reference had been read as a new record.
    EXPECT_EQ(f->corpse, f->my_SourceCharacter);
    // Cleans up through the set and not through the members, because corpse and my_SourceCharacter
    // are the same object and would be deleted twice.
    for (ZQSerializeBase* obj : created)
        delete obj;

    // The other reference members: a group and an alliance.
    Group legislature;
    PoliticalOrg regime;
    Tactic_Change_Policy policy;
    policy.pLegislature = &legislature;
    Tactic_Demonstration protest;
    protest.OppAlliance = &regime;
    // The casts give the braced list a single element type, Tactic*, which the loop needs to
    // deduce it. They also make StoreRecord work through a base pointer, so the class name must
    // come from the object itself.
    for (Tactic* t : {static_cast<Tactic*>(&policy), static_cast<Tactic*>(&protest)}) {
        Loader lt(StoreRecord(t));
        Tactic* back = nullptr;
        SerializePointer(lt.ar, &back, "tactic");
        const std::set<ZQSerializeBase*> made = lt.Created();
        ASSERT_TRUE(lt.ar.IsOk()) << lt.ar.GetError();
        // The cast both identifies the class and gives access to its member. If the pointer came
        // back null or as another class, both casts fail and the last branch reports it.
        if (auto* cp = dynamic_cast<Tactic_Change_Policy*>(back))
            EXPECT_NE(cp->pLegislature, nullptr);
        else if (auto* dp = dynamic_cast<Tactic_Demonstration*>(back))
            EXPECT_NE(dp->OppAlliance, nullptr);
        else
            ADD_FAILURE() << "class lost";
        for (ZQSerializeBase* obj : made)
            delete obj;
    }

    // A record of another class where a Character belongs fails the read.
    Tactic base;
    Image im;
    // A hand-made Funeral body: the default Tactic level, class version 1, and then, where corpse
    // belongs, the start of a record with the same layout as the header above: one byte, a
    // four-byte number and a class name. The name is a known class, but not a Character.
    im.Bytes(StoreBody(base)).I16(1).U8(2).I32(7).Str("Tactic_Strike");
    Tactic_Funeral wrong;
    // Uses the loader directly so that the state of the archive can be examined after the read.
    Loader lw(im.Get());
    wrong.Serialize(lw.ar);
    EXPECT_FALSE(lw.ar.IsOk());
    // A failed read must leave the pointer null. Storing a Strike in a Character pointer would
    // make later use of corpse undefined.
    EXPECT_EQ(wrong.corpse, nullptr);
}
