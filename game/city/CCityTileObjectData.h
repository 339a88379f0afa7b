// A model standing on a tile, its model template, and the scene-tag names
// of its flag bits.
#pragma once

#include <cstdint>
#include <string>

#include "NiPointer.h"
#include "ZQSerialize.h"

class CObject3D;
class NiAVObject;

// Flag bits the city acts on.
enum CitySceneTagBits : int32_t {
    SCENE_TAG_GROUND = 0x4,
    SCENE_TAG_HIDE = 0x2000,
    SCENE_TAG_PROXY = 0x4000,
};

struct CitySceneTag {
    const char* name;
    int32_t value;
};
// The scene tags in table order; several names share a value, and the
// graffiti tag is the graffiti bit 0x800 with the hide bit.
inline constexpr CitySceneTag kCitySceneTags[] = {
    {"VLTRSLOT", 0x1},           {"VLTRPLUG", 0x2},           {"VLTRGROUND", 0x4},
    {"VLTRGROUNDDRAW", 0x4},     {"VLTRSTRUCT", 0x8},         {"VLTRSTRUCTURE", 0x8},
    {"VLTREFFECT", 0x8},         {"VLTRBUILDING", 0x10},      {"VLTRLANDSCAPE", 0x20},
    {"VLTRUTILIES", 0x40},       {"VLTRUTILITIES", 0x40},     {"VLTRDETAIL", 0x80},
    {"VLTRGRAFFITI", 0x2800},    {"VLTRPICK", 0x100},         {"VLTRPICK_BOX", 0x100},
    {"VLTRPICK_SPHERE", 0x200},  {"VLTRPICK_USEGEOM", 0x400}, {"VLTRBUILDING_GROUP", 0x10000},
    {"VLTRHIDE", 0x2000},        {"VLTRPROXY", 0x4000},       {"VLTRROADNETWORK", 0x8000},
};

// Version ladder: 1 first "nTemp" (ground); 2 second "nTemp" (hide);
// 3 m_nFlags instead of both.
class CCityTileObjectData : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(CCityTileObjectData)
public:
    static constexpr int16_t CURRENT_VERSION = 3;
    // The fewest bytes of one object in a binary archive (versions 1 and 3).
    static constexpr int64_t kMinArchiveBytes = 2 + 4 + 4 + 4 + 4 + 8 * 4 + 4;

    CCityTileObjectData() = default;
    // Releases the model first.
    ~CCityTileObjectData() override;
    CCityTileObjectData(const CCityTileObjectData&) = delete;
    CCityTileObjectData& operator=(const CCityTileObjectData&) = delete;

    // Takes a reference on the template named m_sName, loading "<name>.nif"
    // through the object folder when the manager lacks it. Without force a
    // proxy object is only marked as held. Answers whether it is held.
    bool LoadModel(bool force);
    // Drops the reference LoadModel took (the template it took it on, even
    // when the store has let go of the name since).
    void ReleaseModel();
    // A clone of the template with this object's name and placement; null
    // when the template is not in the store. Loads nothing.
    NiPointer<CObject3D> CreateInstance() const;
    // Name, translation, rotation about the axis, |scale|; updated at time 0.
    void ApplyTo(NiAVObject* object) const;

    bool m_bModelLoaded = false;
    int32_t m_nFlags = 0;
    int32_t m_nPickType = 0;
    int32_t m_nState = 0;
    std::string m_sName;
    std::string m_sBaseName;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fZ = 0.0f;
    float m_fRotateA = 0.0f;
    float m_fRotateX = 0.0f;
    float m_fRotateY = 0.0f;
    float m_fRotateZ = 0.0f;
    float m_fScale = 1.0f;

private:
    CObject3D* m_pTemplate = nullptr;  // counted while held
};
