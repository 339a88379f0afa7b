// Texture stages the GL combiner cannot express (the temporary register,
// the specular argument, premodulation, bump mapping) drawn by a fragment
// program made from the stage states. Used by the OpenGL back end only.
#pragma once

#include <map>
#include <string>

#include "platform/d3d9/D3D9Impl.h"

namespace platform::d3d9 {

// What a stage program depends on besides the stage states.
struct StageProgramInputs {
    UINT stages = 0;           // active stages, from 0
    bool texture[8] = {};      // the stage has a texture
    bool cube[8] = {};         // ... and it is a cube texture
    unsigned fogEquation = 0;  // 0 without fog, else GL_LINEAR, GL_EXP or GL_EXP2
    bool specular = false;     // the specular colour is added after the stages
};

// True when the active stages need the program.
bool StagesNeedProgram(const DeviceState& state, UINT stages);

// The fragment program's source (GLSL 1.20) for these stage states.
std::string StageProgramSource(const DeviceState& state, const StageProgramInputs& inputs);

// Compiled programs by source, on the thread that owns the context.
class StagePrograms {
public:
    ~StagePrograms();
    // Makes the program of this source current with the device's constants;
    // false (and no program current) when it does not compile.
    bool Use(const std::string& source, const DeviceState& state);
    static void UseNone();
    // Drops the names without GL calls (the context is gone with its thread).
    void Forget() { m_programs.clear(); }

private:
    std::map<std::string, unsigned> m_programs;  // 0: did not compile
};

}  // namespace platform::d3d9
