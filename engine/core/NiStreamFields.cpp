// The typed reads and writes every class uses for its fields: little-endian
// numbers, texts with a 4-byte length, and the engine's value types. Reads
// check every length against the bytes left and report to the observer.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Matrix3x3.h"
#include "NiPoint3.h"
#include "NiStream.h"
#include "NiTransform.h"

namespace {

// Works byte by byte, so neither the host's byte order nor the alignment of `b` matters. Each byte
// is widened to 32 unsigned bits before its shift, because a byte of 0x80 or more shifted by 24
// would not fit a signed int. The bytes 0B 00 03 03 give 0x0303000B, the packed form of version
// 3.3.0.11.
uint32_t LoadLE32(const uint8_t* b)
{
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}

void StoreLE32(uint8_t* b, uint32_t v)
{
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
    b[2] = static_cast<uint8_t>(v >> 16);
    b[3] = static_cast<uint8_t>(v >> 24);
}

// Nine significant digits are enough to get the same float back from the text. Infinities and NaNs
// are given by their bits, which keeps the sign and payload that a printed "nan" could lose;
// positive infinity becomes #x7f800000.
std::string FormatFloat(float value)
{
    char text[32];
    if (std::isfinite(value)) {
        std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
    } else {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        std::snprintf(text, sizeof(text), "#x%08x", bits);
    }
    return text;
}

std::string FormatFloats(const float* values, uint32_t count)
{
    std::string text;
    for (uint32_t i = 0; i < count; ++i) {
        if (i)
            text += ' ';
        text += FormatFloat(values[i]);
    }
    return text;
}

// Goes by the given length and not by a terminator, so zero bytes inside a text show up as \x00.
// The result is plain ASCII: a line feed becomes \x0a, and quotes and backslashes get a backslash
// in front.
std::string QuoteText(const char* text, size_t length)
{
    std::string quoted = "\"";
    for (size_t i = 0; i < length; ++i) {
        // Through unsigned char, since a plain char may be signed and would turn bytes from 0x80
        // up into negative numbers.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\x%02x", c);
            quoted += escape;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

} // namespace

// Without a default case a compiler can point out a kind added to the enumeration but not named
// here. A value outside the enumeration answers "?".
const char* NiFieldKindName(NiFieldKind kind)
{
    switch (kind) {
    case NiFieldKind::UInt8: return "u8";
    case NiFieldKind::UInt16: return "u16";
    case NiFieldKind::Int16: return "i16";
    case NiFieldKind::UInt32: return "u32";
    case NiFieldKind::Int32: return "i32";
    case NiFieldKind::Float: return "f32";
    case NiFieldKind::Bool: return "bool";
    case NiFieldKind::Text: return "text";
    case NiFieldKind::Link: return "link";
    case NiFieldKind::LinkList: return "links";
    case NiFieldKind::Bytes: return "bytes";
    case NiFieldKind::Point3: return "point3";
    case NiFieldKind::Color: return "color";
    case NiFieldKind::ColorA: return "colora";
    case NiFieldKind::Matrix3: return "matrix3";
    case NiFieldKind::Bound: return "bound";
    }
    return "?";
}

// --- Raw bytes

uint32_t NiStream::ReadAvailable(void* buffer, uint32_t length)
{
    if (!m_pkInput || length == 0)
        return 0;
    // A negative m_iBytesLeft means the size is unknown; the length then goes to the input
    // unclipped and only a short read shows the end.
    if (m_iBytesLeft >= 0 && length > m_iBytesLeft)
        length = static_cast<uint32_t>(m_iBytesLeft);
    const uint32_t n = m_pkInput->Read(buffer, length);
    // Takes off what actually arrived, not what was asked for, so the count stays right after a
    // short read.
    if (m_iBytesLeft >= 0)
        m_iBytesLeft -= n;
    return n;
}

// All or nothing: either the whole length arrives or the buffer is zeroed and the load fails. Once
// m_bFailed is set no more input is consumed, so a class may read all its fields in a row and
// leave the check to the end of its step.
bool NiStream::ReadRaw(void* buffer, uint32_t length)
{
    // Nothing to fetch, so the buffer is not touched; the answer only says whether the load is
    // still good.
    if (length == 0)
        return !m_bFailed;
    if (m_bFailed || !m_pkInput || (m_iBytesLeft >= 0 && length > m_iBytesLeft)) {
        std::memset(buffer, 0, length);
        Fail("the file ends inside a record");
        return false;
    }
    // Reached with too few bytes when the size is unknown or the input gives less than promised.
    // The part that did arrive is wiped as well.
    if (ReadAvailable(buffer, length) != length) {
        std::memset(buffer, 0, length);
        Fail("the file ends inside a record");
        return false;
    }
    return true;
}

// A failure is only noted in m_bWriteFailed and later writes are still tried, so callers need no
// check after each field. A missing output counts as a failed write unless the length is 0.
void NiStream::WriteRaw(const void* buffer, uint32_t length)
{
    if (length == 0)
        return;
    if (!m_pkOutput || m_pkOutput->Write(buffer, length) != length)
        m_bWriteFailed = true;
}

void NiStream::ReportField(NiFieldKind kind, const std::string& value)
{
    if (m_pkObserver)
        m_pkObserver->OnField(kind, value);
}

// --- Reads

uint8_t NiStream::ReadUInt8()
{
    uint8_t value = 0;
    if (ReadRaw(&value, 1) && Observing())
        ReportField(NiFieldKind::UInt8, std::to_string(value));
    return value;
}

uint16_t NiStream::ReadUInt16()
{
    uint8_t b[2];
    if (!ReadRaw(b, 2))
        return 0;
    const uint16_t value = static_cast<uint16_t>(b[0] | (b[1] << 8));
    if (Observing())
        ReportField(NiFieldKind::UInt16, std::to_string(value));
    return value;
}

int16_t NiStream::ReadInt16()
{
    uint8_t b[2];
    if (!ReadRaw(b, 2))
        return 0;
    // Put together as unsigned and then converted, so the top bit becomes the sign: FE FF is
    // 0xFFFE, which is -2.
    const int16_t value = static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
    if (Observing())
        ReportField(NiFieldKind::Int16, std::to_string(value));
    return value;
}

uint32_t NiStream::ReadUInt32()
{
    uint8_t b[4];
    if (!ReadRaw(b, 4))
        return 0;
    const uint32_t value = LoadLE32(b);
    if (Observing())
        ReportField(NiFieldKind::UInt32, std::to_string(value));
    return value;
}

int32_t NiStream::ReadInt32()
{
    uint8_t b[4];
    if (!ReadRaw(b, 4))
        return 0;
    const int32_t value = static_cast<int32_t>(LoadLE32(b));
    if (Observing())
        ReportField(NiFieldKind::Int32, std::to_string(value));
    return value;
}

namespace {
// Floats without reporting, for the value types.
bool ReadFloatsRaw(NiStream& stream, float* values, uint32_t count, bool (NiStream::*raw)(void*, uint32_t))
{
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t b[4];
        if (!(stream.*raw)(b, 4)) {
            // Clears the values already read too, so that a point or matrix is never left half
            // from the file and half zero.
            for (uint32_t j = 0; j < count; ++j)
                values[j] = 0.0f;
            return false;
        }
        const uint32_t bits = LoadLE32(b);
        // Copies the bits instead of casting the pointer, which would break the aliasing rules.
        std::memcpy(&values[i], &bits, 4);
    }
    return true;
}
} // namespace

float NiStream::ReadFloat()
{
    float value = 0.0f;
    // ReadRaw is protected, so the helper outside the class cannot name it; the member passes it
    // as a pointer.
    if (ReadFloatsRaw(*this, &value, 1, &NiStream::ReadRaw) && Observing())
        ReportField(NiFieldKind::Float, FormatFloat(value));
    return value;
}

bool NiStream::ReadBool()
{
    uint8_t value = 0;
    // The observer gets the truth value, not the byte: a stored 2 is reported as "1".
    if (ReadRaw(&value, 1) && Observing())
        ReportField(NiFieldKind::Bool, value ? "1" : "0");
    return value != 0;
}

void NiStream::ReadPoint3(NiPoint3& value)
{
    float v[3];
    // One report for the three numbers, not three Float reports. After a failure `v` holds zeros,
    // so the assignment below is valid either way.
    if (ReadFloatsRaw(*this, v, 3, &NiStream::ReadRaw) && Observing())
        ReportField(NiFieldKind::Point3, FormatFloats(v, 3));
    value = NiPoint3(v[0], v[1], v[2]);
}

void NiStream::ReadColor(ColorRGB& value)
{
    float v[3];
    if (ReadFloatsRaw(*this, v, 3, &NiStream::ReadRaw) && Observing())
        ReportField(NiFieldKind::Color, FormatFloats(v, 3));
    value = ColorRGB(v[0], v[1], v[2]);
}

void NiStream::ReadColorA(NiColorA& value)
{
    float v[4];
    if (ReadFloatsRaw(*this, v, 4, &NiStream::ReadRaw) && Observing())
        ReportField(NiFieldKind::ColorA, FormatFloats(v, 4));
    value = NiColorA(v[0], v[1], v[2], v[3]);
}

void NiStream::ReadMatrix3(Matrix3x3& value)
{
    float v[9];
    if (ReadFloatsRaw(*this, v, 9, &NiStream::ReadRaw) && Observing())
        ReportField(NiFieldKind::Matrix3, FormatFloats(v, 9));
    value = Matrix3x3(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
}

void NiStream::ReadBound(NiBound& value)
{
    float v[4];
    if (ReadFloatsRaw(*this, v, 4, &NiStream::ReadRaw) && Observing())
        ReportField(NiFieldKind::Bound, FormatFloats(v, 4));
    value.m_kCenter = NiPoint3(v[0], v[1], v[2]);
    value.m_fRadius = v[3];
}

// The length is signed, and zero or less means no text, which is no failure. An empty text written
// by WriteText therefore comes back as null.
char* NiStream::ReadText()
{
    uint8_t b[4];
    if (!ReadRaw(b, 4))
        return nullptr;
    const int32_t length = static_cast<int32_t>(LoadLE32(b));
    if (length < 1) {
        if (Observing())
            ReportField(NiFieldKind::Text, "null");
        return nullptr;
    }
    // Checked before the allocation, so a damaged length cannot ask for up to 2 GB when the file
    // size is known.
    if (m_iBytesLeft >= 0 && length > m_iBytesLeft) {
        Fail("a text longer than the file");
        return nullptr;
    }
    // One more for the terminator, which the file does not store. The cast comes before the
    // addition because the largest signed length plus one would overflow.
    char* text = new char[static_cast<uint32_t>(length) + 1];
    if (!ReadRaw(text, static_cast<uint32_t>(length))) {
        delete[] text;
        return nullptr;
    }
    text[length] = '\0';
    if (Observing())
        ReportField(NiFieldKind::Text, QuoteText(text, static_cast<size_t>(length)));
    return text;
}

bool NiStream::ReadBytes(void* buffer, uint32_t length)
{
    if (!ReadRaw(buffer, length))
        return false;
    if (Observing()) {
        std::string hex;
        const uint8_t* b = static_cast<const uint8_t*>(buffer);
        char pair[3];
        for (uint32_t i = 0; i < length; ++i) {
            std::snprintf(pair, sizeof(pair), "%02x", b[i]);
            hex += pair;
        }
        ReportField(NiFieldKind::Bytes, hex);
    }
    return true;
}

uint32_t NiStream::ReadCount(uint32_t elementBytes)
{
    uint8_t b[4];
    if (!ReadRaw(b, 4))
        return 0;
    const uint32_t count = LoadLE32(b);
    // Divides instead of multiplying, since count times elementBytes could wrap in 32 bits. With
    // 100 bytes left after the count and 12 per element, 100 / 12 is 8: a count of 8 passes and 9
    // fails. An elementBytes of 0 skips the check and the division.
    if (m_iBytesLeft >= 0 && elementBytes && count > m_iBytesLeft / elementBytes) {
        Fail("a count the file cannot hold");
        return 0;
    }
    if (Observing())
        ReportField(NiFieldKind::UInt32, std::to_string(count));
    return count;
}

// --- Writes

void NiStream::WriteUInt8(uint8_t value) { WriteRaw(&value, 1); }

void NiStream::WriteUInt16(uint16_t value)
{
    const uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    WriteRaw(b, 2);
}

void NiStream::WriteInt16(int16_t value) { WriteUInt16(static_cast<uint16_t>(value)); }

void NiStream::WriteUInt32(uint32_t value)
{
    uint8_t b[4];
    StoreLE32(b, value);
    WriteRaw(b, 4);
}

void NiStream::WriteInt32(int32_t value) { WriteUInt32(static_cast<uint32_t>(value)); }

void NiStream::WriteFloat(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    WriteUInt32(bits);
}

void NiStream::WriteBool(bool value) { WriteUInt8(value ? 1 : 0); }

void NiStream::WritePoint3(const NiPoint3& value)
{
    WriteFloat(value.x);
    WriteFloat(value.y);
    WriteFloat(value.z);
}

void NiStream::WriteColor(const ColorRGB& value)
{
    WriteFloat(value.r);
    WriteFloat(value.g);
    WriteFloat(value.b);
}

void NiStream::WriteColorA(const NiColorA& value)
{
    WriteFloat(value.r);
    WriteFloat(value.g);
    WriteFloat(value.b);
    WriteFloat(value.a);
}

void NiStream::WriteMatrix3(const Matrix3x3& value)
{
    // Row by row, 36 bytes in all.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            WriteFloat(value.m[r][c]);
    }
}

void NiStream::WriteBound(const NiBound& value)
{
    WritePoint3(value.m_kCenter);
    WriteFloat(value.m_fRadius);
}

void NiStream::WriteText(const char* text)
{
    const size_t length = text ? std::strlen(text) : 0;
    // ReadText takes the length as signed, so anything longer would read back as null. Nothing is
    // written then, not even the length.
    if (length > 0x7FFFFFFF) {
        m_bWriteFailed = true;
        return;
    }
    WriteUInt32(static_cast<uint32_t>(length));
    // For a null text the length is 0 and WriteRaw returns before it looks at the pointer.
    WriteRaw(text, static_cast<uint32_t>(length));
}

void NiStream::WriteBytes(const void* buffer, uint32_t length) { WriteRaw(buffer, length); }
