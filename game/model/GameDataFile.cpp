// The saved file's header, the wrapper of the game's record and the survey
// opinion patterns.
#include "GameDataFile.h"

#include <algorithm>
#include <limits>
#include <set>

#include "GameData.h"
#include "ModelTypes.h"
#include "Phase.h"
#include "ZQArchive.h"

// GameDataHeader: 2 changes nothing of its own.
// 3 adds m_sReasonForEnding.
ZQ_IMPLEMENT_SERIAL(GameDataHeader, ZQSerializeBase, 3)
// GameDataSerialize and OpinionPattern: 1 is the only version.
ZQ_IMPLEMENT_SERIAL(GameDataSerialize, ZQSerializeBase, 1)
ZQ_IMPLEMENT_SERIAL(OpinionPattern, ZQSerializeBase, 1)

GameDataHeader::GameDataHeader() = default;

GameDataHeader::~GameDataHeader() { FreeOwnVictoryConditions(); }

void GameDataHeader::FreeOwnVictoryConditions()
{
    // A borrowed list is left as it is and only the flag is reset. The callers shown here replace
    // or refill the list right afterwards.
    if (m_bOwnsVictoryConditions) {
        // A damaged file may list one record twice: free it once.
        std::set<VictoryCondition*> distinct(m_victoryConditions.begin(), m_victoryConditions.end());
        for (VictoryCondition* vc : distinct)
            delete vc;
        m_victoryConditions.clear();
    }
    // From here on the header owns nothing. Code that fills the list with objects of its own must
    // set the flag again.
    m_bOwnsVictoryConditions = false;
}

void GameDataHeader::CopyFrom(const GameDataHeader& other)
{
    // Without this test a header that owns its conditions would delete them below and then copy
    // its own emptied list.
    if (&other == this)
        return;
    // Owned conditions go before the list is overwritten, since their pointers would otherwise be
    // lost. As the copied ones are shared, the source's conditions must live as long as this list
    // is used.
    FreeOwnVictoryConditions();
    m_sTitle = other.m_sTitle;
    m_date = other.m_date;
    m_sPlayerName = other.m_sPlayerName;
    m_nDifficulty = other.m_nDifficulty;
    m_sScenarioPath = other.m_sScenarioPath;
    m_nCityCount = other.m_nCityCount;
    m_sDescription = other.m_sDescription;
    m_sNationalMap = other.m_sNationalMap;
    m_sReasonForEnding = other.m_sReasonForEnding;
    m_victoryConditions = other.m_victoryConditions;
    m_sPictureFile = other.m_sPictureFile;
}

void GameDataHeader::FillFromGameData(const GameData& game)
{
    m_sTitle = game.Title;
    m_date = game.CurrentDate;
    m_sPlayerName = game.PlayerName;
    m_nDifficulty = game.DifficultyLevel;
    m_sScenarioPath = game.sScenPath;
    m_nCityCount = static_cast<int32_t>(std::min<size_t>(game.Cities.size(), std::numeric_limits<int32_t>::max()));
    m_sDescription = game.Description;
    m_sNationalMap = game.MapFile;
    m_sReasonForEnding = game.m_sReasonForEnding;
    // This has to come before the assignment. The other way round, a header that still owned its
    // earlier list would delete the game's own conditions.
    FreeOwnVictoryConditions();
    m_victoryConditions = game.VictoryConditions;
}

// Each city counts two steps, and the rest counts one, or two with a national map. Three cities
// and a map give 2 * 3 + 2 = 8; without the map it is 7.
int32_t GameDataHeader::GetLoadingStepCount() const
{
    // The city count comes from a file: the sum must not overflow.
    const int64_t steps = 2 * static_cast<int64_t>(m_nCityCount) + (m_sNationalMap.empty() ? 1 : 2);
    // With 2147483647 cities and a map the sum is 4294967296, which is brought down to 2147483647.
    return static_cast<int32_t>(
        std::clamp<int64_t>(steps, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool GameDataHeader::WriteTag(ZQArchive& ar, std::string_view tag)
{
    // The loop variable is a copy, because SerializeChar takes the address of a char it may also
    // write to when loading.
    for (char c : tag)
        SerializeChar(ar, &c, "tag");
    char zero = '\0';
    SerializeChar(ar, &zero, "tag");
    // The single calls are not checked one by one; the archive's state after the last one decides.
    return ar.IsOk();
}

// False means only that a character could not be read. A tag that reaches maxChars without a zero
// still returns true, cut off there, and it is the caller's comparison that refuses it.
bool GameDataHeader::ReadTag(ZQArchive& ar, std::string& tag, int maxChars)
{
    tag.clear();
    while (static_cast<int>(tag.size()) < maxChars) {
        char c = '\0';
        if (!SerializeChar(ar, &c, "tag"))
            return false;
        // The zero is consumed but not stored, so the text can be compared directly with
        // kGameDataFileTag.
        if (c == '\0')
            break;
        tag.push_back(c);
    }
    return true;
}

// One routine serves saving and loading, so the order of the calls is the layout of the file. The
// tag stands ahead of the versioned record, and a foreign file is refused before any field of this
// header is touched.
bool GameDataHeader::Serialize(ZQArchive& ar)
{
    if (ar.IsStoring()) {
        if (!WriteTag(ar, kGameDataFileTag))
            return false;
    } else {
        std::string tag;
        if (!ReadTag(ar, tag, kMaxTagChars) || tag != kGameDataFileTag)
            return false;
    }

    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeString(ar, &m_sTitle, "m_sTitle");
    m_date.Serialize(ar);
    SerializeString(ar, &m_sPlayerName, "m_sPlayerName");
    SerializeInt(ar, &m_nDifficulty, "count");
    SerializeString(ar, &m_sScenarioPath, "m_sScenarioPath");
    SerializeInt(ar, &m_nCityCount, "m_nCityCount");
    SerializeString(ar, &m_sDescription, "m_sDescription");
    SerializeString(ar, &m_sNationalMap, "m_sNationalMap");
    // Older files hold no reason at this place. Reading one skips the call and leaves the member
    // with the value it had.
    if (ZQInVersion(zqVersion, 3))
        SerializeString(ar, &m_sReasonForEnding, "m_sReasonForEnding");
    // Conditions from an earlier read are freed before the list is refilled. The flag stays false
    // afterwards, so taking ownership of the new ones is left to the caller.
    if (ar.IsLoading())
        FreeOwnVictoryConditions();
    model::SerializeRefList(ar, m_victoryConditions, "m_victoryConditions");
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

bool GameDataSerialize::Serialize(ZQArchive& ar)
{
    if (!m_pkGameData)
        return false;
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializePointer(ar, &m_pkGameData, "m_pkGameData");
    ZQ_SERIALIZE_END(ar);
    // The pointer is tested again because SerializePointer is given its address: a load that ends
    // without a game must not count as a success.
    return ar.IsOk() && m_pkGameData != nullptr;
}

bool OpinionPattern::Serialize(ZQArchive& ar)
{
    // The names are the record's field names and follow the index. A larger kNumAnswers needs a
    // further name here, or the added entry would be null.
    static const char* const kNames[kNumAnswers] = {"m_pattern[0]", "m_pattern[1]", "m_pattern[2]", "m_pattern[3]",
                                                      "m_pattern[4]"};
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    for (int i = 0; i < kNumAnswers; ++i)
        SerializeInt(ar, &m_pattern[i], kNames[i]);
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}
