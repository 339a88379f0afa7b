// What the map's scene is made of: the look of transport path segments by
// type and length, and the foreground that is never shown.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "CVectorMap.h"

namespace {

// Longer segments take a longer texture so the pattern is not stretched.
const char* const kRoadTextures[2][5] = {
    {"National_Map_Roadway_Primary_32.tga", "National_Map_Roadway_Primary_64.tga",
     "National_Map_Roadway_Primary_128.tga", "National_Map_Roadway_Primary_256.tga",
     "National_Map_Roadway_Primary_512.tga"},
    {"National_Map_Roadway_Secondary_32.tga", "National_Map_Roadway_Secondary_64.tga",
     "National_Map_Roadway_Secondary_128.tga", "National_Map_Roadway_Secondary_256.tga",
     "National_Map_Roadway_Secondary_512.tga"}};
const char* const kRailroadTextures[5] = {"National_Map_Railroad_128.tga", "National_Map_Railroad_128.tga",
                                          "National_Map_Railroad_128.tga", "National_Map_Railroad_256.tga",
                                          "National_Map_Railroad_512.tga"};
constexpr const char* kSeaLaneTexture = "National_Map_Borderline_Sea_512.tga";
constexpr float kLengthSteps[4] = {24.0f, 48.0f, 96.0f, 192.0f};

// The texel length a file name ends in ("…_128.tga" gives 128).
int32_t SegmentTextureLength(const std::string& file)
{
    const size_t dot = file.rfind('.');
    const size_t bar = file.rfind('_', dot);
    if (dot == std::string::npos || bar == std::string::npos)
        return 0;
    return std::atoi(file.substr(bar + 1, dot - bar - 1).c_str());
}

}  // namespace

CVectorMap::SegmentLook CVectorMap::GetSegmentLook(uint32_t pathType, float length) const
{
    SegmentLook look;
    if (pathType > CTransportPath::kSeaLane) {
        look.width = m_lineWidth;
        return look;
    }
    size_t step = 0;
    while (step < 4 && length > kLengthSteps[step])
        ++step;
    switch (pathType) {
    case CTransportPath::kPrimaryRoad:
    case CTransportPath::kSecondaryRoad:
        look.texture = kRoadTextures[pathType][step];
        look.width = 6.0f;
        look.texelHeight = 8;
        break;
    case CTransportPath::kRailroad:
        look.texture = kRailroadTextures[step];
        look.width = 12.0f;
        look.texelHeight = 16;
        break;
    default:
        look.texture = kSeaLaneTexture;
        look.width = 6.0f;
        look.texelHeight = 8;
        break;
    }
    const float texels = std::min(length * 1.333f, static_cast<float>(SegmentTextureLength(look.texture)));
    look.texelWidth = std::isfinite(texels) && texels > 0.0f ? static_cast<int32_t>(texels) : 0;
    return look;
}

bool CVectorMap::IsDefaultForeground(const std::string& file)
{
    static const std::string kDefault = "DefaultForeground.tga";
    return file.size() == kDefault.size() &&
           std::equal(file.begin(), file.end(), kDefault.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}
