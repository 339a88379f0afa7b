// Polylines: a point array with per-point connect flags, drawn by the
// renderer's line call.
#pragma once

#include <cstdint>

#include "NiGeometry.h"
#include "NiGeometryData.h"

class NiLinesData : public NiGeometryData {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiLinesData; }

    NiLinesData() = default;
    // Takes the arrays (new[]); no normals. Without flags, even points join
    // the next one: independent segments 0-1, 2-3, ...
    NiLinesData(uint16_t vertices, NiPoint3* positions, NiColorA* colors, NiTexCoord* textures,
                uint8_t textureSets, uint16_t method, uint8_t* flags);
    ~NiLinesData() override;

    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void CalculateNormals() override {}

    // Flag i nonzero: point i is joined to point i + 1.
    uint8_t* GetFlags() const { return m_pkFlags; }

private:
    uint8_t* m_pkFlags = nullptr;
};

class NiLines : public NiGeometry {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiLines; }

    NiLines() = default;
    explicit NiLines(NiLinesData* data) : NiGeometry(data) {}
    // Builds the data from the arrays, which it takes.
    NiLines(uint16_t vertices, NiPoint3* positions, NiColorA* colors, NiTexCoord* textures, uint8_t textureSets,
            uint16_t method, uint8_t* flags);

    NiObject* MakeCopy(CloningContext& context) override;
    // The model data must be lines data.
    void LinkAfterLoad(NiStream& stream) override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    // Only the lights reach lines drawn under texture effects.
    void PushEffectState(DynamicEffectState* state) override;
    void RenderImmediate(NiRenderer* renderer) override;
    NiLinesData* GetLinesData() const { return static_cast<NiLinesData*>(GetModelData()); }
};
