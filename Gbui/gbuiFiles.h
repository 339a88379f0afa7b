// The toolkit's root folder and how its managers turn a requested name into
// a file. Every name is a data path under the engine's data root (either
// separator, any letter case); a name leaving the root opens nothing.
#pragma once

#include <string>

constexpr size_t kGbuiMaxPath = 260;

// Root = folder without trailing blanks and separators (never its first
// character) + "\\" + sub-folder. A composed root longer than 260
// characters is refused with a red line and the old root kept.
void SetGbuiRootFolder(const char* folder, const char* subFolder);
std::string GetGbuiRootFolder();
std::string GetGbuiSubFolder();

// The layout file being read, for error messages; empty outside a load.
void SetGbuiLayoutFileName(const char* name);
std::string GetGbuiLayoutFileName();

struct gbuiNameParts {
    std::string fileName;   // without folders
    std::string extension;  // with its dot
    std::string FileWithExtension() const { return fileName + extension; }
};
gbuiNameParts gbuiSplitName(const char* name);
// The root folder joined with a file name (a backslash in between unless
// the root ends in one).
std::string gbuiComposePath(const std::string& fileName);
// Whether the data path names a readable file under the engine's data root.
bool gbuiDataFileExists(const std::string& dataPath);
