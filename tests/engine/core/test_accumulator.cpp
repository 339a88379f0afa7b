// The accumulator base: one camera pass at a time.
#include <gtest/gtest.h>

#include "NiAccumulator.h"

namespace {

// Checks that a second start is refused while a pass is open, that the refusal keeps the camera,
// and that finishing clears it so a new pass can begin.
class TakesNothing : public NiAccumulator {
public:
    bool RegisterObjectArray(NiGeometry*) override { return false; }
};

TEST(Accumulator, OnePassAtATime)
{
    TakesNothing accumulator;
    auto* camera = reinterpret_cast<NiCamera*>(&accumulator); // only compared, never used
    EXPECT_EQ(accumulator.GetCamera(), nullptr);
    EXPECT_TRUE(accumulator.StartAccumulating(camera));
    EXPECT_EQ(accumulator.GetCamera(), camera);
    EXPECT_FALSE(accumulator.StartAccumulating(camera));
    EXPECT_EQ(accumulator.GetCamera(), camera);
    accumulator.FinishAccumulating();
    EXPECT_EQ(accumulator.GetCamera(), nullptr);
    EXPECT_TRUE(accumulator.StartAccumulating(camera));
    // The stub declares no type record of its own, so the base class's answers.
    EXPECT_STREQ(accumulator.GetTypeRecord()->GetName(), "NiAccumulator");
}

} // namespace
