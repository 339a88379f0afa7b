// printf-style formatting for ZqStringTemp.
//
// The format language has conversions and prefixes of its own (%I64d for
// 64 bits, %hs, %S, %ls and %C for narrow and wide text, the F, N and L
// prefixes) that the C library here reads otherwise (it takes "%I64d" as a
// 64-wide field): each conversion is parsed here and only the plain number
// is handed to snprintf, always with a bound. The buffer of a formatted string is sized from a fixed
// length estimate of the format, because that size is saved with the string;
// when the real text is longer (formats the estimate does not cover) the
// buffer grows to the real length instead of being overrun.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "ZQString.h"
#include "platform/win32/Debug.h"
#include "ZQStringShared.h"

// Where the arguments of one formatting call come from: a C argument list,
// or the typed list of the Format templates.
class ZqFormatSource {
public:
    struct Text {
        const void* p = nullptr;
        int unit = 1;  // bytes per character: 1, 2 (16-bit wide) or 4
    };
    virtual ~ZqFormatSource() = default;
    virtual int32_t NextInt() = 0;
    virtual int64_t NextInt64() = 0;
    virtual double NextDouble() = 0;
    virtual const void* NextPointer() = 0;
    virtual Text NextText(bool wide) = 0;
};

namespace {

using zq_string_shared::kMaxBytes;
// Estimates above this are not trusted for sizing (an absurd width); the
// real length is used instead.
constexpr int64_t kEstimateLimit = int64_t(1) << 24;
// Bounds on what one conversion may produce.
constexpr int64_t kMaxWidth = int64_t(1) << 20;
constexpr int64_t kMaxPrecision = 4096;
constexpr size_t kMaxOutput = size_t(1) << 24;

using zq_string_shared::ReportPrecondition;

class VaSource final : public ZqFormatSource {
public:
    explicit VaSource(va_list args) { va_copy(m_args, args); }
    ~VaSource() override { va_end(m_args); }
    VaSource(const VaSource&) = delete;
    VaSource& operator=(const VaSource&) = delete;

    int32_t NextInt() override { return va_arg(m_args, int); }
    int64_t NextInt64() override { return va_arg(m_args, long long); }
    double NextDouble() override { return va_arg(m_args, double); }
    const void* NextPointer() override { return va_arg(m_args, const void*); }
    Text NextText(bool wide) override { return Text{va_arg(m_args, const void*), wide ? 2 : 1}; }

private:
    va_list m_args;
};

// Typed arguments: a missing argument reads as 0 or null, and a value of
// another kind is converted instead of misread.
class ArraySource final : public ZqFormatSource {
public:
    ArraySource(const ZqFormatArg* args, int32_t count) : m_args(args), m_count(args ? count : 0) {}

    int32_t NextInt() override { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(NextInt64()))); }
    int64_t NextInt64() override
    {
        const ZqFormatArg* a = Next();
        return a ? AsInt64(*a) : 0;
    }
    double NextDouble() override
    {
        const ZqFormatArg* a = Next();
        if (!a)
            return 0.0;
        switch (a->kind) {
        case ZqFormatArg::kDouble:
            return a->d;
        case ZqFormatArg::kInt:
        case ZqFormatArg::kUInt:
        case ZqFormatArg::kInt64:
            return static_cast<double>(a->i);
        case ZqFormatArg::kUInt64:
            return static_cast<double>(a->u);
        default:
            return 0.0;
        }
    }
    const void* NextPointer() override
    {
        const ZqFormatArg* a = Next();
        if (!a)
            return nullptr;
        if (IsPointerKind(a->kind))
            return a->p;
        return reinterpret_cast<const void*>(static_cast<uintptr_t>(AsInt64(*a)));
    }
    Text NextText(bool wide) override
    {
        const ZqFormatArg* a = Next();
        if (!a)
            return Text{};
        switch (a->kind) {
        case ZqFormatArg::kText:
            return Text{a->p, 1};
        case ZqFormatArg::kText16:
            return Text{a->p, 2};
        case ZqFormatArg::kText32:
            return Text{a->p, 4};
        case ZqFormatArg::kPointer:
            return Text{a->p, wide ? 2 : 1};
        default:
            return Text{};  // a number is never read as text
        }
    }

private:
    static bool IsPointerKind(ZqFormatArg::Kind k)
    {
        return k == ZqFormatArg::kPointer || k == ZqFormatArg::kText || k == ZqFormatArg::kText16 ||
               k == ZqFormatArg::kText32;
    }
    static int64_t AsInt64(const ZqFormatArg& a)
    {
        switch (a.kind) {
        case ZqFormatArg::kInt:
        case ZqFormatArg::kUInt:
        case ZqFormatArg::kInt64:
            return a.i;
        case ZqFormatArg::kUInt64:
            return static_cast<int64_t>(a.u);
        case ZqFormatArg::kDouble:
            if (!(a.d > -9.2e18 && a.d < 9.2e18))
                return 0;
            return static_cast<int64_t>(a.d);
        case ZqFormatArg::kPointer:
        case ZqFormatArg::kText:
        case ZqFormatArg::kText16:
        case ZqFormatArg::kText32:
            return static_cast<int64_t>(reinterpret_cast<uintptr_t>(a.p));
        default:
            return 0;
        }
    }
    const ZqFormatArg* Next() { return m_next < m_count ? &m_args[m_next++] : nullptr; }

    const ZqFormatArg* m_args;
    int32_t m_count;
    int32_t m_next = 0;
};

// One conversion: flags, width, precision, length and type.
struct Spec {
    bool minus = false;
    bool plus = false;
    bool space = false;
    bool zero = false;
    int hashes = 0;
    int64_t width = 0;
    bool hasDot = false;
    int64_t precision = 0;  // 0 without a "."
    char mod = 0;           // 'I' for I64, 'h', 'l', or 0
    char conv = 0;          // 0 when the format ended inside the conversion
};

int64_t ReadDigits(const char*& p)
{
    int64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        v = std::min<int64_t>(v * 10 + (*p - '0'), INT32_MAX);
    return v;
}

// Parses what follows a '%': flags (a '*' among them takes the width from
// the arguments), width, precision, one size prefix and the letter.
const char* ParseSpec(const char* p, Spec& s, ZqFormatSource& src)
{
    for (bool more = true; more;) {
        switch (*p) {
        case '#':
            ++s.hashes;
            break;
        case '*':
            s.width = src.NextInt();
            break;
        case '-':
            s.minus = true;
            break;
        case '+':
            s.plus = true;
            break;
        case '0':
            s.zero = true;
            break;
        case ' ':
            s.space = true;
            break;
        default:
            more = false;
            continue;
        }
        ++p;
    }
    if (s.width == 0)
        s.width = ReadDigits(p);
    if (*p == '.') {
        ++p;
        s.hasDot = true;
        if (*p == '*') {
            s.precision = src.NextInt();
            ++p;
        } else {
            s.precision = ReadDigits(p);
        }
    }
    if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
        s.mod = 'I';
        p += 3;
    } else if (*p == 'h' || *p == 'l') {
        s.mod = *p++;
    } else if (*p == 'F' || *p == 'L' || *p == 'N') {
        ++p;  // size prefixes without effect here
    }
    s.conv = *p;
    if (*p)
        ++p;
    return p;
}

bool IsWideText(const Spec& s) { return (s.conv == 'S' || s.conv == 'C') ? s.mod != 'h' : s.mod == 'l'; }

// Characters of a text argument, at most `limit` when limit >= 0.
int64_t TextUnits(const ZqFormatSource::Text& t, int64_t limit)
{
    const int64_t cap = limit >= 0 ? limit : INT64_MAX;
    int64_t n = 0;
    switch (t.unit) {
    case 2: {
        const auto* q = static_cast<const char16_t*>(t.p);
        while (n < cap && q[n])
            ++n;
        return n;
    }
    case 4: {
        const auto* q = static_cast<const char32_t*>(t.p);
        while (n < cap && q[n])
            ++n;
        return n;
    }
    default:
        return limit >= 0 ? static_cast<int64_t>(strnlen(static_cast<const char*>(t.p), static_cast<size_t>(limit)))
                          : static_cast<int64_t>(std::strlen(static_cast<const char*>(t.p)));
    }
}

int64_t MeasureFixed(int64_t width, int64_t precision, double value)
{
    const int w = static_cast<int>(std::clamp<int64_t>(width, -(kEstimateLimit + 1), kEstimateLimit + 1));
    int64_t prec = precision + 6;
    prec = prec < 0 ? -1 : std::min(prec, kMaxPrecision);
    const int n = std::snprintf(nullptr, 0, "%*.*f", w, static_cast<int>(prec), value);
    return n < 0 ? 0 : n;
}

// Upper bound of the formatted length, by the fixed rule of each conversion.
// Reads the arguments from `src`.
int64_t Estimate(const char* format, ZqFormatSource& src)
{
    if (!format)
        return 0;
    int64_t total = 0;
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            ++total;
            ++p;
            continue;
        }
        ++p;
        if (*p == '%') {
            ++total;
            ++p;
            continue;
        }
        if (*p == 0)
            break;
        Spec s;
        p = ParseSpec(p, s, src);
        total += 2 * s.hashes;  // room for a "0x" prefix
        if (s.width < 0)
            ReportPrecondition(1629, "nWidth >= 0");
        if (s.precision < 0)
            ReportPrecondition(1649, "nPrecision >= 0");
        const int64_t w = s.width;
        const int64_t pr = s.precision;
        int64_t n = 0;
        bool stringRule = false;
        switch (s.conv) {
        case 'c':
        case 'C':
            src.NextInt();
            n = 2;
            stringRule = true;
            break;
        case 's':
        case 'S': {
            const ZqFormatSource::Text t = src.NextText(IsWideText(s));
            n = t.p ? std::max<int64_t>(1, TextUnits(t, pr > 0 ? pr : -1)) : 6;
            stringRule = true;
            break;
        }
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            if (s.mod == 'I')
                src.NextInt64();
            else
                src.NextInt();
            n = std::max<int64_t>(32, w + pr);
            break;
        case 'e':
        case 'g':
        case 'G':
            src.NextDouble();
            n = std::max<int64_t>(128, w + pr);
            break;
        case 'f':
            n = MeasureFixed(w, pr, src.NextDouble());
            break;
        case 'p':
            src.NextPointer();
            n = std::max<int64_t>(32, w + pr);
            break;
        case 'n':
            src.NextPointer();
            break;
        case 0:
            ReportPrecondition(1836, "0");
            return total;
        default:
            // Outside the table. The formatter still prints %E, so its
            // argument is taken here too and later ones stay in step.
            if (s.conv == 'E')
                src.NextDouble();
            ReportPrecondition(1836, "0");
            break;
        }
        if (stringRule) {
            if (pr != 0)
                n = std::min(n, pr);
            n = std::max(n, w);
        }
        total += n;
    }
    return total;
}

void Pad(std::string& out, std::string_view text, int64_t width, bool left, bool zero)
{
    if (static_cast<int64_t>(text.size()) >= width) {
        out.append(text);
        return;
    }
    const size_t pad = static_cast<size_t>(width) - text.size();
    if (left) {
        out.append(text);
        out.append(pad, ' ');
    } else {
        out.append(pad, zero ? '0' : ' ');
        out.append(text);
    }
}

// Runs snprintf with a bound, growing into `out`.
template <class... T>
void AppendPrintf(std::string& out, const char* fmt, T... values)
{
    char buf[160];
    const int n = std::snprintf(buf, sizeof(buf), fmt, values...);
    if (n < 0)
        return;
    if (static_cast<size_t>(n) < sizeof(buf)) {
        out.append(buf, static_cast<size_t>(n));
        return;
    }
    const size_t old = out.size();
    out.resize(old + static_cast<size_t>(n) + 1);
    std::snprintf(&out[old], static_cast<size_t>(n) + 1, fmt, values...);
    out.resize(old + static_cast<size_t>(n));
}

// "%" with the flags, "*" width and optional ".*" precision, then `tail`.
void BuildFormat(char* fmt, const Spec& s, bool left, bool withWidth, bool withPrecision, const char* tail)
{
    int k = 0;
    fmt[k++] = '%';
    if (left && withWidth)
        fmt[k++] = '-';
    if (s.plus)
        fmt[k++] = '+';
    if (s.space)
        fmt[k++] = ' ';
    if (s.hashes)
        fmt[k++] = '#';
    if (s.zero && withWidth)
        fmt[k++] = '0';
    if (withWidth)
        fmt[k++] = '*';
    if (withPrecision) {
        fmt[k++] = '.';
        fmt[k++] = '*';
    }
    while (*tail)
        fmt[k++] = *tail++;
    fmt[k] = 0;
}

template <class V>
void AppendNumber(std::string& out, const Spec& s, bool left, int64_t width, int64_t precision, const char* tail, V value)
{
    char fmt[24];
    BuildFormat(fmt, s, left, true, precision >= 0, tail);
    if (precision >= 0)
        AppendPrintf(out, fmt, static_cast<int>(width), static_cast<int>(precision), value);
    else
        AppendPrintf(out, fmt, static_cast<int>(width), value);
}

// Exponents are written with at least three digits ("1.500000e+003").
void WidenExponent(std::string& t)
{
    const size_t e = t.find_last_of("eE");
    if (e == std::string::npos || e + 1 >= t.size() || (t[e + 1] != '+' && t[e + 1] != '-'))
        return;
    const size_t digits = t.size() - (e + 2);
    if (digits < 3)
        t.insert(e + 2, 3 - digits, '0');
}

void AppendExponentForm(std::string& out, const Spec& s, bool left, int64_t width, int64_t precision, double v)
{
    char fmt[24];
    const char tail[2] = {s.conv, 0};
    BuildFormat(fmt, s, left, false, precision >= 0, tail);
    std::string core;
    if (precision >= 0)
        AppendPrintf(core, fmt, static_cast<int>(precision), v);
    else
        AppendPrintf(core, fmt, v);
    WidenExponent(core);
    if (static_cast<int64_t>(core.size()) >= width || left || !s.zero || !std::isfinite(v)) {
        Pad(out, core, width, left, false);
        return;
    }
    // Zero padding goes after the sign.
    const size_t signLength = (!core.empty() && (core[0] == '-' || core[0] == '+' || core[0] == ' ')) ? 1 : 0;
    out.append(core, 0, signLength);
    out.append(static_cast<size_t>(width) - core.size(), '0');
    out.append(core, signLength, std::string::npos);
}

char NarrowUnit(uint32_t unit) { return unit < 0x100 ? static_cast<char>(unit) : '?'; }

void RenderOne(std::string& out, const Spec& s, ZqFormatSource& src)
{
    bool left = s.minus;
    int64_t width = s.width;
    if (width < 0) {
        left = true;
        width = -width;
    }
    width = std::min(width, kMaxWidth);
    const bool hasPrecision = s.hasDot && s.precision >= 0;
    switch (s.conv) {
    case 'c':
    case 'C': {
        const int32_t v = src.NextInt();
        const char ch = IsWideText(s) ? NarrowUnit(static_cast<uint32_t>(v) & 0xFFFFu) : static_cast<char>(v);
        Pad(out, std::string_view(&ch, 1), width, left, s.zero);
        break;
    }
    case 's':
    case 'S': {
        const ZqFormatSource::Text t = src.NextText(IsWideText(s));
        const int64_t limit = hasPrecision ? s.precision : -1;
        if (!t.p) {
            std::string_view text = "(null)";
            if (limit >= 0)
                text = text.substr(0, static_cast<size_t>(std::min<int64_t>(limit, 6)));
            Pad(out, text, width, left, s.zero);
        } else if (t.unit == 1) {
            const int64_t n = TextUnits(t, limit);
            Pad(out, std::string_view(static_cast<const char*>(t.p), static_cast<size_t>(n)), width, left, s.zero);
        } else {
            const int64_t n = TextUnits(t, limit);
            std::string narrow(static_cast<size_t>(n), '\0');
            for (int64_t i = 0; i < n; ++i) {
                const uint32_t unit = t.unit == 2 ? static_cast<const char16_t*>(t.p)[i]
                                                  : static_cast<uint32_t>(static_cast<const char32_t*>(t.p)[i]);
                narrow[static_cast<size_t>(i)] = NarrowUnit(unit);
            }
            Pad(out, narrow, width, left, s.zero);
        }
        break;
    }
    case 'd':
    case 'i': {
        long long v;
        if (s.mod == 'I')
            v = src.NextInt64();
        else if (s.mod == 'h')
            v = static_cast<int16_t>(src.NextInt());
        else
            v = src.NextInt();
        const char tail[4] = {'l', 'l', s.conv, 0};
        AppendNumber(out, s, left, width, hasPrecision ? std::min(s.precision, kMaxPrecision) : -1, tail, v);
        break;
    }
    case 'u':
    case 'o':
    case 'x':
    case 'X': {
        unsigned long long v;
        if (s.mod == 'I')
            v = static_cast<uint64_t>(src.NextInt64());
        else if (s.mod == 'h')
            v = static_cast<uint16_t>(src.NextInt());
        else
            v = static_cast<uint32_t>(src.NextInt());
        const char tail[4] = {'l', 'l', s.conv, 0};
        AppendNumber(out, s, left, width, hasPrecision ? std::min(s.precision, kMaxPrecision) : -1, tail, v);
        break;
    }
    case 'f': {
        const double v = src.NextDouble();
        AppendNumber(out, s, left, width, hasPrecision ? std::min(s.precision, kMaxPrecision) : -1, "f", v);
        break;
    }
    case 'e':
    case 'E':
    case 'g':
    case 'G': {
        const double v = src.NextDouble();
        AppendExponentForm(out, s, left, width, hasPrecision ? std::min(s.precision, kMaxPrecision) : -1, v);
        break;
    }
    case 'p': {
        // Upper-case hexadecimal, all digits of the pointer.
        const auto v = static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(src.NextPointer()));
        char buf[32];
        const int n = std::snprintf(buf, sizeof(buf), "%0*llX", static_cast<int>(2 * sizeof(void*)), v);
        Pad(out, std::string_view(buf, static_cast<size_t>(std::max(n, 0))), width, left, false);
        break;
    }
    case 'n':
        src.NextPointer();  // the count is never written back
        break;
    default:
        break;  // unknown letter: nothing printed, nothing taken
    }
}

void Render(std::string& out, const char* format, ZqFormatSource& src)
{
    if (!format)
        return;
    const char* p = format;
    while (*p) {
        const char* literal = p;
        while (*p && *p != '%')
            ++p;
        out.append(literal, static_cast<size_t>(p - literal));
        if (!*p)
            break;
        ++p;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        if (*p == 0)
            break;
        Spec s;
        p = ParseSpec(p, s, src);
        if (s.conv == 0)
            break;
        RenderOne(out, s, src);
        if (out.size() > kMaxOutput) {
            out.resize(kMaxOutput);
            break;
        }
    }
}

std::string& Scratch()
{
    thread_local std::string scratch;
    return scratch;
}

}  // namespace

void ZqStringAllocBase::FormatWith(const char* format, ZqFormatSource& estimate, ZqFormatSource& output)
{
    const int64_t estimated = Estimate(format, estimate);
    // Formatting completes before the buffer changes, so the format and the
    // arguments may point into this string.
    std::string& text = Scratch();
    text.clear();
    Render(text, format, output);
    const int64_t actual = static_cast<int64_t>(text.size());
    int64_t size = estimated <= kEstimateLimit ? std::max(estimated, actual) : actual;
    size = std::min<int64_t>(size, kMaxBytes);
    // A heap string gets a buffer of (size + 1) rounded up to even that keeps
    // the start of the old text; a fixed string keeps its buffer.
    Resize(static_cast<int32_t>(size), false);
    if (m_pBuffer && m_iCapacity > 0) {
        const size_t n = std::min(text.size(), static_cast<size_t>(m_iCapacity - 1));
        std::memcpy(m_pBuffer, text.data(), n);
        m_pBuffer[n] = 0;
        // A %c of value 0 ends the text early.
        m_iLength = static_cast<int32_t>(strnlen(text.data(), n));
    }
    if (text.capacity() > 65536) {
        text.clear();
        text.shrink_to_fit();
    }
}

void ZqStringAllocBase::FormatV(const char* format, va_list args)
{
    VaSource estimate(args);
    VaSource output(args);
    FormatWith(format, estimate, output);
}

void ZqStringAllocBase::FormatArgs(const char* format, const ZqFormatArg* args, int32_t count)
{
    ArraySource estimate(args, count);
    ArraySource output(args, count);
    FormatWith(format, estimate, output);
}

void ZqFormatAppendV(std::string& out, const char* format, va_list args)
{
    VaSource src(args);
    Render(out, format, src);
}

void ZqFormatAppendArgs(std::string& out, const char* format, const ZqFormatArg* args, int32_t count)
{
    ArraySource src(args, count);
    Render(out, format, src);
}

int32_t ZqFormatEstimateV(const char* format, va_list args)
{
    VaSource src(args);
    return static_cast<int32_t>(std::min<int64_t>(Estimate(format, src), INT32_MAX));
}
