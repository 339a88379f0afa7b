// A play script run by a headless vltr in a work folder, and the shots it
// left there.
#pragma once

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "FakeApplication.h"
#include "PlayScript.h"
#include "VltrProcess.h"
#include "platform/d3d9/PngFile.h"

namespace fakes {

// A point of the screen, in pixels.
struct At {
    int x, y;
};

// A click at the point, then frames.
inline PlayScript& Click(PlayScript& s, At at, int frames = 10) { return s.Click(at.x, at.y, frames); }

// The script played by a headless vltr in the work folder, its state dumped
// to "state.txt"; false, with the program's errors, when it did not end
// cleanly within `frames` frames.
// The frames the script itself runs ("wait" only moves the clock).
inline int ScriptFrames(const std::string& text)
{
    std::istringstream lines(text);
    std::string verb;
    int total = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        int count = 1;
        if (words >> verb && verb == "frame") {
            words >> count;
            total += count;
        }
    }
    return total;
}

inline bool Play(const ScopedWorkFolder& work, const PlayScript& s, const char* renderer, int frames,
                 std::string* err)
{
    work.Write("play.txt", s.Text());
    // The game runs on after its script up to the frame limit: a few frames
    // past the script's own are enough, and the rest would only cost time.
    frames = std::min(frames, ScriptFrames(s.Text()) + 10);
    VltrProcess vltr({"--headless", "-win", "--renderer", renderer, "--frames", std::to_string(frames), "--input",
                      "play.txt", "--dump", "state.txt"},
                     work.Path(), {"LP_NUM_THREADS=0"});
    const int status = vltr.Wait(300);
    *err = vltr.Err();
    return status == 0;
}

// The shot "<name>.png" of the folder.
inline platform::d3d9::RgbaImage Shot(const std::filesystem::path& folder, const std::string& name)
{
    platform::d3d9::RgbaImage image;
    EXPECT_TRUE(platform::d3d9::ReadPng((folder / (name + ".png")).string(), &image)) << name;
    return image;
}

}  // namespace fakes
