// The keyboard in a real window: vltr at 800 x 600 under an X server of the
// test's own, keys sent by xdotool as a keyboard sends them (a chord's keys
// and what follows it in one go, quicker than a frame). On the main menu,
// Options, the scenario selector, the estimate's pages, the Save dialog (its
// name box and list), the Load screen, the tactic selector, the message
// pane, the game menu and the evaluation, Tab and Shift+Tab move the keys
// forwards and back, the control that has them shows it on screen, and what
// is typed (Ctrl+A then a new text at once among it) lands in that control.
// Escape closes the pop-up in front, else opens the game menu; a tooltip
// the closed menu leaves under the pointer goes as the pointer moves on,
// and the queue's greyed Cancel, the strip's greyed Submit and a greyed
// row of the estimate's demographics views say why they are greyed under
// the resting pointer. A letter the game cannot hold typed into the save box is not taken. With the
// window made larger or smaller than the game's picture, which stretches
// to fill it, a click lands on what is drawn under the pointer, and a
// click that changes what lies under the pointer (a tab, a tree's group,
// a list's row) leaves the next click, without a move, to what is there
// now. The program's state is read after each step (SIGUSR1 appends it to
// the dump file).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "FakeApplication.h"
#include "ShippedData.h"
#include "VltrProcess.h"
#include "XClient.h"
#include "XvfbServer.h"

// Named: the unity build joins this file to others.
namespace keys_window {

struct At {
    int x, y;
};
// Where things are on the 800 x 600 screens of the shipped layouts.
constexpr At kSplash{400, 300}, kNewCampaign{400, 223}, kOptions{400, 325}, kOptionsClose{423, 497};
constexpr At kStart{706, 548}, kEstimateClose{755, 42}, kSectionII{45, 42}, kTabC{300, 69};
constexpr At kWeaknesses{580, 270}, kDemographicsTab{474, 42}, kSocietalView{179, 420};
constexpr At kMenuLoad{400, 55}, kMenuSave{400, 100}, kMenuQuit{400, 190}, kLoadYes{328, 108}, kSaveButton{475, 330};
constexpr At kStripTactic{353, 518}, kStripTarget{477, 512}, kSelectorCancel{543, 502};
constexpr At kMessages{772, 574}, kMessagesClose{728, 40};
// The bar's queue button; on the queue, Show All, the People header and
// Cancel.
constexpr At kQueueButton{779, 541}, kShowAll{740, 214}, kPeopleHeader{640, 214}, kQueueCancel{740, 329};
// The tactic strip's Submit.
constexpr At kStripSubmit{583, 515};

constexpr int kLimitMs = 60000;

// The game's picture (800 x 600) stretched over a window of another size:
// the window's pixel at the middle of where the picture's pixel is drawn.
At Drawn(At at, int width, int height)
{
    return At{(2 * at.x + 1) * width / 1600, (2 * at.y + 1) * height / 1200};
}

// Where the Options' Graphics tab is on its General tab; the Alerts tab
// lies there on the Graphics tab.
constexpr At kGraphicsTab{164, 305};
// In a game: the city's labels box, the bar's national map button, a
// region of the national map and the days box.
constexpr At kLabelsBox{36, 129}, kNationalMapButton{663, 541}, kEasternPlains{690, 370}, kDaysBox{669, 510};
// The region pane's list: the middle of its column, and its top.
constexpr At kRegionListTop{560, 80};
// Two clicks on one spot within this time are one double click.
constexpr int kDoubleClickMs = 500;
// In the city as the camera starts: the Cathedral of Morning Light's wall,
// the Close of a building's pane, and open plaza well clear of the
// Cathedral: left of it, where the pointer read as if unstretched would be
// on the Cathedral, and below its walls, within its bounds.
constexpr At kCathedralWall{640, 240}, kInfoPaneClose{569, 367};
constexpr At kOpenPlaza[]{{410, 230}, {540, 450}};
constexpr uint32_t kPaneBody = 0x1f293d;
// Each Options tab's own tab buttons.
const std::vector<std::string> kAlertsTabButtons{"284", "300", "301"};

// One state read: "name=value" lines.
struct State {
    std::map<std::string, std::string> values;
    std::string Get(const std::string& name) const
    {
        auto it = values.find(name);
        return it == values.end() ? std::string() : it->second;
    }
    // The active control's class and id, without its text.
    std::string ActiveControl() const
    {
        const std::string a = Get("active");
        return a.substr(0, a.find(" \""));
    }
    // The title of the information pane shown, "" with none.
    std::string InfoTitle() const
    {
        const std::string i = Get("info");
        const size_t open = i.find(" \"");
        return open == std::string::npos || i.size() < open + 3 ? std::string() : i.substr(open + 2, i.size() - open - 3);
    }
    // Whether the pane of that number is shown.
    bool Shown(int pane) const { return (" " + Get("shown") + " ").find(" " + std::to_string(pane) + " ") != std::string::npos; }
    // The active control's text.
    std::string ActiveText() const
    {
        const std::string a = Get("active");
        const size_t open = a.find(" \"");
        return open == std::string::npos || a.size() < open + 3 ? std::string() : a.substr(open + 2, a.size() - open - 3);
    }
    xclient::Area ActiveBox() const
    {
        xclient::Area box;
        int right = 0, bottom = 0;
        std::istringstream(Get("active.box")) >> box.x >> box.y >> right >> bottom;
        box.width = right - box.x;
        box.height = bottom - box.y;
        return box;
    }
};

class KeysWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* headless = std::getenv("VLTR_HEADLESS");
        if (headless && *headless && std::string(headless) != "0")
            GTEST_SKIP() << "the keyboard in a window runs as its own test (vltr_keys_window), not headless";
        if (!xclient::OnPath("Xvfb") || !xclient::OnPath("xdotool"))
            GTEST_SKIP() << "Xvfb or xdotool is not installed (make deps installs them)";
        ASSERT_TRUE(m_server.Start());
        // A Russian keyboard's letter ka on a spare key.
        ASSERT_TRUE(xclient::MapSpareKey(m_server.Display(), "Cyrillic_ka"));
        fakes::CopyShippedData(m_work.Path());
        m_work.Write("App.ini", "[ApplicationSettings]\nWindowed = 1\nScreenWidth = 800\nScreenHeight = 600\n"
                                "ColorDepth = 32\n");
    }

    void StartGame()
    {
        m_vltr = std::make_unique<fakes::VltrProcess>(
            std::vector<std::string>{"-win", "--dump", "state.txt"}, m_work.Path(),
            std::vector<std::string>{"DISPLAY=" + m_server.Display(), "SDL_VIDEODRIVER=x11",
                                     "DBUS_SESSION_BUS_ADDRESS=disabled:", "VLTR_HEADLESS"});
        m_window = xclient::WaitForWindow(m_server.Display(), "^VLTR - V 0.1.0.0$", kLimitMs);
        ASSERT_NE(m_window, 0ul) << m_vltr->Err();
        xclient::Shell(Env() + "xdotool windowfocus --sync " + std::to_string(m_window));
    }

    std::string Env() const { return "env DISPLAY=" + m_server.Display() + " "; }
    // A click at the point, the pointer coming from elsewhere: the toolkit
    // finds the control under the pointer as it moves.
    void Click(At at)
    {
        const std::string w = std::to_string(m_window);
        xclient::Shell(Env() + "xdotool mousemove --window " + w + " 10 10 mousemove --window " + w + " " +
                       std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
    }
    // Keys as xdotool names them, one chord or key after another, sent in
    // one go.
    void Keys(const std::string& keys)
    {
        xclient::Shell(Env() + "xdotool key --window " + std::to_string(m_window) + " " + keys);
    }
    // Keys, then a text typed straight after them.
    void KeysThenType(const std::string& keys, const std::string& text)
    {
        xclient::Shell(Env() + "xdotool key --window " + std::to_string(m_window) + " " + keys +
                       " type --window " + std::to_string(m_window) + " '" + text + "'");
    }
    void Type(const std::string& text)
    {
        xclient::Shell(Env() + "xdotool type --window " + std::to_string(m_window) + " '" + text + "'");
    }
    // A letter of another alphabet, from a key the server was given for it
    // before the game started (see SetUp).
    void TypeCyrillicKa() { Keys("Cyrillic_ka"); }
    bool Until(const std::function<bool()>& ready, int ms = kLimitMs)
    {
        return xclient::WaitFor([&] { return ready() || !m_vltr->Running(); }, ms) && m_vltr->Running();
    }
    // The program's state now: asked for, and read once it is written.
    State Read()
    {
        ++m_reads;
        const std::string heading = "[signal " + std::to_string(m_reads) + "]\n";
        m_vltr->Signal(SIGUSR1);
        std::string dump;
        xclient::WaitFor(
            [&] {
                dump = xclient::ReadFile((m_work.Path() / "state.txt").string());
                return dump.find(heading) != std::string::npos || !m_vltr->Running();
            },
            kLimitMs);
        State s;
        const size_t at = dump.find(heading);
        if (at == std::string::npos)
            return s;
        std::istringstream lines(dump.substr(at + heading.size()));
        for (std::string line; std::getline(lines, line) && !line.empty() && line[0] != '[';) {
            const size_t eq = line.find('=');
            if (eq != std::string::npos)
                s.values[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return s;
    }
    // Reads until the condition holds of the state.
    State ReadUntil(const std::function<bool(const State&)>& ready)
    {
        State s;
        Until([&] {
            s = Read();
            return ready(s);
        });
        return s;
    }
    xclient::Area Grab(const xclient::Area& box)
    {
        xclient::Area a = box;
        xclient::GrabWindow(m_server.Display(), m_window, a.x, a.y, a.width, a.height, &a.rgb);
        return a;
    }
    // The part of a grab of the whole window that the box covers.
    static xclient::Area Part(const xclient::Area& whole, const xclient::Area& box)
    {
        xclient::Area part = box;
        part.rgb.clear();
        for (int y = box.y; y < box.y + box.height; ++y)
            for (int x = box.x; x < box.x + box.width; ++x)
                part.rgb.push_back(whole.At(x, y));
        return part;
    }
    xclient::Area Whole()
    {
        xclient::Area whole;
        xclient::WholeWindow(m_server.Display(), m_window, &whole);
        xclient::GrabWindow(m_server.Display(), m_window, 0, 0, whole.width, whole.height, &whole.rgb);
        return whole;
    }
    // The active control's box, inside the window.
    static xclient::Area Inside(xclient::Area box, const xclient::Area& whole)
    {
        const int right = std::min(box.x + box.width, whole.width), bottom = std::min(box.y + box.height, whole.height);
        box.x = std::max(box.x, 0);
        box.y = std::max(box.y, 0);
        box.width = std::max(right - box.x, 0);
        box.height = std::max(bottom - box.y, 0);
        return box;
    }

    // One Tab from where the keys are now: they move to another control,
    // which shows it on screen (its box is drawn other than before it had
    // them). Answers the state with the keys there.
    State TabShown()
    {
        const std::string from = Read().ActiveControl();
        const xclient::Area whole = Whole();
        Keys("Tab");
        const State after = ReadUntil([&](const State& s) { return s.ActiveControl() != from; });
        EXPECT_NE(after.ActiveControl(), from) << "Tab left the keys on " << from;
        const xclient::Area box = Inside(after.ActiveBox(), whole);
        EXPECT_GT(box.width * box.height, 0) << after.ActiveControl() << " at " << after.Get("active.box");
        if (box.width * box.height > 0) {
            const xclient::Area was = Part(whole, box);
            EXPECT_TRUE(xclient::WaitFor([&] { return Grab(box).rgb != was.rgb; }, 10000))
                << after.ActiveControl() << " at " << after.Get("active.box")
                << " looks the same with the keys as without them";
        }
        return after;
    }

    // Tab twice from where the keys are now (a caption or a panel holds
    // them as some screens open: the first Tab moves them on to a control
    // that takes them), each control reached showing it, and Shift+Tab
    // back: the keys are where the first Tab left them. Answers the
    // control the second Tab reached.
    std::string TabAndBack(const std::string& where)
    {
        SCOPED_TRACE(where);
        const std::string from = TabShown().ActiveControl();
        EXPECT_FALSE(from.empty()) << "no control has the keys";
        const State after = TabShown();
        Keys("shift+Tab");
        const State back = ReadUntil([&](const State& s) { return s.ActiveControl() == from; });
        EXPECT_EQ(back.ActiveControl(), from) << "Shift+Tab from " << after.ActiveControl();
        return after.ActiveControl();
    }

    // The window made this size by the window system, as a window manager
    // or the player's drag makes it.
    void Resize(int width, int height)
    {
        m_width = width;
        m_height = height;
        xclient::Shell(Env() + "xdotool windowsize " + std::to_string(m_window) + " " + std::to_string(width) + " " +
                       std::to_string(height));
        ASSERT_TRUE(xclient::WaitFor(
            [&] {
                xclient::Area whole;
                return xclient::WholeWindow(m_server.Display(), m_window, &whole) && whole.width == width &&
                       whole.height == height;
            },
            kLimitMs))
            << "the window did not take " << width << " x " << height;
    }
    // The pointer moved onto where the picture's point is drawn now.
    void MoveOnto(At at)
    {
        const At drawn = Drawn(at, m_width, m_height);
        xclient::Shell(Env() + "xdotool mousemove --window " + std::to_string(m_window) + " 10 10 mousemove --window " +
                       std::to_string(m_window) + " " + std::to_string(drawn.x) + " " + std::to_string(drawn.y));
    }
    // A click where the pointer rests.
    void ClickInPlace() { xclient::Shell(Env() + "xdotool click --window " + std::to_string(m_window) + " 1"); }
    // A click on where the picture's point is drawn now.
    void ClickDrawn(At at)
    {
        MoveOnto(at);
        ClickInPlace();
    }
    // The pointer as the game reads it, and the control under it ("" for
    // none).
    static At Pointer(const State& s)
    {
        At at{-1, -1};
        std::istringstream(s.Get("pointer")) >> at.x >> at.y;
        return at;
    }
    static std::string Under(const State& s)
    {
        std::istringstream words(s.Get("pointer"));
        std::string x, y, first;
        words >> x >> y >> first;
        const size_t colon = first.rfind(':');
        return colon == std::string::npos ? std::string() : first.substr(colon + 1);
    }
    // The tree item under the pointer as the state names it: its text, its
    // state ("open", "closed" or "leaf") and its row.
    struct TreeRow {
        std::string text, state;
        bool chosen = false;
        int left = -1, top = -1, bottom = -1;
    };
    static TreeRow ItemUnder(const State& s)
    {
        TreeRow row;
        const std::string line = s.Get("pointer.item");
        const size_t close = line.rfind('"');
        if (line.empty() || close == 0 || close == std::string::npos)
            return row;
        row.text = line.substr(1, close - 1);
        std::istringstream words(line.substr(close + 1));
        for (std::string word; words >> word;) {
            if (word == "at")
                words >> row.left >> row.top >> row.bottom;
            else if (word == "chosen")
                row.chosen = true;
            else
                row.state = word;
        }
        return row;
    }
    // The list under the pointer as the state names it: its id, the row
    // under the pointer (-1 for none; -2 with no list there) and that row's
    // text.
    struct ListRow {
        std::string list;
        int under = -2;
        std::string text;
    };
    static ListRow ListUnder(const State& s)
    {
        ListRow row;
        const std::string line = s.Get("pointer.list");
        std::istringstream words(line);
        std::string under;
        const size_t open = line.find('"');
        const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        if (!(words >> row.list >> under >> row.under) || close == std::string::npos)
            return ListRow{};
        row.text = line.substr(open + 1, close - open - 1);
        return row;
    }
    // Reads until the condition holds of two reads in a row that agree on
    // the named line: what it tells has settled.
    State ReadSettled(const std::string& line, const std::function<bool(const State&)>& ready)
    {
        State last = Read();
        Until([&] {
            const State now = Read();
            const bool settled = ready(last) && ready(now) && last.Get(line) == now.Get(line);
            last = now;
            return settled;
        });
        return last;
    }
    // Tab until the keys are on a control the condition takes (a screen's
    // controls come round again well within the limit).
    State TabUntil(const std::function<bool(const State&)>& wanted)
    {
        State keyed = Read();
        for (int tabs = 0; tabs < 40 && !wanted(keyed); ++tabs) {
            const std::string from = keyed.ActiveControl();
            Keys("Tab");
            keyed = ReadUntil([&](const State& s) { return s.ActiveControl() != from; });
        }
        return keyed;
    }
    // The box of the tree item the keys reach first in the pane in front.
    xclient::Area TabToTree()
    {
        const State keyed =
            TabUntil([](const State& s) { return s.ActiveControl().find("TreeItem") != std::string::npos; });
        return keyed.ActiveControl().find("TreeItem") == std::string::npos ? xclient::Area{} : keyed.ActiveBox();
    }
    // The pointer moved onto the point is read there, within the pixel a
    // stretch rounds to.
    void PointerReadAt(At at)
    {
        MoveOnto(at);
        const auto near = [&](const State& s) {
            const At p = Pointer(s);
            return std::abs(p.x - at.x) <= 1 && std::abs(p.y - at.y) <= 1;
        };
        const State s = ReadUntil(near);
        EXPECT_TRUE(near(s)) << "the pointer over (" << at.x << ", " << at.y << ") as drawn at " << m_width << " x "
                             << m_height << " is read at " << s.Get("pointer");
    }

    xclient::Xvfb m_server;
    fakes::ScopedWorkFolder m_work;
    std::unique_ptr<fakes::VltrProcess> m_vltr;
    unsigned long m_window = 0;
    int m_reads = 0;
    int m_width = 800, m_height = 600;
};

TEST_F(KeysWindow, EveryKeyLandsWhereTheFocusIsShown)
{
    ASSERT_NO_FATAL_FAILURE(StartGame());
    fakes::VltrProcess& vltr = *m_vltr;
    // Clicks skip the splash until the main menu is up.
    ASSERT_TRUE(Until([&] {
        Click(kSplash);
        return Read().Get("pane") == "MainMenuPane";
    })) << vltr.Err();

    // The main menu's buttons, then Options: Tab moves through the choices
    // and Shift+Tab comes back, each shown where it is.
    TabAndBack("main menu");
    Click(kOptions);
    ASSERT_TRUE(Until([&] { return Read().Get("pane") == "OptionsPane"; })) << vltr.Err();
    TabAndBack("options");
    Click(kOptionsClose);
    ASSERT_TRUE(Until([&] { return Read().Get("pane") == "MainMenuPane"; })) << vltr.Err();

    // A new game; the loading screen waits for a click when it is done.
    Click(kNewCampaign);
    ASSERT_TRUE(Until([&] { return Read().Get("pane") == "ScenarioSelectorPane"; })) << vltr.Err();
    TabAndBack("scenario selector");
    Click(kStart);
    ASSERT_TRUE(Until([&] {
        Click(kSplash);
        return Read().Get("screen") == "InGameRoot";
    }, 3 * kLimitMs)) << vltr.Err();

    // The estimate opens on its background page.
    TabAndBack("estimate page I A");

    // Its demographics before an entry is chosen: the pointer at rest on a
    // greyed view, a row of a list, shows why it is greyed, drawn by it.
    Click(kDemographicsTab);
    // Where the tooltip stands, above and right of the pointer, clear of the
    // row the pointer rests on.
    const xclient::Area viewReasonPlace{190, 372, 200, 30, {}};
    const xclient::Area beforeViewReason = Grab(viewReasonPlace);
    xclient::Shell(Env() + "xdotool mousemove --window " + std::to_string(m_window) + " " +
                   std::to_string(kSocietalView.x) + " " + std::to_string(kSocietalView.y));
    const auto viewReason = [](const State& s) {
        return s.Get("tooltip").rfind("shown \"Greyed: choose an entry in the tree first.\"", 0) == 0;
    };
    EXPECT_TRUE(viewReason(ReadUntil(viewReason))) << Read().Get("pointer") << " " << Read().Get("tooltip");
    EXPECT_TRUE(xclient::WaitFor([&] { return Grab(viewReasonPlace).rgb != beforeViewReason.rgb; }, 10000))
        << "the greyed view's reason is not drawn";

    // The estimate's Strengths & Weaknesses: a click in Weaknesses, then
    // Shift+Tab and typing at once: the text is in Strengths, the box
    // before, which has the keys; Tab and typing: back in Weaknesses.
    Click(kSectionII);
    Click(kTabC);
    Click(kWeaknesses);
    const State weaknesses = ReadUntil([](const State& s) { return s.ActiveBox().x > 400 && s.ActiveBox().y > 150; });
    ASSERT_GT(weaknesses.ActiveBox().x, 400) << weaknesses.Get("active") << " " << weaknesses.Get("active.box");
    KeysThenType("shift+Tab", "zeta");
    const State strengths = ReadUntil([](const State& s) { return s.ActiveText() == "zeta"; });
    EXPECT_EQ(strengths.ActiveText(), "zeta");
    EXPECT_LT(strengths.ActiveBox().x, 400) << "Shift+Tab went to " << strengths.Get("active.box");
    EXPECT_LT(strengths.ActiveBox().y, 300) << "Shift+Tab went to " << strengths.Get("active.box");
    KeysThenType("Tab", "eta");
    const State back = ReadUntil([](const State& s) { return s.ActiveText() == "eta"; });
    EXPECT_EQ(back.ActiveControl(), weaknesses.ActiveControl());
    EXPECT_EQ(back.Get("active.box"), weaknesses.Get("active.box"));
    // Ctrl+A and a new text at once replace the box's text.
    KeysThenType("ctrl+a", "omega");
    EXPECT_EQ(ReadUntil([](const State& s) { return s.ActiveText() == "omega"; }).ActiveText(), "omega");
    TabAndBack("estimate page II C");

    // Escape: the game menu; Save Game: the name box has the keys. A typed
    // name, then Ctrl+A and another name at once: the other name alone.
    Keys("Escape");
    ASSERT_TRUE(Until([&] { return Read().Shown(36); })) << vltr.Err();
    Click(kMenuSave);
    ASSERT_TRUE(Until([&] { return Read().Shown(37); })) << vltr.Err();
    Type("Alpha one");
    const State typed = ReadUntil([](const State& s) { return s.ActiveText() == "Alpha one"; });
    ASSERT_EQ(typed.ActiveText(), "Alpha one");
    // A letter the game cannot hold (a Cyrillic ka) is not taken, and no
    // '?' stands in its place; the letter after it is.
    TypeCyrillicKa();
    Type("s");
    EXPECT_EQ(ReadUntil([](const State& s) { return s.ActiveText().size() > 9; }).ActiveText(), "Alpha ones");
    KeysThenType("ctrl+a", "Gamma 3");
    const State replaced = ReadUntil([](const State& s) { return s.ActiveText() == "Gamma 3"; });
    EXPECT_EQ(replaced.ActiveText(), "Gamma 3");
    // Ctrl+A alone: every character chosen, and drawn so.
    const xclient::Area box = Inside(replaced.ActiveBox(), Whole());
    const xclient::Area before = Grab(box);
    Keys("ctrl+a");
    EXPECT_EQ(ReadUntil([](const State& s) { return s.Get("active.selection") == "0 7"; }).Get("active.selection"),
              "0 7");
    EXPECT_TRUE(xclient::WaitFor([&] { return Grab(box).rgb != before.rgb; }, 10000)) << "the selection is not drawn";
    TabAndBack("save dialog");
    // Save saves under the name.
    Click(kSaveButton);
    const std::filesystem::path saved = m_work.Path() / "Saves" / "Gamma 3.sav";
    EXPECT_TRUE(Until([&] { return std::filesystem::exists(saved) && !Read().Shown(37); })) << vltr.Err();

    // The Load screen from the game menu: Tab and Shift+Tab, the arrow keys
    // in the list, Enter loads the save chosen.
    Keys("Escape");
    ASSERT_TRUE(Until([&] { return Read().Shown(36); })) << vltr.Err();
    Click(kMenuLoad);
    Click(kLoadYes);
    ASSERT_TRUE(Until([&] { return Read().Get("pane") == "LoadSavedGamePane"; })) << vltr.Err();
    TabAndBack("load screen");
    // Shift+Tab left the keys on the list, where the first Tab had put
    // them; the keys that follow are sent only once it has them (a Tab sent
    // before a read that comes too soon would move them on unseen).
    const State onList =
        ReadUntil([](const State& s) { return s.ActiveControl().find("ListOfStrings") != std::string::npos; });
    ASSERT_NE(onList.ActiveControl().find("ListOfStrings"), std::string::npos) << onList.Get("active");
    Keys("Down Up Return");
    ASSERT_TRUE(Until([&] {
        Click(kSplash);
        return Read().Get("screen") == "InGameRoot";
    }, 3 * kLimitMs)) << vltr.Err();

    Click(kEstimateClose);
    ASSERT_TRUE(Until([&] { return Read().Get("view") == "0"; })) << vltr.Err();

    // Escape over the message pane closes it as its Close does, and opens
    // no menu over it: the game is drawn again where the pane's list was.
    Click(kMessages);
    ASSERT_TRUE(Until([&] { return Read().Shown(23); })) << vltr.Err();
    const xclient::Area list = Grab(xclient::Area{60, 100, 200, 400, {}});
    Keys("Escape");
    ASSERT_TRUE(Until([&] { return !Read().Shown(23); })) << vltr.Err();
    EXPECT_FALSE(Read().Shown(36)) << "the game menu opened over the message pane";
    EXPECT_TRUE(xclient::WaitFor([&] { return Grab(list).rgb != list.rgb; }, 10000)) << "the pane is still drawn";

    // Escape over the exit prompt that Quit to Main Menu opens is its
    // Cancel: the prompt goes, the game menu under it stays, the game goes
    // on; the next Escape is the menu's Resume.
    const auto promptShown = [](const State& s) { return s.Get("roots").find("/569") != std::string::npos; };
    Keys("Escape");
    ASSERT_TRUE(Until([&] { return Read().Shown(36); })) << vltr.Err();
    Click(kMenuQuit);
    ASSERT_TRUE(Until([&] { return promptShown(Read()); })) << Read().Get("roots") << vltr.Err();
    Keys("Escape");
    ASSERT_TRUE(Until([&] { return !promptShown(Read()); })) << vltr.Err();
    EXPECT_TRUE(Read().Shown(36)) << "the game menu went with the prompt";
    EXPECT_EQ(Read().Get("screen"), "InGameRoot");
    Keys("Escape");
    ASSERT_TRUE(Until([&] { return !Read().Shown(36); })) << vltr.Err();

    // The queue: the game menu opened over it by Escape, the pointer moved
    // under the menu onto Show All, the menu closed by Escape: Show All's
    // tooltip comes as the pointer rests there, and goes once the pointer
    // moves straight on to the People header, which has none; the queue is
    // drawn there as before the menu.
    Click(kQueueButton);
    ASSERT_TRUE(Until([&] { return Read().Get("view") == "5"; })) << vltr.Err();
    const auto moveStraightTo = [&](At at) {
        xclient::Shell(Env() + "xdotool mousemove --window " + std::to_string(m_window) + " " +
                       std::to_string(at.x) + " " + std::to_string(at.y));
    };
    const auto tipHidden = [](const State& s) { return s.Get("tooltip").rfind("hidden", 0) == 0; };
    const auto onPeople = [&](const State& s) { return Pointer(s).x == kPeopleHeader.x && tipHidden(s); };
    moveStraightTo(kPeopleHeader);
    ASSERT_TRUE(onPeople(ReadUntil(onPeople))) << Read().Get("pointer") << " " << Read().Get("tooltip");
    // Where the tooltip stands once shown (above and left of the pointer).
    const xclient::Area tipPlace{560, 176, 170, 28, {}};
    xclient::Area queueThere = Grab(tipPlace);
    xclient::WaitFor(
        [&] {
            const xclient::Area again = Grab(tipPlace);
            const bool steady = again.rgb == queueThere.rgb;
            queueThere = again;
            return steady;
        },
        10000);
    Keys("Escape");
    ASSERT_TRUE(Until([&] { return Read().Shown(36); })) << vltr.Err();
    moveStraightTo(kShowAll);
    ASSERT_TRUE(Until([&] { return Pointer(Read()).x == kShowAll.x; })) << Read().Get("pointer");
    Keys("Escape");
    ASSERT_TRUE(Until([&] { return !Read().Shown(36); })) << vltr.Err();
    const auto showAllTip = [](const State& s) {
        return s.Get("tooltip").rfind("shown \"Click to view all", 0) == 0;
    };
    ASSERT_TRUE(showAllTip(ReadUntil(showAllTip))) << Read().Get("tooltip");
    EXPECT_TRUE(xclient::WaitFor([&] { return Grab(tipPlace).rgb != queueThere.rgb; }, 10000))
        << "Show All's tooltip is not drawn";
    moveStraightTo(kPeopleHeader);
    EXPECT_TRUE(onPeople(ReadUntil(onPeople)))
        << "the pointer on the People header: " << Read().Get("pointer") << " " << Read().Get("tooltip");
    EXPECT_TRUE(xclient::WaitFor([&] { return Grab(tipPlace).rgb == queueThere.rgb; }, 10000))
        << "Show All's tooltip is still drawn below the header";

    // The pointer at rest on Cancel, greyed as the loaded game lists no
    // tactic (the characters shown are not saved) or opens on a current
    // one: its reason comes as a live button's tooltip comes, drawn above
    // and left of the pointer.
    const xclient::Area reasonPlace{480, 230, 260, 84, {}};
    const xclient::Area beforeReason = Grab(reasonPlace);
    moveStraightTo(kQueueCancel);
    const auto cancelReason = [](const State& s) {
        const std::string tip = s.Get("tooltip");
        return tip.rfind("shown \"There is no Tactic in the list to act on.\"", 0) == 0 ||
               tip.rfind("shown \"This Tactic is its coordinator's current Tactic", 0) == 0;
    };
    EXPECT_TRUE(cancelReason(ReadUntil(cancelReason))) << Read().Get("pointer") << " " << Read().Get("tooltip");
    EXPECT_TRUE(xclient::WaitFor([&] { return Grab(reasonPlace).rgb != beforeReason.rgb; }, 10000))
        << "the greyed Cancel's reason is not drawn";
    moveStraightTo(kPeopleHeader);
    EXPECT_TRUE(onPeople(ReadUntil(onPeople))) << Read().Get("tooltip");

    // The pointer at rest on the strip's Submit, greyed with no tactic
    // ready: what the tactic still needs, drawn above and right of it.
    const xclient::Area submitReasonPlace{590, 430, 200, 78, {}};
    const xclient::Area beforeSubmitReason = Grab(submitReasonPlace);
    moveStraightTo(kStripSubmit);
    const auto submitReason = [](const State& s) {
        const std::string tip = s.Get("tooltip");
        return tip.rfind("shown \"Choose ", 0) == 0 ||
               (tip.rfind("shown \"", 0) == 0 && tip.find(" cannot target ") != std::string::npos);
    };
    EXPECT_TRUE(submitReason(ReadUntil(submitReason))) << Read().Get("pointer") << " " << Read().Get("tooltip");
    EXPECT_TRUE(xclient::WaitFor([&] { return Grab(submitReasonPlace).rgb != beforeSubmitReason.rgb; }, 10000))
        << "the greyed Submit's reason is not drawn";
    moveStraightTo(kPeopleHeader);
    EXPECT_TRUE(onPeople(ReadUntil(onPeople))) << Read().Get("tooltip");

    // The pop-ups over the game, each opened as a player opens it and
    // closed again (the game menu opened and closed by Escape); the
    // evaluation (F8) last, as it ends the game's views.
    const struct {
        const char* where;
        std::function<void()> open;
        std::function<bool(const State&)> opened;
        std::function<void()> close;
    } screens[] = {
        {"tactic selector", [&] { Click(kStripTactic); }, [](const State& s) { return s.Shown(17); },
         [&] { Click(kSelectorCancel); }},
        {"message pane", [&] { Click(kMessages); }, [](const State& s) { return s.Shown(23); },
         [&] { Click(kMessagesClose); }},
        {"game menu", [&] { Keys("Escape"); }, [](const State& s) { return s.Shown(36); },
         [&] { Keys("Escape"); }},
        {"evaluation", [&] { Keys("F8"); }, [](const State& s) { return s.Get("view") == "7"; }, nullptr},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.where);
        screen.open();
        ASSERT_TRUE(Until([&] { return screen.opened(Read()); })) << vltr.Err();
        if (!screen.close) {
            // The evaluation of a game whose conditions were all chosen and
            // all fit: Main Menu, which has the keys from the start, is the
            // one control that takes them, and Tab leaves them there.
            const auto onMenu = [](const State& s) {
                return s.ActiveControl().size() > 4 &&
                       s.ActiveControl().compare(s.ActiveControl().size() - 4, 4, " 123") == 0;
            };
            EXPECT_TRUE(onMenu(ReadUntil(onMenu))) << Read().ActiveControl();
            Keys("Tab");
            Keys("shift+Tab");
            EXPECT_TRUE(onMenu(Read())) << Read().ActiveControl();
            continue;
        }
        TabAndBack(screen.where);
        if (screen.close) {
            screen.close();
            ASSERT_TRUE(Until([&] { return !screen.opened(Read()); })) << vltr.Err();
        }
    }

    vltr.Signal(SIGKILL);
    vltr.Wait(60);
}

TEST_F(KeysWindow, ClicksLandWhereDrawnWhateverTheWindowsSize)
{
    ASSERT_NO_FATAL_FAILURE(StartGame());
    fakes::VltrProcess& vltr = *m_vltr;
    ASSERT_TRUE(Until([&] {
        Click(kSplash);
        return Read().Get("pane") == "MainMenuPane";
    })) << vltr.Err();

    // At the game's size, then larger and smaller: the pointer is read
    // where the picture is drawn under it, and Options as drawn opens
    // Options.
    for (const At size : {At{800, 600}, At{1000, 700}, At{600, 450}}) {
        SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
        if (size.x != m_width || size.y != m_height)
            ASSERT_NO_FATAL_FAILURE(Resize(size.x, size.y));
        PointerReadAt(kOptions);
        ClickDrawn(kOptions);
        ASSERT_TRUE(Until([&] { return Read().Get("pane") == "OptionsPane"; })) << vltr.Err();
        // The Graphics tab clicked, then clicked again without moving: the
        // first click put the Alerts tab under the pointer, which the second
        // opens.
        MoveOnto(kGraphicsTab);
        const std::string general = Under(ReadUntil([](const State& s) { return Under(s) == "282"; }));
        ASSERT_EQ(general, "282") << Read().Get("pointer");
        ClickInPlace();
        const std::string graphics = Under(ReadUntil([](const State& s) { return Under(s) == "292"; }));
        ASSERT_EQ(graphics, "292") << Read().Get("pointer");
        // The tab's own choices, in the frame's right half, are drawn anew.
        const xclient::Area choices = Grab(xclient::Area{m_width / 2, m_height / 4, m_width / 4, m_height / 2, {}});
        ClickInPlace();
        const auto onAlerts = [](const State& s) {
            return std::find(kAlertsTabButtons.begin(), kAlertsTabButtons.end(), Under(s)) != kAlertsTabButtons.end();
        };
        EXPECT_TRUE(onAlerts(ReadUntil(onAlerts)))
            << "a second click without moving did not open the tab under the pointer: " << Read().Get("pointer");
        EXPECT_TRUE(xclient::WaitFor([&] { return Grab(choices).rgb != choices.rgb; }, 10000))
            << "the Alerts tab's choices are not drawn";
        ClickDrawn(kOptionsClose);
        ASSERT_TRUE(Until([&] { return Read().Get("pane") == "MainMenuPane"; })) << vltr.Err();
    }

    // A game in a window larger than its picture: the estimate's close
    // button, a group's box in Choose a Tactic (clicked again where the
    // first click changed what lies under the pointer), the city's labels
    // box, a building of the city, open plaza and the building pane's Close,
    // the days box, the bar's national map button, a region and a row
    // of its pane's list (clicked again where the first click opened
    // another pane with another list), each clicked where it is drawn.
    ASSERT_NO_FATAL_FAILURE(Resize(1000, 700));
    ClickDrawn(kNewCampaign);
    ASSERT_TRUE(Until([&] { return Read().Get("pane") == "ScenarioSelectorPane"; })) << vltr.Err();
    ClickDrawn(kStart);
    ASSERT_TRUE(Until([&] {
        ClickDrawn(kSplash);
        return Read().Get("screen") == "InGameRoot";
    }, 3 * kLimitMs)) << vltr.Err();
    ClickDrawn(kEstimateClose);
    ASSERT_TRUE(Until([&] { return Read().Get("view") == "0"; })) << vltr.Err();

    // Choose a Tactic: a closed group's box clicked, then clicked again
    // without moving: the first click opens the group, drawing its items
    // below it and the box open under the pointer, which the second click
    // closes again.
    ClickDrawn(kStripTactic);
    ASSERT_TRUE(Until([&] { return Read().Shown(17); })) << vltr.Err();
    // The tree's column, from the item that has the keys once Tab gives
    // them to the tree.
    State keyed = Read();
    for (int tabs = 0; tabs < 12 && keyed.ActiveControl().find("TreeItem") == std::string::npos; ++tabs) {
        const std::string from = keyed.ActiveControl();
        Keys("Tab");
        keyed = ReadUntil([&](const State& s) { return s.ActiveControl() != from; });
    }
    ASSERT_NE(keyed.ActiveControl().find("TreeItem"), std::string::npos) << keyed.Get("active");
    const xclient::Area keyBox = keyed.ActiveBox();
    // A closed group in that column, looked for row by row.
    TreeRow group;
    for (int y = std::max(keyBox.y - 160, 0); y < std::min(keyBox.y + 200, 600) && group.state != "closed"; y += 4) {
        const At at{keyBox.x + keyBox.width / 2, y};
        MoveOnto(at);
        group = ItemUnder(ReadUntil([&](const State& s) {
            const At p = Pointer(s);
            return std::abs(p.x - at.x) <= 1 && std::abs(p.y - at.y) <= 1;
        }));
    }
    ASSERT_EQ(group.state, "closed") << "no closed group in the tree's column at x " << keyBox.x;
    const At groupBox{group.left - 6, (group.top + group.bottom) / 2};
    MoveOnto(groupBox);
    ASSERT_EQ(ItemUnder(ReadUntil([&](const State& s) { return ItemUnder(s).text == group.text; })).text, group.text)
        << Read().Get("pointer");
    // The rows below the group, as drawn in the window.
    const At belowFrom = Drawn(At{group.left, group.bottom + 1}, m_width, m_height);
    const At belowTo = Drawn(At{group.left + 120, group.bottom + 41}, m_width, m_height);
    const xclient::Area below = Grab(xclient::Area{belowFrom.x, belowFrom.y, belowTo.x - belowFrom.x,
                                                   belowTo.y - belowFrom.y, {}});
    ClickInPlace();
    const auto stateUnder = [&](const std::string& wanted) {
        return ItemUnder(ReadUntil([&](const State& s) {
                   return ItemUnder(s).text == group.text && ItemUnder(s).state == wanted;
               })).state;
    };
    ASSERT_EQ(stateUnder("open"), "open") << "the group's box did not open it: " << Read().Get("pointer.item");
    EXPECT_TRUE(xclient::WaitFor([&] { return Grab(below).rgb != below.rgb; }, 10000))
        << "the opened group's items are not drawn below it";
    const xclient::Area opened = Grab(below);
    ClickInPlace();
    EXPECT_EQ(stateUnder("closed"), "closed")
        << "a second click without moving did not close the group: " << Read().Get("pointer.item");
    EXPECT_TRUE(xclient::WaitFor([&] { return Grab(below).rgb != opened.rgb; }, 10000))
        << "the closed group's items are still drawn below it";
    ClickDrawn(kSelectorCancel);
    ASSERT_TRUE(Until([&] { return !Read().Shown(17); })) << vltr.Err();

    // Choose a Target: the pointer rests on the row below the Geographic
    // group closed by keys, the keys open the group again, and its first item now
    // lies under the pointer: a click there without moving chooses that
    // item, not the one the pointer was moved onto.
    ClickDrawn(kStripTarget);
    ASSERT_TRUE(Until([&] { return Read().Shown(18); })) << Read().Get("pointer") << vltr.Err();
    const xclient::Area targetItem = TabToTree();
    ASSERT_GT(targetItem.width, 0) << Read().Get("active");
    const At targetText{targetItem.x + targetItem.width / 2, targetItem.y + targetItem.height / 2};
    MoveOnto(targetText);
    ASSERT_EQ(ItemUnder(ReadUntil([&](const State& s) { return ItemUnder(s).text == "Geographic"; })).text,
              "Geographic")
        << Read().Get("pointer") << " " << Read().Get("pointer.item");
    // The group opens open; Left, with the keys on it, closes it.
    Keys("Left");
    const TreeRow geographic = ItemUnder(ReadUntil([&](const State& s) {
        return ItemUnder(s).text == "Geographic" && ItemUnder(s).state == "closed";
    }));
    ASSERT_EQ(geographic.state, "closed") << Read().Get("pointer.item");
    const At nextRow{targetText.x, geographic.bottom + (geographic.bottom - geographic.top) / 2};
    MoveOnto(nextRow);
    const TreeRow resting = ItemUnder(ReadUntil([&](const State& s) {
        const At p = Pointer(s);
        return std::abs(p.x - nextRow.x) <= 1 && std::abs(p.y - nextRow.y) <= 1 && !ItemUnder(s).text.empty();
    }));
    ASSERT_NE(resting.text, "") << Read().Get("pointer");
    ASSERT_NE(resting.text, "Geographic") << Read().Get("pointer.item");
    ASSERT_FALSE(resting.chosen) << Read().Get("pointer.item");
    Keys("Right");
    const TreeRow child = ItemUnder(ReadUntil([&](const State& s) { return ItemUnder(s).text != resting.text; }));
    ASSERT_NE(child.text, resting.text) << "Right did not open Geographic: " << Read().Get("pointer.item");
    ASSERT_FALSE(child.chosen) << Read().Get("pointer.item");
    // The row under the pointer, as drawn in the window.
    const At childFrom = Drawn(At{child.left, child.top}, m_width, m_height);
    const At childTo = Drawn(At{child.left + 80, child.bottom}, m_width, m_height);
    // Grabbed once the opened group is drawn whole (two grabs alike).
    xclient::Area childRow =
        Grab(xclient::Area{childFrom.x, childFrom.y, childTo.x - childFrom.x, childTo.y - childFrom.y, {}});
    xclient::WaitFor(
        [&] {
            const xclient::Area again = Grab(childRow);
            const bool steady = again.rgb == childRow.rgb;
            childRow = again;
            return steady;
        },
        10000);
    ClickInPlace();
    const TreeRow clicked =
        ItemUnder(ReadUntil([&](const State& s) { return ItemUnder(s).text == child.text && ItemUnder(s).chosen; }));
    EXPECT_TRUE(clicked.chosen) << "a click without moving did not choose " << child.text
                                << ", which the opened group put under the pointer: " << Read().Get("pointer.item");
    EXPECT_TRUE(xclient::WaitFor([&] { return Grab(childRow).rgb != childRow.rgb; }, 10000))
        << "the chosen item is not drawn chosen";
    Keys("Escape");
    ASSERT_TRUE(Until([&] { return !Read().Shown(18); })) << vltr.Err();


    const auto buildingLabels = [](const State& s) {
        int shown = -1;
        std::sscanf(s.Get("labels").c_str(), "buildings %d", &shown);
        return shown;
    };
    ASSERT_GT(buildingLabels(ReadUntil([&](const State& s) { return buildingLabels(s) > 0; })), 0)
        << Read().Get("labels");
    ClickDrawn(kLabelsBox);
    EXPECT_EQ(buildingLabels(ReadUntil([&](const State& s) { return buildingLabels(s) == 0; })), 0)
        << "the city's labels box as drawn: " << Read().Get("labels");
    // The city itself, no label over it: the Cathedral's wall clicked where
    // it is drawn opens the Cathedral's pane, and the pane's Close as drawn
    // closes it. Open plaza clicked where it is drawn opens no pane; the
    // labels box clicked after it, showing the labels, tells the click was
    // read (and the labels are hidden again for the next click).
    const std::string cathedral = "10 \"Cathedral of Morning Light\"";
    // Points of the pane's empty body, where the city shows without it.
    const auto paneDrawn = [&] {
        for (const At at : {At{200, 200}, At{250, 300}, At{400, 330}}) {
            const At drawn = Drawn(at, m_width, m_height);
            if (Grab(xclient::Area{drawn.x, drawn.y, 1, 1, {}}).rgb != std::vector<uint32_t>{kPaneBody})
                return false;
        }
        return true;
    };
    ClickDrawn(kCathedralWall);
    ASSERT_EQ(ReadUntil([&](const State& s) { return s.Get("info") == cathedral; }).Get("info"), cathedral)
        << "the Cathedral as drawn; the camera: " << Read().Get("camera");
    EXPECT_TRUE(xclient::WaitFor(paneDrawn, 10000)) << "the Cathedral's pane is not drawn";
    ClickDrawn(kInfoPaneClose);
    ASSERT_TRUE(Until([&] { return Read().Get("info").empty(); })) << Read().Get("info");
    EXPECT_TRUE(xclient::WaitFor([&] { return !paneDrawn(); }, 10000)) << "the closed pane is still drawn";
    for (const At plaza : kOpenPlaza) {
        SCOPED_TRACE("open plaza at " + std::to_string(plaza.x) + ", " + std::to_string(plaza.y));
        ClickDrawn(plaza);
        ClickDrawn(kLabelsBox);
        const State read =
            ReadUntil([&](const State& s) { return buildingLabels(s) > 0 || !s.Get("info").empty(); });
        EXPECT_EQ(read.Get("info"), "") << "open plaza as drawn opened a pane";
        ASSERT_GT(buildingLabels(read), 0) << "the labels box as drawn: " << read.Get("labels");
        ClickDrawn(kLabelsBox);
        ASSERT_EQ(buildingLabels(ReadUntil([&](const State& s) { return buildingLabels(s) == 0; })), 0)
            << Read().Get("labels");
    }
    // The days box, a number box: a letter the game cannot hold is not
    // taken, the digit after it is.
    ClickDrawn(kDaysBox);
    ASSERT_TRUE(Until([&] { return Read().ActiveControl().find("EditBox") != std::string::npos; }))
        << Read().Get("active");
    TypeCyrillicKa();
    Type("7");
    const std::string days = ReadUntil([](const State& s) {
                                 return s.ActiveText().find('7') != std::string::npos;
                             }).ActiveText();
    EXPECT_EQ(days.find_first_not_of("0123456789"), std::string::npos) << days;
    EXPECT_NE(days.find('7'), std::string::npos) << days;
    ClickDrawn(kNationalMapButton);
    ASSERT_TRUE(Until([&] { return Read().Get("view") == "1"; })) << Read().Get("pointer") << vltr.Err();
    ClickDrawn(kEasternPlains);
    ASSERT_TRUE(Until([&] { return Read().Shown(11); })) << Read().Get("shown");

    // The region's list: its second row clicked, then clicked again without
    // moving. The first click opens the pane of that row's place where the
    // region's pane was drawn, and a row of the place's own list (the groups
    // present) now lies under the pointer: the second click opens that
    // row's group, not the place again.
    const auto near = [](const State& s, At at) {
        const At p = Pointer(s);
        return std::abs(p.x - at.x) <= 1 && std::abs(p.y - at.y) <= 1;
    };
    // The second row's top and bottom, found down the list's column.
    int top = -1, bottom = -1;
    for (int y = kRegionListTop.y; y < kRegionListTop.y + 100 && bottom < 0; y += 2) {
        const At at{kRegionListTop.x, y};
        MoveOnto(at);
        const int under = ListUnder(ReadUntil([&](const State& s) { return near(s, at); })).under;
        if (under == 1 && top < 0)
            top = y;
        else if (under != 1 && top >= 0)
            bottom = y;
    }
    ASSERT_GE(top, 0) << "the region's list has no second row: " << Read().Get("pointer.list");
    ASSERT_GE(bottom, 0) << Read().Get("pointer.list");
    const At onRow{kRegionListTop.x, (top + bottom) / 2};
    MoveOnto(onRow);
    const ListRow place = ListUnder(
        ReadSettled("pointer.list", [&](const State& s) { return near(s, onRow) && ListUnder(s).under == 1; }));
    ASSERT_EQ(place.under, 1) << Read().Get("pointer") << " " << Read().Get("pointer.list");
    ClickInPlace();
    const State placeShown = ReadSettled("pointer.list", [&](const State& s) {
        return s.InfoTitle() == place.text && ListUnder(s).list != place.list && ListUnder(s).under >= 0;
    });
    ASSERT_EQ(placeShown.InfoTitle(), place.text) << "the row's click did not open " << place.text;
    const ListRow present = ListUnder(placeShown);
    ASSERT_NE(present.list, place.list) << "the region's list is still under the pointer: "
                                        << placeShown.Get("pointer");
    ASSERT_GE(present.under, 0) << "no row of " << place.text << "'s list under the pointer: "
                                << placeShown.Get("pointer") << " " << placeShown.Get("pointer.list");
    // A click on the same spot within the double-click time of the first
    // is the second click of a double click, which opens nothing more: the
    // player clicks again once it has passed, the row still under the
    // pointer.
    const auto placeSeen = std::chrono::steady_clock::now();
    const ListRow again = ListUnder(ReadSettled("pointer.list", [&](const State& s) {
        return std::chrono::steady_clock::now() - placeSeen > std::chrono::milliseconds(2 * kDoubleClickMs) &&
               ListUnder(s).list == present.list;
    }));
    ASSERT_EQ(again.text, present.text) << Read().Get("pointer.list");
    // The row under the pointer, as drawn in the window once the place's
    // pane is drawn whole (two grabs alike).
    const At rowFrom = Drawn(At{onRow.x - 60, onRow.y - 6}, m_width, m_height);
    const At rowTo = Drawn(At{onRow.x + 60, onRow.y + 6}, m_width, m_height);
    xclient::Area rowDrawn = Grab(xclient::Area{rowFrom.x, rowFrom.y, rowTo.x - rowFrom.x, rowTo.y - rowFrom.y, {}});
    xclient::WaitFor(
        [&] {
            const xclient::Area later = Grab(rowDrawn);
            const bool steady = later.rgb == rowDrawn.rgb;
            rowDrawn = later;
            return steady;
        },
        10000);
    ClickInPlace();
    EXPECT_EQ(ReadUntil([&](const State& s) { return s.InfoTitle() == present.text; }).InfoTitle(), present.text)
        << "a second click without moving did not open " << present.text << ", the row of " << place.text
        << "'s list that the first click put under the pointer";
    EXPECT_TRUE(xclient::WaitFor([&] { return Grab(rowDrawn).rgb != rowDrawn.rgb; }, 10000))
        << "the pane of " << present.text << " is not drawn over the list";

    vltr.Signal(SIGKILL);
    vltr.Wait(60);
}

// Saves as a player meets them, with the pointer and the keys: Options'
// Apply with "App.ini" read-only keeps the tab open and says why, the file
// as it was; saving over a save asks first (No keeps the old file, Yes replaces it); with the
// saves folder read-only the failure of a save, and of the autosave a
// turn brings, is told on screen; Load from a game and Back goes on with
// the same day; the Load list's bar dragged to its bottom shows the last
// save, which loads.
TEST_F(KeysWindow, SavesAskBeforeReplacingAndTellEveryFailure)
{
    // The autosave comes every 7 days; ending a turn with nothing
    // submitted does not ask.
    m_work.Write("App.ini", "[ApplicationSettings]\nWindowed = 1\nScreenWidth = 800\nScreenHeight = 600\n"
                            "ColorDepth = 32\n[options]\nautosave = 0\nsubmitalert = 1\n");
    ASSERT_NO_FATAL_FAILURE(StartGame());
    fakes::VltrProcess& vltr = *m_vltr;
    constexpr At kSaveCancel{324, 330}, kAdvance{755, 511}, kLoadBack{94, 548}, kLoadButton{702, 547};
    constexpr At kOptionsApply{280, 497};
    ASSERT_TRUE(Until([&] {
        Click(kSplash);
        return Read().Get("pane") == "MainMenuPane";
    })) << vltr.Err();

    // The settings file read-only: Apply keeps the choices for the run and
    // the tab open, saying why under its buttons; the file stays as it was.
    const std::filesystem::path settings = m_work.Path() / "App.ini";
    const std::string settingsBefore = xclient::ReadFile(settings.string());
    ASSERT_EQ(::chmod(settings.c_str(), 0444), 0);
    Click(kOptions);
    ASSERT_TRUE(Until([&] { return Read().Get("pane") == "OptionsPane"; })) << vltr.Err();
    Click(kOptionsApply);
    const State optionsRefused = ReadUntil([](const State& s) { return !s.Get("options.error").empty(); });
    EXPECT_EQ(optionsRefused.Get("options.error"),
              "Your options were not saved in App.ini: the file is read-only. They stay in force until you quit.");
    EXPECT_EQ(optionsRefused.Get("pane"), "OptionsPane");
    EXPECT_EQ(xclient::ReadFile(settings.string()), settingsBefore);
    ASSERT_EQ(::chmod(settings.c_str(), 0644), 0);
    Click(kOptionsClose);
    ASSERT_TRUE(Until([&] { return Read().Get("pane") == "MainMenuPane"; })) << vltr.Err();
    Click(kNewCampaign);
    ASSERT_TRUE(Until([&] { return Read().Get("pane") == "ScenarioSelectorPane"; })) << vltr.Err();
    Click(kStart);
    ASSERT_TRUE(Until([&] {
        Click(kSplash);
        return Read().Get("screen") == "InGameRoot";
    }, 3 * kLimitMs)) << vltr.Err();
    Click(kEstimateClose);
    ASSERT_TRUE(Until([&] { return Read().Get("view") == "0"; })) << vltr.Err();

    const std::filesystem::path saves = m_work.Path() / "Saves";
    const std::filesystem::path notes = saves / "Notes One.sav";
    const auto inode = [](const std::filesystem::path& p) {
        struct stat st{};
        return ::stat(p.c_str(), &st) == 0 ? static_cast<long long>(st.st_ino) : -1ll;
    };
    const auto openSave = [&] {
        Keys("Escape");
        ASSERT_TRUE(Until([&] { return Read().Shown(36); })) << vltr.Err();
        Click(kMenuSave);
        ASSERT_TRUE(Until([&] { return Read().Shown(37); })) << vltr.Err();
    };
    // A first save of the name.
    ASSERT_NO_FATAL_FAILURE(openSave());
    KeysThenType("ctrl+a", "Notes One");
    ASSERT_EQ(ReadUntil([](const State& s) { return s.ActiveText() == "Notes One"; }).ActiveText(), "Notes One");
    Click(kSaveButton);
    ASSERT_TRUE(Until([&] { return std::filesystem::exists(notes) && !Read().Shown(37); })) << vltr.Err();
    const long long first = inode(notes);

    // The same name again: a question, not a save. No (Cancel's place):
    // back to the box with the name, the file as it was.
    ASSERT_NO_FATAL_FAILURE(openSave());
    KeysThenType("ctrl+a", "Notes One");
    ASSERT_EQ(ReadUntil([](const State& s) { return s.ActiveText() == "Notes One"; }).ActiveText(), "Notes One");
    Click(kSaveButton);
    const State asked = ReadUntil([](const State& s) { return !s.Get("save.title").empty() && s.Get("save.title") != "Save Game"; });
    EXPECT_EQ(asked.Get("save.title"), "Replace the saved game \"Notes One\"?");
    EXPECT_TRUE(asked.Shown(37));
    Click(kSaveCancel);
    const State declined = ReadUntil([](const State& s) { return s.Get("save.title") == "Save Game"; });
    EXPECT_EQ(declined.Get("save.title"), "Save Game");
    EXPECT_TRUE(declined.Shown(37));
    EXPECT_EQ(declined.ActiveText(), "Notes One");
    EXPECT_EQ(inode(notes), first) << "No replaced the save";
    // Yes replaces it.
    Click(kSaveButton);
    ASSERT_EQ(ReadUntil([](const State& s) { return s.Get("save.title").rfind("Replace", 0) == 0; }).Get("save.title"),
              "Replace the saved game \"Notes One\"?");
    Click(kSaveButton);
    EXPECT_TRUE(Until([&] { return inode(notes) != first && !Read().Shown(37); })) << vltr.Err();

    // The saves folder read-only: the player's save and the autosave fail,
    // each told on screen with its cause.
    std::filesystem::permissions(saves, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                            std::filesystem::perms::group_read | std::filesystem::perms::group_exec);
    ASSERT_NO_FATAL_FAILURE(openSave());
    KeysThenType("ctrl+a", "Blocked");
    Click(kSaveButton);
    const State refused = ReadUntil([](const State& s) { return s.Shown(38); });
    EXPECT_NE(refused.Get("save.error").find("not saved"), std::string::npos) << refused.Get("save.error");
    EXPECT_NE(refused.Get("save.error").find("read-only"), std::string::npos) << refused.Get("save.error");
    Keys("Escape");
    ASSERT_TRUE(Until([&] { return !Read().Shown(38); })) << vltr.Err();
    Keys("Escape");
    ASSERT_TRUE(Until([&] { return !Read().Shown(37); })) << vltr.Err();
    if (Read().Shown(36))
        Keys("Escape");
    // Seven days a turn; turns until one passes an autosave day, closing
    // first what a day brings (an urgent message).
    ClickDrawn(kDaysBox);
    ASSERT_TRUE(Until([&] { return Read().ActiveControl().find("EditBox") != std::string::npos; }))
        << Read().Get("active");
    KeysThenType("ctrl+a", "7");
    Keys("Return");
    // What a day may bring up over the map.
    constexpr int kDayPanes[] = {23, 28, 32, 33, 35};
    State told;
    for (int step = 0; step < 40; ++step) {
        told = ReadUntil([](const State& s) { return s.Get("turn").rfind("idle", 0) == 0 || s.Shown(38); });
        if (told.Shown(38))
            break;
        bool closed = false;
        for (const int pane : kDayPanes) {
            if (told.Shown(pane) && !closed) {
                Keys("Escape");
                Until([&] { return !Read().Shown(pane); });
                closed = true;
            }
        }
        if (closed)
            continue;
        const std::string date = told.Get("date");
        Click(kAdvance);
        // Until the day moves on, or a day's pane comes up (the turn waits
        // for it to close).
        Until([&] {
            const State now = Read();
            bool brought = false;
            for (const int pane : kDayPanes)
                brought = brought || now.Shown(pane);
            return brought || now.Shown(38) || now.Get("date") != date || now.Get("turn").rfind("busy", 0) == 0;
        });
    }
    ASSERT_TRUE(told.Shown(38)) << "no failed autosave told on screen by " << told.Get("date") << vltr.Err();
    EXPECT_NE(told.Get("save.error").find("Autosave failed"), std::string::npos) << told.Get("save.error");
    EXPECT_NE(told.Get("save.error").find("read-only"), std::string::npos) << told.Get("save.error");
    Keys("Escape");
    ASSERT_TRUE(Until([&] { return !Read().Shown(38); })) << vltr.Err();
    std::filesystem::permissions(saves, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                            std::filesystem::perms::group_exec);

    // Load from the game, then Back: the same game, the same day.
    const std::string day = ReadUntil([](const State& s) { return !s.Get("date").empty(); }).Get("date");
    Keys("Escape");
    ASSERT_TRUE(Until([&] { return Read().Shown(36); })) << vltr.Err();
    Click(kMenuLoad);
    Click(kLoadYes);
    ASSERT_TRUE(Until([&] { return Read().Get("pane") == "LoadSavedGamePane"; })) << vltr.Err();
    Click(kLoadBack);
    ASSERT_TRUE(Until([&] {
        Click(kSplash);
        return Read().Get("screen") == "InGameRoot";
    }, 3 * kLimitMs)) << "Back left the game: " << Read().Get("pane") << vltr.Err();
    EXPECT_EQ(ReadUntil([](const State& s) { return !s.Get("date").empty(); }).Get("date"), day);

    // Enough saves for the Load list to scroll, the last with an underscore.
    for (int i = 1; i <= 20; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Save %02d.sav", i);
        std::filesystem::copy_file(notes, saves / name, std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::copy_file(notes, saves / "zz_bottom.sav", std::filesystem::copy_options::overwrite_existing);
    // The game goes on in the view it was left in; Escape closes what the
    // load brought up (its messages), then opens the game menu.
    EXPECT_EQ(ReadUntil([](const State& s) { return !s.Get("view").empty(); }).Get("view"), "0");
    for (int i = 0; i < 6 && !Read().Shown(36); ++i) {
        const std::string before = Read().Get("shown");
        Keys("Escape");
        Until([&] { return Read().Get("shown") != before; }, 10000);
    }
    ASSERT_TRUE(Read().Shown(36)) << Read().Get("shown") << vltr.Err();
    Click(kMenuLoad);
    Click(kLoadYes);
    const State list = ReadUntil([](const State& s) { return s.Get("pane") == "LoadSavedGamePane" && !s.Get("saves.thumb").empty(); });
    ASSERT_FALSE(list.Get("saves.thumb").empty()) << list.Get("saves") << vltr.Err();
    const std::string chosen = list.Get("saves");
    int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0, tx0 = 0, ty0 = 0, tx1 = 0, ty1 = 0;
    std::istringstream(list.Get("saves.bar")) >> bx0 >> by0 >> bx1 >> by1;
    std::istringstream(list.Get("saves.thumb")) >> tx0 >> ty0 >> tx1 >> ty1;
    ASSERT_GT(ty1 - ty0, 2) << "the bar has no thumb: " << list.Get("saves.thumb");
    EXPECT_EQ(list.Get("saves.thumb").find("hidden"), std::string::npos) << list.Get("saves.thumb");
    // A click on the bar below its thumb chooses no row.
    if (by1 - 4 > ty1 + 2) {
        Click(At{(bx0 + bx1) / 2, (ty1 + by1) / 2});
        const State clicked = ReadSettled("saves", [](const State&) { return true; });
        EXPECT_EQ(clicked.Get("saves").substr(0, clicked.Get("saves").find(" top")),
                  chosen.substr(0, chosen.find(" top")))
            << "a click on the bar chose a row";
    }
    // The thumb dragged to the bar's bottom: the last row in view.
    const State before = Read();
    std::istringstream(before.Get("saves.thumb")) >> tx0 >> ty0 >> tx1 >> ty1;
    const std::string w = std::to_string(m_window);
    xclient::Shell(Env() + "xdotool mousemove --window " + w + " " + std::to_string((tx0 + tx1) / 2) + " " +
                   std::to_string((ty0 + ty1) / 2) + " mousedown 1 mousemove --window " + w + " " +
                   std::to_string((tx0 + tx1) / 2) + " " + std::to_string((ty0 + ty1) / 2 + 20) +
                   " mousemove --window " + w + " " + std::to_string((tx0 + tx1) / 2) + " " + std::to_string(by1 + 40) +
                   " mouseup 1");
    const State dragged = ReadSettled("saves.thumb", [](const State&) { return true; });
    int dx0 = 0, dy0 = 0, dx1 = 0, dy1 = 0;
    std::istringstream(dragged.Get("saves.thumb")) >> dx0 >> dy0 >> dx1 >> dy1;
    EXPECT_GE(dy1, by1 - 3) << "the thumb did not reach the bar's bottom: " << dragged.Get("saves.thumb") << " in "
                            << dragged.Get("saves.bar");
    EXPECT_EQ(dragged.Get("saves").substr(0, dragged.Get("saves").find(" top")),
              before.Get("saves").substr(0, before.Get("saves").find(" top")))
        << "the drag chose a row";
    // The last row, found under the pointer near the list's bottom, then
    // Load.
    ListRow last;
    for (int y = by1 - 2; y > by0 && last.text != "zz_bottom"; y -= 4) {
        xclient::Shell(Env() + "xdotool mousemove --window " + w + " " + std::to_string(bx0 - 60) + " " +
                       std::to_string(y));
        last = ListUnder(ReadUntil([&](const State& s) { return Pointer(s).y == y; }));
    }
    ASSERT_EQ(last.text, "zz_bottom") << Read().Get("pointer.list");
    ClickInPlace();
    EXPECT_NE(ReadUntil([](const State& s) { return s.Get("saves").find("\"zz_bottom\"") != std::string::npos; })
                  .Get("saves")
                  .find("\"zz_bottom\""),
              std::string::npos);
    Click(kLoadButton);
    State seen;
    EXPECT_TRUE(Until([&] {
        Click(kSplash);
        seen = Read();
        return seen.Get("screen") == "InGameRoot";
    }, 3 * kLimitMs)) << [&] {
        std::string all;
        for (const auto& [name, value] : seen.values)
            all += name + "=" + value + "\n";
        return all;
    }() << vltr.Err();

    vltr.Signal(SIGKILL);
    vltr.Wait(60);
}

}  // namespace keys_window
