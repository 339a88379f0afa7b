// Drag handles: the target they move (named in the layout, the first parent
// or set in code), dragging with locks and a constraint, the wheel, their
// events and their records.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../ZqLibs/ZQMisc/ArchiveTestUtil.h"
#include "GbuiTestSupport.h"
#include "gbuiDragHandle.h"
#include "gbuiGUIPartition.h"
#include "gbuiPanel.h"

namespace {

// (control id, code) of each queued event, in order.
std::vector<std::pair<int, int>> DragEvents(const gbuiEventQueue& queue)
{
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < queue.GetCount(); ++i)
        out.emplace_back(queue.GetEvent(i).m_controlId, queue.GetEvent(i).m_code);
    return out;
}

// With each event bit on, an event that should not be posted turns up in the queue and breaks the
// comparison, where it would otherwise be dropped unseen.
void EnableAllDragEvents(gbuiBasicControl& c)
{
    for (uint32_t e = 0; e < GBUI_EVENT_BITS; ++e)
        c.EnableEvent(int32_t(e));
}

class DragHandles : public gbuitest::ToolkitTest {
protected:
    DragHandles() : m_lib(gbuiLib::Get()) {}

    gbuiEventQueue& Queue() { return m_lib->m_eventQueue; }
    // A mouse move of (dx, dy) pixels as the library hands it on.
    void Drag(gbuiDragHandle& handle, int dx, int dy, uint32_t keys = 1)
    {
        // The handle moves its target by the library's cursor delta and not by the position it is
        // given, so the position can stay at zero. Keys of 1 mean that the left button is held;
        // with 0 the handle does not drag.
        m_lib->m_cursorDelta[0] = dx;
        m_lib->m_cursorDelta[1] = dy;
        handle.OnMouseMove(0.0f, 0.0f, keys);
    }

    gbuiLib* m_lib;
};

TEST_F(DragHandles, LocksAndTheConstraintShapeTheMove)
{
    // The constraint lists left, right, top, bottom. The target starts at (40, 0): 40 - 50 = -10
    // is raised to 10, 40 + 70 = 110 is cut to 90, and 0 - 30 = -30 is raised to 5. With no
    // constraint 40 - 500 gives -460. A locked axis keeps its value even when the pointer moves
    // along it.
    const struct {
        ScreenRect constraint;
        bool horizontal, vertical;
        int dx, dy;
        float x, y;
    } cases[] = {
        // Horizontal-only, kept in 10..90: 50 to the left stops at 10, y stays.
        {{10, 90, 0, 0}, true, false, -50, 30, 10, 0},
        {{10, 90, 0, 0}, true, false, 70, 0, 90, 0},
        // Vertical-only: x stays; y is kept in top..bottom.
        {{0, 100, 5, 20}, false, true, 30, -30, 40, 5},
        // All zero: no constraint, the target follows anywhere.
        {{0, 0, 0, 0}, false, false, -500, 900, -460, 900},
        {{0, 0, 0, 0}, true, false, -500, 900, -460, 0},
    };
    for (const auto& c : cases) {
        gbuiPanel target(1, nullptr, 40, 0, 200, 100, nullptr, nullptr);
        gbuiConstrainedDragHandle handle(2, nullptr, 0, 0, 20, 20, nullptr, nullptr);
        // Setting the parent also makes it the drag target, which is why no SetDragTarget is
        // needed.
        handle.SetParent(&target);
        handle.SetDragConstraint(c.constraint);
        handle.SetHorizontalDraggingOnly(c.horizontal);
        handle.SetVerticalDraggingOnly(c.vertical);
        Drag(handle, c.dx, c.dy);
        EXPECT_EQ(target.m_x, c.x) << c.dx << "," << c.dy;
        EXPECT_EQ(target.m_y, c.y) << c.dx << "," << c.dy;
    }
}

TEST_F(DragHandles, EachLockSetterClearsTheOtherAndBothStoredLocksHoldTheTarget)
{
    gbuiConstrainedDragHandle handle;
    handle.SetHorizontalDraggingOnly(true);
    handle.SetVerticalDraggingOnly(true);
    EXPECT_EQ(handle.m_horizontalDraggingOnly, 0);
    EXPECT_EQ(handle.m_verticalDraggingOnly, 1);
    handle.SetHorizontalDraggingOnly(true);
    EXPECT_EQ(handle.m_horizontalDraggingOnly, 1);
    EXPECT_EQ(handle.m_verticalDraggingOnly, 0);
    // Clearing a lock that is not set leaves the other one alone; a setter clears the other lock
    // when it switches its own on.
    handle.SetVerticalDraggingOnly(false);
    EXPECT_EQ(handle.m_horizontalDraggingOnly, 1);
    handle.SetHorizontalDraggingOnly(false);
    EXPECT_EQ(handle.m_horizontalDraggingOnly, 0);

    // Only a record can set both: nothing moves, the move is still reported.
    gbuiPanel target(1, nullptr, 40, 50, 200, 100, nullptr, nullptr);
    target.EnableEvent(GBUI_EV_DRAGGED);
    handle.SetDragTarget(&target);
    // The fields are written directly because the setters would never leave both at 1. Each lock
    // stops one axis, so together they hold the target at (40, 50), yet its dragged event is still
    // posted under the target's id.
    handle.m_horizontalDraggingOnly = handle.m_verticalDraggingOnly = 1;
    Drag(handle, 25, -25);
    EXPECT_EQ(target.m_x, 40.0f);
    EXPECT_EQ(target.m_y, 50.0f);
    EXPECT_EQ(DragEvents(Queue()), (std::vector<std::pair<int, int>>{{1, GBUI_EV_DRAGGED}}));
}

TEST_F(DragHandles, AScaledTargetMovesInSharesOfTheScreen)
{
    gbuiPanel target(1, nullptr, 0.25f, 0.5f, 0.5f, 0.25f, nullptr, nullptr);
    target.SetScaled(true);
    gbuiDragHandle handle(2, nullptr, 0, 0, 20, 20, nullptr, nullptr);
    handle.SetParent(&target);
    // The deltas are turned into shares of a 1024 x 768 screen: 256 / 1024 = 0.25 takes x from
    // 0.25 to 0.5, and -192 / 768 = -0.25 takes y from 0.5 to 0.25. The scaled flag of the target
    // decides this, not that of the handle, which is in pixels here.
    Drag(handle, 256, -192);
    EXPECT_EQ(target.m_x, 0.5f);
    EXPECT_EQ(target.m_y, 0.25f);

    // The helper the dialog's title bar shares: pixels for a plain target.
    gbuiPanel plain(3, nullptr, 0, 0, 10, 10, nullptr, nullptr);
    m_lib->m_cursorDelta[0] = 7;
    m_lib->m_cursorDelta[1] = -3;
    gbuiDragHandle::MoveByCursorDelta(plain);
    EXPECT_EQ(plain.m_x, 7.0f);
    EXPECT_EQ(plain.m_y, -3.0f);
}

TEST_F(DragHandles, AMoveReportsOnTheHandleAndTheTarget)
{
    // A move without the button is reported by the handle alone. While dragging, the handle's
    // default action follows, and the dragged event comes last, under the target's id. Without a
    // target the handle still reports both of its own events.
    const struct {
        bool withTarget;
        uint32_t keys;
        std::vector<std::pair<int, int>> events;
    } cases[] = {
        {true, 0, {{2, GBUI_EV_MOUSE_MOVE}}},
        {true, 1, {{2, GBUI_EV_MOUSE_MOVE}, {2, GBUI_EV_DEFAULT_ACTION}, {1, GBUI_EV_DRAGGED}}},
        {false, 1, {{2, GBUI_EV_MOUSE_MOVE}, {2, GBUI_EV_DEFAULT_ACTION}}},
    };
    for (const auto& c : cases) {
        gbuiPanel target(1, nullptr, 40, 50, 200, 100, nullptr, nullptr);
        EnableAllDragEvents(target);
        // The plain and the constrained handle have to post the same events, so each case runs
        // with both.
        for (int constrained = 0; constrained < 2; ++constrained) {
            std::unique_ptr<gbuiDragHandle> handle;
            if (constrained)
                handle = std::make_unique<gbuiConstrainedDragHandle>(2, nullptr, 0, 0, 9, 9, nullptr, nullptr);
            else
                handle = std::make_unique<gbuiDragHandle>(2, nullptr, 0, 0, 9, 9, nullptr, nullptr);
            EnableAllDragEvents(*handle);
            if (c.withTarget)
                handle->SetDragTarget(&target);
            Queue().Clear();
            Drag(*handle, 3, 4, c.keys);
            EXPECT_EQ(DragEvents(Queue()), c.events) << c.withTarget << c.keys << constrained;
        }
        // The target outlives both handles and is moved 3 to the right by each, so 40 becomes 46;
        // without a target or without the button it stays at 40.
        EXPECT_EQ(target.m_x, c.withTarget && c.keys ? 46.0f : 40.0f);
    }
}

TEST_F(DragHandles, TheWheelStepsTheTargetBackAlongItsAxis)
{
    // A wheel delta of 120 moves the target 10 pixels back, so -240 moves it 20 forward. The axis
    // is y unless the handle is locked to horizontal. A scaled target moves by 10 / 768 or 10 /
    // 1024. In the last case 1 - 10 = -9 is raised to the top limit 0.5, a change of -0.5.
    const struct {
        bool horizontal, scaled;
        float delta;
        ScreenRect constraint;
        float dx, dy;
    } cases[] = {
        {false, false, 120, {}, 0, -10},
        {false, false, -240, {}, 0, 20},
        {true, false, 120, {}, -10, 0},
        {false, true, 120, {}, 0, -10.0f / 768.0f},
        {true, true, 120, {}, -10.0f / 1024.0f, 0},
        // Clamped like a drag: here y may not go below 0.5 (the start).
        {false, false, 120, {0, 500, 0.5f, 500}, 0, -0.5f},
    };
    for (const auto& c : cases) {
        const float x0 = c.scaled ? 0.5f : 1.0f, y0 = c.scaled ? 0.25f : 1.0f;
        gbuiPanel target(1, nullptr, x0, y0, 0.5f, 0.5f, nullptr, nullptr);
        if (c.scaled)
            target.SetScaled(true);
        EnableAllDragEvents(target);
        gbuiConstrainedDragHandle handle(2, nullptr, 0, 0, 9, 9, nullptr, nullptr);
        EnableAllDragEvents(handle);
        handle.SetParent(&target);
        handle.SetHorizontalDraggingOnly(c.horizontal);
        handle.SetDragConstraint(c.constraint);
        Queue().Clear();
        handle.OnMouseWheel(c.delta);
        EXPECT_EQ(target.m_x, x0 + c.dx) << c.delta << c.horizontal << c.scaled;
        EXPECT_EQ(target.m_y, y0 + c.dy) << c.delta << c.horizontal << c.scaled;
        EXPECT_EQ(DragEvents(Queue()), (std::vector<std::pair<int, int>>{
                                           {2, GBUI_EV_WHEEL}, {2, GBUI_EV_DEFAULT_ACTION}, {1, GBUI_EV_DRAGGED}}));
    }
    // Without a target the handle only reports.
    gbuiConstrainedDragHandle alone(2, nullptr, 0, 0, 9, 9, nullptr, nullptr);
    EnableAllDragEvents(alone);
    Queue().Clear();
    alone.OnMouseWheel(120);
    EXPECT_EQ(DragEvents(Queue()), (std::vector<std::pair<int, int>>{{2, GBUI_EV_WHEEL}, {2, GBUI_EV_DEFAULT_ACTION}}));
}

// Through the library: press, drag and release over a window's grip.
TEST_F(DragHandles, ADraggedGripMovesItsWindowAndTheReleaseIsNoClick)
{
    gbuiPanel window(1, nullptr, 100, 100, 200, 100, nullptr, nullptr);
    gbuiDragHandle grip(2, nullptr, 0, 0, 200, 20, nullptr, nullptr);
    grip.SetParent(&window);
    EnableAllDragEvents(grip);
    window.Show(true);
    m_lib->OnMouseMove(0, 150, 110);
    Queue().Clear();
    m_lib->OnLButtonDown(1, 150, 110);
    std::vector<int> press;
    // The press can post events for the window too, so those of the grip are picked out by id; the
    // button-down event has to be the first of them.
    for (const auto& [id, code] : DragEvents(Queue()))
        if (id == 2)
            press.push_back(code);
    EXPECT_EQ(press.front(), GBUI_EV_LDOWN);
    EXPECT_EQ(gbuiBasicControl::GetRoles().pressed[gbuiBasicControl::kLeft], &grip);
    EXPECT_EQ(gbuiBasicControl::GetRoles().focus, &grip);
    // The grip keeps the pointer while it drags, even past its edge.
    m_lib->OnMouseMove(1, 120, 160);
    EXPECT_EQ(window.m_x, 70.0f);
    EXPECT_EQ(window.m_y, 150.0f);
    Queue().Clear();
    m_lib->OnLButtonUp(0, 120, 160);
    for (const auto& [id, code] : DragEvents(Queue())) {
        EXPECT_NE(code, GBUI_EV_LUP);
        EXPECT_NE(code, GBUI_EV_LCLICK);
        EXPECT_NE(code, GBUI_EV_DEFAULT_ACTION);
    }
    // The moved grip now spans y from 150 to 170 and the pointer is still on it, but the release
    // clears the mouse-over role along with the pressed one.
    EXPECT_EQ(gbuiBasicControl::GetRoles().mouseOver, nullptr);
    EXPECT_EQ(gbuiBasicControl::GetRoles().pressed[gbuiBasicControl::kLeft], nullptr);
}

TEST_F(DragHandles, ACodeMadeHandleDragsItsFirstParentUnlessATargetWasSet)
{
    gbuiPanel a(1, nullptr, 0, 0, 10, 10, nullptr, nullptr), b(2, nullptr, 0, 0, 10, 10, nullptr, nullptr);
    gbuiDragHandle handle(3, nullptr, 0, 0, 5, 5, nullptr, nullptr);
    // The constructor with arguments sets focus on press, and the default constructor leaves it
    // off.
    EXPECT_NE(handle.m_flags & GBUI_CTRL_FOCUS_ON_PRESS, 0u);
    EXPECT_EQ(gbuiDragHandle().m_flags & GBUI_CTRL_FOCUS_ON_PRESS, 0u);
    // The marker stands for a parent that is not known yet, so it must not use up the handle's one
    // chance to adopt its first parent as the target.
    handle.SetParent(gbuiBasicControl::ParentMarker());
    EXPECT_EQ(handle.GetDragTarget(), nullptr);
    handle.SetParent(&a);
    EXPECT_EQ(handle.GetDragTarget(), &a);
    // Adopting the parent leaves the stored id at 0, while SetDragTarget writes the target's id.
    // The difference decides what a saved record says: 0 lets the parent be the target again after
    // loading.
    EXPECT_EQ(handle.m_dragTargetId, 0);
    handle.SetParent(&b);
    EXPECT_EQ(handle.GetDragTarget(), &a);

    gbuiDragHandle set(4, nullptr, 0, 0, 5, 5, nullptr, nullptr);
    set.SetDragTarget(&b);
    EXPECT_EQ(set.m_dragTargetId, 2);
    set.SetParent(&a);
    EXPECT_EQ(set.GetDragTarget(), &b);
    set.SetDragTarget(nullptr);
    EXPECT_EQ(set.m_dragTargetId, 0);
    set.SetParent(nullptr);
}

TEST_F(DragHandles, ALayoutNamesTheTargetOrLetsTheParentBeIt)
{
    // Id 0 means the parent, window 1. Id 5 names the other panel. Id 99 matches no control, so
    // the parent is used instead, but the 99 stays stored and is written back on saving.
    const struct {
        int32_t targetId;
        int32_t expectedTarget;
        int32_t idAfter;
    } cases[] = {{0, 1, 0}, {5, 5, 5}, {99, 1, 99}};
    for (const auto& c : cases) {
        gbuiGUIPartition made;
        auto* window = new gbuiPanel(1, nullptr, 0, 0, 100, 100, nullptr, nullptr);
        auto* other = new gbuiPanel(5, nullptr, 0, 0, 100, 100, nullptr, nullptr);
        auto* handle = new gbuiConstrainedDragHandle(2, nullptr, 0, 0, 10, 10, nullptr, nullptr);
        handle->SetParent(window);
        // Only the id goes in here, while the target pointer still leads to the window from
        // SetParent. The loaded handle must find its target by this id.
        handle->m_dragTargetId = c.targetId;
        handle->SetDragConstraint(ScreenRect(1, 2, 3, 4));
        handle->SetVerticalDraggingOnly(true);
        made.AddControl(window);
        made.AddControl(other);
        made.AddControl(handle);
        const auto path = m_root / "handle.uil";
        ASSERT_TRUE(made.Save(path.string().c_str()));

        gbuiGUIPartition loaded;
        ASSERT_TRUE(loaded.Load("handle.uil", nullptr, true));
        auto* read = dynamic_cast<gbuiConstrainedDragHandle*>(loaded.GetControlById(2));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetDragTarget(), loaded.GetControlById(c.expectedTarget)) << c.targetId;
        EXPECT_EQ(read->m_dragTargetId, c.idAfter);
        EXPECT_EQ(read->m_dragConstraint, ScreenRect(1, 2, 3, 4));
        EXPECT_EQ(read->m_verticalDraggingOnly, 1);
        EXPECT_EQ(read->m_horizontalDraggingOnly, 0);
        const auto again = m_root / "again.uil";
        ASSERT_TRUE(loaded.Save(again.string().c_str()));
        // Equal bytes also show that an id without a match is not replaced by that of the parent
        // that stood in for it.
        EXPECT_EQ(ReadFileBytes(again), ReadFileBytes(path));
    }
}

// The constrained record: the plain one, version -23, the two locks, then
// the constraint top, left, bottom, right.
TEST_F(DragHandles, TheConstrainedRecordFollowsThePlainOne)
{
    gbuiConstrainedDragHandle handle(2, nullptr, 0, 0, 10, 10, nullptr, nullptr);
    handle.m_dragTargetId = 7;
    handle.m_horizontalDraggingOnly = 1;
    handle.SetDragConstraint(ScreenRect(1, 2, 3, 4));
    // The qualified call runs the base class's Serialize on the same object, which yields just the
    // plain part that the full record has to begin with.
    const auto plain = StoreBytes([&](ZQArchive& ar) { EXPECT_TRUE(handle.gbuiDragHandle::Serialize(ar)); });
    const auto own = StoreBytes([&](ZQArchive& ar) { EXPECT_TRUE(handle.Serialize(ar)); });
    std::vector<uint8_t> expected = plain;
    // Appends the four bytes of a value as they lie in memory, which suits both the 32-bit locks
    // and the float edges.
    auto put = [&](const void* p) {
        const auto* b = static_cast<const uint8_t*>(p);
        expected.insert(expected.end(), b, b + 4);
    };
    // The version is a 16-bit number with the low byte first: -23 is 0xFFE9, stored as E9 FF.
    expected.push_back(0xE9);
    expected.push_back(0xFF);
    const int32_t locks[2] = {1, 0};
    // The rectangle was given as left 1, right 2, top 3, bottom 4, so the stored order reads 3, 1,
    // 4, 2. Four different values make any mix-up of edges visible.
    const float edges[4] = {3, 1, 4, 2};
    put(&locks[0]);
    put(&locks[1]);
    for (const float& e : edges)
        put(&e);
    EXPECT_EQ(own, expected);
    // The plain record ends with the target id, here 7 with the low byte first.
    const std::vector<uint8_t> idBytes(plain.end() - 4, plain.end());
    EXPECT_EQ(idBytes, (std::vector<uint8_t>{7, 0, 0, 0}));
}

}  // namespace
