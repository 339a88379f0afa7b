// Collision data on scene objects: the module's registration, defaults, the
// record's bytes, old modes and old settings, world volumes, keep bits,
// equivalence, world vertices and the box tree they carry, copies, and
// scene links that do not name their holder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BoxVolume.h"
#include "CloningContext.h"
#include "CollisionSceneSupport.h"
#include "CollisionTestSupport.h"
#include "HalfSpaceVolume.h"
#include "NiNode.h"
#include "NiRefObject.h"
#include "RayPicker.h"
#include "SphereVolume.h"

namespace {

constexpr float kPi = 3.14159265f;

// Gives null both when the object is not an NiAVObject and when its collision object is not an
// NiCollisionData, so callers check for null before they read modes or volumes.
NiCollisionData* DataOf(NiObject* object)
{
    auto* av = static_cast<NiAVObject*>(NiObject::CastIfKindOf(&NiAVObject::ms_RTTI, object));
    return av ? NiCollisionData::CastIfCollisionData(av->GetCollisionObject()) : nullptr;
}

TEST(CollisionModule, StartsOnceAndItsShutdownRemovesTheName)
{
    NiMainModuleStartup();
    NiCollisionModuleStartup();
    NiCollisionModuleStartup();
    EXPECT_TRUE(NiCollisionModuleIsStarted());
    EXPECT_TRUE(NiStream::HasCreateFunction("NiCollisionData"));
    NiPointer<NiObject> made = NiStream::CreateObjectByClassName("NiCollisionData");
    ASSERT_NE(NiCollisionData::CastIfCollisionData(made), nullptr);
    // The same bytes are loaded before and after the shutdown, so the second load can differ in
    // result only through what the shutdown removed.
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("collision_10_2_0_0.txt"));
    {
        // The stream gets its own scope so that it and the objects it loaded are gone before the
        // module shuts down.
        NiStream stream;
        EXPECT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    }
    // One shutdown undoes the start-up, however often it ran.
    NiCollisionModuleShutdown();
    EXPECT_FALSE(NiStream::HasCreateFunction("NiCollisionData"));
    EXPECT_EQ(NiStream::CreateObjectByClassName("NiCollisionData"), nullptr);
    {
        NiStream stream;
        EXPECT_FALSE(LoadBytes(stream, bytes));
        EXPECT_EQ(stream.GetErrorCode(), NI_STREAM_NO_CREATE_FUNCTION);
    }
    // The name is already gone here. This extra call has nothing left to remove and must simply do
    // no harm before the main module goes down, the reverse of the start order.
    NiCollisionModuleShutdown();
    NiMainModuleShutdown();
}

class CollisionData : public testing::Test {
protected:
    // Googletest builds a new fixture for each test. This member is destroyed after the locals of
    // the test body, so streams and smart pointers in a test release their objects while the scene
    // support still stands.
    ScopedCollisionScene m_kScene;
};

TEST_F(CollisionData, DefaultsAlwaysPropagateAndTestNothing)
{
    // With no scene object to hold it, the data object is kept alive by this smart pointer. Tests
    // that pass a scene object to the constructor keep a raw pointer instead.
    NiPointer<NiCollisionData> data = new NiCollisionData;
    EXPECT_EQ(data->GetPropagationMode(), NiCollisionData::PROPAGATE_ALWAYS);
    EXPECT_EQ(data->GetCollisionMode(), NiCollisionData::NOTEST);
    EXPECT_EQ(data->GetModelABV(), nullptr);
    EXPECT_EQ(data->GetWorldABV(), nullptr);
    EXPECT_EQ(data->GetOBBTree(), nullptr);
    EXPECT_TRUE(PointEq(data->GetLocalVelocity(), NiPoint3::ZERO));
    EXPECT_TRUE(PointEq(data->GetWorldVelocity(), NiPoint3::ZERO));
    EXPECT_EQ(data->GetSceneObject(), nullptr);
    EXPECT_FALSE(data->m_kCollisionCallback);
    // Without a scene object the world volume is a blank of the model's
    // kind, and an update has nothing to follow.
    data->SetModelABV(new SphereVolume(1.0f, NiPoint3(1, 0, 0)));
    ASSERT_NE(data->GetWorldABV(), nullptr);
    EXPECT_EQ(data->GetWorldABV()->Type(), BoundingVolume::SPHERE_BV);
    data->UpdateWorldData();
    EXPECT_FALSE(data->AreWorldVerticesStale());
    // The model sphere is centred at x = 1, so a zero centre shows that neither setting the volume
    // nor the update carried the model's values into the world volume.
    EXPECT_TRUE(PointEq(static_cast<SphereVolume*>(data->GetWorldABV())->m_kCenter, NiPoint3::ZERO));
}

TEST_F(CollisionData, RecordBytesOfACurrentFile)
{
    NiPointer<NiNode> root = new NiNode;
    // Giving the constructor a scene object also attaches the data to it, as
    // WorldVolumesFollowTheSceneObject checks. The raw pointer is therefore good for as long as
    // root lives, which covers the comparisons after loading.
    NiCollisionData* data = new NiCollisionData(root);
    data->SetPropagationMode(2);
    data->SetCollisionMode(2);
    data->SetModelABV(new SphereVolume(4.0f, NiPoint3(1, 2, 3)));
    NiStream writer;
    writer.AddTopObject(root);
    const std::vector<uint8_t> saved = SaveToBytes(writer);
    // The whole record is searched for as one run of bytes, so a change in the order, width or
    // value of a field makes the search fail. If the format changes on purpose, this list has to
    // change with it.
    const std::vector<uint8_t> record = {0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00,
                                         0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00,
                                         0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0x80, 0x40};
    // The record is the last object's, just before the top-object list.
    const auto at = std::search(saved.begin(), saved.end(), record.begin(), record.end());
    ASSERT_NE(at, saved.end());
    // Measures from the end of the record, not its start, to the end of the file. Anything written
    // between the record and the closing list would raise the distance above 8.
    EXPECT_EQ(saved.end() - (at + static_cast<long>(record.size())), 8);

    NiStream reader;
    ASSERT_TRUE(LoadBytes(reader, saved)) << reader.GetErrorText();
    NiCollisionData* back = DataOf(reader.GetTopObjectAt(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSceneObject(), reader.GetTopObjectAt(0));
    // IsEquivalent looks at the modes and the kind of volume but not at its numbers, so the centre
    // and radius need the separate Equals check on the model volume below.
    EXPECT_TRUE(back->IsEquivalent(data));
    ASSERT_NE(back->GetModelABV(), nullptr);
    EXPECT_TRUE(back->GetModelABV()->Equals(*data->GetModelABV()));
    // The world volume must exist straight after loading, already of the model's kind, although no
    // update has run on the loaded scene.
    ASSERT_NE(back->GetWorldABV(), nullptr);
    EXPECT_EQ(back->GetWorldABV()->Type(), BoundingVolume::SPHERE_BV);
}

TEST_F(CollisionData, A10_0_1_5FileConvertsItsSingleMode)
{
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("collision_10_0_1_5.txt"))))
        << stream.GetErrorText();
    auto* root = static_cast<NiNode*>(stream.GetTopObjectAt(0));
    NiCollisionData* rootData = DataOf(root);
    ASSERT_NE(rootData, nullptr);
    EXPECT_EQ(rootData->GetPropagationMode(), NiCollisionData::PROPAGATE_ON_SUCCESS);
    EXPECT_EQ(rootData->GetCollisionMode(), NiCollisionData::USE_ABV);
    NiCollisionData* childData = DataOf(root->GetAt(0));
    ASSERT_NE(childData, nullptr);
    // This is the pair that OldModesConvertByTheTable expects for old mode 1: no propagation and
    // no test.
    EXPECT_EQ(childData->GetPropagationMode(), NiCollisionData::PROPAGATE_NEVER);
    EXPECT_EQ(childData->GetCollisionMode(), NiCollisionData::NOTEST);
}

TEST_F(CollisionData, OldModesConvertByTheTable)
{
    struct Case {
        int32_t m_iOld;
        bool m_bVolume;
        int32_t m_iPropagation;
        int32_t m_iCollision;
    };
    // In these rows old modes 0, 2 and 3 turn collision testing on, and the volume then picks how:
    // mode 0 gives USE_ABV with a volume and USE_OBB without one. Modes 1 and 4 end at NOTEST even
    // though a volume is set.
    const Case cases[] = {
        {0, false, NiCollisionData::PROPAGATE_NEVER, NiCollisionData::USE_OBB},
        {0, true, NiCollisionData::PROPAGATE_NEVER, NiCollisionData::USE_ABV},
        {1, true, NiCollisionData::PROPAGATE_NEVER, NiCollisionData::NOTEST},
        {2, false, NiCollisionData::PROPAGATE_ON_SUCCESS, NiCollisionData::USE_OBB},
        {3, true, NiCollisionData::PROPAGATE_ALWAYS, NiCollisionData::USE_ABV},
        {4, true, NiCollisionData::PROPAGATE_ALWAYS, NiCollisionData::NOTEST},
        // Outside 0..4 the value stays.
        {7, true, 7, NiCollisionData::NOTEST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_iOld);
        NiPointer<NiCollisionData> data = new NiCollisionData;
        // The old single mode goes in through the propagation mode. ConvertOldModes reads it there
        // and then overwrites it, so the same field is both its input and one of its two outputs.
        data->SetPropagationMode(c.m_iOld);
        // The volume has to be in place before the conversion, since its presence decides between
        // USE_ABV and USE_OBB.
        if (c.m_bVolume)
            data->SetModelABV(new SphereVolume);
        data->ConvertOldModes(NiPackVersion(10, 0, 1, 5), 0);
        EXPECT_EQ(data->GetPropagationMode(), c.m_iPropagation);
        EXPECT_EQ(data->GetCollisionMode(), c.m_iCollision);
    }
    // From 10.0.1.6 files hold both modes: nothing converts.
    NiPointer<NiCollisionData> current = new NiCollisionData;
    // Old mode 0 without a volume would become USE_OBB if it were converted, as in the first row
    // above. A collision mode still at NOTEST therefore shows that the version stopped the
    // conversion. The propagation mode alone could not show it, because 0 converts to
    // PROPAGATE_NEVER.
    current->SetPropagationMode(0);
    current->ConvertOldModes(NiPackVersion(10, 0, 1, 6), 0);
    EXPECT_EQ(current->GetPropagationMode(), 0);
    EXPECT_EQ(current->GetCollisionMode(), NiCollisionData::NOTEST);
}

TEST_F(CollisionData, OldNodesWithCollisionSettingsGetCollisionData)
{
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("collision_5_0_0_10.txt"))))
        << stream.GetErrorText();
    auto* root = static_cast<NiNode*>(stream.GetTopObjectAt(0));
    NiCollisionData* rootData = DataOf(root);
    ASSERT_NE(rootData, nullptr);
    // The collision data was made during the load from settings kept on the node itself, so its
    // link back to the node has to be set by the loader too.
    EXPECT_EQ(rootData->GetSceneObject(), root);
    EXPECT_EQ(rootData->GetPropagationMode(), NiCollisionData::PROPAGATE_ALWAYS);
    EXPECT_EQ(rootData->GetCollisionMode(), NiCollisionData::USE_OBB);
    // No volume goes with these settings, which is why the collision mode above is USE_OBB. The
    // first child has a sphere and gets USE_ABV.
    EXPECT_EQ(rootData->GetModelABV(), nullptr);

    NiCollisionData* sphereData = DataOf(root->GetAt(0));
    ASSERT_NE(sphereData, nullptr);
    EXPECT_EQ(sphereData->GetPropagationMode(), NiCollisionData::PROPAGATE_ON_SUCCESS);
    EXPECT_EQ(sphereData->GetCollisionMode(), NiCollisionData::USE_ABV);
    ASSERT_NE(sphereData->GetModelABV(), nullptr);
    EXPECT_TRUE(sphereData->GetModelABV()->Equals(SphereVolume(4.0f, NiPoint3(1, 2, 3))));

    // The same bytes: none on a plain node, mode 4 on a collision switch.
    EXPECT_EQ(DataOf(root->GetAt(1)), nullptr);
    NiCollisionData* switchData = DataOf(root->GetAt(2));
    ASSERT_NE(switchData, nullptr);
    EXPECT_EQ(switchData->GetPropagationMode(), NiCollisionData::PROPAGATE_ALWAYS);
    EXPECT_EQ(switchData->GetCollisionMode(), NiCollisionData::NOTEST);
}

TEST_F(CollisionData, OldSettingsWithADamagedVolumeFailTheLoad)
{
    std::string text = ReadSceneFixture("collision_5_0_0_10.txt");
    // Must match the fixture's text exactly, spaces and line end included. Whoever reformats the
    // fixture has to change this string as well.
    const std::string sphere = "  i32 0  f32 1  f32 2  f32 3  f32 4\n";
    const size_t at = text.find(sphere);
    // Stops the test if the fixture no longer holds this line. Going on would pass npos to
    // replace, which throws std::out_of_range.
    ASSERT_NE(at, std::string::npos);
    // Only the leading kind number changes, from 0 to 9. The four floats stay, so the record keeps
    // its length and the load has to fail on the kind, not on running out of bytes.
    text.replace(at, sphere.size(), "  i32 9  f32 1  f32 2  f32 3  f32 4\n");
    // Counted before the stream exists and compared after it is destroyed. Equal counts show that
    // the objects made before the load failed were all released.
    const uint32_t live = NiRefObject::GetTotalObjectCount();
    {
        NiStream stream;
        EXPECT_FALSE(LoadBytes(stream, BuildSceneText(text)));
        EXPECT_EQ(stream.GetErrorCode(), NI_STREAM_DAMAGED);
        EXPECT_EQ(stream.GetTopObjectCount(), 0u);
    }
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), live);
}

TEST_F(CollisionData, WorldVolumesFollowTheSceneObject)
{
    NiPointer<NiNode> object = new NiNode;
    Matrix3x3 rotation;
    rotation.RotationAboutZ(kPi / 2.0f);
    object->SetRotate(rotation);
    object->SetScale(2.0f);
    object->SetTranslate(NiPoint3(0, 0, 5));
    NiCollisionData* data = new NiCollisionData(object);
    EXPECT_EQ(object->GetCollisionObject(), data);
    data->SetModelABV(new SphereVolume(1.0f, NiPoint3(1, 0, 0)));
    // The update places the object in the world and moves the world volume with it, so the volume
    // has to be read after this call.
    object->UpdateAtTime(0.0f, false);
    const auto* sphere = static_cast<const SphereVolume*>(data->GetWorldABV());
    // The quarter turn takes (1, 0, 0) to (0, -1, 0), the scale of 2 makes that (0, -2, 0), and
    // the translation adds 5 in z. The order matters: scaling after the translation would give z =
    // 10.
    EXPECT_TRUE(PointNear(sphere->m_kCenter, NiPoint3(0, -2, 5), 1e-5f));
    EXPECT_FLOAT_EQ(sphere->m_fRadius, 2.0f);

    // A volume set on a placed object is placed at once.
    data->SetModelABV(new HalfSpaceVolume(NiPoint3(0, 0, 1), NiPoint3(0, 0, 1)));
    // A new model volume of another kind brings a new world volume, so it is fetched again here.
    // The earlier sphere pointer must not be used from this point on.
    const auto* half = static_cast<const HalfSpaceVolume*>(data->GetWorldABV());
    // The plane z = 1 is scaled to z = 2 and moved up by 5, so its constant along the unit normal
    // is 7. No update runs between setting the volume and this check.
    EXPECT_NEAR(half->m_kPlane.m_fConstant, 7.0f, 1e-5f);
    EXPECT_TRUE(PointNear(half->m_kPlane.m_kNormal, NiPoint3(0, 0, 1), 1e-6f));
    data->SetModelABV(nullptr);
    EXPECT_EQ(data->GetWorldABV(), nullptr);
}

TEST_F(CollisionData, EquivalenceComparesModesAndVolumeKinds)
{
    // The result is wrapped in a smart pointer before it leaves the lambda, so an object made
    // inside an expectation lives until that statement ends and is then released.
    auto make = [](int32_t propagation, int32_t collision, BoundingVolume* volume) {
        NiCollisionData* data = new NiCollisionData;
        data->SetPropagationMode(propagation);
        data->SetCollisionMode(collision);
        data->SetModelABV(volume);
        return NiPointer<NiCollisionData>(data);
    };
    NiPointer<NiCollisionData> small = make(2, 2, new SphereVolume(1.0f, NiPoint3()));
    // Radius 1 against 5 and different centres still count as equivalent. The cases below change
    // one thing at a time: the kind of volume, its presence, the propagation mode, then the
    // collision mode.
    EXPECT_TRUE(small->IsEquivalent(make(2, 2, new SphereVolume(5.0f, NiPoint3(1, 1, 1)))));
    EXPECT_FALSE(small->IsEquivalent(make(2, 2, new BoxVolume)));
    EXPECT_FALSE(small->IsEquivalent(make(2, 2, nullptr)));
    EXPECT_FALSE(small->IsEquivalent(make(1, 2, new SphereVolume)));
    EXPECT_FALSE(small->IsEquivalent(make(2, 0, new SphereVolume)));
    // Two missing volumes match each other, while the missing volume against a sphere above does
    // not.
    EXPECT_TRUE(make(0, 3, nullptr)->IsEquivalent(make(0, 3, nullptr)));
}

TEST_F(CollisionData, TreeAndTriangleModesMarkTheGeometryData)
{
    NiPointer<NiTriShape> shape = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    NiGeometryData* model = shape->GetModelData();
    // The data must be attached to the shape before the mode is set, since the scene object is its
    // way to the geometry data whose flags are checked.
    NiCollisionData* data = new NiCollisionData(shape);
    EXPECT_EQ(model->GetKeepFlags(), 0u);
    data->SetCollisionMode(NiCollisionData::USE_ABV);
    EXPECT_EQ(model->GetKeepFlags(), 0u);
    // USE_ABV left the flags at 0, so the bits seen next come from this call alone.
    data->SetCollisionMode(NiCollisionData::USE_TRI);
    EXPECT_EQ(model->GetKeepFlags(), 0x33u);
    // The bits are never cleared here.
    data->SetCollisionMode(NiCollisionData::NOTEST);
    EXPECT_EQ(model->GetKeepFlags(), 0x33u);
}

TEST_F(CollisionData, DebugLinesNameModesVolumeAndVelocities)
{
    NiPointer<NiNode> node = new NiNode;
    NiCollisionData* data = new NiCollisionData(node);
    data->SetModelABV(new SphereVolume(2.0f, NiPoint3()));
    NiDebugStrings lines;
    data->AddDebugStrings(lines);
    for (const char* wanted : {"--- NiCollisionObject ---", "--- NiCollisionData ---",
                               "m_ePropagationMode = PROPAGATE_ALWAYS", "m_eCollisionMode = NOTEST"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), wanted), lines.end()) << wanted;
    // The address differs from run to run, so the wanted line is built by the same formatter and
    // not written out as text.
    EXPECT_NE(std::find(lines.begin(), lines.end(), FormatDebugPointer("m_pkSceneObject", node.Get())), lines.end());
    // Matches on the start of the line, since the text after the name is not what is tested.
    // Calling rfind with position 0 can only match at the very beginning.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("m_kWorldVelocity", 0) == 0; }));
    // A mode outside the known values must still give a readable line. Files can bring such values
    // in, and old mode 7 above passes through the conversion unchanged.
    EXPECT_EQ(NiCollisionData::FormatCollisionModeDebug("m", 9), "m = UNKNOWN!!!");
    EXPECT_EQ(NiCollisionData::FormatPropagationModeDebug("m", 1), "m = PROPAGATE_ON_FAILURE");
}

// --- World vertices and the box tree

TEST_F(CollisionData, ATreeOverAShapeFollowsItsWorldTransform)
{
    // Four corners of a 2 by 2 square, cut into two triangles by the six indices.
    NiPointer<NiTriShape> shape = MakeShape({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}}, {0, 1, 2, 1, 3, 2});
    NiCollisionData* data = new NiCollisionData(shape);
    shape->SetTranslate(NiPoint3(0, 0, 3));
    // The world transform has to be current before the tree is made, because the world vertices
    // are filled from it: corner (2, 2, 0) then becomes (2, 2, 3).
    shape->UpdateAtTime(0.0f, false);
    // This one call also allocates and fills the world vertices, so they are correct and not stale
    // right after it.
    data->CreateOBBTree(1);
    BoxTree* tree = data->GetOBBTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(data->GetVertexCount(), 4u);
    EXPECT_EQ(data->GetTriangleCount(), 2u);
    EXPECT_TRUE(PointEq(data->GetWorldVertices()[3], NiPoint3(2, 2, 3)));
    EXPECT_FALSE(data->AreWorldVerticesStale());

    // A move marks the world vertices stale; refreshing them raises the
    // tree's revision, so the boxes follow too.
    const int32_t revision = tree->GetRevision();
    shape->SetTranslate(NiPoint3(0, 0, 7));
    // The update only marks the world vertices. They are recomputed when UpdateWorldVertices is
    // called, so code that reads them after a move has to call it first.
    shape->UpdateAtTime(0.0f, false);
    EXPECT_TRUE(data->AreWorldVerticesStale());
    data->UpdateWorldVertices();
    EXPECT_TRUE(PointEq(data->GetWorldVertices()[3], NiPoint3(2, 2, 7)));
    EXPECT_NE(tree->GetRevision(), revision);
    RayPicker picker;
    bool hit = false;
    // The ray starts at z = 10 and points down, so it meets the moved square at z = 7. Leaves
    // reading old vertices would report z = 3. The tree's current revision is passed so that boxes
    // from before the move are not taken as up to date.
    tree->PickRay(NiPoint3(0.5f, 0.5f, 10), NiPoint3(0, 0, -1), picker, hit, shape, tree->GetRevision());
    ASSERT_TRUE(hit);
    EXPECT_TRUE(PointNear(picker.GetAt(0)->m_kIntersect, NiPoint3(0.5f, 0.5f, 7), 1e-5f));
}

TEST_F(CollisionData, StripTrianglesWithARepeatedIndexAreDropped)
{
    // Six strip indices make four windows of three: (0, 1, 2), (1, 2, 2), (2, 2, 3) and (2, 3, 4).
    // The middle two repeat an index and have no area, so two real triangles remain.
    NiPointer<NiTriStrips> strips =
        MakeStrip({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}}, {0, 1, 2, 2, 3, 4});
    NiCollisionData* data = new NiCollisionData(strips);
    strips->UpdateAtTime(0.0f, false);
    data->CreateOBBTree(1);
    // The count still covers all four windows, 6 - 2 = 4. The repeated ones are left out of the
    // tree only, so this number must not be read as the number of leaves.
    EXPECT_EQ(data->GetTriangleCount(), 4u);
    ASSERT_NE(data->GetOBBTree(), nullptr);
    const BoxTreeNode* root = data->GetOBBTree()->GetRoot();
    // Two real triangles give a root with exactly two leaves. A repeated triangle that slipped in
    // would make one of the children a branch.
    ASSERT_FALSE(root->IsLeaf());
    EXPECT_TRUE(root->m_apkChild[0]->IsLeaf());
    EXPECT_TRUE(root->m_apkChild[1]->IsLeaf());
}

TEST_F(CollisionData, NoTreeWithoutTrianglesOrForOtherObjects)
{
    NiPointer<NiNode> node = new NiNode;
    NiCollisionData* onNode = new NiCollisionData(node);
    // A node has no geometry, so the call makes neither a tree nor world vertices. The empty shape
    // below differs: it has vertices, so it gets the array but no tree.
    onNode->CreateOBBTree(1);
    EXPECT_EQ(onNode->GetOBBTree(), nullptr);
    EXPECT_EQ(onNode->GetWorldVertices(), nullptr);

    NiPointer<NiTriShape> empty = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {});
    NiCollisionData* onEmpty = new NiCollisionData(empty);
    onEmpty->CreateOBBTree(1);
    EXPECT_EQ(onEmpty->GetOBBTree(), nullptr);
    EXPECT_NE(onEmpty->GetWorldVertices(), nullptr);

    // A shape whose list was dropped, or names vertices it does not have,
    // gets no tree: its leaves would point past the world vertices.
    NiPointer<NiTriShape> dropped = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    // Leaves a count of one triangle with no list behind it, so checking the count alone would not
    // be enough before the indices are read.
    static_cast<NiTriShapeData*>(dropped->GetModelData())->SetTriangles(1, nullptr);
    NiCollisionData* onDropped = new NiCollisionData(dropped);
    onDropped->CreateOBBTree(1);
    EXPECT_EQ(onDropped->GetOBBTree(), nullptr);
    // The shape has vertices 0 to 2, so index 7 lies past the end of the world array.
    NiPointer<NiTriShape> past = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 7});
    NiCollisionData* onPast = new NiCollisionData(past);
    onPast->CreateOBBTree(1);
    EXPECT_EQ(onPast->GetOBBTree(), nullptr);

    // Strips of nothing but turns.
    NiPointer<NiTriStrips> turns = MakeStrip({{0, 0, 0}, {1, 0, 0}}, {0, 1, 1, 0});
    // The strip's two windows, (0, 1, 1) and (1, 1, 0), both repeat an index. The index list is
    // not empty, yet no triangle is left to build from.
    NiCollisionData* onTurns = new NiCollisionData(turns);
    onTurns->CreateOBBTree(1);
    EXPECT_EQ(onTurns->GetOBBTree(), nullptr);
}

TEST_F(CollisionData, NewModelDataDropsWorldVerticesAndTree)
{
    NiPointer<NiTriShape> shape = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    NiCollisionData* data = new NiCollisionData(shape);
    shape->UpdateAtTime(0.0f, false);
    data->CreateOBBTree(1);
    ASSERT_NE(data->GetOBBTree(), nullptr);

    // A grid of 4 by 4 cells has 5 x 5 = 25 points and 4 x 4 x 2 = 32 triangles, far more than the
    // three vertices the first world array was made for.
    TriangleGrid grid(4, 4, 0, 0, 0);
    shape->SetModelData(MakeShapeData(grid.m_kPoints, grid.m_kIndices));
    // The leaves pointed into the old array: both are gone, and nothing
    // rebuilds the tree behind the caller's back.
    EXPECT_EQ(data->GetOBBTree(), nullptr);
    EXPECT_EQ(data->GetWorldVertices(), nullptr);
    EXPECT_EQ(data->GetVertexCount(), 0u);
    data->AllocateWorldVertices();
    // Allocation sizes the array from the new model data but does not place the points. The update
    // that follows does that, so the two calls are needed in this order.
    EXPECT_EQ(data->GetVertexCount(), 25u);
    data->UpdateWorldVertices();
    EXPECT_TRUE(PointEq(data->GetWorldVertices()[24], NiPoint3(4, 4, 0)));
    // Fresh vertices do not bring a tree with them. The caller has to ask for one again with
    // CreateOBBTree.
    EXPECT_EQ(data->GetOBBTree(), nullptr);
    data->CreateOBBTree(1);
    ASSERT_NE(data->GetOBBTree(), nullptr);
    EXPECT_EQ(data->GetTriangleCount(), 32u);
}

TEST_F(CollisionData, UpdateNeverWritesPastTheWorldArray)
{
    // Dynamic data whose active count is raised past what the world array
    // was made for.
    NiPoint3* positions = new NiPoint3[4]{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // Both arrays are handed to the geometry data and never deleted here. Four vertices and two
    // triangles are stored, of which two vertices and one triangle start out active.
    uint16_t* list = new uint16_t[6]{0, 1, 2, 0, 2, 3};
    NiPointer<NiTriShape> shape =
        new NiTriShape(new NiTriShapeDynamicData(4, positions, nullptr, nullptr, nullptr, 0, 0, 2, list, 2, 1));
    NiCollisionData* data = new NiCollisionData(shape);
    data->AllocateWorldVertices();
    // The world array is sized for all four stored vertices, not for the two active ones, which
    // leaves room for the active count to grow.
    EXPECT_EQ(data->GetVertexCount(), 4u);
    data->UpdateWorldVertices();
    EXPECT_TRUE(PointEq(data->GetWorldVertices()[1], NiPoint3(1, 0, 0)));
    // The model's vertex 2 is (1, 1, 0), so a zero here shows that the update stopped after the
    // two active vertices.
    EXPECT_TRUE(PointEq(data->GetWorldVertices()[2], NiPoint3::ZERO));
    // Asks for nine active vertices where the world array has four slots. The refresh has to stop
    // at the array's own size.
    shape->GetModelData()->SetActiveVertexCount(9);
    shape->UpdateAtTime(0.0f, false);
    data->UpdateWorldVertices();
    // The last slot is now filled, so the larger active count did take effect up to the end of the
    // array.
    EXPECT_TRUE(PointEq(data->GetWorldVertices()[3], NiPoint3(0, 1, 0)));
}

TEST_F(CollisionData, ACopyWithATreeGetsItsOwnTree)
{
    NiPointer<NiNode> root = new NiNode;
    TriangleGrid grid(3, 2, 0, 0, 0);
    // A raw pointer is enough, as the shape is added to root at once and root keeps it alive.
    NiTriShape* shape = MakeShape(grid.m_kPoints, grid.m_kIndices);
    root->AddChildNode(shape);
    NiCollisionData* data = new NiCollisionData(shape);
    data->SetCollisionMode(NiCollisionData::USE_OBB);
    data->SetModelABV(new BoxVolume);
    root->UpdateAtTime(0.0f, false);
    data->CreateOBBTree(1);
    ASSERT_NE(data->GetOBBTree(), nullptr);

    NiPointer<NiObject> copy = NiObject::MakeClone(root);
    auto* copyShape = static_cast<NiTriShape*>(static_cast<NiNode*>(copy.Get())->GetAt(0));
    NiCollisionData* copyData = DataOf(copyShape);
    ASSERT_NE(copyData, nullptr);
    ASSERT_NE(copyData, data);
    // The link has to lead to the copied shape. If it kept the source shape, the copy would follow
    // the wrong transform and point at a freed object once the source is dropped.
    EXPECT_EQ(copyData->GetSceneObject(), copyShape);
    EXPECT_TRUE(copyData->IsEquivalent(data));
    ASSERT_NE(copyData->GetModelABV(), nullptr);
    // The volume is duplicated, so changing or releasing one side's volume cannot reach the other.
    EXPECT_NE(copyData->GetModelABV(), data->GetModelABV());
    ASSERT_NE(copyData->GetOBBTree(), nullptr);
    EXPECT_NE(copyData->GetOBBTree(), data->GetOBBTree());
    ASSERT_NE(copyData->GetWorldVertices(), nullptr);
    EXPECT_NE(copyData->GetWorldVertices(), data->GetWorldVertices());
    // Its leaves point into its own vertices.
    const BoxTreeNode* node = copyData->GetOBBTree()->GetRoot();
    // Goes down the first children to reach a leaf. Any leaf will do, since each holds pointers to
    // vertices and not indices, and pointers carried over from the source would fall outside the
    // copy's array.
    while (!node->IsLeaf())
        node = node->m_apkChild[0];
    const NiPoint3* vertex = static_cast<const BoxTreeLeaf*>(node)->m_apkVertex[0];
    EXPECT_GE(vertex, copyData->GetWorldVertices());
    EXPECT_LT(vertex, copyData->GetWorldVertices() + copyData->GetVertexCount());
    // Dropping the source leaves the copy whole.
    root = nullptr;
    // The source's shape and data went with root, so the raw pointers to them are dangling from
    // here on and only the copy may be used.
    copyShape->UpdateAtTime(0.0f, false);
    copyData->UpdateWorldVertices();
    bool found = false;
    // Testing the tree against itself makes it work with its own boxes and vertices after the
    // source is gone. What matters is the result of 0; the value left in found is not checked.
    EXPECT_EQ(copyData->GetOBBTree()->FindIntersections(copyData->GetOBBTree(), copyShape, copyShape, copyShape,
                                                          copyShape, -1, -1, found),
              0);
}

// --- Scene links

std::string LinkScene(const std::string& rootCollision, const std::string& childCollision,
                      const std::string& dataLink)
{
    // Builds a scene of Root, its child Child and one Data object. The arguments fill in the
    // collision links of Root and Child and the scene link of Data; each is an object's name, or
    // -1 for no link. Data keeps its place in the file even when neither node links to it.
    return "version 10.2.0.0\nuserversion 0\n"
           "object Root NiNode\n  text \"Root\"\n  links\n  link -1\n  u16 16\n  point3 0 0 0\n"
           "  matrix3 1 0 0 0 1 0 0 0 1\n  f32 1\n  links\n  link " +
           rootCollision +
           "\n  links Child\n  links\n"
           "object Child NiNode\n  text \"child\"\n  links\n  link -1\n  u16 16\n  point3 0 0 0\n"
           "  matrix3 1 0 0 0 1 0 0 0 1\n  f32 1\n  links\n  link " +
           childCollision +
           "\n  links\n  links\n"
           "object Data NiCollisionData\n  link " +
           dataLink + "\n  u32 2  u32 3  bool 0\ntop Root\n";
}

TEST_F(CollisionData, SceneLinksMustNameTheHolder)
{
    {
        NiStream stream;
        // The one consistent set of links: Child holds Data and Data names Child. It shows that
        // the failures below come from the links and not from the rest of the text.
        ASSERT_TRUE(LoadBytes(stream, BuildSceneText(LinkScene("-1", "Data", "Child")))) << stream.GetErrorText();
        auto* root = static_cast<NiNode*>(stream.GetTopObjectAt(0));
        EXPECT_EQ(DataOf(root->GetAt(0))->GetSceneObject(), root->GetAt(0));
    }
    struct Case {
        const char* what;
        std::string text;
    };
    // A load succeeds when exactly one object holds the data and the data names that object. With
    // two holders it fails whichever of them is named, and data that names Root without being held
    // by it fails too.
    const Case cases[] = {
        {"another object", LinkScene("-1", "Data", "Root")},
        {"no object", LinkScene("-1", "Data", "-1")},
        {"held by nobody", LinkScene("-1", "-1", "Root")},
        {"held twice", LinkScene("Data", "Data", "Child")},
        {"held twice, naming the first", LinkScene("Data", "Data", "Root")},
        {"a link to a collision object", LinkScene("-1", "Data", "Data")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, so a leak in one does not make the later ones fail as well.
        const uint32_t live = NiRefObject::GetTotalObjectCount();
        {
            NiStream stream;
            EXPECT_FALSE(LoadBytes(stream, BuildSceneText(c.text)));
            EXPECT_EQ(stream.GetErrorCode(), NI_STREAM_DAMAGED) << stream.GetErrorText();
            EXPECT_EQ(stream.GetTopObjectCount(), 0u);
        }
        EXPECT_EQ(NiRefObject::GetTotalObjectCount(), live);
    }
}

} // namespace
