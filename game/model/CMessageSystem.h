// How the game tells the player what happened. Posters hand in a tag and a
// target; the message system picks the tag's template, fills its
// placeholders from the game state, decides who sees the message and keeps
// every message of the game in one list, newest first, that the message
// panes read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <string>

#include "CsvTable.h"
#include "ZQSerialize.h"

class Character;
class GameData;
class PoliticalOrg;
class Tactic;
class ZQArchive;

// One message as the panes show it. Copied by value into and out of the list.
struct GameMessage {
    static constexpr const char* kNoHeadline = "***<Text to be added>***";

    int32_t Date = 0;      // the game's DayCount when posted
    int32_t Reserved = 0;  // always 0
    int32_t Origin = 0;    // CMessageSystem::MessageOrigin
    int32_t BroadcastClass = 0;  // CMessageSystem::BroadcastClass
    std::string MessageStub;
    std::string MessageHeadline = kNoHeadline;
    std::string MessageAdvisorName;
    std::string MessageText;
    std::string MessageLocation;
    bool Unread = true;
    bool Urgent = false;

    bool operator==(const GameMessage&) const = default;
};

class CMessageSystem : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(CMessageSystem)
    // Versions of the saved form that more than one place tests (the ladder
    // is above the registration in CMessageSystem.cpp).
    static constexpr int kVersionUrgentWaiting = 2;
    static constexpr int kVersionMessageLocation = 3;
    static constexpr int kVersionBiggestCity = 4;

public:
    // Which operation made a message.
    enum MessageOrigin : int32_t {
        kOriginTactic = 0,
        kOriginPost = 1,
        kOriginScript = 2,
        kOriginNoHeadline = 3,
    };
    // Who sees a message.
    enum BroadcastClass : int32_t {
        kBroadcastSecret = 0,
        kBroadcastPublic = 1,
        kBroadcastAdvisor = 2,
        kBroadcastVictory = 3,
    };
    // Once indexes of PostMessageNoHeadline: 1 and 2 post once per object.
    enum OnceIndex : int32_t {
        kOnceAlways = 0,
        kOnceNoMoney = 1,
        kOnceNoPeople = 2,
        kOnceLeaderWarning = 4,
    };

    static constexpr int kNumPicked = 5;
    static constexpr int kNumOnceFlags = 5;
    // Reason and consequence texts may hold placeholders themselves; deeper
    // nesting than this is left unexpanded (a text naming itself would never end).
    static constexpr int kMaxExpansionDepth = 4;

    CMessageSystem();
    CMessageSystem(const CMessageSystem&) = delete;
    CMessageSystem& operator=(const CMessageSystem&) = delete;
    // Frees the messages and tables; the game, targets and picks are not ours.
    ~CMessageSystem() override;

    // Victory-condition messages carry the condition's index as their target.
    static void* VictoryConditionTarget(int32_t index);

    // --- Posting ---------------------------------------------------------
    // A message from the generic template of the tag. An unknown tag posts
    // nothing; the last tag, kind and target are kept all the same.
    void PostMessage(const std::string& tag, int32_t targetKind, void* target);
    // As PostMessage without a headline, limited by the once index (0..4)
    // and urgent when asked. True when a message was built from a template.
    bool PostMessageNoHeadline(const std::string& tag, int32_t targetKind, void* target, int32_t onceIndex,
                               bool forceUrgent);
    // As PostMessage from the scenario's own templates. False for a tag no
    // template has (nothing is posted).
    bool PostScriptMessage(const std::string& tag, int32_t targetKind, void* target);
    // A tactic's message: the delay notice, the first day ("DAY 1") or the
    // outcome (any other tag). True when the message system has its game.
    bool PostTacticMessage(const std::string& tag, int32_t targetKind, Tactic* tactic);
    // The vignette table's caption for the text, expanded for the tactic; the
    // text itself when the table has none.
    std::string ExpandVignetteText(const std::string& text, Tactic* tactic);
    // The city a public message is placed in.
    std::string GetLocationText(Tactic* tactic);
    // A line on the state of the tactic's source character (jail, house
    // arrest, missing, dead); empty when there is nothing to say.
    std::string GetStatusPrefix(Tactic* tactic);
    // False when the once index refuses the post (and marks it otherwise).
    bool TestAndSetOnce(int32_t index);
    // True when a row after the header has the tag as its first cell.
    static bool HasTemplate(const CsvTable& table, const std::string& tag);
    // That row; null when there is none.
    static const CsvRow* FindTemplate(const CsvTable& table, const std::string& tag);

    // --- Placeholders ------------------------------------------------------
    // Replaces every "<NAME>" by its text for the current target. A '<'
    // without a closing '>' leaves the rest of the text as it stands. The
    // result is cut at kMaxExpandedText bytes, and only the first
    // kMaxUnknownTagLines unknown placeholders of a message are logged one
    // by one: a scenario's row may hold thousands.
    static constexpr size_t kMaxExpandedText = 32 * 1024;
    static constexpr int kMaxUnknownTagLines = 8;
    std::string ExpandTemplate(const std::string& text);
    // The text of one placeholder; its bare name, logged, when it is unknown
    // or cannot be filled.
    std::string SubstituteTag(const std::string& name);
    // The placeholder's number; an unknown name is added with 0.
    int32_t GetTagId(const std::string& name);

    // --- Reasons -----------------------------------------------------------
    // The reason lines for a comma-separated list of reason tags, for the
    // current target (a tactic); the game's reason rules decide.
    std::string BuildReasonsText(const std::string& list);
    // Whether the reason's test holds for the current target.
    bool ReasonApplies(const std::string& tag);

    // --- Placeholder report --------------------------------------------------
    // Adds one to both maps for every placeholder in the text.
    static void CountTags(const std::string& text, std::map<std::string, int32_t>& all,
                          std::map<std::string, int32_t>& source);
    // Writes "tagCheck.txt" in the working folder.
    void WriteTagCheck();
    // The same report into `file`; false when it cannot be written.
    bool WriteTagCheck(const std::filesystem::path& file);

    // --- Tables and the list -----------------------------------------------
    // Reads the templates of a scenario: "GenericMessages.csv" (and, with
    // vignettes, "VignetteText.csv") from the folder above the scenario
    // folder, "ScenarioMessages.csv" from the scenario folder. A missing
    // file leaves its table empty.
    void LoadTables(const std::filesystem::path& scenarioFolder, bool withVignettes = true);
    size_t GetMessageCount() const { return m_messages.size(); }
    // The message at `index`, 0 the newest; null outside the list.
    const GameMessage* GetMessage(size_t index) const;
    // Write access for the panes (marking read); null outside the list.
    GameMessage* GetMessage(size_t index);

    // Last post: tag, kind and target, and the persons chosen while filling it.
    std::string m_tag;
    int32_t m_targetKind = 0;  // a model::MessageTargetKind
    void* m_pTarget = nullptr;
    std::array<Character*, kNumPicked> m_picked{};
    GameData* my_GameData = nullptr;
    CsvTable m_genericTable;
    CsvTable m_scenarioTable;
    CsvTable m_vignetteTable;
    std::deque<GameMessage> m_messages;  // newest first
    bool UrgentMessageWaiting = false;   // the screens clear it
    std::array<int32_t, kNumOnceFlags> m_onceFlags{};
    std::map<std::string, int32_t> m_tagIds;
    bool m_firstPost = true;
    std::string HaveBiggestCity;

private:
    // Steps every post shares: last-post members, picks cleared, the log's
    // separator at the first post.
    void BeginPost(const std::string& tag, int32_t targetKind, void* target);
    GameMessage NewMessage(int32_t origin) const;
    void AddMessage(GameMessage&& message);
    // False when the table has no template of the tag.
    bool PostFromTable(const CsvTable& table, int32_t origin, const std::string& tag, int32_t targetKind,
                       void* target);
    // Applies the "Broadcast" cell; false when the value is unknown.
    bool ApplyBroadcast(const std::string& broadcast, GameMessage& message);
    void ChooseAdvisor(GameMessage& message);
    std::string GetSideHeadline(const Tactic& tactic);
    void WriteDebug(const std::string& line);
    void BuildTagIds();

    // Placeholder rules by target kind; each replaces `result` when it fires.
    void ApplyCommonRules(int32_t id, std::string& result);
    void ApplyTacticRules(int32_t id, const Tactic& tactic, std::string& result);
    // The person of a slot, chosen at its first use in a message.
    Character* GetPicked(int slot);
    Character* PickRandomMember(const PoliticalOrg* org) const;
    bool IsPicked(const Character* character) const;
    // The reason table's "Text" for a tag; empty when there is no such row.
    std::string ReasonText(const std::string& tag) const;

    int m_expansionDepth = 0;  // not saved
    // Unknown placeholders met in the message being expanded (not saved).
    int m_unknownTags = 0;
};
