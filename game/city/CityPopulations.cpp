// A city's ambient people and traffic: created from the crowd tables into
// the city's planner, cleared by kind.
#include "CityPopulations.h"

#include <algorithm>
#include <iterator>

#include "Actor2DTemplate.h"
#include "AgentStates.h"
#include "CActor2D.h"
#include "CCityTileGrid.h"
#include "CRoadGraph.h"
#include "CrowdTables.h"
#include "PathPlanner.h"
#include "PedestrianAgent.h"
#include "VehicleAgent.h"
#include "VehicleTableRow.h"
#include "platform/crt/CrtRand.h"

namespace {
// Populate marks its agents with these kinds and Clear deletes by them, so the two must stay in
// step.
constexpr int kTrafficAgentKind = 4;
constexpr int kPedestrianAgentKind = 2;
// Tiles of border on each side that get no ambient life.
constexpr int64_t kPopulationBorderTiles = 6;
} // namespace

// A city of 16 by 10 tiles gives 10 * 4 = 40. The sides are widened to signed 64 bits before the
// subtraction, as a small unsigned side would wrap round to a huge one.
int64_t CityPopulationArea(uint32_t cols, uint32_t rows)
{
    // Each side is clamped on its own: the product of two negative sides
    // would give a small city a crowd.
    const int64_t across = std::max<int64_t>(int64_t{cols} - kPopulationBorderTiles, 0);
    const int64_t down = std::max<int64_t>(int64_t{rows} - kPopulationBorderTiles, 0);
    return across * down;
}

// An area of 40 gives 600 people; an area of 0 still gives one.
int64_t AmbientPeopleCount(int64_t area) { return std::max<int64_t>(15 * area, 1); }

// Whole-number division: an area of 40 gives 10, and areas below 8 give one.
int64_t AmbientPoliceCount(int64_t area) { return std::max<int64_t>(area / 4, 1); }

// The smaller of two limits, by area and by variety: area 40 with 12 types gives min(120, 36) =
// 36. With no types it is 0, and Populate then places nothing.
int64_t AmbientVehicleCount(int64_t area, size_t vehicleTypes)
{
    return std::min<int64_t>(std::max<int64_t>(3 * area, 1), 3 * static_cast<int64_t>(vehicleTypes));
}

// ---------------------------------------------------------------------------

CVehicleAgent* CTrafficPopulation::CreateVehicle(VehicleTableRow* row)
{
    if (!row || !m_pPlanner || !m_pPlanner->GetCity())
        return nullptr;
    auto* vehicle = new CVehicleAgent(row);
    // The planner owns the vehicle only once it has accepted it; until then it must be deleted
    // here.
    if (!m_pPlanner->AddAgent(vehicle)) {
        delete vehicle;
        return nullptr;
    }
    return vehicle;
}

CVehicleAgent* CTrafficPopulation::CreateVehicleByName(const std::string& name)
{
    const auto& rows = CrowdVehicleTable();
    const auto it = rows.find(name);
    return it == rows.end() ? nullptr : CreateVehicle(it->second);
}

// Counts rows in the table's own order, the same order in which Populate adds up the weights, so
// its index finds the row that was drawn.
CVehicleAgent* CTrafficPopulation::CreateVehicleByIndex(int64_t n)
{
    const auto& rows = CrowdVehicleTable();
    if (n < 0 || n >= static_cast<int64_t>(rows.size()))
        return nullptr;
    return CreateVehicle(std::next(rows.begin(), static_cast<std::ptrdiff_t>(n))->second);
}

// Walks the road nodes once and places at most `most` vehicles, spaced out so that they do not
// crowd the start of the node list.
void CTrafficPopulation::Populate(const CCityTileGrid& grid)
{
    const CRoadGraph* roads = grid.GetRoadGraph();
    const auto& rows = CrowdVehicleTable();
    if (!roads)
        return;
    const int64_t most = AmbientVehicleCount(CityPopulationArea(grid.GetCols(), grid.GetRows()), rows.size());
    if (most <= 0)
        return;
    // 200 nodes for 36 vehicles give a stride of 5. With fewer nodes than vehicles it is 0, and
    // every node is considered.
    const int64_t stride = static_cast<int64_t>(roads->GetNodes().size()) / most;
    // Negative weights count as none.
    int64_t sum = 0;
    for (const auto& [name, row] : rows)
        sum += std::max(row->distribution, 0);
    const CCityCellRect area = grid.GetInnerBounds();

    int64_t skip = 0;
    int64_t count = 0;
    for (CRoadNode* node : roads->GetNodes()) {
        if (count >= most)
            break;
        // After a stride of 5 is set, four nodes are passed over and the fifth is considered. If
        // that one is unsuitable, `skip` is not reset, so the very next node is tried.
        const bool considered = skip <= 1;
        --skip;
        if (!considered)
            continue;
        const NiPoint3& at = node->GetPosition();
        const bool inside = at.x > area.left && at.x < area.right && at.y > area.bottom && at.y < area.top;
        if (node->occupant || node->GetLinks().empty() || !inside)
            continue;
        // Set before the draw, so a node where no vehicle results still uses up its stride.
        skip = stride;
        const int draw = crt::rand();
        int64_t f = sum > 0 ? draw % sum : 0;
        // Zero leaves the node empty. It also must not reach the loop below, which would stop at
        // the first row even if its weight were 0.
        if (f == 0)
            continue;
        int64_t index = 0;
        for (const auto& [name, row] : rows) {
            // With weights 3, 0 and 2, f from 1 to 3 picks row 0. For f = 4 the remainder goes 1,
            // 1, -1 and picks row 2; the row without weight cannot be chosen.
            f -= std::max(row->distribution, 0);
            if (f <= 0)
                break;
            ++index;
        }
        CVehicleAgent* vehicle = CreateVehicleByIndex(index);
        if (!vehicle)
            continue;
        // Only vehicles that were made are counted, so the spawn indexes run without gaps.
        vehicle->SetSpawnIndex(static_cast<int>(count));
        vehicle->SetKind(kTrafficAgentKind);
        // Placed first, so that the traffic state starts on a vehicle that already stands at its
        // node.
        PlaceOnRoad(vehicle, node);
        vehicle->ChangeState(StateVehicleTraffic());
        ++count;
    }
}

void CTrafficPopulation::Clear()
{
    if (m_pPlanner)
        m_pPlanner->DeleteAgentsOfKind(kTrafficAgentKind);
}

// ---------------------------------------------------------------------------

CPedestrianAgent* CPedestrianPopulation::CreatePersonByName(const std::string& modelName)
{
    NiPointer<CActor2D> actor = Actor2DManager::Get()->CreateActor(modelName.c_str());
    // Returning here releases the actor through its counted pointer.
    if (!actor || !m_pPlanner || !m_pPlanner->GetCity())
        return nullptr;
    auto* person = new CPedestrianAgent(actor);
    if (!m_pPlanner->AddAgent(person)) {
        delete person;
        return nullptr;
    }
    return person;
}

// The column's weights are shares of 1000. With weights 300 and 500, draws 0 to 299 take the first
// character, 300 to 799 the second, and 800 to 999 give null.
CPedestrianAgent* CPedestrianPopulation::CreatePersonByIndex(int column)
{
    if (column < 0 || column >= kCrowdDistributionColumns)
        return nullptr;
    const int draw = crt::rand() % 1000;
    int64_t sum = 0;
    for (const auto& [name, row] : CrowdCharacterTable()) {
        sum += std::max(row.distribution[column], 0);
        if (draw < sum)
            return CreatePersonByName(name);
    }
    return nullptr;
}

// A person who cannot be made is skipped and not tried again, so the counts are upper limits.
void CPedestrianPopulation::Populate(const CCityTileGrid& grid)
{
    const int64_t area = CityPopulationArea(grid.GetCols(), grid.GetRows());
    int spawned = 0;
    auto settle = [&spawned](CPedestrianAgent* person) {
        if (!person)
            return;
        // People and police share this counter, so the police indexes follow on from the last
        // person's.
        person->SetSpawnIndex(spawned++);
        person->SetKind(kPedestrianAgentKind);
        person->ChangeState(StateWander());
    };
    for (int64_t i = AmbientPeopleCount(area); i > 0; --i)
        settle(CreatePersonByIndex(0));
    for (int64_t i = AmbientPoliceCount(area); i > 0; --i)
        settle(CreatePersonByName("Cop"));
}

// Goes by kind through the planner, which owns the agents; no list of them is kept here.
void CPedestrianPopulation::Clear()
{
    if (m_pPlanner)
        m_pPlanner->DeleteAgentsOfKind(kPedestrianAgentKind);
}
