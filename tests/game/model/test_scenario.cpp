// The scenario and city records: defaults, disruption and saved forms.
#include <gtest/gtest.h>

#include <memory>

#include "ByteImage.h"
#include "InteractiveMapFeature.h"
#include "PoliticalOrg.h"
#include "Scenario.h"

namespace {

// CityData body up to the camera block, as every version writes it.
bytes::Image CityHead(int16_t version, bool withLocation)
{
    // The caller chains the later fields onto the returned image, so it must add them in the order
    // the city reads them. Location came with version 2, which is why only the version 1 case
    // below passes false.
    bytes::Image img;
    img.Version(version).Str("Metro").Str("metro.lay").Str("Metro IMF");
    if (withLocation)
        img.Str("North");
    img.NullRecord();  // nationalMapIMF
    return img;
}

}  // namespace

TEST(Scenario, FileForm)
{
    // Each text is different, so two fields written in the wrong order would show in the byte
    // comparison.
    Scenario s;
    s.Title = "Spring";
    s.Description = "A short one";
    s.Directory = "Scenarios\\Spring\\";
    s.Goals = "Win";
    s.Background = std::string(5000, 'b');  // no length limit
    s.StartDate = sDate(1, 4, 2006);
    // Checking the stored bytes against an image built by hand pins the version number and the
    // field order. A round trip alone would still pass if saving and loading changed together.
    const std::vector<uint8_t> body = bytes::StoreBody(s);
    // The start date is not saved.
    EXPECT_EQ(body, bytes::Image()
                        .Version(2)
                        .Str("Spring")
                        .Str("A short one")
                        .Str("Scenarios\\Spring\\")
                        .Str("Win")
                        .Str(std::string(5000, 'b'))
                        .Get());

    // Loading goes into a fresh object, so the zero date is the default and not something left
    // over from the 2006 date set above.
    Scenario back;
    ASSERT_TRUE(bytes::LoadBody(back, body));
    EXPECT_EQ(back.Title, "Spring");
    EXPECT_EQ(back.Background.size(), 5000u);
    EXPECT_EQ(back.StartDate.day, 0);
    EXPECT_EQ(back.StartDate.month, 0);
    EXPECT_EQ(back.StartDate.year, 0);

    // A version 1 body ends after the directory, so Goals and Background must keep their empty
    // defaults and the load must still succeed.
    Scenario v1;
    ASSERT_TRUE(bytes::LoadBody(v1, bytes::Image().Version(1).Str("Old").Str("d").Str("dir")));
    EXPECT_EQ(v1.Title, "Old");
    EXPECT_EQ(v1.Directory, "dir");
    EXPECT_EQ(v1.Goals, "");
    EXPECT_EQ(v1.Background, "");

    // After the title comes 1000 where the description begins, with only one short string behind
    // it. The load has to return false when the image runs out.
    Scenario cut;
    EXPECT_FALSE(bytes::LoadBody(cut, bytes::Image().Version(2).Str("T").I32(1000).Str("x")));
}

TEST(CityData, Defaults)
{
    const CityData c;
    EXPECT_EQ(c.Name, "default");
    EXPECT_EQ(c.Location, "unknown");
    EXPECT_FALSE(c.IsDisrupted);
    EXPECT_FALSE(c.m_bCamSet);
    EXPECT_EQ(c.DisruptingAlliance, nullptr);
    EXPECT_EQ(c.nationalMapIMF, nullptr);
    // This value means that no id is set. Bodies before version 6 carry no id and must leave it
    // so, as the older-version cases below check.
    EXPECT_EQ(c.m_uniqueIMFID, 0xFFFFFFFFu);
    EXPECT_EQ(c.m_pCityMap, nullptr);
}

TEST(CityData, Disruption)
{
    // The alliances and the feature are locals declared before the city, so they outlive it. The
    // city only points at them and must not delete them.
    PoliticalOrg first;
    PoliticalOrg second;
    InteractiveMapFeature feature;
    CityData c;
    c.nationalMapIMF = &feature;

    // The call writes to two places, the city's own members and the feature's m_disruptedBy, and
    // the two must agree after each step.
    c.SetDisrupted(10, &first);
    c.SetDisrupted(12, &second);  // the first disruption stands
    EXPECT_TRUE(c.IsDisrupted);
    EXPECT_EQ(c.DisruptionStartDate, 10);
    EXPECT_EQ(c.DisruptingAlliance, &first);
    EXPECT_EQ(feature.m_disruptedBy, &first);

    // Clearing resets the date and both alliance pointers as well as the flag. It also reopens the
    // city to a new disruption: day 12 was ignored above, while day 15 is accepted below.
    c.ClearDisruption();
    EXPECT_FALSE(c.IsDisrupted);
    EXPECT_EQ(c.DisruptionStartDate, 0);
    EXPECT_EQ(c.DisruptingAlliance, nullptr);
    EXPECT_EQ(feature.m_disruptedBy, nullptr);

    c.SetDisrupted(15, &second);
    EXPECT_EQ(c.DisruptionStartDate, 15);
    EXPECT_EQ(c.DisruptingAlliance, &second);
    EXPECT_EQ(feature.m_disruptedBy, &second);

    // Without a national-map feature only the city's own members change.
    CityData plain;
    // Here nationalMapIMF is null, so both setting and clearing have to check it before they touch
    // the feature.
    plain.SetDisrupted(3, &first);
    EXPECT_TRUE(plain.IsDisrupted);
    EXPECT_EQ(plain.DisruptingAlliance, &first);
    plain.ClearDisruption();
    EXPECT_FALSE(plain.IsDisrupted);
}

TEST(CityData, FileForm)
{
    CityData c;
    c.Name = "Metro";
    c.mapfilename = "metro.lay";
    c.IMFname = "Metro IMF";
    c.Location = "North";
    c.Description = "Capital";
    c.m_bCamSet = true;
    // The camera values all differ, so swapped fields would show, and each is exact in binary, so
    // plain equality works without a tolerance.
    c.m_fCamX = 1.0f;
    c.m_fCamY = 2.0f;
    c.m_fCamZ = 3.0f;
    c.m_fCamYaw = 0.5f;
    c.m_fCamPitch = -0.25f;
    c.m_fCamZoom = 8.0f;
    // The members are set directly and not through SetDisrupted, so there is a start date but no
    // alliance. That is why a null record stands between 31 and 77 in the expected bytes.
    c.IsDisrupted = true;
    c.DisruptionStartDate = 31;
    c.m_uniqueIMFID = 77;
    const std::vector<uint8_t> body = bytes::StoreBody(c);
    EXPECT_EQ(body, CityHead(6, true)
                        .Str("Capital")
                        .Bool(true)
                        .F32(1.0f)
                        .F32(2.0f)
                        .F32(3.0f)
                        .F32(0.5f)
                        .F32(-0.25f)
                        .F32(8.0f)
                        .Bool(true)
                        .I32(31)
                        .NullRecord()
                        .U32(77)
                        .Get());

    CityData back;
    ASSERT_TRUE(bytes::LoadBody(back, body));
    EXPECT_EQ(back.Name, "Metro");
    EXPECT_EQ(back.Location, "North");
    EXPECT_EQ(back.Description, "Capital");
    EXPECT_TRUE(back.m_bCamSet);
    EXPECT_EQ(back.m_fCamPitch, -0.25f);
    EXPECT_EQ(back.m_fCamZoom, 8.0f);
    EXPECT_TRUE(back.IsDisrupted);
    EXPECT_EQ(back.DisruptionStartDate, 31);
    EXPECT_EQ(back.m_uniqueIMFID, 77u);
}

TEST(CityData, DisruptingAllianceIsAnObjectReference)
{
    PoliticalOrg org;
    org.Name = "Movement";
    CityData c;
    c.SetDisrupted(4, &org);
    // The alliance is written before the city in the same archive, so the city's own field can
    // refer to an object the archive has already met.
    const std::vector<uint8_t> image = bytes::Store([&](ZQArchive& ar) {
        PoliticalOrg* p = &org;
        SerializePointer(ar, &p, "org");
        c.Serialize(ar);
    });
    // Reading must follow the order of writing: first the alliance, then the city.
    bytes::Loader l(image);
    PoliticalOrg* readOrg = nullptr;
    SerializePointer(l.ar, &readOrg, "org");
    CityData back;
    back.Serialize(l.ar);
    ASSERT_TRUE(l.ar.IsOk());
    // The test takes ownership of the alliance that the archive created. The city holds a second
    // pointer to that same object, as the pointer comparison below proves, and not a copy.
    std::unique_ptr<PoliticalOrg> owned(readOrg);
    ASSERT_NE(readOrg, nullptr);
    EXPECT_EQ(readOrg->Name, "Movement");
    EXPECT_EQ(back.DisruptingAlliance, readOrg);
    EXPECT_EQ(back.DisruptionStartDate, 4);
}

TEST(CityData, OlderVersionsKeepDefaults)
{
    // Each image stops where its version stopped, so a field read too early would run past the end
    // and fail the load.
    CityData v1;
    ASSERT_TRUE(bytes::LoadBody(v1, CityHead(1, false)));
    EXPECT_EQ(v1.Name, "Metro");
    EXPECT_EQ(v1.Location, "unknown");
    EXPECT_EQ(v1.Description, "");

    CityData v2;
    ASSERT_TRUE(bytes::LoadBody(v2, CityHead(2, true)));
    EXPECT_EQ(v2.Location, "North");
    EXPECT_FALSE(v2.m_bCamSet);
    EXPECT_FALSE(v2.IsDisrupted);
    EXPECT_EQ(v2.m_uniqueIMFID, 0xFFFFFFFFu);

    // A version 3 body goes from the null record straight to the camera block, with no description
    // between them. Zoom is the last of the six floats, hence 6.
    CityData v3;
    ASSERT_TRUE(bytes::LoadBody(
        v3, CityHead(3, true).Bool(true).F32(1).F32(2).F32(3).F32(4).F32(5).F32(6)));
    EXPECT_EQ(v3.Description, "");
    EXPECT_TRUE(v3.m_bCamSet);
    EXPECT_EQ(v3.m_fCamZoom, 6.0f);
    EXPECT_FALSE(v3.IsDisrupted);

    // Version 5 has the description before the camera and the disruption after it, but still ends
    // without the feature id.
    CityData v5;
    ASSERT_TRUE(bytes::LoadBody(v5, CityHead(5, true)
                                        .Str("Desc")
                                        .Bool(false)
                                        .F32(0)
                                        .F32(0)
                                        .F32(0)
                                        .F32(0)
                                        .F32(0)
                                        .F32(0)
                                        .Bool(true)
                                        .I32(9)
                                        .NullRecord()));
    EXPECT_EQ(v5.Description, "Desc");
    EXPECT_TRUE(v5.IsDisrupted);
    EXPECT_EQ(v5.DisruptionStartDate, 9);
    EXPECT_EQ(v5.m_uniqueIMFID, 0xFFFFFFFFu);
}

TEST(CityData, HostileImagesFailCleanly)
{
    // A record of another class where the alliance belongs.
    bytes::Loader wrong(CityHead(5, true)
                            .Str("")
                            .Bool(false)
                            .F32(0)
                            .F32(0)
                            .F32(0)
                            .F32(0)
                            .F32(0)
                            .F32(0)
                            .Bool(true)
                            .I32(9)
                            .NewRecord(0, "sDate")
                            .Version(1)
                            .I32(1)
                            .I32(1)
                            .I32(2000));
    // Serialize is called directly, not through LoadBody, so that the archive's state and the
    // objects it made can be looked at afterwards.
    CityData c;
    c.Serialize(wrong.ar);
    EXPECT_FALSE(wrong.ar.IsOk());
    // The pointer must stay null and not end up aimed at an object of another class.
    EXPECT_EQ(c.DisruptingAlliance, nullptr);
    // Objects created before the failure have no other owner, so the test deletes them itself.
    for (ZQSerializeBase* obj : wrong.Created())
        delete obj;

    // A class the registry does not know.
    bytes::Loader unknown(bytes::Image().Version(6).Str("A").Str("B").Str("C").Str("D").NewRecord(0, "NoSuchClass"));
    // The unknown class stands where nationalMapIMF belongs, right after the four strings of a
    // version 6 head.
    CityData u;
    u.Serialize(unknown.ar);
    EXPECT_FALSE(unknown.ar.IsOk());
    EXPECT_EQ(u.nationalMapIMF, nullptr);

    // A cut image.
    CityData cut;
    // The image ends after the first of the six camera floats.
    EXPECT_FALSE(bytes::LoadBody(cut, CityHead(6, true).Str("x").Bool(true).F32(1)));
}
