// The animation table: the kinds of animated city objects read from
// "Animations.csv", and the model clones each kind's objects show.
#include <cstdlib>
#include <memory>

#include "CObject3D.h"
#include "CityAnimatedObjects.h"
#include "CrowdTables.h"
#include "CsvTable.h"
#include "Object3DManager.h"

namespace {

// The map owns its entries through raw pointers; only ClearCrowdAnimationTable frees them.
struct CrowdAnimationState {
    std::string folder;
    std::map<std::string, CCityAnimationEntry*> entries;
};

CrowdAnimationState& CrowdAnimations()
{
    // Built on first use, so callers do not depend on the order in which static objects are
    // initialised.
    static CrowdAnimationState state;
    return state;
}

constexpr float kDegreesToRadians = 0.017453292f;

} // namespace

NiPointer<NiAVObject> CCityAnimationEntry::CreateModel()
{
    Object3DManager* models = Object3DManager::Get();
    // The file is loaded only when no template name is known or no clone can be made from it,
    // which spares later objects the load.
    if (!templateName.empty())
        if (NiPointer<CObject3D> clone = models->CloneByName(templateName.c_str()))
            return NiPointer<NiAVObject>(static_cast<CObject3D*>(clone));
    if (models->LoadFile(modelPath.c_str()) <= 0)
        return nullptr;
    // Must directly follow the load, since it clones whichever template came last.
    NiPointer<CObject3D> clone = models->CloneMostRecent();
    if (!clone)
        return nullptr;
    // Clones keep their template's name.
    templateName = clone->NameText() ? clone->NameText() : "";
    return NiPointer<NiAVObject>(static_cast<CObject3D*>(clone));
}

int LoadCrowdAnimationTable(const std::string& folder)
{
    CrowdAnimationState& state = CrowdAnimations();
    state.folder = folder;
    CsvTable table;
    std::string why;
    // A failed read keeps the entries of earlier loads and returns their count, though the folder
    // has already been replaced.
    if (!ReadCrowdTable(table, folder + "Animations.csv", &why)) {
        ReportUnreadCrowdTable(folder + "Animations.csv", why);
        return static_cast<int>(state.entries.size());
    }
    ReportCrowdCells(table, folder + "Animations.csv", {table.GetColumnIndex("Type")}, "Name",
                     {"Scale", "Speed", "ZOffset", "Rotation"});
    // Row 0 is skipped as the header.
    for (int r = 1; r < table.GetRowCount(); ++r) {
        const CsvRow& cells = table.GetRow(r);
        const std::string name = cells.GetCell("Name").ToStdString();
        const std::string fileName = cells.GetCell("Filename").ToStdString();
        // A row dropped for its file name does not claim its name, so a later row with the same
        // name can still be taken.
        if (state.entries.count(name) != 0 || !IsSafeCrowdFileName(fileName))
            continue;
        auto entry = std::make_unique<CCityAnimationEntry>();
        entry->name = name;
        entry->modelPath = folder + fileName;
        entry->scale = CrowdCellFloat(table, r, "Scale");
        entry->speed = CrowdCellFloat(table, r, "Speed");
        // Cycle types are 0 to 2; anything else loops.
        const int32_t cycle = table.GetInt(r, "Type");
        entry->cycle = cycle >= 0 && cycle <= 2 ? cycle : 0;
        entry->zOffset = CrowdCellFloat(table, r, "ZOffset");
        // The table gives degrees: 90 is stored as about 1.5708.
        entry->rotation = CrowdCellFloat(table, r, "Rotation") * kDegreesToRadians;
        // The name was checked to be absent above, so the insert takes place and the map takes
        // over the released pointer.
        state.entries.emplace(name, entry.release());
    }
    return static_cast<int>(state.entries.size());
}

void ClearCrowdAnimationTable()
{
    CrowdAnimationState& state = CrowdAnimations();
    state.folder.clear();
    // Animated objects keep a pointer to their entry and read it at every placement, so they must
    // be deleted before the table is cleared.
    for (auto& [name, entry] : state.entries)
        delete entry;
    state.entries.clear();
}

// The pointer stays valid while further tables are loaded, because entries are never replaced, and
// ends with the next clear.
CCityAnimationEntry* FindCrowdAnimation(const std::string& name)
{
    const auto& entries = CrowdAnimations().entries;
    const auto it = entries.find(name);
    return it == entries.end() ? nullptr : it->second;
}

const std::map<std::string, CCityAnimationEntry*>& CrowdAnimationTable() { return CrowdAnimations().entries; }
const std::string& CrowdAnimationTableFolder() { return CrowdAnimations().folder; }
