// Reads an object graph of saved test classes from arbitrary bytes.
#include <cstdint>
#include <set>

#include "FileHandle.h"
#include "FuzzUtil.h"
#include "TestClasses.h"
#include "ZQRand.h"
#include "ZQStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int fd = MemoryFile(data, size);
    if (fd < 0)
        return 0;
    FileHandle handle(0, fd, 0, static_cast<uint32_t>(size), nullptr, nullptr);
    ZQMemoryStream stream;
    stream.Attach(&handle, ZQSTREAM_BINARY, ZQSTREAM_READ);
    ZQArchive ar(ZQAR_LOADING, &stream, ZQAR_BINARY);
    ar.SetMaxDepth(500);

    TestNode* top = nullptr;
    SerializePointer(ar, &top, "top");
    CZQRand* rand = nullptr;
    SerializePointer(ar, &rand, "rand");

    // The test classes own nothing; free what the archive created.
    std::set<ZQSerializeBase*> created;
    for (const auto& [id, obj] : ar.LoadMap())
        if (obj)
            created.insert(obj);
    for (ZQSerializeBase* obj : created)
        delete obj;
    return 0;
}
