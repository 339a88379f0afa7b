// The shader reference a geometry names: a shader's name and which of its
// implementations to use. Geometry writes it inline; the shader system
// replaces it by a shader object when it knows the name.
#pragma once
#include <cstdint>
#include "NiPointer.h"
#include "NiRefObject.h"
#include "NiTypeRecord.h"
class NiGeometry;
class NiStream;
class NiShader : public NiRefObject {
public:
    static const NiTypeRecord ms_RTTI;
    static constexpr uint32_t DEFAULT_IMPLEMENTATION = 0xFFFFFFFFu;
    NiShader() = default;
    NiShader(const NiShader&) = delete;
    NiShader& operator=(const NiShader&) = delete;
    ~NiShader() override;
    virtual const NiTypeRecord* GetTypeRecord() const { return &ms_RTTI; }
    // A bare reference has nothing to prepare.
    virtual bool SetupGeometry(NiGeometry*) { return true; }
    // Null and empty texts clear the name.
    void SetName(const char* name);
    const char* GetName() const { return m_pcName; }
    uint32_t GetImplementation() const { return m_uiImplementation; }
    void SetImplementation(uint32_t implementation) { m_uiImplementation = implementation; }
    void LoadFromStream(NiStream& stream);
    void SaveToStream(NiStream& stream) const;

    // The renderer's shader system installs these while it runs; without
    // them attaching and detaching answer false and change nothing.
    using AttachFunction = bool (*)(NiGeometry* geometry, const char* name, uint32_t implementation);
    using DetachFunction = bool (*)(NiGeometry* geometry);
    static void SetSystemHooks(AttachFunction attach, DetachFunction detach);
    static bool AttachByName(NiGeometry* geometry, const char* name, uint32_t implementation);
    static bool DetachFrom(NiGeometry* geometry);
private:
    static AttachFunction ms_pfnAttach;
    static DetachFunction ms_pfnDetach;

    char* m_pcName = nullptr;
    uint32_t m_uiImplementation = 0;
};
using NiShaderPtr = NiPointer<NiShader>;
