/*
 * Implements text strings that share a counted buffer until one of them is changed. Writers first
 * call Unshare or MakeUnique to get a buffer of their own, and Adopt switches the buffer and the
 * cached text pointer together. Assignments and the text forms of += go through Append, which also
 * handles growth and text taken from the string itself. Each buffer remembers the thread that made
 * it, and CheckOwner reports use from another thread that does not hold the toolkit lock.
 */
#include "gbuiString.h"

#include <algorithm>
#include <cstring>

#include "gbuiLock.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Keyboard.h"

namespace {
const char kSource[] = "Gbui/gbuiString";
constexpr int kOwnerLine = 93;
constexpr int kLengthLine = 122;
constexpr int kBufferLine = 807;
}  // namespace

// The result is larger than n, which leaves room for the terminator. Small sizes double from 8, so
// 7 gives 8 and 8 gives 16; from 1024 on they grow in blocks of 512, so 1024 gives 1536 and 1536
// gives 2048.
uint32_t gbuiStringCapacity(uint32_t n)
{
    if (n >= 1024)
        return (n & ~uint32_t(0x1ff)) + 512;
    uint32_t capacity = 8;
    while (capacity <= n)
        capacity *= 2;
    return capacity;
}

// --- Buffer

void gbuiStringBuffer::Init(uint32_t capacity, const char* text, uint32_t length)
{
    m_uiBuffSize = capacity;
    m_pcData = new char[capacity];
    // Text may be null when length is 0. Capacity must exceed length, because the terminator is
    // written at that index.
    if (length)
        std::memcpy(m_pcData, text, length);
    m_pcData[length] = 0;
    m_uiStrLength = length;
    m_ulThreadOwner = GetCurrentThreadId();
}

gbuiStringBuffer::gbuiStringBuffer(const char* text)
{
    const uint32_t length = text ? uint32_t(std::strlen(text)) : 0;
    Init(gbuiStringCapacity(length), text, length);
}

gbuiStringBuffer::gbuiStringBuffer(uint32_t capacity) { Init(gbuiStringCapacity(capacity), nullptr, 0); }

gbuiStringBuffer::gbuiStringBuffer(uint32_t capacity, const char* text)
{
    const uint32_t length = text ? uint32_t(std::strlen(text)) : 0;
    Init(gbuiStringCapacity(std::max(capacity, length)), text, length);
}

gbuiStringBuffer::~gbuiStringBuffer() { delete[] m_pcData; }

void gbuiStringBuffer::UpdateLength()
{
    // Needed after raw writes into the buffer. The count stops at the first zero byte, so anything
    // behind one is no longer part of the text.
    m_uiStrLength = uint32_t(std::strlen(m_pcData));
    if (!(m_uiStrLength <= m_uiBuffSize))
        platform::AssertReport(kSource, kLengthLine, "m_uiStrLength <= m_uiBuffSize");
}

void gbuiStringBuffer::CheckOwner()
{
    if (GetCurrentThreadId() == m_ulThreadOwner || gbuiToolkitLock::HeldByCaller())
        return;
    // The exchange lets only the first offending call report, even when several threads arrive
    // together.
    if (!m_bReported.exchange(true))
        platform::AssertReport(kSource, kOwnerLine, "GetCurrentThreadId() == m_ulThreadOwner");
}

// --- String

gbuiString::gbuiString(int capacity) { Adopt(new gbuiStringBuffer(uint32_t(std::max(capacity, 0)))); }

gbuiString::gbuiString(const char* text) { Adopt(new gbuiStringBuffer(text)); }

gbuiString::gbuiString(const gbuiString& other) { Adopt(other.m_spBuffer); }

gbuiString::~gbuiString() = default;

void gbuiString::Adopt(gbuiStringBuffer* buffer)
{
    m_spBuffer = buffer;
    m_pcText = buffer->m_pcData;
}

void gbuiString::Unshare()
{
    // The copy is made in full before Adopt lets go of the shared buffer it reads from.
    if (m_spBuffer->GetRefCount() > 1)
        Adopt(new gbuiStringBuffer(m_spBuffer->m_pcData));
}

uint32_t gbuiString::GetLength() const
{
    m_spBuffer->CheckOwner();
    return m_spBuffer->m_uiStrLength;
}

bool gbuiString::IsEmpty() const { return GetLength() == 0; }

void gbuiString::Empty()
{
    // Checked before Unshare, because a fresh copy belongs to the calling thread and would pass.
    m_spBuffer->CheckOwner();
    Unshare();
    m_spBuffer->m_pcData[0] = 0;
    m_spBuffer->m_uiStrLength = 0;
}

int gbuiString::Compare(const char* text) const
{
    m_spBuffer->CheckOwner();
    // Null compares as empty text.
    const int c = std::strcmp(m_pcText, text ? text : "");
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int gbuiString::Find(char character, int start) const
{
    const int length = int(GetLength());
    if (start < 0 || start >= length)
        return -1;
    // Searching for the zero character finds the terminator, but an empty string has already
    // returned -1 above.
    if (character == 0)
        return length;
    const char* hit = std::strchr(m_pcText + start, character);
    return hit ? int(hit - m_pcText) : -1;
}

char* gbuiString::Duplicate() const
{
    const uint32_t length = GetLength();
    // The caller owns the array and must release it with delete[].
    char* copy = new char[length + 1];
    std::memcpy(copy, m_pcText, length + 1);
    return copy;
}

gbuiString gbuiString::Slice(const char* from, uint32_t count)
{
    // The two spare bytes cover the terminator written below.
    gbuiString out(int(count + 2));
    std::memcpy(out.m_pcText, from, count);
    out.m_pcText[count] = 0;
    out.m_spBuffer->UpdateLength();
    return out;
}

gbuiString gbuiString::Mid(int start, int count) const
{
    // The sum is done in 64 bits so that a huge count cannot overflow: Mid(3, INT_MAX) on "abcdef"
    // ends at 6 and gives "def". A negative start, or a count of zero or less, gives an empty
    // string.
    const int64_t length = GetLength();
    const int64_t end = std::min<int64_t>(int64_t(start) + count, length);
    if (start >= 0 && start < end)
        return Slice(m_pcText + start, uint32_t(end - start));
    return gbuiString();
}

gbuiString gbuiString::Left(int count) const
{
    const int64_t n = std::min<int64_t>(count, GetLength());
    if (n > 0)
        return Slice(m_pcText, uint32_t(n));
    return gbuiString();
}

gbuiString gbuiString::Right(int count) const
{
    const int64_t length = GetLength();
    // A count beyond the length is held at start 0 and returns the whole text; zero or less
    // returns an empty string.
    const int64_t start = std::max<int64_t>(length - count, 0);
    if (start < length)
        return Slice(m_pcText + start, uint32_t(length - start));
    return gbuiString();
}

void gbuiString::SetBuffer(gbuiStringBuffer* buffer)
{
    if (!buffer) {
        platform::AssertReport(kSource, kBufferLine, "pkBuffer");
        return;
    }
    Adopt(buffer);
}

void gbuiString::MakeUnique(bool force)
{
    m_spBuffer->CheckOwner();
    if (m_spBuffer->GetRefCount() > 1 || force)
        Adopt(new gbuiStringBuffer(m_spBuffer->m_pcData));
}

void gbuiString::Append(const char* text)
{
    if (!text || !*text)
        return;
    // Appending our own text (or its tail): the old buffer stays alive
    // while it is read.
    NiPointer<gbuiStringBuffer> keep;
    if (text >= m_pcText && text < m_pcText + m_spBuffer->m_uiBuffSize) {
        keep = m_spBuffer;
        // Forced even when unshared: the string moves to a new buffer while text still points into
        // the old one.
        MakeUnique(true);
    } else {
        m_spBuffer->CheckOwner();
        Unshare();
    }
    const uint32_t add = uint32_t(std::strlen(text));
    const uint32_t length = m_spBuffer->m_uiStrLength;
    const uint32_t needed = add + length + 2;
    // With "hello" in 8 bytes, adding "ab" needs 9 and moves to a buffer of 16; adding "ab" to
    // "abc" needs 7 and stays in place.
    if (needed < m_spBuffer->m_uiBuffSize) {
        std::memcpy(m_pcText + length, text, add + 1);
        m_spBuffer->UpdateLength();
    } else {
        auto* grown = new gbuiStringBuffer(std::max(needed, length), m_pcText);
        std::memcpy(grown->m_pcData + length, text, add + 1);
        grown->UpdateLength();
        Adopt(grown);
    }
}

void gbuiString::AppendChar(char character)
{
    m_spBuffer->CheckOwner();
    Unshare();
    const uint32_t length = m_spBuffer->m_uiStrLength;
    // Room is needed for the character and the terminator. A full buffer of 8 asks for 9 and so
    // gets 16.
    if (m_spBuffer->m_uiBuffSize < length + 2)
        Adopt(new gbuiStringBuffer(std::max(m_spBuffer->m_uiBuffSize + 1, length), m_pcText));
    m_pcText[length] = character;
    m_pcText[length + 1] = 0;
    m_spBuffer->UpdateLength();
}

gbuiString& gbuiString::Assign(const char* text)
{
    // Our own text (or a part of it) would be gone once emptied.
    if (text && text >= m_pcText && text < m_pcText + m_spBuffer->m_uiBuffSize) {
        const gbuiString copy(text);
        return Assign(copy);
    }
    // Null text ends here as an empty string, since Append ignores it.
    MakeUnique(false);
    Empty();
    Append(text);
    return *this;
}

gbuiString& gbuiString::Assign(const gbuiString& other)
{
    // Strings on the same buffer are already equal. Otherwise the text is copied, not shared as in
    // the copy constructor.
    if (other.m_spBuffer == m_spBuffer)
        return *this;
    MakeUnique(false);
    Empty();
    Append(other.GetText());
    return *this;
}

gbuiString& gbuiString::operator+=(char character)
{
    MakeUnique(false);
    AppendChar(character);
    return *this;
}

gbuiString& gbuiString::operator+=(const char* text)
{
    MakeUnique(false);
    Append(text);
    return *this;
}

gbuiString& gbuiString::operator+=(const gbuiString& other)
{
    // Appending ourselves: Append copes with its own text.
    MakeUnique(false);
    Append(other.GetText());
    return *this;
}

gbuiString operator+(const gbuiString& a, const char* b)
{
    // The copy shares a's buffer until Append unshares it, so a keeps its text.
    gbuiString out(a);
    out.Append(b);
    return out;
}

gbuiString operator+(const gbuiString& a, const gbuiString& b) { return a + b.GetText(); }
