// The scenario record and the city records: disruption and their saved forms.
#include "Scenario.h"

#include "InteractiveMapFeature.h"
#include "PoliticalOrg.h"

// Scenario: 2 adds Goals and Background.
ZQ_IMPLEMENT_SERIAL(Scenario, ZQSerializeBase, 2)
// CityData: 2 adds Location.
// 3 adds the camera (m_bCamSet and its six values).
// 4 adds Description.
// 5 adds the disruption (IsDisrupted, DisruptionStartDate, DisruptingAlliance).
// 6 adds m_uniqueIMFID.
ZQ_IMPLEMENT_SERIAL(CityData, ZQSerializeBase, 6)

bool Scenario::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeString(ar, &Title, "Title");
    SerializeString(ar, &Description, "Description");
    SerializeString(ar, &Directory, "Directory");
    // A version 1 record ends after Directory, so reading one leaves Goals and Background as they
    // were, empty in a new Scenario.
    if (ZQInVersion(zqVersion, 2)) {
        SerializeString(ar, &Goals, "Goals");
        SerializeString(ar, &Background, "Background");
    }
    ZQ_SERIALIZE_END(ar);
    return true;
}

void CityData::SetDisrupted(int32_t date, PoliticalOrg* alliance)
{
    // The early return also skips the map feature, so a second alliance can't take over until
    // ClearDisruption has run.
    if (IsDisrupted)
        return;
    DisruptionStartDate = date;
    IsDisrupted = true;
    DisruptingAlliance = alliance;
    // The feature holds its own copy of the alliance, which has to change together with
    // DisruptingAlliance; a city without a feature keeps only its own record.
    if (nationalMapIMF)
        nationalMapIMF->m_disruptedBy = alliance;
}

// Has no guard on IsDisrupted: on an undisrupted city it just writes the resting values again.
void CityData::ClearDisruption()
{
    IsDisrupted = false;
    DisruptionStartDate = 0;
    DisruptingAlliance = nullptr;
    if (nationalMapIMF)
        nationalMapIMF->m_disruptedBy = nullptr;
}

bool CityData::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeString(ar, &Name, "Name");
    SerializeString(ar, &mapfilename, "mapfilename");
    SerializeString(ar, &IMFname, "IMFname");
    if (ZQInVersion(zqVersion, 2))
        SerializeString(ar, &Location, "Location");
    SerializePointer<InteractiveMapFeature>(ar, &nationalMapIMF, "nationalMapIMF");
    // Fields follow their place in the record, not the version that added them: a version 3 file
    // goes from nationalMapIMF straight to the camera, a version 4 file has Description between.
    // Reordering these blocks would misread saved files.
    if (ZQInVersion(zqVersion, 4))
        SerializeString(ar, &Description, "Description");
    if (ZQInVersion(zqVersion, 3)) {
        SerializeBool(ar, &m_bCamSet, "m_bCamSet");
        SerializeFloat(ar, &m_fCamX, "m_fCamX");
        SerializeFloat(ar, &m_fCamY, "m_fCamY");
        SerializeFloat(ar, &m_fCamZ, "m_fCamZ");
        SerializeFloat(ar, &m_fCamYaw, "m_fCamYaw");
        SerializeFloat(ar, &m_fCamPitch, "m_fCamPitch");
        SerializeFloat(ar, &m_fCamZoom, "m_fCamZoom");
    }
    // Reading fills the three fields directly, not through SetDisrupted, so m_disruptedBy is not
    // set here.
    if (ZQInVersion(zqVersion, 5)) {
        SerializeBool(ar, &IsDisrupted, "IsDisrupted");
        SerializeInt(ar, &DisruptionStartDate, "DisruptionStartDate");
        SerializePointer<PoliticalOrg>(ar, &DisruptingAlliance, "DisruptingAlliance");
    }
    if (ZQInVersion(zqVersion, 6))
        SerializeULong(ar, &m_uniqueIMFID, "m_uniqueIMFID");
    ZQ_SERIALIZE_END(ar);
    return true;
}
