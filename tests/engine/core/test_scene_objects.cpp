// Scene objects: update passes, selective-update flags, properties, the
// collision object, the parent link, lookups, clones, equivalence, debug
// lines, renderer data and the old stream forms of the flags word and the
// collision settings.
#include <algorithm>

#include "FakeRenderer.h"
#include "NiNode.h"
#include "NiRenderProperties.h"
#include "NiRefObject.h"
#include "NifTestSupport.h"
#include "SceneTestClasses.h"

namespace {

// gtest builds a new fixture for each test, so the class registration held by this member is set
// up before a test body and undone after it.
class SceneObjects : public testing::Test {
protected:
    ScopedNifClasses m_kClasses;
};

NiTransform MakeTransform(float angle, const NiPoint3& translation, float scale)
{
    NiTransform t;
    t.m_Rotate.RotationAboutZ(angle);
    t.m_Translate = translation;
    t.m_fScale = scale;
    return t;
}

bool SameTransform(const NiTransform& a, const NiTransform& b) { return !a.NotEqual(b); }

// The object's controller list keeps the new controller alive. The returned pointer adds no
// reference, so it can be used just as long as the object holds the controller. When a log is
// given, the value is what shows up in it, which lets a test tell in what order controllers ran.
TestController* AddController(NiAVObject& object, int32_t value, bool transform,
                              std::vector<int32_t>* log = nullptr)
{
    TestController* controller = new TestController;
    controller->m_iValue = value;
    controller->m_bTransform = transform;
    controller->m_pkLog = log;
    object.PrependController(controller);
    return controller;
}

TEST_F(SceneObjects, NewObjectIsRigidParentlessAndEmpty)
{
    NiPointer<NiAVObject> object = new TestSceneLeaf;
    // Comparing the whole word, not one bit, shows that the rigid bit is the single one set at the
    // start.
    EXPECT_EQ(object->GetFlags(), NiAVObject::SELECTIVE_RIGID);
    EXPECT_EQ(object->GetParent(), nullptr);
    EXPECT_EQ(object->GetWorldBound().m_fRadius, 0.0f);
    NiTransform identity;
    identity.SetIdentity();
    EXPECT_TRUE(SameTransform(object->GetLocalTransform(), identity));
    EXPECT_TRUE(SameTransform(object->GetWorldTransform(), identity));
    EXPECT_EQ(object->GetPropertyList().GetSize(), 0u);
    EXPECT_EQ(object->GetCollisionObject(), nullptr);
}

TEST_F(SceneObjects, ParentlessUpdateCopiesLocalToWorldAndTellsTheCollisionObject)
{
    NiPointer<TestSceneLeaf> object = new TestSceneLeaf;
    object->SetLocalTransform(MakeTransform(0.5f, NiPoint3(1, 2, 3), 2.0f));
    NiPointer<TestCollisionObject> collision = new TestCollisionObject;
    object->AssignCollisionObject(collision);
    TestController* controller = AddController(*object, 1, true);

    // The second argument says whether controllers run. With false the world transform and the
    // collision object are still brought up to date, while the controller count stays at 0.
    object->UpdateAtTime(3.0f, false);
    EXPECT_TRUE(SameTransform(object->GetWorldTransform(), object->GetLocalTransform()));
    EXPECT_EQ(controller->m_uiUpdates, 0u);
    EXPECT_EQ(collision->m_uiWorldUpdates, 1u);
    // Now the controllers run too, and they get the time that was passed in.
    object->UpdateAtTime(4.0f, true);
    EXPECT_EQ(controller->m_uiUpdates, 1u);
    EXPECT_EQ(controller->m_fLastTime, 4.0f);
}

TEST_F(SceneObjects, SelectedUpdateWithTransformBitClearKeepsTheWorldTransform)
{
    NiPointer<TestSceneLeaf> object = new TestSceneLeaf;
    // This gives the object a valid world transform first, so that the comparison below has a
    // known state to return to.
    object->UpdateAtTime(0.0f, false);
    const NiTransform before = object->GetWorldTransform();
    TestController* controller = AddController(*object, 1, true);
    object->SetTranslate(NiPoint3(5, 0, 0));
    // SetFlags replaces the whole word, so the transform bit is clear although a transform
    // controller is attached. The controller runs, but the new translation stays in the local
    // transform.
    object->SetFlags(NiAVObject::SELECTIVE_UPDATE);
    object->UpdateSelectedDownward(1.0f);
    EXPECT_EQ(controller->m_uiUpdates, 1u);
    EXPECT_TRUE(SameTransform(object->GetWorldTransform(), before));
    // With both bits set, the translation stored earlier finally reaches the world transform, so x
    // becomes 5.
    object->SetFlags(NiAVObject::SELECTIVE_UPDATE | NiAVObject::SELECTIVE_XFORMS);
    object->UpdateSelectedDownward(2.0f);
    EXPECT_EQ(object->GetWorldTranslate().x, 5.0f);
}

// The call works out the selective bits from the object's controllers and its properties'
// controllers, and reports through selected and rigid what a caller needs to know. Each row starts
// from a word with the wrong bits set, so stale bits must be cleared as well as new ones set.
TEST_F(SceneObjects, SelectiveFlagsOfAPlainObject)
{
    struct Case {
        const char* m_pcName;
        bool m_bTransformController;
        bool m_bOtherController;
        bool m_bPropertyController;
        bool m_bTransforms;
        bool m_bSelected;
        bool m_bRigid;
        uint16_t m_usBits; // bits 1 to 4
    };
    // The expected words add up 0x02 for update, 0x04 for transforms, 0x08 for property
    // controllers and 0x10 for rigid. A property controller gives 0x02 + 0x08 + 0x10 = 0x1A. A
    // transform controller gives 0x16: the object's own rigid bit stays set, yet rigid is reported
    // as false.
    const Case cases[] = {
        {"nothing to animate", false, false, false, false, false, true, 0x10},
        {"asked for transforms", false, false, false, true, true, true, 0x16},
        {"transform controller", true, false, false, false, true, false, 0x16},
        {"other controller", false, true, false, false, true, true, 0x12},
        {"property controller", false, false, true, false, true, true, 0x1A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_pcName);
        NiPointer<TestSceneLeaf> object = new TestSceneLeaf;
        // The first row must therefore clear bits 1 to 3 and set bit 4, going from 0xFFEF to
        // 0xFFF1.
        object->SetFlags(0xFFEF); // every bit but the rigid one
        if (c.m_bTransformController)
            AddController(*object, 1, true);
        if (c.m_bOtherController)
            AddController(*object, 2, false);
        if (c.m_bPropertyController) {
            TestRenderProperty* property = new TestRenderProperty;
            // This controller sits on the property, not on the object, which is what sets 0x08 in
            // the last row.
            property->PrependController(new TestController);
            object->AttachProperty(property);
        }
        // Both outputs start as the opposite of what is expected, so a call that forgets to write
        // one of them fails.
        bool selected = !c.m_bSelected;
        bool rigid = !c.m_bRigid;
        object->SetSelectiveUpdateFlags(selected, c.m_bTransforms, rigid);
        EXPECT_EQ(selected, c.m_bSelected);
        EXPECT_EQ(rigid, c.m_bRigid);
        EXPECT_EQ(object->GetFlags() & 0x1E, c.m_usBits);
        // 0xFFE1 is the 16-bit complement of 0x1E. These bits were all set at the start and must
        // not be touched.
        EXPECT_EQ(object->GetFlags() & 0xFFE1, 0xFFE1); // the other bits stay
    }
}

// Each controller writes its value to the shared log: 2 stands for the property's controller and 1
// for the object's own. The log is cleared between passes so that each comparison sees a single
// pass.
TEST_F(SceneObjects, PropertyControllersRunBeforeTheObjectsOwn)
{
    std::vector<int32_t> log;
    NiPointer<TestSceneLeaf> object = new TestSceneLeaf;
    // Attached before the property, so running controllers in the order of attachment would give
    // 1, 2 and fail.
    AddController(*object, 1, false, &log);
    NiPointer<TestRenderProperty> property = new TestRenderProperty;
    // AddController takes a scene object, so the controller of a property is set up by hand.
    TestController* own = new TestController;
    own->m_iValue = 2;
    own->m_pkLog = &log;
    property->PrependController(own);
    object->AttachProperty(property);
    object->RunControllers(1.0f, true);
    EXPECT_EQ(log, (std::vector<int32_t>{2, 1}));
    log.clear();
    // False leaves out the properties' controllers but not the object's own.
    object->RunControllers(1.0f, false);
    EXPECT_EQ(log, std::vector<int32_t>{1});
    // A selected pass runs the properties' controllers only with bit 3 set.
    log.clear();
    object->SetFlags(NiAVObject::SELECTIVE_UPDATE);
    object->UpdateSelectedDownward(2.0f);
    EXPECT_EQ(log, std::vector<int32_t>{1});
}

TEST_F(SceneObjects, PropertiesKeepOrderAndDuplicatesAndTheFirstOfATypeIsFound)
{
    NiPointer<TestSceneLeaf> object = new TestSceneLeaf;
    NiPointer<TestRenderProperty> first = new TestRenderProperty(NiProperty::FOG, 1);
    NiPointer<TestRenderProperty> second = new TestRenderProperty(NiProperty::FOG, 2);
    object->AttachProperty(first);
    object->AttachProperty(second);
    // Attaching the same property again adds a second entry with a reference of its own; it is
    // neither refused nor merged.
    object->AttachProperty(first);
    EXPECT_EQ(object->GetPropertyList().GetSize(), 3u);
    EXPECT_EQ(object->FindPropertyByType(NiProperty::FOG), first.Get());
    EXPECT_EQ(object->FindPropertyByType(NiProperty::ALPHA), nullptr);
    // One reference belongs to this test and two to the list entries. Destroying the object gives
    // back both, which leaves 1.
    EXPECT_EQ(first->GetRefCount(), 3u);
    object = nullptr;
    EXPECT_EQ(first->GetRefCount(), 1u);
}

// The link can be made from either side: SetSceneObject also sets the object's pointer, and
// AssignCollisionObject also sets the collision object's pointer back.
TEST_F(SceneObjects, CollisionObjectAndSceneObjectPointAtEachOther)
{
    NiPointer<TestSceneLeaf> object = new TestSceneLeaf;
    NiPointer<TestCollisionObject> a = new TestCollisionObject;
    a->SetSceneObject(object);
    EXPECT_EQ(object->GetCollisionObject(), a.Get());
    EXPECT_EQ(a->GetSceneObject(), object.Get());
    NiPointer<TestCollisionObject> b = new TestCollisionObject;
    object->AssignCollisionObject(b);
    EXPECT_EQ(b->GetSceneObject(), object.Get());
    // Assigning b released the object's reference to a, so this test holds the last one.
    EXPECT_EQ(a->GetRefCount(), 1u);
    // This drops the object's link and its reference. The pointer in b is left as it was, as the
    // last debug line below shows.
    object->AssignCollisionObject(nullptr);
    EXPECT_EQ(object->GetCollisionObject(), nullptr);
    // Its own lines come through the second debug hook.
    NiDebugStrings lines;
    b->AddDebugStrings(lines);
    ASSERT_GE(lines.size(), 2u);
    // The title is followed by a single member line, so the two are looked up from the end,
    // whatever lines the base classes put before them.
    EXPECT_EQ(lines[lines.size() - 2], "--- NiCollisionObject ---");
    EXPECT_EQ(lines.back(), FormatDebugPointer("m_pkSceneObject", object));
}

// AttachToParent changes the child's parent pointer and takes the child out of the old parent's
// list. It does not put the child into the new parent's list, so a caller who wants that must do
// it as well.
TEST_F(SceneObjects, AttachToParentLeavesTheOldParentOnly)
{
    NiPointer<NiNode> oldParent = new NiNode;
    NiPointer<NiNode> newParent = new NiNode;
    NiPointer<TestSceneLeaf> child = new TestSceneLeaf;
    oldParent->AddChildNode(child);
    child->AttachToParent(newParent);
    EXPECT_EQ(child->GetParent(), newParent.Get());
    EXPECT_EQ(oldParent->GetChildCount(), 0u);
    // Zero, although the child already names this node as its parent.
    EXPECT_EQ(newParent->GetChildCount(), 0u);
    child->AttachToParent(nullptr);
    EXPECT_EQ(child->GetParent(), nullptr);
}

TEST_F(SceneObjects, FindObjectNamedNeedsBothNames)
{
    NiPointer<TestSceneLeaf> object = new TestSceneLeaf;
    // The object has no name yet, so no name can match.
    EXPECT_EQ(object->FindObjectNamed("box"), nullptr);
    // Neither side has a name, and that does not count as a match.
    EXPECT_EQ(object->FindObjectNamed(nullptr), nullptr);
    object->AssignName("box");
    EXPECT_EQ(object->FindObjectNamed("box"), object.Get());
    // The comparison is case-sensitive.
    EXPECT_EQ(object->FindObjectNamed("Box"), nullptr);
    EXPECT_EQ(object->FindObjectNamed(nullptr), nullptr);
}

TEST_F(SceneObjects, PurgeHandsTheMaterialsOfTheSubtreeToTheRenderer)
{
    // Building it makes it the current renderer. It is declared before the scene objects, and
    // locals are destroyed in reverse order, so it is still there when their destructors send
    // notifications.
    fakes::RecordingRenderer renderer;
    NiPointer<NiNode> root = new NiNode;
    NiPointer<TestSceneLeaf> leaf = new TestSceneLeaf;
    NiPointer<NiMaterialProperty> material = new NiMaterialProperty;
    // A property of another kind, placed before the material, shows that the search goes on past
    // it and purges just the material.
    leaf->AttachProperty(new TestRenderProperty(NiProperty::ALPHA));
    leaf->AttachProperty(material);
    root->AddChildNode(leaf);
    // The call is made on the root, which has no properties, so the material is reached through
    // the child.
    root->PurgeRendererData(&renderer);
    EXPECT_EQ(renderer.CallsNamed("PurgeMaterial"),
              std::vector<std::string>{"PurgeMaterial(" + fakes::RecordingRenderer::Ptr(material) + ")"});
    renderer.ClearCalls();
    // A null renderer means no work at all. The current renderer is not used in its place.
    root->PurgeRendererData(nullptr);
    EXPECT_TRUE(renderer.m_kCalls.empty());
}

// --- Clones and equivalence

TEST_F(SceneObjects, CloneSharesWhatTheSourceShared)
{
    // The scene has two leaves that share one FOG property, while one of them also has an ALPHA
    // property of its own. The copy must have the same shape: one new FOG property used by both
    // new leaves.
    NiPointer<NiNode> root = new NiNode;
    NiPointer<TestSceneLeaf> a = new TestSceneLeaf;
    NiPointer<TestSceneLeaf> b = new TestSceneLeaf;
    NiPointer<TestRenderProperty> shared = new TestRenderProperty(NiProperty::FOG, 5);
    NiPointer<TestRenderProperty> own = new TestRenderProperty(NiProperty::ALPHA, 6);
    // Attached before the shared one, so that the head of the copied list can be checked for
    // order.
    a->AttachProperty(own);
    a->AttachProperty(shared);
    b->AttachProperty(shared);
    a->SetFlags(0xABCD);
    a->SetLocalTransform(MakeTransform(1.0f, NiPoint3(1, 2, 3), 0.5f));
    a->AssignCollisionObject(new TestCollisionObject);
    root->AddChildNode(a);
    root->AddChildNode(b);
    // Gives the source world transforms that differ from those of a new object. Without this, the
    // check that the copy lacks them would prove nothing.
    root->UpdateAtTime(0.0f, false);

    NiPointer<NiNode> copy = static_cast<NiNode*>(NiObject::MakeClone(root));
    auto* ca = static_cast<TestSceneLeaf*>(copy->GetAt(0));
    auto* cb = static_cast<TestSceneLeaf*>(copy->GetAt(1));
    ASSERT_TRUE(ca && cb);
    EXPECT_EQ(ca->GetFlags(), 0xABCD);
    EXPECT_TRUE(SameTransform(ca->GetLocalTransform(), a->GetLocalTransform()));
    // World data waits for the copy's first update.
    EXPECT_FALSE(SameTransform(ca->GetWorldTransform(), a->GetWorldTransform()));
    // Parent pointers lead to the copied root and not to the source, while the copied root itself
    // has no parent.
    EXPECT_EQ(ca->GetParent(), copy.Get());
    EXPECT_EQ(copy->GetParent(), nullptr);

    NiProperty* copiedShared = ca->FindPropertyByType(NiProperty::FOG);
    NiProperty* copiedOwn = ca->FindPropertyByType(NiProperty::ALPHA);
    ASSERT_TRUE(copiedShared && copiedOwn);
    EXPECT_NE(copiedShared, shared.Get());
    // Both leaves link to the same source property. The first to be copied makes the new property,
    // and the other gets that one again.
    EXPECT_EQ(cb->FindPropertyByType(NiProperty::FOG), copiedShared);
    EXPECT_EQ(ca->GetPropertyList().GetHead()->m_element, copiedOwn); // same order
    // The counter is read on the source property. It stays at 1 although two leaves lead to it.
    EXPECT_EQ(shared->m_uiFixUps, 1u);                               // fixed up once
    ASSERT_NE(ca->GetCollisionObject(), nullptr);
    EXPECT_NE(ca->GetCollisionObject(), a->GetCollisionObject());
    // The back pointer of the copied collision object leads to the copied leaf, not to the source
    // leaf.
    EXPECT_EQ(ca->GetCollisionObject()->GetSceneObject(), ca);
    // The root's copy is equivalent although its world data differs from the source's.
    EXPECT_TRUE(copy->IsEquivalent(root));
}

TEST_F(SceneObjects, EquivalenceIgnoresSelectiveBitsAndWorldData)
{
    NiPointer<TestSceneLeaf> a = new TestSceneLeaf;
    NiPointer<TestSceneLeaf> b = new TestSceneLeaf;
    // Sets all four selective bits, while b has just the rigid one it was created with.
    a->SetFlags(0x001E);
    b->SetTranslate(NiPoint3(1, 0, 0));
    // The update stores a world translation of (1, 0, 0). Putting the local translation back
    // without another update leaves two objects that are equal locally but differ in world data.
    b->UpdateAtTime(0.0f, false);
    b->SetTranslate(NiPoint3(0, 0, 0));
    EXPECT_TRUE(a->IsEquivalent(b));
    // Unlike the selective bits, the app-culled state counts. Below, each difference is made equal
    // again before the next is tried, so that every failure has one cause.
    a->SetAppCulled(true);
    EXPECT_FALSE(a->IsEquivalent(b));
    b->SetAppCulled(true);
    b->SetScale(2.0f);
    EXPECT_FALSE(a->IsEquivalent(b));
    b->SetScale(1.0f);
    a->AttachProperty(new TestRenderProperty(NiProperty::FOG, 1));
    EXPECT_FALSE(a->IsEquivalent(b));
    // The types match but the values 1 and 2 do not, so properties are compared by content.
    b->AttachProperty(new TestRenderProperty(NiProperty::FOG, 2));
    EXPECT_FALSE(a->IsEquivalent(b));
    // Repeats the state of a on a new object, with a separate property of the same type and value.
    // Equivalence needs equal content, not the same property object.
    NiPointer<TestSceneLeaf> c = new TestSceneLeaf;
    c->SetAppCulled(true);
    c->AttachProperty(new TestRenderProperty(NiProperty::FOG, 1));
    EXPECT_TRUE(a->IsEquivalent(c));
    // A collision object on one side alone is enough to make them differ.
    c->AssignCollisionObject(new TestCollisionObject);
    EXPECT_FALSE(a->IsEquivalent(c));
}

TEST_F(SceneObjects, DebugLinesNameEveryMember)
{
    NiPointer<TestSceneLeaf> object = new TestSceneLeaf;
    NiPointer<TestRenderProperty> property = new TestRenderProperty;
    object->AttachProperty(property);
    object->SetAppCulled(true);
    object->SetScale(2.0f);
    NiPointer<TestCollisionObject> collision = new TestCollisionObject;
    object->AssignCollisionObject(collision);
    NiDebugStrings lines;
    object->AddDebugStrings(lines);
    // The base classes put their own lines first, so the title is searched for and the indices
    // below count from the line after it.
    const auto title = std::find(lines.begin(), lines.end(), "--- NiAVObject ---");
    ASSERT_NE(title, lines.end());
    const std::vector<std::string> tail(title + 1, lines.end());
    // Twelve fixed lines, one for each attached property and one for the collision object: 12 + 1
    // + 1 = 14.
    ASSERT_EQ(tail.size(), 14u);
    EXPECT_EQ(tail[0], "m_bAppCulled = true");
    EXPECT_EQ(tail[3], "m_fLocalScale = 2");
    // No update has run, so the world scale is still 1 while the local scale is 2.
    EXPECT_EQ(tail[6], "m_worldScale = 1");
    EXPECT_EQ(tail[8], "SelUpdate = false");
    EXPECT_EQ(tail[9], "SelUpdateTransforms = false");
    EXPECT_EQ(tail[10], "SelUpdateRigid = true");
    EXPECT_EQ(tail[11], "SelUpdatePropControllers = false");
    // A property line is labelled with the property's type name, not with a member name.
    EXPECT_EQ(tail[12], FormatDebugPointer("TestRenderProperty", property));
    EXPECT_EQ(tail[13], FormatDebugPointer("m_spCollisionObject", collision));
    // rfind with position 0 tests whether the line starts with the text. The formatted numbers
    // after the label are left open.
    EXPECT_EQ(tail[1].rfind("m_localTranslate", 0), 0u);
    EXPECT_EQ(tail[7].rfind("m_kWorldBound", 0), 0u);
}

// --- Old stream forms

// One scene leaf on top, in the form of the version.
std::string LeafScene(const std::string& version, uint32_t flags, const std::string& vector = "0 0 0",
                      const std::string& boundFlag = "", const std::string& className = "TestSceneLeaf",
                      const std::string& after = "")
{
    uint32_t v = 0;
    ParseNifVersion(version, v);
    std::string text = "version " + version + "\n";
    if (v >= NI_VERSION_USER_VERSION)
        text += "userversion 0\n";
    text += "object L " + className + "\n";
    if (v >= NiPackVersion(5, 0, 0, 6) && v <= NiPackVersion(10, 1, 0, 113))
        text += "  u32 0\n"; // memory group
    text += "  text \"leaf\"\n";
    text += v >= NiPackVersion(5, 0, 0, 11) ? "  links\n" : "  link -1\n";
    text += "  link -1\n  u16 " + std::to_string(flags) + "\n  point3 0 0 0\n  matrix3 1 0 0 0 1 0 0 0 1\n  f32 1\n";
    // The older layout stores the collision settings inside the object: a vector, then after the
    // property links a flag, with the bound following when the flag is set. The newer layout has a
    // link to a collision object instead, here -1.
    if (v < NiPackVersion(5, 0, 0, 19)) {
        text += "  point3 " + vector + "\n  links\n";
        // The flag takes four bytes before NI_VERSION_BYTE_BOOL and one byte from there on. The
        // wrong width would shift every later field.
        text += (v < NI_VERSION_BYTE_BOOL ? "  u32 " : "  u8 ") + (boundFlag.empty() ? "0" : boundFlag) + "\n";
        text += after;
    } else {
        text += "  links\n  link -1\n";
    }
    // The end of the object depends on its class: a leaf closes with a bound, while
    // NiCollisionSwitch, the other class used here, closes with two empty link lists.
    if (className == "TestSceneLeaf")
        text += "  bound 0 0 0 1\n";
    else
        text += "  links\n  links\n";
    return text + "top L\n";
}

TEST_F(SceneObjects, OldFlagWordsAreConverted)
{
    // An old word gives two results: the flags the loaded object keeps, and the converted word
    // that the stream holds back for a subclass to read. In the rows below, bits from 6 up reach
    // just the second one, as with 0x004E against 0x000E.
    struct Case {
        const char* m_pcVersion;
        uint32_t m_uiWord;
        uint16_t m_usObject;
        uint16_t m_usForSubclass;
    };
    const Case cases[] = {
        // 0x000C: 0x0014, 0x0174, 0x0274, then mode 2 out and 0x004E. Each
        // later version skips one more step, so each middle word, read at
        // the version that starts from it, ends the same.
        {"4.0.0.2", 0x000C, 0x000E, 0x004E},
        {"4.1.0.11", 0x0014, 0x000E, 0x004E},
        {"4.1.0.12", 0x0174, 0x000E, 0x004E},
        {"5.0.0.1", 0x0274, 0x000E, 0x004E},
        // 4.1.0.11: no bit 3 insertion (then marked like every old file).
        {"4.1.0.11", 0x0004, 0x000E, 0x000E},
        // 5.0.0.1: only the collision mode comes out.
        {"5.0.0.1", 0x0044, 0x0008, 0x0008},
        {"10.0.1.0", 0xFFC1, 0x0001, 0xFFC1},
        {"10.2.0.0", 0xABCD, 0xABCD, 0x0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_pcVersion);
        NiStream stream;
        ASSERT_TRUE(LoadBytes(stream, BuildSceneText(LeafScene(c.m_pcVersion, c.m_uiWord)))) << stream.GetErrorText();
        auto* leaf = static_cast<NiAVObject*>(stream.GetTopObjectAt(0));
        EXPECT_EQ(leaf->GetFlags(), c.m_usObject);
        EXPECT_EQ(stream.GetOldObjectFlags(), c.m_usForSubclass);
        // The words with a collision mode all have mode 2 here, with a zero vector and no bound,
        // and those settings need no collision object.
        EXPECT_EQ(leaf->GetCollisionObject(), nullptr);
    }
}

// Registering the loader is a separate call and not part of the setup, so that one test can load a
// file with old settings while no such class is known.
class OldCollision : public SceneObjects {
protected:
    // TestCollisionObject stands in for the collision data class.
    void RegisterCollisionData() { NiStream::RegisterLoader("NiCollisionData", TestCollisionObject::CreateObject); }
    // Runs after each test, also after one that did not register the loader, and keeps the
    // registration from reaching tests that follow.
    ~OldCollision() override { NiStream::UnregisterLoader("NiCollisionData"); }
};

TEST_F(OldCollision, BoundingVolumeWithoutCollisionDataFailsCleanly)
{
    // Taken before the stream exists. The inner block destroys the stream before the second count,
    // so an object left over from the failed load would show up as a difference.
    const uint32_t live = NiRefObject::GetTotalObjectCount();
    {
        NiStream stream;
        // The flag says that a bound follows, which calls for a collision object, but no loader
        // for its class is registered. The load fails as a whole and does not drop the bound.
        EXPECT_FALSE(LoadBytes(stream, BuildSceneText(LeafScene("5.0.0.1", 0x0004, "0 0 0", "1", "TestSceneLeaf",
                                                                 "  bound 1 2 3 4\n"))));
        EXPECT_EQ(stream.GetErrorCode(), NI_STREAM_DAMAGED);
        EXPECT_EQ(stream.GetTopObjectCount(), 0u);
    }
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), live);
}

TEST_F(OldCollision, SettingsBecomeACollisionObject)
{
    RegisterCollisionData();
    struct Case {
        const char* m_pcName;
        const char* m_pcVersion;
        uint32_t m_uiWord;
        const char* m_pcVector;
        const char* m_pcFlag;
        const char* m_pcClass;
        bool m_bCreated;
        uint16_t m_usMode;
    };
    // Old settings lead to a collision object if the mode differs from 2, the vector is not zero
    // or a bound is present. The mode starts at bit 1, so the word 0x0002 means mode 1 and 0x0004
    // means mode 2. For a switch, bit 6 decides as well: when clear, the stored mode 2 turns into
    // 4 and an object is made; when set, the mode stays 2 and none is needed.
    const Case cases[] = {
        {"mode 2, no vector, no bound", "5.0.0.1", 0x0004, "0 0 0", "0", "TestSceneLeaf", false, 0},
        {"a vector", "5.0.0.1", 0x0004, "0 1 0", "0", "TestSceneLeaf", true, 2},
        {"another mode", "5.0.0.1", 0x0002, "0 0 0", "0", "TestSceneLeaf", true, 1},
        {"a bound", "5.0.0.1", 0x0004, "0 0 0", "1", "TestSceneLeaf", true, 2},
        {"a 4-byte flag", "4.0.0.2", 0x0004, "0 0 0", "1", "TestSceneLeaf", true, 2},
        {"a switch with its bit clear", "5.0.0.1", 0x0004, "0 0 0", "0", "NiCollisionSwitch", true, 4},
        {"a switch with its bit set", "5.0.0.1", 0x0044, "0 0 0", "0", "NiCollisionSwitch", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_pcName);
        // The same flag decides whether the text includes a bound and what the collision object
        // should report.
        const bool bound = std::string(c.m_pcFlag) == "1";
        NiStream stream;
        ASSERT_TRUE(LoadBytes(stream, BuildSceneText(LeafScene(c.m_pcVersion, c.m_uiWord, c.m_pcVector, c.m_pcFlag,
                                                               c.m_pcClass, bound ? "  bound 1 2 3 4\n" : ""))))
            << stream.GetErrorText();
        auto* object = static_cast<NiAVObject*>(stream.GetTopObjectAt(0));
        auto* collision = static_cast<TestCollisionObject*>(object->GetCollisionObject());
        // An assertion, because the checks below read through the pointer. It covers both
        // directions: a row that expects no object fails if there is one.
        ASSERT_EQ(collision != nullptr, c.m_bCreated);
        if (!collision)
            continue;
        EXPECT_TRUE(collision->m_bConverted);
        EXPECT_EQ(collision->GetSceneObject(), object);
        EXPECT_EQ(collision->m_usOldMode, c.m_usMode);
        EXPECT_EQ(collision->m_bOldHasBound, bound);
        if (bound) {
            // The bound was written as 1 2 3 4, and the radius is the fourth number.
            EXPECT_EQ(collision->m_kOldBound.m_fRadius, 4.0f);
        }
        uint32_t version = 0;
        ParseNifVersion(c.m_pcVersion, version);
        // A list with one entry shows that the after-load step ran exactly once, with the version
        // of the file and not the current one.
        EXPECT_EQ(collision->m_kAfterLoads, std::vector<uint32_t>{version});
    }
}

TEST_F(SceneObjects, CurrentCollisionLinkMustBeACollisionObject)
{
    // The part both files share. Object L links to C, which is written after it, so the link can
    // be resolved only once C has been read. The two files differ in the class of C.
    const std::string good = "version 10.2.0.0\nuserversion 0\n"
                             "object L TestSceneLeaf\n  text \"leaf\"\n  links\n  link -1\n  u16 16\n"
                             "  point3 0 0 0\n  matrix3 1 0 0 0 1 0 0 0 1\n  f32 1\n  links\n  link C\n"
                             "  bound 0 0 0 1\n";
    {
        NiStream stream;
        // C links back to L, so the two objects name each other in the file.
        ASSERT_TRUE(LoadBytes(stream, BuildSceneText(good + "object C TestCollisionObject\n  link L\ntop L\n")));
        auto* leaf = static_cast<NiAVObject*>(stream.GetTopObjectAt(0));
        auto* collision = static_cast<TestCollisionObject*>(leaf->GetCollisionObject());
        ASSERT_NE(collision, nullptr);
        EXPECT_EQ(collision->m_kAfterLoads, std::vector<uint32_t>{NI_VERSION_CURRENT});
    }
    NiStream stream;
    // The link leads to an object that exists but is of the wrong class. The load fails instead of
    // treating a property as a collision object.
    EXPECT_FALSE(LoadBytes(stream, BuildSceneText(good + "object C TestProperty\n  u32 0  color 0 0 0\ntop L\n")));
    EXPECT_EQ(stream.GetErrorCode(), NI_STREAM_DAMAGED);
}

TEST_F(SceneObjects, OldFilesMarkEveryTreeForFullSelectiveUpdates)
{
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("node_4_0_0_2.txt")))) << stream.GetErrorText();
    auto* root = static_cast<NiNode*>(stream.GetTopObjectAt(0));
    // 0x000E means selective update, transforms and property controllers set, with the rigid bit
    // clear.
    EXPECT_EQ(root->GetFlags(), 0x000E);
    EXPECT_EQ(root->GetAt(0)->GetFlags(), 0x000E);
    // Properties before 4.1.0.8 keep the order they were written in.
    auto* first = static_cast<TestRenderProperty*>(root->GetPropertyList().GetHead()->m_element);
    EXPECT_EQ(first->m_uiValue, 1u);
    // The search starts at the root and goes down to its child.
    EXPECT_EQ(root->FindObjectNamed("leaf"), root->GetAt(0));
    // Saved as a current file, it loads back equivalent.
    const std::vector<uint8_t> saved = SaveToBytes(stream);
    NiStream again;
    ASSERT_TRUE(LoadBytes(again, saved));
    EXPECT_TRUE(again.GetTopObjectAt(0)->IsEquivalent(root));
    // Checked separately because equivalence ignores the selective bits, so the line above would
    // pass even if they were lost.
    EXPECT_EQ(static_cast<NiAVObject*>(again.GetTopObjectAt(0))->GetFlags(), 0x000E);
}

} // namespace
