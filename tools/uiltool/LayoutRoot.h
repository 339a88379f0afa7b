// Where a layout tool finds what a layout names, as the game finds it: the
// game folder (--data, else the layout's own folder) for names with folders,
// the layout's own folder for fonts, textures and style layouts named alone.
#pragma once

#include <filesystem>
#include <string>

#include "EngineFiles.h"
#include "gbuiFiles.h"

namespace uiltool {

// The data root for `file` under `dataDir` (empty: the file's folder) is
// set; the layout then loads by its file name alone.
inline void UseLayoutRoot(const std::string& dataDir, const std::string& file)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = fs::absolute(file, ec).parent_path();
    const fs::path root = dataDir.empty() ? folder : fs::absolute(dataDir, ec);
    SetEngineDataRoot(root);
    const fs::path within = folder.lexically_relative(root);
    const bool under = !within.empty() && *within.begin() != "..";
    SetGbuiRootFolder(under && within != "." ? within.generic_string().c_str() : ".", nullptr);
}

// Whether a log line of a load says the layout `name` itself was not taken:
// missing, or damaged (the toolkit's load goes on with what it has).
inline bool LayoutNotLoaded(const std::string& line, const std::string& name)
{
    return line.find("Damaged UIL file") != std::string::npos ||
           line.find("Can't load UIL file: " + name) != std::string::npos;
}

}  // namespace uiltool
