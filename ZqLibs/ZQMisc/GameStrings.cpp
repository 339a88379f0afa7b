// The game's string table: created from "Strings.txt" at start-up, and its lookups.
#include "GameStrings.h"

#include "ZqStringTable.h"

GameStrings::GameStrings() = default;
GameStrings::~GameStrings() = default;

bool GameStrings::Create(const char* path)
{
    m_pTable = std::make_unique<ZqStringTable>();
    m_pTable->m_dwFlags |= ZqStringTable::kReportMissing;
    return m_pTable->LoadCsvFile(ZqString(path ? path : ""), '|');
}

void GameStrings::Destroy() { m_pTable.reset(); }

ZqString GameStrings::GetLocalizedString(const ZqStringAllocBase& id) const
{
    if (!m_pTable)
        return ZqString(kNoTableText);
    // Copied under the table's lock: a miss on another thread may insert
    // into the table or rewrite a not-found text meanwhile.
    return m_pTable->GetStringCopy(id, ZqStringTable::kCurrentLanguage);
}

ZqString GameStrings::GetLocalizedString(const char* id) const { return GetLocalizedString(ZqString(id ? id : "")); }
