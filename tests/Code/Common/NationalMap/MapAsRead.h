// A small map as a file leaves it, for the scene tests.
#pragma once

#include "CVectorMap.h"

namespace maptest {

// As a file leaves a map: vertices and a feature without markers, nothing
// attached. A triangle outline, one band edge and one band edge without
// ends, two regions, two features and a path over one vertex of its own.
inline void FillAsRead(CVectorMap& map)
{
    // A file opened is read into a cleared map.
    map.SetupDefaults();
    map.Clear();
    map.m_countryName = "Kestria";
    map.m_countryNameLocation = {40, 30};
    for (const MapPoint p : {MapPoint{100, 100}, MapPoint{500, 100}, MapPoint{300, 400}}) {
        map.m_vertices.push_back(new Vertex2D());
        map.m_vertices.back()->m_point = p;
    }
    map.m_edges = {new Edge2D(map.m_vertices[0], map.m_vertices[1]), new Edge2D(map.m_vertices[1], map.m_vertices[2]),
                   new Edge2D(map.m_vertices[2], map.m_vertices[0]), new Edge2D(nullptr, map.m_vertices[0])};
    map.m_bandEdges = {map.m_edges[1], map.m_edges[3]};
    CRegionData* capital = map.AddRegion();
    capital->m_regionNameLocation = {200, 120};
    CRegionData* coast = map.AddRegion();
    coast->m_regionNameLocation = {310, 280};
    auto* city = new InteractiveMapFeature();
    city->m_point = {320, 270};
    auto* farm = new InteractiveMapFeature(6u, 400, 300);
    map.m_features = {city, farm};
    auto* rail = new CTransportPath(CTransportPath::kRailroad);
    auto* bend = new Vertex2D();
    bend->m_point = {350, 290};
    rail->m_startIMF = city;
    rail->m_endIMF = farm;
    rail->m_vertices = {bend};
    rail->m_edges = {new Edge2D(city, bend), new Edge2D(bend, farm)};
    map.m_paths = {rail};
}

}  // namespace maptest
