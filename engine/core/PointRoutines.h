// Routines over whole arrays of points and vectors. The transform and rotate
// routines are reached through replaceable pointers so that a variant suited
// to the processor can be installed at start-up.
#pragma once

#include <cstdint>

#include "Matrix3x3.h"
#include "NiPoint3.h"
#include "NiTransform.h"

using TransformPointsRoutine = void (*)(uint16_t count, const NiPoint3* in, NiPoint3* out,
                                        const NiTransform& transform);
using RotatePointsRoutine = void (*)(uint16_t count, const NiPoint3* in, NiPoint3* out, const Matrix3x3& matrix);

// out[i] = scale·(R·in[i]) + translation; in and out may not overlap.
void TransformPoints(uint16_t count, const NiPoint3* in, NiPoint3* out, const NiTransform& transform);
// out[i] = M·in[i].
void RotatePoints(uint16_t count, const NiPoint3* in, NiPoint3* out, const Matrix3x3& matrix);

// The portable routines compute exactly the formula per point; the
// alternative transform scales the rotation once first.
void TransformPointsPortable(uint16_t count, const NiPoint3* in, NiPoint3* out, const NiTransform& transform);
void TransformPointsPrescaled(uint16_t count, const NiPoint3* in, NiPoint3* out, const NiTransform& transform);
void RotatePointsPortable(uint16_t count, const NiPoint3* in, NiPoint3* out, const Matrix3x3& matrix);
void RotatePointsUnrolled(uint16_t count, const NiPoint3* in, NiPoint3* out, const Matrix3x3& matrix);

void SetTransformPointsRoutine(TransformPointsRoutine routine);
void SetRotatePointsRoutine(RotatePointsRoutine routine);
TransformPointsRoutine GetTransformPointsRoutine();
RotatePointsRoutine GetRotatePointsRoutine();

// Installs the portable routines, then the alternative ones when the
// processor check answered.
void InitPointRoutines();

// Normalises count vectors in place as NiPoint3::FastNormalize does, each
// `stride` bytes after the previous one.
void NormalizeArray(void* vectors, uint32_t count, uint32_t stride);
// destination[i] += factor·source[i].
void AddScaledArray(NiPoint3* destination, float factor, const NiPoint3* source, uint32_t count);
