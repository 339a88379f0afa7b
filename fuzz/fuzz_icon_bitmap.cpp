// An icon preview from arbitrary bytes given as a file, at every size the
// editor asks for, with alpha whitening on and off: the picture is either
// empty or a bitmap over rows of exactly its size, and nothing is read or
// written outside the file's bytes or the buffers.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "FuzzUtil.h"
#include "editor/images/LoadIconBitmap.h"
#include "platform/mfc/MfcBackend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Message boxes answer at once and are only logged.
    static mfc::HeadlessBackend s_headless;
    static const bool s_installed = (mfc::SetBackend(&s_headless), true);
    (void)s_installed;
    if (size > (1u << 20))
        return 0;
    const int fd = MemoryFile(data, size);
    if (fd < 0)
        return 0;
    const std::string path = MemoryFilePath(fd);
    for (int32_t side : {32, 64, 128}) {
        for (bool alpha : {false, true}) {
            IconPicture picture;
            LoadIconBitmap(path, picture, side, alpha);
            if (picture.Empty() != picture.pixels.empty())
                std::abort();
            if (picture.Empty())
                continue;
            BITMAP bm{};
            if (picture.pixels.size() != size_t(side) * size_t(side) * 4 || !picture.bitmap->GetBitmap(&bm) ||
                bm.bmWidth != side || bm.bmHeight != side)
                std::abort();
        }
    }
    close(fd);
    mfc::ClearLog();
    return 0;
}
