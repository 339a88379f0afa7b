// Text keys, their extra-data record and the string palette of ID tags.
#include "NiTextKeyExtraData.h"

#include <cstring>

#include "NiAnimationModule.h"
#include "NiStream.h"

namespace {
// Holds timed text markers and a packed buffer of NUL-terminated texts addressed by offset. Text
// keys own their strings, so copying a key, setting a key array or cloning the extra data makes
// deep copies. The palette shares equal texts: AddString first searches with FindString and
// appends only when nothing matches, growing the buffer as needed. Offsets survive that growth,
// while pointers into the buffer do not. Loading a palette checks that its used bytes end in a
// terminator, which the lookups depend on.
NiAnimationModuleGuard s_kTextKeyExtraDataGuard;

// Returns a new[] buffer that the caller owns, or null for null, so a key without text differs
// from one with an empty text.
char* CopyText(const char* text)
{
    if (!text)
        return nullptr;
    const size_t length = std::strlen(text) + 1;
    char* copy = new char[length];
    std::memcpy(copy, text, length);
    return copy;
}
}  // namespace

const NiTypeRecord NiTextKeyExtraData::ms_RTTI("NiTextKeyExtraData", &NiExtraData::ms_RTTI);
const NiTypeRecord NiStringPalette::ms_RTTI("NiStringPalette", &NiObject::ms_RTTI);

// --- Text keys

NiTextKey::NiTextKey(float time, const char* text) : m_fTime(time), m_pcText(CopyText(text)) {}

NiTextKey::~NiTextKey() { delete[] m_pcText; }

// The text must be duplicated, because each key's destructor frees its own.
NiTextKey::NiTextKey(const NiTextKey& other) : m_fTime(other.m_fTime), m_pcText(CopyText(other.m_pcText)) {}

NiTextKey& NiTextKey::operator=(const NiTextKey& other)
{
    if (this != &other) {
        m_fTime = other.m_fTime;
        SetText(other.m_pcText);
    }
    return *this;
}

// The copy is made before the old text is freed, so passing this key's own text works.
void NiTextKey::SetText(const char* text)
{
    char* copy = CopyText(text);
    delete[] m_pcText;
    m_pcText = copy;
}

bool NiTextKey::Differs(const NiTextKey& other) const
{
    if (m_fTime != other.m_fTime)
        return true;
    // With at least one text null, the pointers compare equal only if both are. A null text
    // therefore differs from an empty one, and strcmp below never gets a null.
    if (!m_pcText || !other.m_pcText)
        return m_pcText != other.m_pcText;
    return std::strcmp(m_pcText, other.m_pcText) != 0;
}

// --- NiTextKeyExtraData

NiTextKeyExtraData::~NiTextKeyExtraData() { delete[] m_pkKeys; }

// Replaces the whole array with deep copies. The old array is freed first, so `keys` must not
// point into this object's own keys. Null `keys` leaves none, whatever the count.
void NiTextKeyExtraData::SetKeys(const NiTextKey* keys, uint32_t count)
{
    delete[] m_pkKeys;
    m_pkKeys = nullptr;
    m_uiNumKeys = 0;
    if (count == 0 || !keys)
        return;
    m_pkKeys = new NiTextKey[count];
    for (uint32_t i = 0; i < count; ++i)
        m_pkKeys[i] = keys[i];
    m_uiNumKeys = count;
}

NiObject* NiTextKeyExtraData::MakeCopy(CloningContext& context)
{
    NiTextKeyExtraData* copy = new NiTextKeyExtraData;
    CopyIntoClone(copy, context);
    // SetKeys duplicates the texts too, so the clone and the original can be changed or destroyed
    // independently.
    copy->SetKeys(m_pkKeys, m_uiNumKeys);
    return copy;
}

void NiTextKeyExtraData::LoadFromStream(NiStream& stream)
{
    NiExtraData::LoadFromStream(stream);
    // Drops keys from before the load, so a failed or empty read does not leave old ones behind.
    SetKeys(nullptr, 0);
    // Every key holds at least its time and its text's length.
    const uint32_t count = stream.ReadCount(8);
    if (count == 0 || stream.HasFailed())
        return;
    m_pkKeys = new NiTextKey[count];
    m_uiNumKeys = count;
    // If the stream fails midway, the array keeps its full count; the keys not reached stay at
    // time 0 with no text.
    for (uint32_t i = 0; i < count && !stream.HasFailed(); ++i) {
        m_pkKeys[i].SetTime(stream.ReadFloat());
        char* text = stream.ReadText();
        // SetText keeps its own copy, so the buffer from ReadText still has to be freed here.
        m_pkKeys[i].SetText(text);
        delete[] text;
    }
}

void NiTextKeyExtraData::SaveToStream(NiStream& stream)
{
    NiExtraData::SaveToStream(stream);
    stream.WriteUInt32(m_uiNumKeys);
    for (uint32_t i = 0; i < m_uiNumKeys; ++i) {
        stream.WriteFloat(m_pkKeys[i].GetTime());
        stream.WriteText(m_pkKeys[i].GetText());
    }
}

bool NiTextKeyExtraData::IsEquivalent(const NiObject* other) const
{
    if (!other || !NiExtraData::IsEquivalent(other))
        return false;
    // The cast depends on the base comparison having refused objects of other classes. Keys are
    // then compared place by place, so the same keys in another order are not equivalent.
    const auto* o = static_cast<const NiTextKeyExtraData*>(other);
    if (m_uiNumKeys != o->m_uiNumKeys)
        return false;
    for (uint32_t i = 0; i < m_uiNumKeys; ++i) {
        if (m_pkKeys[i].Differs(o->m_pkKeys[i]))
            return false;
    }
    return true;
}

void NiTextKeyExtraData::AddDebugStrings(NiDebugStrings& lines) const
{
    NiExtraData::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiTextKeyExtraData"));
    lines.push_back(FormatDebugUnsigned("m_uiNumKeys", m_uiNumKeys));
    for (uint32_t i = 0; i < m_uiNumKeys; ++i) {
        const std::string time = FormatDebugFloat("Time", m_pkKeys[i].GetTime());
        const std::string text = FormatDebugText("Text", m_pkKeys[i].GetText());
        lines.push_back(FormatDebugPrintf("TextKey = %s : %s", time.c_str(), text.c_str()));
    }
}

// --- NiStringPalette

NiStringPalette::NiStringPalette(uint32_t capacity)
    : m_pcBuffer(capacity ? new char[capacity]() : nullptr), m_uiCapacity(capacity)
{
}

NiStringPalette::~NiStringPalette() { delete[] m_pcBuffer; }

// Steps from one text's start to the next, so a match is a whole text and not the tail of a longer
// one. With "ab" and "c" stored, the used length is 5 and the starts tried are 0 and 3; "b" is not
// found. `offset` is left untouched when the result is false.
bool NiStringPalette::FindString(const char* text, uint32_t& offset) const
{
    if (!text)
        return false;
    // A loaded palette ends in a terminator, so every text here is bounded.
    for (uint32_t at = 0; at < m_uiLength;) {
        const char* here = m_pcBuffer + at;
        const size_t length = strnlen(here, m_uiLength - at);
        // The length test proves a terminator lies within the used bytes before strcmp runs over
        // them.
        if (length < m_uiLength - at && std::strcmp(here, text) == 0) {
            offset = at;
            return true;
        }
        at += static_cast<uint32_t>(length) + 1;
    }
    return false;
}

uint32_t NiStringPalette::AddString(const char* text)
{
    // Null is stored as an empty text, which takes one byte for its terminator.
    if (!text)
        text = "";
    uint32_t offset = 0;
    if (FindString(text, offset))
        return offset;
    // The sum is done in 64 bits so it cannot wrap. With capacity 4, length 3 and "hello", 3 + 6 =
    // 9 bytes are needed, and the capacity goes 4, 8, 16.
    const uint64_t needed = static_cast<uint64_t>(m_uiLength) + std::strlen(text) + 1;
    // Doubling once may not be enough for a long text, and a capacity of 0
    // never grows by doubling: keep growing until the text fits.
    while (m_uiCapacity < needed) {
        if (m_uiCapacity == 0) {
            m_pcBuffer = new char[1]();
            m_uiCapacity = 1;
            continue;
        }
        Grow();
    }
    std::memcpy(m_pcBuffer + m_uiLength, text, std::strlen(text) + 1);
    offset = m_uiLength;
    m_uiLength = static_cast<uint32_t>(needed);
    return offset;
}

// The used length does not change, and the added half is zero-filled. The buffer moves, so
// pointers obtained from GetText or GetBuffer must be fetched again.
void NiStringPalette::Grow()
{
    const uint32_t capacity = m_uiCapacity * 2;
    char* buffer = new char[capacity]();
    if (m_pcBuffer)
        std::memcpy(buffer, m_pcBuffer, m_uiCapacity);
    delete[] m_pcBuffer;
    m_pcBuffer = buffer;
    m_uiCapacity = capacity;
}

void NiStringPalette::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    delete[] m_pcBuffer;
    m_pcBuffer = nullptr;
    m_uiCapacity = 0;
    m_uiLength = 0;
    const uint32_t size = stream.ReadCount(1);
    if (stream.HasFailed())
        return;
    if (size != 0) {
        m_pcBuffer = new char[size]();
        m_uiCapacity = size;
        stream.ReadBytes(m_pcBuffer, size);
    }
    const uint32_t length = stream.ReadUInt32();
    if (stream.HasFailed())
        return;
    // The texts are read as NUL-terminated: the used bytes must fit and end
    // in a terminator.
    if (length > size || (length != 0 && m_pcBuffer[length - 1] != '\0')) {
        stream.Fail("a string palette whose texts run past its buffer");
        return;
    }
    // Set only after the checks: a rejected palette keeps length 0, and lookups find it empty.
    m_uiLength = length;
}

void NiStringPalette::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    // Writes the used length as the buffer size, leaving spare capacity out of the file: with
    // capacity 16 and length 9, nine bytes are written between two counts of 9.
    stream.WriteUInt32(m_uiLength);
    if (m_uiLength)
        stream.WriteBytes(m_pcBuffer, m_uiLength);
    stream.WriteUInt32(m_uiLength);
}

bool NiStringPalette::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiStringPalette*>(other);
    // Compares the whole buffer, including bytes beyond the used length.
    return m_uiCapacity == o->m_uiCapacity && m_uiLength == o->m_uiLength &&
           (m_uiCapacity == 0 || std::memcmp(m_pcBuffer, o->m_pcBuffer, m_uiCapacity) == 0);
}
