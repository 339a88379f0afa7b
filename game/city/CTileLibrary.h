// The process-wide cache of tile definitions, read by name from an ordered
// list of search folders.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CCityTileExt.h"

class CTileLibrary {
public:
    CTileLibrary() = default;
    // Deletes every definition.
    ~CTileLibrary();
    CTileLibrary(const CTileLibrary&) = delete;
    CTileLibrary& operator=(const CTileLibrary&) = delete;

    // The one library of the process.
    static CTileLibrary& Get();

    // Stores the folder with exactly one trailing backslash; false, adding
    // nothing, unless it names an existing readable folder (a data path).
    bool AddSearchFolder(const std::string& folder);
    // The cached definition; loads nothing.
    CCityTileExt* Find(const std::string& name) const;
    // Makes sure the definition is cached with the models of variant
    // `which` (0..3, 4 all) loaded: a cached one loads the models only;
    // otherwise the folders are tried from the last added. The name comes
    // from layout files: one with a folder separator, a drive or ".." is
    // refused without opening anything. A name that cannot be had is
    // written to the error log, once until Clear.
    bool GetTile(const std::string& name, int which);
    // False when the name is cached already (the caller keeps the
    // definition); otherwise the library owns it.
    bool Add(CCityTileExt* definition);
    // Frees the cells' byte grids of every definition, in name order.
    void FreeAllCellGrids();
    // Deletes every definition; the search folders stay.
    void Clear();

    const std::vector<std::string>& GetSearchFolders() const { return m_kFolders; }
    size_t GetCount() const { return m_kDefinitions.size(); }

private:
    std::map<std::string, std::unique_ptr<CCityTileExt>> m_kDefinitions;
    std::vector<std::string> m_kFolders;
    std::set<std::string> m_kReported;
};
