// Loads a saved game or scenario file from arbitrary bytes, and reads its
// header on its own.
#include <unistd.h>

#include <cstdint>
#include <filesystem>

#include "ErrorReporter.h"
#include "FuzzUtil.h"
#include "GameData.h"
#include "GameDataFile.h"
#include "HtmlLog.h"
#include "ScriptGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = [] {
        // No tables or scripts to be found: the reads stay with the bytes.
        GameData::SetDataRoot(std::filesystem::path("/nonexistent-vltr-fuzz-data"));
        GetHtmlLog().SetEnabled(false);
        return true;
    }();
    (void)once;

    const int fd = MemoryFile(data, size);
    if (fd < 0)
        return 0;
    const std::string path = MemoryFilePath(fd);
    {
        // Script reports queue up per load; they go with the reporter.
        ErrorReporter reporter("/dev/null");
        SetScriptErrorReporter(&reporter);
        {
            GameData caller;
            GameData* loaded = caller.LoadGame(path, 1);
            // A failed load leaves the previous game current.
            if (!loaded && GameData::GetCurrent() != &caller)
                __builtin_trap();
            delete loaded;
        }
        GameDataHeader header;
        header.ReadFromFile(path);
        SetScriptErrorReporter(nullptr);
    }
    close(fd);
    return 0;
}
