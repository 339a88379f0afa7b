// A point of the national map's outline graph or of a transport path; the
// base of the map features, so edges can end at a feature.
#pragma once

#include "NiPointer.h"
#include "ZQArchive.h"
#include "ZQSerialize.h"
#include "gbuiRectangle.h"

struct MapPoint {
    float x = 0.0f;
    float y = 0.0f;
};

class Vertex2D : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(Vertex2D)
public:
    Vertex2D();
    // An authored vertex: the point and a small blue marker at it, not yet
    // attached to any scene.
    Vertex2D(int32_t x, int32_t y);
    Vertex2D(const Vertex2D&) = delete;
    Vertex2D& operator=(const Vertex2D&) = delete;
    // Takes the marker out of the scene it is in.
    ~Vertex2D() override;

    // The marker at the point when there is none yet (a read vertex).
    void MakeMarker();

    MapPoint m_point;
    NiPointer<gbuiRectangle> m_marker;
};

// Detaches a drawable node from its parent, if it has one.
class NiAVObject;
void DetachFromParent(NiAVObject* node);
class NiTexture;
// A texture read from a file goes back to the toolkit's texture manager
// under its file name; made textures are not the manager's. True when it
// went back.
bool ReturnManagedTexture(NiTexture* texture);

// Pointer members of the map's classes, read with a fix-up when the object
// comes later in the file.
bool SerializeVertex2DPtr(ZQArchive& ar, Vertex2D** member, std::string_view name);
