// The scrollable panels: clamped offsets moving the children, the unclipped
// panel hiding what sticks out, the clipped one clipping instead, and the
// stored offsets applied once a layout has linked the children.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "../ZqLibs/ZQMisc/ArchiveTestUtil.h"
#include "GbuiTestSupport.h"
#include "gbuiGUIPartition.h"
#include "gbuiPanel.h"
#include "gbuiScrollablePanel.h"

namespace {

// Helpers shared by the panel tests. The tests keep the panel on the stack and declare the
// children after it, so the children are destroyed first, while their parent still exists.
class ScrollablePanels : public gbuitest::ToolkitTest {
protected:
    // A panel child at (x, y) of the size, under `parent`.
    static gbuiPanel* Child(gbuiBasicControl& parent, float x, float y, float w, float h)
    {
        // The caller takes the raw pointer into a unique_ptr, and the position is relative to the
        // parent, before any scrolling.
        auto* c = new gbuiPanel(0, nullptr, x, y, w, h, nullptr, nullptr);
        c->SetParent(&parent);
        return c;
    }
    static bool Hidden(const gbuiBasicControl* c) { return (c->m_state & GBUI_STATE_HIDDEN) != 0; }
};

TEST_F(ScrollablePanels, OffsetsAreClampedToTheMaximaThenToZero)
{
    // Without a call to the setters the largest offsets are the panel's own size, here 300 by 300.
    gbuiUnclippedScrollablePanel panel(1, nullptr, 0, 0, 300, 300, nullptr, nullptr);
    EXPECT_EQ(panel.m_maxScrollableWidth, 300.0f);
    EXPECT_EQ(panel.m_maxScrollableHeight, 300.0f);
    panel.SetMaxScrollableWidth(100, false);
    panel.SetMaxScrollableHeight(200, false);
    std::unique_ptr<gbuiPanel> child(Child(panel, 10, 250, 5, 5));
    // The x of -5 is raised to 0 and the y of 500 is cut to 200, so the child moves from (10, 250)
    // to (10, 50).
    panel.ScrollTo(-5, 500, false, false);
    EXPECT_EQ(panel.GetScrollX(), 0.0f);
    EXPECT_EQ(panel.GetScrollY(), 200.0f);
    EXPECT_EQ(child->m_x, 10.0f);
    EXPECT_EQ(child->m_y, 50.0f);
    // Offsets count from the child's unscrolled place and do not add up: 10 - 30 = -20 and 250 -
    // 20 = 230, whatever the scroll before was.
    panel.ScrollTo(30, 20, false, false);
    EXPECT_EQ(child->m_x, -20.0f);
    EXPECT_EQ(child->m_y, 230.0f);

    // A negative largest offset gives 0; so does a NaN offset or largest.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The upper limit is applied first and the zero last: 50 is cut to -4, which is then raised to
    // 0.
    panel.SetMaxScrollableWidth(-4, false);
    panel.ScrollTo(50, nan, false, false);
    EXPECT_EQ(panel.GetScrollX(), 0.0f);
    // With a usable maximum of 200, the NaN offset ends at that maximum.
    EXPECT_EQ(panel.GetScrollY(), 200.0f);
    // Here the maximum itself is NaN, and even the valid offset 10 gives 0. The child is then back
    // at its unscrolled place.
    panel.SetMaxScrollableHeight(nan, false);
    panel.ScrollTo(0, 10, false, false);
    EXPECT_EQ(panel.GetScrollY(), 0.0f);
    EXPECT_EQ(child->m_x, 10.0f);
    EXPECT_EQ(child->m_y, 250.0f);
}

TEST_F(ScrollablePanels, TheSameOffsetChangesNothingUnlessForced)
{
    gbuiUnclippedScrollablePanel panel(1, nullptr, 0, 0, 100, 50, nullptr, nullptr);
    std::unique_ptr<gbuiPanel> child(Child(panel, 90, 0, 20, 10));
    // The child spans 90 to 110 in a panel 100 wide, yet it stays shown: the offset is already 0,
    // so the unforced call skips the visibility pass although update is set. Forcing it runs that
    // pass.
    panel.ScrollTo(0, 0, true, false);
    EXPECT_FALSE(Hidden(child.get()));
    panel.ScrollTo(0, 0, true, true);
    EXPECT_TRUE(Hidden(child.get()));
}

TEST_F(ScrollablePanels, TheUnclippedPanelShowsOnlyWhatIsWhollyInside)
{
    gbuiUnclippedScrollablePanel panel(1, nullptr, 0, 0, 100, 50, nullptr, nullptr);
    std::unique_ptr<gbuiPanel> right(Child(panel, 90, 0, 20, 10));
    std::unique_ptr<gbuiPanel> left(Child(panel, -1, 0, 20, 10));
    // The edges belong to the panel, so a child of exactly its size counts as inside. The others
    // stick out at 110 on the right, at -1 on the left and at 51 below.
    std::unique_ptr<gbuiPanel> whole(Child(panel, 0, 0, 100, 50));
    std::unique_ptr<gbuiPanel> below(Child(panel, 0, 51, 10, 10));
    panel.UpdateChildVisibility(true);
    EXPECT_TRUE(Hidden(right.get()));
    EXPECT_TRUE(Hidden(left.get()));
    EXPECT_FALSE(Hidden(whole.get()));
    EXPECT_TRUE(Hidden(below.get()));

    // The right child now spans 80 to 100 and just fits, while the full-size one starts at -10 and
    // no longer does.
    panel.ScrollTo(10, 0, true, false);
    EXPECT_EQ(right->m_x, 80.0f);
    EXPECT_FALSE(Hidden(right.get()));
    EXPECT_TRUE(Hidden(whole.get()));

    // Without update nothing is shown or hidden.
    panel.ScrollTo(0, 0, false, false);
    EXPECT_FALSE(Hidden(right.get()));

    // A panel of no height hides everything; growing it applies again.
    panel.SetSize(100, 0);
    EXPECT_TRUE(Hidden(right.get()));
    EXPECT_TRUE(Hidden(whole.get()));
    panel.SetSize(100, 50);
    EXPECT_FALSE(Hidden(whole.get()));
}

TEST_F(ScrollablePanels, ALowerMaximumKeepsTheOffsetUntilTheNextScroll)
{
    gbuiUnclippedScrollablePanel panel(1, nullptr, 0, 0, 100, 50, nullptr, nullptr);
    panel.ScrollTo(80, 0, false, false);
    // Lowering the maximum leaves the stored 80 alone, even with update set.
    panel.SetMaxScrollableWidth(30, true);
    EXPECT_EQ(panel.GetScrollX(), 80.0f);
    // The request equals the stored offset and is not forced, yet it takes effect: the comparison
    // with the current offset is made after clamping, so 30 is compared with 80.
    panel.ScrollTo(80, 0, false, false);
    EXPECT_EQ(panel.GetScrollX(), 30.0f);
}

TEST_F(ScrollablePanels, TheClippedPanelClipsAndHidesNothing)
{
    gbuiClippedScrollablePanel panel(1, nullptr, 0, 0, 100, 50, nullptr, nullptr);
    std::unique_ptr<gbuiPanel> right(Child(panel, 90, 0, 20, 10));
    std::unique_ptr<gbuiPanel> far(Child(panel, 500, 0, 20, 10));
    panel.ScrollTo(5, 0, true, true);
    EXPECT_FALSE(Hidden(right.get()));
    EXPECT_FALSE(Hidden(far.get()));
    // ScreenRect takes left, right, top and bottom, in that order.
    EXPECT_EQ(panel.m_clipRect, ScreenRect(0, 100, 0, 50));
    // The child's drawables are cut at the panel's edge.
    EXPECT_EQ(right->m_ancestoralClipRect, ScreenRect(0, 15, 0, 10));
    panel.SetSize(60, 40);
    EXPECT_EQ(panel.m_clipRect, ScreenRect(0, 60, 0, 40));
}

TEST_F(ScrollablePanels, StoredOffsetsMoveTheChildrenOnceLinked)
{
    for (bool clipped : {false, true}) {
        SCOPED_TRACE(clipped);
        gbuiGUIPartition made;
        gbuiUnclippedScrollablePanel* panel =
            clipped ? new gbuiClippedScrollablePanel(3, nullptr, 0, 0, 100, 300, nullptr, nullptr)
                    : new gbuiUnclippedScrollablePanel(3, nullptr, 0, 0, 100, 300, nullptr, nullptr);
        // The field is written directly, as a stored record would hold it. ScrollTo would also
        // move children that are already linked.
        panel->m_currentScrollY = 30;
        made.AddControl(panel);
        for (int i = 0; i < 2; ++i) {
            auto* c = new gbuiPanel(10 + i, nullptr, 0, 100.0f + 40.0f * float(i), 10, 10, nullptr, nullptr);
            // Only the id ties the child to the panel here; the load has to turn it into a parent
            // link before the offset can move anything.
            c->m_parentId = 3;
            made.AddControl(c);
        }
        const auto path = m_root / "scroll.uil";
        ASSERT_TRUE(made.Save(path.string().c_str()));

        gbuiGUIPartition p;
        ASSERT_TRUE(p.Load("scroll.uil", nullptr, true));
        auto* read = dynamic_cast<gbuiUnclippedScrollablePanel*>(p.GetControlById(3));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetScrollY(), 30.0f);
        // The children were stored at 100 and 140, so an offset applied exactly once gives 70 and
        // 110. Applying it twice would give 40 and 80.
        EXPECT_EQ(p.GetControlById(10)->m_y, 70.0f);
        EXPECT_EQ(p.GetControlById(11)->m_y, 110.0f);
    }
}

TEST_F(ScrollablePanels, RecordsRoundTripAndFailCleanlyWhenCut)
{
    gbuiUnclippedScrollablePanel unclipped(1, nullptr, 0, 0, 100, 50, nullptr, nullptr);
    gbuiClippedScrollablePanel clipped(2, nullptr, 0, 0, 70, 40, nullptr, nullptr);
    // Offsets other than zero make the comparison after loading meaningful; the clipped panel
    // keeps its zeros.
    unclipped.ScrollTo(12, 7, false, false);
    // The cast gives both list entries one pointer type, which the braced list needs.
    for (gbuiUnclippedScrollablePanel* panel : {&unclipped, static_cast<gbuiUnclippedScrollablePanel*>(&clipped)}) {
        const auto bytes = StoreBytes([&](ZQArchive& ar) { EXPECT_TRUE(panel->Serialize(ar)); });
        // Creating the object by its registered class name lets the clipped record load into a
        // clipped panel, although both are handled through the base pointer.
        std::unique_ptr<ZQSerializeBase> fresh(ZQClassRegistry::Get().CreateObject(panel->GetClassInfo()->m_pcName));
        auto* read = dynamic_cast<gbuiUnclippedScrollablePanel*>(fresh.get());
        ASSERT_NE(read, nullptr);
        {
            LoadFixture f(bytes);
            // No bytes may be left over, so loading must consume exactly what storing wrote.
            EXPECT_TRUE(read->Serialize(f.ar) && f.ar.IsOk() && f.ar.BytesLeft() == 0);
        }
        EXPECT_EQ(read->m_maxScrollableWidth, panel->m_maxScrollableWidth);
        EXPECT_EQ(read->GetScrollX(), panel->GetScrollX());
        EXPECT_EQ(StoreBytes([&](ZQArchive& ar) { read->Serialize(ar); }), bytes);
        // Each proper prefix is tried, from no bytes to one short of the record. The verdict is
        // the archive's state; what Serialize returns is not looked at.
        for (size_t n = 0; n < bytes.size(); ++n) {
            std::unique_ptr<ZQSerializeBase> cut(ZQClassRegistry::Get().CreateObject(panel->GetClassInfo()->m_pcName));
            LoadFixture f(std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(n)));
            cut->Serialize(f.ar);
            EXPECT_FALSE(f.ar.IsOk()) << n;
        }
    }
}

}  // namespace
