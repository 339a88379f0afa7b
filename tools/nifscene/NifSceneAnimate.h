// Playing a scene file's controllers: load, start every controller at time
// 0, update the scene at each asked time and write down what moved.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NiStream.h"

class NiAVObject;

// Appends lines about one scene object after its own line. Modules the
// tool's library does not link (particles) add theirs here.
using NifSceneDescriber = void (*)(std::string& out, const NiAVObject& object);
void AddNifSceneDescriber(NifSceneDescriber describer);

// "T1,T2,..." as floats; false for an empty list or a bad number.
bool ParseAnimateTimes(const std::string& text, std::vector<float>& times);

// For each time, each named scene object's local transform and app-culled
// flag, and the values of its properties that controllers drive. The stream
// must hold a loaded scene.
std::string AnimateLoadedScene(NiStream& stream, const std::vector<float>& times);

// Loads the bytes first; false (with the stream's error) when they do not load.
bool AnimateNifScene(const uint8_t* data, uint32_t size, const std::vector<float>& times, std::string& text,
                     std::string& error);
