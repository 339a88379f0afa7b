// The scrolling wrappers fixture built from its text: the tool writes the committed
// bytes, and the layout read from them holds the three controls with their
// internal parts.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "GbuiTestSupport.h"
#include "UilText.h"
#include "gbuiGUIPartition.h"
#include "gbuiScrollableMultilineEditBox.h"
#include "gbuiScrollableTreeControl.h"
#include "gbuiSlider.h"

namespace {

class WrappersFixture : public gbuitest::ToolkitTest {};

TEST_F(WrappersFixture, TheTextBuildsTheCommittedBytes)
{
    gbuiGUIPartition built;
    std::string why, bytes;
    const std::string text = std::string(VLTR_TEST_DATA) + "/uil/wrappers.txt";
    ASSERT_TRUE(uiltool::ReadLayoutFile(text, true, built, &why)) << why;
    ASSERT_TRUE(uiltool::WriteLayout(built, false, &bytes, &why)) << why;
    std::ifstream in(std::string(VLTR_TEST_DATA) + "/uil/wrappers.uil", std::ios::binary);
    const std::string committed(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(bytes, committed);
    EXPECT_NE(dynamic_cast<gbuiScrollableTreeControl*>(built.GetControlById(2)), nullptr);
    EXPECT_NE(dynamic_cast<gbuiScrollableMultilineEditBox*>(built.GetControlById(3)), nullptr);
    auto* slider = dynamic_cast<gbuiSlider*>(built.GetControlById(4));
    ASSERT_NE(slider, nullptr);
    EXPECT_NE(slider->GetSlide(), nullptr);
}

}  // namespace
