// The library's text type: storage, access, conversion, comparison, search,
// editing and its saved form (formatting is in ZQStringFormat.cpp).
#include "ZQString.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <new>
#include <string>

#include "ZQArchive.h"
#include "platform/win32/Debug.h"
#include "ZQStringShared.h"

namespace {

using zq_string_shared::kMaxBytes;
// A stream that cannot tell its size gets no string longer than this.
constexpr uint32_t kMaxUncheckedRead = 64u << 20;

using zq_string_shared::ReportPrecondition;

// Folds A to Z only. Bytes above 127 stay as they are whatever the locale, and the length never
// changes, so positions in folded text are valid in the original.
inline unsigned char LowerAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

inline bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Null counts as empty, and the result is capped at kMaxBytes so that it fits the signed 32-bit
// lengths used throughout.
int32_t TextLength(const char* text)
{
    if (!text)
        return 0;
    const size_t n = std::strlen(text);
    return n > static_cast<size_t>(kMaxBytes) ? kMaxBytes : static_cast<int32_t>(n);
}

// A negative length means up to the terminator. Otherwise an earlier terminator still ends the
// text: "abc" with 10 gives 3, with 2 gives 2, and in the second case no terminator is needed.
int32_t TextLength(const char* text, int32_t length)
{
    if (!text)
        return 0;
    if (length < 0)
        return TextLength(text);
    return static_cast<int32_t>(strnlen(text, static_cast<size_t>(std::min(length, kMaxBytes))));
}

std::string_view TextView(const char* text) { return std::string_view(text ? text : "", static_cast<size_t>(TextLength(text))); }

// Byte membership; zero never belongs, so positions outside the text
// (which read as 0) never match.
struct ByteSet {
    bool in[256] = {};
    explicit ByteSet(std::string_view set)
    {
        // The cast matters where char is signed: a byte above 127 would otherwise index before the
        // table.
        for (char c : set)
            in[static_cast<unsigned char>(c)] = true;
        in[0] = false;
    }
    bool Has(char c) const { return in[static_cast<unsigned char>(c)]; }
};

// Answers -1, 0 or 1. Only a is shifted by start. For "abcdef" from 2 against "cd", a count of 2
// compares two bytes and gives 0; a count of -1 takes the whole texts, finds four bytes against
// two and gives 1.
int32_t CompareBytes(std::string_view a, int32_t start, std::string_view b, int32_t count, bool fold)
{
    const int32_t lenA = static_cast<int32_t>(a.size());
    const int32_t lenB = static_cast<int32_t>(b.size());
    if (start < 0)
        start = 0;
    // An exhausted or empty side decides here, before count is looked at.
    if (start >= lenA)
        return lenB > 0 ? -1 : 0;
    if (lenB == 0)
        return 1;
    // As strncmp over n bytes: the texts end at their terminators.
    const int64_t n = count < 0 ? std::max(lenA, lenB) : count;
    const int64_t restA = lenA - start;
    const int64_t m = std::min({n, restA, static_cast<int64_t>(lenB)});
    // Unsigned bytes keep the folded loop in the same order as memcmp: bytes above 127 sort after
    // ASCII.
    const auto* x = reinterpret_cast<const unsigned char*>(a.data() + start);
    const auto* y = reinterpret_cast<const unsigned char*>(b.data());
    if (fold) {
        for (int64_t i = 0; i < m; ++i) {
            const unsigned char cx = LowerAscii(x[i]);
            const unsigned char cy = LowerAscii(y[i]);
            if (cx != cy)
                return cx < cy ? -1 : 1;
        }
    } else if (m > 0) {
        const int r = std::memcmp(x, y, static_cast<size_t>(m));
        if (r != 0)
            return r < 0 ? -1 : 1;
    }
    // No difference in the m bytes compared. The texts are equal if that was all that was asked
    // for or both ended together; otherwise the shorter one sorts first.
    if (m == n || restA == lenB)
        return 0;
    return restA < lenB ? -1 : 1;
}

int32_t FindBytes(std::string_view text, std::string_view sub, int32_t start)
{
    // An empty pattern is found at 0 whatever start is, not at start.
    if (sub.empty())
        return 0;
    if (start < 0)
        start = 0;
    // Added in 64 bits so that a start near INT32_MAX cannot overflow. Passing this test also
    // means that start lies within the text.
    if (static_cast<int64_t>(start) + static_cast<int64_t>(sub.size()) > static_cast<int64_t>(text.size()))
        return -1;
    const size_t p = text.find(sub, static_cast<size_t>(start));
    return p == std::string_view::npos ? -1 : static_cast<int32_t>(p);
}

std::string& LowerScratch(int which)
{
    // Kept per thread so that repeated searches re-use the memory. A returned reference holds its
    // text only until the same slot is filled again.
    thread_local std::string scratch[2];
    return scratch[which];
}

void AssignLower(std::string& out, std::string_view text)
{
    out.assign(text);
    for (char& c : out)
        c = static_cast<char>(LowerAscii(static_cast<unsigned char>(c)));
}

// Smallest even size with room for the text and its terminator: 4 and 5 both give 6. An empty text
// needs no buffer and gives 0.
int32_t ExactCapacity(int64_t length) { return length > 0 ? static_cast<int32_t>((length + 2) & ~int64_t(1)) : 0; }

}  // namespace

const ZQClassInfo ZqStringAllocBase::s_classInfo = {"ZqStringAllocBase", static_cast<int32_t>(sizeof(ZqStringAllocBase)),
                                                    "ZQSerializeBase"};
// 1 is the only version.
ZQVersion ZqStringAllocBase::s_version(1);
static RegisterSerializableClass s_registerString("ZqStringAllocBase", &ZqStringAllocBase::Create,
                                                  &ZqStringAllocBase::s_classInfo, &ZqStringAllocBase::s_version);

// Objects read under the registered name ZqStringAllocBase are made as ZqString. Without memory
// the result is null instead of an exception.
ZQSerializeBase* ZqStringAllocBase::Create() { return new (std::nothrow) ZqString(); }

// --- life cycle ---------------------------------------------------------------

ZqStringAllocBase::ZqStringAllocBase(const ZqStringAllocBase& other) : ZQSerializeBase(other), ZqStringVars()
{
    // Set before Assign, because an empty source causes no allocation that would set the owned
    // bit, and ResizeImpl does nothing for a string without it.
    m_uFlag = ZQSTR_OWNED;
    Assign(other);
}

ZqStringAllocBase::ZqStringAllocBase(ZqStringAllocBase&& other) noexcept : ZQSerializeBase(other), ZqStringVars()
{
    m_uFlag = ZQSTR_OWNED;
    // Only a heap block can change hands. Borrowed text and a fixed string's inner buffer belong
    // to someone else, so those sources are copied.
    if (other.m_iAlloc > 0 && !other.m_pFixed) {
        // Same capacity and bytes as a copy, without copying.
        m_pBuffer = other.m_pBuffer;
        m_iCapacity = other.m_iCapacity;
        m_iAlloc = other.m_iAlloc;
        m_iLength = other.GetByteLength();
        m_uFlag = static_cast<uint16_t>(ZQSTR_OWNED | (other.m_uFlag & ZQSTR_WIDE));
        // The source must forget the block, or both destructors would free it.
        other.m_pBuffer = nullptr;
        other.m_iCapacity = 0;
        other.m_iAlloc = 0;
        other.m_iLength = 0;
        other.m_uFlag = ZQSTR_OWNED;
    } else {
        Assign(other);
    }
}

// The source is emptied only when its block is taken. With an own capacity of 64 and a source of
// 16 the bytes are copied, the 64 stay and the source keeps its text.
ZqStringAllocBase& ZqStringAllocBase::operator=(ZqStringAllocBase&& other) noexcept
{
    if (&other == this)
        return *this;
    // Taking the block gives what Assign gives only when Assign would
    // re-allocate: a larger own buffer is kept.
    if (!m_pFixed && other.m_iAlloc > 0 && !other.m_pFixed && m_iCapacity < other.m_iCapacity) {
        FreeHeap();
        m_pBuffer = other.m_pBuffer;
        m_iCapacity = other.m_iCapacity;
        m_iAlloc = other.m_iAlloc;
        m_iLength = other.GetByteLength();
        m_uFlag = static_cast<uint16_t>(ZQSTR_OWNED | (other.m_uFlag & ZQSTR_WIDE));
        other.m_pBuffer = nullptr;
        other.m_iCapacity = 0;
        other.m_iAlloc = 0;
        other.m_iLength = 0;
        other.m_uFlag = ZQSTR_OWNED;
    } else {
        Assign(other);
    }
    return *this;
}

ZqStringAllocBase::~ZqStringAllocBase() { FreeHeap(); }

// A positive m_iAlloc is the mark of ownership. Borrowed text has 0 there, so it is neither freed
// nor detached here; ResetStorage does the detaching.
void ZqStringAllocBase::FreeHeap()
{
    if (m_iAlloc > 0) {
        std::free(m_pBuffer);
        m_pBuffer = nullptr;
        m_iCapacity = 0;
        m_iAlloc = 0;
        m_iLength = 0;
    }
}

void ZqStringAllocBase::ResetStorage()
{
    // Never leaks: a heap block still held here is released.
    FreeHeap();
    m_pBuffer = nullptr;
    m_iCapacity = 0;
    m_iLength = 0;
    m_uFlag = ZQSTR_OWNED;
}

// Leaves no buffer, no length and a narrow flag. Whoever needs the wide bit afterwards must save
// it first, as ResizeImpl does.
void ZqStringAllocBase::FreeBuffer()
{
    FreeHeap();
    ZqStringAllocBase::ResetStorage();
}

// --- storage primitives ---------------------------------------------------------

int32_t ZqStringAllocBase::CapacityFor(int32_t size, bool exact)
{
    if (size < 0)
        return 0;
    const int64_t n = static_cast<int64_t>(size) + 1;
    // With exact, size already counts the terminator and is only rounded up to even: 6 gives 6, 7
    // gives 8. Without it, size is a text length and one more byte is included: 5 gives 6, 6 gives
    // 8, and 0 still gives 2.
    const int64_t units = exact ? n / 2 : (n + 1) / 2;
    return static_cast<int32_t>(2 * units);
}

namespace {
// A held block is re-used for a smaller capacity unless it is much larger.
inline bool Reusable(int32_t alloc, int32_t cap) { return alloc >= cap && alloc <= 2 * static_cast<int64_t>(cap) + 64; }
}  // namespace

// Throws the old text away and leaves a zeroed buffer of length 0. A negative or too large size,
// or a failed allocation, leaves no buffer at all, so callers test m_pBuffer before they copy.
void ZqStringAllocBase::AllocBuffer(int32_t size, bool exact)
{
    if (m_pFixed) {
        // The inner buffer stands in for any size; callers cut to it.
        FreeBuffer();
        if (m_pBuffer)
            std::memset(m_pBuffer, 0, static_cast<size_t>(m_iCapacity));
        m_iLength = 0;
        return;
    }
    m_iLength = 0;
    const int32_t cap = size > kMaxBytes ? 0 : CapacityFor(size, exact);
    // For a capacity of 100, a held block of 100 to 264 bytes is used again; one of 300 is
    // released so that a short text does not hold on to it.
    if (cap > 0 && Reusable(m_iAlloc, cap)) {
        // Only the bytes within the new capacity are cleared. The block may be longer and keep old
        // bytes behind it, which ResizeImpl clears if it extends the capacity over them.
        std::memset(m_pBuffer, 0, static_cast<size_t>(cap));
        m_iCapacity = cap;
        m_uFlag = ZQSTR_OWNED;
        return;
    }
    FreeBuffer();
    if (cap > 0) {
        if (auto* p = static_cast<char*>(std::calloc(static_cast<size_t>(cap), 1))) {
            m_pBuffer = p;
            m_iCapacity = cap;
            m_iAlloc = cap;
        }
    }
    m_uFlag = static_cast<uint16_t>(m_uFlag | ZQSTR_OWNED);
}

void ZqStringAllocBase::Resize(int32_t size, bool exact) { ResizeImpl(size, exact, false); }

// Changes the capacity and keeps the text as far as it fits. With reserve set, a growing heap
// block gets spare room that m_iCapacity does not show.
void ZqStringAllocBase::ResizeImpl(int32_t size, bool exact, bool reserve)
{
    // A string that does not own its storage, or a fixed one, is left untouched and no error is
    // given. Callers must look at the capacity afterwards.
    if (!(m_uFlag & ZQSTR_OWNED) || (m_uFlag & ZQSTR_FIXED) || m_pFixed)
        return;
    const uint16_t wide = m_uFlag & ZQSTR_WIDE;
    // A size of 0 or less, or beyond kMaxBytes, drops the buffer and the text; only the wide bit
    // survives.
    if (size <= 0 || size > kMaxBytes) {
        FreeBuffer();
        m_uFlag = static_cast<uint16_t>(ZQSTR_OWNED | wide);
        return;
    }
    const int32_t cap = CapacityFor(size, exact);
    const int32_t keep = std::min(size, m_pBuffer ? m_iCapacity : 0);
    // The kept bytes end at the old terminator or at `size`.
    const int32_t newLength = std::min(GetByteLength(), size);
    if (Reusable(m_iAlloc, cap)) {
        // Bytes from keep on may be left over from a time when the capacity was larger.
        std::memset(m_pBuffer + keep, 0, static_cast<size_t>(cap - keep));
        m_iCapacity = cap;
        m_iLength = newLength;
        m_uFlag = static_cast<uint16_t>(ZQSTR_OWNED | wide);
        return;
    }
    // The reported capacity stays exact; appends keep some room behind it so
    // that building a text piece by piece does not copy it every time.
    int64_t alloc = cap;
    if (reserve && m_iAlloc > 0 && cap > m_iCapacity) {
        // Grows by half, rounded to even. If a block of 100 must hold 104, 150 bytes are allocated
        // while the capacity reads 104, and the next appends up to 150 need no new block.
        const int64_t grown = (static_cast<int64_t>(m_iAlloc) * 3 / 2 + 1) & ~int64_t(1);
        alloc = std::min<int64_t>(std::max<int64_t>(alloc, grown), int64_t(kMaxBytes) + 2);
    }
    auto* p = static_cast<char*>(std::calloc(static_cast<size_t>(alloc), 1));
    // Without memory the old text is given up too, and the string ends empty.
    if (!p) {
        FreeBuffer();
        m_uFlag = static_cast<uint16_t>(ZQSTR_OWNED | wide);
        return;
    }
    // The copy comes before FreeHeap because m_pBuffer is still the source. Borrowed text also
    // passes through here: its m_iAlloc of 0 never counts as re-usable, so it becomes an owned
    // copy.
    if (keep > 0)
        std::memcpy(p, m_pBuffer, static_cast<size_t>(keep));
    FreeHeap();
    m_pBuffer = p;
    m_iCapacity = cap;
    m_iAlloc = static_cast<int32_t>(alloc);
    m_iLength = newLength;
    m_uFlag = static_cast<uint16_t>(ZQSTR_OWNED | wide);
}

// Tells whether p lies in this string's own storage, which the editing methods clear or free
// before they copy. Callers then work from a temporary copy.
bool ZqStringAllocBase::Aliases(const char* p) const
{
    if (!p || !m_pBuffer)
        return false;
    // Both sizes are needed: borrowed text has a capacity but no allocation, while a block with
    // spare room is larger than its capacity.
    const int32_t span = std::max(m_iCapacity, m_iAlloc);
    // std::less orders unrelated pointers reliably, which a plain < does not promise.
    return !std::less<const char*>()(p, m_pBuffer) && std::less<const char*>()(p, m_pBuffer + span);
}

// Copies the source's whole capacity, including bytes behind its terminator, and takes over its
// wide bit. The own buffer is replaced only if it is smaller.
void ZqStringAllocBase::Assign(const ZqStringAllocBase& source)
{
    if (&source == this)
        return;
    const uint16_t wide = source.m_uFlag & ZQSTR_WIDE;
    const int32_t srcCap = source.m_pBuffer ? source.m_iCapacity : 0;
    // With an own capacity of 64 and a source of 16, the 64 bytes are cleared, 16 are copied over
    // and the capacity stays 64.
    if (m_iCapacity < srcCap)
        AllocBuffer(srcCap, true);
    else if (m_pBuffer)
        std::memset(m_pBuffer, 0, static_cast<size_t>(m_iCapacity));
    const int32_t n = m_pBuffer ? std::min(srcCap, m_iCapacity) : 0;
    m_iLength = 0;
    if (n > 0) {
        std::memcpy(m_pBuffer, source.m_pBuffer, static_cast<size_t>(n));
        // A fixed target may cut a larger source; keep a terminator.
        m_pBuffer[m_iCapacity - 1] = 0;
        m_iLength = std::min(source.GetByteLength(), m_iCapacity - 1);
    }
    m_uFlag = static_cast<uint16_t>((m_uFlag & ~ZQSTR_WIDE) | wide);
}

void ZqStringAllocBase::AssignBytes(const char* text, int32_t length)
{
    // AllocBuffer clears or frees the buffer before the bytes are copied, so text from inside it
    // must be saved first. The second call sees foreign memory and does not come back here.
    if (length > 0 && Aliases(text)) {
        const std::string copy(text, static_cast<size_t>(length));
        AssignBytes(copy.data(), length);
        return;
    }
    if (m_pFixed) {
        // The following lines use m_pBuffer without a null test: for a fixed string, FreeBuffer
        // has to leave it pointing at the inner buffer.
        FreeBuffer();
        std::memset(m_pBuffer, 0, static_cast<size_t>(m_iCapacity));
        // The last byte is kept for the terminator, so a capacity of 16 holds at most 15 bytes of
        // text. A negative length counts as 0.
        const int32_t n = std::max(0, std::min(length, m_iCapacity - 1));
        if (n > 0)
            std::memcpy(m_pBuffer, text, static_cast<size_t>(n));
        m_iLength = n;
        return;
    }
    // An empty text still gets a zeroed buffer of 2 bytes, unlike the result of Join, which has
    // none.
    AllocBuffer(length, false);
    if (m_pBuffer && length > 0) {
        m_iLength = std::min(length, m_iCapacity - 1);
        std::memcpy(m_pBuffer, text, static_cast<size_t>(m_iLength));
    }
}

// A zero character gives an empty string. Otherwise the capacity is 2, for the character and its
// terminator.
void ZqStringAllocBase::AssignChar(char c)
{
    if (m_pFixed) {
        AssignBytes(&c, c ? 1 : 0);
        return;
    }
    AllocBuffer(1, false);
    if (m_pBuffer) {
        m_pBuffer[0] = c;
        m_iLength = c ? 1 : 0;
    }
}

// Null text is treated as empty, since TextLength answers 0 for it and nothing is copied.
void ZqStringAllocBase::AssignText(const char* text) { AssignBytes(text, TextLength(text)); }

void ZqStringAllocBase::AssignText(const char* text, int32_t length) { AssignBytes(text, TextLength(text, length)); }

// Points at the caller's bytes without copying them, so they must outlive this string or its next
// change of storage. The given length is trusted as it is; no terminator is searched for.
void ZqStringAllocBase::BorrowText(const char* text, int32_t length)
{
    FreeHeap();
    m_uFlag = ZQSTR_OWNED;
    if (!text || length <= 0) {
        m_pBuffer = nullptr;
        m_iCapacity = 0;
        m_iLength = 0;
        return;
    }
    // m_iAlloc stays 0, so nothing frees the borrowed bytes.
    m_pBuffer = const_cast<char*>(text);
    m_iCapacity = CapacityFor(length, false);
    m_iLength = length;
}

void ZqStringAllocBase::Append(const ZqStringAllocBase& other) { AppendBytes(other.m_pBuffer, other.GetByteLength()); }

void ZqStringAllocBase::AppendText(const char* text) { AppendBytes(text, TextLength(text)); }

void ZqStringAllocBase::AppendText(const char* text, int32_t length) { AppendBytes(text, TextLength(text, length)); }

void ZqStringAllocBase::AppendBytes(const char* text, int32_t b)
{
    // ResizeImpl may free the block that text points into, so the piece is copied out before
    // anything moves.
    if (b > 0 && Aliases(text)) {
        // Appending (part of) the string to itself.
        const std::string copy(text, static_cast<size_t>(b));
        AppendBytes(copy.data(), b);
        return;
    }
    const int32_t a = GetByteLength();
    if (m_pFixed) {
        m_pBuffer = m_pFixed;
        m_iCapacity = m_iFixedSize;
        // Cut so that a terminator always remains.
        b = std::max(0, std::min(b, m_iCapacity - 1 - a));
        if (b > 0)
            std::memcpy(m_pBuffer + a, text, static_cast<size_t>(b));
        std::memset(m_pBuffer + a + b, 0, static_cast<size_t>(m_iCapacity - a - b));
        m_iLength = a + b;
        return;
    }
    // Text beyond the limit is cut and not refused. The sum is taken in 64 bits because two large
    // lengths could overflow.
    if (static_cast<int64_t>(a) + b > kMaxBytes)
        b = kMaxBytes - a;
    ResizeImpl(a + b, false, true);
    // ResizeImpl may have refused or run out of memory. The text is added only if it fits together
    // with its terminator.
    if (b > 0 && m_pBuffer && m_iCapacity > a + b) {
        std::memcpy(m_pBuffer + a, text, static_cast<size_t>(b));
        m_iLength = a + b;
    }
}

// Replaces the text without ever shrinking the capacity. The shared results of SpanBytes and
// TokenizeBytes use it to avoid a new allocation for each call.
void ZqStringAllocBase::SetTextKeepCapacity(const char* text, int32_t length, int32_t minCapacity, uint16_t wide)
{
    if (length > 0 && Aliases(text)) {
        const std::string copy(text, static_cast<size_t>(length));
        SetTextKeepCapacity(copy.data(), length, minCapacity, wide);
        return;
    }
    if (m_pFixed) {
        AssignBytes(text, length);
        return;
    }
    if (m_iCapacity < minCapacity)
        AllocBuffer(minCapacity, true);
    else if (m_pBuffer)
        std::memset(m_pBuffer, 0, static_cast<size_t>(m_iCapacity));
    m_iLength = 0;
    if (length > 0 && m_pBuffer) {
        m_iLength = std::min(length, m_iCapacity - 1);
        std::memcpy(m_pBuffer, text, static_cast<size_t>(m_iLength));
    }
    // The wide bit comes from the caller and replaces the old one; on the fixed path above it is
    // not applied.
    m_uFlag = static_cast<uint16_t>((m_uFlag & ~ZQSTR_WIDE) | wide);
}

// --- access ---------------------------------------------------------------------

char ZqStringAllocBase::GetAt(int32_t index) const
{
    // Bytes after the terminator may hold an older text: they read as 0.
    if (index < 0 || index >= GetByteLength())
        return 0;
    return m_pBuffer[index];
}

// Changes the mark only; the bytes are not converted.
void ZqStringAllocBase::SetWide(bool wide)
{
    m_uFlag = static_cast<uint16_t>(wide ? (m_uFlag | ZQSTR_WIDE) : (m_uFlag & ~ZQSTR_WIDE));
}

// Characters are single bytes here, so a valid index is its own offset. The position of the
// terminator is still valid; beyond it the answer is -1.
int32_t ZqStringAllocBase::GetCharByteOffset(const char* text, int32_t index)
{
    if (!text || index < 0 || index > TextLength(text))
        return -1;
    return index;
}

// --- conversions ----------------------------------------------------------------

int32_t ZqStringAllocBase::ToInt() const
{
    if (IsEmpty())
        return 0;
    // The loops below have no length test and rely on the terminator to stop them. IsEmpty has
    // already ruled out a string without text.
    const char* p = m_pBuffer;
    while (IsCSpace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    int64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // The limit is 2147483648, one above INT32_MAX, so that "-2147483648" comes out exactly.
        // Without the minus sign the final clamp brings it down to 2147483647. Stopping there also
        // keeps v far from overflowing 64 bits, however many digits follow.
        v = v * 10 + (*p - '0');
        if (v > int64_t(INT32_MAX) + 1)
            v = int64_t(INT32_MAX) + 1;  // saturates, as the C run time does
    }
    if (negative)
        v = -v;
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

float ZqStringAllocBase::ToFloat() const
{
    if (IsEmpty())
        return 0.0f;
    const char* p = m_pBuffer;
    while (IsCSpace(*p))
        ++p;
    // std::from_chars does not accept a leading plus, so it is skipped here. The saved start shows
    // later whether one was present.
    const char* numberStart = p;
    if (*p == '+')
        ++p;
    const char* digits = (*p == '-') ? p + 1 : p;
    // Decimal numbers only (no hexadecimal, infinity or NaN texts), read
    // the same whatever locale the process has set.
    if (!((*digits >= '0' && *digits <= '9') || (*digits == '.' && digits[1] >= '0' && digits[1] <= '9')))
        return 0.0f;
    if (*p == '-' && numberStart != p)
        return 0.0f;  // "+-1"
    const char* end = m_pBuffer + GetByteLength();
    double d = 0.0;
    // Reading stops at the first byte that does not belong to the number, so "1.5abc" gives 1.5.
    const auto res = std::from_chars(p, end, d, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // std::from_chars leaves d unchanged when the value is out of range and does not say in
        // which direction. strtod_l does: "1e400" becomes infinite, "1e-400" becomes 0. The locale
        // object is made once and kept for the whole run.
        static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        d = cLocale ? strtod_l(p, nullptr, cLocale) : 0.0;
    } else if (res.ec != std::errc()) {
        return 0.0f;
    }
    // A finite double beyond the float range, such as 1e39, must not reach the cast, whose result
    // would be undefined. It becomes infinity with the same sign.
    if (std::isfinite(d) && std::fabs(d) > FLT_MAX)
        return d < 0 ? -HUGE_VALF : HUGE_VALF;
    return static_cast<float>(d);
}

// --- comparison -------------------------------------------------------------------

int32_t ZqStringAllocBase::Compare(const ZqStringAllocBase& other, int32_t start, int32_t count) const
{
    return CompareBytes(View(), start, other.View(), count, false);
}

int32_t ZqStringAllocBase::Compare(const char* other, int32_t start, int32_t count) const
{
    return CompareBytes(View(), start, TextView(other), count, false);
}

int32_t ZqStringAllocBase::CompareNoCase(const ZqStringAllocBase& other, int32_t start, int32_t count) const
{
    return CompareBytes(View(), start, other.View(), count, true);
}

int32_t ZqStringAllocBase::CompareNoCase(const char* other, int32_t start, int32_t count) const
{
    return CompareBytes(View(), start, TextView(other), count, true);
}

// Compares the text up to the terminator only. Capacity, spare bytes and the wide bit play no
// part.
bool ZqStringAllocBase::operator==(const ZqStringAllocBase& other) const { return View() == other.View(); }

// Works in place up to the terminator. No byte becomes zero, so the stored length stays right.
void ZqStringAllocBase::MakeLower()
{
    if (!m_pBuffer)
        return;
    for (char* p = m_pBuffer; *p; ++p)
        *p = static_cast<char>(LowerAscii(static_cast<unsigned char>(*p)));
}

// --- search -------------------------------------------------------------------------

int32_t ZqStringAllocBase::Find(const ZqStringAllocBase& sub, int32_t start) const
{
    return FindBytes(View(), sub.View(), start);
}

int32_t ZqStringAllocBase::Find(const char* sub, int32_t start) const { return FindBytes(View(), TextView(sub), start); }

int32_t ZqStringAllocBase::FindNoCaseBytes(std::string_view sub, int32_t start) const
{
    // A fixed string compares against a copy cut to its own size.
    if (m_pFixed && sub.size() > static_cast<size_t>(m_iFixedSize - 1))
        sub = sub.substr(0, static_cast<size_t>(m_iFixedSize - 1));
    // Two slots are needed because both folded texts are in use at once. The whole text is folded
    // on each call, even when start is near its end.
    std::string& text = LowerScratch(0);
    std::string& lowSub = LowerScratch(1);
    AssignLower(lowSub, sub);
    AssignLower(text, View());
    return FindBytes(text, lowSub, start);
}

int32_t ZqStringAllocBase::FindNoCase(const ZqStringAllocBase& sub, int32_t start) const
{
    return FindNoCaseBytes(sub.View(), start);
}

int32_t ZqStringAllocBase::FindNoCase(const char* sub, int32_t start) const
{
    return FindNoCaseBytes(TextView(sub), start);
}

namespace {
// The last skip bytes of the text are left out of the search. In "a.b.c" the pattern "." is found
// at 3 with skip 0 and at 1 with skip 2. An empty pattern gives 0, as in FindBytes.
int32_t ReverseFindBytes(std::string_view text, std::string_view sub, int32_t skip)
{
    if (sub.empty())
        return 0;
    const int64_t last = static_cast<int64_t>(text.size()) - static_cast<int64_t>(sub.size()) - skip;
    if (last < 0)
        return -1;
    const size_t p = text.rfind(sub, static_cast<size_t>(last));
    return p == std::string_view::npos ? -1 : static_cast<int32_t>(p);
}

int32_t FindAnyOfBytes(std::string_view text, std::string_view set, int32_t start)
{
    // An empty set matches nothing and gives -1, whereas an empty pattern in FindBytes gives 0.
    if (set.empty())
        return -1;
    const ByteSet bytes(set);
    for (int32_t i = std::max(start, 0); i < static_cast<int32_t>(text.size()); ++i) {
        if (bytes.Has(text[static_cast<size_t>(i)]))
            return i;
    }
    return -1;
}
}  // namespace

int32_t ZqStringAllocBase::ReverseFind(const ZqStringAllocBase& sub, int32_t skip) const
{
    return ReverseFindBytes(View(), sub.View(), skip);
}

int32_t ZqStringAllocBase::ReverseFind(const char* sub, int32_t skip) const
{
    return ReverseFindBytes(View(), TextView(sub), skip);
}

int32_t ZqStringAllocBase::FindAnyOf(const ZqStringAllocBase& set, int32_t start) const
{
    return FindAnyOfBytes(View(), set.View(), start);
}

int32_t ZqStringAllocBase::FindAnyOf(const char* set, int32_t start) const
{
    return FindAnyOfBytes(View(), TextView(set), start);
}

// --- sub-strings ------------------------------------------------------------------------

ZqString ZqStringAllocBase::Left(int32_t count) const
{
    // A negative count is reported, then treated as 0. A count beyond the end gives the whole
    // text.
    if (count < 0)
        ReportPrecondition(2405, "nCount >= 0");
    count = std::max(0, std::min(count, GetByteLength()));
    return Join(std::string_view(m_pBuffer, static_cast<size_t>(count)), {}, m_uFlag & ZQSTR_WIDE);
}

ZqString ZqStringAllocBase::Mid(int32_t start, int32_t count) const
{
    const int32_t len = GetByteLength();
    if (count < 0)
        count = len;
    // On "abcdef", start 4 and count 5 leave 2 bytes, "ef". A start behind the end makes this
    // negative and the result empty.
    int64_t n = std::min<int64_t>(count, static_cast<int64_t>(len) - start);
    if (n < 0)
        n = 0;
    if (start >= 0 || n == 0)
        return Join(std::string_view(m_pBuffer ? m_pBuffer + (n > 0 ? start : 0) : "", static_cast<size_t>(n)), {},
                    m_uFlag & ZQSTR_WIDE);
    // Positions before 0 read as zero bytes: the text is empty, and the
    // bytes from position 0 on follow in the buffer.
    const int64_t skip = std::min<int64_t>(-static_cast<int64_t>(start), n);
    // On "abcdef" with start -2 and count 5, skip is 2 and the buffer gets two zero bytes followed
    // by "abc".
    ZqString r = Join(std::string(static_cast<size_t>(skip), '\0'), std::string_view(m_pBuffer, static_cast<size_t>(n - skip)),
                      m_uFlag & ZQSTR_WIDE);
    // Join counted all the bytes as text, but the first one is zero, so the length must be 0.
    r.m_iLength = 0;
    return r;
}

ZqString ZqStringAllocBase::Right(int32_t count) const
{
    const int32_t len = GetByteLength();
    count = std::min(count, len);
    // Handled apart because an empty string may have no buffer to take an address in.
    if (count <= 0)
        return Join({}, {}, m_uFlag & ZQSTR_WIDE);
    return Join(std::string_view(m_pBuffer + (len - count), static_cast<size_t>(count)), {}, m_uFlag & ZQSTR_WIDE);
}

const ZqString& ZqStringAllocBase::SpanBytes(std::string_view set, int32_t start, int32_t end) const
{
    // One result per thread: the next LeadingSpanIn on any string in that thread overwrites it, so
    // a caller that keeps the text must copy it.
    thread_local ZqString shared;
    const int32_t len = GetByteLength();
    if (end < 0)
        end = len;
    const ByteSet bytes(set);
    int32_t count = 0;
    // The end is a position and not a count. A start outside the text stops at once and gives an
    // empty result.
    for (int32_t i = start; i < end; ++i) {
        if (i < 0 || i >= len || !bytes.Has(m_pBuffer[i]))
            break;
        ++count;
    }
    shared.SetTextKeepCapacity(m_pBuffer, count, ExactCapacity(count), m_uFlag & ZQSTR_WIDE);
    return shared;
}

const ZqString& ZqStringAllocBase::LeadingSpanIn(const char* set, int32_t start, int32_t end) const
{
    return SpanBytes(TextView(set), start, end);
}

const ZqString& ZqStringAllocBase::LeadingSpanIn(const ZqStringAllocBase& set, int32_t start, int32_t end) const
{
    return SpanBytes(set.View(), start, end);
}

// --- editing ------------------------------------------------------------------------------

int32_t ZqStringAllocBase::InsertBytes(int32_t index, const char* text, int32_t t)
{
    if (t > 0 && Aliases(text)) {
        const std::string copy(text, static_cast<size_t>(t));
        return InsertBytes(index, copy.data(), t);
    }
    const int32_t len = GetByteLength();
    // A position outside the text is moved to the nearest end: -3 inserts at the front, 99 in a
    // text of 5 bytes appends.
    index = std::clamp(index, 0, len);
    if (m_pFixed) {
        // The full result is put together aside first, since the inner buffer may be too small for
        // it. AssignBytes then cuts it, so the end of the joined text is what gets lost.
        std::string joined;
        joined.reserve(static_cast<size_t>(len + t));
        joined.append(m_pBuffer, static_cast<size_t>(index));
        joined.append(text ? text : "", static_cast<size_t>(t));
        joined.append(m_pBuffer + index, static_cast<size_t>(len - index));
        AssignBytes(joined.data(), static_cast<int32_t>(joined.size()));
        return GetByteLength();
    }
    if (static_cast<int64_t>(len) + t > kMaxBytes)
        t = kMaxBytes - len;
    const int32_t n = len + t;
    // Left part, text and rest end in a buffer sized to the result.
    ResizeImpl(n, false, true);
    if (!m_pBuffer || n <= 0)
        return GetByteLength();
    if (t > 0) {
        // The tail moves first, to open the gap, and with memmove because old and new place may
        // overlap. Inserting "cd" at 2 in "abef" moves "ef" to 4 and then fills 2 and 3.
        std::memmove(m_pBuffer + index + t, m_pBuffer + index, static_cast<size_t>(len - index));
        std::memcpy(m_pBuffer + index, text, static_cast<size_t>(t));
    }
    m_iLength = n;
    return n;
}

int32_t ZqStringAllocBase::Insert(int32_t index, const char* text) { return InsertBytes(index, text, TextLength(text)); }

int32_t ZqStringAllocBase::Insert(int32_t index, const ZqStringAllocBase& text)
{
    return InsertBytes(index, text.m_pBuffer, text.GetByteLength());
}

void ZqStringAllocBase::TrimBytes(std::string_view set, bool left)
{
    const int32_t len = GetByteLength();
    if (len == 0)
        return;
    const ByteSet bytes(set);
    int32_t n = 0;
    if (left) {
        // The test on n ends the loop when the whole text belongs to the set, which leaves an
        // empty string with its buffer.
        while (n < len && bytes.Has(m_pBuffer[n]))
            ++n;
    } else {
        while (n < len && bytes.Has(m_pBuffer[len - 1 - n]))
            ++n;
    }
    if (n == 0)
        return;
    // The kept text is assigned back into the same buffer: the capacity stays
    // and everything after the text becomes zero.
    const int32_t keep = len - n;
    if (left)
        std::memmove(m_pBuffer, m_pBuffer + n, static_cast<size_t>(keep));
    std::memset(m_pBuffer + keep, 0, static_cast<size_t>(m_iCapacity - keep));
    m_iLength = keep;
}

void ZqStringAllocBase::TrimLeft(const char* set) { TrimBytes(TextView(set), true); }
void ZqStringAllocBase::TrimLeft(const ZqStringAllocBase& set) { TrimBytes(set.View(), true); }
void ZqStringAllocBase::TrimRight(const char* set) { TrimBytes(TextView(set), false); }
void ZqStringAllocBase::TrimRight(const ZqStringAllocBase& set) { TrimBytes(set.View(), false); }

int32_t ZqStringAllocBase::ReplaceAtBytes(int32_t index, int32_t count, const char* text, int32_t t)
{
    // Answers 0 only here, with the text unchanged. An index behind the end is allowed and appends
    // the new text.
    if (index < 0)
        return 0;
    const std::string_view self = View();
    const int32_t len = static_cast<int32_t>(self.size());
    const int64_t leftCount = std::min(index, len);
    // Replacing 2 bytes at 1 in "abcdef" with "X" keeps 1 byte on the left and 3 on the right,
    // giving "aXdef". The sum is made in 64 bits, as index and count may both be large.
    const int64_t tail = static_cast<int64_t>(len) - (static_cast<int64_t>(index) + count);
    // A negative count could make the tail longer than the text; the limit keeps the substr
    // position below from going under 0.
    const int64_t rightCount = tail > 0 ? std::min<int64_t>(tail, len) : 0;
    // Built outside the string, because self is a view of the buffer that SetTextKeepCapacity
    // clears.
    std::string result;
    result.reserve(static_cast<size_t>(leftCount + t + rightCount));
    result.append(self.substr(0, static_cast<size_t>(leftCount)));
    result.append(text ? text : "", static_cast<size_t>(t));
    result.append(self.substr(static_cast<size_t>(len - rightCount)));
    const int32_t n = static_cast<int32_t>(std::min<size_t>(result.size(), kMaxBytes));
    SetTextKeepCapacity(result.data(), n, ExactCapacity(n), m_uFlag & ZQSTR_WIDE);
    return 1;
}

int32_t ZqStringAllocBase::ReplaceAt(int32_t index, int32_t count, const char* replacement)
{
    return ReplaceAtBytes(index, count, replacement, TextLength(replacement));
}

int32_t ZqStringAllocBase::ReplaceAt(int32_t index, int32_t count, const ZqStringAllocBase& replacement)
{
    if (&replacement == this) {
        const ZqString copy(replacement);
        return ReplaceAtBytes(index, count, copy.m_pBuffer, copy.GetByteLength());
    }
    return ReplaceAtBytes(index, count, replacement.m_pBuffer, replacement.GetByteLength());
}

// Replaces from left to right in one pass and answers how many matches there were. Inserted text
// is not searched again, so replacing "a" with "aa" ends. In "aaa", replacing "aa" with "b" gives
// "ba" and 1.
int32_t ZqStringAllocBase::ReplaceBytes(std::string_view oldText, std::string_view newText)
{
    // An empty old text would match everywhere without end.
    if (oldText.empty())
        return 0;
    const std::string_view self = View();
    int32_t p = FindBytes(self, oldText, 0);
    if (p < 0)
        return 0;
    std::string result;
    result.reserve(self.size());
    size_t from = 0;
    int32_t count = 0;
    while (p >= 0) {
        result.append(self.substr(from, static_cast<size_t>(p) - from));
        result.append(newText);
        // Continues behind the match, so matches never overlap.
        from = static_cast<size_t>(p) + oldText.size();
        ++count;
        p = FindBytes(self, oldText, static_cast<int32_t>(from));
    }
    result.append(self.substr(from));
    // Each single replacement re-assigns the string, which keeps the largest
    // buffer seen: the first step's when the text shrinks, the last's when
    // it grows.
    const int64_t delta = static_cast<int64_t>(newText.size()) - static_cast<int64_t>(oldText.size());
    const int64_t firstLength = static_cast<int64_t>(self.size()) + delta;
    const int32_t n = static_cast<int32_t>(std::min<size_t>(result.size(), kMaxBytes));
    // Shortening a text of 10 bytes by one byte three times gives 7 bytes. The first step has 9,
    // which needs a capacity of 10, while the result needs only 8, so 10 is asked for.
    const int32_t minCap = std::max(ExactCapacity(std::min<int64_t>(firstLength, kMaxBytes)), ExactCapacity(n));
    SetTextKeepCapacity(result.data(), n, minCap, m_uFlag & ZQSTR_WIDE);
    return count;
}

int32_t ZqStringAllocBase::Replace(const char* oldText, const char* newText)
{
    // Both arguments are copied if either points into this string, so the views passed on do not
    // depend on its buffer.
    if (Aliases(oldText) || Aliases(newText)) {
        const std::string o(TextView(oldText));
        const std::string n(TextView(newText));
        return ReplaceBytes(o, n);
    }
    return ReplaceBytes(TextView(oldText), TextView(newText));
}

int32_t ZqStringAllocBase::Replace(const ZqStringAllocBase& oldText, const ZqStringAllocBase& newText)
{
    if (&oldText == this || &newText == this) {
        const std::string o(oldText.View());
        const std::string n(newText.View());
        return ReplaceBytes(o, n);
    }
    return ReplaceBytes(oldText.View(), newText.View());
}

const ZqString& ZqStringAllocBase::TokenizeBytes(int32_t& position, std::string_view set) const
{
    // Shared by all Tokenize calls of a thread but separate from the result of LeadingSpanIn. Each
    // call overwrites the last token.
    thread_local ZqString shared;
    const int32_t len = GetByteLength();
    // The end of the text: position stays as it is and the token is empty. An empty token alone
    // does not prove the end, since a text of nothing but separators gives one too.
    if (position < 0 || position >= len) {
        shared.AssignText("");
        return shared;
    }
    const ByteSet bytes(set);
    int32_t start = position;
    while (start < len && bytes.Has(m_pBuffer[start]))
        ++start;
    int32_t end = start;
    while (end < len && !bytes.Has(m_pBuffer[end]))
        ++end;
    // Separators behind the token are skipped as well, so position lands on the next token or on
    // the end. For ",a,,b" starting at 0, the calls give "a" with position 4, then "b" with
    // position 5, which is the length.
    int32_t next = end;
    if (next < len) {
        ++next;
        while (next < len && bytes.Has(m_pBuffer[next]))
            ++next;
    }
    const int32_t n = end - start;
    // The source may be the shared result itself.
    shared.SetTextKeepCapacity(m_pBuffer + start, n, ExactCapacity(n), m_uFlag & ZQSTR_WIDE);
    position = next;
    return shared;
}

const ZqString& ZqStringAllocBase::Tokenize(int32_t& position, const char* set) const
{
    return TokenizeBytes(position, TextView(set));
}

const ZqString& ZqStringAllocBase::Tokenize(int32_t& position, const ZqStringAllocBase& set) const
{
    if (&set == this) {
        const std::string copy(set.View());
        return TokenizeBytes(position, copy);
    }
    return TokenizeBytes(position, set.View());
}

// --- concatenation ------------------------------------------------------------------------

ZqString ZqStringAllocBase::Join(std::string_view x, std::string_view y, uint16_t wide)
{
    ZqString r;
    const int64_t n = static_cast<int64_t>(x.size()) + static_cast<int64_t>(y.size());
    // A result that would be too long comes out empty and is not cut, unlike in AppendBytes. An
    // empty result holds no buffer.
    if (n > 0 && n <= kMaxBytes) {
        r.AllocBuffer(static_cast<int32_t>(n), false);
        if (r.m_pBuffer) {
            std::memcpy(r.m_pBuffer, x.data(), x.size());
            if (!y.empty())
                std::memcpy(r.m_pBuffer + x.size(), y.data(), y.size());
            r.m_iLength = static_cast<int32_t>(n);
        }
    }
    r.m_uFlag = static_cast<uint16_t>(ZQSTR_OWNED | wide);
    return r;
}

ZqString Concat(const ZqStringAllocBase& a, const ZqStringAllocBase& b)
{
    // The left operand alone decides whether the result is marked wide.
    return ZqStringAllocBase::Join(a.View(), b.View(), a.m_uFlag & ZQSTR_WIDE);
}

ZqString operator+(const ZqStringAllocBase& a, const ZqStringAllocBase& b) { return Concat(a, b); }

ZqString operator+(const ZqStringAllocBase& a, const char* b)
{
    return ZqStringAllocBase::Join(a.View(), TextView(b), a.m_uFlag & ZQSTR_WIDE);
}

// Plain text on the left has no wide mark, so the result is narrow even if b is wide.
ZqString operator+(const char* a, const ZqStringAllocBase& b) { return ZqStringAllocBase::Join(TextView(a), b.View(), 0); }

// --- serialisation ----------------------------------------------------------------------------

bool ZqStringAllocBase::Serialize(ZQArchive& ar)
{
    ZQSerializeBegin(ar, s_version, [&] { return ZQSerializeBase::Serialize(ar); });
    if (ar.IsStoring()) {
        // The saved length is the capacity, not the length of the text. The terminator and the
        // bytes behind it are written too, so a string with spare capacity gets it back when read.
        uint32_t len = m_pBuffer ? static_cast<uint32_t>(m_iCapacity) : 0u;
        uint16_t flag = m_uFlag;
        SerializeUInt(ar, &len, "uLen");
        SerializeUShort(ar, &flag, "m_uFlag");
        if (len > 0)
            ar.WriteBytes(m_pBuffer, static_cast<int32_t>(len));
    } else {
        ReadStorage(ar);
    }
    ZQSerializeEnd(ar);
    // Reports the state of the whole archive, so an error from an earlier value also gives false.
    return ar.IsOk();
}

void ZqStringAllocBase::ReadStorage(ZQArchive& ar)
{
    uint32_t len = 0;
    uint16_t flag = 0;
    // The flag word is read only to move past it. If either value fails, the string keeps the text
    // it had.
    if (!SerializeUInt(ar, &len, "uLen") || !SerializeUShort(ar, &flag, "m_uFlag"))
        return;
    // The stored flag word is not taken over: a string read from a file owns
    // a narrow heap buffer (a fixed string keeps its inner one), which is
    // what every flag word the system writes leads to.
    if (len > static_cast<uint32_t>(kMaxBytes)) {
        ar.SetError("string length out of range");
        return;
    }
    if (!ar.CheckCount(static_cast<int64_t>(len), 1))
        return;
    // When the archive cannot say how much is left, a wrong length would otherwise be noticed only
    // after the memory had been allocated.
    if (ar.BytesLeft() < 0 && len > kMaxUncheckedRead) {
        ar.SetError("string length out of range");
        return;
    }
    // The old text is gone from here on. A length of 0 leaves a string without a buffer, and an
    // odd one such as 7 gets a capacity of 8.
    AllocBuffer(static_cast<int32_t>(len), true);
    if (len == 0)
        return;
    if (!m_pBuffer) {
        ar.SetError("out of memory");
        return;
    }
    // A heap buffer takes all len bytes. A fixed string of 16 with 40 saved bytes reads 16 here
    // and skips 24 below, so that the archive stands at the next value afterwards.
    const int32_t direct = static_cast<int32_t>(std::min<int64_t>(len, m_iCapacity));
    bool ok = ar.ReadBytes(m_pBuffer, direct);
    // A fixed string keeps what fits and skips the rest.
    for (int64_t rest = static_cast<int64_t>(len) - direct; ok && rest > 0;) {
        char skip[256];
        const int32_t chunk = static_cast<int32_t>(std::min<int64_t>(rest, sizeof(skip)));
        ok = ar.ReadBytes(skip, chunk);
        rest -= chunk;
    }
    if (!ok) {
        // After a failed read no half-filled text may remain. A fixed string is emptied in place,
        // a heap string gives up its buffer.
        if (m_pFixed)
            AssignBytes("", 0);
        else
            FreeBuffer();
        return;
    }
    // The saved bytes need not end in zero, and the scan for the length must find an end inside
    // the buffer.
    m_pBuffer[m_iCapacity - 1] = 0;
    m_iLength = ScanLength();
}
