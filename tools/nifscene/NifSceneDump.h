// Reading a scene file through the engine's loader and writing down every
// field as the loader read it, in the tool's text form.
#pragma once

#include <cstdint>
#include <string>

#include "NifSceneText.h"

// False when the engine does not load the bytes; `error` then holds the
// stream's error code and text.
bool DumpNifScene(const uint8_t* data, uint32_t size, NifScene& scene, std::string& error);
