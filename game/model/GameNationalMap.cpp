// The game's national map over the map model, and its reader.
#include "GameNationalMap.h"

#include <memory>

#include "gbuiFiles.h"
#include "gbuiLock.h"

namespace model {

namespace {

constexpr const char* kMapImageFolder = "./gui/images/";

// Sets the toolkit's root folder for the map's images and puts the
// caller's back when it goes.
class MapImageRoot {
public:
    MapImageRoot() : m_root(GetGbuiRootFolder()), m_sub(GetGbuiSubFolder()) { Enter(); }
    ~MapImageRoot()
    {
        // The root is the base folder, a separator and the sub-folder.
        const std::string base =
            m_root.size() >= m_sub.size() ? m_root.substr(0, m_root.size() - m_sub.size()) : m_root;
        SetGbuiRootFolder(base.c_str(), m_sub.c_str());
    }
    MapImageRoot(const MapImageRoot&) = delete;
    MapImageRoot& operator=(const MapImageRoot&) = delete;
    // Set again before each step, as a step may have changed it.
    void Enter() { SetGbuiRootFolder(kMapImageFolder, nullptr); }

private:
    std::string m_root;
    std::string m_sub;
};

}  // namespace

float GameNationalMap::GetTravelTime(const InteractiveMapFeature* from, const InteractiveMapFeature* to,
                                     const PoliticalOrg* alliance) const
{
    return m_map.GetTravelTime(from, to, alliance);
}

std::vector<CRegionData*> GameNationalMap::GetRegionRecords() const
{
    std::vector<CRegionData*> out;
    out.reserve(m_map.m_regions.size());
    for (const CRegionData& r : m_map.m_regions)
        out.push_back(const_cast<CRegionData*>(&r));
    return out;
}

INationalMap* ReadGameNationalMap(const std::string& file)
{
    gbuiLockGuard lock;
    MapImageRoot root;
    auto map = std::make_unique<GameNationalMap>();
    map->Map().SetupDefaults();
    if (!file.empty()) {
        root.Enter();
        // A missing file keeps the defaults silently, a damaged one with a
        // red line; either way nothing is drawn from it.
        if (map->Map().LoadFile(file)) {
            root.Enter();
            map->Map().BuildScene();
        }
    }
    return map.release();
}

bool CheckGameNationalMap(const std::string& file, std::string* why)
{
    gbuiLockGuard lock;
    MapImageRoot root;
    CVectorMap map;
    map.SetupDefaults();
    const bool loaded = map.LoadFile(file);
    const std::string problem = loaded ? EmptyNationalMapProblem(map) : map.GetLoadError();
    if (why)
        *why = problem;
    return loaded && problem.empty();
}

std::string EmptyNationalMapProblem(const CVectorMap& map)
{
    return map.EmptyMapProblem();
}

}  // namespace model
