// Lines and their data: the default connect flags, the flag bytes of the
// stream, and the line draw.
#include "NiLines.h"

#include <cstring>

#include "DebugText.h"
#include "NiModules.h"
#include "NiParticles.h"
#include "NiRenderer.h"
#include "NiStream.h"

// Implements line geometry as a data object that owns one flag byte per point and a geometry
// object that draws it. Both classes declare their create functions during static initialisation,
// so the main module can find them when it starts. In a file the flags follow the base geometry
// data, one byte per vertex, and the reader and writer must agree on that. After loading,
// LinkAfterLoad checks the class of the linked data, because GetLinesData casts without a check.
const NiTypeRecord NiLinesData::ms_RTTI("NiLinesData", &NiGeometryData::ms_RTTI);
const NiTypeRecord NiLines::ms_RTTI("NiLines", &NiGeometry::ms_RTTI);

namespace {
NiMainModuleGuard s_kLinesGuard;

// The bool exists so that its initialiser runs; nothing has to call a function to declare the two
// classes.
const bool s_bLinesDeclared = [] {
    NiDeclareCreateFunction("NiLinesData", NiLinesData::StreamCreate);
    return NiDeclareCreateFunction("NiLines", NiLines::StreamCreate);
}();
} // namespace

// --- NiLinesData

NiLinesData::NiLinesData(uint16_t vertices, NiPoint3* positions, NiColorA* colors, NiTexCoord* textures,
                         uint8_t textureSets, uint16_t method, uint8_t* flags)
    : NiGeometryData(vertices, positions, nullptr, colors, textures, textureSets, method), m_pkFlags(flags)
{
    // Four points get the flags 1, 0, 1, 0, which join 0-1 and 2-3. With no vertices the pointer
    // stays null.
    if (!m_pkFlags && vertices > 0) {
        m_pkFlags = new uint8_t[vertices];
        for (uint32_t i = 0; i < vertices; ++i)
            m_pkFlags[i] = (i % 2 == 0) ? 1 : 0;
    }
}

NiLinesData::~NiLinesData() { delete[] m_pkFlags; }

void NiLinesData::LoadFromStream(NiStream& stream)
{
    NiGeometryData::LoadFromStream(stream);
    if (stream.HasFailed())
        return;
    const uint32_t n = m_usVertices;
    if (n == 0)
        return;
    const int64_t left = stream.GetBytesLeft();
    // Checked before allocating, so a corrupt count cannot cause reads past the end. Each flag
    // takes one byte, so 100 points need at least 100 bytes left; a negative count of bytes left
    // skips the test.
    if (left >= 0 && n > static_cast<uint64_t>(left)) {
        stream.Fail("an array the file cannot hold");
        return;
    }
    m_pkFlags = new uint8_t[n];
    for (uint32_t i = 0; i < n; ++i)
        m_pkFlags[i] = stream.ReadUInt8();
}

void NiLinesData::SaveToStream(NiStream& stream)
{
    NiGeometryData::SaveToStream(stream);
    // The reader takes one byte a point whatever the data holds.
    for (uint32_t i = 0; i < m_usVertices; ++i)
        stream.WriteUInt8(m_pkFlags ? m_pkFlags[i] : 0);
}

bool NiLinesData::IsEquivalent(const NiObject* other) const
{
    if (!NiGeometryData::IsEquivalent(other))
        return false;
    const uint8_t* flags = static_cast<const NiLinesData*>(other)->m_pkFlags;
    // Each ! turns a pointer into a bool, so this is true when just one side has flags.
    if (!m_pkFlags != !flags)
        return false;
    // Compares raw bytes: flags 1 and 2 both join points but count as different. The length relies
    // on the base comparison having matched the vertex counts.
    return !m_pkFlags || std::memcmp(m_pkFlags, flags, m_usVertices) == 0;
}

void NiLinesData::AddDebugStrings(NiDebugStrings& lines) const
{
    NiGeometryData::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiLinesData"));
    lines.push_back(FormatDebugPointer("m_pkFlags", m_pkFlags));
}

// --- NiLines

NiLines::NiLines(uint16_t vertices, NiPoint3* positions, NiColorA* colors, NiTexCoord* textures,
                 uint8_t textureSets, uint16_t method, uint8_t* flags)
    : NiGeometry(new NiLinesData(vertices, positions, colors, textures, textureSets, method, flags))
{
}

NiObject* NiLines::MakeCopy(CloningContext& context)
{
    NiLines* copy = new NiLines;
    CopyIntoClone(copy, context);
    return copy;
}

void NiLines::LinkAfterLoad(NiStream& stream)
{
    NiGeometry::LinkAfterLoad(stream);
    // Missing model data is accepted; only an object of another class fails the load.
    if (!stream.HasFailed() && GetModelData() && !NiObject::CastIfKindOf(&NiLinesData::ms_RTTI, GetModelData()))
        stream.Fail("a link to an object of the wrong class");
}

void NiLines::AddDebugStrings(NiDebugStrings& lines) const
{
    NiGeometry::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiLines"));
}

void NiLines::PushEffectState(DynamicEffectState* state) { NiGeometry::PushEffectState(LightsOnlyEffectState(state)); }

void NiLines::RenderImmediate(NiRenderer* renderer)
{
    if (!renderer)
        return;
    NiGeometry::RenderImmediate(renderer);
    renderer->RenderLines(this);
}
