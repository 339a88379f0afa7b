// Reading and writing a layout in either form.
#include "UilText.h"

#include <string>

#include "platform/crt/RegularFile.h"
#include "ZQArchive.h"
#include "ZQStream.h"
#include "gbuiGUIPartition.h"

namespace uiltool {

namespace {
// Larger inputs are no layout.
constexpr int64_t kMaxLayoutInputBytes = int64_t(64) << 20;
}  // namespace

// The caller must pass a non-null why, as it is written on failure; unreadable may be null.
bool ReadLayoutFile(const std::string& path, bool text, gbuiGUIPartition& layout, std::string* why, bool* unreadable)
{
    ZQWholeFileStream stream;
    if (unreadable)
        *unreadable = false;
    if (!stream.OpenWhole(path, FileReadRule{kMaxLayoutInputBytes}, why)) {
        if (unreadable)
            *unreadable = true;
        return false;
    }
    ZQArchive ar(ZQAR_LOADING, &stream, text ? ZQAR_NAMED : ZQAR_BINARY);
    // Serialize may return true while the archive has recorded an error, so both are asked.
    const bool ok = layout.Serialize(ar, false) && ar.IsOk();
    if (!ok)
        *why = ar.GetError();
    ar.Finish();
    return ok;
}

bool WriteLayout(gbuiGUIPartition& layout, bool text, std::string* bytes, std::string* why)
{
    ZQByteSink sink;
    bool ok = false;
    {
        ZQArchive ar(ZQAR_STORING, &sink, text ? ZQAR_NAMED : ZQAR_BINARY);
        ok = layout.Serialize(ar, false) && ar.IsOk();
        // Flushing can bring out a late write error, so the state is asked again; the && keeps an
        // earlier failure.
        ar.Flush();
        ok = ok && ar.IsOk();
        if (!ok)
            *why = ar.GetError();
        // The archive's scope ends before the bytes are moved out of the sink it writes to.
        ar.Finish();
    }
    *bytes = std::move(sink.m_kBytes);
    return ok;
}

}  // namespace uiltool
