// A segment of the outline graph or of a transport path between two
// vertices (either may be a map feature). The edge owns neither.
#pragma once

#include "Vertex2D.h"

class Edge2D : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(Edge2D)
public:
    Edge2D() = default;
    Edge2D(Vertex2D* a, Vertex2D* b) : terminus0(a), terminus1(b) {}

    bool HasTerminus(const Vertex2D* v) const { return v == terminus0 || v == terminus1; }
    bool Joins(const Vertex2D* a, const Vertex2D* b) const { return HasTerminus(a) && HasTerminus(b); }
    // Squared distance from (x, y) to the segment, each step rounded to a
    // float; a segment of zero length measures to terminus0. Both termini
    // must be set.
    float SquaredDistanceTo(float x, float y) const;

    Vertex2D* terminus0 = nullptr;
    Vertex2D* terminus1 = nullptr;
};

bool SerializeEdge2DPtr(ZQArchive& ar, Edge2D** member, std::string_view name);
