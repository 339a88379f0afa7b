// Reads strings and the small saved containers from arbitrary bytes, edits
// what was read, and formats with the input as the format over typed
// arguments.
#include <algorithm>
#include <cstdint>
#include <string>

#include "FileHandle.h"
#include "FuzzUtil.h"
#include "ZQArchive.h"
#include "ZQMaps.h"
#include "ZQStream.h"
#include "ZQString.h"

namespace {

// The length a string keeps must match its text.
void Check(const ZqStringAllocBase& s)
{
    const size_t n = s.GetData() ? strnlen(s.GetData(), static_cast<size_t>(s.GetCapacity())) : 0;
    if (static_cast<size_t>(s.GetLength()) != n || (s.GetData() && s.GetData()[s.GetCapacity() - 1] != 0))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int fd = MemoryFile(data, size);
    if (fd < 0)
        return 0;
    FileHandle handle(0, fd, 0, static_cast<uint32_t>(size), nullptr, nullptr);
    ZQMemoryStream stream;
    stream.Attach(&handle, ZQSTREAM_BINARY, ZQSTREAM_READ);
    ZQArchive ar(ZQAR_LOADING, &stream, ZQAR_BINARY);

    ZqString s;
    ZqStringFixed fixed;
    IntStrMap intStr;
    StrIntMap strInt;
    IntIntMap intInt;
    IntSet set;
    s.Serialize(ar);
    fixed.Serialize(ar);
    intStr.Serialize(ar);
    strInt.Serialize(ar);
    intInt.Serialize(ar);
    set.Serialize(ar);

    Check(s);
    Check(fixed);
    for (const auto& [k, v] : intStr.m_map)
        Check(v);
    for (const auto& [k, v] : strInt.m_map)
        Check(k);

    for (ZqString text : {s, ZqString(fixed)}) {
        text.Find(fixed);
        text.ReverseFind("a", 1);
        text.FindNoCase(s);
        text.CompareNoCase(fixed, 1, 5);
        int32_t pos = 0;
        while (pos < text.GetLength())
            Check(text.Tokenize(pos, ",; "));
        text.TrimLeft(" a");
        Check(text);
        text.Insert(text.GetLength() / 2, text);
        Check(text);
        text.Replace("a", "bc");
        Check(text);
        text.ReplaceAt(1, 3, fixed);
        Check(text);
        Check(text.Mid(-2, 7));
        Check(text.Right(5));
        text.MakeLower();
        fixed += text;
        Check(fixed);
    }

    // The input as a format: typed arguments make any format safe to run.
    const std::string format(reinterpret_cast<const char*>(data), std::min<size_t>(size, 2048));
    ZqString out;
    out.Format(format.c_str(), 7, -2LL, 3.5, "text", u"wide", nullptr, 'c', s);
    Check(out);
    fixed.Format(format.c_str(), s, 1e300, 5u);
    Check(fixed);
    return 0;
}
