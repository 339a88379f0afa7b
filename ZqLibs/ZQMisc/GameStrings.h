// The game's localised texts: the one string table the application creates
// at start-up from "Strings.txt" and the lookup its screens, panes and the
// loading thread go through.
#pragma once

#include <memory>

#include "ZQString.h"

class ZqStringTable;

class GameStrings {
public:
    // The file the game reads its texts from, relative to the current folder.
    static constexpr const char* kDefaultPath = "Strings.txt";
    // Answered for every lookup while there is no table.
    static constexpr const char* kNoTableText = "<No String Table>";

    GameStrings();
    ~GameStrings();
    GameStrings(const GameStrings&) = delete;
    GameStrings& operator=(const GameStrings&) = delete;

    // Creates the table (replacing any earlier one) with missing identifiers
    // reported, and fills it from `path` with the '|' separator. A missing
    // file leaves an empty table, in which every lookup shows the not-found
    // text; the answer says whether the file was read. Call while no other
    // thread looks texts up.
    bool Create(const char* path = kDefaultPath);
    // Deletes the table. Same condition as Create.
    void Destroy();

    // A copy of the text of `id` in the table's current language, or
    // kNoTableText without a table. Safe from the main and loading threads
    // at once.
    ZqString GetLocalizedString(const ZqStringAllocBase& id) const;
    ZqString GetLocalizedString(const char* id) const;

    ZqStringTable* GetTable() const { return m_pTable.get(); }

private:
    std::unique_ptr<ZqStringTable> m_pTable;
};
