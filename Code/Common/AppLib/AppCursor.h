// The software mouse cursor: an image with a hot spot moving inside a
// rectangle; its Direct3D 9 form hands the image to the device as a
// hardware cursor. A process-wide registry keeps cursors by identifier,
// one of them current.
#pragma once

#include <cstdint>
#include <map>

#include "NiObject.h"
#include "NiPointer.h"
#include "platform/win32/Win32Types.h"

class NiRenderer;
class NiSourceTexture;

class AppCursor : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    AppCursor() = default;
    ~AppCursor() override = default;

    void AddDebugStrings(NiDebugStrings& lines) const override;
    // --- Operations in slot order
    virtual void Activate() {}
    // The show count after the change; visible while it is not 0.
    virtual int32_t ShowCount(bool show);
    // x taken when it differs and lies in [left, right); y likewise in
    // [top, bottom). True when anything changed.
    virtual bool SetPosition(int32_t x, int32_t y, bool immediate);
    virtual bool MoveBy(int32_t dx, int32_t dy, bool immediate);
    virtual void Draw() {}

    // A Direct3D 9 cursor from an image file, or null for another renderer
    // or an image that cannot be loaded.
    static AppCursor* Create(NiRenderer* renderer, int32_t left, int32_t right, int32_t top, int32_t bottom,
                             uint32_t hotSpotX, uint32_t hotSpotY, const char* imageFile);

    void SetHotSpot(uint32_t x, uint32_t y)
    {
        m_uiHotSpotX = x;
        m_uiHotSpotY = y;
    }
    void SetRect(int32_t left, int32_t right, int32_t top, int32_t bottom);
    int32_t GetX() const { return m_iX; }
    int32_t GetY() const { return m_iY; }
    int32_t GetShowCount() const { return m_iShowCount; }
    uint32_t GetHotSpotX() const { return m_uiHotSpotX; }
    uint32_t GetHotSpotY() const { return m_uiHotSpotY; }
    uint32_t GetCapsFlags() const { return m_uiCapsFlags; }
    uint32_t GetImageWidth() const { return m_uiImageWidth; }
    uint32_t GetImageHeight() const { return m_uiImageHeight; }

    // --- The registry (AppCursorRegistry.cpp)
    // A null cursor removes the identifier; an existing one is replaced.
    static void AddCursor(int32_t id, AppCursor* cursor);
    static void RemoveCursor(int32_t id);
    static AppCursor* FindCursor(int32_t id);
    // Makes a registered identifier current and activates its cursor; -1
    // or an unknown one leaves none current. Answers the previous one.
    static int32_t SetCurrent(int32_t id);
    static AppCursor* GetCurrent();
    static int32_t GetCurrentId() { return CurrentId; }
    static void Show(bool show);
    static void ReleaseAll();

    static int32_t CurrentId;
    static uint8_t UseSystemCursor;

protected:
    uint32_t m_uiHotSpotX = 0, m_uiHotSpotY = 0;
    uint32_t m_uiCapsFlags = 0;
    int32_t m_iX = 0, m_iY = 0;
    int32_t m_iShowCount = 0;
    int32_t m_iLeft = 0, m_iRight = 0, m_iTop = 0, m_iBottom = 0;
    uint32_t m_uiImageWidth = 0, m_uiImageHeight = 0;
};

class CDX9Cursor : public AppCursor {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    explicit CDX9Cursor(NiRenderer* renderer);
    ~CDX9Cursor() override;

    void Activate() override;
    int32_t ShowCount(bool show) override;
    bool SetPosition(int32_t x, int32_t y, bool immediate) override;
    bool MoveBy(int32_t dx, int32_t dy, bool immediate) override;
    void Draw() override {}

    // The image as a source texture; true only when its level-0 device
    // surface exists.
    bool LoadImage(const char* fileName);
    NiSourceTexture* GetTexture() const { return m_spTexture; }

private:
    // Moves the device cursor to the current position.
    void UpdateDevicePosition(bool immediate);

    NiPointer<NiRenderer> m_spRenderer;
    NiPointer<NiSourceTexture> m_spTexture;
};
