// The texturing property: which textures a geometry is drawn with and how
// (base, dark, detail, gloss, glow and bump maps, decal maps and numbered
// shader maps), and the texture-coordinate transform of a map.
#pragma once

#include <cstdint>

#include "NiPixelData.h"
#include "NiPointer.h"
#include "NiProperty.h"
#include "NiTexture.h"
#include "PointerArrays.h"

// A transform of (u, v, 1); the matrix is rebuilt on first use when stale.
class NiTextureTransform {
public:
    struct UV {
        float u = 0.0f;
        float v = 0.0f;
        bool operator==(const UV& other) const = default;
    };

    NiTextureTransform() = default;
    // Builds the matrix at once.
    NiTextureTransform(const UV& translate, float rotate, const UV& scale, const UV& center, uint32_t method);

    // Method 0 and 1 build the matrix; any other leaves it. Clears staleness.
    void RebuildMatrix();
    // Row-major 3 x 3.
    const float* GetMatrix();
    // Compares the values, not the matrix.
    bool NotEqual(const NiTextureTransform& other) const;

    const UV& GetTranslate() const { return m_kTranslate; }
    float GetRotate() const { return m_fRotate; }
    const UV& GetScale() const { return m_kScale; }
    const UV& GetCenter() const { return m_kCenter; }
    uint32_t GetMethod() const { return m_uiMethod; }
    bool IsStale() const { return m_bStale; }
    void SetTranslate(const UV& value) { m_kTranslate = value; m_bStale = true; }
    void SetRotate(float value) { m_fRotate = value; m_bStale = true; }
    void SetScale(const UV& value) { m_kScale = value; m_bStale = true; }
    void SetCenter(const UV& value) { m_kCenter = value; m_bStale = true; }
    void SetMethod(uint32_t value) { m_uiMethod = value; m_bStale = true; }

    // The shared identity, built by static initialisation.
    static const NiTextureTransform& GetIdentity();

private:
    UV m_kTranslate;
    float m_fRotate = 0.0f;
    UV m_kScale{1.0f, 1.0f};
    UV m_kCenter{0.5f, 0.5f};
    bool m_bStale = true;
    float m_afMatrix[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    uint32_t m_uiMethod = 0;
};

class NiTexturingProperty : public NiProperty {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiTexturingProperty; }

    enum ClampMode : uint32_t { CLAMP_S_CLAMP_T, CLAMP_S_WRAP_T, WRAP_S_CLAMP_T, WRAP_S_WRAP_T, CLAMP_MAX_MODES };
    enum FilterMode : uint32_t {
        FILTER_NEAREST, FILTER_BILERP, FILTER_TRILERP, FILTER_NEAREST_MIPNEAREST, FILTER_NEAREST_MIPLERP,
        FILTER_BILERP_MIPNEAREST, FILTER_MAX_MODES,
    };
    // Slot roles; decal maps from DECAL_BASE up.
    enum MapSlot : uint32_t {
        BASE_INDEX = 0, DARK_INDEX = 1, DETAIL_INDEX = 2, GLOSS_INDEX = 3, GLOW_INDEX = 4, BUMP_INDEX = 5,
        DECAL_BASE = 6,
    };
    static const char* const ms_apcClampNames[CLAMP_MAX_MODES];
    static const char* const ms_apcFilterNames[FILTER_MAX_MODES];

    class Map {
    public:
        Map() = default;
        // Holds the texture.
        explicit Map(NiTexture* texture, uint32_t texCoord = 0, ClampMode clamp = WRAP_S_WRAP_T,
                     FilterMode filter = FILTER_BILERP);
        Map(const Map& other);
        Map& operator=(const Map&) = delete;
        virtual ~Map();

        virtual void LoadFromStream(NiStream& stream);
        virtual void SaveToStream(NiStream& stream);

        // The fields and the transform's values; textures by IsEquivalent.
        bool IsEqual(const Map& other) const;
        void AddDebugStrings(NiDebugStrings& lines) const;

        NiTexture* GetTexture() const { return m_spTexture; }
        void SetTexture(NiTexture* texture) { m_spTexture = texture; }
        NiTextureTransform* GetTextureTransform() const { return m_pkTransform; }
        // The map owns it; the old one is deleted.
        void SetTextureTransform(NiTextureTransform* transform);

        NiPointer<NiTexture> m_spTexture;
        ClampMode m_eClamp = WRAP_S_WRAP_T;
        FilterMode m_eFilter = FILTER_BILERP;
        uint32_t m_uiTexCoord = 0;
        int16_t m_sL = 0;
        int16_t m_sK = -75;

    protected:
        NiTextureTransform* m_pkTransform = nullptr;
    };

    class BumpMap : public Map {
    public:
        BumpMap() = default;
        BumpMap(const BumpMap& other) = default;

        void LoadFromStream(NiStream& stream) override;
        void SaveToStream(NiStream& stream) override;
        bool IsEqual(const BumpMap& other) const;

        float m_fLumaScale = 1.0f;
        float m_fLumaOffset = 0.0f;
        float m_fBumpMat00 = 0.5f;
        float m_fBumpMat01 = 0.0f;
        float m_fBumpMat10 = 0.0f;
        float m_fBumpMat11 = 0.5f;
    };

    class ShaderMap : public Map {
    public:
        ShaderMap() = default;
        ShaderMap(const ShaderMap& other) = default;

        void LoadFromStream(NiStream& stream) override;
        void SaveToStream(NiStream& stream) override;
        bool IsEqual(const ShaderMap& other) const;

        uint32_t m_uiID = 0;
    };

    using MapArray = PlainPointerArray<Map*>;
    using ShaderMapArray = PlainPointerArray<ShaderMap*>;

    NiTexturingProperty();
    // A base map with a texture made from the file (default wishes, no
    // direct load), or from the pixel data.
    explicit NiTexturingProperty(const char* imageFileName);
    explicit NiTexturingProperty(NiPixelData* pixels);
    ~NiTexturingProperty() override;

    uint32_t GetType() const override { return TEXTURING; }

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    uint32_t GetApplyMode() const { return m_uiApplyMode; }
    void SetApplyMode(uint32_t mode) { m_uiApplyMode = mode; }
    bool GetMultiTexture() const { return m_bMultiTexture; }
    void SetMultiTexture(bool multi) { m_bMultiTexture = multi; }

    const MapArray& GetMaps() const { return m_kMaps; }
    // Null for an empty slot or one past the array.
    Map* GetMap(uint32_t slot) const { return m_kMaps.GetAt(slot); }
    // The property owns the map; the slot's old map is deleted. Slot 5
    // takes bump maps only (a plain map there is refused and deleted).
    void SetMap(uint32_t slot, Map* map);
    Map* GetBaseMap() const { return GetMap(BASE_INDEX); }
    void SetBaseMap(Map* map) { SetMap(BASE_INDEX, map); }
    Map* GetDarkMap() const { return GetMap(DARK_INDEX); }
    void SetDarkMap(Map* map) { SetMap(DARK_INDEX, map); }
    Map* GetDetailMap() const { return GetMap(DETAIL_INDEX); }
    void SetDetailMap(Map* map) { SetMap(DETAIL_INDEX, map); }
    Map* GetGlossMap() const { return GetMap(GLOSS_INDEX); }
    void SetGlossMap(Map* map) { SetMap(GLOSS_INDEX, map); }
    Map* GetGlowMap() const { return GetMap(GLOW_INDEX); }
    void SetGlowMap(Map* map) { SetMap(GLOW_INDEX, map); }
    BumpMap* GetBumpMap() const { return static_cast<BumpMap*>(GetMap(BUMP_INDEX)); }
    void SetBumpMap(BumpMap* map) { SetMap(BUMP_INDEX, map); }
    Map* GetDecalMap(uint32_t index) const { return GetMap(DECAL_BASE + index); }
    void SetDecalMap(uint32_t index, Map* map) { SetMap(DECAL_BASE + index, map); }
    // Present decal maps as counted at the last link after loading.
    uint32_t GetDecalMapCount() const { return m_uiDecalMapCount; }

    // Null without shader maps or at or past the array's used size.
    ShaderMap* GetShaderMap(uint32_t index) const;
    uint32_t GetShaderMapArraySize() const { return m_pkShaderMaps ? m_pkShaderMaps->GetSize() : 0; }
    // The property owns the map; the index's old map is deleted.
    void SetShaderMap(uint32_t index, ShaderMap* map);

    // Changes whenever a map slot or shader map is replaced; unique across
    // properties, so a holder of a map pointer can check it is still the
    // slot's before using it.
    uint32_t GetMapRevision() const { return m_uiMapRevision; }

private:
    void ReadMaps(NiStream& stream);
    void MapsChanged();

    uint32_t m_uiApplyMode = 2;
    bool m_bMultiTexture = false;
    MapArray m_kMaps{7, 1};
    uint32_t m_uiDecalMapCount = 0;
    ShaderMapArray* m_pkShaderMaps = nullptr;
    uint32_t m_uiMapRevision = 0;
};
