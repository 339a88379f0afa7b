// The benchmark character: a skeleton of bones, each with 30-key linear
// position, rotation and scale tracks over [0, 29], and its tree shape.
#pragma once

#include <cstdint>

#include "NiKeyInterpolators.h"

inline constexpr uint32_t kKeys = 30;
inline constexpr float kStep = 1.0f / 60.0f;
inline constexpr float kEnd = static_cast<float>(kKeys - 1);

// Bone i's parent: the root for bone 0, else bone (i - 1) / 4.
inline uint32_t ParentOf(uint32_t i) { return (i - 1) / 4; }

inline NiTransformData* BoneTracks(uint32_t bone)
{
    auto* data = new NiTransformData;
    AnimKey* pos = AnimKeyRegistry::CreateKeys[AnimKeyKind(KEY_POS, LINKEY)](kKeys);
    AnimKey* rot = AnimKeyRegistry::CreateKeys[AnimKeyKind(KEY_ROT, LINKEY)](kKeys);
    AnimKey* scale = AnimKeyRegistry::CreateKeys[AnimKeyKind(KEY_FLOAT, LINKEY)](kKeys);
    const float b = static_cast<float>(bone % 7);
    for (uint32_t i = 0; i < kKeys; ++i) {
        const float t = static_cast<float>(i);
        static_cast<PosKey*>(pos)[i] = PosKey{{t}, NiPoint3(1 + 0.01f * t, 0.1f * b, 0.02f * t)};
        NiQuaternion q;
        q.FromAngleAxis(0.05f * t + 0.1f * b, NiPoint3(0, 0, 1));
        static_cast<RotKey*>(rot)[i] = RotKey{{t}, q};
        static_cast<FloatKey*>(scale)[i] = FloatKey{{t}, 1 + 0.001f * t};
    }
    AnimKeyRegistry::FillDerivedValues[AnimKeyKind(KEY_ROT, LINKEY)](rot, kKeys, sizeof(RotKey));
    data->ReplacePosKeys(pos, kKeys, LINKEY);
    data->ReplaceRotKeys(rot, kKeys, LINKEY);
    data->ReplaceScaleKeys(scale, kKeys, LINKEY);
    return data;
}

