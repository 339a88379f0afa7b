// The device-selection dialog (built in memory, run modally) and the mapping
// of the application's display settings onto the Direct3D 9 renderer's
// creation and re-creation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "NiPointer.h"
#include "NiRenderer.h"
#include "platform/win32/Dialog.h"

class DX9Select {
public:
    // Control identifiers of the template.
    enum ControlId : int {
        ID_ADAPTERS = 10001,
        ID_DEVICE_TYPE = 10003,
        ID_WINDOWED = 10006,
        ID_FULLSCREEN = 10007,
        ID_MODES = 10008,
        ID_WAIT_VBLANK = 10009,
        ID_ADVANCED = 10010,
        ID_DEEP_DEPTH = 10011,
        ID_STENCIL = 10012,
        ID_HARDWARE_TNL = 10013,
        ID_BACKBUFFERS_1 = 10014,
        ID_BACKBUFFERS_2 = 10015,
        ID_BACKBUFFERS_3 = 10016,
    };
    // The template buffer's size; the template fits in it, zero-filled.
    static constexpr size_t TEMPLATE_BYTES = 1800;
    static constexpr int CONTROL_COUNT = 22;
    // Dialog heights in pixels with and without the advanced part.
    static constexpr int ADVANCED_HEIGHT = 304;
    static constexpr int BASIC_HEIGHT = 198;

    // RecreateRenderer's answers: only RECREATE_OK is a success. KEPT_OLD
    // means the device still runs with the settings it had before, so the
    // caller puts its own fields back (no message); FAILED means the device
    // is gone or was never a Direct3D 9 one (the caller reports it).
    enum RecreateResult : int32_t { RECREATE_FAILED = 0, RECREATE_KEPT_OLD = 1, RECREATE_OK = 2 };

    // True when the user pressed OK; the in/out values then hold the choice.
    // False without Direct3D 9, on Cancel, or when the template cannot be
    // built or run (nothing is changed then).
    static bool ShowDialog(uint32_t& adapter, int32_t& colorDepth, int32_t& width, int32_t& height,
                           int32_t& backBufferCount, bool& fullScreen, bool& refDevice, bool& stencil,
                           bool& noHardwareTnL, bool& waitVBlank, bool& deepDepth, bool cancelAllowed);

    // A new[] buffer of TEMPLATE_BYTES holding the template, zero-filled
    // past it, or null; the caller frees it with delete[]. `usedBytes` gets
    // the bytes the template itself takes.
    static uint8_t* BuildDialogTemplate(size_t* usedBytes = nullptr);

    static INT_PTR DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    // The new renderer, or null; on failure the main window goes back to
    // where it was.
    static NiPointer<NiRenderer> CreateRenderer(HWND mainWindow, HWND renderWindow, uint32_t adapter, int32_t colorDepth,
                                      int32_t width, int32_t height, int32_t backBufferCount, bool fullScreen,
                                      bool refDevice, bool stencil, bool noHardwareTnL, bool waitVBlank,
                                      bool deepDepth, bool multithreaded);
    static RecreateResult RecreateRenderer(NiRenderer* renderer, HWND mainWindow, HWND renderWindow,
                                           int32_t colorDepth, int32_t width, int32_t height,
                                           int32_t backBufferCount, bool fullScreen, bool refDevice, bool stencil,
                                           bool noHardwareTnL, bool waitVBlank, bool deepDepth, bool multithreaded);

    // Engine creation flags and device kind of a set of choices.
    static uint32_t CreationFlags(bool stencil, bool multithreaded, bool deepDepth);
    static int32_t DeviceKind(bool refDevice, bool noHardwareTnL);

    // Forgets the dialog's choices (tests start from a clean state).
    static void Reset();

private:
    static void FillAdapterList(HWND dialog);
    static void ReadAdapterChoice(HWND dialog);
    static void FillModeList(HWND dialog);
    static void ReadModeChoice(HWND dialog);
    static void UpdateAdvanced(HWND dialog);
};
