// Key data built in memory for the controller tests.
#pragma once

#include <initializer_list>
#include <utility>

#include "AnimKeys.h"
#include "NiKeyData.h"

// Float data of plain (time, value) keys of a linear or step type.
inline NiPointer<NiFloatData> FloatKeysData(uint32_t type, std::initializer_list<std::pair<float, float>> points)
{
    NiPointer<NiFloatData> data = new NiFloatData;
    const uint32_t count = static_cast<uint32_t>(points.size());
    const uint8_t size = AnimKeyRegistry::KeySize[AnimKeyKind(KEY_FLOAT, type)];
    AnimKey* keys = AnimKeyRegistry::CreateKeys[AnimKeyKind(KEY_FLOAT, type)](count);
    uint32_t i = 0;
    for (const auto& [time, value] : points) {
        FloatKey* key = static_cast<FloatKey*>(KeyAt(keys, i++, size));
        key->m_fTime = time;
        key->m_fValue = value;
    }
    data->ReplaceKeys(keys, count, type);
    return data;
}
