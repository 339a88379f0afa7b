// Without a sound device the headless game says once, in its own words,
// that it plays silent; the sound libraries' own lines (OpenAL Soft's
// "AL lib:", the ALSA library's "ALSA lib") stay off the error stream.
#include <gtest/gtest.h>

#include <string>

#include "FakeApplication.h"
#include "ShippedData.h"
#include "VltrProcess.h"

namespace {

TEST(VltrCli, TheSoundLibrariesSayNothingWhenThereIsNoDevice)
{
    fakes::ScopedWorkFolder work;
    fakes::CopyShippedData(work.Path());
    // ALSA alone, as on a machine whose only output is an absent sound card.
    fakes::VltrProcess vltr({"--headless", "-win", "--frames", "3"}, work.Path(),
                            {"ALSOFT_DRIVERS=alsa", "ALSOFT_LOGLEVEL", "ALSOFT_CONF"});
    ASSERT_EQ(vltr.Wait(), 0) << vltr.Err();
    const std::string err = vltr.Err();
    if (err.find("audio: no device") == std::string::npos)
        GTEST_SKIP() << "this machine has a sound device";
    EXPECT_EQ(fakes::Occurrences(err, "audio: no device"), 1u) << err;
    EXPECT_EQ(err.find("AL lib"), std::string::npos) << err;
    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
}

}  // namespace
