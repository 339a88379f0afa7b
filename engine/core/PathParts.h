// A path split into drive, directory, file name and extension, with an
// extra sub-directory that Make inserts after the directory.
#pragma once

#include <string>

struct PathParts {
    std::string m_kDirectory;
    std::string m_kDrive;
    std::string m_kExtension;
    std::string m_kFileName;
    std::string m_kSubdirectory;

    // Splits like the C run time (either separator); the sub-directory is
    // cleared.
    static void Split(PathParts& parts, const char* path);
    // Joins the parts; a non-empty sub-directory follows the directory, with
    // a backslash between them when the directory lacks a separator.
    static std::string Make(const PathParts& parts);
    static void SetDrive(PathParts& parts, const char* text);
    static void SetSubdirectory(PathParts& parts, const char* text);
};
