// The texture-transform and UV controllers: choosing and finding the map,
// the transform members and their changed flag, the identifying text, the
// coordinate rewrite with its guards, and the fixture of both.
#include <gtest/gtest.h>

#include <cmath>

#include "AnimTestSupport.h"
#include "ControllerTestSupport.h"
#include "NiNode.h"
#include "NiSourceTexture.h"
#include "NiTextureTransformController.h"
#include "NiTriShape.h"
#include "NiTriShapeData.h"
#include "NiUVController.h"

namespace {

// Controllers are driven here by hand: a test builds a property or a shape, puts a controller on
// it, calls Update and reads back the map's transform or the texture coordinates. Transform values
// are there as soon as Update returns, while the UV rewrite also needs OnPreDisplay, so UVScene
// joins the two calls in Draw. The last test takes the same paths through a scene loaded from a
// text fixture. Googletest makes a new fixture object for a test, so the animation module starts
// before the body runs and ends after the body's own pointers are released.
class TextureControllers : public testing::Test {
protected:
    ScopedAnimationModule m_kModule;
};

template <class T>
T* As(NiObject* object)
{
    return static_cast<T*>(NiObject::CastIfKindOf(&T::ms_RTTI, object));
}

// The constructor alone puts the controller on the property, so no AttachToTarget call follows.
// The interpolator holds one constant, which makes any update time between 0 and 10 give the same
// value.
NiPointer<NiTextureTransformController> Driving(NiTexturingProperty* property, NiTexturingProperty::Map* map,
                                                uint32_t member, float value)
{
    NiPointer<NiTextureTransformController> c = new NiTextureTransformController(property, map, member);
    c->SetBeginKeyTime(0);
    c->SetEndKeyTime(10);
    c->SetInterpolator(new NiFloatInterpolator(value));
    return c;
}

TEST_F(TextureControllers, MembersAndTheChangedFlag)
{
    NiPointer<NiTexturingProperty> property = new NiTexturingProperty;
    NiTexturingProperty::Map* base = new NiTexturingProperty::Map;
    property->SetBaseMap(base);
    NiPointer<NiTextureTransformController> rotate =
        Driving(property, base, NiTextureTransformController::TT_ROTATE, 0.5f);
    EXPECT_EQ(property->GetControllers(), rotate);
    // Before the first update the map has no transform: the value is 0.
    float now = 7;
    // The 7 is there so that a call which left its argument alone would fail the check for 0.
    rotate->CurrentTargetValue(now);
    EXPECT_EQ(now, 0.0f);
    rotate->Update(1);
    // The first update created this transform. Scale and centre are still at their defaults
    // because a rotate controller writes one member.
    NiTextureTransform* transform = base->GetTextureTransform();
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->GetRotate(), 0.5f);
    EXPECT_EQ(transform->GetScale(), (NiTextureTransform::UV{1, 1}));
    EXPECT_EQ(transform->GetCenter(), (NiTextureTransform::UV{0.5f, 0.5f}));
    EXPECT_TRUE(transform->IsStale());
    // Rebuilding clears the stale flag, so the check after the second update can tell whether an
    // unchanged value sets it again.
    transform->RebuildMatrix();
    // The same value again leaves the flag as it was.
    rotate->Update(2);
    EXPECT_FALSE(transform->IsStale());

    struct Case {
        uint32_t member;
        NiTextureTransform::UV translate, scale;
    };
    // The cases share one transform and build on each other, so their order matters: after
    // TT_TRANSLATE_U the translation is {3, 0}, and TT_TRANSLATE_V then makes it {3, 3} because U
    // keeps its 3.
    const Case cases[] = {
        {NiTextureTransformController::TT_TRANSLATE_U, {3, 0}, {1, 1}},
        {NiTextureTransformController::TT_TRANSLATE_V, {3, 3}, {1, 1}},
        {NiTextureTransformController::TT_SCALE_U, {3, 3}, {3, 1}},
        {NiTextureTransformController::TT_SCALE_V, {3, 3}, {3, 3}},
    };
    for (const Case& k : cases) {
        NiPointer<NiTextureTransformController> c = Driving(property, base, k.member, 3);
        c->Update(1);
        EXPECT_EQ(transform->GetTranslate(), k.translate) << k.member;
        EXPECT_EQ(transform->GetScale(), k.scale) << k.member;
        float value = 0;
        c->CurrentTargetValue(value);
        EXPECT_EQ(value, 3.0f);
    }
}

TEST_F(TextureControllers, SelectingAndFindingTheMap)
{
    NiPointer<NiTexturingProperty> property = new NiTexturingProperty;
    property->SetBaseMap(new NiTexturingProperty::Map);
    for (uint32_t i = 0; i < 3; ++i)
        property->SetShaderMap(i, new NiTexturingProperty::ShaderMap);
    // Index 2 is used so that a controller left at index 0 would fail the checks below.
    NiTexturingProperty::ShaderMap* shader2 = property->GetShaderMap(2);

    // Built as a 2D actor's sequence is: no target, then a map and property.
    NiPointer<NiTextureTransformController> c = new NiTextureTransformController;
    c->SetMember(NiTextureTransformController::TT_SCALE_U);
    // Without a target there is no property to search, so the map must come together with its
    // property, as in the next call.
    EXPECT_FALSE(c->SelectMap(shader2));
    EXPECT_TRUE(c->SelectMap(shader2, property));
    EXPECT_EQ(c->GetTarget(), property);
    EXPECT_TRUE(c->IsShaderMap());
    EXPECT_EQ(c->GetMapIndex(), 2u);
    // The text joins the shader-map flag, the map index and the member's name, here 1, 2 and
    // TT_SCALE_U.
    EXPECT_STREQ(c->ControllerId(), "1-2-TT_SCALE_U");

    // A map in neither array: false, and the controller keeps its map.
    NiTexturingProperty::Map foreign;
    // The foreign map was never given to the property. The failed choice must leave index 2
    // selected, not clear it.
    EXPECT_FALSE(c->SelectMap(&foreign));
    EXPECT_TRUE(c->ResolveMap());
    EXPECT_EQ(c->GetMap(), shader2);

    // The property replacing the map: the controller finds the new one.
    property->SetShaderMap(2, new NiTexturingProperty::ShaderMap);
    c->SetBeginKeyTime(0);
    c->SetEndKeyTime(10);
    c->SetInterpolator(new NiFloatInterpolator(2.0f));
    // shader2 still points at the replaced map, so the checks below ask the property for its map
    // again.
    c->Update(1);
    ASSERT_NE(property->GetShaderMap(2)->GetTextureTransform(), nullptr);
    EXPECT_EQ(property->GetShaderMap(2)->GetTextureTransform()->GetScale().u, 2.0f);
    // Gone altogether, the update does nothing.
    property->SetShaderMap(2, nullptr);
    // With a null entry at index 2 the update has nowhere to write and must simply return.
    c->Update(2);
    EXPECT_FALSE(c->ResolveMap());

    // The id is kept until forgotten; a member past 4 has none.
    c->SetMember(NiTextureTransformController::TT_ROTATE);
    // SetMember does not drop the text built earlier, so the old name shows until
    // ForgetControllerId is called.
    EXPECT_STREQ(c->ControllerId(), "1-2-TT_SCALE_U");
    c->ForgetControllerId();
    EXPECT_STREQ(c->ControllerId(), "1-2-TT_ROTATE");
    // The result is null even though the TT_ROTATE text has not been forgotten.
    c->SetMember(5);
    EXPECT_EQ(c->ControllerId(), nullptr);

    // A clone finds its map on its own target.
    c->SetMember(NiTextureTransformController::TT_SCALE_V);
    NiPointer<NiTexturingProperty> copy = static_cast<NiTexturingProperty*>(NiObject::MakeClone(property));
    auto* cloned = As<NiTextureTransformController>(copy->GetControllers());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->GetTarget(), copy);
    // Shader map 2 was set to null above, so the copy has no map to find there either.
    EXPECT_EQ(cloned->GetMap(), nullptr);
    EXPECT_TRUE(cloned->IsEquivalent(c));
}

// A square of four vertices with one texture set, under a UV controller
// whose U tiling goes 1 -> 2 and U offset 0 -> 0.25 over [0, 1].
struct UVScene {
    NiPointer<NiTriShape> shape;
    NiPointer<NiUVController> uv = new NiUVController;
    NiPointer<NiUVData> data = new NiUVData;

    // The arguments are the values of the second keys, at time 1. The first keys hold offset 0 and
    // tiling 1, which leave the square as built; the defaults give a tiling of 2 and no offset.
    explicit UVScene(float offsetAtOne = 0.0f, float tilingAtOne = 2.0f)
    {
        NiPoint3* positions = new NiPoint3[4]{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        NiTexCoord* coords = new NiTexCoord[4]{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        uint16_t* triangles = new uint16_t[6]{0, 1, 2, 0, 2, 3};
        NiPointer<NiTriShapeData> model =
            new NiTriShapeData(4, positions, nullptr, nullptr, coords, 1, 0, 2, triangles);
        shape = new NiTriShape(model);
        NiPointer<NiFloatData> offset = FloatKeysData(LINKEY, {{0, 0}, {1, offsetAtOne}});
        NiPointer<NiFloatData> tiling = FloatKeysData(LINKEY, {{0, 1}, {1, tilingAtOne}});
        // The tracks get key arrays of their own, because offset and tiling let go of their data
        // when the constructor returns.
        data->m_akTracks[NiUVData::U_OFFSET].Replace(KEY_FLOAT, CopyKeys(offset), 2, LINKEY);
        data->m_akTracks[NiUVData::U_TILING].Replace(KEY_FLOAT, CopyKeys(tiling), 2, LINKEY);
        uv->SetUVData(data);
        uv->AttachToTarget(shape);
    }
    // The source must hold at least two linear float keys, since the count and the kind are fixed
    // here.
    static AnimKey* CopyKeys(NiFloatData* source)
    {
        AnimKey* keys = AnimKeyRegistry::CreateKeys[AnimKeyKind(KEY_FLOAT, LINKEY)](2);
        // Keys are reached by their size in bytes, as AnimKey is a base type and its own size is
        // not the step between linear keys.
        for (uint32_t i = 0; i < 2; ++i)
            AnimKeyRegistry::CopyKey[AnimKeyKind(KEY_FLOAT, LINKEY)](
                KeyAt(keys, i, source->GetKeySize()), KeyAt(source->GetKeys(), i, source->GetKeySize()));
        return keys;
    }
    NiTexCoord At(uint32_t i) const { return shape->GetModelData()->TextureSetCoords(0)[i]; }
    // Update works out the values and leaves a rewrite pending; OnPreDisplay then changes the
    // coordinates.
    void Draw(float time)
    {
        uv->Update(time);
        uv->OnPreDisplay();
    }
};

TEST_F(TextureControllers, UVRewriteTilesAboutTheCentreAndUndoesTheLast)
{
    UVScene scene;
    EXPECT_EQ(scene.uv->GetBeginKeyTime(), 0.0f);
    EXPECT_EQ(scene.uv->GetEndKeyTime(), 1.0f);
    EXPECT_EQ(scene.shape->GetConsistency(), NiGeometryData::VOLATILE);
    scene.Draw(1);
    // Tiling works about 0.5: u = 1 gives (1 - 0.5) * 2 + 0.5 = 1.5, and u = 0 gives -0.5. V has
    // no keys and stays as it was.
    EXPECT_FLOAT_EQ(scene.At(1).u, 1.5f);
    EXPECT_FLOAT_EQ(scene.At(0).u, -0.5f);
    EXPECT_FLOAT_EQ(scene.At(2).v, 1.0f);
    EXPECT_TRUE(scene.shape->GetModelData()->GetDirtyFlags() & NiGeometryData::TEXTURE_MASK);
    EXPECT_FALSE(scene.uv->IsPending());
    // The same time again changes nothing; back at 0 the square is as built.
    scene.Draw(1);
    // Tiling the already tiled value again would give (1.5 - 0.5) * 2 + 0.5 = 2.5.
    EXPECT_FLOAT_EQ(scene.At(1).u, 1.5f);
    scene.uv->Activate(0);
    scene.Draw(0);
    // Undoing the tiling of 2 gives (1.5 - 0.5) / 2 + 0.5 = 1, which the tiling of 1 at time 0
    // keeps.
    EXPECT_FLOAT_EQ(scene.At(1).u, 1.0f);
    EXPECT_FLOAT_EQ(scene.At(0).u, 0.0f);

    UVScene offset(0.25f);
    offset.Draw(1);
    // The offset is taken away after tiling: 1.5 - 0.25 = 1.25.
    EXPECT_FLOAT_EQ(offset.At(1).u, 1.25f);
}

TEST_F(TextureControllers, UVRewriteSkipsTilingsThatCannotBeUndone)
{
    // Undoing a tiling means dividing by it, which neither zero, NaN nor infinity allows, so the
    // square must stay as built.
    for (float bad : {0.0f, NAN, INFINITY}) {
        UVScene scene(0.0f, bad);
        scene.Draw(1);
        EXPECT_EQ(scene.At(1).u, 1.0f) << bad;
        // The refused tiling must not reach the stored defaults either.
        EXPECT_EQ(scene.data->m_afDefault[NiUVData::U_TILING], 1.0f) << bad;
    }
    // A set the data lacks leaves the rewrite pending.
    UVScene scene;
    // The shape was built with one texture set, so index 1 does not exist.
    scene.uv->SetTextureSet(1);
    scene.Draw(1);
    EXPECT_TRUE(scene.uv->IsPending());
    EXPECT_EQ(scene.At(1).u, 1.0f);
}

TEST_F(TextureControllers, FixtureFlipsScalesAndTiles)
{
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("texture_controllers_10_2_0_0.txt"));
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    EXPECT_EQ(SaveToBytes(stream), bytes);
    NiNode* root = As<NiNode>(stream.GetTopObjectAt(0));
    auto* property = As<NiTexturingProperty>(root->GetPropertyList().GetHead()->m_element);
    auto* square = As<NiTriShape>(root->GetAt(0));
    ASSERT_NE(property, nullptr);
    ASSERT_NE(square, nullptr);
    // The starting texture is kept to show the flip at 1.5 and the return to it at 0.5.
    NiTexture* first = property->GetBaseMap()->GetTexture();
    StartControllersInTree(root, 0);
    root->UpdateAtTime(1.5f, true);
    EXPECT_NE(property->GetBaseMap()->GetTexture(), first);
    ASSERT_NE(property->GetShaderMap(0)->GetTextureTransform(), nullptr);
    EXPECT_EQ(property->GetShaderMap(0)->GetTextureTransform()->GetScale().u, 3.0f);
    // Nothing is drawn in this test, so the pre-display step that rewrites the coordinates is
    // called by hand.
    square->GetControllers()->OnPreDisplay();
    EXPECT_FLOAT_EQ(square->GetModelData()->TextureSetCoords(0)[1].u, 1.5f);
    root->UpdateAtTime(0.5f, true);
    EXPECT_EQ(property->GetBaseMap()->GetTexture(), first);
}

}  // namespace
