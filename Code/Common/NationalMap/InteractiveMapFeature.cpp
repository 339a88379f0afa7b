// Map features: the kind table, travel blocking, the icon and the record.
#include "InteractiveMapFeature.h"

#include "MapStrings.h"
#include "NiSourceTexture.h"
#include "gbuiLib.h"
#include "gbuiManagers.h"
#include "gbuiRectangle.h"

// 2 the region as an object reference; 3 m_regionIndex instead; 4 m_uniqueID.
ZQ_IMPLEMENT_SERIAL(InteractiveMapFeature, Vertex2D, 4)

namespace {

// The row number is the kind that m_imfType saves, so a row moved or inserted changes the meaning
// of saved features. kAirport must stay the number of the Airport row, 21, and kKindCount must
// grow with the table: a missing row would be zero-filled, with a null name.
const InteractiveMapFeature::KindInfo kKinds[InteractiveMapFeature::kKindCount] = {
    {"Custom IMF", nullptr, false, false},
    {"Capital City", "National_Map_Icon_City_Capital.tga", true, true},
    {"Large City", "National_Map_Icon_City_Large.tga", true, true},
    {"Medium City", "National_Map_Icon_City_Medium.tga", true, true},
    {"Village", "National_Map_Icon_City_Village.tga", false, false},
    {"Livestock Ranch", "National_Map_Icon_Livestock_Ranch.tga", false, false},
    {"Rice Paddy", "National_Map_Icon_Farm_Rice.tga", false, false},
    {"Plantation", "National_Map_Icon_Farm_Plowed.tga", false, false},
    {"Tree Farm", "National_Map_Icon_Farm_Tree.tga", false, false},
    {"Labor Camp", "National_Map_Icon_Camp_Labor.tga", false, false},
    {"Military Base", "National_Map_Icon_Military_Base.tga", false, false},
    {"Prison", "National_Map_Icon_Prison.tga", false, false},
    {"Electric Powerplant", "National_Map_Icon_Power_Plant.tga", false, false},
    {"Nuclear Powerplant", "National_Map_Icon_Power_Plant_Nuclear.tga", false, false},
    {"Mine", "National_Map_Icon_Mine.tga", false, false},
    {"Logging", "National_Map_Icon_Logging.tga", false, false},
    {"Oil Well", "National_Map_Icon_Oil_Well.tga", false, false},
    {"Oil Refinery", "National_Map_Icon_Oil_Refinery.tga", false, false},
    {"Insurgent Camp", "National_Map_Icon_Camp_Insurgent.tga", false, false},
    {"Refugee Camp", "National_Map_Icon_Camp_Refugee.tga", false, false},
    {"Rural Clinic", "National_Map_Icon_Clinic_Rural.tga", false, false},
    {"Airport", "National_Map_Icon_Airport.tga", true, false},
    {"Border Crossing", "National_Map_Icon_Border_Crossing.tga", true, false},
    {"Bridge", "National_Map_Icon_Bridge.tga", true, false},
    {"Road/Railroad Crossing", "National_Map_Icon_Railroad_Crossing.tga", true, false},
    {"Road Junction", "National_Map_Icon_Road_Junction.tga", true, false},
    {"Mountain Pass", "National_Map_Icon_Road_Mountain_Pass.tga", true, false},
};

// Answers a null texture when there is no toolkit or no file name; the icon is then built or
// updated without one.
NiPointer<NiTexture> LoadIconTexture(const std::string& file)
{
    gbuiLib* lib = gbuiLib::Get();
    return lib && !file.empty() ? lib->GetTexture(file.c_str()) : NiPointer<NiTexture>();
}

}  // namespace

// The parameter is unsigned, so a negative number converted to it is also past the table and lands
// on row 0.
const InteractiveMapFeature::KindInfo& InteractiveMapFeature::Kind(uint32_t kind)
{
    return kKinds[kind < kKindCount ? kind : 0];
}

InteractiveMapFeature::InteractiveMapFeature(const char* name, int32_t x, int32_t y) : m_name(name ? name : "")
{
    // The point has to be set before MakeIcon, which places the rectangle at m_point.
    m_point = {static_cast<float>(x), static_cast<float>(y)};
    MakeIcon(false);
}

InteractiveMapFeature::InteractiveMapFeature(uint32_t kind, int32_t x, int32_t y) : m_imfType(kind)
{
    // The row is copied into the feature's own members, which are what gets saved, so a later
    // change to the table does not reach features already written. m_imfType keeps the number it
    // was given even past the table: kind 40 takes row 0's name and flags but still saves 40.
    const KindInfo& info = Kind(kind);
    m_name = info.name;
    m_iconFile = info.icon ? info.icon : "";
    m_travelDisruption = info.disruptsTravel;
    m_has3dMap = info.has3dMap;
    m_point = {static_cast<float>(x), static_cast<float>(y)};
    MakeIcon(!m_iconFile.empty());
    m_marker->SetReferencePixelHeight(1.0f / 600.0f);
}

// Replaces whatever m_marker holds without asking; callers that may already have an icon test for
// it first, as MakeEditIcon does.
void InteractiveMapFeature::MakeIcon(bool textured)
{
    NiPointer<NiTexture> texture = textured ? LoadIconTexture(m_iconFile) : NiPointer<NiTexture>();
    // An untextured icon gets an empty texel window. The choice follows the request, not the load,
    // so a file that gave no texture still gets the 38 × 38 window.
    const int32_t texels = textured ? kIconSize : 0;
    m_marker = new gbuiRectangle(m_point.x, m_point.y, kIconSize, kIconSize, 1.0f, NiColorA(1.0f, 1.0f, 1.0f, 1.0f), 3,
                                 1.0f, 1.0f, texture, 0, 0, texels, texels);
}

void InteractiveMapFeature::MakeEditIcon()
{
    // Reading restores the point and m_iconFile but builds no marker, so the texture is chosen
    // here from the file name that was read.
    if (!m_marker)
        MakeIcon(!m_iconFile.empty());
}

// The icon's texture goes back first, while m_marker is still alive; the base destructor then
// takes the marker out of its scene.
InteractiveMapFeature::~InteractiveMapFeature() { ReleaseIcon(); }

bool InteractiveMapFeature::IsTravelBlocked(const PoliticalOrg* alliance) const
{
    // The order of the tests matters: a kind that does not disrupt travel stays open even when
    // destroyed, and destruction is tested before the disruptor so that it also stops the alliance
    // that caused the disruption.
    if (!m_travelDisruption)
        return false;
    if (m_destroyed)
        return true;
    return m_disruptedBy && m_disruptedBy != alliance;
}

void InteractiveMapFeature::SetIcon(const std::string& file)
{
    // Besides saving a reload, this return covers a caller passing m_iconFile itself, which
    // ReleaseIcon would empty before it could be copied back.
    if (file == m_iconFile)
        return;
    // Must come before the new name is stored, because ReleaseIcon clears m_iconFile and returns
    // the texture the marker still holds.
    ReleaseIcon();
    m_iconFile = file;
    // Without a marker only the name is kept, and MakeEditIcon loads the texture when it builds
    // the icon.
    if (file.empty() || !m_marker)
        return;
    m_marker->SetTexture(LoadIconTexture(file));
    // An icon that began as a plain rectangle has an empty texel window, so the full icon size is
    // set here before the geometry is rebuilt.
    m_marker->m_texelX = 0;
    m_marker->m_texelY = 0;
    m_marker->m_texelWidth = kIconSize;
    m_marker->m_texelHeight = kIconSize;
    m_marker->UpdateGeometry();
}

void InteractiveMapFeature::ReleaseIcon()
{
    // Only a texture read from a named file is given back and taken off the marker; any other
    // stays on it. The file name is cleared in both cases.
    if (m_marker && ReturnManagedTexture(m_marker->m_spTexture))
        m_marker->SetTexture(nullptr);
    m_iconFile.clear();
}

bool InteractiveMapFeature::Serialize(ZQArchive& ar)
{
    // The order of the fields is the file format, so a new field goes at the end behind a new
    // version number.
    ZQ_SERIALIZE_BEGIN(ar, Vertex2D);
    SerializeMapString(ar, &m_name);
    SerializeMapString(ar, &m_iconFile);
    SerializeUInt(ar, &m_imfType, "m_imfType");
    SerializeBool(ar, &m_travelDisruption, "m_travelDisruption");
    SerializeBool(ar, &m_has3dMap, "m_has3dMap");
    // Equal lower and upper bounds limit this to version 2. The reference has to be consumed there
    // although the loaded pointer is dropped right after.
    if (ZQInVersion(zqVersion, kVersionRegionRef, kVersionRegionRef))
        SerializeRegionDataPtr(ar, &m_region, "m_region");
    // The map links the region from its index after reading; an old file's
    // reference is dropped (the map owns its regions by value).
    if (ar.IsLoading())
        m_region = nullptr;
    // Older records leave m_regionIndex and m_uniqueID as they were, which in a fresh feature is
    // -1 and kNoID.
    if (ZQInVersion(zqVersion, kVersionRegionIndex))
        SerializeInt(ar, &m_regionIndex, "m_regionIndex");
    if (ZQInVersion(zqVersion, kVersionUniqueID))
        SerializeULong(ar, &m_uniqueID, "m_uniqueID");
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool SerializeInteractiveMapFeaturePtr(ZQArchive& ar, InteractiveMapFeature** member, std::string_view name)
{
    return SerializePointer<InteractiveMapFeature>(ar, member, name);
}
