// Bounding volumes: records and their damage, values, copies, transforms,
// feature normals and debug lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "BinaryStream.h"
#include "BoxVolume.h"
#include "CapsuleVolume.h"
#include "CollisionTestSupport.h"
#include "HalfSpaceVolume.h"
#include "NiTransform.h"
#include "SphereVolume.h"
#include "UnionVolume.h"

namespace {

// A volume record built by hand: little-endian words.
struct Record {
    // Grows at the end only, so the order of the calls is the order of the words in the record.
    std::vector<uint8_t> bytes;
    // Copies the four bytes as they lie in memory, which gives little-endian words on a
    // little-endian machine. Returns the record so that calls chain.
    Record& I32(int32_t v)
    {
        uint8_t b[4];
        std::memcpy(b, &v, 4);
        bytes.insert(bytes.end(), b, b + 4);
        return *this;
    }
    Record& F(std::initializer_list<float> values)
    {
        // The cast keeps the exact bits, so a float reaches the record unrounded.
        for (float v : values)
            I32(std::bit_cast<int32_t>(v));
        return *this;
    }
    Record& Add(const std::vector<uint8_t>& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
};

// Copies the bytes out before the stream goes away. A failed save is reported but does not stop
// the test, so the caller then gets whatever was written.
std::vector<uint8_t> Save(const BoundingVolume& volume)
{
    MemoryOutputStream out;
    EXPECT_TRUE(volume.SaveToStream(out));
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetSize());
}

// Returns null when the record is refused. Without the length the reader cannot weigh a count
// against the bytes left, so the damage tests load both ways. The collision module must be
// running, because its table is what makes the kinds loadable.
std::unique_ptr<BoundingVolume> Load(const std::vector<uint8_t>& bytes, bool withLength = true)
{
    MemoryOutputStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    VolumeReader reader(in, withLength ? bytes.size() : VolumeReader::UNKNOWN_LENGTH);
    return std::unique_ptr<BoundingVolume>(LoadBoundingVolume(reader));
}

// The order of the children matters: the transform test reads child 0 as the sphere, child 1 as
// the box and child 2 as the inner union with its capsule and half-space, and the debug test
// expects the same order.
std::unique_ptr<UnionVolume> SampleUnion()
{
    auto u = std::make_unique<UnionVolume>();
    u->AddChild(new SphereVolume(2.5f, NiPoint3(1, 2, 3)));
    u->AddChild(new BoxVolume(NiPoint3(1, 2, 3), NiPoint3(4, 5, 6), NiPoint3(0, 1, 0), NiPoint3(-1, 0, 0),
                              NiPoint3(0, 0, 1)));
    auto inner = new UnionVolume;
    inner->AddChild(new CapsuleVolume(0.5f, 2.0f, NiPoint3(0, 0, 1), NiPoint3(0, 0, 1)));
    inner->AddChild(new HalfSpaceVolume(NiPoint3(0, 0, 2), NiPoint3(0, 0, 3)));
    u->AddChild(inner);
    return u;
}

}  // namespace

TEST(BoundingVolumeRecords, EachKindRoundTripsByteForByte)
{
    ScopedCollisionModule module;
    std::vector<std::unique_ptr<BoundingVolume>> volumes;
    volumes.emplace_back(new SphereVolume(2.5f, NiPoint3(1, -2, 3)));
    volumes.emplace_back(new BoxVolume(NiPoint3(1, 2, 3), NiPoint3(4, 5, 6), NiPoint3(0, 1, 0), NiPoint3(-1, 0, 0),
                                       NiPoint3(0, 0, 1)));
    volumes.emplace_back(new CapsuleVolume(0.5f, 2.0f, NiPoint3(0, 0, 1), NiPoint3(0, 0, 1)));
    // The constructor normalises (0,2,0) to (0,1,0), so the saved record already holds a unit
    // normal and loading it changes nothing.
    volumes.emplace_back(new HalfSpaceVolume(NiPoint3(1, 1, 1), NiPoint3(0, 2, 0)));
    volumes.emplace_back(SampleUnion().release());
    // A union with no children is valid and must survive the trip too.
    volumes.emplace_back(new UnionVolume);
    for (const auto& volume : volumes) {
        const std::vector<uint8_t> bytes = Save(*volume);
        std::unique_ptr<BoundingVolume> back = Load(bytes);
        ASSERT_TRUE(back) << volume->Type();
        EXPECT_EQ(back->Type(), volume->Type());
        EXPECT_TRUE(back->Equals(*volume));
        // Comparing bytes catches what Equals passes over, such as the anchor of a half-space.
        EXPECT_EQ(Save(*back), bytes) << volume->Type();

        // Every truncation fails cleanly, with or without a known length.
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            // The cut stops one byte short of the full size, so the whole record, which does load,
            // is not among the parts.
            const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + cut);
            EXPECT_FALSE(Load(part)) << volume->Type() << " cut " << cut;
            EXPECT_FALSE(Load(part, false)) << volume->Type() << " cut " << cut;
        }
    }
}

TEST(BoundingVolumeRecords, KindThreeLoadsAsASphereAndSavesAsKindZero)
{
    ScopedCollisionModule module;
    Record r;
    // After the kind come twelve floats. The first three become the centre and the last the
    // radius; the eight between, filled with odd values here, must not show in the sphere.
    r.I32(3).F({1, 2, 3, 9, 9, 9, 8, 8, 8, 0.5f, 0.25f, 4.0f});
    std::unique_ptr<BoundingVolume> v = Load(r.bytes);
    ASSERT_TRUE(v);
    ASSERT_EQ(v->Type(), BoundingVolume::SPHERE_BV);
    const SphereVolume& s = static_cast<const SphereVolume&>(*v);
    EXPECT_TRUE(PointEq(s.m_kCenter, NiPoint3(1, 2, 3)));
    EXPECT_EQ(s.m_fRadius, 4.0f);
    Record expected;
    // Saving does not bring the old form back: the 52 bytes read become 20, a kind and four
    // floats.
    expected.I32(0).F({1, 2, 3, 4});
    EXPECT_EQ(Save(*v), expected.bytes);
}

TEST(BoundingVolumeRecords, DamagedRecordsFail)
{
    ScopedCollisionModule module;
    const std::vector<uint8_t> sphere = Save(SphereVolume(1.0f, NiPoint3(0, 0, 0)));
    struct Case {
        const char* what;
        Record record;
    };
    // Kind 4 is a union, followed by its child count and then the children. In the third case one
    // good sphere loads before the bad kind, so the failure comes with a child already made. In
    // the last case a count of 1000 is followed by a single sphere, which must fail even when the
    // length is unknown.
    Case cases[] = {
        {"unknown kind", Record().I32(6).F({1, 2, 3, 4})},
        {"negative kind", Record().I32(-1)},
        {"unknown kind inside a union", Record().I32(4).I32(2).Add(sphere).I32(9).F({1, 2, 3, 4})},
        {"negative child count", Record().I32(4).I32(-1)},
        {"count beyond the bytes left", Record().I32(4).I32(1000).Add(sphere)},
    };
    for (Case& c : cases) {
        EXPECT_FALSE(Load(c.record.bytes)) << c.what;
        EXPECT_FALSE(Load(c.record.bytes, false)) << c.what;
    }
    // Sixteen nested unions load; seventeen fail.
    for (int depth : {16, 17}) {
        Record nested;
        // Each level writes kind 4 and a count of 1, except the innermost, whose count is 0. Depth
        // 16 thus gives fifteen unions with one child each and an empty one at the bottom.
        for (int i = 0; i < depth; ++i)
            nested.I32(4).I32(i + 1 < depth ? 1 : 0);
        EXPECT_EQ(Load(nested.bytes) != nullptr, depth == 16) << depth;
    }
    // Before the module fills its table nothing loads.
    NiCollisionModuleShutdown();
    EXPECT_FALSE(Load(sphere));
    // Starting again refills the table. The same bytes then load, which shows that the refusal
    // came from the missing table and not from the record.
    NiCollisionModuleStartup();
    EXPECT_TRUE(Load(sphere));
}

TEST(BoundingVolumeValues, HalfSpaceNormals)
{
    ScopedCollisionModule module;
    // Built in code: normalised, constant divided by the length.
    const HalfSpaceVolume built(NiPoint3(0, 3, 0), NiPoint3(0, 2, 0));
    EXPECT_TRUE(PointEq(built.m_kPlane.m_kNormal, NiPoint3(0, 1, 0)));
    EXPECT_EQ(built.m_kPlane.m_fConstant, 3.0f);
    // Loaded: the stored normal is kept as it is.
    Record r;
    // Kind 5 holds the normal (0,2,0), the constant 6 and the anchor (7,8,9).
    r.I32(5).F({0, 2, 0, 6, 7, 8, 9});
    std::unique_ptr<BoundingVolume> loaded = Load(r.bytes);
    ASSERT_TRUE(loaded);
    const HalfSpaceVolume& h = static_cast<const HalfSpaceVolume&>(*loaded);
    EXPECT_TRUE(PointEq(h.m_kPlane.m_kNormal, NiPoint3(0, 2, 0)));
    EXPECT_EQ(h.m_kPlane.m_fConstant, 6.0f);
    // Cloned or copied: normalised through SetPlane.
    std::unique_ptr<BoundingVolume> clone(h.Clone());
    const HalfSpaceVolume& c = static_cast<const HalfSpaceVolume&>(*clone);
    EXPECT_TRUE(PointEq(c.m_kPlane.m_kNormal, NiPoint3(0, 1, 0)));
    // The constant shrinks with the normal: 6 divided by the length 2 is 3, so the plane itself
    // has not moved.
    EXPECT_EQ(c.m_kPlane.m_fConstant, 3.0f);
    EXPECT_TRUE(PointEq(c.m_kAnchor, NiPoint3(7, 8, 9)));
    // Equal planes with different anchors are equal.
    const HalfSpaceVolume other(NiPoint3(5, 3, -2), NiPoint3(0, 1, 0));
    // The plane through (5,3,-2) with normal (0,1,0) has the constant 3, just as the built one
    // does.
    EXPECT_TRUE(built.Equals(other));
    EXPECT_FALSE(built.Equals(SphereVolume()));
}

TEST(BoundingVolumeValues, BlankCapsuleAndSegment)
{
    const CapsuleVolume blank;
    EXPECT_TRUE(PointEq(blank.m_kSegment.origin, NiPoint3(0, 0, 0)));
    EXPECT_TRUE(PointEq(blank.m_kSegment.direction, NiPoint3(0, 0, 0)));
    const CapsuleVolume c(1.0f, 3.0f, NiPoint3(1, 0, 0), NiPoint3(0, 1, 0));
    // The second number reaches from the centre to the tip, cap included. With radius 1 and reach
    // 3 the segment extends 2 each way, so it starts at (1,-2,0) and runs 4 along y.
    EXPECT_TRUE(PointEq(c.m_kSegment.origin, NiPoint3(1, -2, 0)));
    EXPECT_TRUE(PointEq(c.m_kSegment.direction, NiPoint3(0, 4, 0)));
    // When the reach equals the radius nothing is left for the segment, and the capsule shrinks to
    // a sphere.
    const CapsuleVolume sphere(2.0f, 2.0f, NiPoint3(1, 1, 1), NiPoint3(0, 0, 1));
    EXPECT_TRUE(PointEq(sphere.m_kSegment.direction, NiPoint3(0, 0, 0)));
    EXPECT_EQ(BoxVolume::CreateFromPoints(0, nullptr), nullptr);
    const NiPoint3 one(1, 2, 3);
    std::unique_ptr<BoxVolume> box(BoxVolume::CreateFromPoints(1, &one));
    ASSERT_TRUE(box);
    // A single point has no spread, so the extent comes from a floor of 0.1 and not from the
    // point.
    EXPECT_EQ(box->m_kBox.m_afExtent[0], 0.1f);
}

// Runs without the collision module: cloning, copying and transforming do not need the table that
// loading uses.
TEST(BoundingVolumeValues, CloneBlankCopyAndTransform)
{
    std::unique_ptr<UnionVolume> u = SampleUnion();
    std::unique_ptr<BoundingVolume> clone(u->Clone());
    EXPECT_TRUE(clone->Equals(*u));
    std::unique_ptr<BoundingVolume> blank(u->CreateBlank());
    // A blank has the right kind but none of the children, so it differs until CopyFrom fills it.
    EXPECT_FALSE(blank->Equals(*u));
    blank->CopyFrom(*u);
    EXPECT_TRUE(blank->Equals(*u));
    blank->CopyFrom(SphereVolume());  // another kind: ignored
    EXPECT_TRUE(blank->Equals(*u));
    EXPECT_TRUE(UnionVolume().Equals(UnionVolume()));

    // Rotate 90 degrees about z, scale 2, move by (10, 0, 0).
    NiTransform t;
    // This matrix takes (x,y,z) to (-y,x,z).
    t.m_Rotate = Matrix3x3(0, -1, 0, 1, 0, 0, 0, 0, 1);
    t.m_fScale = 2.0f;
    t.m_Translate = NiPoint3(10, 0, 0);
    std::unique_ptr<BoundingVolume> world(u->CreateBlank());
    // The target starts without children, so the transform has to build them from the source, the
    // nested union included.
    world->TransformToWorld(*u, t);
    const UnionVolume& w = static_cast<const UnionVolume&>(*world);
    const SphereVolume& s = static_cast<const SphereVolume&>(*w.GetChild(0));
    // Rotation comes first, then scale, then the move: (1,2,3) becomes (-2,1,3), then (-4,2,6),
    // then (6,2,6).
    EXPECT_TRUE(PointEq(s.m_kCenter, NiPoint3(6, 2, 6)));
    EXPECT_EQ(s.m_fRadius, 5.0f);
    const OrientedBox& b = static_cast<const BoxVolume&>(*w.GetChild(1)).m_kBox;
    // The box takes its extents first and its centre second. The centre (4,5,6) goes to (-5,4,6),
    // (-10,8,12) and (0,8,12). Axes only rotate, while extents only scale, so 3 becomes 6.
    EXPECT_TRUE(PointEq(b.m_kCenter, NiPoint3(0, 8, 12)));
    EXPECT_TRUE(PointEq(b.m_akAxis[0], NiPoint3(-1, 0, 0)));
    EXPECT_EQ(b.m_afExtent[2], 6.0f);
    const UnionVolume& inner = static_cast<const UnionVolume&>(*w.GetChild(2));
    const CapsuleVolume& c = static_cast<const CapsuleVolume&>(*inner.GetChild(0));
    // The source segment starts at z = 1 - (2 - 0.5) = -0.5 and is 3 long; scale 2 gives -1 and 6.
    EXPECT_TRUE(PointEq(c.m_kSegment.origin, NiPoint3(10, 0, -1)));
    EXPECT_TRUE(PointEq(c.m_kSegment.direction, NiPoint3(0, 0, 6)));
    const HalfSpaceVolume& h = static_cast<const HalfSpaceVolume&>(*inner.GetChild(1));
    // z >= 2 becomes z >= 4 under the scale; the anchor stays.
    EXPECT_TRUE(PointEq(h.m_kPlane.m_kNormal, NiPoint3(0, 0, 1)));
    EXPECT_EQ(h.m_kPlane.m_fConstant, 4.0f);
    EXPECT_TRUE(PointEq(h.m_kAnchor, NiPoint3(0, 0, 0)));
}

TEST(BoundingVolumeValues, FeatureNormal)
{
    const BoxVolume box(NiPoint3(1, 1, 1), NiPoint3(), NiPoint3(0, 0, 2), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0));
    // Axis 0 is deliberately twice unit length.
    const float f = 1.0f / std::sqrt(5.0f);
    // Axes 0 and 1 add up to (1,0,2), whose length is the root of 5; all three add up to (1,1,2),
    // whose length is the root of 6.
    const float g = 1.0f / std::sqrt(6.0f);
    // Each sign adds its axis, subtracts it, or leaves it out when 0. A sum of several axes is
    // normalised. A zero direction rules out no axis, while any other drops the axes perpendicular
    // to it.
    struct Case {
        int s0, s1, s2;
        NiPoint3 direction;
        NiPoint3 expected;
    } cases[] = {
        {1, 0, 0, NiPoint3(), NiPoint3(0, 0, 2)},  // a single axis: not normalised
        {1, 1, 0, NiPoint3(), NiPoint3(f, 0, 2 * f)},
        {-1, -1, -1, NiPoint3(1, 1, 1), NiPoint3(-g, -g, -2 * g)},
        {1, 1, 0, NiPoint3(0, 0, 5), NiPoint3(0, 0, 2)},  // axis 1 perpendicular to the direction
        {0, 0, 0, NiPoint3(), NiPoint3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        // Filled with nines so that a result left unwritten, even the zero one, shows up as a
        // failure.
        NiPoint3 out(9, 9, 9);
        box.FeatureNormal(out, c.s0, c.s1, c.s2, c.direction);
        EXPECT_TRUE(PointNear(out, c.expected, 1e-6f)) << c.s0 << c.s1 << c.s2;
    }
}

TEST(BoundingVolumeValues, DebugLines)
{
    DebugStringList list;
    SphereVolume(2.999f, NiPoint3(1, 2, 3)).AddDebugStrings("m_pkModelABV->Type", list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], "m_pkModelABV->Type = SPHERE_BV");
    EXPECT_EQ(list[1], "     center = (1,2,3)");
    // Cut to two decimals, not rounded: 2.999 gives 2.99 and not 3.
    EXPECT_EQ(list[2], "     radius = 2.99");
    // A radius past any integer's range is still cut in floating point.
    list.clear();
    SphereVolume(1e30f, NiPoint3()).AddDebugStrings("r", list);
    EXPECT_EQ(list[2], "     radius = 1e+30");

    list.clear();
    SampleUnion()->AddDebugStrings("u", list);
    // Inside a union only the sphere adds detail lines here. The children of the inner union start
    // again at 0 with the same indent, so the depth cannot be read from the text.
    const std::vector<std::string> expected = {
        "u = UNION_BV",
        "   child 0 = SPHERE_BV",
        "     center = (1,2,3)",
        "     radius = 2.5",
        "   child 1 = BOX_BV",
        "   child 2 = UNION_BV",
        "   child 0 = CAPSULE_BV",
        "   child 1 = HALFSPACE_BV",
    };
    EXPECT_EQ(list, expected);
}
