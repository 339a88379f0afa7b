// The one application object: display settings and "App.ini", the main
// window object, the process timers, the renderer with its cameras, scene
// root and input system, the current screen, and the main loop with its
// frame limiter. The game derives its application class from it.
#pragma once

#include <cstdint>
#include <string>

#include "NiCamera.h"
#include "NiInputSystem.h"
#include "NiNode.h"
#include "NiPointer.h"
#include "NiRenderer.h"
#include "NiScreenSpaceCamera.h"
#include "platform/win32/Window.h"

class AppCommandLine;
class AppFrameRate;
class AppScreen;
class AppTimer;
class AppWindow;
class SettingsFile;
class IDirect3DDevice9;
struct WindowMessageRecord;

class NiApplication {
public:
    // Makes this the application, the window object (style WS_CAPTION |
    // WS_SYSMENU | WS_MINIMIZEBOX), the default screen and the three timers.
    NiApplication(const char* caption, int32_t width, int32_t height, uint32_t menuId = 0, uint32_t iconId = 0,
                  uint32_t statusParts = 0, int32_t colorDepth = 0);
    // Saves "App.ini", lets the current screen leave, frees the command
    // line, the window object and the timers, empties the timer registry.
    virtual ~NiApplication();
    NiApplication(const NiApplication&) = delete;
    NiApplication& operator=(const NiApplication&) = delete;

    // --- Lifetime and the main loop (NiApplication.cpp, NiApplicationLoop.cpp)
    // Renderer, camera, screen-space camera, input, scene, cursor, then the
    // frame-rate display; false at the first that fails.
    virtual bool Initialize();
    virtual void Shutdown();
    virtual void SpareHook() {}
    // Nested: two activations need two deactivations.
    virtual void SetActive(bool active);
    virtual void SetPaused(bool paused);
    // One pass: messages until a frame is due, then the frame. False once
    // WM_QUIT was taken; its wParam is the exit code.
    virtual bool MessagePump(int32_t& exitCode);
    virtual void UpdateInput();
    virtual void BeginMessages();
    virtual void EndMessages();
    virtual void ProcessInput();
    virtual int32_t MainLoop();
    virtual void OnFrame();

    // --- Window events (NiApplicationEvents.cpp); routed by AppWndProc.
    // Coordinates are lParam's 16-bit words taken unsigned.
    virtual bool OnCommand(WORD notifyCode, WORD id, HWND control);
    virtual bool OnSysCommand(WPARAM command, WORD x, WORD y);
    virtual bool OnActivateApp(bool active, LPARAM threadId);
    virtual bool OnPaint(HDC dc);
    virtual bool OnEraseBackground(HWND hwnd);
    virtual bool OnReservedEventA(uint32_t a, uint32_t b);
    virtual bool OnCreate(CREATESTRUCTA* create);
    virtual bool OnSize(WORD width, WORD height, WPARAM sizeType, uint32_t spare);
    virtual bool OnReservedEventB(uint32_t a, uint32_t b);
    virtual bool OnDestroy(uint32_t a, uint32_t b);
    virtual bool OnClose(HWND hwnd, uint32_t spare);
    virtual bool OnMove(WORD x, WORD y, uint32_t spare);
    virtual bool OnEnterMenuLoop(bool trackPopup);
    virtual bool OnExitMenuLoop(bool trackPopup);
    virtual bool OnEnterSizeMove();
    virtual bool OnExitSizeMove();
    virtual bool OnSetCursor(HWND hwnd, WORD hitTest, WORD mouseMessage, LRESULT& result);
    virtual bool OnContextMenu(HWND hwnd, WORD x, WORD y);
    virtual bool OnNcHitTest(WORD x, WORD y, LRESULT& result);
    virtual bool OnMouseMove(WPARAM keys, WORD x, WORD y);
    virtual bool OnLButtonDown(WPARAM keys, WORD x, WORD y);
    virtual bool OnLButtonUp(WPARAM keys, WORD x, WORD y);
    virtual bool OnLButtonDoubleClick(WPARAM keys, WORD x, WORD y);
    virtual bool OnRButtonDown(WPARAM keys, WORD x, WORD y);
    virtual bool OnRButtonUp(WPARAM keys, WORD x, WORD y);
    virtual bool OnRButtonDoubleClick(WPARAM keys, WORD x, WORD y);
    virtual bool OnMButtonDown(WPARAM keys, WORD x, WORD y);
    virtual bool OnMButtonUp(WPARAM keys, WORD x, WORD y);
    virtual bool OnMButtonDoubleClick(WPARAM keys, WORD x, WORD y);
    virtual bool OnMouseWheel(WPARAM wParam, WORD delta, WORD x, WORD y);
    virtual bool OnChar(WPARAM character, LPARAM keyData);
    virtual bool OnKeyDown(WPARAM key, LPARAM keyData);
    virtual bool OnKeyUp(WPARAM key, LPARAM keyData);
    virtual bool OnOtherMessage(const WindowMessageRecord& message, LRESULT& result);

    // --- Creation (NiApplicationCreate.cpp)
    virtual bool ConfigureInputDevices();
    // "fps: %.2f" into the status bar's first field when the bar is shown, then the digits.
    virtual void UpdateFrameRateText();
    virtual bool CreateScene();
    virtual bool CreateCamera();
    virtual bool CreateScreenSpaceCamera();
    virtual bool CreateRenderer();
    virtual bool CreateInputSystem();
    virtual bool CreateCursor();
    virtual bool CreateFrameRate();
    virtual bool RecreateRenderer();
    // The frame limiter: true when the minimum frame time has passed on the
    // frame timer since the last due frame.
    virtual bool IsFrameDue();

    // --- Display settings (NiApplicationSettings.cpp)
    // "App.ini", then the switches; the device dialog when forced or when
    // no settings were stored. False when the user cancelled it.
    bool ConfigureDisplay();
    void ToggleFullscreen();
    // Posts WM_CLOSE to the main window.
    // Posts WM_CLOSE to the main window with kCloseWithoutAsking, which
    // reaches the screen's OnClose as its spare value.
    void RequestClose();
    static constexpr uint32_t kCloseWithoutAsking = 1;
    // The renderer's device when it is the Direct3D 9 renderer, else null.
    IDirect3DDevice9* GetD3DDevice() const;
    void SetPriorityMode(int32_t mode);
    // 1 idle class, 3 normal with above-normal thread priority, else 2.
    int32_t GetPriorityMode() const;
    void SetIdlePriority();
    // The body of MainLoop.
    int32_t RunMessageLoop();

    // --- Fields (public: the game's class and the companions read them)
    float m_fMinFrameTime = 0.01f;
    float m_fLastFrameTime = 0.0f;
    AppFrameRate* m_pkFrameRate = nullptr;
    std::string m_kSettingsFileName = "App.ini";
    SettingsFile* m_pkSettings = nullptr;
    // Whether the destructor writes the settings back to their file.
    bool m_bSaveSettings = true;
    uint32_t m_uiAdapter = 0;
    int32_t m_iScreenWidth = 0;
    int32_t m_iScreenHeight = 0;
    int32_t m_iColorDepth = 0;
    int32_t m_iBackBufferCount = 1;
    bool m_bFullscreen = true;
    bool m_bUseStencil = false;
    bool m_bForceDeviceDialog = false;
    bool m_bMultiThreadedDevice = false;
    bool m_bWaitForVBlank = false;
    bool m_bDeepDepthBuffer = true;
    bool m_bRefRaster = false;
    bool m_bNoHardwareTnL = false;
    float m_afBackground[3] = {0.0f, 0.0f, 0.0f};

    // --- Process-wide values of the application module
    static NiApplication* ms_pkApplication;
    static AppWindow* ms_pkAppWindow;
    static HINSTANCE ms_hInstance;
    static uint32_t ms_uiMenuId;
    static uint32_t ms_uiIconId;
    static AppScreen* ms_pkScreen;
    static AppTimer* ms_pkAppTimer;
    static AppTimer* ms_pkGameTimer;
    static AppTimer* ms_pkFrameTimer;
    // The frame timer's reading at the last IsFrameDue (read by the game and
    // the frame-rate display); the limiter itself works on the double.
    static float CurrentFrameTime;
    static double ms_dCurrentFrameTime;
    static double ms_dPreviousFrameReading;  // -1: no reading yet
    static double ms_dAccumulatedFrameTime;
    static double ms_dLastFrameTime;
    static bool ms_bActive;
    static int32_t ActivationCount;
    static bool ms_bGamePaused;
    static int32_t PauseCount;
    static uint8_t ms_ucDebug;
    static bool ms_bExclusiveMouse;
    static bool ms_bCursorFollowsImmediately;
    static DWORD ms_uiPriorityClass;
    static int32_t ms_iThreadPriority;
    static NiPointer<NiRenderer> ms_spRenderer;
    static NiPointer<NiCamera> ms_spCamera;
    static NiPointer<NiScreenSpaceCamera> ms_spScreenSpaceCamera;
    static NiPointer<NiNode> ms_spScene;
    static NiPointer<NiInputSystem> ms_spInputSystem;

    // Makes a screen current: its Enter must answer true, then the previous
    // screen leaves. The current screen again changes nothing. False when
    // Enter refused (the caller keeps the screen).
    static bool SetScreen(AppScreen* screen);
    static AppScreen* GetScreen() { return ms_pkScreen; }
    static NiApplication* GetApplication() { return ms_pkApplication; }
};

// The data folder, "./../../Data/" until set; at most 255 characters kept.
const char* GetDataPath();
void SetDataPath(const char* path);
// The data folder followed by the name. A string of its own: the loading
// thread calls it too.
std::string MakeDataPath(const char* name);

// The game's application object; null when it cannot be made. The program
// defines it; a program without one gets null.
NiApplication* CreateApplicationObject();
