// One road, railroad or sea lane of the national map, from one map feature
// to another, with its travel time and the temporary change scripts make to
// it. The path's geometry and file form come with the national map.
#pragma once

#include <cstdint>
#include <string>

#include "ZQSerialize.h"

class InteractiveMapFeature;

class CTransportPath : public ZQSerializeBase {
public:
    enum PathType : uint32_t { kPrimaryRoad = 0, kSecondaryRoad = 1, kRailroad = 2, kSeaLane = 3 };

    static const ZQClassInfo s_classInfo;
    const ZQClassInfo* GetClassInfo() const override { return &s_classInfo; }

    CTransportPath() = default;
    explicit CTransportPath(uint32_t pathType) : m_pathType(pathType) {}

    // "Railroad between " + start name + " and " + end name (and so on per
    // type); empty without both features or for an unknown type.
    void UpdateName();

    // Starts a temporary change: the current time is kept to restore, the
    // new time holds for `days` day ticks. The time is taken as given (0 and
    // negative included). With 0 days nothing restores it; a change made
    // while another is pending restores the pending change's time.
    void ChangeTravelTime(float travelTime, int32_t days);
    // One game day: a pending change counts down and, at 1 day or less,
    // gives the kept time back and ends.
    void TickDay();

    float GetRestoreTravelTime() const { return m_restoreTravelTime; }
    int32_t GetDaysLeft() const { return m_daysLeft; }

    // Features are the map's; the path does not own them.
    InteractiveMapFeature* m_startIMF = nullptr;
    InteractiveMapFeature* m_endIMF = nullptr;
    uint32_t m_pathType = kPrimaryRoad;
    bool m_finished = false;
    std::string m_name;
    float m_travelTime = 0.0f;  // days along the whole path

private:
    // Not saved: a read path has no change pending. 0 days means none.
    float m_restoreTravelTime = 0.0f;
    int32_t m_daysLeft = 0;
};
