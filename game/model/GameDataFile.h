// The records of the saved-game and scenario file that stand beside the game
// itself: the header the load and save screens read on its own, the wrapper
// that carries the game's object record, and the survey opinion patterns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ZQSerialize.h"
#include "sDate.h"

class GameData;
class VictoryCondition;
class ZQArchive;

// The file's tag, written ahead of the header: 13 characters and a zero.
inline constexpr std::string_view kGameDataFileTag = "VLTR GameData";

class GameDataHeader : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(GameDataHeader)

public:
    // Longest tag a reader takes before it gives up.
    static constexpr int kMaxTagChars = 100;

    GameDataHeader();
    ~GameDataHeader() override;

    // Copies the fields from the running game. The victory conditions are
    // the game's own objects, not copies.
    void FillFromGameData(const GameData& game);
    // Loading steps the file behind this header reports.
    int32_t GetLoadingStepCount() const;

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
    // Not owned: the game's list, or objects the reader hands on.
    std::vector<VictoryCondition*> m_victoryConditions;
    std::string m_sPictureFile;  // not saved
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
