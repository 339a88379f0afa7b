// The saved-game file: round trips, the header alone, the scenario's CSV
// form, and damaged or cut files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/HangLimit.h"
#include "tests/TestPaths.h"
#include "AtomicFileWriter.h"
#include "ByteImage.h"
#include "FakeLoadingProgress.h"
#include "GameData.h"
#include "GameDataFile.h"
#include "SaveGameFixture.h"
#include "ZQArchive.h"
#include "ZQStream.h"

namespace fs = std::filesystem;
using savefixture::BuildGame;
using savefixture::NewTactic;

namespace {

std::vector<uint8_t> ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

int FailingRename(const char*, const char*)
{
    errno = EIO;
    return -1;
}

// Each test works in a folder of its own, which is also the data folder the
// reads look in; nothing is left current afterwards.
class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() /
               ("vltr-savefile-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(root);
        fs::create_directories(root / "data");
        previousRoot = GameData::GetDataRoot();
        GameData::SetDataRoot(root / "data");
    }
    void TearDown() override
    {
        GameData::SetCurrent(nullptr);
        SetSaveFileRenameForTests(nullptr);
        for (auto step : {AtomicFileWriter::Step::Create, AtomicFileWriter::Step::Write, AtomicFileWriter::Step::Sync})
            AtomicFileWriter::SetFailureForTests(step, 0);
        GameData::SetDataRoot(previousRoot);
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // The folder argument of SaveGame: the program's save folder.
    std::string Folder() const { return (root / "saves").string() + "/"; }
    fs::path SavePath(const std::string& name) const { return root / "saves" / name; }
    // Temporary files a save left in the save folder.
    int TemporariesLeft() const
    {
        int n = 0;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(root / "saves", ec))
            n += AtomicFileWriter::IsTemporaryName(entry.path().filename().string()) ? 1 : 0;
        return n;
    }

    // Saves a built game and answers the file's bytes.
    std::vector<uint8_t> SaveBuiltGame(const std::string& name, int32_t supportChanges = 12)
    {
        GameData g;
        BuildGame(g, supportChanges);
        EXPECT_TRUE(g.SaveGame(name, Folder()));
        return ReadFile(SavePath(name));
    }

    fs::path root;
    fs::path previousRoot;
};

}  // namespace

// ---------------------------------------------------------------------------
// Saving and loading a whole game

TEST_F(SaveFileTest, SavedGameLoadsAndSavesAgainByteForByte)
{
    GameData built;
    BuildGame(built);
    ASSERT_TRUE(built.SaveGame("first.sav", Folder()));
    const std::vector<uint8_t> first = ReadFile(SavePath("first.sav"));
    ASSERT_GT(first.size(), 14u);
    EXPECT_EQ(std::string(first.begin(), first.begin() + 14), std::string("VLTR GameData\0", 14));
    EXPECT_EQ(TemporariesLeft(), 0);

    GameData caller;
    GameData* loaded = caller.LoadGame(SavePath("first.sav").string(), 5);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded, &caller);
    std::unique_ptr<GameData> owned(loaded);
    EXPECT_EQ(GameData::GetCurrent(), loaded);
    EXPECT_TRUE(IsGameDataAlive());

    GameData& g = *loaded;
    EXPECT_EQ(g.Title, "Spring");
    EXPECT_EQ(g.sScenPath, "Scenarios\\Spring\\");
    EXPECT_EQ(g.DifficultyLevel, 3);  // the file's level wins over the argument
    ASSERT_EQ(g.PoliticalOrgs.size(), 2u);
    EXPECT_EQ(g.ActiveAlliance, g.PoliticalOrgs[1]);
    ASSERT_EQ(g.Characters.size(), 2u);
    Character* ana = g.Characters[0];
    Character* bruno = g.Characters[1];
    EXPECT_EQ(ana->Allegiance, g.PoliticalOrgs[1]);
    EXPECT_EQ(ana->SupportChanges.size(), built.Characters[0]->SupportChanges.size());
    // Queued tactics keep their classes and links; the current one too.
    ASSERT_EQ(ana->TacticQueue.size(), 2u);
    EXPECT_EQ(ana->TacticQueue[0]->GetClassName(), "Tactic_Funeral");
    EXPECT_EQ(static_cast<Tactic_Funeral*>(ana->TacticQueue[0])->corpse, bruno);
    EXPECT_EQ(ana->TacticQueue[1]->GetClassName(), "Tactic_Arrest");
    EXPECT_EQ(ana->TacticQueue[1]->TargetBuilding, g.Buildings[0]);
    ASSERT_NE(ana->CurrentTactic, nullptr);
    EXPECT_EQ(ana->CurrentTactic->GetClassName(), "Tactic_Move");
    ASSERT_EQ(ana->CompletedTactics.size(), 1u);
    // Groups, places and the links between them are the loaded objects.
    ASSERT_EQ(g.Groups.size(), 2u);
    EXPECT_EQ(g.Groups[0]->Leader, bruno);
    ASSERT_EQ(g.MediaGroups.size(), 1u);
    EXPECT_EQ(g.MediaGroups[0], g.Groups[0]);
    EXPECT_EQ(g.Buildings[0]->InNeighborhood, g.Neighborhoods[0]);
    ASSERT_EQ(g.Regions.size(), 1u);
    ASSERT_EQ(g.Regions[0]->MapFeatures.size(), 1u);
    EXPECT_EQ(g.Regions[0]->MapFeatures[0], g.MapFeatures[0]);
    ASSERT_EQ(g.Phases.size(), 2u);
    ASSERT_EQ(g.Phases[0]->m_objectives.size(), 1u);
    EXPECT_EQ(g.Phases[0]->m_objectives[0], g.Objectives[0]);
    ASSERT_NE(g.stringTable, nullptr);
    EXPECT_EQ(g.stringTable->Find("counter").iItem, 12);
    // The regime AI, the tactic it queued and its focus history; the
    // posture history starts again.
    ASSERT_NE(g.RegimeAI, nullptr);
    AIController& ai = *g.RegimeAI;
    ASSERT_EQ(bruno->TacticQueue.size(), 1u);
    EXPECT_EQ(ai.currentTactic, bruno->TacticQueue[0]);
    EXPECT_EQ(ai.taskedCharacter, bruno);
    EXPECT_EQ(ai.my_Regime, g.PoliticalOrgs[0]);
    EXPECT_EQ(ai.my_GameData, loaded);
    EXPECT_EQ(ai.FocusHistory, built.RegimeAI->FocusHistory);
    EXPECT_EQ(ai.FocusThreshold, 187);
    EXPECT_EQ(ai.numberOfTimesRegimeHasReorganized, 1);
    EXPECT_TRUE(ai.PostureHistory.empty());
    EXPECT_EQ(ai.HighestFocus, 0);
    // Every record that names its game names this one.
    EXPECT_EQ(ana->my_GameData, loaded);
    EXPECT_EQ(g.Groups[1]->my_GameData, loaded);
    EXPECT_EQ(g.Buildings[0]->my_GameData, loaded);
    EXPECT_EQ(ana->TacticQueue[0]->my_GameData, loaded);
    EXPECT_EQ(ana->CurrentTactic->my_GameData, loaded);
    // The header's victory conditions are the body's objects.
    ASSERT_EQ(g.VictoryConditions.size(), 2u);
    EXPECT_EQ(g.Header.m_victoryConditions, g.VictoryConditions);
    EXPECT_TRUE(caller.Header.m_victoryConditions.empty());
    EXPECT_EQ(caller.Header.m_sTitle, "Spring");

    ASSERT_TRUE(g.SaveGame("second.sav", Folder()));
    EXPECT_EQ(ReadFile(SavePath("second.sav")), first);
}


TEST_F(SaveFileTest, DifficultyArgumentAndLoadingProgress)
{
    GameData g;
    BuildGame(g);
    g.DifficultyLevel = 0;
    ASSERT_TRUE(g.SaveGame("easy.sav", Folder()));
    GameData caller;
    std::unique_ptr<GameData> loaded;
    std::vector<std::pair<int32_t, std::string>> progress;
    {
        fakes::LoadingProgress recorder;
        loaded.reset(caller.LoadGame(SavePath("easy.sav").string(), 4));
        progress = recorder.reports;
    }
    ASSERT_NE(loaded, nullptr);
    // The argument applies only to a file without a level of its own.
    EXPECT_EQ(loaded->DifficultyLevel, 4);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress[0], std::make_pair(int32_t(1), std::string()));
}

TEST_F(SaveFileTest, ReadingStepsTakeTablesFromTheScenarioFolders)
{
    const fs::path scenario = root / "data" / "Scenarios" / "Spring";
    fs::create_directories(scenario);
    std::ofstream(root / "data" / "Scenarios" / "ReasonList.csv") << "Tag,Text\nBRAVE,Brave people\n";
    std::ofstream(scenario / "Names.csv") << "Female,Male,Surnames\nAna,Bruno,Lima\nEva,,Sa\n,,Costa\n";
    std::ofstream(root / "data" / "SurveyOpinion.csv") << "Name,-2,-1,0,1,2\nA,1,2,3,4,5\nB,-5,0,0,0,9\n";

    GameData g;
    BuildGame(g);
    g.OpinionPatterns[7].m_pattern[0] = 99;  // written, then rebuilt by the reader
    ASSERT_TRUE(g.SaveGame("tables.sav", Folder()));
    GameData caller;
    std::unique_ptr<GameData> loaded(caller.LoadGame(SavePath("tables.sav").string(), 1));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->ReasonTable.GetRowCount(), 2);
    EXPECT_EQ(loaded->NamesTable.GetRowCount(), 4);
    // Rows from the header row on, up to the first empty cell.
    EXPECT_EQ(loaded->numFemaleNames, 3);
    EXPECT_EQ(loaded->numMaleNames, 2);
    EXPECT_EQ(loaded->numSurnames, 4);
    ASSERT_EQ(loaded->OpinionPatterns.size(), 2u);
    EXPECT_EQ(loaded->OpinionPatterns.at(1).m_pattern[4], 5);
    EXPECT_EQ(loaded->OpinionPatterns.at(2).m_pattern[0], -5);
}

// ---------------------------------------------------------------------------
// The header on its own

TEST_F(SaveFileTest, HeaderReadsOnItsOwn)
{
    GameData g;
    BuildGame(g);
    ASSERT_TRUE(g.SaveGame("game.sav", Folder()));
    ASSERT_TRUE(g.SaveHeaderOnly("game.hof", Folder()));

    for (const char* name : {"game.sav", "game.hof"}) {
        SCOPED_TRACE(name);
        GameDataHeader h;
        ASSERT_EQ(h.ReadFromFile(SavePath(name).string()), 1);
        EXPECT_EQ(h.m_sTitle, "Spring");
        EXPECT_EQ(h.m_date.day, 14);
        EXPECT_EQ(h.m_sPlayerName, "Ana");
        EXPECT_EQ(h.m_nDifficulty, 3);
        EXPECT_EQ(h.m_sScenarioPath, "Scenarios\\Spring\\");
        EXPECT_EQ(h.m_nCityCount, 1);
        EXPECT_EQ(h.m_sNationalMap, "Arcadia.ntl");
        // The header's own copies, freed with it (and when it reads again).
        ASSERT_EQ(h.m_victoryConditions.size(), 2u);
        EXPECT_EQ(h.m_victoryConditions[0]->DescriptionText, "Win the vote");
        EXPECT_NE(h.m_victoryConditions[0], g.VictoryConditions[0]);
        ASSERT_EQ(h.ReadFromFile(SavePath(name).string()), 1);
        EXPECT_EQ(h.m_victoryConditions.size(), 2u);
    }
    // A header-only file is no game.
    GameData caller;
    EXPECT_EQ(caller.LoadGame(SavePath("game.hof").string(), 1), nullptr);
    // A failed read leaves the header as it was.
    GameDataHeader h;
    ASSERT_EQ(h.ReadFromFile(SavePath("game.sav").string()), 1);
    EXPECT_EQ(h.ReadFromFile((root / "missing.sav").string()), 0);
    const std::vector<uint8_t> whole = ReadFile(SavePath("game.sav"));
    WriteFile(root / "short.sav", std::vector<uint8_t>(whole.begin(), whole.begin() + 40));
    EXPECT_EQ(h.ReadFromFile((root / "short.sav").string()), 0);
    EXPECT_EQ(h.m_sTitle, "Spring");
    EXPECT_EQ(h.m_victoryConditions.size(), 2u);
}

TEST_F(SaveFileTest, HeaderReadsFromTheFileStartAsFromTheFile)
{
    GameData g;
    BuildGame(g);
    ASSERT_TRUE(g.SaveGame("game.sav", Folder()));
    const std::vector<uint8_t> whole = ReadFile(SavePath("game.sav"));
    GameData* const current = GameData::GetCurrent();
    // Every start of the file reads as the file cut there does, and a
    // failed read leaves the header as it was.
    const size_t last = std::min<size_t>(whole.size(), 1200);
    for (size_t cut = 0; cut <= last; cut += 3) {
        SCOPED_TRACE(cut);
        WriteFile(root / "cut.sav", std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
        GameDataHeader fromFile;
        GameDataHeader fromBytes;
        fromBytes.m_sTitle = "before";
        const int32_t expected = fromFile.ReadFromFile((root / "cut.sav").string());
        ASSERT_EQ(fromBytes.ReadFromBytes(whole.data(), cut), expected);
        EXPECT_EQ(GameData::GetCurrent(), current);
        if (expected == 0) {
            EXPECT_EQ(fromBytes.m_sTitle, "before");
            EXPECT_TRUE(fromBytes.m_victoryConditions.empty());
            continue;
        }
        EXPECT_EQ(fromBytes.m_sTitle, "Spring");
        EXPECT_EQ(fromBytes.m_nDifficulty, 3);
        EXPECT_EQ(fromBytes.m_sNationalMap, "Arcadia.ntl");
        ASSERT_EQ(fromBytes.m_victoryConditions.size(), 2u);
        EXPECT_EQ(fromBytes.m_victoryConditions[0]->DescriptionText, "Win the vote");
        EXPECT_NE(fromBytes.m_victoryConditions[0], g.VictoryConditions[0]);
    }
    GameDataHeader h;
    EXPECT_EQ(h.ReadFromBytes(whole.data(), whole.size()), 1);
    EXPECT_EQ(h.ReadFromBytes(nullptr, 0), 0);
    EXPECT_EQ(h.m_sTitle, "Spring");
}

TEST_F(SaveFileTest, HeaderOfAScenarioCsvForm)
{
    GameData g;
    BuildGame(g);
    ASSERT_TRUE(g.SaveGame("game.sav", Folder()));

    GameData::SetDataRoot(VLTR_TEST_DATA);
    GameDataHeader h;
    ASSERT_EQ(h.ReadFromFile(SavePath("game.sav").string()), 1);
    // The CSV form leaves the folder and the ending as they were; its victory
    // conditions replace (and free) the ones read before.
    h.m_sReasonForEnding = "kept";
    ASSERT_EQ(h.ReadFromFile("model\\import\\Minimal\\Scenario.csv"), 2);
    EXPECT_FALSE(h.m_sTitle.empty());
    EXPECT_FALSE(h.m_victoryConditions.empty());
    EXPECT_EQ(h.m_sScenarioPath, "Scenarios\\Spring\\");
    EXPECT_EQ(h.m_sReasonForEnding, "kept");
    EXPECT_EQ(h.ReadFromFile("model\\import\\NoCities\\Scenario.csv"), 0);
    EXPECT_FALSE(h.m_victoryConditions.empty());
}

TEST_F(SaveFileTest, TagIsComparedOverItsExactBytes)
{
    const std::vector<uint8_t> good = SaveBuiltGame("game.sav");
    const std::vector<uint8_t> body(good.begin() + 14, good.end());
    struct Case {
        const char* name;
        std::string tag;
    };
    const Case cases[] = {
        {"one letter off", std::string("VLTR GameDatb\0", 14)},
        {"lower case", std::string("vltr gamedata\0", 14)},
        {"longer", std::string("VLTR GameData2\0", 15)},
        {"shorter", std::string("VLTR GameDat\0", 13)},
        {"no terminator", std::string(120, 'V')},
        {"empty", std::string("\0", 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes(c.tag.begin(), c.tag.end());
        bytes.insert(bytes.end(), body.begin(), body.end());
        WriteFile(root / "bad.sav", bytes);
        GameData previous;
        GameData caller;
        GameData::SetCurrent(&previous);
        EXPECT_EQ(caller.LoadGame((root / "bad.sav").string(), 1), nullptr);
        EXPECT_EQ(GameData::GetCurrent(), &previous);
        GameDataHeader h;
        EXPECT_EQ(h.ReadFromFile((root / "bad.sav").string()), 0);
    }
    WriteFile(root / "empty.sav", {});
    GameData caller;
    EXPECT_EQ(caller.LoadGame((root / "empty.sav").string(), 1), nullptr);
    EXPECT_EQ(caller.LoadGame((root / "absent.sav").string(), 1), nullptr);
}

// ---------------------------------------------------------------------------
// Failed loads change nothing

TEST_F(SaveFileTest, TruncatedFilesFailAndLeaveThePreviousGameCurrent)
{
    const std::vector<uint8_t> whole = SaveBuiltGame("game.sav");
    GameData previous;
    GameData caller;
    caller.sScenPath = "Scenarios\\Mine\\";
    caller.Header.m_sTitle = "Mine";
    caller.Header.m_victoryConditions = {nullptr};
    GameData::SetCurrent(&previous);
    for (size_t cut = 0; cut < whole.size(); cut += 64) {
        SCOPED_TRACE(cut);
        WriteFile(root / "cut.sav", std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_EQ(caller.LoadGame((root / "cut.sav").string(), 1), nullptr);
        EXPECT_EQ(GameData::GetCurrent(), &previous);
        EXPECT_TRUE(IsGameDataAlive());
        EXPECT_EQ(caller.sScenPath, "Scenarios\\Mine\\");
        EXPECT_EQ(caller.Header.m_sTitle, "Mine");
        EXPECT_EQ(caller.Header.m_victoryConditions.size(), 1u);
        // Told in the words of its cause: an empty file as empty, a save
        // cut short as such at every length once its tag is whole, never in
        // the words of a file that is no save.
        const std::string& problem = GameData::LastScenarioProblem();
        const std::string cutShort = "the saved game ends after " + std::to_string(cut) +
                                     " bytes, before its records do: it was cut short (a save or a copy that did "
                                     "not finish)";
        if (cut == 0)
            EXPECT_EQ(problem, "the file is empty");
        else if (cut > kGameDataFileTag.size())
            EXPECT_EQ(problem, cutShort);
        else
            EXPECT_EQ(problem, "");
    }
    // The whole file still loads.
    WriteFile(root / "cut.sav", whole);
    std::unique_ptr<GameData> loaded(caller.LoadGame((root / "cut.sav").string(), 1));
    EXPECT_NE(loaded, nullptr);
}

// A save of full length with damaged bytes is whole: it is told as damaged,
// never as cut short, and one cut at any length as cut short, by one rule.
TEST_F(SaveFileTest, ADamagedSaveIsToldApartFromOneCutShort)
{
    const std::vector<uint8_t> whole = SaveBuiltGame("game.sav");
    const size_t tag = kGameDataFileTag.size() + 1;
    // The title's length: after the tag, the header's 16-bit version.
    ASSERT_GT(whole.size(), tag + 6);
    const size_t titleLengthHigh = tag + 2 + 3;
    const std::string className = "StringTable";
    const auto named = std::search(whole.begin(), whole.end(), className.begin(), className.end());
    ASSERT_NE(named, whole.end());
    const auto cutAt = [&whole](size_t size) {
        return std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    };
    const auto flipped = [&whole](size_t at, uint8_t bits) {
        std::vector<uint8_t> bytes = whole;
        bytes[at] ^= bits;
        return bytes;
    };
    const std::string cutShort = " bytes, before its records do: it was cut short";
    const std::string damaged = "the saved game is damaged: ";
    const struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string told;  // the start of the problem; empty: no save at all
    } cases[] = {
        {"its tag alone", cutAt(tag), "the saved game ends after " + std::to_string(tag) + cutShort},
        {"1,000 bytes", cutAt(1000), "the saved game ends after 1000" + cutShort},
        {"2,000 bytes", cutAt(2000), "the saved game ends after 2000" + cutShort},
        {"one byte short", cutAt(whole.size() - 1), "the saved game ends after " + std::to_string(whole.size() - 1) + cutShort},
        {"the title's length past the file", flipped(titleLengthHigh, 0x10), damaged + "string length larger"},
        {"a class name", flipped(static_cast<size_t>(named - whole.begin()) + 3, 0x20), damaged},
        {"the tag", flipped(2, 0x01), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(root / "bad.sav", c.bytes);
        GameData caller;
        EXPECT_EQ(caller.LoadGame((root / "bad.sav").string(), 1), nullptr);
        const std::string& problem = GameData::LastScenarioProblem();
        if (c.told.empty())
            EXPECT_EQ(problem, "");
        else
            EXPECT_EQ(problem.rfind(c.told, 0), 0u) << problem;
        if (c.bytes.size() == whole.size()) {
            EXPECT_EQ(problem.find("cut short"), std::string::npos) << problem;
        }
    }
}

TEST_F(SaveFileTest, NestedGameRecordIsRefused)
{
    // A character naming another game writes that game's whole record
    // inside this one's body.
    auto* other = new GameData();
    other->Title = "Other";
    {
        GameData g;
        BuildGame(g);
        g.Characters[1]->my_GameData = other;
        ASSERT_TRUE(g.SaveGame("nested.sav", Folder()));
    }
    delete other;

    GameData previous;
    GameData caller;
    GameData::SetCurrent(&previous);
    EXPECT_EQ(caller.LoadGame(SavePath("nested.sav").string(), 1), nullptr);
    EXPECT_EQ(GameData::GetCurrent(), &previous);
    EXPECT_TRUE(IsGameDataAlive());
}

TEST_F(SaveFileTest, RecordsNoOwnerHoldsAreKeptOrFreed)
{
    // A group's leader who stands in no list, with records of his own.
    std::vector<uint8_t> whole;
    {
        GameData g;
        BuildGame(g);
        auto* stranger = new Character();
        stranger->Name = "Stranger";
        stranger->my_GameData = &g;
        stranger->SupportSets = {savefixture::NewSupportSet("Regime", 1)};
        stranger->TacticQueue = {NewTactic("Tactic_Hide")};
        g.Groups[1]->Leader = stranger;
        ASSERT_TRUE(g.SaveGame("stranger.sav", Folder()));
        whole = ReadFile(SavePath("stranger.sav"));
        g.Groups[1]->Leader = nullptr;
        delete stranger;
    }
    {
        // Loaded, the stranger lives as long as the game.
        GameData caller;
        std::unique_ptr<GameData> loaded(caller.LoadGame(SavePath("stranger.sav").string(), 1));
        ASSERT_NE(loaded, nullptr);
        Character* leader = loaded->Groups[1]->Leader;
        ASSERT_NE(leader, nullptr);
        EXPECT_EQ(leader->Name, "Stranger");
        EXPECT_EQ(leader->my_GameData, loaded.get());
        ASSERT_EQ(leader->TacticQueue.size(), 1u);
        EXPECT_EQ(leader->TacticQueue[0]->GetClassName(), "Tactic_Hide");
    }
    // Failed part-way at every point, everything read is freed once (the
    // sanitizer checks).
    GameData caller;
    for (size_t cut = 14; cut < whole.size(); cut += 37) {
        WriteFile(root / "cut.sav", std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_EQ(caller.LoadGame((root / "cut.sav").string(), 1), nullptr) << cut;
    }
}

TEST_F(SaveFileTest, RecordsNamedByTwoOwnersAreFreedOnce)
{
    GameData g;
    BuildGame(g);
    // The same records in two owning places (the regime AI's queued tactic
    // makes way; the AI forgets it).
    delete g.Characters[1]->TacticQueue[0];
    g.SecondCharacters = {g.Characters[0]};
    g.Characters[1]->TacticQueue = {g.Characters[0]->TacticQueue[0]};
    g.Characters[1]->StartingSupportSets = {g.Characters[1]->SupportSets[0]};
    ASSERT_TRUE(g.SaveGame("twice.sav", Folder()));
    g.SecondCharacters.clear();
    g.Characters[1]->TacticQueue.clear();
    g.Characters[1]->StartingSupportSets.clear();

    const std::vector<uint8_t> whole = ReadFile(SavePath("twice.sav"));
    GameData caller;
    std::unique_ptr<GameData> loaded(caller.LoadGame(SavePath("twice.sav").string(), 1));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->SecondCharacters.empty());
    EXPECT_TRUE(loaded->Characters[1]->TacticQueue.empty());
    EXPECT_TRUE(loaded->Characters[1]->StartingSupportSets.empty());
    for (size_t cut = 14; cut < whole.size(); cut += 53) {
        WriteFile(root / "cut.sav", std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_EQ(caller.LoadGame((root / "cut.sav").string(), 1), nullptr) << cut;
    }
}

// ---------------------------------------------------------------------------
// Older files: converted records go only once the archive has finished

namespace {

// The remaining members of a version-16 body after the map features, all
// empty or at their defaults.
void WriteVersion16Rest(ZQArchive& ar)
{
    int32_t zero = 0;
    std::string empty;
    bool no = false;
    for (int i = 0; i < 3; ++i)  // neighbourhoods, regions, cities
        SerializeInt(ar, &zero, "count");
    for (int i = 0; i < 4; ++i)  // scenario, general public, status quo, regime AI
        ar.WriteObjectPointer(nullptr, "item");
    for (int i = 0; i < 3; ++i)  // reserved ints 1, 2, log lines
        SerializeInt(ar, &zero, "count");
    sDate date(1, 1, 2006);
    date.Serialize(ar);
    date.Serialize(ar);
    SerializeInt(ar, &zero, "DayCount");
    SerializeString(ar, &empty, "PlayerName");
    SerializeInt(ar, &zero, "count");
    for (int i = 0; i < 3; ++i)
        SerializeString(ar, &empty, "name");
    for (int i = 0; i < 9; ++i)  // reserved 3, 4, the policy and vocabulary lists
        SerializeInt(ar, &zero, "count");
    for (int i = 0; i < 17 * 17; ++i)
        SerializeInt(ar, &zero, "CultAttTable[i][j]");
    SerializeInt(ar, &zero, "count");  // media groups
    ar.WriteObjectPointer(nullptr, "Messages");
    for (int i = 0; i < 5; ++i)
        SerializeBool(ar, &no, "flag");
    SerializeInt(ar, &zero, "count");  // objectives
    SerializeInt(ar, &zero, "count");  // victory conditions
    for (int i = 0; i < 3; ++i)
        SerializeInt(ar, &zero, "economy");
    SerializeString(ar, &empty, "Currency");
    for (int i = 0; i < 3; ++i)
        SerializeBool(ar, &no, "flag");
    SerializeInt(ar, &zero, "MaxDays");
    SerializeInt(ar, &zero, "CurrentPhase");
    SerializeInt(ar, &zero, "count");  // phases
    SerializeInt(ar, &zero, "count");  // courses of action
    SerializeInt(ar, &zero, "ChosenCourseOfAction");
    SerializeString(ar, &empty, "RegimeCOA");
    SerializeString(ar, &empty, "VisionOfTomorrow");
    SerializeInt(ar, &zero, "count");  // estimate texts
    for (int i = 0; i < 2; ++i)        // advisor lists
        SerializeInt(ar, &zero, "count");
    SerializeInt(ar, &zero, "tableTotal");
    SerializeBool(ar, &no, "bGameEnd");
    float vote = 0.0f;
    SerializeFloat(ar, &vote, "VoteResult");
    SerializeInt(ar, &zero, "count");  // timers
    SerializeInt(ar, &zero, "count");  // opinion patterns
    std::string column = "Standard";
    SerializeString(ar, &column, "AIWeightColumn");
    SerializeInt(ar, &zero, "nView");
    SerializeInt(ar, &zero, "nCurrentCity");
    ar.WriteObjectPointer(nullptr, "stringTable");
    SerializeInt(ar, &zero, "count");  // difficulty changes
    SerializeInt(ar, &zero, "count");  // reserved texts
    SerializeInt(ar, &zero, "count");  // reserved numbers
}

// A version-16 file: its old allowed-tactics list holds `converted`; the
// building list that follows holds `building`, whose records may name the
// converted tactic again.
std::vector<uint8_t> Version16File(Tactic* converted, Building* building)
{
    return bytes::Store([&](ZQArchive& ar) {
        GameDataHeader header;
        header.Serialize(ar);
        int16_t wrapperVersion = 1;
        SerializeShort(ar, &wrapperVersion, "m_versionNum");
        GameData stand;  // gives the game's record its id
        ar.WriteNewObjectRecord(&stand);
        int16_t version = 16;
        SerializeShort(ar, &version, "m_versionNum");
        bool no = false;
        SerializeBool(ar, &no, "m_bNewGame");
        std::string text = "Old";
        for (int i = 0; i < 4; ++i)  // title, description, country, folder
            SerializeString(ar, &text, "text");
        int32_t zero = 0;
        SerializeInt(ar, &zero, "count");  // alliances
        ar.WriteObjectPointer(nullptr, "ActiveAlliance");
        for (int i = 0; i < 3; ++i)  // characters, second list, groups
            SerializeInt(ar, &zero, "count");
        int32_t one = 1;
        SerializeInt(ar, &one, "count");
        ar.WriteObjectPointer(converted, "item");
        if (building) {
            SerializeInt(ar, &one, "count");
            building->my_GameData = &stand;
            ar.WriteObjectPointer(building, "item");
        } else {
            SerializeInt(ar, &zero, "count");
        }
        SerializeInt(ar, &zero, "count");  // map features
        WriteVersion16Rest(ar);
    });
}

}  // namespace

TEST_F(SaveFileTest, ConvertedTacticsGoAfterTheArchive)
{
    Tactic* arrest = NewTactic("Tactic_Arrest");
    ASSERT_NE(arrest, nullptr);
    arrest->bAllowedInThisScenario = false;
    const std::string name = arrest->DisplayName;

    // Nothing names the converted tactic again: it is freed.
    WriteFile(root / "v16.sav", Version16File(arrest, nullptr));
    GameData caller;
    {
        std::unique_ptr<GameData> loaded(caller.LoadGame((root / "v16.sav").string(), 1));
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->AllowedTactics.size(), 1u);
        EXPECT_FALSE(loaded->AllowedTactics.at(name));
    }

    // A character read later names it as his current tactic: it stays.
    auto* building = new Building();
    auto* group = new Group();
    auto* leader = new Character();
    leader->Name = "Leader";
    leader->CurrentTactic = arrest;
    group->Leader = leader;
    building->PresentGroups = {group};
    WriteFile(root / "v16b.sav", Version16File(arrest, building));
    delete building;
    delete group;
    delete leader;
    delete arrest;
    {
        std::unique_ptr<GameData> loaded(caller.LoadGame((root / "v16b.sav").string(), 1));
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->Buildings.size(), 1u);
        ASSERT_EQ(loaded->Buildings[0]->PresentGroups.size(), 1u);
        Character* readLeader = loaded->Buildings[0]->PresentGroups[0]->Leader;
        ASSERT_NE(readLeader, nullptr);
        ASSERT_NE(readLeader->CurrentTactic, nullptr);
        EXPECT_EQ(readLeader->CurrentTactic->DisplayName, name);
    }
}

// ---------------------------------------------------------------------------
// Failed saves keep the old file

// A pipe, a folder or a link where a save is read or written: the read
// fails at once, and the save never writes through it.
TEST_F(SaveFileTest, PipesFoldersAndLinksAreNotSavesToReadOrWriteThrough)
{
    GameData g;
    BuildGame(g);
    fs::create_directories(root / "saves");
    ASSERT_EQ(::mkfifo(SavePath("pipe.sav").c_str(), 0600), 0);
    fs::create_directories(SavePath("folder.sav"));
    const auto start = std::chrono::steady_clock::now();
    for (const char* name : {"pipe.sav", "folder.sav"}) {
        SCOPED_TRACE(name);
        GameData caller;
        EXPECT_EQ(caller.LoadGame(SavePath(name).string(), 1), nullptr);
        GameDataHeader h;
        EXPECT_EQ(h.ReadFromFile(SavePath(name).string()), 0);
        EXPECT_FALSE(g.SaveGame(name, Folder()));
    }
    // No wait on the pipe's writer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, testlimits::kHang);
    EXPECT_TRUE(fs::is_fifo(SavePath("pipe.sav")));

    // A link at the target, or at the name the old writer used for its
    // temporary file, is never written through.
    const std::vector<uint8_t> victim = {'v'};
    WriteFile(root / "victim", victim);
    fs::create_symlink(root / "victim", SavePath("link.sav"));
    fs::create_symlink(root / "victim", SavePath("game.sav.tmp"));
    EXPECT_FALSE(g.SaveGame("link.sav", Folder()));
    EXPECT_TRUE(g.SaveGame("game.sav", Folder()));
    EXPECT_EQ(ReadFile(root / "victim"), victim);
    EXPECT_TRUE(fs::is_symlink(SavePath("link.sav")));
    EXPECT_EQ(TemporariesLeft(), 0);
}

TEST_F(SaveFileTest, FailedSavesKeepTheOldFile)
{
    GameData g;
    BuildGame(g);
    fs::create_directories(root / "saves");
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    WriteFile(SavePath("CurrentSave.sav"), old);

    // The rename over the old file fails.
    SetSaveFileRenameForTests(&FailingRename);
    EXPECT_FALSE(g.SaveGame("CurrentSave.sav", Folder()));
    SetSaveFileRenameForTests(nullptr);
    EXPECT_EQ(ReadFile(SavePath("CurrentSave.sav")), old);
    EXPECT_EQ(TemporariesLeft(), 0);

    // The temporary file cannot be made: every name it tries is taken.
    const fs::path taken = SavePath(AtomicFileWriter::TemporaryNameFor("CurrentSave.sav", 7));
    AtomicFileWriter::SetNameSourceForTests([]() -> uint64_t { return 7; });
    fs::create_directories(taken);
    EXPECT_FALSE(g.SaveGame("CurrentSave.sav", Folder()));
    AtomicFileWriter::SetNameSourceForTests(nullptr);
    EXPECT_EQ(ReadFile(SavePath("CurrentSave.sav")), old);
    fs::remove(taken);

    // The folder's parent is a regular file; the target is a folder.
    WriteFile(root / "plain", old);
    EXPECT_FALSE(g.SaveGame("x.sav", (root / "plain").string() + "/"));
    EXPECT_FALSE(g.SaveHeaderOnly("x.hof", (root / "plain").string() + "/"));
    fs::create_directories(SavePath("folder.sav") / "inside");
    EXPECT_FALSE(g.SaveGame("folder.sav", Folder()));
    EXPECT_TRUE(fs::is_directory(SavePath("folder.sav") / "inside"));
    EXPECT_EQ(TemporariesLeft(), 0);

    // A game larger than a load accepts is refused at the save, saying so.
    GameData::SetSaveLimitForTests(64);
    std::string why;
    EXPECT_FALSE(g.SaveGame("CurrentSave.sav", Folder(), &why));
    GameData::SetSaveLimitForTests(0);
    EXPECT_NE(why.find("more than a saved game may hold; the old file is kept"), std::string::npos) << why;
    EXPECT_EQ(ReadFile(SavePath("CurrentSave.sav")), old);
    EXPECT_EQ(TemporariesLeft(), 0);

    // A name that is not one file of the folder.
    for (const char* name : {"", ".", "..", "../up.sav", "sub/x.sav", "sub\\x.sav"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(g.SaveGame(name, Folder()));
    }
    EXPECT_FALSE(fs::exists(root / "up.sav"));

    // Then a save that works replaces the old file.
    ASSERT_TRUE(g.SaveGame("CurrentSave.sav", Folder()));
    EXPECT_NE(ReadFile(SavePath("CurrentSave.sav")), old);
    GameDataHeader h;
    EXPECT_EQ(h.ReadFromFile(SavePath("CurrentSave.sav").string()), 1);
}

// A save onto a full disk or into a folder the user may not write says so,
// as does a hall-of-fame record; the earlier save stays whole.
TEST_F(SaveFileTest, AFailedSaveSaysWhyAndKeepsTheOldFile)
{
    using Step = AtomicFileWriter::Step;
    GameData g;
    BuildGame(g);
    ASSERT_TRUE(g.SaveGame("Turn.sav", Folder()));
    const std::vector<uint8_t> earlier = ReadFile(SavePath("Turn.sav"));
    const std::string folder = (root / "saves").string();
    const struct Case {
        Step step;
        int error;
        std::string why;
    } cases[] = {
        {Step::Write, ENOSPC, "write failed: no room left on the disk; the old file is kept"},
        {Step::Sync, EDQUOT, "sync failed: no room left on the disk; the old file is kept"},
        {Step::Create, EACCES, "cannot write in the folder " + folder + ": permission denied; the old file is kept"},
        {Step::Create, EROFS, "cannot write in the folder " + folder + ": the disk is read-only; the old file is kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        AtomicFileWriter::SetFailureForTests(c.step, c.error);
        std::string why;
        EXPECT_FALSE(g.SaveLoadableGame("Turn.sav", Folder(), &why));
        EXPECT_EQ(why, c.why);
        // A new name has no old file to keep.
        std::string fresh;
        EXPECT_FALSE(g.SaveHeaderOnly("record.hof", Folder(), &fresh));
        AtomicFileWriter::SetFailureForTests(c.step, 0);
        EXPECT_EQ(fresh, c.why.substr(0, c.why.find(';')));
        EXPECT_EQ(ReadFile(SavePath("Turn.sav")), earlier);
        EXPECT_FALSE(fs::exists(SavePath("record.hof")));
        EXPECT_EQ(TemporariesLeft(), 0);
    }
}

TEST_F(SaveFileTest, MissingFolderIsMadeOneLevelDeep)
{
    GameData g;
    BuildGame(g);
    EXPECT_TRUE(g.SaveGame("a.sav", (root / "new").string() + "/"));
    EXPECT_TRUE(fs::is_regular_file(root / "new" / "a.sav"));
    EXPECT_FALSE(g.SaveGame("a.sav", (root / "two" / "levels").string() + "/"));
    EXPECT_FALSE(fs::exists(root / "two"));
    // The program's folders may be given with backslashes.
    EXPECT_TRUE(g.SaveGame("b.sav", (root / "new").string() + "\\"));
    EXPECT_TRUE(fs::is_regular_file(root / "new" / "b.sav"));
}

// ---------------------------------------------------------------------------
// Seeds of the load fuzzer, made by the game's own writer. With
// VLTR_WRITE_FUZZ_SEEDS naming a folder, they are written there too.

TEST_F(SaveFileTest, FuzzSeeds)
{
    struct Seed {
        std::string name;
        std::vector<uint8_t> bytes;
        bool loads;
    };
    std::vector<Seed> seeds;
    {
        GameData g;
        BuildGame(g, 3);
        ASSERT_TRUE(g.SaveGame("game.sav", Folder()));
        seeds.push_back({"saved_game", ReadFile(SavePath("game.sav")), true});
        ASSERT_TRUE(g.SaveHeaderOnly("game.hof", Folder()));
        seeds.push_back({"header_only", ReadFile(SavePath("game.hof")), false});
        g.m_bNewGame = true;
        ASSERT_TRUE(g.SaveGame("scenario.scn", Folder()));
        seeds.push_back({"scenario", ReadFile(SavePath("scenario.scn")), true});
    }
    {
        GameData g;
        ASSERT_TRUE(g.SaveGame("empty.sav", Folder()));
        seeds.push_back({"empty_game", ReadFile(SavePath("empty.sav")), true});
    }
    {
        Tactic* arrest = NewTactic("Tactic_Arrest");
        auto* building = new Building();
        auto* group = new Group();
        auto* leader = new Character();
        leader->CurrentTactic = arrest;
        group->Leader = leader;
        building->PresentGroups = {group};
        seeds.push_back({"version16", Version16File(arrest, building), true});
        delete building;
        delete group;
        delete leader;
        delete arrest;
    }

    const char* out = std::getenv("VLTR_WRITE_FUZZ_SEEDS");
    for (const Seed& seed : seeds) {
        SCOPED_TRACE(seed.name);
        WriteFile(root / seed.name, seed.bytes);
        GameData caller;
        std::unique_ptr<GameData> loaded(caller.LoadGame((root / seed.name).string(), 1));
        EXPECT_EQ(loaded != nullptr, seed.loads);
        GameDataHeader h;
        EXPECT_EQ(h.ReadFromFile((root / seed.name).string()), 1);
        if (out)
            WriteFile(fs::path(out) / seed.name, seed.bytes);
    }
}
