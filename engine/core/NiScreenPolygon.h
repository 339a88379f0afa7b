// Screen polygons and screen textures: stand-alone 2D objects a camera
// holds and draws after its scene, a polygon with its own render
// properties and a list of textured screen rectangles.
#pragma once
#include <cstdint>
#include <vector>
#include "NiGeometryData.h"
#include "NiObject.h"
#include "NiPoint3.h"
#include "RenderState.h"
class NiRenderer;
class NiTexturingProperty;
class NiScreenPolygon : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiScreenPolygon; }
    // What the renderer must pack again.
    enum : uint16_t {
        CHANGED_POSITIONS = 0x1,
        CHANGED_COLORS = 0x2,
        CHANGED_TEXTURES = 0x4,
    };
    // Copies the arrays (texture coordinates and colours may be null) and
    // takes the twelve default properties.
    NiScreenPolygon(uint16_t vertices, const NiPoint3* positions, const NiTexCoord* textures,
                    const NiColorA* colors);
    // For the stream: no vertices; the default properties too, since
    // linking stores the file's properties into the set.
    NiScreenPolygon();
    // Tells the renderer first.
    ~NiScreenPolygon() override;
    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    // The polygon's properties and no effects become the renderer's state.
    void Draw(NiRenderer* renderer);
    RenderPropertySet* GetPropertySet() const { return m_spPropertySet; }
    uint16_t GetVertexCount() const { return m_usVertices; }
    NiPoint3* GetVertices() const { return m_pkVertex; }
    NiTexCoord* GetTextures() const { return m_pkTexture; }
    NiColorA* GetColors() const { return m_pkColor; }
    uint16_t GetChangedFlags() const { return m_usChangedFlags; }
    void MarkAsChanged(uint16_t flags) { m_usChangedFlags |= flags; }
    void ClearChangedFlags() { m_usChangedFlags = 0; }
    void* GetRendererData() const { return m_pvRendererData; }
    void SetRendererData(void* data) { m_pvRendererData = data; }
private:
    RenderPropertySetPtr m_spPropertySet;
    uint16_t m_usVertices = 0;
    NiPoint3* m_pkVertex = nullptr;
    NiTexCoord* m_pkTexture = nullptr;
    NiColorA* m_pkColor = nullptr;
    uint16_t m_usChangedFlags = 0;
    void* m_pvRendererData = nullptr;
};
class NiScreenTexture : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiScreenTexture; }
    struct ScreenRect {
        uint16_t m_usPixTop = 0;
        uint16_t m_usPixLeft = 0;
        uint16_t m_usPixWidth = 0;
        uint16_t m_usPixHeight = 0;
        uint16_t m_usTexTop = 0;
        uint16_t m_usTexLeft = 0;
        NiColorA m_kColor;
        bool operator==(const ScreenRect& o) const;
    };
    // What the renderer must pack again; whoever edits the rectangles sets
    // them.
    enum : uint16_t {
        CHANGED_POSITIONS = 0x1,
        CHANGED_TEXTURES = 0x2,
        CHANGED_COLORS = 0x4,
        CHANGED_COUNT = 0x8,
        CHANGED_EVERYTHING = 0xF,
    };
    NiScreenTexture() = default;
    explicit NiScreenTexture(NiTexturingProperty* texturing);
    // Tells the renderer first.
    ~NiScreenTexture() override;
    NiObject* MakeCopy(CloningContext& context) override;
    // The rectangle count is checked against the bytes left.
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void Draw(NiRenderer* renderer);
    // The index of the new rectangle.
    uint32_t AddScreenRect(const ScreenRect& rect);
    uint32_t GetScreenRectCount() const { return static_cast<uint32_t>(m_kScreenRects.size()); }
    const ScreenRect& GetScreenRect(uint32_t i) const { return m_kScreenRects[i]; }
    NiTexturingProperty* GetTexturingProperty() const;
    void SetTexturingProperty(NiTexturingProperty* texturing);
    uint16_t GetChangedFlags() const { return m_usChangedFlags; }
    void MarkAsChanged(uint16_t flags) { m_usChangedFlags |= flags; }
    void ClearChangedFlags() { m_usChangedFlags = 0; }
    void* GetRendererData() const { return m_pvRendererData; }
    void SetRendererData(void* data) { m_pvRendererData = data; }
private:
    std::vector<ScreenRect> m_kScreenRects;
    NiPointer<NiObject> m_spTexturing;
    uint16_t m_usChangedFlags = 0;
    void* m_pvRendererData = nullptr;
};
