// Textures whose image comes from an image file or from pixel data held in
// memory, and their six-faced variant.
#pragma once

#include <cstdint>

#include "NiPixelData.h"
#include "NiPointer.h"
#include "NiTexture.h"

class NiSourceTexture : public NiTexture {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiSourceTexture; }

    NiSourceTexture() = default;
    ~NiSourceTexture() override;

    // Both return the texture unreferenced (the caller holds it), or null
    // when preparing it for the renderer failed.
    static NiSourceTexture* CreateFromFile(const char* fileName, const FormatPrefs& prefs, bool directLoad);
    static NiSourceTexture* CreateFromPixelData(NiPixelData* pixels, const FormatPrefs& prefs);

    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void AfterLinkFixUps(NiStream& stream) override;

    // The renderer data's size, else level 0's, else 0.
    uint32_t GetWidth() const override;
    uint32_t GetHeight() const override;

    // --- Operations in slot order
    virtual void LoadPixelDataFromFile();
    virtual void ReleasePixelData();
    // True without a renderer.
    virtual bool PrepareForRenderer();

    const char* GetFileName() const { return m_pcFileName; }
    // Copies the name; the platform name becomes its conversion.
    void SetFileName(const char* name);
    const char* GetPlatformFileName() const { return m_pcPlatformFileName; }
    NiPixelData* GetSourcePixelData() const { return m_spPixelData; }
    void SetSourcePixelData(NiPixelData* pixels) { m_spPixelData = pixels; }
    bool GetStatic() const { return m_bStatic; }
    void SetStatic(bool isStatic) { m_bStatic = isStatic; }
    bool GetLoadDirectToRendererHint() const { return m_bLoadDirect; }
    void SetLoadDirectToRendererHint(bool direct) { m_bLoadDirect = direct; }

protected:
    void SetPlatformFileName(const char* name);
    void ReadFormatPrefs(NiStream& stream);

    char* m_pcFileName = nullptr;
    char* m_pcPlatformFileName = nullptr;
    NiPointer<NiPixelData> m_spPixelData;
    bool m_bStatic = true;
    bool m_bLoadDirect = false;
};

class NiSourceCubeMap : public NiSourceTexture {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiSourceCubeMap; }
    static constexpr uint32_t FACES = 6;

    NiSourceCubeMap() = default;
    ~NiSourceCubeMap() override;

    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    void LoadPixelDataFromFile() override;
    void ReleasePixelData() override;
    bool PrepareForRenderer() override;

    uint32_t GetCurrentFace() const { return m_uiCurrentFace; }
    // Ignored past the last face.
    void SetCurrentFace(uint32_t face);
    const char* GetFaceFileName(uint32_t face) const { return face < FACES ? m_apcFaceNames[face] : nullptr; }
    const char* GetFacePlatformFileName(uint32_t face) const
    {
        return face < FACES ? m_apcFacePlatformNames[face] : nullptr;
    }
    // Copies the name; the face's platform name becomes its conversion.
    void SetFaceFileName(uint32_t face, const char* name);
    NiPixelData* GetFacePixelData(uint32_t face) const { return face < FACES ? m_aspFacePixels[face] : nullptr; }
    void SetFacePixelData(uint32_t face, NiPixelData* pixels);

private:
    uint32_t m_uiCurrentFace = 0;
    char* m_apcFaceNames[FACES] = {};
    char* m_apcFacePlatformNames[FACES] = {};
    NiPointer<NiPixelData> m_aspFacePixels[FACES];
};
