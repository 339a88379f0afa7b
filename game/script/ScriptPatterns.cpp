// The bounded matcher of Lua 5.1's pattern language and the four string
// functions built on it. Backtracking runs in C, out of reach of the count
// hook, so the matcher charges its steps to the script's budget itself.
#include "ScriptPatterns.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <lua.hpp>

#include "ScriptState.h"

// Lua raises errors with longjmp: nothing here has a destructor.

namespace {

constexpr char kEscape = '%';
constexpr const char* kSpecials = "^$*+?.([%-";
constexpr ptrdiff_t kCaptureUnfinished = -1;
constexpr ptrdiff_t kCapturePosition = -2;
// Steps are handed to the budget in batches of this many.
constexpr int kStepBatch = 256;
// Nested calls of the matcher (one per repetition, optional item or
// capture still open); deeper patterns would overflow the C stack.
constexpr int kMaxMatchDepth = 5000;
// Bytes compared at the cost of one step.
constexpr size_t kBytesPerStep = 32;

struct Capture {
    const char* init;
    ptrdiff_t len;
};

struct MatchState {
    const char* srcInit;  // the subject
    const char* srcEnd;   // its end
    lua_State* L;
    int level;  // captures open or closed
    int depth;
    int64_t steps;  // not yet charged
    Capture capture[LUA_MAXCAPTURES];
};

unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

// What is not yet charged, at the end of a call or before script code runs.
void ChargeRest(MatchState* ms)
{
    const int64_t rest = ms->steps;
    ms->steps = 0;
    if (rest > 0)
        ChargeScriptBudget(ms->L, rest);
}

void Charge(MatchState* ms, size_t steps)
{
    ms->steps += static_cast<int64_t>(steps);
    if (ms->steps >= kStepBatch)
        ChargeRest(ms);
}

void InitState(MatchState* ms, lua_State* L, const char* s, size_t length)
{
    ms->L = L;
    ms->srcInit = s;
    ms->srcEnd = s + length;
    ms->level = 0;
    ms->depth = 0;
    ms->steps = 0;
}

int CheckCapture(MatchState* ms, int l)
{
    l -= '1';
    if (l < 0 || l >= ms->level || ms->capture[l].len == kCaptureUnfinished)
        return luaL_error(ms->L, "invalid capture index");
    return l;
}

int CaptureToClose(MatchState* ms)
{
    int level = ms->level;
    for (level--; level >= 0; level--) {
        if (ms->capture[level].len == kCaptureUnfinished)
            return level;
    }
    return luaL_error(ms->L, "invalid pattern capture");
}

// The end of the single-character class at `p`. Patterns end at their first
// zero byte, as Lua's own matcher reads them.
const char* ClassEnd(MatchState* ms, const char* p)
{
    switch (*p++) {
    case kEscape:
        if (*p == '\0')
            luaL_error(ms->L, "malformed pattern (ends with " LUA_QL("%%") ")");
        return p + 1;
    case '[': {
        const char* start = p;
        if (*p == '^')
            p++;
        do {  // look for the closing ']'
            if (*p == '\0')
                luaL_error(ms->L, "malformed pattern (missing " LUA_QL("]") ")");
            if (*(p++) == kEscape && *p != '\0')
                p++;  // an escape such as "%]"
        } while (*p != ']');
        Charge(ms, static_cast<size_t>(p - start) / kBytesPerStep);
        return p + 1;
    }
    default:
        return p;
    }
}

bool MatchClass(int c, int cl)
{
    bool res;
    switch (std::tolower(cl)) {
    case 'a': res = std::isalpha(c); break;
    case 'c': res = std::iscntrl(c); break;
    case 'd': res = std::isdigit(c); break;
    case 'l': res = std::islower(c); break;
    case 'p': res = std::ispunct(c); break;
    case 's': res = std::isspace(c); break;
    case 'u': res = std::isupper(c); break;
    case 'w': res = std::isalnum(c); break;
    case 'x': res = std::isxdigit(c); break;
    case 'z': res = (c == 0); break;
    default: return cl == c;
    }
    if (std::isupper(cl))
        res = !res;
    return res;
}

// `p` is at the '[', `ec` at the closing ']'.
bool MatchBracketClass(MatchState* ms, int c, const char* p, const char* ec)
{
    Charge(ms, static_cast<size_t>(ec - p) / kBytesPerStep);
    bool sig = true;
    if (*(p + 1) == '^') {
        sig = false;
        p++;
    }
    while (++p < ec) {
        if (*p == kEscape) {
            p++;
            if (MatchClass(c, Byte(*p)))
                return sig;
        } else if (*(p + 1) == '-' && p + 2 < ec) {
            p += 2;
            if (Byte(*(p - 2)) <= c && c <= Byte(*p))
                return sig;
        } else if (Byte(*p) == c) {
            return sig;
        }
    }
    return !sig;
}

bool SingleMatch(MatchState* ms, int c, const char* p, const char* ep)
{
    switch (*p) {
    case '.': return true;
    case kEscape: return MatchClass(c, Byte(*(p + 1)));
    case '[': return MatchBracketClass(ms, c, p, ep - 1);
    default: return Byte(*p) == c;
    }
}

const char* Match(MatchState* ms, const char* s, const char* p);

const char* MatchBalance(MatchState* ms, const char* s, const char* p)
{
    if (*p == '\0' || *(p + 1) == '\0')
        luaL_error(ms->L, "unbalanced pattern");
    // At the subject's end this reads its terminating zero, which no
    // pattern byte equals.
    if (*s != *p)
        return nullptr;
    const int b = *p;
    const int e = *(p + 1);
    int open = 1;
    while (++s < ms->srcEnd) {
        Charge(ms, 1);
        if (*s == e) {
            if (--open == 0)
                return s + 1;
        } else if (*s == b) {
            open++;
        }
    }
    return nullptr;  // the subject ends out of balance
}

const char* MaxExpand(MatchState* ms, const char* s, const char* p, const char* ep)
{
    ptrdiff_t i = 0;
    while (s + i < ms->srcEnd && SingleMatch(ms, Byte(*(s + i)), p, ep)) {
        Charge(ms, 1);
        i++;
    }
    // The most repetitions first, then one fewer each time.
    while (i >= 0) {
        if (const char* res = Match(ms, s + i, ep + 1))
            return res;
        i--;
    }
    return nullptr;
}

const char* MinExpand(MatchState* ms, const char* s, const char* p, const char* ep)
{
    for (;;) {
        if (const char* res = Match(ms, s, ep + 1))
            return res;
        if (s < ms->srcEnd && SingleMatch(ms, Byte(*s), p, ep))
            s++;  // one more repetition
        else
            return nullptr;
    }
}

const char* StartCapture(MatchState* ms, const char* s, const char* p, ptrdiff_t what)
{
    const int level = ms->level;
    if (level >= LUA_MAXCAPTURES)
        luaL_error(ms->L, "too many captures");
    ms->capture[level].init = s;
    ms->capture[level].len = what;
    ms->level = level + 1;
    const char* res = Match(ms, s, p);
    if (!res)
        ms->level--;  // undo the capture
    return res;
}

const char* EndCapture(MatchState* ms, const char* s, const char* p)
{
    const int l = CaptureToClose(ms);
    ms->capture[l].len = s - ms->capture[l].init;
    const char* res = Match(ms, s, p);
    if (!res)
        ms->capture[l].len = kCaptureUnfinished;
    return res;
}

const char* MatchCapture(MatchState* ms, const char* s, int l)
{
    l = CheckCapture(ms, l);
    const size_t len = static_cast<size_t>(ms->capture[l].len);
    Charge(ms, len / kBytesPerStep);
    if (static_cast<size_t>(ms->srcEnd - s) >= len && std::memcmp(ms->capture[l].init, s, len) == 0)
        return s + len;
    return nullptr;
}

// The rest of the pattern from `p` against the subject from `s`: the end of
// the match, or null. Tail cases loop instead of recursing.
const char* MatchItems(MatchState* ms, const char* s, const char* p)
{
    for (;;) {
        Charge(ms, 1);
        switch (*p) {
        case '(':
            if (*(p + 1) == ')')
                return StartCapture(ms, s, p + 2, kCapturePosition);
            return StartCapture(ms, s, p + 1, kCaptureUnfinished);
        case ')':
            return EndCapture(ms, s, p + 1);
        case '\0':
            return s;  // the end of the pattern: a match
        case '$':
            if (*(p + 1) == '\0')
                return s == ms->srcEnd ? s : nullptr;
            break;  // a '$' inside the pattern is a plain item
        case kEscape:
            if (*(p + 1) == 'b') {
                s = MatchBalance(ms, s, p + 2);
                if (!s)
                    return nullptr;
                p += 4;
                continue;
            }
            if (*(p + 1) == 'f') {
                p += 2;
                if (*p != '[')
                    luaL_error(ms->L, "missing " LUA_QL("[") " after " LUA_QL("%%f") " in pattern");
                const char* ep = ClassEnd(ms, p);
                const char previous = (s == ms->srcInit) ? '\0' : *(s - 1);
                // At the subject's end the next byte is its terminating zero.
                if (MatchBracketClass(ms, Byte(previous), p, ep - 1) || !MatchBracketClass(ms, Byte(*s), p, ep - 1))
                    return nullptr;
                p = ep;
                continue;
            }
            if (std::isdigit(Byte(*(p + 1)))) {  // a back reference, %1-%9
                s = MatchCapture(ms, s, Byte(*(p + 1)));
                if (!s)
                    return nullptr;
                p += 2;
                continue;
            }
            break;  // an escaped class: a plain item
        default:
            break;
        }
        // A single-character class, perhaps with a repetition after it.
        const char* ep = ClassEnd(ms, p);
        const bool m = s < ms->srcEnd && SingleMatch(ms, Byte(*s), p, ep);
        switch (*ep) {
        case '?':
            if (m) {
                if (const char* res = Match(ms, s + 1, ep + 1))
                    return res;
            }
            p = ep + 1;
            continue;
        case '*':
            return MaxExpand(ms, s, p, ep);
        case '+':
            return m ? MaxExpand(ms, s + 1, p, ep) : nullptr;
        case '-':
            return MinExpand(ms, s, p, ep);
        default:
            if (!m)
                return nullptr;
            s++;
            p = ep;
            continue;
        }
    }
}

const char* Match(MatchState* ms, const char* s, const char* p)
{
    if (++ms->depth > kMaxMatchDepth)
        luaL_error(ms->L, "pattern too complex");
    const char* res = MatchItems(ms, s, p);
    ms->depth--;
    return res;
}

// Plain search for `s2` in `s1`; the empty text is found at once.
const char* FindPlain(MatchState* ms, const char* s1, size_t l1, const char* s2, size_t l2)
{
    if (l2 == 0)
        return s1;
    if (l2 > l1)
        return nullptr;
    l2--;  // the first byte is found by memchr
    l1 = l1 - l2;
    const char* init;
    while (l1 > 0 && (init = static_cast<const char*>(std::memchr(s1, *s2, l1))) != nullptr) {
        Charge(ms, 1 + l2 / kBytesPerStep);
        init++;
        if (std::memcmp(init, s2 + 1, l2) == 0)
            return init - 1;
        l1 -= init - s1;
        s1 = init;
    }
    return nullptr;
}

ptrdiff_t RelativePosition(ptrdiff_t pos, size_t len)
{
    if (pos < 0)
        pos += static_cast<ptrdiff_t>(len) + 1;
    return pos >= 0 ? pos : 0;
}

void PushOneCapture(MatchState* ms, int i, const char* s, const char* e)
{
    if (i >= ms->level) {
        if (i == 0)  // no captures: the whole match
            lua_pushlstring(ms->L, s, e - s);
        else
            luaL_error(ms->L, "invalid capture index");
        return;
    }
    const ptrdiff_t l = ms->capture[i].len;
    if (l == kCaptureUnfinished)
        luaL_error(ms->L, "unfinished capture");
    if (l == kCapturePosition)
        lua_pushinteger(ms->L, ms->capture[i].init - ms->srcInit + 1);
    else
        lua_pushlstring(ms->L, ms->capture[i].init, l);
}

int PushCaptures(MatchState* ms, const char* s, const char* e)
{
    const int levels = (ms->level == 0 && s) ? 1 : ms->level;
    luaL_checkstack(ms->L, levels, "too many captures");
    for (int i = 0; i < levels; i++)
        PushOneCapture(ms, i, s, e);
    return levels;
}

int FindOrMatch(lua_State* L, bool find)
{
    size_t l1 = 0;
    size_t l2 = 0;
    const char* s = luaL_checklstring(L, 1, &l1);
    const char* p = luaL_checklstring(L, 2, &l2);
    ptrdiff_t init = RelativePosition(luaL_optinteger(L, 3, 1), l1) - 1;
    if (init < 0)
        init = 0;
    else if (static_cast<size_t>(init) > l1)
        init = static_cast<ptrdiff_t>(l1);
    MatchState ms;
    InitState(&ms, L, s, l1);
    if (find && (lua_toboolean(L, 4) || std::strpbrk(p, kSpecials) == nullptr)) {
        const char* s2 = FindPlain(&ms, s + init, l1 - init, p, l2);
        ChargeRest(&ms);
        if (s2) {
            lua_pushinteger(L, s2 - s + 1);
            lua_pushinteger(L, s2 - s + l2);
            return 2;
        }
    } else {
        const bool anchor = *p == '^';
        if (anchor)
            p++;
        const char* s1 = s + init;
        do {
            ms.level = 0;
            if (const char* res = Match(&ms, s1, p)) {
                ChargeRest(&ms);
                if (find) {
                    lua_pushinteger(L, s1 - s + 1);  // start
                    lua_pushinteger(L, res - s);     // end
                    return PushCaptures(&ms, nullptr, nullptr) + 2;
                }
                return PushCaptures(&ms, s1, res);
            }
        } while (s1++ < ms.srcEnd && !anchor);
        ChargeRest(&ms);
    }
    lua_pushnil(L);
    return 1;
}

int StringFind(lua_State* L) { return FindOrMatch(L, true); }

int StringMatch(lua_State* L) { return FindOrMatch(L, false); }

// The iterator of gmatch: upvalues are the subject, the pattern and where
// the next search starts.
int GmatchNext(lua_State* L)
{
    size_t ls = 0;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &ls);
    const char* p = lua_tostring(L, lua_upvalueindex(2));
    MatchState ms;
    InitState(&ms, L, s, ls);
    for (const char* src = s + static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(3))); src <= ms.srcEnd;
         src++) {
        ms.level = 0;
        if (const char* e = Match(&ms, src, p)) {
            ChargeRest(&ms);
            lua_Integer next = e - s;
            if (e == src)
                next++;  // an empty match: go on one byte at least
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(3));
            return PushCaptures(&ms, src, e);
        }
    }
    ChargeRest(&ms);
    return 0;
}

int StringGmatch(lua_State* L)
{
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, &GmatchNext, 3);
    return 1;
}

// The replacement text (argument 3) with its %0-%9 filled in.
void AddReplacementText(MatchState* ms, luaL_Buffer* b, const char* s, const char* e)
{
    size_t l = 0;
    const char* text = lua_tolstring(ms->L, 3, &l);
    for (size_t i = 0; i < l; i++) {
        if (text[i] != kEscape) {
            luaL_addchar(b, text[i]);
            continue;
        }
        i++;  // past the escape; a trailing one reaches the terminating zero
        if (!std::isdigit(Byte(text[i])))
            luaL_addchar(b, text[i]);
        else if (text[i] == '0')
            luaL_addlstring(b, s, e - s);
        else {
            PushOneCapture(ms, text[i] - '1', s, e);
            luaL_addvalue(b);
        }
    }
}

void AddReplacement(MatchState* ms, luaL_Buffer* b, const char* s, const char* e)
{
    lua_State* L = ms->L;
    switch (lua_type(L, 3)) {
    case LUA_TNUMBER:
    case LUA_TSTRING:
        AddReplacementText(ms, b, s, e);
        return;
    case LUA_TFUNCTION: {
        lua_pushvalue(L, 3);
        const int n = PushCaptures(ms, s, e);
        lua_call(L, n, 1);
        break;
    }
    case LUA_TTABLE:
        PushOneCapture(ms, 0, s, e);
        lua_gettable(L, 3);
        break;
    }
    if (!lua_toboolean(L, -1)) {  // nil or false keep the matched text
        lua_pop(L, 1);
        lua_pushlstring(L, s, e - s);
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(b);
}

int StringGsub(lua_State* L)
{
    size_t srcl = 0;
    const char* src = luaL_checklstring(L, 1, &srcl);
    const char* p = luaL_checkstring(L, 2);
    const int tr = lua_type(L, 3);
    const int maxReplacements = luaL_optint(L, 4, static_cast<int>(srcl + 1));
    const bool anchor = *p == '^';
    if (anchor)
        p++;
    luaL_argcheck(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                  "string/function/table expected");
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    MatchState ms;
    InitState(&ms, L, src, srcl);
    int n = 0;
    while (n < maxReplacements) {
        ms.level = 0;
        const char* e = Match(&ms, src, p);
        if (e) {
            n++;
            // A replacement function runs script code: what was matched so
            // far is charged first.
            ChargeRest(&ms);
            AddReplacement(&ms, &b, src, e);
        }
        if (e && e > src)  // a non-empty match: go past it
            src = e;
        else if (src < ms.srcEnd)
            luaL_addchar(&b, *src++);
        else
            break;
        if (anchor)
            break;
    }
    ChargeRest(&ms);
    luaL_addlstring(&b, src, ms.srcEnd - src);
    luaL_pushresult(&b);
    lua_pushinteger(L, n);
    return 2;
}

}  // namespace

void OpenBoundedPatterns(lua_State* L)
{
    static const luaL_Reg kFunctions[] = {
        {"find", &StringFind},
        {"match", &StringMatch},
        {"gmatch", &StringGmatch},
        {"gsub", &StringGsub},
    };
    lua_getglobal(L, LUA_STRLIBNAME);
    if (!lua_istable(L, -1))
        luaL_error(L, "the string library is not open");
    for (const luaL_Reg& entry : kFunctions) {
        lua_pushcfunction(L, entry.func);
        lua_setfield(L, -2, entry.name);
    }
    lua_pop(L, 1);
}
