// Reads a UI layout from arbitrary bytes (the first byte chooses the
// binary or the text reader), completes its controls as a load does, and
// writes it back.
#include <cstdint>

#include "FileHandle.h"
#include "FuzzUtil.h"
#include "ZQArchive.h"
#include "ZQStream.h"
#include "gbuiGUIPartition.h"
#include "gbuiLib.h"

namespace {
class UilFuzzSink : public ZQFileStream {
public:
    bool IsOpen() override { return true; }
    bool Close() override { return true; }
    void Flush() override {}
    bool Write(const void*, int32_t) override { return true; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int32_t encoding = (data[0] & 1) ? ZQAR_NAMED : ZQAR_BINARY;
    const int fd = MemoryFile(data + 1, size - 1);
    if (fd < 0)
        return 0;
    {
        FileHandle handle(0, fd, 0, static_cast<uint32_t>(size - 1), nullptr, nullptr);
        ZQMemoryStream stream;
        stream.Attach(&handle, encoding == ZQAR_BINARY ? ZQSTREAM_BINARY : ZQSTREAM_TEXT, ZQSTREAM_READ);
        gbuiGUIPartition partition;
        {
            ZQArchive ar(ZQAR_LOADING, &stream, encoding);
            ar.SetMaxDepth(500);
            // A failed read deletes what it made and leaves the layout empty.
            partition.Serialize(ar, true);
            ar.Finish();
        }
        UilFuzzSink sink;
        ZQArchive out(ZQAR_STORING, &sink, ZQAR_BINARY);
        partition.Serialize(out, true);
        out.Finish();
    }
    gbuiLib::Destroy();
    return 0;
}
