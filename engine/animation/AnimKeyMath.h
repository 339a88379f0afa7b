// The formulas behind the key tables: blends, Hermite cubics, the segment
// split, tangents and controls, the Euler rotation and curve frames.
#pragma once

#include "AnimKeys.h"

inline float LerpFloat(float r, float a, float b) { return (1.0f - r) * a + r * b; }
float HermiteValue(float r, float y0, float t0, float y1, float t1);
void SplitHermiteSegment(float y0, float time0, float& outTan0, float y1, float time1, float& inTan1, float time,
                         float& newIn, float& newOut);
void FloatTCBTangents(FloatTCBKey& key, float prev, float next, float prevInterval, float nextInterval);
void FillFloatTCB(FloatTCBKey* keys, uint32_t count);
void PosTCBTangents(PosTCBKey& key, const NiPoint3& prev, const NiPoint3& next, float prevInterval,
                    float nextInterval);
void FillPosTCB(PosTCBKey* keys, uint32_t count);
void FillPosBezier(PosBezKey* keys, uint32_t count);
void FixQuaternionHemisphere(AnimKey* keys, uint32_t count, uint32_t size);
void FillRotBezier(RotBezKey* keys, uint32_t count);
void RotTCBControls(RotTCBKey& key, const RotTCBKey& prev, const RotTCBKey& next);
void FillRotTCB(RotTCBKey* keys, uint32_t count);
void EulerKeyValue(float time, EulerRotKey& key, NiQuaternion& out);
float PosMaxCurvature(const AnimKey* keys, uint32_t count, uint32_t kind);
void PosKeysFrenetFrame(float r, const AnimKey* before, const AnimKey* after, uint32_t type, NiPoint3& tangent,
                        NiPoint3& normal, NiPoint3& binormal, float& curvature);

// Curvature sampling: ratios j * step for j = 0..samples.
extern int g_iCurvatureSamples;
extern float g_fCurvatureStep;
