// The Sample game with as many groups as a table may hold, played by the
// vltr program headless: it opens the game, and a SIGTERM while the scenario
// loads ends the program soon, the loading giving up the screens it would
// still make.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/HangLimit.h"
#include "FakeApplication.h"
#include "ShippedData.h"
#include "VltrProcess.h"

namespace {

// A left click at a screen position, then time for the screen to follow.
std::string RowsClick(int x, int y)
{
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "move " + at + "\nframe\ndown left " + at + "\nup left " + at + "\nframe 10\n";
}

// Splash, main menu, New Campaign, Start: the Sample game.
std::string RowsNewGame()
{
    return "frame 2\nwait 5.5\nframe 3\n" + RowsClick(400, 224) + RowsClick(700, 547) + "frame 60\nwait 3\nframe 10\n";
}

std::string RowsReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class VltrManyRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakes::CopyShippedData(m_work.Path());
        const std::filesystem::path sample = m_work.Path() / "Scenarios" / "Sample";
        // The sample's first group again and again, each by a name of its own
        // and without a leader (a character leads one group).
        std::istringstream shipped(RowsReadAll(sample / "groups.csv"));
        std::string header;
        std::string row;
        std::getline(shipped, header);
        std::getline(shipped, row);
        for (std::string* line : {&header, &row})
            if (!line->empty() && line->back() == '\r')
                line->pop_back();
        std::vector<std::string> cells;
        std::string cell;
        bool quoted = false;
        for (const char c : row + ",") {
            if (c == '"')
                quoted = !quoted;
            if (c == ',' && !quoted) {
                cells.push_back(cell);
                cell.clear();
            } else {
                cell += c;
            }
        }
        std::ofstream out(sample / "groups.csv", std::ios::binary);
        out << header << "\r\n";
        for (int i = 0; i < kRows; ++i) {
            cells[0] = "Group " + std::to_string(i);
            cells[4].clear();
            for (size_t c = 0; c < cells.size(); ++c)
                out << (c ? "," : "") << cells[c];
            out << "\r\n";
        }
        // Said while the loading thread reads the scenario's main script, and
        // when the loaded game starts.
        std::ofstream(sample / "VLTR.lua", std::ios::app)
            << "\nprint('the scenario loads')\n"
               "local startGame = Start\n"
               "function Start(...) print('the game starts') if startGame then return startGame(...) end end\n";
    }

    std::unique_ptr<fakes::VltrProcess> Start(const std::string& script)
    {
        m_work.Write("run.txt", script);
        return std::make_unique<fakes::VltrProcess>(
            std::vector<std::string>{"--headless", "-win", "--renderer", "gl", "--input", "run.txt"}, m_work.Path(),
            std::vector<std::string>{"LP_NUM_THREADS=0"});
    }
    bool Exists(const char* name) const { return std::filesystem::exists(m_work.Path() / name); }

    static constexpr int kRows = 10000;
    fakes::ScopedWorkFolder m_work;
};

TEST_F(VltrManyRows, TheGameOfAFullGroupTableOpens)
{
    std::unique_ptr<fakes::VltrProcess> vltr = Start(RowsNewGame() + "shot ingame.png\n");
    // The shot may be taken while the tables still load; the game starts
    // once they are read.
    auto started = [&] { return vltr->Err().find("the game starts") != std::string::npos; };
    ASSERT_TRUE(fakes::WaitFor([&] { return (Exists("ingame.png") && started()) || !vltr->Running(); }, 300))
        << vltr->Err();
    EXPECT_TRUE(Exists("ingame.png")) << vltr->Err();
    EXPECT_TRUE(started()) << vltr->Err();
    EXPECT_EQ(vltr->Err().find("rows a table may hold"), std::string::npos) << vltr->Err();
}

TEST_F(VltrManyRows, ASigtermWhileTheScenarioLoadsEndsTheProgramSoon)
{
    std::unique_ptr<fakes::VltrProcess> vltr = Start(RowsNewGame() + "frame 100000\n");
    ASSERT_TRUE(fakes::WaitFor(
        [&] { return vltr->Err().find("the scenario loads") != std::string::npos || !vltr->Running(); }, 300))
        << vltr->Err();
    ASSERT_TRUE(vltr->Running()) << vltr->Err();
    vltr->Signal(SIGTERM);
    const int hang = static_cast<int>(testlimits::kHangSeconds);
    ASSERT_TRUE(fakes::WaitFor([&] { return !vltr->Running(); }, hang)) << vltr->Err();
    // The loading gave up the tables it had still to read: the game never
    // started.
    EXPECT_EQ(vltr->Err().find("the game starts"), std::string::npos) << vltr->Err();
    EXPECT_EQ(vltr->Wait(1), 0) << vltr->Err();
    EXPECT_NE(vltr->Err().find("SIGTERM"), std::string::npos) << vltr->Err();
    EXPECT_FALSE(Exists("Saves/CurrentSave.sav"));
}

}  // namespace
