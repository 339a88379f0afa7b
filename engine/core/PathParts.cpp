// Splitting paths into their parts and putting them back together.
#include "PathParts.h"

#include "platform/win32/Path.h"

// Splits a path into parts and joins them again, with an optional sub-directory that only
// SetSubdirectory fills. Splitting clears it, so a reused object does not carry an old one into
// Make.
void PathParts::Split(PathParts& parts, const char* path)
{
    parts.m_kSubdirectory.clear();
    platform::SplitPath(path ? path : "", &parts.m_kDrive, &parts.m_kDirectory, &parts.m_kFileName,
                        &parts.m_kExtension);
}

std::string PathParts::Make(const PathParts& parts)
{
    std::string directory = parts.m_kDirectory;
    if (!parts.m_kSubdirectory.empty()) {
        // "a\b" with "c" becomes "a\b\c"; an empty directory gets no backslash, which would turn
        // "c" into a rooted path.
        if (!directory.empty() && directory.back() != '\\' && directory.back() != '/')
            directory += '\\';
        directory += parts.m_kSubdirectory;
    }
    return platform::MakePath(parts.m_kDrive, directory, parts.m_kFileName, parts.m_kExtension);
}

void PathParts::SetDrive(PathParts& parts, const char* text)
{
    parts.m_kDrive = text ? text : "";
}

void PathParts::SetSubdirectory(PathParts& parts, const char* text)
{
    parts.m_kSubdirectory = text ? text : "";
}
