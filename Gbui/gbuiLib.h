// The toolkit's single library object: its resource managers, the root node
// every shown window-level control draws under, the input state and the
// toolkit-wide values (double-click time, the two switches).
#pragma once

#include <cstdint>

#include "NiNode.h"
#include "NiPixelData.h"
#include "NiPointer.h"
#include "NiScreenSpaceCamera.h"
#include "NiTexture.h"
#include "gbuiEvent.h"
#include "gbuiKeyboardSource.h"
#include "gbuiList.h"
#include "gbuiLock.h"
#include "gbuiManagers.h"

class NiInputSystem;
class gbuiBasicControl;
class gbuiDrawable;

class gbuiLib {
public:
    // Made on first use.
    static gbuiLib* Get();
    // Whether the library exists now.
    static bool Exists();
    // The host's shutdown.
    static void Destroy();

    virtual ~gbuiLib();

    // Attaches the root node under the camera's scene node.
    void SetScreenSpaceCamera(NiScreenSpaceCamera* camera);
    void SetInputSystem(NiInputSystem* input);
    // The host's own subclass; the previous manager is deleted.
    void SetTextureManager(TextureManager* manager);

    NiPointer<NiTexture> GetTexture(const char* name) { return m_pTextureManager->GetTexture(name); }
    TextureManager* GetTextureManager() const { return m_pTextureManager; }
    FontManager* GetFontManager() const { return m_pFontManager; }
    LocTableManager* GetLocTableManager() const { return m_pLocTableManager; }
    StylePartitionManager* GetStylePartitionManager() const { return m_pStylePartitionManager; }

    NiNode* GetRootNode() const { return m_spRootNode; }
    NiScreenSpaceCamera* GetScreenSpaceCamera() const { return m_spScreenSpaceCamera; }
    NiPixelData* GetBlankPixels() const { return m_spBlankPixels; }
    NiTexture* GetBlankTexture() const { return m_spBlankTexture; }

    // Seconds: the system's setting while the library exists, else 0.5.
    static float GetDoubleClickTime();
    // Draw the focus rectangle in the active control; bring a pressed
    // window-level control to the front. Both on.
    static bool DrawsFocusRectangle() { return true; }
    static bool BringsPressedToFront() { return true; }

    // --- Window order: shown controls without a parent, frontmost first.
    // A control already a root is left alone.
    void AddRootControl(gbuiBasicControl* control);
    // False when the control is not a root.
    bool RemoveRootControl(gbuiBasicControl* control);
    void BringToFront(gbuiBasicControl* control);
    // From the back: depths 0, -16, -32, ...; the root node moves back in
    // steps of 125 when the roots need more room.
    void UpdateRootDepths();
    // The first control found from the front; stops after a root with 0x800.
    gbuiBasicControl* FindControlAt(float x, float y);
    gbuiBasicControl* GetFrontRoot() const;
    bool IsRoot(const gbuiBasicControl* control) const { return m_rootControls.Contains(control); }
    // Places the focus rectangle in the control; null hides nothing more.
    void ShowFocusRectangle(gbuiBasicControl* control);

    // --- Input entries: the window's mouse and key messages, in order, and
    // the two calls around each pass of the message pump (gbuiInput.cpp).
    // Key flags of the mouse messages: left 1, right 2, shift 4, control 8,
    // middle 0x10.
    bool OnMouseMove(uint32_t flags, int32_t x, int32_t y);
    bool OnLButtonDown(uint32_t flags, int32_t x, int32_t y);
    bool OnLButtonUp(uint32_t flags, int32_t x, int32_t y);
    bool OnLButtonDoubleClick(uint32_t flags, int32_t x, int32_t y);
    bool OnRButtonDown(uint32_t flags, int32_t x, int32_t y);
    bool OnRButtonUp(uint32_t flags, int32_t x, int32_t y);
    bool OnRButtonDoubleClick(uint32_t flags, int32_t x, int32_t y);
    bool OnMButtonDown(uint32_t flags, int32_t x, int32_t y);
    bool OnMButtonUp(uint32_t flags, int32_t x, int32_t y);
    bool OnMButtonDoubleClick(uint32_t flags, int32_t x, int32_t y);
    bool OnMouseWheel(uint32_t flags, int32_t delta, int32_t x, int32_t y);
    // The pointer left the window: nothing is under it (no hover, no
    // tooltip) until it moves in again. A drag with a button held goes on.
    void OnMouseLeave();
    bool IsCursorOutside() const { return m_cursorOutside; }
    // The control under the pointer loses its hover as if the pointer had
    // left it (for a window that its click opened over it, the pointer at
    // rest); the next move finds what is under the pointer afresh.
    void EndHover();
    // Window key codes and characters.
    bool OnChar(int32_t character, int32_t argument);
    bool OnKeyDown(int32_t key, int32_t argument);
    bool OnKeyUp(int32_t key, int32_t argument);
    void BeginFrame();
    void UpdateHeldButtons();
    // The events queued so far handed to their layouts' handlers, and the
    // queues emptied: every input message calls it before it acts, so that
    // what one message raised (a box's text given up as a click moves the
    // keys elsewhere) is answered before the next message changes more (the
    // row the click then chooses), whether the two came in one frame or in
    // two. Not again from inside a handler it called.
    void DispatchQueuedEvents();
    // The button word of the mouse messages' key flags: left 1, right 2,
    // middle 4, control 0x300, shift 0xC000.
    static uint32_t ButtonWord(uint32_t flags);
    // The system's modifier keys: 1/2 Ctrl, 4/8 Alt, 0x40/0x80 Shift, 0x100
    // Caps Lock on.
    static uint32_t GetModifierKeyState();

    // --- Keyboard queries over the keyboard source (engine codes). The
    // source is not owned; null means no keyboard.
    void SetKeyboardSource(gbuiKeyboardSource* source) { m_pKeyboardSource = source; }
    gbuiKeyboardSource* GetKeyboardSource() const { return m_pKeyboardSource; }
    bool IsKeyNewlyPressed(uint32_t key) const;
    bool GetNewlyPressedKeyModifiers(uint32_t key, uint32_t& modifiers) const;
    uint32_t GetPressedKey();
    uint32_t GetPressedKeyModifiers();
    uint8_t GetPressedKeyChar();
    uint32_t GetLastKey() const { return m_key; }
    uint32_t GetLastKeyModifiers() const { return m_keyModifiers; }
    uint8_t GetLastChar() const { return m_lastCharacter; }

    // --- Layouts whose queues are cleared each frame and whose hotkeys
    // take unhandled keys.
    void RegisterPartition(gbuiGUIPartition* partition);
    void UnregisterPartition(gbuiGUIPartition* partition);

    gbuiKeyboardSource* m_pKeyboardSource = nullptr;
    gbuiEventQueue m_eventQueue;
    gbuiList<gbuiBasicControl> m_rootControls;
    gbuiList<gbuiGUIPartition> m_partitions;
    NiPointer<NiScreenSpaceCamera> m_spScreenSpaceCamera;
    NiPointer<NiNode> m_spRootNode;
    float m_rootDepth = 500.0f;
    NiPointer<NiInputSystem> m_spInputSystem;
    NiPointer<NiPixelData> m_spBlankPixels;
    NiPointer<NiTexture> m_spBlankTexture;
    // An outline over the blank texture, moved into the active control.
    NiPointer<gbuiDrawable> m_spFocusRectangle;
    int32_t m_keyPending = 0;
    // Any key: a window key, a character or an engine code.
    uint32_t m_key = 0;
    uint32_t m_keyModifiers = 0;
    NiPoint3 m_cursor;
    bool m_cursorOutside = false;
    int32_t m_cursorDelta[2] = {0, 0};
    int32_t m_wheelDelta = 0;
    uint32_t m_buttonState = 0;
    TextureManager* m_pTextureManager = nullptr;
    FontManager* m_pFontManager = nullptr;
    LocTableManager* m_pLocTableManager = nullptr;
    StylePartitionManager* m_pStylePartitionManager = nullptr;
    gbuiBasicControl* m_pFrameMouseOver = nullptr;
    gbuiBasicControl* m_pFrameEntered = nullptr;
    uint32_t m_frameButtons = 0;
    // Set while DispatchQueuedEvents or the frame's pass runs the handlers.
    bool m_dispatchingEvents = false;
    uint8_t m_lastCharacter = 0;

private:
    gbuiLib();
    gbuiLib(const gbuiLib&) = delete;
    gbuiLib& operator=(const gbuiLib&) = delete;
    // The pointer at (x, y) as a move there leaves it: the cursor kept, the
    // control under it entered and hot.
    void HoverAt(int32_t x, int32_t y);
    // A press is of what lies under its own point: where that is not what
    // the last move left entered (a page, list or pane changed under a
    // resting pointer), the pointer is taken there first as by a move.
    void HoverAtPress(int32_t x, int32_t y);
};
