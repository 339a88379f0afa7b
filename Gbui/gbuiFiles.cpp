/*
 * Holds the root folder, its sub-folder and the name of the file being read as process-wide
 * strings behind one mutex, and builds data paths from the root. Setters replace the strings under
 * the lock and getters hand out copies, so a caller's string survives a later change. Path
 * building starts from such a copy and holds no lock while it works.
 */
#include "gbuiFiles.h"

#include <mutex>

#include "EngineFiles.h"
#include "HtmlLog.h"
#include "platform/win32/Path.h"

namespace {
std::mutex g_lock;
std::string g_root = ".\\";
std::string g_subFolder;
std::string g_layoutFile;

bool IsTrailingJunk(char c) { return c == ' ' || c == '\t' || c == '/' || c == '\\'; }
}  // namespace

void SetGbuiRootFolder(const char* folder, const char* subFolder)
{
    std::string base = folder ? std::string(folder).substr(0, kGbuiMaxPath) : std::string();
    while (base.size() > 1 && IsTrailingJunk(base.back()))
        base.pop_back();
    const std::string sub = subFolder ? subFolder : "";
    const std::string root = base + "\\" + sub;
    // A folder cut to 260 characters that loses nothing to the trim makes at least 261 with the
    // backslash, so it is refused here rather than used shortened.
    if (root.size() > kGbuiMaxPath) {
        GetHtmlLog().Write(0xff0000, "gbui: root folder too long: %s", root.c_str());
        return;
    }
    std::lock_guard<std::mutex> lock(g_lock);
    g_subFolder = sub;
    g_root = root;
}

std::string GetGbuiRootFolder()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_root;
}

std::string GetGbuiSubFolder()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_subFolder;
}

void SetGbuiLayoutFileName(const char* name)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_layoutFile = name ? name : "";
}

std::string GetGbuiLayoutFileName()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_layoutFile;
}

gbuiNameParts gbuiSplitName(const char* name)
{
    gbuiNameParts parts;
    platform::SplitPath(name ? name : "", nullptr, nullptr, &parts.fileName, &parts.extension);
    return parts;
}

std::string gbuiComposePath(const std::string& fileName)
{
    std::string path = GetGbuiRootFolder();
    // An empty sub-folder leaves a root such as "Data\", which needs no second backslash;
    // "Data\Gui" gets one.
    if (path.empty() || path.back() != '\\')
        path += '\\';
    return path + fileName;
}

bool gbuiDataFileExists(const std::string& dataPath)
{
    return !dataPath.empty() && ResolveEngineFile(dataPath.c_str(), 0).has_value();
}
