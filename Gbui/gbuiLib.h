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
    uint8_t m_key = 0;
    uint32_t m_keyModifiers = 0;
    NiPoint3 m_cursor;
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
    uint8_t m_lastCharacter = 0;

private:
    gbuiLib();
    gbuiLib(const gbuiLib&) = delete;
    gbuiLib& operator=(const gbuiLib&) = delete;
};
