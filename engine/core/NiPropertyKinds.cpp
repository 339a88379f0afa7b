// The flag-word property kinds (alpha, dither, shade, specular, wireframe,
// fog, vertex colour, depth buffer): their flags from the old word of older
// files, stream fields, copies, equivalence and debug lines; and the create
// functions of every kind.
#include <string>

#include "CloningContext.h"
#include "NiModules.h"
#include "NiRenderProperties.h"
#include "NiStream.h"

// Implements stream fields, copying, comparison and debug text for eight property kinds, and
// declares create functions by class name. On loading, the base reader runs first and may fill
// m_usOldFlags; the file version then decides whether a kind masks its flags out of that word or
// reads its own 16-bit word. Saving has one layout, the current one, whatever version the object
// was loaded from. Copies start from a default-constructed object, let CopyIntoClone handle the
// inherited part, then assign the kind's own fields. Comparisons ask the base first and cast only
// after it has agreed.
const NiTypeRecord NiAlphaProperty::ms_RTTI("NiAlphaProperty", &NiProperty::ms_RTTI);
const NiTypeRecord NiDitherProperty::ms_RTTI("NiDitherProperty", &NiProperty::ms_RTTI);
const NiTypeRecord NiFogProperty::ms_RTTI("NiFogProperty", &NiProperty::ms_RTTI);
const NiTypeRecord NiShadeProperty::ms_RTTI("NiShadeProperty", &NiProperty::ms_RTTI);
const NiTypeRecord NiSpecularProperty::ms_RTTI("NiSpecularProperty", &NiProperty::ms_RTTI);
const NiTypeRecord NiVertexColorProperty::ms_RTTI("NiVertexColorProperty", &NiProperty::ms_RTTI);
const NiTypeRecord NiWireframeProperty::ms_RTTI("NiWireframeProperty", &NiProperty::ms_RTTI);
const NiTypeRecord NiZBufferProperty::ms_RTTI("NiZBufferProperty", &NiProperty::ms_RTTI);

// Indexed by the AlphaFunction value, so the order must follow the enumerators. The size is fixed
// by ALPHA_MAX_MODES: an enumerator added without a name would leave a null entry, which
// NiEnumeratorName would turn into a std::string.
const char* const NiAlphaProperty::ms_apcBlendNames[ALPHA_MAX_MODES] = {
    "ALPHA_ONE",      "ALPHA_ZERO",        "ALPHA_SRCCOLOR",  "ALPHA_INVSRCCOLOR",
    "ALPHA_DESTCOLOR", "ALPHA_INVDESTCOLOR", "ALPHA_SRCALPHA", "ALPHA_INVSRCALPHA",
    "ALPHA_DESTALPHA", "ALPHA_INVDESTALPHA", "ALPHA_SRCALPHASAT",
};
// The depth-buffer kind prints its test through this table too, so a change of order here has to
// suit both enumerations.
const char* const NiAlphaProperty::ms_apcTestNames[TEST_MAX_MODES] = {
    "TEST_ALWAYS", "TEST_LESS", "TEST_EQUAL", "TEST_LESSEQUAL",
    "TEST_GREATER", "TEST_NOTEQUAL", "TEST_GREATEREQUAL", "TEST_NEVER",
};
// The function field is two bits wide but has three names; a stored 3 is printed as a number.
const char* const NiFogProperty::ms_apcFunctionNames[FOG_MAX_FUNCTIONS] = {
    "FOG_Z_LINEAR", "FOG_RANGE_SQ", "FOG_VERTEX_ALPHA",
};
// Indexed by a full 32-bit value taken from the file, so NiEnumeratorName's range check matters
// here.
const char* const NiVertexColorProperty::ms_apcSourceNames[SOURCE_NUM_MODES] = {
    "SOURCE_IGNORE", "SOURCE_EMISSIVE", "SOURCE_AMB_DIFF",
};
const char* const NiVertexColorProperty::ms_apcLightingNames[LIGHTING_NUM_MODES] = {
    "LIGHTING_E", "LIGHTING_E_A_D",
};

namespace {

NiMainModuleGuard s_kPropertyKindsGuard;

// The bool exists to run the declarations during static initialisation. CreateDefaults looks the
// functions up later by the strings in kDefaultClasses, so the spelling must agree in both places;
// a name that is not found leaves that default null.
const bool s_bPropertyKindsDeclared = [] {
    NiDeclareCreateFunction("NiAlphaProperty", NiAlphaProperty::StreamCreate);
    NiDeclareCreateFunction("NiDitherProperty", NiDitherProperty::StreamCreate);
    NiDeclareCreateFunction("NiFogProperty", NiFogProperty::StreamCreate);
    NiDeclareCreateFunction("NiMaterialProperty", NiMaterialProperty::StreamCreate);
    NiDeclareCreateFunction("NiRendererSpecificProperty", NiRendererSpecificProperty::StreamCreate);
    NiDeclareCreateFunction("NiShadeProperty", NiShadeProperty::StreamCreate);
    NiDeclareCreateFunction("NiSpecularProperty", NiSpecularProperty::StreamCreate);
    NiDeclareCreateFunction("NiStencilProperty", NiStencilProperty::StreamCreate);
    NiDeclareCreateFunction("NiVertexColorProperty", NiVertexColorProperty::StreamCreate);
    NiDeclareCreateFunction("NiWireframeProperty", NiWireframeProperty::StreamCreate);
    NiDeclareCreateFunction("NiZBufferProperty", NiZBufferProperty::StreamCreate);
    return true;
}();

// Fog words of files before this version keep the switch in bit 1 and the
// function in bits 3-4.
constexpr uint32_t kFogFlagsVersion = NiPackVersion(5, 0, 0, 22);
// Depth-buffer records carry their test function from this version on.
constexpr uint32_t kZBufferTestVersion = NiPackVersion(4, 1, 0, 5);

bool HasOldFlags(const NiStream& stream) { return stream.GetFileVersion() < NiProperty::OLD_FLAGS_VERSION_END; }

// One "label = name" debug line. The string from NiEnumeratorName is a temporary that lives until
// the whole return expression is done, so its c_str() stays valid during formatting.
std::string EnumLine(const char* label, const char* const* names, uint32_t count, uint32_t value)
{
    return FormatDebugPrintf("%s = %s", label, NiEnumeratorName(names, count, value).c_str());
}

// Exact comparison without tolerance: a difference in the last bit makes two colours unequal, and
// so does a NaN in either.
bool SameColor(const ColorRGB& a, const ColorRGB& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

} // namespace

std::string NiEnumeratorName(const char* const* names, uint32_t count, uint32_t value)
{
    // The value is unsigned, so one comparison covers the range. With the blend names, 7 gives
    // "ALPHA_INVSRCALPHA" and 12 gives "12".
    return value < count ? std::string(names[value]) : std::to_string(value);
}

// --- NiAlphaProperty

NiObject* NiAlphaProperty::MakeCopy(CloningContext& context)
{
    NiAlphaProperty* copy = new NiAlphaProperty;
    // Hands over the inherited part under the cloning context; the assignments below add only what
    // this class declares.
    CopyIntoClone(copy, context);
    copy->m_usFlags = m_usFlags;
    copy->m_ucTestRef = m_ucTestRef;
    return copy;
}

void NiAlphaProperty::LoadFromStream(NiStream& stream)
{
    // Has to come first: it fills m_usOldFlags and leaves the stream at this kind's own fields.
    NiProperty::LoadFromStream(stream);
    // The mask keeps bits 0-13, the ones this kind defines. An old word of 0xC0ED becomes 0x00ED:
    // blending on, source ALPHA_SRCALPHA, destination ALPHA_INVSRCALPHA. Newer files are taken
    // unmasked, so their two top bits survive a load and save.
    m_usFlags = HasOldFlags(stream) ? static_cast<uint16_t>(m_usOldFlags & 0x3FFF) : stream.ReadUInt16();
    m_ucTestRef = stream.ReadUInt8();
}

void NiAlphaProperty::SaveToStream(NiStream& stream)
{
    // NiProperty adds nothing to the output, so the flags word follows the named-object fields
    // directly, which is where the loader expects it for current versions.
    NiProperty::SaveToStream(stream);
    stream.WriteUInt16(m_usFlags);
    stream.WriteUInt8(m_ucTestRef);
}

bool NiAlphaProperty::IsEquivalent(const NiObject* other) const
{
    if (!NiProperty::IsEquivalent(other))
        return false;
    // The cast checks nothing itself; it depends on the base comparison having turned down null
    // and other kinds.
    const NiAlphaProperty* o = static_cast<const NiAlphaProperty*>(other);
    // Bits 14 and 15 are left out although they are streamed and copied: 0x40EC and 0x00EC count
    // as equal.
    return (m_usFlags & 0x3FFF) == (o->m_usFlags & 0x3FFF) && m_ucTestRef == o->m_ucTestRef;
}

void NiAlphaProperty::AddDebugStrings(NiDebugStrings& lines) const
{
    // Base lines come first, so the list reads from the root class down to this one.
    NiProperty::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiAlphaProperty"));
    lines.push_back(FormatDebugBool("m_bAlpha", GetAlphaBlending()));
    // The blend fields are four bits wide and can hold 11 to 15, which have no name; those appear
    // as numbers.
    lines.push_back(EnumLine("m_eSrcBlend", ms_apcBlendNames, ALPHA_MAX_MODES, GetSrcBlendMode()));
    lines.push_back(EnumLine("m_eDestBlend", ms_apcBlendNames, ALPHA_MAX_MODES, GetDestBlendMode()));
    lines.push_back(FormatDebugBool("m_bAlphaTest", GetAlphaTesting()));
    lines.push_back(EnumLine("m_eTestMode", ms_apcTestNames, TEST_MAX_MODES, GetTestMode()));
    lines.push_back(FormatDebugByte("m_ucTestRef", m_ucTestRef));
    lines.push_back(FormatDebugBool("m_bNoSorter", GetNoSorter()));
}

// --- The one-switch kinds

void NiSwitchProperty::LoadSwitch(NiStream& stream)
{
    NiProperty::LoadFromStream(stream);
    // Old files contribute bit 0 alone. Current files give the whole word, so any other bits are
    // carried along and written back by SaveSwitch.
    m_usFlags = HasOldFlags(stream) ? static_cast<uint16_t>(m_usOldFlags & 1) : stream.ReadUInt16();
}

void NiSwitchProperty::SaveSwitch(NiStream& stream)
{
    NiProperty::SaveToStream(stream);
    stream.WriteUInt16(m_usFlags);
}

bool NiSwitchProperty::SameSwitch(const NiObject* other) const
{
    // Compares bit 0 only, so flag words 1 and 3 are equivalent. The && keeps the cast from being
    // used unless the base comparison has succeeded.
    return NiProperty::IsEquivalent(other) && GetSwitch() == static_cast<const NiSwitchProperty*>(other)->GetSwitch();
}

// Defines the members NI_PROPERTY_KIND_DECLARE declares for a one-switch kind. They differ only in
// the class created and the text printed: #klass turns the class name into the debug title, and
// label names the switch line. MakeCopy needs the concrete class so that the copy has the right
// type record and type index.
#define NI_SWITCH_KIND_DEFINE(klass, label)                                                                       \
    NiObject* klass::MakeCopy(CloningContext& context)                                                           \
    {                                                                                                            \
        klass* copy = new klass;                                                                                 \
        CopyIntoClone(copy, context);                                                                            \
        copy->m_usFlags = m_usFlags;                                                                             \
        return copy;                                                                                             \
    }                                                                                                            \
    void klass::LoadFromStream(NiStream& stream) { LoadSwitch(stream); }                                         \
    void klass::SaveToStream(NiStream& stream) { SaveSwitch(stream); }                                           \
    bool klass::IsEquivalent(const NiObject* other) const { return SameSwitch(other); }                          \
    void klass::AddDebugStrings(NiDebugStrings& lines) const                                                     \
    {                                                                                                            \
        NiProperty::AddDebugStrings(lines);                                                                      \
        lines.push_back(FormatDebugTitle(#klass));                                                               \
        lines.push_back(FormatDebugBool(label, GetSwitch()));                                                    \
    }

// Each use needs a class derived from NiSwitchProperty. A new kind also needs its type record
// above and an entry among the declared create functions.
NI_SWITCH_KIND_DEFINE(NiDitherProperty, "m_bDither")
NI_SWITCH_KIND_DEFINE(NiShadeProperty, "m_bSmooth")
NI_SWITCH_KIND_DEFINE(NiSpecularProperty, "m_bSpec")
NI_SWITCH_KIND_DEFINE(NiWireframeProperty, "m_bWireframe")

#undef NI_SWITCH_KIND_DEFINE

// --- NiFogProperty

NiObject* NiFogProperty::MakeCopy(CloningContext& context)
{
    NiFogProperty* copy = new NiFogProperty;
    CopyIntoClone(copy, context);
    // The whole word is copied, including bits that IsEquivalent does not look at.
    copy->m_usFlags = m_usFlags;
    copy->m_fDepth = m_fDepth;
    copy->m_kColor = m_kColor;
    return copy;
}

void NiFogProperty::LoadFromStream(NiStream& stream)
{
    NiProperty::LoadFromStream(stream);
    // There are three layouts: a word of its own in current files, the shared old word with
    // today's bit positions, and the shared old word with earlier positions. The tests run from
    // newest to oldest, so the last branch sees only versions before 5.0.0.22.
    if (!HasOldFlags(stream)) {
        m_usFlags = stream.ReadUInt16();
    } else if (stream.GetFileVersion() >= kFogFlagsVersion) {
        // The old word already has the switch in bit 0 and the function in bits 1-2, so masking is
        // enough.
        m_usFlags = static_cast<uint16_t>(m_usOldFlags & 7);
    } else {
        // Moves the fields to their present places. An old word of 0x000A has bits 1 and 3 set: on
        // is 1, function is 1, and the result is 1 + 2 * 1 = 3, fog on with FOG_RANGE_SQ.
        const uint32_t on = (m_usOldFlags >> 1) & 1;
        const uint32_t function = (m_usOldFlags >> 3) & 3;
        m_usFlags = static_cast<uint16_t>(on + 2 * function);
    }
    // Depth and colour follow in every version, after whichever flags word was used.
    m_fDepth = stream.ReadFloat();
    stream.ReadColor(m_kColor);
}

void NiFogProperty::SaveToStream(NiStream& stream)
{
    NiProperty::SaveToStream(stream);
    stream.WriteUInt16(m_usFlags);
    stream.WriteFloat(m_fDepth);
    stream.WriteColor(m_kColor);
}

bool NiFogProperty::IsEquivalent(const NiObject* other) const
{
    if (!NiProperty::IsEquivalent(other))
        return false;
    const NiFogProperty* o = static_cast<const NiFogProperty*>(other);
    // Goes through the getters so that flag bits above bit 2 do not count. The depth is compared
    // exactly.
    return GetFog() == o->GetFog() && m_fDepth == o->m_fDepth && GetFogFunction() == o->GetFogFunction() &&
           SameColor(m_kColor, o->m_kColor);
}

void NiFogProperty::AddDebugStrings(NiDebugStrings& lines) const
{
    NiProperty::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiFogProperty"));
    lines.push_back(FormatDebugBool("Enable", GetFog()));
    lines.push_back(FormatDebugFloat("Depth", m_fDepth));
    // FOG_MAX_FUNCTIONS is 3, so a function field of 3 is shown as "3".
    lines.push_back(EnumLine("Function", ms_apcFunctionNames, FOG_MAX_FUNCTIONS, GetFogFunction()));
    lines.push_back(m_kColor.FormatDebug("Color"));
}

// --- NiVertexColorProperty

NiObject* NiVertexColorProperty::MakeCopy(CloningContext& context)
{
    NiVertexColorProperty* copy = new NiVertexColorProperty;
    CopyIntoClone(copy, context);
    copy->m_usFlags = m_usFlags;
    copy->m_eSource = m_eSource;
    copy->m_eLighting = m_eLighting;
    return copy;
}

void NiVertexColorProperty::LoadFromStream(NiStream& stream)
{
    NiProperty::LoadFromStream(stream);
    // Only the low three bits of an old word are kept. The two modes below are read separately and
    // do not depend on these flags.
    m_usFlags = HasOldFlags(stream) ? static_cast<uint16_t>(m_usOldFlags & 7) : stream.ReadUInt16();
    // The modes are cast without a range check. The enumerations have a 32-bit underlying type, so
    // an unknown value is held as it is, saved back unchanged and printed as a number.
    m_eSource = SourceVertexMode(stream.ReadUInt32());
    m_eLighting = LightingMode(stream.ReadUInt32());
}

void NiVertexColorProperty::SaveToStream(NiStream& stream)
{
    NiProperty::SaveToStream(stream);
    stream.WriteUInt16(m_usFlags);
    stream.WriteUInt32(m_eSource);
    stream.WriteUInt32(m_eLighting);
}

bool NiVertexColorProperty::IsEquivalent(const NiObject* other) const
{
    if (!NiProperty::IsEquivalent(other))
        return false;
    const NiVertexColorProperty* o = static_cast<const NiVertexColorProperty*>(other);
    // Objects that differ only in m_usFlags are therefore equivalent, and code that treats
    // equivalent properties as interchangeable must not rely on that word.
    return m_eSource == o->m_eSource && m_eLighting == o->m_eLighting;
}

void NiVertexColorProperty::AddDebugStrings(NiDebugStrings& lines) const
{
    NiProperty::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiVertexColorProperty"));
    lines.push_back(EnumLine("m_eSource", ms_apcSourceNames, SOURCE_NUM_MODES, m_eSource));
    lines.push_back(EnumLine("m_eLighting", ms_apcLightingNames, LIGHTING_NUM_MODES, m_eLighting));
}

// --- NiZBufferProperty

NiObject* NiZBufferProperty::MakeCopy(CloningContext& context)
{
    NiZBufferProperty* copy = new NiZBufferProperty;
    CopyIntoClone(copy, context);
    copy->m_usFlags = m_usFlags;
    copy->m_eTest = m_eTest;
    return copy;
}

void NiZBufferProperty::LoadFromStream(NiStream& stream)
{
    NiProperty::LoadFromStream(stream);
    m_usFlags = HasOldFlags(stream) ? static_cast<uint16_t>(m_usOldFlags & 3) : stream.ReadUInt16();
    // Older files keep the default test.
    if (stream.GetFileVersion() >= kZBufferTestVersion)
        m_eTest = TestFunction(stream.ReadUInt32());
}

void NiZBufferProperty::SaveToStream(NiStream& stream)
{
    NiProperty::SaveToStream(stream);
    stream.WriteUInt16(m_usFlags);
    // Written without a version test, so the output always matches the newest of the layouts the
    // loader knows.
    stream.WriteUInt32(m_eTest);
}

bool NiZBufferProperty::IsEquivalent(const NiObject* other) const
{
    if (!NiProperty::IsEquivalent(other))
        return false;
    const NiZBufferProperty* o = static_cast<const NiZBufferProperty*>(other);
    // Only the test and write switches count; higher flag bits are ignored.
    return (m_usFlags & 3) == (o->m_usFlags & 3) && m_eTest == o->m_eTest;
}

void NiZBufferProperty::AddDebugStrings(NiDebugStrings& lines) const
{
    NiProperty::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiZBufferProperty"));
    lines.push_back(FormatDebugBool("m_bZTest", GetZBufferTest()));
    lines.push_back(FormatDebugBool("m_bZWrite", GetZBufferWrite()));
    // Borrows the alpha property's names, which works because both enumerations number their tests
    // alike. TEST_MAX_MODES is this class's own constant and must stay no larger than that table.
    lines.push_back(FormatDebugText(
        "m_eTest", NiEnumeratorName(NiAlphaProperty::ms_apcTestNames, TEST_MAX_MODES, m_eTest).c_str()));
}
