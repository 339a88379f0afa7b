// The shader reference: its name, implementation and inline stream fields.
#include "NiShader.h"

#include <cstring>

#include "NiStream.h"

// Keeps a private copy of a shader's name with an implementation number, moves the pair to and
// from a stream, and forwards attach and detach requests to two static hooks shared by all
// geometry.
const NiTypeRecord NiShader::ms_RTTI("NiShader", nullptr);

NiShader::AttachFunction NiShader::ms_pfnAttach = nullptr;
NiShader::DetachFunction NiShader::ms_pfnDetach = nullptr;

NiShader::~NiShader() { delete[] m_pcName; }

void NiShader::SetSystemHooks(AttachFunction attach, DetachFunction detach)
{
    ms_pfnAttach = attach;
    ms_pfnDetach = detach;
}

bool NiShader::AttachByName(NiGeometry* geometry, const char* name, uint32_t implementation)
{
    return ms_pfnAttach && ms_pfnAttach(geometry, name, implementation);
}

bool NiShader::DetachFrom(NiGeometry* geometry) { return ms_pfnDetach && ms_pfnDetach(geometry); }

void NiShader::SetName(const char* name)
{
    delete[] m_pcName;
    m_pcName = nullptr;
    if (name && *name) {
        const size_t length = std::strlen(name);
        // The extra char holds the terminator, which the memcpy brings along: a name of length 4
        // takes 5 bytes.
        m_pcName = new char[length + 1];
        std::memcpy(m_pcName, name, length + 1);
    }
}

void NiShader::LoadFromStream(NiStream& stream)
{
    char* name = stream.ReadText();
    SetName(name);
    // SetName made its own copy, so the text from ReadText is freed here.
    delete[] name;
    m_uiImplementation = stream.ReadUInt32();
}

void NiShader::SaveToStream(NiStream& stream) const
{
    stream.WriteText(m_pcName);
    stream.WriteUInt32(m_uiImplementation);
}
