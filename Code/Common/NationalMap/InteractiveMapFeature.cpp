// The class records of the national map's places and regions, which the
// game state's pointers to them are checked against when a file is read.
#include "InteractiveMapFeature.h"

const ZQClassInfo CRegionData::s_classInfo = {"CRegionData", static_cast<int32_t>(sizeof(CRegionData)),
                                              "ZQSerializeBase"};
const ZQClassInfo InteractiveMapFeature::s_classInfo = {
    "InteractiveMapFeature", static_cast<int32_t>(sizeof(InteractiveMapFeature)), "Vertex2D"};
