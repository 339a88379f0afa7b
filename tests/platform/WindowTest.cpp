// The headless window layer: the queue's order, quitting, the idle step and
// script, timers on the virtual clock, activation, sizing, the status bar,
// key translation and the recorder.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/win32/Clock.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowImpl.h"
#include "platform/win32/WindowSystem.h"

using namespace platform::win32;

namespace {

// Drives the headless window layer through the Win32 calls and checks what reaches the window
// procedure, the message queue and the call recorder. The fixture installs headless windows and a
// virtual clock and registers one window class, whose procedure stores each message in g_seen
// before handing most of them to the default handling. Tests post or cause messages, pump them
// with PeekMessageA or GetMessageA, and dispatch them where the procedure or a timer has to run.
// Time moves only with the virtual clock, so timer results are exact.
struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Global because the window procedure is a plain function with no way to reach the fixture; SetUp
// empties it for each test.
std::vector<Seen> g_seen;
// The answer to WM_CREATE: 0 lets the window be made, -1 refuses it.
LRESULT g_createAnswer = 0;

LRESULT CALLBACK_Record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_seen.push_back({hwnd, message, wParam, lParam});
    if (message == WM_CREATE)
        return g_createAnswer;
    // The default handling does real work here: it is what destroys a window on WM_CLOSE.
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Counts over all windows, whichever received the message, so an expected 1 also shows that no
// other window got one.
size_t CountSeen(UINT message)
{
    size_t n = 0;
    for (const Seen& s : g_seen)
        n += s.message == message;
    return n;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_seen.clear();
        g_createAnswer = 0;
        WNDCLASSA wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = CALLBACK_Record;
        wc.lpszClassName = "Tessarin Application";
        ASSERT_NE(RegisterClassA(&wc), 0);
    }
    // The default style lacks WS_VISIBLE, so the window starts hidden and a test can watch the
    // first showing.
    HWND MakeMain(DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX)
    {
        return CreateWindowExA(0, "Tessarin Application", "Main", style, 0, 0, 800, 600, nullptr, nullptr, nullptr,
                               nullptr);
    }

    ScopedHeadlessWindows m_windows;
    // Declared before m_installed, which keeps its address: members are destroyed in reverse
    // order, so the clock is uninstalled before it goes away.
    platform::VirtualClock m_clock;
    platform::ScopedClock m_installed{&m_clock};
};

TEST_F(WindowTest, PostedMessagesComeInOrderAndQuitCarriesItsCode)
{
    HWND main = MakeMain();
    ASSERT_TRUE(main);
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }  // creation's paint and the like
    PostMessageA(main, WM_USER + 1, 1, 0);
    PostMessageA(main, WM_USER + 2, 2, 0);
    // Posted before the third message on purpose, to show that quitting does not overtake it.
    PostQuitMessage(7);
    PostMessageA(main, WM_USER + 3, 3, 0);

    std::vector<UINT> order;
    // GetMessageA returns 0 for WM_QUIT, so the quit ends the loop without entering order and
    // stays in msg for the checks below.
    while (GetMessageA(&msg, nullptr, 0, 0))
        order.push_back(msg.message);
    // The quit message waits for every posted message.
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3}));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
    // Taken once.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowTest, PostingFromOtherThreadsLosesNothing)
{
    HWND main = MakeMain();
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([main, t] {
            // wParam carries the thread's number and lParam the message's place in its sequence,
            // so 4 threads post 400 messages that can each be traced.
            for (int i = 0; i < 100; ++i)
                PostMessageA(main, WM_USER, WPARAM(t), LPARAM(i));
        });
    for (auto& t : threads)
        t.join();
    // Starts at -1 so that the first message expected from each thread is number 0.
    int last[4] = {-1, -1, -1, -1};
    int count = 0;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message != WM_USER)
            continue;
        // Each thread's messages keep their order.
        EXPECT_EQ(msg.lParam, last[msg.wParam] + 1);
        last[msg.wParam] = int(msg.lParam);
        ++count;
    }
    EXPECT_EQ(count, 400);
}

TEST_F(WindowTest, PeekWithNothingAdvancesTheVirtualClockAndGetRunsTheIdleScript)
{
    MSG msg{};
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    // Each empty peek moved the clock by 1 ms, so two of them give 2.
    EXPECT_EQ(timeGetTime(), 2u);

    HWND main = MakeMain();
    int steps = 0;
    // The first step posts nothing, so the get has to go on to the second before it has a message
    // to return; hence two steps for one message.
    SetIdleScript({[&] { ++steps; }, [&] {
                       ++steps;
                       PostMessageA(main, WM_USER, 42, 0);
                   }});
    // Creation's messages are taken out first, or the get would return one of them without needing
    // the script.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, UINT(WM_USER));
    EXPECT_EQ(msg.wParam, 42u);
    EXPECT_EQ(steps, 2);
    // The script has run out: quit with 0, at once.
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 0u);

    int custom = 0;
    // A step set here runs when a peek finds nothing.
    SetPeekIdleStep([&] { ++custom; });
    PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
    EXPECT_EQ(custom, 1);
}

std::vector<std::pair<UINT_PTR, DWORD>> g_ticks;
void TimerProc(HWND, UINT, UINT_PTR id, DWORD tick) { g_ticks.emplace_back(id, tick); }

TEST_F(WindowTest, TimersFireAsTheVirtualClockPassesTheirPeriod)
{
    g_ticks.clear();
    HWND main = MakeMain();
    EXPECT_EQ(SetTimer(main, 1, 1000, TimerProc), 1u);
    EXPECT_EQ(SetTimer(main, 2, 3, TimerProc), 2u);  // raised to 10 ms
    MSG msg{};
    // An empty peek advances the clock 1 ms, so 2500 rounds cannot pass 2500 ms: the first timer
    // ticks at 1000 and 2000 and does not reach 3000.
    for (int i = 0; i < 2500; ++i)
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    std::vector<DWORD> first, second;
    for (auto& [id, tick] : g_ticks)
        (id == 1 ? first : second).push_back(tick);
    EXPECT_EQ(first, (std::vector<DWORD>{1000, 2000}));
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.front(), 10u);

    // A new period replaces the old one; a killed timer stops.
    g_ticks.clear();
    EXPECT_TRUE(KillTimer(main, 2));
    EXPECT_FALSE(KillTimer(main, 2));
    // The same window and id name the same timer, so this changes its period from 1000 to 100 ms.
    SetTimer(main, 1, 100, TimerProc);
    // Three whole periods pass in one jump. The last, empty peek of the loop adds just 1 ms, too
    // little for another tick.
    m_clock.AdvanceMilliseconds(350);
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    // However many periods passed, one tick.
    EXPECT_EQ(g_ticks.size(), 1u);
    // A handle that belongs to no window gets no timer.
    EXPECT_EQ(SetTimer(reinterpret_cast<HWND>(0x99), 1, 100, TimerProc), 0u);
}

TEST_F(WindowTest, CreationShowingActivationAndClosing)
{
    // A window refused in WM_CREATE is still destroyed with its message, and the caller gets null.
    g_createAnswer = -1;
    EXPECT_EQ(MakeMain(), nullptr);
    EXPECT_EQ(CountSeen(WM_DESTROY), 1u);
    g_createAnswer = 0;
    g_seen.clear();
    // Drops what the refused window left behind, so that the single DestroyWindow counted at the
    // end is the main window's.
    ClearRecordedCalls();

    HWND main = MakeMain();
    ASSERT_TRUE(main);
    EXPECT_FALSE(IsAppActive());
    // The first showing makes the application active; the second finds it active already and sends
    // nothing.
    ShowWindow(main, SW_SHOWDEFAULT);
    ShowWindow(main, SW_SHOW);
    ASSERT_EQ(CountSeen(WM_ACTIVATEAPP), 1u);
    for (const Seen& s : g_seen) {
        if (s.message == WM_ACTIVATEAPP) {
            EXPECT_EQ(s.wParam, 1u);
        }
    }
    SetAppActive(false);
    // Repeating the same state sends no second message, so the total is one activation and one
    // deactivation.
    SetAppActive(false);
    EXPECT_EQ(CountSeen(WM_ACTIVATEAPP), 2u);
    EXPECT_EQ(g_seen.back().wParam, 0u);

    // The frame is the window manager's: outer size = client size.
    RECT r{0, 0, 800, 600};
    AdjustWindowRect(&r, WS_CAPTION | WS_SYSMENU, FALSE);
    EXPECT_EQ(r.right, 800);
    EXPECT_EQ(r.bottom, 600);

    // The default closing destroys the window.
    PostMessageA(main, WM_CLOSE, 0, 0);
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_FALSE(IsWindow(main));
    EXPECT_EQ(platform::win32::CountRecordedCalls("DestroyWindow"), 1u);
}

TEST_F(WindowTest, SizeMessagesOnlyWhenTheClientSizeChanges)
{
    HWND main = MakeMain();
    HWND render = CreateWindowExA(0, "Tessarin Application", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 800, 600, main,
                                  nullptr, nullptr, nullptr);
    ASSERT_TRUE(render);
    g_seen.clear();
    // The child already has this place and size.
    MoveWindow(render, 0, 0, 800, 600, FALSE);
    EXPECT_EQ(CountSeen(WM_SIZE), 0u);
    // Only the height changes, from 600 to 620, and SWP_NOMOVE keeps the position, so there is one
    // size message and no move.
    SetWindowPos(main, HWND_NOTOPMOST, 0, 0, 800, 620, SWP_NOMOVE | SWP_SHOWWINDOW);
    EXPECT_EQ(CountSeen(WM_SIZE), 1u);
    EXPECT_EQ(CountSeen(WM_MOVE), 0u);
    // The size is the same as before, so only a move is reported, and none for the child although
    // it moves along on the screen.
    MoveWindow(main, 10, 20, 800, 620, TRUE);
    EXPECT_EQ(CountSeen(WM_SIZE), 1u);
    EXPECT_EQ(CountSeen(WM_MOVE), 1u);

    RECT client{}, screen{};
    GetClientRect(render, &client);
    GetWindowRect(render, &screen);
    EXPECT_EQ(client.right, 800);
    // The child stands at 0,0 inside its parent, so its screen position is the parent's 10,20.
    EXPECT_EQ(screen.left, 10);
    EXPECT_EQ(screen.top, 20);
    POINT p{5, 5};
    EXPECT_EQ(WindowFromClientPoint(main, &p), render);

    // Hiding through the style.
    SetWindowLongA(render, GWL_STYLE, LONG(WS_CHILD));
    EXPECT_FALSE(IsWindowVisible(render));
}

TEST_F(WindowTest, StatusBarKeepsItsPartsAndTexts)
{
    HWND main = MakeMain();
    INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
    EXPECT_TRUE(InitCommonControlsEx(&icc));
    // Created with no size: the bar places itself along the bottom of its parent's 800 by 600
    // client area.
    HWND bar = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, main, nullptr, nullptr,
                               nullptr);
    ASSERT_TRUE(bar);
    RECT r{};
    GetWindowRect(bar, &r);
    EXPECT_EQ(r.bottom, 600);
    EXPECT_EQ(r.bottom - r.top, STATUSBAR_HEIGHT);

    EXPECT_TRUE(SendMessageA(bar, SB_SETTEXT, 0, reinterpret_cast<LPARAM>("fps: 60.00")));
    // Until it is divided the bar has one part, number 0, so a text for part 1 is refused.
    EXPECT_FALSE(SendMessageA(bar, SB_SETTEXT, 1, reinterpret_cast<LPARAM>("no part")));
    // The right edge of each part, counted from the bar's left.
    int edges[] = {266, 533, 800};
    EXPECT_TRUE(SendMessageA(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges)));
    // A null list of edges is refused and the three parts stay as they were, as the check of the
    // parts below shows.
    EXPECT_FALSE(SendMessageA(bar, SB_SETPARTS, 3, 0));
    EXPECT_TRUE(SendMessageA(bar, SB_SETTEXT, 2, reinterpret_cast<LPARAM>("third")));
    // The text set before the division is still in part 0.
    EXPECT_EQ(GetStatusText(bar, 0), "fps: 60.00");
    EXPECT_EQ(GetStatusText(bar, 2), "third");
    EXPECT_EQ(GetStatusText(bar, 3), "");
    EXPECT_EQ(GetStatusParts(bar), (std::vector<int>{266, 533, 800}));

    MoveWindow(main, 0, 0, 640, 480, TRUE);
    // On this message the bar fits itself to its parent's new client area, 640 wide with its
    // bottom at 480.
    SendMessageA(bar, WM_SIZE, 0, MAKELPARAM(640, 480));
    GetWindowRect(bar, &r);
    EXPECT_EQ(r.right, 640);
    EXPECT_EQ(r.bottom, 480);
}

TEST_F(WindowTest, TranslateMakesOneCharacterPerKey)
{
    HWND main = MakeMain();
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    struct Case {
        std::vector<std::pair<UINT, std::string>> keys;  // virtual key and typed text
        std::vector<WPARAM> chars;
    };
    // Ctrl with a letter gives the letter's place in the alphabet: 'A' is 65, less 64 is 1, and
    // 'Z' gives 26. The typed byte 0xE9 must arrive as 0xE9 and not as a negative number, and F2
    // types nothing.
    const Case cases[] = {
        {{{VK_BACK, ""}}, {8}},
        {{{VK_TAB, ""}}, {9}},
        {{{VK_RETURN, ""}}, {13}},
        {{{VK_ESCAPE, ""}}, {27}},
        {{{'A', "a"}}, {'a'}},
        {{{VK_CONTROL, ""}, {'A', ""}}, {1}},
        {{{VK_CONTROL, ""}, {'Z', ""}}, {26}},
        {{{'E', "\xE9"}}, {0xE9}},
        // Text wins over a control character: never both.
        {{{VK_RETURN, "\r"}}, {13}},
        {{{VK_F2, ""}}, {}},
    };
    for (const Case& c : cases) {
        for (auto& [vk, text] : c.keys)
            PostKey(main, WM_KEYDOWN, vk, 1, text);
        std::vector<WPARAM> chars;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_CHAR)
                chars.push_back(msg.wParam);
            // Translating a key press queues its WM_CHAR, which a later round of this same loop
            // collects.
            TranslateMessage(&msg);
        }
        EXPECT_EQ(chars, c.chars) << "first key " << c.keys.front().first;
        // Lets go of Ctrl after each row; otherwise the 'E' row would follow Ctrl+Z with the key
        // still held.
        PostKey(main, WM_KEYUP, VK_CONTROL, 0, {});
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
}

TEST_F(WindowTest, PrioritiesAndCursorsAreRecordedAndChangeNothing)
{
    EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), IDLE_PRIORITY_CLASS));
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL));
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), IDLE_PRIORITY_CLASS);
    // The recorder writes the arguments into the call's text: IDLE_PRIORITY_CLASS is 0x40 and
    // THREAD_PRIORITY_BELOW_NORMAL is -1.
    EXPECT_EQ(platform::win32::CountRecordedCalls("SetPriorityClass(0x40)"), 1u);
    EXPECT_EQ(platform::win32::CountRecordedCalls("SetThreadPriority(-1)"), 1u);

    // ShowCursor returns a running count, which hiding lowers from 0 to -1 and showing brings back
    // to 0.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    EXPECT_TRUE(arrow);
    // SetCursor returns the cursor set before: none at first, then the arrow.
    EXPECT_EQ(SetCursor(arrow), nullptr);
    EXPECT_EQ(SetCursor(nullptr), arrow);
    // A headless window cannot go fullscreen, and the call says so by returning false.
    EXPECT_FALSE(SetWindowFullscreen(MakeMain(), true, 800, 600));
}

}  // namespace
