// The software cursor: movement inside its rectangle, the Direct3D 9 cursor
// made from the shipped arrow image and driven on the recording device,
// and the registry of cursors with its current one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/TestPaths.h"
#include "AppCursor.h"
#include "EngineFiles.h"
#include "RendererTestSupport.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowSystem.h"

namespace {

// The tests below rely on this image coming out 32 x 32 on the device.
const char* kArrow = "Cursor_STANDARD.tga";

// The registry, its current id and UseSystemCursor are static and outlast a test, so the fixture
// resets them on both sides of each one.
class Cursor : public fakes::RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        AppCursor::ReleaseAll();
        AppCursor::UseSystemCursor = 1;
    }
    void TearDown() override
    {
        // The registry drops its references before the base fixture tears down, while the renderer
        // its cursors were created with is still there.
        AppCursor::ReleaseAll();
        AppCursor::UseSystemCursor = 1;
        RendererTest::TearDown();
    }
    // Creates the renderer on the first call only, so two arrows made in one test share a device
    // and a log. The cursor moves in x 0 to 639 and y 0 to 479. The result is a bare pointer that
    // callers put into an NiPointer at once.
    AppCursor* MakeArrow(uint32_t hotX = 0, uint32_t hotY = 0)
    {
        if (!m_renderer)
            Make(fakes::WindowedParams());
        return AppCursor::Create(m_renderer, 0, 640, 0, 480, hotX, hotY, kArrow);
    }
    // As members, these two scopes are in place before SetUp runs and last until after TearDown.
    platform::win32::ScopedHeadlessWindows m_windows;
    ScopedEngineDataRoot m_root{std::filesystem::path(VLTR_SOURCE_DIR) / "data"};
};

// The steps run on one cursor, so each starts where the one before it ended and their order
// matters. SetPosition judges the axes separately: (100, 49) from (10, 20) refuses x, takes y and
// ends at (10, 49). The result says whether either coordinate changed, not whether the request was
// met in full.
TEST_F(Cursor, MovesOnlyInsideItsRectangle)
{
    struct Step {
        const char* name;
        bool move;  // MoveBy, else SetPosition
        int32_t a, b;
        bool changed;
        int32_t x, y;
    };
    // Left and top inclusive, right and bottom exclusive.
    const Step steps[] = {
        {"to the left edge", false, 10, 20, true, 10, 20},
        {"the same place", false, 10, 20, false, 10, 20},
        {"to the right edge", false, 100, 20, false, 10, 20},
        {"x out, y in", false, 100, 49, true, 10, 49},
        {"to the bottom edge", false, 50, 50, true, 50, 49},
        {"left of the rectangle", false, 9, 25, true, 50, 25},
        {"by a step inside", true, 5, -5, true, 55, 20},
        {"by no step", true, 0, 0, false, 55, 20},
        {"by a step past the right edge", true, 45, 0, false, 55, 20},
        {"to the last column", true, 44, 0, true, 99, 20},
        {"by a huge step", true, INT32_MAX, INT32_MIN, false, 99, 20},
    };
    AppCursor cursor;
    // The order is left, right, top, bottom, giving x 10 to 99 and y 20 to 49. The first step
    // still reports a change, so setting the rectangle does not itself put the cursor at (10, 20).
    cursor.SetRect(10, 100, 20, 50);
    for (const Step& s : steps) {
        bool changed = s.move ? cursor.MoveBy(s.a, s.b, false) : cursor.SetPosition(s.a, s.b, false);
        EXPECT_EQ(changed, s.changed) << s.name;
        EXPECT_EQ(cursor.GetX(), s.x) << s.name;
        EXPECT_EQ(cursor.GetY(), s.y) << s.name;
    }
    // ShowCount counts nested requests and returns the new value, so two shows need two hides.
    EXPECT_EQ(cursor.ShowCount(true), 1);
    EXPECT_EQ(cursor.ShowCount(true), 2);
    EXPECT_EQ(cursor.ShowCount(false), 1);
}

TEST_F(Cursor, ArrowBecomesTheDeviceCursor)
{
    AppCursor* made = MakeArrow(3, 4);
    ASSERT_NE(made, nullptr);
    NiPointer<AppCursor> cursor = made;
    EXPECT_EQ(std::string(cursor->GetTypeRecord()->GetName()), "CDX9Cursor");
    EXPECT_EQ(cursor->GetCapsFlags(), 1u);
    EXPECT_EQ(cursor->GetImageWidth(), 32u);
    EXPECT_EQ(cursor->GetImageHeight(), 32u);
    EXPECT_EQ(cursor->GetShowCount(), 0);

    // Creation may already have written to the log; clearing it leaves only what Activate causes.
    Log().Clear();
    cursor->Activate();
    EXPECT_EQ(Log().Count("SetCursorProperties(3, 4, 32x32)"), 1u);  // an A8R8G8B8 image
    // Activate also passes on the present show state: the count is still 0, so the device cursor
    // is hidden until the count reaches 1.
    EXPECT_EQ(Log().Count("ShowCursor(0)"), 1u);
    cursor->ShowCount(true);
    EXPECT_EQ(Log().Count("ShowCursor(1)"), 1u);

    Log().Clear();
    // The last argument reaches the device as the flag of SetCursorPosition: true becomes 0x1 and
    // false 0x0.
    EXPECT_TRUE(cursor->SetPosition(30, 40, true));
    EXPECT_TRUE(cursor->MoveBy(1, 0, false));
    // 31 + 1000 lies past the right edge of 640, so the move is refused and the device is not
    // called. That is why two lines are expected, not three.
    EXPECT_FALSE(cursor->MoveBy(1000, 0, true));
    const std::vector<std::string> lines = Log().Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("SetCursorPosition(30, 40, 0x1"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("SetCursorPosition(31, 40, 0x0"), std::string::npos) << lines[1];

    NiDebugStrings debug;
    cursor->AddDebugStrings(debug);
    // Only the last four strings are compared, so whatever is added ahead of them does not matter
    // here.
    const std::vector<std::string> tail(debug.end() - 4, debug.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"--- AppCursor ---", "m_uiCapsFlags = 1", "m_uiHotSpotX = 3",
                                              "m_uiHotSpotY = 4"}));
}

TEST_F(Cursor, NoCursorWithoutTheImageOrTheRenderer)
{
    // Tried before Make, so the null renderer is the only one this test has had so far.
    EXPECT_EQ(AppCursor::Create(nullptr, 0, 640, 0, 480, 0, 0, kArrow), nullptr);
    Make(fakes::WindowedParams());
    EXPECT_EQ(AppCursor::Create(m_renderer, 0, 640, 0, 480, 0, 0, "no_such_cursor.tga"), nullptr);
    EXPECT_EQ(AppCursor::Create(m_renderer, 0, 640, 0, 480, 0, 0, nullptr), nullptr);
}

TEST_F(Cursor, RegistryKeepsOneCurrentCursor)
{
    // Each local pointer owns one reference. Below, a count of 1 therefore means that the registry
    // has let go.
    NiPointer<AppCursor> first = MakeArrow();
    NiPointer<AppCursor> second = MakeArrow(1, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(AppCursor::GetCurrentId(), -1);

    AppCursor::AddCursor(1, first);
    AppCursor::AddCursor(2, second);
    EXPECT_EQ(AppCursor::FindCursor(1), first);
    EXPECT_EQ(AppCursor::FindCursor(7), nullptr);
    EXPECT_EQ(first->GetRefCount(), 2u);

    Log().Clear();
    // SetCurrent returns the id that was current before the call, with -1 standing for none.
    EXPECT_EQ(AppCursor::SetCurrent(1), -1);
    EXPECT_EQ(AppCursor::GetCurrent(), first);
    EXPECT_EQ(Log().Count("SetCursorProperties(0, 0"), 1u);  // activated
    // The unknown id 9 still ends the reign of cursor 1, so the next SetCurrent returns -1 and not
    // 1.
    EXPECT_EQ(AppCursor::SetCurrent(9), 1);  // unknown: none current
    EXPECT_EQ(AppCursor::GetCurrent(), nullptr);
    EXPECT_EQ(AppCursor::SetCurrent(2), -1);
    EXPECT_EQ(AppCursor::SetCurrent(-1), 2);
    EXPECT_EQ(AppCursor::GetCurrentId(), -1);
    EXPECT_EQ(AppCursor::GetCurrent(), nullptr);
    EXPECT_EQ(second->GetRefCount(), 2u);  // the registry's and ours

    // Replacing and removing release what the registry held.
    AppCursor::SetCurrent(2);
    // Id 1 passes from first to second, so first drops from 2 references to 1. Second is now held
    // under both ids.
    AppCursor::AddCursor(1, second);
    EXPECT_EQ(first->GetRefCount(), 1u);
    // Ids -1 and 5 are not registered and removing them changes nothing. Id 2 is current, so its
    // removal must clear the current cursor too.
    AppCursor::RemoveCursor(-1);
    AppCursor::RemoveCursor(5);
    AppCursor::RemoveCursor(2);
    EXPECT_EQ(AppCursor::GetCurrentId(), -1);
    EXPECT_EQ(AppCursor::GetCurrent(), nullptr);
    // A null cursor empties the entry. It was the last one holding second, whose count falls back
    // to our own reference.
    AppCursor::AddCursor(1, nullptr);
    EXPECT_EQ(AppCursor::FindCursor(1), nullptr);
    EXPECT_EQ(second->GetRefCount(), 1u);

    AppCursor::AddCursor(3, first);
    AppCursor::SetCurrent(3);
    // ReleaseAll must forget the current id as well as the entries, or GetCurrentId would name a
    // cursor that is gone.
    AppCursor::ReleaseAll();
    EXPECT_EQ(AppCursor::FindCursor(3), nullptr);
    EXPECT_EQ(AppCursor::GetCurrentId(), -1);
    EXPECT_EQ(first->GetRefCount(), 1u);
}

TEST_F(Cursor, ShowPicksTheSystemOrTheSoftwareCursor)
{
    using namespace platform::win32;
    NiPointer<AppCursor> arrow = MakeArrow();
    ASSERT_NE(arrow, nullptr);
    AppCursor::AddCursor(1, arrow);
    AppCursor::SetCurrent(1);

    // Win32 has no call that just reads the show count. ShowCursor(TRUE) returns it raised by one,
    // so 1 is taken off and the FALSE call restores it.
    const int before = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    AppCursor::Show(false);
    EXPECT_EQ(ShowCursor(TRUE) - 1, before - 1);  // the system cursor's count moved
    ShowCursor(FALSE);
    AppCursor::Show(true);
    // While UseSystemCursor is set, Show leaves the software cursor's count alone in both
    // directions.
    EXPECT_EQ(arrow->GetShowCount(), 0);

    AppCursor::UseSystemCursor = 0;
    // A real system cursor is set first, so that the null found after Show can only come from
    // Show.
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    AppCursor::Show(true);
    EXPECT_EQ(GetCursor(), nullptr);  // taken away for the software one
    EXPECT_EQ(arrow->GetShowCount(), 1);
    AppCursor::Show(false);
    EXPECT_EQ(arrow->GetShowCount(), 0);
}

}  // namespace
