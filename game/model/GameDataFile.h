// The records of the saved-game and scenario file that stand beside the game
// itself: the header the load and save screens read on its own, the wrapper
// that carries the game's object record, and the survey opinion patterns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ZQSerialize.h"
#include "sDate.h"

class GameData;
class VictoryCondition;
class ZQArchive;
class ZQFileStream;

// The file's tag, written ahead of the header: 13 characters and a zero.
inline constexpr std::string_view kGameDataFileTag = "VLTR GameData";

class GameDataHeader : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(GameDataHeader)

public:
    // Longest tag a reader takes before it gives up.
    static constexpr int kMaxTagChars = 100;

    GameDataHeader();
    GameDataHeader(const GameDataHeader&) = delete;
    GameDataHeader& operator=(const GameDataHeader&) = delete;
    // Frees the victory conditions only when a read on its own made them.
    ~GameDataHeader() override;

    // Copies the fields from the running game. The victory conditions are
    // the game's own objects, not copies.
    void FillFromGameData(const GameData& game);
    // Copies every field; the victory conditions are shared, never owned by
    // the copy.
    void CopyFrom(const GameDataHeader& other);
    // Fills the header from a file for the load and save screens: 1 when
    // the saved file's header was read, 2 when the path names a scenario's
    // CSV form whose header was read, 0 on failure (this header is then
    // unchanged). The victory conditions read here belong to this header.
    int32_t ReadFromFile(const std::string& path);
    // The same read of a saved file from its first bytes, which the caller
    // holds (the whole file or a start of it): 1 when they hold the tag and
    // the header, 0 otherwise (this header then unchanged; a start cut too
    // short fails as a short file does). The victory conditions read here
    // belong to this header.
    int32_t ReadFromBytes(const uint8_t* data, size_t size);
    // Loading steps the file behind this header reports.
    int32_t GetLoadingStepCount() const;
    // Scenario import: fills the header from a scenario's CSV form. `path`
    // is the data path of its "Scenario.csv" (".csv" in any letter case).
    // False for another extension, an unreadable "Scenario.csv", a
    // "Cities.csv" without city rows or a "VictoryConditions.csv" without
    // victory conditions; the steps before the failing one have filled
    // their fields. The victory conditions read here belong to this header.
    bool ReadFromScenarioCsv(const std::string& path);

    // The tag one char value at a time, the terminating zero included.
    static bool WriteTag(ZQArchive& ar, std::string_view tag);
    // Reads chars until a zero, maxChars stored or the end of the data.
    static bool ReadTag(ZQArchive& ar, std::string& tag, int maxChars);

    std::string m_sTitle;
    sDate m_date;
    std::string m_sPlayerName;
    int32_t m_nDifficulty = 0;  // saved as "count"
    std::string m_sScenarioPath;
    int32_t m_nCityCount = 0;
    std::string m_sDescription;
    std::string m_sNationalMap;
    std::string m_sReasonForEnding;
    // The game's list (not owned), or, after ReadFromFile, this header's own.
    std::vector<VictoryCondition*> m_victoryConditions;
    std::string m_sPictureFile;  // not saved

private:
    // Frees what ReadFromFile made, when this header made it.
    void FreeOwnVictoryConditions();
    // The tag and header of a saved file, into `read`.
    static bool ReadBinaryHeader(ZQFileStream& stream, GameDataHeader& read);
    // Takes every field of `read`, and its victory conditions with their
    // ownership.
    void TakeRead(GameDataHeader& read);

    bool m_bOwnsVictoryConditions = false;
};

// Carries the game's object record in the file.
class GameDataSerialize : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(GameDataSerialize)

public:
    GameDataSerialize() = default;
    explicit GameDataSerialize(GameData* game) : m_pkGameData(game) {}
    ~GameDataSerialize() override = default;

    // Refuses (false, nothing read or written) while m_pkGameData is null.
    GameData* m_pkGameData = nullptr;
};

// Values for the survey answers -2, -1, 0, 1 and 2, in that order.
class OpinionPattern : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(OpinionPattern)

public:
    static constexpr int kNumAnswers = 5;

    OpinionPattern() = default;
    OpinionPattern(const OpinionPattern&) = default;
    OpinionPattern& operator=(const OpinionPattern&) = default;
    ~OpinionPattern() override = default;

    int32_t m_pattern[kNumAnswers] = {0, 0, 0, 0, 0};
};

// Marks the game whose body is being read on this thread. A second game
// record met inside that body is refused: it may not become current nor be
// taken as a member.
class GameBodyReadScope {
public:
    explicit GameBodyReadScope(GameData* game);
    ~GameBodyReadScope();
    GameBodyReadScope(const GameBodyReadScope&) = delete;
    GameBodyReadScope& operator=(const GameBodyReadScope&) = delete;

    // False for a game read inside another game's body.
    bool Accepted() const { return m_bAccepted; }
    // The game whose body this thread is reading, or null.
    static GameData* Current();

private:
    GameData* m_pPrevious = nullptr;
    bool m_bAccepted = true;
};

// The last step of a save, the rename of the finished temporary file over
// the target. Tests replace it to make it fail; null restores std::rename.
using SaveFileRenameFn = int (*)(const char* from, const char* to);
void SetSaveFileRenameForTests(SaveFileRenameFn fn);
