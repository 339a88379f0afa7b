// The extra-data kinds: their stream fields, copies, equivalence and debug
// lines. Counts and sizes are checked against the bytes left before any
// array is made for them.
#include <cstring>

#include "CloningContext.h"
#include "NiExtraData.h"
#include "NiModules.h"
#include "NiStream.h"

// Gives each extra-data kind its type record and its copy, load, save and debug operations, with a
// comparison for those that carry a value. As a rule a method runs a base-class step first and
// then handles its own fields, and loading has to read them in the order saving writes them. Kinds
// with arrays or text own heap copies made with new[]. Their setters and loaders keep the count at
// zero whenever the array is null, and the loops and range tests lean on that. The switch-string
// kind reuses its parent's text-list helpers and adds an index.
const NiTypeRecord NiBinaryExtraData::ms_RTTI("NiBinaryExtraData", &NiExtraData::ms_RTTI);
const NiTypeRecord NiBooleanExtraData::ms_RTTI("NiBooleanExtraData", &NiExtraData::ms_RTTI);
const NiTypeRecord NiColorExtraData::ms_RTTI("NiColorExtraData", &NiExtraData::ms_RTTI);
const NiTypeRecord NiFloatExtraData::ms_RTTI("NiFloatExtraData", &NiExtraData::ms_RTTI);
const NiTypeRecord NiFloatsExtraData::ms_RTTI("NiFloatsExtraData", &NiExtraData::ms_RTTI);
const NiTypeRecord NiIntegerExtraData::ms_RTTI("NiIntegerExtraData", &NiExtraData::ms_RTTI);
const NiTypeRecord NiIntegersExtraData::ms_RTTI("NiIntegersExtraData", &NiExtraData::ms_RTTI);
const NiTypeRecord NiStringExtraData::ms_RTTI("NiStringExtraData", &NiExtraData::ms_RTTI);
const NiTypeRecord NiStringsExtraData::ms_RTTI("NiStringsExtraData", &NiExtraData::ms_RTTI);
// Chained to the strings record rather than straight to NiExtraData, in line with the class
// reusing the strings array and its helpers.
const NiTypeRecord NiSwitchStringExtraData::ms_RTTI("NiSwitchStringExtraData", &NiStringsExtraData::ms_RTTI);
const NiTypeRecord NiVectorExtraData::ms_RTTI("NiVectorExtraData", &NiExtraData::ms_RTTI);
const NiTypeRecord NiVertWeightsExtraData::ms_RTTI("NiVertWeightsExtraData", &NiExtraData::ms_RTTI);

namespace {

NiMainModuleGuard s_kExtraDataKindsGuard;

// Colours and vectors carry a fourth value from this version on.
constexpr uint32_t kFourFloatsVersion = NiPackVersion(5, 0, 0, 14);
// Vertex weights carry nothing at all from this version on.
constexpr uint32_t kNoVertWeightsVersion = NiPackVersion(5, 0, 0, 16);

// Returns a new[] copy that the caller owns and frees with delete[]. Null stays null, so absent
// text and empty text remain distinct.
char* CopyText(const char* text)
{
    if (!text)
        return nullptr;
    // The extra one is for the terminator: "abc" has length 3, so 4 bytes are made and copied.
    const size_t length = std::strlen(text) + 1;
    char* copy = new char[length];
    std::memcpy(copy, text, length);
    return copy;
}

// Two nulls match, a null against real text does not, and strcmp is reached only when both
// pointers are set.
bool SameText(const char* a, const char* b) { return (!a && !b) || (a && b && std::strcmp(a, b) == 0); }

// The copy is made of raw bytes, so T has to be trivially copyable. Null input or a zero count
// gives null, which the setters turn into a size of zero. The caller owns the result.
template <class T>
T* CopyArray(const T* values, uint32_t count)
{
    if (!values || count == 0)
        return nullptr;
    T* copy = new T[count];
    std::memcpy(copy, values, sizeof(T) * count);
    return copy;
}

// Takes one count for both arrays, so callers compare the sizes first. Elements go through ==, so
// for floats 0.0 equals -0.0 and a NaN equals nothing, itself included.
template <class T>
bool SameArrays(const T* a, const T* b, uint32_t count)
{
    // True when exactly one pointer is null. Two nulls pass, skip the loop and count as equal.
    if (!a != !b)
        return false;
    for (uint32_t i = 0; a && i < count; ++i) {
        if (!(a[i] == b[i]))
            return false;
    }
    return true;
}

} // namespace

// --- NiBinaryExtraData

NiBinaryExtraData::~NiBinaryExtraData() { delete[] m_pucData; }

// Replaces the contents with a private copy. The old array is freed before data is read, so data
// must not point into it.
void NiBinaryExtraData::SetData(const uint8_t* data, uint32_t size)
{
    delete[] m_pucData;
    m_pucData = CopyArray(data, size);
    // The size follows the pointer: null data with a size of 16 stores 0, so no later read runs
    // over a null array.
    m_uiSize = m_pucData ? size : 0;
}

NiObject* NiBinaryExtraData::MakeCopy(CloningContext& context)
{
    // CopyIntoClone takes care of the base-class part. The bytes are duplicated through SetData,
    // so source and copy each free their own array.
    NiBinaryExtraData* copy = new NiBinaryExtraData;
    CopyIntoClone(copy, context);
    copy->SetData(m_pucData, m_uiSize);
    return copy;
}

void NiBinaryExtraData::LoadFromStream(NiStream& stream)
{
    NiExtraData::LoadFromStream(stream);
    const uint32_t size = stream.ReadCount(1);
    // The old bytes go before the empty case returns, so loading a block of size 0 over a filled
    // object leaves it empty.
    delete[] m_pucData;
    m_pucData = nullptr;
    m_uiSize = 0;
    if (size == 0)
        return;
    m_pucData = new uint8_t[size];
    m_uiSize = size;
    stream.ReadBytes(m_pucData, size);
}

void NiBinaryExtraData::SaveToStream(NiStream& stream)
{
    NiExtraData::SaveToStream(stream);
    stream.WriteUInt32(m_uiSize);
    if (m_uiSize)
        stream.WriteBytes(m_pucData, m_uiSize);
}

bool NiBinaryExtraData::IsEquivalent(const NiObject* other) const
{
    // The cast below depends on this check having turned away objects of another kind.
    if (!NiObject::IsEquivalent(other))
        return false;
    const NiBinaryExtraData* o = static_cast<const NiBinaryExtraData*>(other);
    // Comparing sizes first keeps memcmp inside both arrays. At size 0 it is skipped, as the
    // pointers may then be null.
    return m_uiSize == o->m_uiSize && (m_uiSize == 0 || std::memcmp(m_pucData, o->m_pucData, m_uiSize) == 0);
}

void NiBinaryExtraData::AddDebugStrings(NiDebugStrings& lines) const
{
    NiExtraData::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiBinaryExtraData"));
    // Only the size is listed, not the bytes themselves.
    lines.push_back(FormatDebugUnsigned("m_uiSize", m_uiSize));
}

// --- NiBooleanExtraData

NiObject* NiBooleanExtraData::MakeCopy(CloningContext& context)
{
    NiBooleanExtraData* copy = new NiBooleanExtraData;
    CopyIntoClone(copy, context);
    copy->m_bValue = m_bValue;
    return copy;
}

void NiBooleanExtraData::LoadFromStream(NiStream& stream)
{
    NiExtraData::LoadFromStream(stream);
    // Any non-zero byte counts as true, while saving writes exactly 1 or 0: a stored 7 loads as
    // true and is saved back as 1.
    m_bValue = stream.ReadUInt8() != 0;
}

void NiBooleanExtraData::SaveToStream(NiStream& stream)
{
    NiExtraData::SaveToStream(stream);
    stream.WriteUInt8(m_bValue ? 1 : 0);
}

bool NiBooleanExtraData::IsEquivalent(const NiObject* other) const
{
    return NiObject::IsEquivalent(other) && m_bValue == static_cast<const NiBooleanExtraData*>(other)->m_bValue;
}

void NiBooleanExtraData::AddDebugStrings(NiDebugStrings& lines) const
{
    NiExtraData::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiBooleanExtraData"));
    lines.push_back(FormatDebugBool("m_bValue", m_bValue));
}

// --- NiColorExtraData

NiObject* NiColorExtraData::MakeCopy(CloningContext& context)
{
    NiColorExtraData* copy = new NiColorExtraData;
    CopyIntoClone(copy, context);
    copy->m_kColor = m_kColor;
    return copy;
}

void NiColorExtraData::LoadFromStream(NiStream& stream)
{
    NiExtraData::LoadFromStream(stream);
    // Older files hold three values here, so reading four from them would eat into whatever
    // follows.
    if (stream.GetFileVersion() >= kFourFloatsVersion) {
        stream.ReadColorA(m_kColor);
        return;
    }
    ColorRGB color;
    stream.ReadColor(color);
    // With no alpha in the file the colour becomes opaque: (0.2, 0.4, 0.6) loads as (0.2, 0.4,
    // 0.6, 1).
    m_kColor = NiColorA(color.r, color.g, color.b, 1.0f);
}

void NiColorExtraData::SaveToStream(NiStream& stream)
{
    NiExtraData::SaveToStream(stream);
    // Alpha is written without a version test, which fits the four-value branch of the loader.
    stream.WriteColorA(m_kColor);
}

bool NiColorExtraData::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    const NiColorA& c = static_cast<const NiColorExtraData*>(other)->m_kColor;
    return m_kColor.r == c.r && m_kColor.g == c.g && m_kColor.b == c.b && m_kColor.a == c.a;
}

void NiColorExtraData::AddDebugStrings(NiDebugStrings& lines) const
{
    NiExtraData::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiColorExtraData"));
    lines.push_back(m_kColor.FormatDebug("Color"));
}

// --- NiFloatExtraData

NiObject* NiFloatExtraData::MakeCopy(CloningContext& context)
{
    NiFloatExtraData* copy = new NiFloatExtraData;
    CopyIntoClone(copy, context);
    copy->m_fValue = m_fValue;
    return copy;
}

void NiFloatExtraData::LoadFromStream(NiStream& stream)
{
    NiExtraData::LoadFromStream(stream);
    m_fValue = stream.ReadFloat();
}

void NiFloatExtraData::SaveToStream(NiStream& stream)
{
    NiExtraData::SaveToStream(stream);
    stream.WriteFloat(m_fValue);
}

bool NiFloatExtraData::IsEquivalent(const NiObject* other) const
{
    // The comparison is exact, with no tolerance, and a NaN value makes an object unequal even to
    // its own copy.
    return NiObject::IsEquivalent(other) && m_fValue == static_cast<const NiFloatExtraData*>(other)->m_fValue;
}

void NiFloatExtraData::AddDebugStrings(NiDebugStrings& lines) const
{
    NiExtraData::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiFloatExtraData"));
    lines.push_back(FormatDebugFloat("m_fValue", m_fValue));
}

// --- NiFloatsExtraData

NiFloatsExtraData::~NiFloatsExtraData() { delete[] m_pfValue; }

// Null values or a zero count empty the array. Otherwise the floats are copied, and values must
// not point into the present array, which is freed first.
void NiFloatsExtraData::SetArray(const float* values, uint32_t count)
{
    delete[] m_pfValue;
    m_pfValue = CopyArray(values, count);
    m_uiSize = m_pfValue ? count : 0;
}

// An index outside the array gives 0.0f, which a caller cannot tell from a stored zero. The same
// test covers the empty array, whose size is 0.
float NiFloatsExtraData::ValueAt(uint32_t index) const { return index < m_uiSize ? m_pfValue[index] : 0.0f; }

// Overwrites existing slots and never grows the array: with 3 values, index 3 returns false and
// changes nothing.
bool NiFloatsExtraData::SetValueAt(uint32_t index, float value)
{
    if (index >= m_uiSize)
        return false;
    m_pfValue[index] = value;
    return true;
}

NiObject* NiFloatsExtraData::MakeCopy(CloningContext& context)
{
    NiFloatsExtraData* copy = new NiFloatsExtraData;
    CopyIntoClone(copy, context);
    copy->SetArray(m_pfValue, m_uiSize);
    return copy;
}

void NiFloatsExtraData::LoadFromStream(NiStream& stream)
{
    NiExtraData::LoadFromStream(stream);
    // Emptying through the setter frees the old array, so the direct assignment below does not
    // leak it and a zero count leaves the object empty.
    SetArray(nullptr, 0);
    // A float takes 4 bytes in the stream, so a count of 30 needs 120 bytes to be left.
    const uint32_t count = stream.ReadCount(4);
    if (count == 0)
        return;
    m_pfValue = new float[count];
    m_uiSize = count;
    for (uint32_t i = 0; i < count; ++i)
        m_pfValue[i] = stream.ReadFloat();
}

void NiFloatsExtraData::SaveToStream(NiStream& stream)
{
    NiExtraData::SaveToStream(stream);
    stream.WriteUInt32(m_uiSize);
    for (uint32_t i = 0; i < m_uiSize; ++i)
        stream.WriteFloat(m_pfValue[i]);
}

bool NiFloatsExtraData::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    const NiFloatsExtraData* o = static_cast<const NiFloatsExtraData*>(other);
    // The sizes have to match before SameArrays runs, because it walks both arrays with the one
    // count.
    return m_uiSize == o->m_uiSize && SameArrays(m_pfValue, o->m_pfValue, m_uiSize);
}

void NiFloatsExtraData::AddDebugStrings(NiDebugStrings& lines) const
{
    NiExtraData::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiFloatsExtraData"));
    lines.push_back(FormatDebugUnsigned("m_uiSize", m_uiSize));
    // The label is a temporary string that lives until the whole statement ends, so its c_str()
    // stays valid while the line is formatted.
    for (uint32_t i = 0; i < m_uiSize; ++i)
        lines.push_back(FormatDebugFloat(FormatDebugPrintf("m_pfValue[%u]", i).c_str(), m_pfValue[i]));
}

// --- NiIntegerExtraData

NiObject* NiIntegerExtraData::MakeCopy(CloningContext& context)
{
    NiIntegerExtraData* copy = new NiIntegerExtraData;
    CopyIntoClone(copy, context);
    copy->m_iValue = m_iValue;
    return copy;
}

void NiIntegerExtraData::LoadFromStream(NiStream& stream)
{
    NiExtraData::LoadFromStream(stream);
    m_iValue = stream.ReadInt32();
}

void NiIntegerExtraData::SaveToStream(NiStream& stream)
{
    NiExtraData::SaveToStream(stream);
    stream.WriteInt32(m_iValue);
}

bool NiIntegerExtraData::IsEquivalent(const NiObject* other) const
{
    return NiObject::IsEquivalent(other) && m_iValue == static_cast<const NiIntegerExtraData*>(other)->m_iValue;
}

void NiIntegerExtraData::AddDebugStrings(NiDebugStrings& lines) const
{
    NiExtraData::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiIntegerExtraData"));
    lines.push_back(FormatDebugInt("m_iValue", m_iValue));
}

// --- NiIntegersExtraData

NiIntegersExtraData::~NiIntegersExtraData() { delete[] m_piValue; }

void NiIntegersExtraData::SetArray(const int32_t* values, uint32_t count)
{
    delete[] m_piValue;
    m_piValue = CopyArray(values, count);
    m_uiSize = m_piValue ? count : 0;
}

// Gives 0 outside the array, so a caller that must tell a missing entry from a stored 0 has to
// check the size itself.
int32_t NiIntegersExtraData::ValueAt(uint32_t index) const { return index < m_uiSize ? m_piValue[index] : 0; }

NiObject* NiIntegersExtraData::MakeCopy(CloningContext& context)
{
    NiIntegersExtraData* copy = new NiIntegersExtraData;
    CopyIntoClone(copy, context);
    copy->SetArray(m_piValue, m_uiSize);
    return copy;
}

void NiIntegersExtraData::LoadFromStream(NiStream& stream)
{
    NiExtraData::LoadFromStream(stream);
    // Must come before the new array is assigned below, or the old one would leak.
    SetArray(nullptr, 0);
    const uint32_t count = stream.ReadCount(4);
    if (count == 0)
        return;
    m_piValue = new int32_t[count];
    m_uiSize = count;
    for (uint32_t i = 0; i < count; ++i)
        m_piValue[i] = stream.ReadInt32();
}

void NiIntegersExtraData::SaveToStream(NiStream& stream)
{
    NiExtraData::SaveToStream(stream);
    stream.WriteUInt32(m_uiSize);
    for (uint32_t i = 0; i < m_uiSize; ++i)
        stream.WriteInt32(m_piValue[i]);
}

bool NiIntegersExtraData::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    const NiIntegersExtraData* o = static_cast<const NiIntegersExtraData*>(other);
    return m_uiSize == o->m_uiSize && SameArrays(m_piValue, o->m_piValue, m_uiSize);
}

void NiIntegersExtraData::AddDebugStrings(NiDebugStrings& lines) const
{
    NiExtraData::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiIntegersExtraData"));
    lines.push_back(FormatDebugUnsigned("m_uiSize", m_uiSize));
    for (uint32_t i = 0; i < m_uiSize; ++i)
        lines.push_back(FormatDebugInt(FormatDebugPrintf("m_piValue[%u]", i).c_str(), m_piValue[i]));
}

// --- NiStringExtraData

NiStringExtraData::~NiStringExtraData() { delete[] m_pString; }

// Keeps its own copy, and null clears the text. The old text is freed first, so value must not be
// the object's present string.
void NiStringExtraData::SetValue(const char* value)
{
    delete[] m_pString;
    m_pString = CopyText(value);
}

NiObject* NiStringExtraData::MakeCopy(CloningContext& context)
{
    NiStringExtraData* copy = new NiStringExtraData;
    CopyIntoClone(copy, context);
    copy->SetValue(m_pString);
    return copy;
}

void NiStringExtraData::LoadFromStream(NiStream& stream)
{
    NiExtraData::LoadFromStream(stream);
    delete[] m_pString;
    // Takes over the text from ReadText without copying it. The destructor frees it with delete[],
    // so it has to come from new[].
    m_pString = stream.ReadText();
}

void NiStringExtraData::SaveToStream(NiStream& stream)
{
    NiExtraData::SaveToStream(stream);
    stream.WriteText(m_pString);
}

bool NiStringExtraData::IsEquivalent(const NiObject* other) const
{
    return NiObject::IsEquivalent(other) && SameText(m_pString, static_cast<const NiStringExtraData*>(other)->m_pString);
}

void NiStringExtraData::AddDebugStrings(NiDebugStrings& lines) const
{
    NiExtraData::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiStringExtraData"));
    lines.push_back(FormatDebugText("m_pString", m_pString));
}

// --- NiStringsExtraData

NiStringsExtraData::~NiStringsExtraData() { FreeTexts(); }

// Frees each text before the array that holds their addresses, as the other order would lose them.
// Null slots are harmless to delete[]. Both fields are reset, so calling this again is a no-op.
void NiStringsExtraData::FreeTexts()
{
    for (uint32_t i = 0; m_ppcValue && i < m_uiSize; ++i)
        delete[] m_ppcValue[i];
    delete[] m_ppcValue;
    m_ppcValue = nullptr;
    m_uiSize = 0;
}

// Copies every text, so the caller keeps its own. A null entry becomes a null slot and still
// counts: "a", null, "b" gives a size of 3.
void NiStringsExtraData::SetArray(const char* const* values, uint32_t count)
{
    FreeTexts();
    if (!values || count == 0)
        return;
    m_ppcValue = new char*[count];
    m_uiSize = count;
    for (uint32_t i = 0; i < count; ++i)
        m_ppcValue[i] = CopyText(values[i]);
}

// Null means either an index out of range or an empty slot. The text still belongs to this object
// and lasts until the next SetArray, load or destruction.
const char* NiStringsExtraData::ValueAt(uint32_t index) const { return index < m_uiSize ? m_ppcValue[index] : nullptr; }

// The copy must be another object, since SetArray frees the target's texts before it reads the
// source's.
void NiStringsExtraData::CopyTextsInto(NiStringsExtraData* copy) const { copy->SetArray(m_ppcValue, m_uiSize); }

// Order matters: the same texts in different slots do not match. A null slot matches only another
// null slot.
bool NiStringsExtraData::SameTexts(const NiStringsExtraData* other) const
{
    if (m_uiSize != other->m_uiSize || !m_ppcValue != !other->m_ppcValue)
        return false;
    for (uint32_t i = 0; m_ppcValue && i < m_uiSize; ++i) {
        if (!SameText(m_ppcValue[i], other->m_ppcValue[i]))
            return false;
    }
    return true;
}

void NiStringsExtraData::ReadTexts(NiStream& stream)
{
    FreeTexts();
    const uint32_t count = stream.ReadCount(4);
    if (count == 0)
        return;
    // The trailing parentheses set every slot to null. If the stream fails after 2 of 5 texts, the
    // other three stay null and FreeTexts can still walk all five.
    m_ppcValue = new char*[count]();
    m_uiSize = count;
    for (uint32_t i = 0; i < count && !stream.HasFailed(); ++i)
        m_ppcValue[i] = stream.ReadText();
}

// The count goes first because ReadTexts sizes its array from it. Null slots are written too, so
// the number of texts matches the count.
void NiStringsExtraData::WriteTexts(NiStream& stream) const
{
    stream.WriteUInt32(m_uiSize);
    for (uint32_t i = 0; i < m_uiSize; ++i)
        stream.WriteText(m_ppcValue[i]);
}

// Adds no title, so both string kinds can put their own title line in front.
void NiStringsExtraData::AddTextLines(NiDebugStrings& lines) const
{
    lines.push_back(FormatDebugUnsigned("m_uiSize", m_uiSize));
    for (uint32_t i = 0; i < m_uiSize; ++i)
        lines.push_back(FormatDebugText(FormatDebugPrintf("m_ppcValue[%u]", i).c_str(), m_ppcValue[i]));
}

NiObject* NiStringsExtraData::MakeCopy(CloningContext& context)
{
    NiStringsExtraData* copy = new NiStringsExtraData;
    CopyIntoClone(copy, context);
    CopyTextsInto(copy);
    return copy;
}

void NiStringsExtraData::LoadFromStream(NiStream& stream)
{
    NiExtraData::LoadFromStream(stream);
    ReadTexts(stream);
}

void NiStringsExtraData::SaveToStream(NiStream& stream)
{
    NiExtraData::SaveToStream(stream);
    WriteTexts(stream);
}

bool NiStringsExtraData::IsEquivalent(const NiObject* other) const
{
    return NiObject::IsEquivalent(other) && SameTexts(static_cast<const NiStringsExtraData*>(other));
}

void NiStringsExtraData::AddDebugStrings(NiDebugStrings& lines) const
{
    NiExtraData::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiStringsExtraData"));
    AddTextLines(lines);
}

// --- NiSwitchStringExtraData

NiObject* NiSwitchStringExtraData::MakeCopy(CloningContext& context)
{
    NiSwitchStringExtraData* copy = new NiSwitchStringExtraData;
    CopyIntoClone(copy, context);
    CopyTextsInto(copy);
    // The copy gets an index that is in range or -1. With 3 texts, 2 is kept, while 3 and -5 both
    // become -1.
    copy->m_iIndex = (m_iIndex >= 0 && static_cast<uint32_t>(m_iIndex) < m_uiSize) ? m_iIndex : -1;
    return copy;
}

void NiSwitchStringExtraData::LoadFromStream(NiStream& stream)
{
    // Goes to NiExtraData and ReadTexts directly, which read the same fields as the parent's
    // loader. The index follows the texts and is stored as read; MakeCopy does the range check.
    NiExtraData::LoadFromStream(stream);
    ReadTexts(stream);
    m_iIndex = stream.ReadInt32();
}

void NiSwitchStringExtraData::SaveToStream(NiStream& stream)
{
    NiExtraData::SaveToStream(stream);
    WriteTexts(stream);
    stream.WriteInt32(m_iIndex);
}

bool NiSwitchStringExtraData::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    const NiSwitchStringExtraData* o = static_cast<const NiSwitchStringExtraData*>(other);
    return SameTexts(o) && m_iIndex == o->m_iIndex;
}

void NiSwitchStringExtraData::AddDebugStrings(NiDebugStrings& lines) const
{
    // Going through NiStringsExtraData instead would add that class's title and list the texts
    // twice.
    NiExtraData::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiSwitchStringExtraData"));
    AddTextLines(lines);
    lines.push_back(FormatDebugInt("m_iIndex", m_iIndex));
}

// --- NiVectorExtraData

NiObject* NiVectorExtraData::MakeCopy(CloningContext& context)
{
    NiVectorExtraData* copy = new NiVectorExtraData;
    CopyIntoClone(copy, context);
    // m_afVector is a true array member, so sizeof covers all four floats and not just a pointer.
    std::memcpy(copy->m_afVector, m_afVector, sizeof(m_afVector));
    return copy;
}

void NiVectorExtraData::LoadFromStream(NiStream& stream)
{
    NiExtraData::LoadFromStream(stream);
    const int count = stream.GetFileVersion() >= kFourFloatsVersion ? 4 : 3;
    // Set before the loop so that a three-value file leaves 0 in the fourth slot even when the
    // object held something else. A four-value file overwrites it.
    m_afVector[3] = 0.0f;
    for (int i = 0; i < count; ++i)
        m_afVector[i] = stream.ReadFloat();
}

void NiVectorExtraData::SaveToStream(NiStream& stream)
{
    NiExtraData::SaveToStream(stream);
    // Writes all four floats without a version test, matching the loader's newer layout.
    for (float value : m_afVector)
        stream.WriteFloat(value);
}

bool NiVectorExtraData::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    const float* v = static_cast<const NiVectorExtraData*>(other)->m_afVector;
    return m_afVector[0] == v[0] && m_afVector[1] == v[1] && m_afVector[2] == v[2] && m_afVector[3] == v[3];
}

void NiVectorExtraData::AddDebugStrings(NiDebugStrings& lines) const
{
    NiExtraData::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiVectorExtraData"));
    // Each number has three decimals and is at least five characters wide, so 0.5 prints as 0.500.
    lines.push_back(FormatDebugPrintf("Vector = (%5.3f,%5.3f,%5.3f,%5.3f)", m_afVector[0], m_afVector[1],
                                      m_afVector[2], m_afVector[3]));
}

// --- NiVertWeightsExtraData

NiObject* NiVertWeightsExtraData::MakeCopy(CloningContext& context)
{
    // The base part is all there is to copy, because the loader keeps no weights.
    NiVertWeightsExtraData* copy = new NiVertWeightsExtraData;
    CopyIntoClone(copy, context);
    return copy;
}

void NiVertWeightsExtraData::LoadFromStream(NiStream& stream)
{
    // From this version on not even the base fields are in the stream, so the return has to come
    // before the base load, which would otherwise read bytes that belong to something else.
    if (stream.GetFileVersion() >= kNoVertWeightsVersion)
        return;
    NiExtraData::LoadFromStream(stream);
    const uint32_t count = stream.ReadCount(4);
    // The weights of older files are read and dropped, just to move the stream past them.
    for (uint32_t i = 0; i < count && !stream.HasFailed(); ++i)
        stream.ReadFloat();
}

// Mirrors the loader: the base links are resolved only for files whose base fields were read.
void NiVertWeightsExtraData::LinkAfterLoad(NiStream& stream)
{
    if (stream.GetFileVersion() < kNoVertWeightsVersion)
        NiExtraData::LinkAfterLoad(stream);
}

void NiVertWeightsExtraData::SaveToStream(NiStream&) {}

void NiVertWeightsExtraData::AddDebugStrings(NiDebugStrings& lines) const
{
    NiExtraData::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiVertWeightsExtraData"));
}
