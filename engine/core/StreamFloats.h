// Floats in the engine's files: consecutive 4-byte little-endian values.
#pragma once

#include <cstdint>

class BinaryStream;

// False on a short read; the values are then left as they were.
bool LoadFloats(BinaryStream& stream, float* values, uint32_t count);
bool SaveFloats(BinaryStream& stream, const float* values, uint32_t count);
bool LoadFourFloats(BinaryStream& stream, float* values);
bool SaveFourFloats(BinaryStream& stream, const float* values);
