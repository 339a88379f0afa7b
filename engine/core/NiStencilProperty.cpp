// The stencil property: eight plain fields in every file version.
#include "CloningContext.h"
#include "NiModules.h"
#include "NiRenderProperties.h"
#include "NiStream.h"

// Copies, streams, compares and prints the state of a stencil test. The five methods below each
// list the same eight fields, so a new field has to be added to all of them. Loading and saving
// must also agree on order and width: one byte for the enable flag, then seven 32-bit values.
const NiTypeRecord NiStencilProperty::ms_RTTI("NiStencilProperty", &NiProperty::ms_RTTI);

// Names are looked up by enumerator value, so the order must follow the enum. A value added before
// TEST_MAX without a name here would leave a null entry at the end.
const char* const NiStencilProperty::ms_apcTestNames[TEST_MAX] = {
    "TEST_NEVER", "TEST_LESS", "TEST_EQUAL", "TEST_LESSEQUAL",
    "TEST_GREATER", "TEST_NOTEQUAL", "TEST_GREATEREQUAL", "TEST_ALWAYS",
};
// One table serves the fail, z-fail and pass actions.
const char* const NiStencilProperty::ms_apcActionNames[ACTION_MAX] = {
    "ACTION_KEEP", "ACTION_ZERO", "ACTION_REPLACE", "ACTION_INCREMENT", "ACTION_DECREMENT", "ACTION_INVERT",
};
const char* const NiStencilProperty::ms_apcDrawModeNames[DRAW_MAX] = {
    "DRAW_CCW_OR_BOTH", "DRAW_CCW", "DRAW_CW", "DRAW_BOTH",
};

namespace {

NiMainModuleGuard s_kStencilPropertyGuard;

std::string EnumLine(const char* label, const char* const* names, uint32_t count, uint32_t value)
{
    // The count goes along because a value read from a file may lie outside the table.
    return FormatDebugPrintf("%s = %s", label, NiEnumeratorName(names, count, value).c_str());
}

} // namespace

NiObject* NiStencilProperty::MakeCopy(CloningContext& context)
{
    NiStencilProperty* copy = new NiStencilProperty;
    CopyIntoClone(copy, context);
    // The copy starts with default values, so a field left out here would silently fall back to
    // its default.
    copy->m_bEnable = m_bEnable;
    copy->m_eTest = m_eTest;
    copy->m_uiRef = m_uiRef;
    copy->m_uiMask = m_uiMask;
    copy->m_eFailAct = m_eFailAct;
    copy->m_eZFailAct = m_eZFailAct;
    copy->m_ePassAct = m_ePassAct;
    copy->m_eDrawMode = m_eDrawMode;
    return copy;
}

void NiStencilProperty::LoadFromStream(NiStream& stream)
{
    NiProperty::LoadFromStream(stream);
    // Any nonzero byte counts as enabled, and saving writes 1: a stored 2 comes back out as 1.
    m_bEnable = stream.ReadUInt8() != 0;
    m_eTest = TestFunc(stream.ReadUInt32());
    m_uiRef = stream.ReadUInt32();
    m_uiMask = stream.ReadUInt32();
    // The three actions have the same width, so swapping two of these reads would exchange their
    // meaning without any stream error.
    m_eFailAct = Action(stream.ReadUInt32());
    m_eZFailAct = Action(stream.ReadUInt32());
    m_ePassAct = Action(stream.ReadUInt32());
    m_eDrawMode = DrawMode(stream.ReadUInt32());
}

void NiStencilProperty::SaveToStream(NiStream& stream)
{
    NiProperty::SaveToStream(stream);
    stream.WriteUInt8(m_bEnable ? 1 : 0);
    stream.WriteUInt32(m_eTest);
    stream.WriteUInt32(m_uiRef);
    stream.WriteUInt32(m_uiMask);
    stream.WriteUInt32(m_eFailAct);
    stream.WriteUInt32(m_eZFailAct);
    stream.WriteUInt32(m_ePassAct);
    stream.WriteUInt32(m_eDrawMode);
}

bool NiStencilProperty::IsEquivalent(const NiObject* other) const
{
    // The cast below is reached only once the base class has accepted other.
    if (!NiProperty::IsEquivalent(other))
        return false;
    const NiStencilProperty* o = static_cast<const NiStencilProperty*>(other);
    return m_bEnable == o->m_bEnable && m_eTest == o->m_eTest && m_uiRef == o->m_uiRef && m_uiMask == o->m_uiMask &&
           m_eFailAct == o->m_eFailAct && m_eZFailAct == o->m_eZFailAct && m_ePassAct == o->m_ePassAct &&
           m_eDrawMode == o->m_eDrawMode;
}

void NiStencilProperty::AddDebugStrings(NiDebugStrings& lines) const
{
    NiProperty::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiStencilProperty"));
    lines.push_back(FormatDebugByte("m_bEnable", m_bEnable ? 1 : 0));
    // The printed order differs from the stream's: reference and mask come before the test.
    lines.push_back(FormatDebugUnsigned("m_uiRef", m_uiRef));
    lines.push_back(FormatDebugUnsigned("m_uiMask", m_uiMask));
    lines.push_back(EnumLine("m_eTest", ms_apcTestNames, TEST_MAX, m_eTest));
    lines.push_back(EnumLine("m_eFailAct", ms_apcActionNames, ACTION_MAX, m_eFailAct));
    lines.push_back(EnumLine("m_eZFailAct", ms_apcActionNames, ACTION_MAX, m_eZFailAct));
    lines.push_back(EnumLine("m_ePassAct", ms_apcActionNames, ACTION_MAX, m_ePassAct));
    lines.push_back(EnumLine("m_eDrawMode", ms_apcDrawModeNames, DRAW_MAX, m_eDrawMode));
}
