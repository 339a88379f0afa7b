// The 53 tactic classes of the common pattern against their table: class
// and display name, version, the extra scene operation, and the members
// each saves, in order, with their kinds and the versions that carry them.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TacticClasses.h"
#include "TacticsRepression.h"
#include "TacticTestUtil.h"
#include "ZQArchive.h"
#include "ZQStream.h"

namespace {

// True when the class has the scene operation and it answers true.
template <class T>
bool SceneOperation()
{
    // The check is made at compile time for each class. Where it fails, the branch is discarded
    // and not instantiated, so a class without the operation still compiles and simply answers
    // false.
    if constexpr (requires(T& t) { t.StartVignette(); }) {
        T t;
        return t.StartVignette();
    } else {
        return false;
    }
}

// The fields are filled by position from the ROW macro, so their order here and in the macro must
// stay the same.
struct Row {
    const char* name;
    const char* displayName;
    int16_t version;
    bool sceneOperation;
    // "name kind from-version" per saved member, in file order, "; " apart;
    // kinds int, bool and ref.
    const char* members;
    // A plain function pointer hides the class type. It lets one loop over the rows call the
    // SceneOperation made for each class.
    bool (*hasSceneOperation)();
};

// The class is written once and used twice, as the text of its name and as the template argument,
// so the name looked up in the registry and the class asked for its scene operation cannot drift
// apart.
#define ROW(Class, display, version, scene, members) Row{#Class, display, version, scene, members, &SceneOperation<Class>}

// Adding or removing a row also changes the count of 53 asserted below, and the count of 36 when
// the class has a scene operation. The order of the rows is free, but the order of members within
// a row is compared with the order in which they are written.
const Row kRows[] = {
    ROW(Tactic_Accuse_Infiltrator, "Accuse Infiltrator", 1, true, ""),
    ROW(Tactic_Arrest, "Arrest", 1, false, ""),
    ROW(Tactic_Assassinate, "Assassinate", 1, false, ""),
    ROW(Tactic_Blockade_City, "Blockade City", 1, true, ""),
    ROW(Tactic_Boycott, "Boycott", 2, false, "TotalPrepDays int 1; m_bChanceHit bool 2; m_bPolicyPrefsMatch bool 2"),
    ROW(Tactic_Bribe, "Bribe", 2, true, "m_bEnthusBonus bool 2; m_bCreatedInfiltrator bool 2; m_bLegitLoss bool 2"),
    ROW(Tactic_Canvass, "Canvass", 1, false, ""),
    ROW(Tactic_Change_A_Leader, "Change Alliance Leader", 2, true, "m_OldLeader ref 2"),
    ROW(Tactic_Change_Policy, "Change Policy", 2, false, "targetNumber int 1; pLegislature ref 1; m_oldPolicy int 2; m_bChanceHit bool 2"),
    ROW(Tactic_Charity, "Charity", 2, false, "bEnthusHit bool 2"),
    ROW(Tactic_Comm_Upgrade, "Upgrade Communications", 1, true, ""),
    ROW(Tactic_Community_Work, "Community Work", 2, false, "bEnthusHit bool 2"),
    ROW(Tactic_Confiscate_Property, "Confiscate Property", 1, true, ""),
    ROW(Tactic_Confront, "Harass Official", 1, true, "TimeBonus int 1"),
    ROW(Tactic_Craft_Message, "Craft Message", 2, true, "m_bLowIdle bool 2"),
    ROW(Tactic_Deliver_Symbol, "Wear Symbol", 1, true, "coneffect int 1"),
    ROW(Tactic_Demonstration, "Mass Protest", 3, true, "bRegimeHit bool 2; OppAlliance ref 3"),
    ROW(Tactic_Detain, "Detain", 2, false, "m_bEnthusHit bool 2; m_bFearHit bool 2"),
    ROW(Tactic_Display_Symbol, "Display Symbol", 1, true, "bFearHit bool 1"),
    ROW(Tactic_Dramatize, "Dramatize", 1, true, "bFearHit bool 1"),
    ROW(Tactic_Execute, "Execute", 1, false, ""),
    ROW(Tactic_Fraternize, "Fraternize", 1, true, "bPolicyHit bool 1"),
    ROW(Tactic_Fundraise, "Fundraise", 2, true, "startday int 1; numrolls int 2"),
    ROW(Tactic_Hide, "Hide", 1, true, ""),
    ROW(Tactic_Infiltrate, "Infiltrate", 1, true, ""),
    ROW(Tactic_Interrogate, "Interrogate", 1, false, ""),
    ROW(Tactic_Intimidate, "Intimidate", 1, true, "bEnthusHit bool 1"),
    ROW(Tactic_Kidnap, "Kidnap", 1, true, ""),
    ROW(Tactic_Leave_Country, "Leave Country", 1, true, ""),
    ROW(Tactic_Lift_House_Arrest, "Lift House Arrest", 1, false, ""),
    ROW(Tactic_Literature, "Distribute Literature", 2, true, "bPolicyHit bool 2"),
    ROW(Tactic_Mass_Arrest, "Mass Arrest", 1, false, ""),
    ROW(Tactic_Meet_With, "Meet With", 2, true, "m_bLegitLoss bool 2"),
    ROW(Tactic_Move, "Travel", 1, false, ""),
    ROW(Tactic_Non_Coop_Campaign, "Non-Cooperation Campaign", 2, true, "dayCount int 2"),
    ROW(Tactic_Occupy_Building, "Occupy Building", 1, true, "tacticDays int 1"),
    ROW(Tactic_Organize_Concert, "Organize Concert", 1, true, ""),
    ROW(Tactic_Organize_Event, "Organize Social Event", 1, true, ""),
    ROW(Tactic_Petition, "Petition", 1, true, "bPolicyHit bool 1; bLegitHit bool 1"),
    ROW(Tactic_Picket, "Picket", 2, true, "bEndsEarly bool 2; bPolicyHit bool 2; bEconHit bool 2"),
    ROW(Tactic_Poll, "Poll", 1, false, ""),
    ROW(Tactic_Protect_Building, "Protect Building", 1, true, "StartDay int 1"),
    ROW(Tactic_Protest_Response, "Protest Response", 1, true, "bScatter bool 1; bTargetedNeighborhood bool 1; Mov_Manpower int 1"),
    ROW(Tactic_Publish_Newspaper, "Publish Newspaper", 1, false, "bRegimeHit bool 1"),
    ROW(Tactic_Purge, "Purge", 1, true, ""),
    ROW(Tactic_Recruit_Char, "Recruit Character", 1, true, ""),
    ROW(Tactic_Regime_Assembly, "Regime Assembly", 1, true, "RollsLeft int 1; totalPrep int 1; OppAlliance ref 1; bPolicyHit bool 1; bNoFear bool 1"),
    ROW(Tactic_Regime_Train, "Regime Train", 1, true, ""),
    ROW(Tactic_Release_Prisoner, "Release Prisoner", 1, false, ""),
    ROW(Tactic_Reorganize, "Reorganize Alliance", 1, true, "eCost int 1"),
    ROW(Tactic_Repair, "Repair", 1, true, ""),
    ROW(Tactic_Strike, "Strike", 2, true, "bTravelDisrupt bool 2; bPolicyHit bool 2; bLegitHit bool 2; bFearHit bool 2"),
    ROW(Tactic_Train, "Train", 1, false, ""),
};

#undef ROW

// Used both for what the table expects and for what the archive wrote. The written form does not
// tell the version, so there the last field is just 1 and is not compared.
struct Member {
    std::string name;
    std::string kind;
    int since = 1;
};

// Splits at the semicolons, then into words, which also drops the space after each semicolon. For
// example, "startday int 1; numrolls int 2" gives two members, the second from version 2. An empty
// text gives none.
std::vector<Member> Parse(const std::string& text)
{
    std::vector<Member> out;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ';')) {
        std::istringstream words(item);
        Member m;
        // An item is kept only if all three words are read, so one lacking its version would
        // vanish here and show up as a difference in the member count.
        if (words >> m.name >> m.kind >> m.since)
            out.push_back(m);
    }
    return out;
}

// The own members the class writes, read back from the archive's XML form:
// "name kind" in file order, after the base's block.
std::vector<Member> WrittenMembers(Tactic& t)
{
    const auto path = bytes::TempFile();
    {
        // The inner block ends the lives of the archive and the stream before the file is opened
        // again for reading. The archive is finished before the stream is closed, so that what it
        // still has to write can reach the file.
        ZQFileStream s;
        s.Open(path.string(), ZQSTREAM_BINARY, ZQSTREAM_WRITE);
        ZQArchive ar(ZQAR_STORING, &s, ZQAR_XML);
        t.Serialize(ar);
        ar.Finish();
        s.Close();
    }
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Closed before the removal, because Windows does not normally let a file be deleted while it
    // is open.
    in.close();
    std::filesystem::remove(path);
    // The class's own block is the last "Members" one, at the top level.
    size_t start = lines.size();
    // Each match overwrites the one before, so the last block wins. Without a match the start
    // stays at the end of the lines and the result is empty.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == "<Members>")
            start = i + 1;
    }
    std::vector<Member> out;
    // Returns the text between the quotes after the key, or an empty string if the key is absent.
    // For "name" it skips the four letters and the two characters =" before it reads up to the
    // closing quote.
    auto attribute = [](const std::string& line, const std::string& key) {
        const size_t at = line.find(key + "=\"");
        if (at == std::string::npos)
            return std::string();
        const size_t from = at + key.size() + 2;
        return line.substr(from, line.find('"', from) - from);
    };
    for (size_t i = start; i < lines.size() && lines[i] != "</Members>"; ++i) {
        const std::string& line = lines[i];
        // A find from the back limited to position 0 is a test for a prefix. The single leading
        // space picks the direct entries of the block and passes over those indented more deeply.
        // Null and set objects both count as "ref".
        if (line.rfind(" <var ", 0) == 0)
            out.push_back({attribute(line, "name"), attribute(line, "type"), 1});
        else if (line.rfind(" <null obj ", 0) == 0 || line.rfind(" <obj ", 0) == 0)
            out.push_back({attribute(line, "name"), "ref", 1});
    }
    return out;
}

// The caller owns the result. An object that is not a Tactic is deleted here and gives null; a
// null from the registry passes through as null, since deleting null does nothing.
std::unique_ptr<Tactic> Create(const char* name)
{
    ZQSerializeBase* obj = ZQClassRegistry::Get().CreateObject(name);
    auto* t = dynamic_cast<Tactic*>(obj);
    if (!t)
        delete obj;
    return std::unique_ptr<Tactic>(t);
}

}  // namespace

TEST(TacticClassTable, EveryRowMatchesItsClass)
{
    ASSERT_EQ(std::size(kRows), 53u);
    int scenes = 0;
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        // A fresh object for each row, so the members written are those of a newly made tactic;
        // the trace above names the row in every failure.
        std::unique_ptr<Tactic> t = Create(row.name);
        ASSERT_NE(t, nullptr) << "no factory registered";
        EXPECT_EQ(t->GetClassName(), row.name);
        EXPECT_STREQ(t->GetClassInfo()->m_pcBaseName, "Tactic");
        EXPECT_EQ(t->DisplayName, row.displayName);
        const ZQClassRegistry::Entry* entry = ZQClassRegistry::Get().Find(row.name);
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry->version, nullptr);
        EXPECT_EQ(entry->version->GetVersion(), row.version);
        EXPECT_EQ(row.hasSceneOperation(), row.sceneOperation);
        scenes += row.hasSceneOperation() ? 1 : 0;

        const std::vector<Member> expected = Parse(row.members);
        const std::vector<Member> written = WrittenMembers(*t);
        // This must stop the test rather than just record a failure, because the loop below uses
        // one index for both lists.
        ASSERT_EQ(written.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(written[i].name, expected[i].name);
            EXPECT_EQ(written[i].kind, expected[i].kind) << expected[i].name;
        }
    }
    EXPECT_EQ(scenes, 36);
}

// Each version from 1 to the current one reads exactly the members the
// table gives it, and no byte more.
TEST(TacticClassTable, EveryVersionReadsItsMembers)
{
    // The base's stored body is the same for each image, so it is made once and put in front of
    // the class's own version and members.
    Tactic base;
    const std::vector<uint8_t> baseBody = bytes::StoreBody(base);
    for (const Row& row : kRows) {
        const std::vector<Member> members = Parse(row.members);
        for (int16_t v = 1; v <= row.version; ++v) {
            SCOPED_TRACE(std::string(row.name) + " version " + std::to_string(v));
            bytes::Image im;
            im.Bytes(baseBody).I16(v);
            for (const Member& m : members) {
                // Members newer than the version are left out of the image. Tactic_Demonstration
                // shows the steps: version 1 has no members, version 2 has one bool, and version 3
                // has that bool followed by a null record for the reference.
                if (m.since > v)
                    continue;
                if (m.kind == "int")
                    im.I32(0);
                else if (m.kind == "bool")
                    im.Bool(false);
                else
                    im.NullRecord();
            }
            std::unique_ptr<Tactic> t = Create(row.name);
            ASSERT_NE(t, nullptr);
            EXPECT_TRUE(bytes::LoadBody(*t, im.Get()));
        }
    }
}
