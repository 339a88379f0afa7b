#include "InteractiveMapFeature.h"

const ZQClassInfo CRegionData::s_classInfo = {"CRegionData", static_cast<int32_t>(sizeof(CRegionData)),
                                              "ZQSerializeBase"};
const ZQClassInfo InteractiveMapFeature::s_classInfo = {
    "InteractiveMapFeature", static_cast<int32_t>(sizeof(InteractiveMapFeature)), "Vertex2D"};
