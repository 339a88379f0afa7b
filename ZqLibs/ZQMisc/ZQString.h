// The library's text type: a string over an allocator that owns its storage,
// with comparison, search, editing and printf-style formatting.
//
// Text is narrow, one byte per character; every length, position and count is
// in bytes. A string is null when it has no buffer and empty when its first
// byte is zero; both have length 0. GetData() of a null string is null, so use
// CStr() or View() where a pointer must be valid.
//
// The buffer's capacity is part of the saved form (a string saves its capacity
// and its whole buffer), so the sizing rules below are kept exactly:
//   - assigning text or appending gives (length + 1) rounded up to even bytes;
//   - assigning another string keeps the target's buffer when it is at least
//     as large as the source's, else takes the source's capacity;
//   - the one-character constructor gives 2 bytes.
//
//   ZqString                 heap storage, the everyday string
//   ZqStringFixed            512-byte buffer inside the object (at most 511
//                            bytes of text; longer text is cut), for paths
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "ZQSerialize.h"

class ZQArchive;
class ZqFormatSource;
class ZqStringAllocBase;
template <class Alloc>
class ZqStringTemp;
template <int N>
class ZqStringAllocFixed;

using ZqString = ZqStringTemp<ZqStringAllocBase>;
using ZqStringFixed = ZqStringTemp<ZqStringAllocFixed<256>>;

// Flag word bits.
enum ZqStringFlag : uint16_t {
    ZQSTR_OWNED = 1,  // the buffer is a heap block owned by the string
    ZQSTR_FIXED = 2,  // the buffer is the fixed buffer inside the object
    ZQSTR_WIDE = 4,   // 16-bit text; carried along, never set by the system
};

// The storage record.
struct ZqStringVars {
    char* m_pBuffer = nullptr;  // zero-terminated text; null when there is no buffer
    int32_t m_iCapacity = 0;    // buffer size in bytes; 0 without a buffer
    uint16_t m_uFlag = 0;       // ZqStringFlag bits
};

// One argument of the type-checked Format: strings, numbers and pointers
// are carried with their kind, so a ZqString or std::string may be passed for
// %s and a 64-bit value for %d without reading the wrong bytes.
struct ZqFormatArg {
    enum Kind : uint8_t { kNone, kInt, kUInt, kInt64, kUInt64, kDouble, kPointer, kText, kText16, kText32 };
    Kind kind = kNone;
    union {
        int64_t i;
        uint64_t u;
        double d;
        const void* p;
    };
    ZqFormatArg() : i(0) {}
};

// Heap allocator and storage base of every string. The storage fields are
// reached through the accessors, so the string can keep its text length.
class ZqStringAllocBase : public ZQSerializeBase, protected ZqStringVars {
public:
    ZqStringAllocBase() noexcept { m_uFlag = ZQSTR_OWNED; }
    ZqStringAllocBase(const ZqStringAllocBase& other);
    ZqStringAllocBase(ZqStringAllocBase&& other) noexcept;
    ZqStringAllocBase& operator=(const ZqStringAllocBase& other)
    {
        Assign(other);
        return *this;
    }
    ZqStringAllocBase& operator=(ZqStringAllocBase&& other) noexcept;
    ~ZqStringAllocBase() override;

    // Saved form: version 1, "uLen" (the capacity, UInt), "m_uFlag" (UShort),
    // then uLen raw bytes: the whole buffer. Reading checks uLen against the
    // bytes left and always leaves a terminated buffer. Answers false once
    // the archive has failed.
    bool Serialize(ZQArchive& ar) override;
    // Every string variant answers the record of "ZqStringAllocBase".
    const ZQClassInfo* GetClassInfo() const override { return &s_classInfo; }
    // Back to the allocator's empty storage.
    virtual void ResetStorage();
    // Releases an owned heap block, then ResetStorage.
    virtual void FreeBuffer();

    // Registry factory: a new null heap string.
    static ZQSerializeBase* Create();
    static const ZQClassInfo s_classInfo;
    static ZQVersion s_version;

    // --- storage primitives ---------------------------------------------
    // A new zero-filled buffer for `size` bytes plus a terminator: capacity
    // (size + 1) rounded up to even, or with `exact` size rounded up to even.
    // The old text is lost.
    void AllocBuffer(int32_t size, bool exact);
    // Like AllocBuffer but keeps the first bytes of the old text; only for an
    // owned heap buffer. Size 0 or less leaves a null string.
    void Resize(int32_t size, bool exact);
    // Copies another string's whole buffer, keeping this buffer when it is at
    // least as large.
    void Assign(const ZqStringAllocBase& source);
    // The text (C text, any length; null gives empty). Heap: a new buffer of
    // (length + 1) rounded up to even; fixed: cut to the fixed capacity.
    void AssignText(const char* text);
    // The first `length` bytes of `text` (stopping at a zero byte).
    void AssignText(const char* text, int32_t length);
    // Points the string at `length` bytes of text that it does not own: the
    // owner keeps them, their terminator and zero padding up to the even
    // capacity a heap copy would have, unchanged for the string's life. The
    // string is only read (tables hand such strings out by const reference);
    // copies of it own their text as usual. Length 0 gives a null string.
    void BorrowText(const char* text, int32_t length);
    void Append(const ZqStringAllocBase& other);
    void AppendText(const char* text);
    void AppendText(const char* text, int32_t length);

    // For writing: keep a zero byte within the capacity, and call
    // ReleaseBuffer when done so the length is measured again.
    char* GetBuffer()
    {
        m_iLength = -1;
        return m_pBuffer;
    }
    const char* GetBuffer() const { return m_pBuffer; }
    void ReleaseBuffer() { m_iLength = ScanLength(); }
    const char* GetData() const { return m_pBuffer; }
    // Never null: "" for a null string.
    const char* CStr() const { return m_pBuffer ? m_pBuffer : ""; }
    std::string_view View() const { return std::string_view(CStr(), static_cast<size_t>(GetByteLength())); }
    std::string ToStdString() const { return std::string(View()); }
    int32_t GetByteLength() const { return m_iLength >= 0 ? m_iLength : ScanLength(); }
    int32_t GetLength() const { return GetByteLength(); }
    bool IsEmpty() const { return !m_pBuffer || m_pBuffer[0] == 0; }
    // The byte at `index`; 0 outside the text.
    char GetAt(int32_t index) const;
    int32_t GetCapacity() const { return m_iCapacity; }
    uint16_t GetFlags() const { return m_uFlag; }
    bool IsWide() const { return (m_uFlag & ZQSTR_WIDE) != 0; }
    void SetWide(bool wide);
    void ClearFixedFlag() { m_uFlag = static_cast<uint16_t>(m_uFlag & ~ZQSTR_FIXED); }
    // Byte offset of character `index` of `text`; -1 past the end.
    static int32_t GetCharByteOffset(const char* text, int32_t index);

    // --- conversions ------------------------------------------------------
    // Decimal integer as atoi (white space, sign, digits); 0 for none.
    int32_t ToInt() const;
    // Number as atof, in the C locale, as a 32-bit float.
    float ToFloat() const;

    // --- comparison -------------------------------------------------------
    // Compares this text from `start` with `other` over at most `count` bytes
    // (negative: the longer length), bytes unsigned. Answers -1, 0 or 1. From
    // a start at or past the end the answer is -1 against a non-empty other
    // and 0 against an empty one; a non-empty text against an empty one is 1.
    int32_t Compare(const ZqStringAllocBase& other, int32_t start = 0, int32_t count = -1) const;
    int32_t Compare(const char* other, int32_t start = 0, int32_t count = -1) const;
    // As Compare with ASCII letters folded to lower case.
    int32_t CompareNoCase(const ZqStringAllocBase& other, int32_t start = 0, int32_t count = -1) const;
    int32_t CompareNoCase(const char* other, int32_t start = 0, int32_t count = -1) const;
    bool Equals(const char* text) const { return Compare(text) == 0; }
    bool operator==(const char* text) const { return Compare(text) == 0; }
    bool operator==(const ZqStringAllocBase& other) const;
    // Byte-wise order, the empty text first.
    bool operator<(const ZqStringAllocBase& other) const { return Compare(other) < 0; }

    // --- case ---------------------------------------------------------------
    // ASCII A-Z to a-z in place; other bytes unchanged.
    void MakeLower();

    // --- search (positions, -1 for none) -----------------------------------
    // First position >= start of `sub`; 0 for an empty sub.
    int32_t Find(const ZqStringAllocBase& sub, int32_t start = 0) const;
    int32_t Find(const char* sub, int32_t start = 0) const;
    // Find with ASCII case folded.
    int32_t FindNoCase(const ZqStringAllocBase& sub, int32_t start = 0) const;
    int32_t FindNoCase(const char* sub, int32_t start = 0) const;
    // Last position <= length - length(sub) - skip; 0 for an empty sub.
    int32_t ReverseFind(const ZqStringAllocBase& sub, int32_t skip = 0) const;
    int32_t ReverseFind(const char* sub, int32_t skip = 0) const;
    // First position >= start whose byte is in `set`; -1 for an empty set.
    int32_t FindAnyOf(const ZqStringAllocBase& set, int32_t start = 0) const;
    int32_t FindAnyOf(const char* set, int32_t start = 0) const;
    int32_t FindOneOf(const char* set, int32_t start = 0) const { return FindAnyOf(set, start); }

    // --- sub-strings (new heap strings) --------------------------------------
    // The first min(count, length) bytes; a negative count is reported.
    ZqString Left(int32_t count) const;
    // `count` bytes from `start` (negative count: the rest).
    ZqString Mid(int32_t start, int32_t count = -1) const;
    ZqString Right(int32_t count) const;
    // Counts the bytes from `start` up to `end` (-1: the length) that are in
    // `set`, stopping at the first that is not, and answers that many bytes
    // from the start of the text. The answer is shared by all calls of the
    // calling thread; each call overwrites it.
    const ZqString& LeadingSpanIn(const char* set, int32_t start = 0, int32_t end = -1) const;
    const ZqString& LeadingSpanIn(const ZqStringAllocBase& set, int32_t start = 0, int32_t end = -1) const;
    const ZqString& SpanIncluding(const char* set, int32_t start = 0, int32_t end = -1) const
    {
        return LeadingSpanIn(set, start, end);
    }

    // --- editing (in place) -------------------------------------------------
    // Inserts at `index` (limited to 0 .. length); answers the new length.
    int32_t Insert(int32_t index, const char* text);
    int32_t Insert(int32_t index, const ZqStringAllocBase& text);
    // Removes the leading (trailing) run of bytes in `set`.
    void TrimLeft(const char* set = " \t\r\n");
    void TrimLeft(const ZqStringAllocBase& set);
    void TrimRight(const char* set = " \t\r\n");
    void TrimRight(const ZqStringAllocBase& set);
    // Replaces `count` bytes at `index`; 0 (and no change) for a negative index.
    int32_t ReplaceAt(int32_t index, int32_t count, const char* replacement);
    int32_t ReplaceAt(int32_t index, int32_t count, const ZqStringAllocBase& replacement);
    // Replaces every occurrence of `oldText`, left to right; answers the
    // count. An empty `oldText` changes nothing.
    int32_t Replace(const char* oldText, const char* newText);
    int32_t Replace(const ZqStringAllocBase& oldText, const ZqStringAllocBase& newText);
    // Next token (a run of bytes not in `set`) from `position`, skipping
    // leading delimiters; `position` moves past the delimiters after the
    // token. An empty text when `position` is negative or at the end. The
    // answer is shared by all calls of the calling thread.
    const ZqString& Tokenize(int32_t& position, const char* set) const;
    const ZqString& Tokenize(int32_t& position, const ZqStringAllocBase& set) const;

    // --- formatting -----------------------------------------------------------
    // printf-style formatting, with these additions to the C library's:
    // %I64d (64-bit), %hs / %S / %ls (narrow / 16-bit wide text), %C, and
    // the F, N and L prefixes. The buffer is sized from a length estimate of
    // the format (or the real length when that is larger). %n writes nothing.
    void FormatV(const char* format, va_list args);
    void FormatArgs(const char* format, const ZqFormatArg* args, int32_t count);

protected:
    int32_t ScanLength() const
    {
        return m_pBuffer ? static_cast<int32_t>(strnlen(m_pBuffer, static_cast<size_t>(m_iCapacity))) : 0;
    }
    // One character in a 2-byte buffer (heap), or as text (fixed).
    void AssignChar(char c);

    // Fixed allocators point these at their inner buffer.
    char* m_pFixed = nullptr;
    int32_t m_iFixedSize = 0;
    // Bytes before the terminator; -1 after the buffer was handed out for
    // writing. Every change of the text sets it, so reading never writes.
    int32_t m_iLength = 0;

private:
    friend ZqString Concat(const ZqStringAllocBase& a, const ZqStringAllocBase& b);
    friend ZqString operator+(const ZqStringAllocBase& a, const char* b);
    friend ZqString operator+(const char* a, const ZqStringAllocBase& b);
    // A heap string holding a followed by b, sized to them.
    static ZqString Join(std::string_view a, std::string_view b, uint16_t wide);
    static int32_t CapacityFor(int32_t size, bool exact);
    void ResizeImpl(int32_t size, bool exact, bool reserve);
    void FreeHeap();
    bool Aliases(const char* p) const;
    void AppendBytes(const char* text, int32_t length);
    void AssignBytes(const char* text, int32_t length);
    // Replaces the text by `length` bytes, keeping a buffer of at least
    // `minCapacity` bytes as Assign would.
    void SetTextKeepCapacity(const char* text, int32_t length, int32_t minCapacity, uint16_t wide);
    int32_t InsertBytes(int32_t index, const char* text, int32_t length);
    int32_t ReplaceAtBytes(int32_t index, int32_t count, const char* text, int32_t length);
    int32_t ReplaceBytes(std::string_view oldText, std::string_view newText);
    const ZqString& SpanBytes(std::string_view set, int32_t start, int32_t end) const;
    const ZqString& TokenizeBytes(int32_t& position, std::string_view set) const;
    int32_t FindNoCaseBytes(std::string_view sub, int32_t start) const;
    void TrimBytes(std::string_view set, bool left);
    void FormatWith(const char* format, ZqFormatSource& estimate, ZqFormatSource& output);
    void ReadStorage(ZQArchive& ar);

    int32_t m_iAlloc = 0;  // size of the owned heap block (may exceed the capacity)
};

// Fixed allocator: a buffer of N 16-bit units inside the object.
template <int N>
class ZqStringAllocFixed : public ZqStringAllocBase {
    static_assert(N >= 1, "a fixed string needs room for its terminator");

public:
    static constexpr int32_t kBytes = N * 2;

    ZqStringAllocFixed() noexcept { InitFixed(); }
    ZqStringAllocFixed(const ZqStringAllocFixed& other) : ZqStringAllocBase()
    {
        InitFixed();
        ZqStringAllocBase::Assign(other);
    }
    ZqStringAllocFixed(ZqStringAllocFixed&& other) noexcept : ZqStringAllocBase()
    {
        InitFixed();
        ZqStringAllocBase::Assign(other);
    }
    ZqStringAllocFixed& operator=(const ZqStringAllocFixed& other)
    {
        ZqStringAllocBase::Assign(other);
        return *this;
    }
    ZqStringAllocFixed& operator=(ZqStringAllocFixed&& other) noexcept
    {
        ZqStringAllocBase::Assign(other);
        return *this;
    }
    ~ZqStringAllocFixed() override { ZqStringAllocFixed::ResetStorage(); }

    void ResetStorage() override
    {
        m_pBuffer = m_acFixed;
        m_iCapacity = kBytes;
        m_uFlag = ZQSTR_FIXED;
        m_iLength = -1;  // the caller writes the buffer next
    }
    void FreeBuffer() override { ZqStringAllocFixed::ResetStorage(); }

    using ZqStringAllocBase::Assign;
    // Zeroes the buffer and copies at most kBytes - 1 bytes of `text`.
    void Assign(const char* text) { AssignText(text); }

private:
    void InitFixed()
    {
        m_pFixed = m_acFixed;
        m_iFixedSize = kBytes;
        ZqStringAllocFixed::ResetStorage();
        std::memset(m_acFixed, 0, sizeof(m_acFixed));
        m_iLength = 0;
    }

    alignas(2) char m_acFixed[kBytes];
};

template <class T>
ZqFormatArg ZqMakeFormatArg(const T& value);

// The string class: the operations of ZqStringAllocBase over an allocator.
template <class Alloc>
class ZqStringTemp : public Alloc {
public:
    ZqStringTemp() noexcept = default;
    ZqStringTemp(const char* text) { this->AssignText(text); }
    ZqStringTemp(const char* text, int32_t length) { this->AssignText(text, length); }
    explicit ZqStringTemp(std::string_view text)
    {
        this->AssignText(text.data(), static_cast<int32_t>(text.size() > 0x7FFFFFF0u ? 0x7FFFFFF0u : text.size()));
    }
    explicit ZqStringTemp(const std::string& text) : ZqStringTemp(std::string_view(text)) {}
    // One character: a 2-byte buffer.
    explicit ZqStringTemp(char c) { this->AssignChar(c); }
    ZqStringTemp(const ZqStringTemp& other) = default;
    ZqStringTemp(ZqStringTemp&& other) noexcept = default;
    // From any other string variant (a copy of its whole buffer).
    ZqStringTemp(const ZqStringAllocBase& other) { this->Assign(other); }
    ~ZqStringTemp() override = default;

    ZqStringTemp& operator=(const ZqStringTemp& other)
    {
        this->Assign(other);
        return *this;
    }
    ZqStringTemp& operator=(ZqStringTemp&& other) noexcept
    {
        Alloc::operator=(std::move(other));
        return *this;
    }
    ZqStringTemp& operator=(const ZqStringAllocBase& other)
    {
        this->Assign(other);
        return *this;
    }
    ZqStringTemp& operator=(const char* text)
    {
        this->AssignText(text);
        return *this;
    }
    ZqStringTemp& operator+=(const ZqStringAllocBase& other)
    {
        this->Append(other);
        return *this;
    }
    ZqStringTemp& operator+=(const char* text)
    {
        this->AppendText(text);
        return *this;
    }
    ZqStringTemp& operator+=(char c)
    {
        this->AppendText(&c, 1);
        return *this;
    }
    ZqStringTemp& MakeLower()
    {
        ZqStringAllocBase::MakeLower();
        return *this;
    }

    // Formats the arguments into the string (see FormatV). The format may be
    // this string's own text, and arguments may point into it.
    template <class... Args>
    void Format(const char* format, const Args&... args)
    {
        const ZqFormatArg list[sizeof...(Args) + 1] = {ZqMakeFormatArg(args)..., ZqFormatArg()};
        this->FormatArgs(format, list, static_cast<int32_t>(sizeof...(Args)));
    }
    template <class... Args>
    void Format(const ZqStringAllocBase& format, const Args&... args)
    {
        Format(format.GetData(), args...);
    }
};

// a followed by b, in a buffer sized to the result.
ZqString Concat(const ZqStringAllocBase& a, const ZqStringAllocBase& b);
ZqString operator+(const ZqStringAllocBase& a, const ZqStringAllocBase& b);
ZqString operator+(const ZqStringAllocBase& a, const char* b);
ZqString operator+(const char* a, const ZqStringAllocBase& b);

// The formatter on its own, for logs and messages kept in std::string.
// Appends the formatted text to `out`.
void ZqFormatAppendV(std::string& out, const char* format, va_list args);
void ZqFormatAppendArgs(std::string& out, const char* format, const ZqFormatArg* args, int32_t count);
// The length estimate that sizes a formatted string's buffer (reports the
// same precondition failures as FormatV).
int32_t ZqFormatEstimateV(const char* format, va_list args);

template <class... Args>
std::string ZqFormatText(const char* format, const Args&... args)
{
    const ZqFormatArg list[sizeof...(Args) + 1] = {ZqMakeFormatArg(args)..., ZqFormatArg()};
    std::string out;
    ZqFormatAppendArgs(out, format, list, static_cast<int32_t>(sizeof...(Args)));
    return out;
}

template <class T>
ZqFormatArg ZqMakeFormatArg(const T& value)
{
    using D = std::remove_cv_t<T>;
    ZqFormatArg a;
    if constexpr (std::is_base_of_v<ZqStringAllocBase, D>) {
        a.kind = ZqFormatArg::kText;
        a.p = value.CStr();
    } else if constexpr (std::is_same_v<D, std::string>) {
        a.kind = ZqFormatArg::kText;
        a.p = value.c_str();
    } else if constexpr (std::is_array_v<D>) {
        return ZqMakeFormatArg(static_cast<const std::remove_extent_t<D>*>(value));
    } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
        a.kind = ZqFormatArg::kPointer;
        a.p = nullptr;
    } else if constexpr (std::is_pointer_v<D>) {
        using E = std::remove_cv_t<std::remove_pointer_t<D>>;
        if constexpr (std::is_same_v<E, char> || std::is_same_v<E, signed char> || std::is_same_v<E, unsigned char>)
            a.kind = ZqFormatArg::kText;
        else if constexpr (std::is_same_v<E, char16_t>)
            a.kind = ZqFormatArg::kText16;
        else if constexpr (std::is_same_v<E, wchar_t> || std::is_same_v<E, char32_t>)
            a.kind = ZqFormatArg::kText32;
        else
            a.kind = ZqFormatArg::kPointer;
        a.p = reinterpret_cast<const void*>(value);
    } else if constexpr (std::is_enum_v<D>) {
        return ZqMakeFormatArg(static_cast<std::underlying_type_t<D>>(value));
    } else if constexpr (std::is_same_v<D, bool>) {
        a.kind = ZqFormatArg::kInt;
        a.i = value ? 1 : 0;
    } else if constexpr (std::is_integral_v<D>) {
        if constexpr (sizeof(D) <= 4) {
            a.kind = std::is_signed_v<D> ? ZqFormatArg::kInt : ZqFormatArg::kUInt;
            a.i = static_cast<int64_t>(value);
        } else if constexpr (std::is_signed_v<D>) {
            a.kind = ZqFormatArg::kInt64;
            a.i = static_cast<int64_t>(value);
        } else {
            a.kind = ZqFormatArg::kUInt64;
            a.u = static_cast<uint64_t>(value);
        }
    } else if constexpr (std::is_floating_point_v<D>) {
        a.kind = ZqFormatArg::kDouble;
        a.d = static_cast<double>(value);
    } else {
        static_assert(sizeof(D) == 0, "this type cannot be passed to Format");
    }
    return a;
}

namespace std {
template <class Alloc>
struct hash<ZqStringTemp<Alloc>> {
    size_t operator()(const ZqStringTemp<Alloc>& s) const noexcept { return hash<string_view>()(s.View()); }
};
}  // namespace std
