// The window procedure of the application's main and render windows: each
// message becomes one event operation of the application, which keeps some
// events and hands the rest to the current screen. An event nobody handled
// goes on to DefWindowProc.
#include "AppScreen.h"
#include "NiApplication.h"
#include "WinMain.h"

namespace {

// What the procedure answers: `handled` for a handled event, else the
// default procedure's answer.
LRESULT Answer(bool handled, LRESULT handledResult, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The prepared result counts only for a handled event; otherwise it is dropped and the default
    // procedure decides.
    return handled ? handledResult : DefWindowProcA(window, message, wParam, lParam);
}

// Mouse positions are lParam's words taken unsigned.
WORD X(LPARAM lParam) { return LOWORD(uintptr_t(lParam)); }
// A point at x -5, y 16 arrives as 0x0010FFFB and yields 65531 and 16.
WORD Y(LPARAM lParam) { return HIWORD(uintptr_t(lParam)); }

// Lists the messages withheld in the background. Alt combinations arrive as WM_SYSKEYDOWN, which
// is not listed, and so reach OnOtherMessage in either state.
bool IsInputMessage(UINT message)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEWHEEL: return true;
    default: return false;
    }
}

}  // namespace

LRESULT AppWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages can arrive while no application object exists; Windows then handles them alone.
    NiApplication* app = NiApplication::GetApplication();
    if (!app)
        return DefWindowProcA(window, message, wParam, lParam);
    // Keys and the mouse reach nobody while the program is in the background.
    if (IsInputMessage(message) && !NiApplication::ms_bActive)
        return DefWindowProcA(window, message, wParam, lParam);

    auto answer = [&](bool handled, LRESULT result = 0) {
        return Answer(handled, result, window, message, wParam, lParam);
    };
    switch (message) {
    // Answering -1 makes Windows abandon the window, and CreateWindowExA returns null, which
    // CreateAndShow checks for.
    case WM_CREATE: return app->OnCreate(reinterpret_cast<CREATESTRUCTA*>(lParam)) ? 0 : -1;
    case WM_DESTROY:
        // The answer is ignored: the quit message that ends the main loop is posted either way.
        app->OnDestroy(0, 0);
        PostQuitMessage(0);
        return 0;
    case WM_MOVE: return answer(app->OnMove(X(lParam), Y(lParam), 0));
    case WM_SIZE: return answer(app->OnSize(X(lParam), Y(lParam), wParam, 0));
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        // BeginPaint marks the area as painted, which stops Windows from sending WM_PAINT again
        // and again even if nobody draws. The device context is valid only until EndPaint, so the
        // handler must not keep it.
        HDC dc = BeginPaint(window, &paint);
        bool handled = app->OnPaint(dc);
        EndPaint(window, &paint);
        return answer(handled);
    }
    case WM_CLOSE:
        // The answer is ignored and DefWindowProc is not called, since it would destroy the window
        // itself. Whether the window goes is thus up to the handler.
        app->OnClose(window, static_cast<uint32_t>(wParam));
        return 0;
    case WM_ERASEBKGND: return answer(app->OnEraseBackground(window));
    case WM_ACTIVATEAPP: return answer(app->OnActivateApp(wParam == 1, lParam));
    case WM_SETCURSOR: {
        // Preset to lParam, so a handler that answers true should also set the result. The two
        // words passed on are the hit-test code and the mouse message, not a position.
        LRESULT result = lParam;
        bool handled = app->OnSetCursor(reinterpret_cast<HWND>(wParam), X(lParam), Y(lParam), result);
        return answer(handled, result);
    }
    case WM_CONTEXTMENU:
        // This operation returns nothing, so the default procedure follows in every case.
        app->OnContextMenu(reinterpret_cast<HWND>(wParam), X(lParam), Y(lParam));
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_NCHITTEST: {
        // A handler that answers true must store a hit-test code here, or Windows receives the raw
        // lParam as one. The position is in screen coordinates.
        LRESULT result = lParam;
        bool handled = app->OnNcHitTest(X(lParam), Y(lParam), result);
        return answer(handled, result);
    }
    case WM_KEYDOWN: return answer(app->OnKeyDown(wParam, lParam));
    case WM_KEYUP: return answer(app->OnKeyUp(wParam, lParam));
    case WM_CHAR: return answer(app->OnChar(wParam, lParam));
    case WM_COMMAND:
        // The high word is the notification code, the low word the identifier; the control handle
        // is null for a menu item.
        return answer(app->OnCommand(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam)));
    case WM_SYSCOMMAND:
        // Alt+F4 and the Close item close like WM_CLOSE.
        if (wParam == SC_CLOSE) {
            app->OnClose(window, 0);
            return 0;
        }
        return answer(app->OnSysCommand(wParam, X(lParam), Y(lParam)));
    case WM_MOUSEMOVE: return answer(app->OnMouseMove(wParam, X(lParam), Y(lParam)));
    case WM_LBUTTONDOWN: return answer(app->OnLButtonDown(wParam, X(lParam), Y(lParam)));
    case WM_LBUTTONUP: return answer(app->OnLButtonUp(wParam, X(lParam), Y(lParam)));
    case WM_LBUTTONDBLCLK: return answer(app->OnLButtonDoubleClick(wParam, X(lParam), Y(lParam)));
    case WM_RBUTTONDOWN: return answer(app->OnRButtonDown(wParam, X(lParam), Y(lParam)));
    case WM_RBUTTONUP: return answer(app->OnRButtonUp(wParam, X(lParam), Y(lParam)));
    case WM_RBUTTONDBLCLK: return answer(app->OnRButtonDoubleClick(wParam, X(lParam), Y(lParam)));
    case WM_MBUTTONDOWN: return answer(app->OnMButtonDown(wParam, X(lParam), Y(lParam)));
    case WM_MBUTTONUP: return answer(app->OnMButtonUp(wParam, X(lParam), Y(lParam)));
    case WM_MBUTTONDBLCLK: return answer(app->OnMButtonDoubleClick(wParam, X(lParam), Y(lParam)));
    // The wheel delta is passed unsigned: one notch towards the user, -120, arrives as 65416, so a
    // handler must cast it to a signed 16-bit value. Unlike the other mouse messages, this one
    // carries screen coordinates.
    case WM_MOUSEWHEEL: return answer(app->OnMouseWheel(wParam, HIWORD(wParam), X(lParam), Y(lParam)));
    case WM_ENTERMENULOOP: return answer(app->OnEnterMenuLoop(lParam == 1));
    case WM_EXITMENULOOP: return answer(app->OnExitMenuLoop(lParam == 1));
    case WM_ENTERSIZEMOVE: return answer(app->OnEnterSizeMove());
    case WM_EXITSIZEMOVE: return answer(app->OnExitSizeMove());
    default: {
        LRESULT result = lParam;
        // Keeps the message exactly as received, because its parameters have no common meaning
        // that could be unpacked here.
        WindowMessageRecord record{window, message, wParam, lParam};
        bool handled = app->OnOtherMessage(record, result);
        return answer(handled, result);
    }
    }
}
