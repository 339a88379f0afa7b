// Map vertices: their record and the marker an authored vertex shows.
#include "Vertex2D.h"

#include "NiNode.h"
#include "NiSourceTexture.h"
#include "gbuiLib.h"
#include "gbuiRectangle.h"

// 1 the point.
ZQ_IMPLEMENT_SERIAL(Vertex2D, ZQSerializeBase, 1)

Vertex2D::Vertex2D() = default;

Vertex2D::Vertex2D(int32_t x, int32_t y) : m_point{static_cast<float>(x), static_cast<float>(y)} { MakeMarker(); }

void Vertex2D::MakeMarker()
{
    // An existing marker is kept and not moved, so a later change to m_point does not reach it
    // through this call.
    if (!m_marker)
        m_marker = new gbuiRectangle(m_point.x, m_point.y, 10.0f, 10.0f, 2.0f, NiColorA(0.2f, 0.2f, 0.8f, 1.0f), 3, 1.0f,
                                     1.0f, nullptr, 0, 0, 0, 0);
}

Vertex2D::~Vertex2D()
{
    // Dropping m_marker does not by itself unlink its node from a parent, so it is detached first.
    // A vertex that was read may have no marker.
    if (m_marker)
        DetachFromParent(m_marker->GetNode());
}

void DetachFromParent(NiAVObject* node)
{
    if (node && node->GetParent())
        node->GetParent()->RemoveChildNode(node);
}

bool ReturnManagedTexture(NiTexture* texture)
{
    // The cast gives null for a null texture and for one of another type, so both answer false
    // here.
    auto* source = dynamic_cast<NiSourceTexture*>(texture);
    if (!source || !source->GetFileName() || !*source->GetFileName())
        return false;
    // Without a toolkit or texture manager nothing is released, yet the answer is still true for a
    // named file texture, so the caller lets go of it.
    if (gbuiLib::Exists())
        if (TextureManager* textures = gbuiLib::Get()->GetTextureManager())
            textures->ReleaseTexture(source->GetFileName());
    return true;
}

bool Vertex2D::Serialize(ZQArchive& ar)
{
    // x is written before y, and derived records begin with this one, so a change here shifts
    // theirs too.
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeFloat(ar, &m_point.x, "m_point.x");
    SerializeFloat(ar, &m_point.y, "m_point.y");
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool SerializeVertex2DPtr(ZQArchive& ar, Vertex2D** member, std::string_view name)
{
    return SerializePointer<Vertex2D>(ar, member, name);
}
