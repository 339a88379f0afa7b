// Switching a control's disabled and selected states from a flag: the state
// follows the flag, and a control already in that state is not restyled.
#include <gtest/gtest.h>

#include <cstdint>

#include "ControlStates.h"
#include "gbuiBasicControl.h"
#include "gbuiLib.h"
#include "gbuiScreenMetrics.h"

namespace {

// Checks that SetControlEnabled and SetControlPressed turn a flag into the control's disabled and
// selected bits, and call SetState only when a bit has to change. The subclass counts the SetState
// calls and passes each on to the base, so one table of cases can check both the resulting bits
// and the number of calls.
class StateCountingControl : public gbuiBasicControl {
public:
    StateCountingControl() : gbuiBasicControl(7, nullptr, 0, 0, 10, 10, nullptr, nullptr) {}
    void SetState(uint32_t state, bool force) override
    {
        ++setStates;
        gbuiBasicControl::SetState(state, force);
    }
    int setStates = 0;
};

class ControlStates : public testing::Test {
protected:
    // Runs after the test body, whose controls have gone out of scope by then, so no control
    // outlives the library.
    ~ControlStates() override
    {
        gbuiLib::Destroy();
        gbuiScreenMetrics::Destroy();
    }
};

TEST_F(ControlStates, EnabledAndPressedFollowTheFlag)
{
    enum class Op { Enable, Press };
    // Enable works on the inverse bit: true clears GBUI_STATE_DISABLED, while Press with true sets
    // GBUI_STATE_SELECTED.
    const struct {
        Op op;
        uint32_t before;
        bool flag;
        uint32_t after;
        int setStates;
    } cases[] = {
        {Op::Enable, GBUI_STATE_DISABLED, true, 0, 1},
        {Op::Enable, 0, false, GBUI_STATE_DISABLED, 1},
        {Op::Enable, 0, true, 0, 0},
        {Op::Enable, GBUI_STATE_DISABLED, false, GBUI_STATE_DISABLED, 0},
        {Op::Press, 0, true, GBUI_STATE_SELECTED, 1},
        {Op::Press, GBUI_STATE_SELECTED, false, 0, 1},
        {Op::Press, GBUI_STATE_SELECTED, true, GBUI_STATE_SELECTED, 0},
        {Op::Press, 0, false, 0, 0},
        // The other state bit is left as it is.
        {Op::Press, GBUI_STATE_DISABLED, true, GBUI_STATE_DISABLED | GBUI_STATE_SELECTED, 1},
        {Op::Enable, GBUI_STATE_SELECTED, false, GBUI_STATE_SELECTED | GBUI_STATE_DISABLED, 1},
    };
    int row = 0;
    for (const auto& c : cases) {
        StateCountingControl control;
        // Written straight to the field, because going through SetState would already raise the
        // counter.
        control.m_state = c.before;
        if (c.op == Op::Enable)
            SetControlEnabled(&control, c.flag);
        else
            SetControlPressed(&control, c.flag);
        // Masked to the two bits under test, so other state bits cannot decide a row.
        EXPECT_EQ(control.m_state & (GBUI_STATE_DISABLED | GBUI_STATE_SELECTED), c.after) << row;
        EXPECT_EQ(control.setStates, c.setStates) << row;
        ++row;
    }
}

TEST_F(ControlStates, NoControlIsNothing)
{
    // There is nothing to compare here: the test passes when the calls return without touching the
    // null control.
    SetControlEnabled(nullptr, true);
    SetControlEnabled(nullptr, false);
    SetControlPressed(nullptr, true);
    SetControlPressed(nullptr, false);
}

}  // namespace
