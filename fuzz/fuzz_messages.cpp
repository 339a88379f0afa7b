// Message templates from arbitrary bytes: the bytes are the generic,
// scenario, vignette and reason tables at once, and every text of a tactic.
// Each row's tag is posted against every kind of target and every cell is
// expanded; a text without '<' must come back unchanged.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Building.h"
#include "CMessageSystem.h"
#include "Character.h"
#include "FuzzUtil.h"
#include "GameData.h"
#include "Group.h"
#include "HtmlLog.h"
#include "MessageDebugLog.h"
#include "Neighborhood.h"
#include "Phase.h"
#include "PoliticalOrg.h"
#include "Tactic.h"

namespace {

// Aborts in every build, where an assert would vanish under NDEBUG, so a broken rule always ends
// the run as a crash.
void Check(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Process-wide setup, done on the first input only: the debug log goes to /dev/null, the HTML
    // log is off and the data root names a folder that should not exist.
    static const bool once = [] {
        model::MessageDebugLog::Get().SetPath("/dev/null");
        GameData::SetDataRoot(std::filesystem::path("/nonexistent-vltr-fuzz-data"));
        GetHtmlLog().SetEnabled(false);
        return true;
    }();
    (void)once;

    const char* bytes = reinterpret_cast<const char*>(data);
    // Built with an explicit length, so zero bytes inside the input stay part of the text.
    const std::string text(bytes, size);
    {
        GameData game;
        game.RegimeName = "Regime";
        game.MovementName = "Movement";
        PoliticalOrg* regime = AddNamed(game.PoliticalOrgs, "Regime");
        PoliticalOrg* movement = AddNamed(game.PoliticalOrgs, "Movement");
        game.ActiveAlliance = movement;
        Character* general = AddNamed(game.Characters, "Gen Moura");
        general->Allegiance = regime;
        Character* ana = AddNamed(game.Characters, "Ana Lima");
        ana->Allegiance = movement;
        ana->Skills = {"Writing"};
        Group* army = AddNamed(game.Groups, "Army");
        army->Category = 11;
        army->Leader = general;
        army->Allegiance = regime;
        regime->MemberGroups.push_back(army);
        general->LeaderOf = army;
        Building* bank = AddNamed(game.Buildings, "Bank");
        bank->PresentGroups.push_back(army);
        Neighborhood* docks = AddNamed(game.Neighborhoods, "Docks");
        Region* north = AddNamed(game.Regions, "North");
        auto* vc = new VictoryCondition();
        game.VictoryConditions.push_back(vc);
        auto* objective = new Objective();
        game.Objectives.push_back(objective);
        game.Phases[0]->m_objectives.push_back(objective);

        auto* ms = new CMessageSystem();
        ms->my_GameData = &game;
        game.Messages = ms;
        // All four tables parse the same bytes, so a tag taken from a generic row below can also
        // be met in the scenario, vignette and reason tables.
        ms->m_genericTable.Parse(bytes, size);
        ms->m_scenarioTable.Parse(bytes, size);
        ms->m_vignetteTable.Parse(bytes, size);
        game.ReasonTable.Parse(bytes, size);

        // Declared after the game, so it is destroyed first, while the characters, building and
        // alliance it points to still exist.
        Tactic tactic;
        tactic.my_GameData = &game;
        tactic.DisplayName = "Protest";
        tactic.my_SourceCharacter = ana;
        tactic.my_Alliance = movement;
        tactic.TargetCharacter = general;
        tactic.TargetBuilding = bank;
        tactic.Options = {"March"};
        tactic.Visibility = 2;
        tactic.Success_Stub = tactic.Failure_Stub = tactic.Success_Text = tactic.Failure_Text = text;
        tactic.DayOne_Stub = tactic.DayOne_Text = text;
        tactic.RegimeFailHeadline = tactic.MovementFailHeadline = text;
        tactic.ReasonsText = text;

        // The index is the target kind: 0 is the victory condition, 1 to 6 run from the general to
        // the region, 7 and 8 have no target, 9 is the tactic and 10 the phase. Reordering the
        // entries would pair a kind with a pointer of the wrong type, which void* cannot catch.
        void* targets[] = {CMessageSystem::VictoryConditionTarget(0), general, army, regime, bank, docks, north,
                           nullptr, nullptr, &tactic, game.Phases[0]};
        const int rows = ms->m_genericTable.GetRowCount();
        // At most 64 rows, and below 16 cells of each, keep a large table from making one input
        // slow.
        for (int r = 0; r < rows && r < 64; ++r) {
            const CsvRow& row = ms->m_genericTable.GetRow(r);
            const std::string tag(row.GetCellAt(0).View());
            // Rows cycle through the 11 kinds; row 13, for example, posts with kind 2 against the
            // army.
            const int kind = r % 11;
            // The tactic carries the row's own tag as failure reason and consequence, so expanding
            // its texts can lead back into the tables.
            tactic.GenFailReasons = {tag};
            tactic.m_consequenceTag = tag;
            const size_t before = ms->GetMessageCount();
            ms->PostMessage(tag, kind, targets[kind]);
            ms->PostScriptMessage(tag, kind, targets[kind]);
            // The fourth argument cycles from -1 to 5 and the last is true on odd rows: row 0
            // gives -1 and false, row 13 gives 5 and true.
            ms->PostMessageNoHeadline(tag, kind, targets[kind], r % 7 - 1, (r & 1) != 0);
            // Three posts were made since the count was taken, and each may add one message at
            // most.
            Check(ms->GetMessageCount() <= before + 3);
            ms->ExpandVignetteText(tag, &tactic);
            for (int c = 0; c < row.GetCellCount() && c < 16; ++c) {
                const std::string cell(row.GetCellAt(c).View());
                const std::string out = ms->ExpandTemplate(cell);
                if (cell.find('<') == std::string::npos)
                    Check(out == cell);
            }
        }
        // ExpandTemplate takes only the text, so kind and target are set on the message system by
        // hand, always as a matching pair from the same index.
        for (int kind = 0; kind <= 10; ++kind) {
            ms->m_targetKind = kind;
            ms->m_pTarget = targets[kind];
            const std::string out = ms->ExpandTemplate(text);
            if (text.find('<') == std::string::npos)
                Check(out == text);
        }
        // The flags build up over the three posts: first as the tactic was set up, then succeeded,
        // then succeeded with a delay message pending.
        ms->PostTacticMessage("", 9, &tactic);
        tactic.bSucceeded = true;
        ms->PostTacticMessage("DAY 1", 9, &tactic);
        tactic.bDelayMessagePending = true;
        ms->PostTacticMessage("", 9, &tactic);
        // The day is not advanced here, so every message must carry the game's present DayCount.
        for (size_t i = 0; i < ms->GetMessageCount(); ++i)
            Check(ms->GetMessage(i)->Date == game.DayCount);
        ms->WriteTagCheck(std::filesystem::path("/dev/null"));
    }
    // Runs after the block has destroyed the game, so that no pointer to it stays current for the
    // next input.
    GameData::SetCurrent(nullptr);
    return 0;
}
