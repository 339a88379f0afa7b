// A scenario whose every portrait is the largest picture allowed (4096 x
// 4096) costs what its portraits show: the sample with all thirty of them
// scaled up opens "Choose who acts" headless within 1 GB at its peak (the
// pictures as read would hold 2 GB and more), with its chooser shown.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "FakeApplication.h"
#include "LargePortraits.h"
#include "PlayScript.h"
#include "ShippedData.h"
#include "VltrProcess.h"

namespace {

// Far from both: the sample alone peaks near 200 MB, thirty pictures kept
// as read over 2 GB.
constexpr long kPeakKilobytes = 1024 * 1024;

TEST(LargePortraits, TheChooserOpensWithinAGigabyte)
{
    fakes::ScopedWorkFolder work;
    fakes::CopyShippedData(work.Path());
    ASSERT_EQ(largeportraits::ScaleUpPortraits(work.Path() / "Scenarios" / "Sample" / "GUI" / "Images"), 30);
    work.Write("play.txt", largeportraits::ChooserScript());
    // Freed blocks wait in the address sanitizer's quarantine: kept small,
    // the peak is the program's own.
    fakes::VltrProcess vltr({"--headless", "-win", "--renderer", "gl", "--frames",
                             std::to_string(largeportraits::kChooserFrames), "--input", "play.txt", "--dump",
                             "state.txt"},
                            work.Path(), {"LP_NUM_THREADS=0", "ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=16"});
    ASSERT_EQ(vltr.Wait(600), 0) << vltr.Err();

    const fakes::PlayState state(work.Read("state.txt"));
    EXPECT_TRUE(state.Shown("chooser", 16));
    std::cout << "30 portraits of 4096 x 4096: " << vltr.PeakKilobytes() / 1024 << " MB at the peak" << std::endl;
    EXPECT_LT(vltr.PeakKilobytes(), kPeakKilobytes);
}

}  // namespace
