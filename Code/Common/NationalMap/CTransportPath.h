// One road, railroad or sea lane of the national map, from one map feature
// through its own vertices to another, with its travel time and the
// temporary change scripts make to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Edge2D.h"
#include "TexturedThickLine.h"

class InteractiveMapFeature;

class CTransportPath : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(CTransportPath)
public:
    enum PathType : uint32_t { kPrimaryRoad = 0, kSecondaryRoad = 1, kRailroad = 2, kSeaLane = 3 };

    CTransportPath() = default;
    explicit CTransportPath(uint32_t pathType) : m_pathType(pathType) {}
    CTransportPath(const CTransportPath&) = delete;
    CTransportPath& operator=(const CTransportPath&) = delete;
    // Deletes the path's own vertices and edges, never its end features.
    ~CTransportPath() override;

    // --- Geometry queries (CTransportPathEdit.cpp)
    // terminus1 of the last edge, else the start feature.
    Vertex2D* GetLastPoint() const;
    // A terminus of the first or the last edge; false without edges.
    bool IsEndVertex(const Vertex2D* v) const;
    bool ContainsVertex(const Vertex2D* v) const;
    // Some edge within the radius (at exactly the radius counts).
    bool IsNearPoint(int32_t x, int32_t y, int32_t radius) const;
    // The first own vertex within r on both axes, or null.
    Vertex2D* FindVertexNear(int32_t x, int32_t y, int32_t r) const;
    void DeleteEdges();
    void DeleteVertices();

    // --- Authoring (CTransportPathEdit.cpp); the editing lines hang under
    // the current map's root node.
    // The first feature starts the path; a later one closes it with an edge
    // and a line, names the path and finishes it. A null feature or an end
    // vertex is ignored.
    void AddEndFeature(InteractiveMapFeature* feature);
    // Appends an intermediate vertex with an edge and a line; false without
    // a start, for a vertex the path has, or without a current map.
    bool AddVertex(Vertex2D* vertex);
    // After a vertex or feature moved: the lines of its edges follow it.
    void OnVertexMoved(const Vertex2D* vertex);
    void SetLineColor(const NiColorA& color);
    // Detaches the lines, hands back their textures and lets them go.
    void DeleteLines();
    // The editing view: a marker per intermediate vertex and one plain line
    // per edge with both termini, under the current map's root; the old
    // lines go first.
    void BuildEditLines();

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

    std::vector<Vertex2D*> m_vertices;  // owned, start to end
    std::vector<Edge2D*> m_edges;       // owned, in order
    // Features are the map's; the path does not own them.
    InteractiveMapFeature* m_startIMF = nullptr;
    InteractiveMapFeature* m_endIMF = nullptr;
    uint32_t m_pathType = kPrimaryRoad;
    bool m_finished = false;
    std::string m_name;
    float m_travelTime = 0.0f;  // days along the whole path
    float m_lineWidth = 2.0f;   // of the editing lines; not saved
    // The drawn segments, one per edge the editing made (or the scene
    // built); not saved.
    std::vector<NiPointer<TexturedThickLine>> m_lines;

private:
    // The green line of an edge the editing adds, attached to the map.
    bool AppendEditingLine(const Vertex2D* from, const Vertex2D* to);

    // Not saved: a read path has no change pending. 0 days means none.
    float m_restoreTravelTime = 0.0f;
    int32_t m_daysLeft = 0;
};
