// The device-selection dialog run on the window layer's dialog model with a
// scripted user, over the recording device's adapters; and the settings
// mapped onto the renderer's creation and re-creation.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DX9Select.h"
#include "FakeApplication.h"
#include "NiDX9Renderer.h"
#include "RendererTestSupport.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowSystem.h"

using namespace platform::win32;
namespace d3d = platform::d3d9;

namespace {

// The application's display fields as the dialog takes them.
struct Settings {
    // These defaults give 800 x 600 x 32 full screen, a mode the recording adapter offers, so an
    // untouched dialog hands them back unchanged.
    uint32_t adapter = 0;
    int32_t colorDepth = 32, width = 800, height = 600, backBuffers = 1;
    bool fullScreen = true, refDevice = false, stencil = false, noTnL = false, vblank = false, deepDepth = true;

    // The dialog writes the user's choices back into these fields, so a test compares the same
    // object after the call. True means the dialog ended with OK.
    bool Show(bool cancelAllowed)
    {
        return DX9Select::ShowDialog(adapter, colorDepth, width, height, backBuffers, fullScreen, refDevice, stencil,
                                     noTnL, vblank, deepDepth, cancelAllowed);
    }
};

class DeviceSelect : public fakes::RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        // DX9Select keeps static state between calls; it is reset here and again in TearDown so
        // that no test inherits another's.
        DX9Select::Reset();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "DeviceSelectTest";
        RegisterClassA(&wc);
        // The top-level window and its child have different handles and sizes, which lets the
        // creation tests tell which of them became the device window.
        m_hMain = CreateWindowExA(0, "DeviceSelectTest", "main", WS_CAPTION | WS_SYSMENU, 30, 40, 800, 600, nullptr,
                                  nullptr, nullptr, nullptr);
        m_hRender = CreateWindowExA(0, "DeviceSelectTest", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 640, 480, m_hMain,
                                    nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        // The renderer goes before the windows it may be bound to. Destroying the main window
        // takes the child m_hRender with it.
        m_renderer = nullptr;
        DestroyWindow(m_hMain);
        // An empty script keeps unused commands from reaching the next test's dialog.
        SetDialogScript({});
        DX9Select::Reset();
        RendererTest::TearDown();
    }
    // What the user saw when the dialog opened: the lists are emptied as it
    // ends, so they are read by the script.
    DialogCommand Peek(std::function<void(HWND)> fn) { return InspectDialog(std::move(fn)); }

    ScopedHeadlessWindows m_windows;
    HWND m_hMain = nullptr;
    HWND m_hRender = nullptr;
};

// Returns the texts in the list's own order and drops the item data; the adapter test reads the
// data itself.
std::vector<std::string> ItemTexts(HWND dialog, int id)
{
    std::vector<std::string> out;
    for (auto& [text, data] : GetComboItems(GetDlgItem(dialog, id)))
        out.push_back(text);
    return out;
}

// CB_GETCURSEL answers -1 when nothing is selected, which SelectedText must check before indexing.
int Selection(HWND dialog, int id) { return int(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0)); }

// An empty or unselected list gives an empty string instead of an index out of range.
std::string SelectedText(HWND dialog, int id)
{
    int at = Selection(dialog, id);
    auto items = ItemTexts(dialog, id);
    return at >= 0 && size_t(at) < items.size() ? items[size_t(at)] : std::string();
}

// --- The template

TEST_F(DeviceSelect, TemplateFitsItsBufferAndTheLayerReadsEveryControlBack)
{
    size_t used = 0;
    uint8_t* bytes = DX9Select::BuildDialogTemplate(&used);
    ASSERT_NE(bytes, nullptr);
    EXPECT_GT(used, 1000u);
    EXPECT_LE(used, DX9Select::TEMPLATE_BYTES);
    // Everything behind the reported size must still be zero. A builder that wrote more than it
    // counted would show up here.
    for (size_t i = used; i < DX9Select::TEMPLATE_BYTES; ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;

    // A template cut short anywhere inside is refused, never read past.
    auto proc = [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; };
    // The cuts fall in the header, among the early controls, halfway, and two bytes before the
    // end. DialogBoxIndirectParam reports failure with -1, which is distinct from any value the
    // dialog could have ended with here.
    for (size_t cut : {size_t(10), size_t(100), used / 2, used - 2})
        EXPECT_EQ(DialogBoxIndirectParamA(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes), cut, nullptr, proc, 0),
                  -1)
            << cut;
    // The template is allocated with new[] and belongs to the caller.
    delete[] bytes;

    // Run for real: the title, the classes, texts, styles and identifiers.
    ClearRecordedCalls();
    Settings s;
    // No script is set, and a dialog whose script has run out ends with OK, so Show returns true.
    ASSERT_TRUE(s.Show(true));
    // The call is recorded with the title held in the template. The snapshot below carries another
    // one, because the title is replaced while the dialog runs.
    EXPECT_EQ(CountRecordedCalls("DialogBoxIndirectParam(\"Select Desired Direct3D Device\", 22 controls)"), 1u);
    DialogSnapshot snap = LastDialog();
    EXPECT_EQ(snap.title, "Select DX9 Display Device");
    // Stops the test on a wrong count, since the table below indexes controls up to 21.
    ASSERT_EQ(snap.controls.size(), 22u);
    struct Expected {
        int index;
        const char* className;
        const char* text;
        int id;
        DWORD style;
    };
    // A sample of the 22 controls, by position in the template. The labels and the group box carry
    // the id -1.
    const Expected expected[] = {
        {0, "BUTTON", "OK", IDOK, WS_TABSTOP},
        {3, "COMBOBOX", "", DX9Select::ID_ADAPTERS, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
        {4, "STATIC", "Adapter", -1, SS_LEFT},
        {8, "BUTTON", "Use Desktop Window", DX9Select::ID_WINDOWED, BS_AUTORADIOBUTTON | WS_GROUP},
        {10, "COMBOBOX", "", DX9Select::ID_MODES, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {14, "BUTTON", "Use 24/32-bit ZBuffer if available", DX9Select::ID_DEEP_DEPTH, BS_AUTOCHECKBOX | WS_TABSTOP},
        {20, "STATIC", "Backbuffers", -1, SS_CENTER},
        {21, "BUTTON", "", -1, BS_GROUPBOX | WS_TABSTOP},
    };
    for (const Expected& e : expected) {
        const ControlSnapshot& c = snap.controls[size_t(e.index)];
        EXPECT_EQ(c.className, e.className) << e.index;
        EXPECT_EQ(c.text, e.text) << e.index;
        EXPECT_EQ(c.id, e.id) << e.index;
        // WS_CHILD and WS_VISIBLE are common to these controls, so the table leaves them out and
        // they are added here.
        EXPECT_EQ(c.style, e.style | WS_CHILD | WS_VISIBLE) << e.index;
    }
}

// --- The dialog

struct DialogCase {
    const char* name;
    // What the dialog is given; the out field holds what the same fields must contain afterwards,
    // whether or not it was accepted.
    Settings in;
    bool cancelAllowed;
    // Played in order once the dialog is open. If no command closes it, it ends with OK.
    std::vector<DialogCommand> script;
    bool result;
    Settings out;
};

// Each case feeds stored settings and a script to the dialog, then compares all eleven fields, so
// a choice that leaks into another field is caught as well.
TEST_F(DeviceSelect, ChoicesComeBackOnlyWithOk)
{
    // Holds 1280 x 1024 x 32, a mode the recording adapter does not offer. In full screen that
    // forces the fallback; windowed, it comes back as it went in.
    Settings fullHd;
    fullHd.width = 1280;
    fullHd.height = 1024;
    Settings s16 = Settings{};
    s16.colorDepth = 16;
    Settings windowed1280 = fullHd;
    windowed1280.fullScreen = false;
    Settings fallback = fullHd;
    fallback.width = 640;
    fallback.height = 480;
    fallback.colorDepth = 16;
    // One click on each box flips its setting: stencil, noTnL and vblank turn on, while deepDepth
    // starts on and turns off.
    Settings picked = Settings{};
    picked.width = 1024;
    picked.height = 768;
    picked.backBuffers = 3;
    picked.stencil = true;
    picked.noTnL = true;
    picked.vblank = true;
    picked.deepDepth = false;
    // Choosing REF changes the device and also costs the stored mode, so the fallback values are
    // expected along with refDevice.
    Settings ref = fallback;
    ref.refDevice = true;

    const DialogCase cases[] = {
        // The first run: Cancel is greyed, so the click does nothing.
        {"first run", Settings{}, false, {ClickButton(IDCANCEL)}, true, Settings{}},
        {"cancelled", fullHd, true, {ClickButtonText("Use Desktop Window"), ClickButton(IDCANCEL)}, false, fullHd},
        {"stored mode kept", s16, true, {}, true, s16},
        {"windowed keeps the stored mode", fullHd, true, {ClickButtonText("Use Desktop Window")}, true,
         windowed1280},
        {"unknown mode falls back to 640 x 480 x 16", fullHd, true, {}, true, fallback},
        {"mode, buffers and boxes",
         Settings{},
         true,
         {SelectItemText(DX9Select::ID_MODES, "1024 x 768 x 32"), ClickButtonText("3"),
          ClickButton(DX9Select::ID_STENCIL), ClickButton(DX9Select::ID_HARDWARE_TNL),
          ClickButton(DX9Select::ID_WAIT_VBLANK), ClickButton(DX9Select::ID_DEEP_DEPTH)},
         true,
         picked},
        // REF re-reads the modes: the stored one is not among them.
        {"reference device", fullHd, true, {SelectItemText(DX9Select::ID_DEVICE_TYPE, "REF")}, true, ref},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetDialogScript(c.script);
        // The dialog works on a copy, so the case's input stays as written. For the cancelled case
        // the copy must still equal fullHd, although the windowed button was clicked first.
        Settings s = c.in;
        EXPECT_EQ(s.Show(c.cancelAllowed), c.result);
        EXPECT_EQ(s.adapter, c.out.adapter);
        EXPECT_EQ(s.width, c.out.width);
        EXPECT_EQ(s.height, c.out.height);
        EXPECT_EQ(s.colorDepth, c.out.colorDepth);
        EXPECT_EQ(s.backBuffers, c.out.backBuffers);
        EXPECT_EQ(s.fullScreen, c.out.fullScreen);
        EXPECT_EQ(s.refDevice, c.out.refDevice);
        EXPECT_EQ(s.stencil, c.out.stencil);
        EXPECT_EQ(s.noTnL, c.out.noTnL);
        EXPECT_EQ(s.vblank, c.out.vblank);
        EXPECT_EQ(s.deepDepth, c.out.deepDepth);
        // LastDialog describes the dialog after it has closed, so the Cancel button can still be
        // examined.
        DialogSnapshot snap = LastDialog();
        const ControlSnapshot* cancel = snap.Find(IDCANCEL);
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->enabled, c.cancelAllowed);
    }
}

// Runs the same dialog through the application, where the presence of stored settings decides
// whether Cancel is allowed.
TEST_F(DeviceSelect, TheApplicationsFirstRunCannotBeCancelled)
{
    fakes::AppTestScope scope;
    std::vector<std::string> log;
    fakes::LoggingApplication app(&log);
    // No "App.ini": the user must choose, so Cancel does nothing.
    SetDialogScript({ClickButton(IDCANCEL), ClickButtonText("Use Desktop Window")});
    // The Cancel click is swallowed, the windowed button is then pressed, and the end of the
    // script accepts. The choice must arrive in m_bFullscreen.
    EXPECT_TRUE(app.ConfigureDisplay());
    DialogSnapshot first = LastDialog();
    ASSERT_NE(first.Find(IDCANCEL), nullptr);
    EXPECT_FALSE(first.Find(IDCANCEL)->enabled);
    EXPECT_FALSE(app.m_bFullscreen);

    // Settings stored now: forced again, the dialog can be cancelled.
    scope.Work().Write("App.ini", fakes::WindowedSettings());
    app.m_bForceDeviceDialog = true;
    SetDialogScript({ClickButton(IDCANCEL)});
    // This time Cancel works, and ConfigureDisplay passes the refusal on to its caller as false.
    EXPECT_FALSE(app.ConfigureDisplay());
    DialogSnapshot second = LastDialog();
    ASSERT_NE(second.Find(IDCANCEL), nullptr);
    EXPECT_TRUE(second.Find(IDCANCEL)->enabled);
}

// One dialog is photographed four times: on opening, after Advanced, after the windowed button,
// and after returning to full screen with REF chosen.
TEST_F(DeviceSelect, ListsFollowTheRenderingModeAndDevice)
{
    d3d::RecordingConfig config;
    config.profile.refDevice = false;  // REF cannot be described
    // The changed configuration has to be installed before Show, which reads the adapters from it.
    Install(config);
    // Holds copies of texts and states, because the controls are gone by the time the expectations
    // are checked.
    struct Seen {
        std::vector<std::string> adapters, devices, modes;
        std::string device, mode;
        bool modesEnabled = false;
        std::string advanced;
        int height = 0;
    };
    std::vector<Seen> seen;
    // The same command appears four times in the script, and each run appends one entry to seen.
    // It captures locals by reference, so the dialog has to end within this test.
    auto peek = Peek([&](HWND dialog) {
        Seen s;
        s.adapters = ItemTexts(dialog, DX9Select::ID_ADAPTERS);
        s.devices = ItemTexts(dialog, DX9Select::ID_DEVICE_TYPE);
        s.modes = ItemTexts(dialog, DX9Select::ID_MODES);
        s.device = SelectedText(dialog, DX9Select::ID_DEVICE_TYPE);
        s.mode = SelectedText(dialog, DX9Select::ID_MODES);
        s.modesEnabled = IsWindowEnabled(GetDlgItem(dialog, DX9Select::ID_MODES));
        char text[32];
        GetDlgItemTextA(dialog, DX9Select::ID_ADVANCED, text, sizeof text);
        s.advanced = text;
        RECT r{};
        GetWindowRect(dialog, &r);
        s.height = r.bottom - r.top;
        seen.push_back(s);
    });
    SetDialogScript({peek, ClickButtonText("Advanced >>>"), peek, ClickButtonText("Use Desktop Window"), peek,
                     ClickButtonText("Fullscreen Mode"), SelectItemText(DX9Select::ID_DEVICE_TYPE, "REF"), peek});
    Settings s;
    // With a depth of 16 the selection has to be the last mode, 800 x 600 x 16. Matching on the
    // size alone would stop at the 32-bit entry of the same size.
    s.colorDepth = 16;
    ASSERT_TRUE(s.Show(true));
    // Four entries prove that each peek ran, and they make the indexing below valid.
    ASSERT_EQ(seen.size(), 4u);

    // In the enumeration's order (unsorted list).
    const std::vector<std::string> allModes = {"640 x 480 x 32", "800 x 600 x 32", "1024 x 768 x 32",
                                               "640 x 480 x 16", "800 x 600 x 16"};
    // The adapter appears under the description from its identifier, not under a number.
    EXPECT_EQ(seen[0].adapters, std::vector<std::string>{"Recording display adapter"});
    EXPECT_EQ(seen[0].devices, (std::vector<std::string>{"HAL", "REF"}));
    EXPECT_EQ(seen[0].device, "HAL");
    EXPECT_EQ(seen[0].modes, allModes);
    EXPECT_EQ(seen[0].mode, "800 x 600 x 16");
    EXPECT_TRUE(seen[0].modesEnabled);
    EXPECT_EQ(seen[0].advanced, "Advanced >>>");
    // The height is measured on the window itself: the Advanced button changes the dialog's size
    // as well as its own text.
    EXPECT_EQ(seen[0].height, DX9Select::BASIC_HEIGHT);
    EXPECT_EQ(seen[1].advanced, "Advanced <<<");
    EXPECT_EQ(seen[1].height, DX9Select::ADVANCED_HEIGHT);
    // Windowed: no modes to choose, the list greyed.
    EXPECT_TRUE(seen[2].modes.empty());
    EXPECT_FALSE(seen[2].modesEnabled);
    // REF without a valid description: the mode list empties.
    EXPECT_EQ(seen[3].device, "REF");
    EXPECT_TRUE(seen[3].modes.empty());
    // The dialog is in full screen here, so it is the missing REF description that greys the list,
    // not the windowed mode.
    EXPECT_FALSE(seen[3].modesEnabled);
}

TEST_F(DeviceSelect, AdaptersAreListedByNameAndTheStoredOneIsSelected)
{
    d3d::RecordingConfig config;
    // Copied from the first adapter, so the two differ only in name and the order of the list can
    // depend on nothing else.
    d3d::AdapterProfile second = config.profile.adapters[0];
    std::strcpy(second.identifier.Description, "Another adapter");
    config.profile.adapters.push_back(second);
    Install(config);
    std::vector<std::pair<std::string, LPARAM>> items;
    std::string selected;
    SetDialogScript({Peek([&](HWND dialog) {
        // Each item's data is the adapter's index. Since the box sorts by name, the row number
        // cannot serve for that: row 0 holds adapter 1.
        items = GetComboItems(GetDlgItem(dialog, DX9Select::ID_ADAPTERS));
        selected = SelectedText(dialog, DX9Select::ID_ADAPTERS);
    })});
    Settings s;
    s.adapter = 0;
    ASSERT_TRUE(s.Show(true));
    // Sorted: adapter 1 comes first, yet adapter 0 stays the choice.
    EXPECT_EQ(items, (std::vector<std::pair<std::string, LPARAM>>{{"Another adapter", 1},
                                                                   {"Recording display adapter", 0}}));
    EXPECT_EQ(selected, "Recording display adapter");
    EXPECT_EQ(s.adapter, 0u);

    // The chosen text sits in row 0, yet the setting must become 1. An implementation that
    // returned the row would fail here.
    SetDialogScript({SelectItemText(DX9Select::ID_ADAPTERS, "Another adapter")});
    ASSERT_TRUE(s.Show(true));
    EXPECT_EQ(s.adapter, 1u);
}

TEST_F(DeviceSelect, WindowedWithoutAWindowCapableAdapterKeepsTheAdapter)
{
    d3d::RecordingConfig config;
    // The desktop runs a format the device cannot render in a window.
    config.profile.adapters[0].desktop.Format = D3DFMT_A1R5G5B5;
    Install(config);
    // The placeholder proves that the peek ran: if it never did, the list would not be empty at
    // the end.
    std::vector<std::string> adapters = {"unseen"};
    SetDialogScript({Peek([&](HWND dialog) { adapters = ItemTexts(dialog, DX9Select::ID_ADAPTERS); })});
    Settings s;
    s.fullScreen = false;
    // No adapter has the index 7, so the value survives only if OK with an empty list writes
    // nothing back.
    s.adapter = 7;
    ASSERT_TRUE(s.Show(true));
    EXPECT_TRUE(adapters.empty());
    EXPECT_EQ(s.adapter, 7u);
}

TEST_F(DeviceSelect, NoDirect3DShowsNoDialog)
{
    d3d::RecordingConfig config;
    config.faults.noFactory = true;
    Install(config);
    // Clears calls recorded earlier, so the zero below speaks for this Show alone.
    ClearRecordedCalls();
    Settings s;
    // Failing to get Direct3D gives the same false as a cancelled dialog.
    EXPECT_FALSE(s.Show(true));
    EXPECT_EQ(CountRecordedCalls("DialogBoxIndirectParam"), 0u);
}

// --- Creating the renderer

struct CreateCase {
    const char* name;
    // The settings handed to CreateRenderer; the remaining fields are what its creation parameters
    // must hold.
    bool fullScreen, ref, stencil, noTnL, vblank, deepDepth, multithreaded;
    uint32_t width, height, flags;
    // True where the device is to be created on the main window instead of the child.
    bool onMainWindow;
    int32_t kind, interval, swap;
};

// In the three cases a windowed renderer gets size 0 x 0 and swap kind 2, a full-screen one the
// asked 800 x 600 and swap kind 0. The interval is 0 where the vertical blank is asked for and 1
// elsewhere.
TEST_F(DeviceSelect, SettingsBecomeTheCreationArguments)
{
    const CreateCase cases[] = {
        {"windowed, stencil, multithreaded", false, false, true, false, false, true, true, 0, 0, 0x28, false, 0, 1, 2},
        {"full screen, 16-bit depth, software TnL", true, false, false, true, false, false, false, 800, 600, 0x14,
         true, 3, 1, 0},
        {"reference device, vertical blank", false, true, false, false, true, true, false, 0, 0, 0x00, false, 4, 0,
         2},
    };
    for (const CreateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh recording device for each case, so the Clear and Present counts further down
        // cannot come from the case before.
        Install();
        NiPointer<NiRenderer> renderer = DX9Select::CreateRenderer(
            m_hMain, m_hRender, 0, 32, 800, 600, 2, c.fullScreen, c.ref, c.stencil, c.noTnL, c.vblank, c.deepDepth,
            c.multithreaded);
        ASSERT_NE(renderer, nullptr) << LastError();
        // The inner cast takes the plain pointer out of the smart pointer, and the outer one goes
        // down to the Direct3D 9 class whose parameters are compared.
        auto* dx9 = static_cast<NiDX9Renderer*>(static_cast<NiRenderer*>(renderer));
        const NiDX9Renderer::CreateParams& p = dx9->GetCreateParams();
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        EXPECT_EQ(p.flags, c.flags);
        // Full screen takes the top-level window and windowed mode the child, while the focus
        // stays with the main window in both.
        EXPECT_EQ(p.deviceWindow, c.onMainWindow ? m_hMain : m_hRender);
        EXPECT_EQ(p.focusWindow, m_hMain);
        EXPECT_EQ(p.adapter, 0u);
        EXPECT_EQ(p.deviceKind, c.kind);
        EXPECT_EQ(p.frameBufferFormat, 0);
        EXPECT_EQ(p.depthFormat, D3DFMT_UNKNOWN);
        EXPECT_EQ(p.presentationInterval, c.interval);
        EXPECT_EQ(p.swapKind, c.swap);
        EXPECT_EQ(p.multisample, 0);
        // The count follows the argument 2 and does not depend on the mode.
        EXPECT_EQ(p.backBufferCount, 2u);
        EXPECT_EQ(p.refreshRate, 0u);
        // A black frame is shown at once.
        NiColorA background;
        renderer->GetBackgroundColor(background);
        EXPECT_EQ(background.r + background.g + background.b, 0.0f);
        EXPECT_GE(Log().Count("Clear("), 1u);
        EXPECT_GE(Log().Count("Present("), 1u);
        // Released before the next round installs another device.
        renderer = nullptr;
    }
}

TEST_F(DeviceSelect, FailedCreationPutsTheMainWindowBack)
{
    d3d::RecordingConfig config;
    config.faults.noFactory = true;
    Install(config);
    // Taken before the call, because creating a full-screen renderer may move and resize the main
    // window.
    RECT before{};
    GetWindowRect(m_hMain, &before);
    // The request for 1024 x 768 differs from the 800 x 600 window at (30, 40), so a window left
    // as prepared for full screen would not match the saved rectangle.
    NiPointer<NiRenderer> renderer =
        DX9Select::CreateRenderer(m_hMain, m_hRender, 0, 32, 1024, 768, 1, true, false, false, false, false, true,
                                  false);
    EXPECT_EQ(renderer, nullptr);
    RECT after{};
    GetWindowRect(m_hMain, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
}

// Each case starts with a working windowed renderer and asks for full screen. Only RECREATE_OK
// means that the new settings are in force; the other two results tell a renderer that fell back
// to its old settings from one that is lost.
TEST_F(DeviceSelect, RecreationSucceedsOnlyWithTheNewSettings)
{
    struct Case {
        const char* name;
        uint32_t failingResets;
        bool failReset;
        DX9Select::RecreateResult result;
    };
    // With one failing reset, the attempt with the new settings fails and the next one, with the
    // old settings, succeeds. With failReset the restoring attempt fails too.
    const Case cases[] = {
        {"new settings", 0, false, DX9Select::RECREATE_OK},
        {"old settings restored", 1, false, DX9Select::RECREATE_KEPT_OLD},
        {"device gone", 0, true, DX9Select::RECREATE_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Install();
        NiPointer<NiRenderer> renderer = DX9Select::CreateRenderer(m_hMain, m_hRender, 0, 32, 800, 600, 1, false,
                                                                   false, true, false, false, true, false);
        ASSERT_NE(renderer, nullptr);
        d3d::Faults faults;
        faults.failingResets = c.failingResets;
        faults.failReset = c.failReset;
        // The faults are set only now, so that creation itself succeeds and just the resets are
        // hit.
        m_rec->SetFaults(faults);
        EXPECT_EQ(DX9Select::RecreateRenderer(renderer, m_hMain, m_hRender, 32, 800, 600, 1, true, false, true, false,
                                              false, true, false),
                  c.result);
        // Lifted before the renderer is released, so that the faults affect nothing but the
        // re-creation.
        m_rec->SetFaults({});
        renderer = nullptr;
    }
    // Without a renderer there is nothing to restore, so null counts as failed.
    EXPECT_EQ(DX9Select::RecreateRenderer(nullptr, m_hMain, m_hRender, 32, 800, 600, 1, true, false, false, false,
                                          false, true, false),
              DX9Select::RECREATE_FAILED);
}

}  // namespace
