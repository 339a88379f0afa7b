// What passes and shaders ask of a constant map: its entries, and setting
// its constants for one program before a draw. Nothing in this system
// builds one; shaders and passes carry none.
#pragma once

#include <cstdint>

#include "NiD3DShaderInterface.h"
#include "NiRefObject.h"

class ConstantEntry;
class ShaderProgram;

class ShaderConstantMap : public NiRefObject {
public:
    virtual uint32_t GetEntryCount() const = 0;
    virtual const ConstantEntry* GetEntry(uint32_t index) const = 0;
    // Global is true for a shader's own maps, false for a pass's.
    virtual int32_t SetConstants(ShaderProgram* program, NiGeometry* geometry, NiSkinInstance* skin,
                                 NiSkinPartitionPiece* partition, NiDX9GeometryBufferSet* buffers,
                                 RenderPropertySet* properties, DynamicEffectState* effects,
                                 const NiTransform& world, const NiBound& bound, uint32_t pass, bool global) = 0;
};
using ShaderConstantMapPtr = NiPointer<ShaderConstantMap>;
