// Path parts and the search for files that scene files name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFiles.h"
#include "EngineTestFiles.h"
#include "PathParts.h"

namespace {

// Split leaves the subdirectory empty, and Make puts whatever is set later between the directory
// and the name, adding a backslash only where the subdirectory lacks one. A forward slash already
// in the path stays: "Scenes/wall.tga" with "Textures" becomes "Scenes/Textures\wall.tga".
TEST(PathParts, SplitAndMakeWithSubdirectory)
{
    struct Case {
        const char* path;
        const char* subdirectory;
        const char* made;
    };
    const Case cases[] = {
        {"C:\\Scenes\\wall.tga", "", "C:\\Scenes\\wall.tga"},
        {"C:\\Scenes\\wall.tga", "Textures\\", "C:\\Scenes\\Textures\\wall.tga"},
        {"C:\\Scenes\\wall.tga", "Textures", "C:\\Scenes\\Textures\\wall.tga"},
        {"Scenes/wall.tga", "Textures", "Scenes/Textures\\wall.tga"},
        {"wall.tga", "Textures", "Textures\\wall.tga"},
        {"noext", "", "noext"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        PathParts parts;
        PathParts::Split(parts, c.path);
        EXPECT_EQ(parts.m_kSubdirectory, "");
        PathParts::SetSubdirectory(parts, c.subdirectory);
        EXPECT_EQ(PathParts::Make(parts), c.made);
    }
    // A rooted path without a drive keeps its leading backslash in the directory, so a drive set
    // afterwards can simply go in front.
    PathParts parts;
    PathParts::Split(parts, "\\a\\b.c");
    PathParts::SetDrive(parts, "D:");
    EXPECT_EQ(PathParts::Make(parts), "D:\\a\\b.c");
}

// Reset comes first so the same search can be listed again after its folder changes. The loop runs
// until the search is used up, and the caller gets it back in that state.
std::vector<std::string> Candidates(FileSearchPath& search)
{
    std::vector<std::string> out;
    std::string candidate;
    search.Reset();
    while (search.NextCandidate(candidate))
        out.push_back(candidate);
    return out;
}

TEST(FileSearchPath, CandidatesInOrder)
{
    FileSearchPath search;
    search.SetFilePath("Textures\\wall.tga");
    search.SetDirectoryFromFile("C:\\Scenes\\town.nif");
    EXPECT_EQ(search.GetDirectory(), "C:\\Scenes\\");
    // The order is a priority: the name as given, its bare file name, then both again under the
    // scene folder.
    const std::vector<std::string> expected = {"Textures\\wall.tga", "wall.tga", "C:\\Scenes\\Textures\\wall.tga",
                                               "C:\\Scenes\\wall.tga"};
    EXPECT_EQ(Candidates(search), expected);
    std::string candidate = "unchanged";
    // The helper has used up the search, so one more call must return false and leave the caller's
    // string alone.
    EXPECT_FALSE(search.NextCandidate(candidate));
    EXPECT_EQ(candidate, "unchanged");

    // Without a scene folder the last two are the name and the bare name again.
    search.SetDirectoryFromFile(nullptr);
    const std::vector<std::string> bare = {"Textures\\wall.tga", "wall.tga", "Textures\\wall.tga", "wall.tga"};
    EXPECT_EQ(Candidates(search), bare);
}

TEST(FileSearchPath, NamesThatLeaveTheirFolderGiveNoCandidates)
{
    // Absolute, rooted and climbing names are refused, as is an empty one.
    // "Textures\..\..\wall.tga" goes down one folder and up two, so it ends above its start.
    for (const char* name : {"C:\\Textures\\wall.tga", "\\Textures\\wall.tga", "/textures/wall.tga",
                             "..\\wall.tga", "Textures\\..\\..\\wall.tga", ""}) {
        SCOPED_TRACE(name);
        FileSearchPath search;
        search.SetFilePath(name);
        search.SetDirectoryFromFile("Scenes\\town.nif");
        EXPECT_TRUE(Candidates(search).empty());
    }
}

using FileSearchFiles = EngineFilesTest;

TEST_F(FileSearchFiles, CandidatesResolveUnderTheDataRootAndTheSceneFolder)
{
    Write("Scenes/Town/textures/Wall.TGA", "scene folder");
    Write("Scenes/Town/brick.tga", "scene folder, bare name");
    Write("Textures/roof.tga", "data root");
    Write("sky.tga", "data root, bare name");
    // This file sits in the data root, where the bare name would find it as candidate 1. The
    // expected -1 therefore shows that a climbing name is dropped whole and not cut down to its
    // file name.
    Write("outside.tga", "a name that climbs out");
    ScopedEngineDataRoot root(m_root);

    struct Case {
        const char* name;
        // "TEXTURES\wall.tga" gives 2: the data root has neither Textures/wall.tga nor wall.tga,
        // and the third candidate matches the scene folder's file despite the different case.
        int found;  // the candidate that opens, -1 for none
    };
    const Case cases[] = {
        {"TEXTURES\\wall.tga", 2}, {"Other\\BRICK.tga", 3}, {"textures\\ROOF.TGA", 0},
        {"Misc\\Sky.tga", 1},      {"..\\outside.tga", -1}, {"C:\\sky.tga", -1},
        {"missing.tga", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileSearchPath search;
        search.SetFilePath(c.name);
        search.SetDirectoryFromFile("scenes\\town\\town.nif");
        int found = -1;
        std::string candidate;
        // The loop stops at the first candidate that opens, so the index also proves that the
        // earlier ones did not.
        for (int i = 0; search.NextCandidate(candidate); ++i) {
            if (FileCanBeOpened(candidate.c_str(), FileBinaryStream::READ)) {
                found = i;
                break;
            }
        }
        EXPECT_EQ(found, c.found);
    }
    // A folder is not a file that can be opened.
    EXPECT_FALSE(FileCanBeOpened("Textures", FileBinaryStream::READ));
}

}  // namespace
