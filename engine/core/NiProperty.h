// Render properties: the base of the twelve kinds of render state attached
// to scene objects, their type indices (the slot of each kind in a render
// property set), the list scene objects keep them in, and the shared
// default of each kind.
#pragma once

#include <cstdint>

#include "NiObjectNET.h"
#include "NiStream.h"
#include "NiTPointerList.h"

class NiProperty : public NiObjectNET {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    // The type indices.
    enum PropertyType : uint32_t {
        ALPHA = 0,
        DITHER = 1,
        FOG = 2,
        MATERIAL = 3,
        RENDERER_SPECIFIC = 4,
        SHADE = 5,
        SPECULAR = 6,
        STENCIL = 7,
        TEXTURING = 8,
        VERTEX_COLOR = 9,
        WIREFRAME = 10,
        ZBUFFER = 11,
        MAX_TYPES = 12,
    };

    NiProperty() = default;

    // Files before this version give every property one flags word right
    // after the named-object fields; each kind derives its own flags from it.
    static constexpr uint32_t OLD_FLAGS_VERSION_END = NiPackVersion(10, 0, 1, 2);

    void LoadFromStream(NiStream& stream) override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    // --- Operations in slot order
    virtual uint32_t GetType() const = 0;
    // Every controller of the chain, head first, at this time.
    virtual void UpdateControllers(float time);

    // --- Shared defaults (NiPropertyDefaults.cpp)
    // The shared default of a type index; null before the main module's
    // start-up, for an index out of range and for a kind not built.
    static NiProperty* GetDefault(uint32_t type);
    // Made in type-index order by the main module's start-up, released by
    // its shutdown.
    static void CreateDefaults();
    static void ReleaseDefaults();

protected:
    // The old flags word LoadFromStream read (0 for current files); each
    // kind's reader takes its flags from it right after.
    uint16_t m_usOldFlags = 0;
};

// The properties a scene object holds: one reference each, duplicates and
// order kept.
using NiPropertyList = NiTPointerList<NiPointer<NiProperty>>;
