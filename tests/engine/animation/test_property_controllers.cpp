// The visibility, alpha, material-colour, light-colour and flip controllers:
// what each writes, their identifying texts, clones, the flip controller's
// index and maps, and their older stream forms.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "ControllerTestSupport.h"
#include "NiFlipController.h"
#include "NiLight.h"
#include "NiNode.h"
#include "NiPropertyControllers.h"
#include "NiRenderProperties.h"
#include "NiSourceTexture.h"
#include "NiTexturingProperty.h"

namespace {

// Runs the controllers that write visibility, alpha, colours and textures, and reads their targets
// back. Some tests build a controller over a constant interpolator, attach it and call Update
// directly; others load fixtures, older forms among them, and save them in the present form. The
// module is a member of the fixture class, so it outlives every stream and object local to a test
// body. Within a test, later updates of a controller use later times.
class PropertyControllers : public testing::Test {
protected:
    ScopedAnimationModule m_kModule;
};

// The run-time type of the object is consulted before the static_cast, so a test can turn an
// object of the wrong kind into a failed ASSERT_NE.
template <class T>
T* As(NiObject* object)
{
    return static_cast<T*>(NiObject::CastIfKindOf(&T::ms_RTTI, object));
}

// A controller over a constant interpolator, attached, with range [0, 10].
template <class C, class I, class V>
NiPointer<C> Constant(NiObjectNET* target, const V& value)
{
    NiPointer<C> c = new C;
    c->SetBeginKeyTime(0);
    c->SetEndKeyTime(10);
    c->SetInterpolator(new I(value));
    c->AttachToTarget(target);
    return c;
}

// The comparison is exact, so an expected colour has to be one that reaches the target bit for
// bit, such as a constant 0.2f or the clamp limits 0 and 1.
bool SameColor(const ColorRGB& a, const ColorRGB& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

TEST_F(PropertyControllers, FixtureDrivesEachTarget)
{
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("controllers_10_2_0_0.txt"));
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    EXPECT_EQ(SaveToBytes(stream), bytes);
    NiNode* root = As<NiNode>(stream.GetTopObjectAt(0));
    ASSERT_NE(root, nullptr);
    auto* material = As<NiMaterialProperty>(root->GetPropertyList().GetHead()->m_element);
    auto* lamp = As<NiAmbientLight>(root->GetAt(0));
    ASSERT_NE(material, nullptr);
    ASSERT_NE(lamp, nullptr);
    // Kept without the cull bit, to show later that hiding the node leaves the rest of the shared
    // flag word alone.
    const uint16_t otherFlags = root->GetFlags() & ~NiAVObject::APP_CULLED;
    // Both revisions are read before the controllers start, so changes made at the start would be
    // counted as well.
    const uint32_t materialRevision = material->GetRevision();
    const uint32_t lightRevision = lamp->GetRevision();

    StartControllersInTree(root, 0);
    root->UpdateAtTime(0.5f, true);
    EXPECT_FALSE(root->GetAppCulled());
    EXPECT_FLOAT_EQ(material->GetAlpha(), 0.75f);
    // Clamped to [0, 1]; one change for the alpha and one for the colour.
    EXPECT_TRUE(SameColor(material->GetDiffuseColor(), ColorRGB(1, 0, 0.5f)));
    EXPECT_EQ(material->GetRevision(), materialRevision + 2);
    // One interpolated colour goes into both diffuse and specular, while the ambient colour stays
    // black.
    EXPECT_TRUE(SameColor(lamp->GetDiffuseColor(), ColorRGB(0.25f, 0.5f, 1)));
    EXPECT_TRUE(SameColor(lamp->GetSpecularColor(), ColorRGB(0.25f, 0.5f, 1)));
    EXPECT_TRUE(SameColor(lamp->GetAmbientColor(), ColorRGB(0, 0, 0)));
    EXPECT_EQ(lamp->GetRevision(), lightRevision + 3);

    // The visibility changes between 0.5 and 1.5, so one loaded scene shows both states of the
    // cull bit.
    root->UpdateAtTime(1.5f, true);
    EXPECT_TRUE(root->GetAppCulled());
    EXPECT_EQ(root->GetFlags() & ~NiAVObject::APP_CULLED, otherFlags);
    EXPECT_FLOAT_EQ(material->GetAlpha(), 0.25f);
}

TEST_F(PropertyControllers, ColourSelectionsAndTheirIds)
{
    NiPointer<NiMaterialProperty> material = new NiMaterialProperty;
    auto color = Constant<NiMaterialColorController, NiPoint3Interpolator>(material, NiPoint3(0.2f, 0.4f, 0.6f));
    const char* const ids[] = {"AMB", "DIFF", "SPEC", "SELF_ILLUM"};
    for (uint16_t word = 0; word < 4; ++word) {
        // The added 0x0100 must not matter: 0x0100 to 0x0103 still select entries 0 to 3 of the
        // ids.
        color->SetColorWord(static_cast<uint16_t>(word | 0x0100));
        EXPECT_STREQ(color->ControllerId(), ids[word]);
        // Each word is updated at a time of its own, 1 to 4.
        color->Update(static_cast<float>(word + 1));
    }
    EXPECT_TRUE(SameColor(material->GetAmbientColor(), ColorRGB(0.2f, 0.4f, 0.6f)));
    EXPECT_TRUE(SameColor(material->GetEmittance(), ColorRGB(0.2f, 0.4f, 0.6f)));
    NiPoint3 now;
    // Reads back the colour selected by the last word of the loop, 0x0103, which is the emittance.
    color->CurrentTargetValue(now);
    EXPECT_EQ(now.x, 0.2f);
    // Word 4 selects nothing: nothing written, no id.
    color->SetColorWord(4);
    const uint32_t revision = material->GetRevision();
    color->Update(9);
    EXPECT_EQ(material->GetRevision(), revision);
    EXPECT_EQ(color->ControllerId(), nullptr);

    NiPointer<NiAmbientLight> light = new NiAmbientLight;
    // Green 2 and blue -1 lie outside the range of a colour, so the clamp has to bring them to 1
    // and 0.
    auto ambient = Constant<NiLightColorController, NiPoint3Interpolator>(light, NiPoint3(0.5f, 2, -1));
    ambient->SetColorWord(NiLightColorController::AMBIENT_BIT);
    EXPECT_STREQ(ambient->ControllerId(), "Ambient");
    ambient->Update(1);
    EXPECT_TRUE(SameColor(light->GetAmbientColor(), ColorRGB(0.5f, 1, 0)));
    // Diffuse and specular stay black: the ambient bit replaces that pair as the target and does
    // not add to it.
    EXPECT_TRUE(SameColor(light->GetDiffuseColor(), ColorRGB(0, 0, 0)));
    EXPECT_TRUE(SameColor(light->GetSpecularColor(), ColorRGB(0, 0, 0)));
    ambient->SetColorWord(0);
    EXPECT_STREQ(ambient->ControllerId(), "Diffuse");

    // Clones keep the word; equivalence looks at the selecting bits only.
    color->SetColorWord(0x0102);
    // Cloning the property clones its controllers too, so the copy is fetched from the copied
    // property.
    NiPointer<NiMaterialProperty> materialCopy = static_cast<NiMaterialProperty*>(NiObject::MakeClone(material));
    auto* copy = As<NiMaterialColorController>(materialCopy->GetControllers());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetColorWord(), 0x0102);
    // 0x0002 and 0x0102 differ only outside the selecting bits and count as equal, while 0x0001
    // selects another colour.
    copy->SetColorWord(0x0002);
    EXPECT_TRUE(copy->IsEquivalent(color));
    copy->SetColorWord(0x0001);
    EXPECT_FALSE(copy->IsEquivalent(color));
}

TEST_F(PropertyControllers, VisibilityAndAlphaReadTheirTargetsBack)
{
    NiPointer<NiNode> node = new NiNode;
    // The cast makes V a uint8_t; a plain 0 would be deduced as int.
    auto vis = Constant<NiVisController, NiBoolInterpolator>(node, static_cast<uint8_t>(0));
    vis->Update(1);
    // Visibility is the opposite of the stored flag: the value false sets the cull bit.
    EXPECT_TRUE(node->GetAppCulled());
    // Starts as true, so the false below can come only from the call.
    bool shown = true;
    vis->CurrentTargetValue(shown);
    EXPECT_FALSE(shown);
    // Freezes what the target shows at this moment, so it has to come after the update that hid
    // the node.
    NiPointer<NiInterpolator> pose = vis->MakePoseInterpolator(0);
    bool value = true;
    ASSERT_TRUE(pose->GetBoolValue(0, nullptr, value));
    EXPECT_FALSE(value);

    NiPointer<NiMaterialProperty> material = new NiMaterialProperty;
    auto alpha = Constant<NiAlphaController, NiFloatInterpolator>(material, 0.3f);
    alpha->Update(1);
    float a = 0;
    alpha->CurrentTargetValue(a);
    EXPECT_EQ(a, 0.3f);
    // On a target of another kind the controller does nothing.
    NiPointer<NiAlphaController> stray = Constant<NiAlphaController, NiFloatInterpolator>(node, 0.3f);
    stray->Update(1);
    EXPECT_FALSE(stray->HasUsableTarget());
}

// A texturing property with a base map, four textures for the flip
// controller and three shader maps.
struct FlipScene {
    NiPointer<NiTexturingProperty> property = new NiTexturingProperty;
    NiPointer<NiFlipController> flip = new NiFlipController;
    NiPointer<NiTexture> textures[4];

    FlipScene()
    {
        property->SetBaseMap(new NiTexturingProperty::Map);
        for (uint32_t i = 0; i < 3; ++i)
            property->SetShaderMap(i, new NiTexturingProperty::ShaderMap);
        for (uint32_t i = 0; i < 4; ++i) {
            // Four separate objects, so comparing pointers tells which slot was shown.
            textures[i] = new NiSourceTexture;
            flip->SetTextureAt(textures[i], i);
        }
        // Wide enough for the times given to ShowAt, which run from 1 to 7.
        flip->SetBeginKeyTime(0);
        flip->SetEndKeyTime(100);
        flip->AttachToTarget(property);
    }
    // Puts a constant in place of the interpolator, so value reaches the controller as the raw
    // index at any time. The texture returned is that of the base map, whichever map the
    // controller affects, so tests of other maps have to look at those themselves.
    NiTexture* ShowAt(float value, float time)
    {
        flip->SetInterpolator(new NiFloatInterpolator(value));
        flip->Update(time);
        return property->GetBaseMap()->GetTexture();
    }
};

TEST_F(PropertyControllers, FlipIndexClampsAndPicksTheMap)
{
    FlipScene scene;
    // Cutting off the fraction alone would give 2, so a value just below a whole number still
    // reaches it. 1.2 below stays at 1.
    EXPECT_EQ(scene.ShowAt(2.995f, 1), scene.textures[3]);
    EXPECT_EQ(scene.flip->GetCurrentIndex(), 3u);
    EXPECT_EQ(scene.ShowAt(1.2f, 2), scene.textures[1]);
    // Past the last of the four slots, so the index is held at 3.
    EXPECT_EQ(scene.ShowAt(7, 3), scene.textures[3]);
    // A small negative value shows slot 0; only larger ones wrap, as the next case does.
    EXPECT_EQ(scene.ShowAt(-0.5f, 4), scene.textures[0]);
    // -1.01 or less wraps past every slot and lands on the last.
    EXPECT_EQ(scene.ShowAt(-2, 5), scene.textures[3]);
    float current = 0;
    // The value read back is the index as a float, not a texture.
    scene.flip->CurrentTargetValue(current);
    EXPECT_EQ(current, 3.0f);

    // Shader maps are numbered from 1024, so 1026 means shader map 2. The id is the same number as
    // text.
    scene.flip->SetAffectedMap(1026);
    EXPECT_STREQ(scene.flip->ControllerId(), "1026");
    // The returned base texture is of no use here, since the shader map is the one that changes.
    scene.ShowAt(1, 6);
    EXPECT_EQ(scene.property->GetShaderMap(2)->GetTexture(), scene.textures[1]);
    // A standard slot that is empty changes nothing, shader maps included.
    scene.flip->SetAffectedMap(NiTexturingProperty::DARK_INDEX);
    NiTexture* base = scene.property->GetBaseMap()->GetTexture();
    scene.ShowAt(0, 7);
    EXPECT_EQ(scene.property->GetBaseMap()->GetTexture(), base);
    EXPECT_EQ(scene.property->GetShaderMap(2)->GetTexture(), scene.textures[1]);
}

TEST_F(PropertyControllers, FlipWithoutTexturesOrWithAHoleChangesNothing)
{
    FlipScene scene;
    NiTexture* shown = scene.ShowAt(0, 1);
    // No texture slots at all. The interpolator asks for index 2, yet the index stays 0 and the
    // base map keeps its texture.
    NiPointer<NiFlipController> empty = new NiFlipController;
    empty->SetEndKeyTime(10);
    empty->SetBeginKeyTime(0);
    empty->SetInterpolator(new NiFloatInterpolator(2.0f));
    empty->AttachToTarget(scene.property);
    empty->Update(2);
    EXPECT_EQ(scene.property->GetBaseMap()->GetTexture(), shown);
    EXPECT_EQ(empty->GetCurrentIndex(), 0u);

    scene.flip->SetTextureAt(nullptr, 2);
    // Slot 2 is now null. The map keeps its earlier texture and is not cleared.
    EXPECT_EQ(scene.ShowAt(2, 3), shown);
    // A clone shares the textures and the affected map, not the index.
    NiPointer<NiTexturingProperty> propertyCopy = static_cast<NiTexturingProperty*>(NiObject::MakeClone(scene.property));
    // The controller attached last heads the chain, so the copy of the empty one comes first and
    // the copy with four slots second.
    auto* copy = As<NiFlipController>(propertyCopy->GetControllers()->GetNext());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTextureSlotCount(), 4u);
    // The very same object as in the original: textures are shared, not cloned along with the
    // property.
    EXPECT_EQ(copy->GetTextureAt(3), scene.textures[3]);
    EXPECT_EQ(copy->GetTextureAt(2), nullptr);
    EXPECT_EQ(copy->GetCurrentIndex(), 0u);
    EXPECT_TRUE(copy->IsEquivalent(scene.flip));
}

TEST_F(PropertyControllers, OlderFilesLinkDataAndFlipByTimes)
{
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("controllers_10_1_0_103.txt"))))
        << stream.GetErrorText();
    auto* alpha = As<NiAlphaController>(stream.GetTopObjectAt(0));
    ASSERT_NE(alpha, nullptr);
    // The older record links the key data directly. Loading wraps it in an interpolator, so the
    // value is read through that.
    auto* alphaInterp = As<NiFloatInterpolator>(alpha->GetInterpolator());
    ASSERT_NE(alphaInterp, nullptr);
    float f = 0;
    ASSERT_TRUE(alphaInterp->GetFloatValue(1, nullptr, f));
    EXPECT_EQ(f, 0.5f);
    auto* vis = As<NiVisController>(stream.GetTopObjectAt(1));
    ASSERT_NE(As<NiBoolInterpolator>(vis->GetInterpolator()), nullptr);
    auto* color = As<NiMaterialColorController>(stream.GetTopObjectAt(2));
    EXPECT_EQ(color->GetColorWord(), 3u);
    ASSERT_NE(As<NiPoint3Interpolator>(color->GetInterpolator()), nullptr);
    // A null data link gives an interpolator that never answers.
    auto* light = As<NiLightColorController>(stream.GetTopObjectAt(3));
    NiPoint3 p;
    ASSERT_NE(light->GetInterpolator(), nullptr);
    EXPECT_FALSE(light->GetInterpolator()->GetPoint3Value(0, nullptr, p));

    // Start 1, delta 0.5, four textures: step keys 1, 1.5, 2, 2.5 (values 0
    // to 3) and 3 (value 3).
    auto* flip = As<NiFlipController>(stream.GetTopObjectAt(4));
    EXPECT_EQ(flip->GetBeginKeyTime(), 1.0f);
    EXPECT_EQ(flip->GetEndKeyTime(), 3.0f);
    auto* flipInterp = As<NiFloatInterpolator>(flip->GetInterpolator());
    ASSERT_NE(flipInterp, nullptr);
    NiFloatData* keys = flipInterp->GetData();
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->GetNumKeys(), 5u);
    EXPECT_EQ(keys->GetKeyType(), static_cast<uint32_t>(STEPKEY));
    // Four textures of 0.5 each after start 1 end at 3. The closing key repeats value 3, so the
    // last texture is shown as long as the others.
    const float times[] = {1, 1.5f, 2, 2.5f, 3};
    const float values[] = {0, 1, 2, 3, 3};
    for (uint32_t i = 0; i < 5; ++i) {
        // The key size is known only at run time, so KeyAt steps by GetKeySize and the result is
        // cast to the float key.
        const FloatKey* key = static_cast<const FloatKey*>(KeyAt(keys->GetKeys(), i, keys->GetKeySize()));
        EXPECT_EQ(key->m_fTime, times[i]);
        EXPECT_EQ(key->m_fValue, values[i]);
    }
    // Without a target no textures are kept.
    EXPECT_EQ(flip->GetTextureSlotCount(), 0u);

    // Saved as the present form, it reads back the same.
    const std::vector<uint8_t> saved = SaveToBytes(stream);
    NiStream again;
    ASSERT_TRUE(LoadBytes(again, saved)) << again.GetErrorText();
    // The older bytes cannot serve for comparison, as the form has changed. Saving a second time
    // must give the same bytes as the first save.
    EXPECT_EQ(SaveToBytes(again), saved);
    for (uint32_t i = 0; i < stream.GetTopObjectCount(); ++i)
        EXPECT_TRUE(again.GetTopObjectAt(i)->IsEquivalent(stream.GetTopObjectAt(i))) << i;
}

TEST_F(PropertyControllers, OldFlipTimesThatDoNotIncreaseFail)
{
    // From start 1, a delta of 0 repeats the time 1 and -0.5 goes back to 0.5. The third is the
    // bit pattern of a NaN, for which every ordered comparison is false, so a check that only
    // looks for a decrease would let it pass.
    for (const char* delta : {"0", "-0.5", "#x7fc00000"}) {
        const std::string text = std::string("version 10.1.0.103\nuserversion 0\nobject F NiFlipController\n"
                                             " u32 0 link -1 u16 0x0C f32 1 f32 0 f32 0 f32 0 link -1\n"
                                             " i32 0 f32 1 f32 ") +
                                 delta + "\n u32 2 link -1 link -1\ntop F\n";
        NiStream stream;
        EXPECT_FALSE(LoadBytes(stream, BuildSceneText(text))) << delta;
    }
}

TEST_F(PropertyControllers, ColourWordsOfOlderFlagWordsAndTheManagerByte)
{
    NiStream old;
    ASSERT_TRUE(LoadBytes(old, BuildSceneText(ReadSceneFixture("controllers_10_0_1_0.txt")))) << old.GetErrorText();
    auto* color = As<NiMaterialColorController>(old.GetTopObjectAt(0));
    auto* light = As<NiLightColorController>(old.GetTopObjectAt(1));
    // In this older form the selection sits in the flag word. Loading moves it into the colour
    // word and leaves 0x000C as the flags of both controllers.
    EXPECT_EQ(color->GetColorWord(), NiMaterialColorController::EMISSIVE);
    EXPECT_EQ(color->GetFlags(), 0x000C);
    EXPECT_EQ(light->GetColorWord(), NiLightColorController::AMBIENT_BIT);
    EXPECT_EQ(light->GetFlags(), 0x000C);

    NiStream manager;
    ASSERT_TRUE(LoadBytes(manager, BuildSceneText(ReadSceneFixture("controllers_10_1_0_105.txt"))))
        << manager.GetErrorText();
    auto* alpha = As<NiAlphaController>(manager.GetTopObjectAt(0));
    EXPECT_TRUE(alpha->IsManagerControlled());
    const std::vector<uint8_t> saved = SaveToBytes(manager);
    NiStream again;
    ASSERT_TRUE(LoadBytes(again, saved)) << again.GetErrorText();
    // After saving in the present form and loading again, the flag word is 0x002C, which is the
    // 0x000C seen above with bit 0x0020 added.
    EXPECT_EQ(As<NiAlphaController>(again.GetTopObjectAt(0))->GetFlags(), 0x002C);
}

}  // namespace
