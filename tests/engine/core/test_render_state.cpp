// Render and effect state: property sets and effect states gathered from
// the ancestors and pushed to geometry, lights and their stream forms, and
// nodes attaching effects.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CloningContext.h"
#include "FakeRenderer.h"
#include "NiLight.h"
#include "NiNode.h"
#include "NiRenderProperties.h"
#include "NiTextureEffect.h"
#include "NiTriShape.h"
#include "NifTestSupport.h"
#include "RenderState.h"

namespace {

// gtest builds a new fixture for each test, so m_kClasses exists before the test body starts and
// is destroyed only after the body's local scene objects are gone.
class RenderState : public testing::Test {
protected:
    ScopedNifClasses m_kClasses;
};

// Builds a shape of three vertices and one triangle. Every call allocates new arrays, so two
// shapes in one test never share vertex or index data.
NiPointer<NiTriShape> Triangle()
{
    NiPoint3* positions = new NiPoint3[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    uint16_t* list = new uint16_t[3]{0, 1, 2};
    return new NiTriShape(3, positions, nullptr, nullptr, nullptr, 0, 0, 1, list);
}

// --- Properties

TEST_F(RenderState, ParentlessGeometryGetsTheDefaultsUnderItsOwnProperties)
{
    NiPointer<NiTriShape> shape = Triangle();
    NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty;
    shape->AttachProperty(alpha);
    shape->RefreshPropertyState();
    RenderPropertySet* set = shape->GetPropertyState();
    EXPECT_EQ(set->GetProperty(NiProperty::ALPHA), alpha.Get());
    // The loop starts at 1 because slot 0 is ALPHA, which was just checked. A slot that no
    // property claims holds the default for its type, not null.
    for (uint32_t type = 1; type < RenderPropertySet::SLOTS; ++type)
        EXPECT_EQ(set->GetProperty(type), NiProperty::GetDefault(type)) << type;
}

TEST_F(RenderState, OfTwoAlphaPropertiesOnANodeTheOneNearerTheTailWins)
{
    NiPointer<NiNode> root = new NiNode;
    NiPointer<NiAlphaProperty> first = new NiAlphaProperty;
    NiPointer<NiAlphaProperty> second = new NiAlphaProperty;
    NiPointer<NiZBufferProperty> zbuffer = new NiZBufferProperty;
    root->AttachProperty(first);
    root->AttachProperty(second);
    NiPointer<NiTriShape> a = Triangle();
    NiPointer<NiTriShape> b = Triangle();
    b->AttachProperty(zbuffer);
    root->AddChildNode(a);
    root->AddChildNode(b);
    // One refresh at the root reaches both shapes. Each needs its own result: b adds a z-buffer
    // property of its own, and a, its sibling, must still see the default.
    root->RefreshPropertyState();
    EXPECT_EQ(a->GetPropertyState()->GetProperty(NiProperty::ALPHA), second.Get());
    EXPECT_EQ(b->GetPropertyState()->GetProperty(NiProperty::ALPHA), second.Get());
    EXPECT_EQ(b->GetPropertyState()->GetProperty(NiProperty::ZBUFFER), zbuffer.Get());
    EXPECT_EQ(a->GetPropertyState()->GetProperty(NiProperty::ZBUFFER), NiProperty::GetDefault(NiProperty::ZBUFFER));
    // Gathering from below sees the same.
    EXPECT_EQ(b->GatherPropertyState()->GetProperty(NiProperty::ALPHA), second.Get());
}

TEST_F(RenderState, GeometryNeverGivenStateDrawsWithTheDefaultsAndNoEffects)
{
    fakes::RecordingRenderer renderer;
    NiPointer<NiTriShape> shape = Triangle();
    // Neither refresh was called on this shape, so drawing has to supply the property defaults
    // itself. Effects have no such default and stay null. The plane mask set here must reach the
    // renderer along with the draw.
    shape->SetActivePlaneMask(5);
    shape->RenderImmediate(&renderer);
    ASSERT_NE(renderer.GetCurrentProperties(), nullptr);
    for (uint32_t type = 0; type < RenderPropertySet::SLOTS; ++type)
        EXPECT_EQ(renderer.GetCurrentProperties()->GetProperty(type), NiProperty::GetDefault(type));
    EXPECT_EQ(renderer.GetCurrentEffects(), nullptr);
    EXPECT_EQ(renderer.GetActivePlaneMask(), 5u);
    EXPECT_EQ(renderer.CallsNamed("RenderShape").size(), 1u);
}

// --- Effects

TEST_F(RenderState, ALightReachesEverythingBelowExceptUnderAnUnaffectedNode)
{
    // The tree is root with lit and excluded, excluded with dark and deeper, and deeper with deep.
    // One light sits on root, the other on deeper, below the excluded node.
    NiPointer<NiNode> root = new NiNode;
    NiPointer<NiNode> excluded = new NiNode;
    NiPointer<NiNode> deeper = new NiNode;
    NiPointer<NiPointLight> light = new NiPointLight;
    NiPointer<NiAmbientLight> other = new NiAmbientLight;
    NiPointer<NiTriShape> lit = Triangle();
    NiPointer<NiTriShape> dark = Triangle();
    NiPointer<NiTriShape> deep = Triangle();
    root->AddChildNode(lit);
    root->AddChildNode(excluded);
    excluded->AddChildNode(dark);
    excluded->AddChildNode(deeper);
    deeper->AddChildNode(deep);
    root->AddDynamicEffect(light);
    deeper->AddDynamicEffect(other);
    // The exclusion is recorded on the light, not on the node, and it is set before the refresh so
    // that the push takes it into account.
    light->AddUnaffectedNode(excluded);
    root->RefreshEffectState();

    ASSERT_NE(lit->GetEffectState(), nullptr);
    EXPECT_EQ(lit->GetEffectState()->GetLights(), DynamicEffectState::EffectList{light.Get()});
    // Under the excluded node the state exists but lists no lights. This differs from a subtree
    // that no effect reaches, where the pointer itself is null.
    ASSERT_NE(dark->GetEffectState(), nullptr);
    EXPECT_TRUE(dark->GetEffectState()->GetLights().empty());
    ASSERT_NE(deep->GetEffectState(), nullptr);
    // The exclusion holds for the whole subtree, so deep does not get the root's light, but an
    // effect attached further down is still added.
    EXPECT_EQ(deep->GetEffectState()->GetLights(), DynamicEffectState::EffectList{other.Get()});
    // The state the node changed is a copy: the lit geometry's is untouched.
    EXPECT_NE(lit->GetEffectState(), dark->GetEffectState());
    // Gathering from the geometry agrees with the push.
    EXPECT_EQ(deep->GatherEffectState()->GetLights(), DynamicEffectState::EffectList{other.Get()});
    EXPECT_TRUE(dark->GatherEffectState()->GetLights().empty());
}

TEST_F(RenderState, LightsAreSortedByIndexAndHeldOnce)
{
    NiPointer<NiPointLight> first = new NiPointLight;
    NiPointer<NiSpotLight> second = new NiSpotLight;
    // Indices rise by one in order of construction, so adding second before first below shows that
    // the list is sorted and does not just keep the order of the calls.
    EXPECT_EQ(second->GetIndex(), first->GetIndex() + 1);
    NiPointer<DynamicEffectState> state = new DynamicEffectState;
    state->Add(second);
    state->Add(first);
    state->Add(second);
    // A null is ignored and the repeated light is dropped: second, first, second, null ends as
    // first, second.
    state->Add(nullptr);
    EXPECT_EQ(state->GetLights(), (DynamicEffectState::EffectList{first.Get(), second.Get()}));
    EXPECT_FALSE(state->HasTextureEffects());
    NiPointer<DynamicEffectState> copy = state->Copy();
    // The copy was made before this removal and has its own list, so the state falls to one light
    // while the copy keeps two.
    state->Remove(first);
    EXPECT_EQ(state->GetLights(), DynamicEffectState::EffectList{second.Get()});
    EXPECT_EQ(copy->GetLights().size(), 2u);

    // A node holds an effect once, and each side lists the other.
    NiPointer<NiNode> node = new NiNode;
    // Three calls, two from the node's side and one from the light's, must still make a single
    // link. A duplicate entry on either side would survive the one removal further down.
    node->AddDynamicEffect(first);
    node->AddDynamicEffect(first);
    first->AddAffectedNode(node);
    EXPECT_EQ(node->GetEffectList().GetSize(), 1u);
    EXPECT_EQ(first->GetAffectedNodes().GetSize(), 1u);
    // Removing an effect that was never attached changes nothing.
    node->RemoveDynamicEffect(second);
    EXPECT_EQ(node->GetEffectList().GetSize(), 1u);
    node->RemoveDynamicEffect(first);
    EXPECT_TRUE(node->GetEffectList().IsEmpty());
    EXPECT_TRUE(first->GetAffectedNodes().IsEmpty());
}

TEST_F(RenderState, ASubtreeWithoutEffectsPushesNone)
{
    NiPointer<NiNode> root = new NiNode;
    NiPointer<NiTriShape> shape = Triangle();
    root->AddChildNode(shape);
    root->RefreshEffectState();
    // With no effects in the tree the push hands down null, not an empty state, so code that reads
    // GetEffectState must allow for null.
    EXPECT_EQ(shape->GetEffectState(), nullptr);
}

TEST_F(RenderState, ADestroyedLightLeavesNoStateNamingIt)
{
    fakes::RecordingRenderer renderer;
    NiPointer<NiNode> root = new NiNode;
    NiPointer<NiNode> inner = new NiNode;
    NiPointer<NiTriShape> shape = Triangle();
    root->AddChildNode(inner);
    inner->AddChildNode(shape);
    NiPointer<NiDirectionalLight> light = new NiDirectionalLight;
    NiDirectionalLight* raw = light;
    inner->AddDynamicEffect(light);
    root->RefreshEffectState();
    ASSERT_TRUE(shape->GetEffectState()->Holds(raw));
    // This pointer is the only counted reference: the node's effect list does not keep a light
    // alive. Clearing it destroys the light, and raw must not be used afterwards.
    light = nullptr;
    EXPECT_TRUE(inner->GetEffectList().IsEmpty());
    // No refresh runs between the light's death and this check, so the destruction itself has to
    // clear the state that named the light.
    EXPECT_EQ(shape->GetEffectState(), nullptr);
    // The renderer is never passed to the scene, so the dying light reaches it on its own, and one
    // light gives exactly one purge.
    EXPECT_EQ(renderer.CallsNamed("PurgeEffect").size(), 1u);
}

TEST_F(RenderState, DestroyingANodeDetachesItsEffects)
{
    NiPointer<NiPointLight> light = new NiPointLight;
    {
        NiPointer<NiNode> node = new NiNode;
        node->AddDynamicEffect(light);
        EXPECT_EQ(light->GetAffectedNodes().GetSize(), 1u);
    }
    // Here the node dies first and the light lives on. Without the detach, the light's list would
    // keep a pointer to a destroyed node.
    EXPECT_TRUE(light->GetAffectedNodes().IsEmpty());
}

// An effect's nodes, newest first, stay in order whichever one leaves, and
// one that left can be reached again.
TEST_F(RenderState, AnEffectsNodesLeaveFromAnyPlace)
{
    NiPointer<NiPointLight> light = new NiPointLight;
    NiPointer<NiNode> nodes[] = {new NiNode, new NiNode, new NiNode};
    for (const auto& node : nodes)
        node->AddDynamicEffect(light);
    // Walks the light's linked list from head to tail and copies the node pointers, so the order
    // can be compared as well as the size.
    auto listed = [&light] {
        std::vector<NiNode*> order;
        for (const NiNodeList::Node* n = light->GetAffectedNodes().GetHead(); n; n = n->m_pkNext)
            order.push_back(n->m_element);
        return order;
    };
    EXPECT_EQ(listed(), (std::vector<NiNode*>{nodes[2], nodes[1], nodes[0]}));
    // Takes out the middle entry from the light's side. The node's own effect list must empty too,
    // and the entries on both sides of the gap stay linked.
    light->RemoveAffectedNode(nodes[1]);
    EXPECT_TRUE(nodes[1]->GetEffectList().IsEmpty());
    EXPECT_EQ(listed(), (std::vector<NiNode*>{nodes[2], nodes[0]}));
    // Takes out the head, this time from the node's side. The call after it repeats the removal
    // from the light's side and finds nothing left to do.
    nodes[2]->RemoveDynamicEffect(light);
    light->RemoveAffectedNode(nodes[2]);
    EXPECT_EQ(listed(), std::vector<NiNode*>{nodes[0]});
    // A node that comes back goes to the head like a new one, giving nodes 1, 0, and the second
    // call adds nothing.
    light->AddAffectedNode(nodes[1]);
    light->AddAffectedNode(nodes[1]);
    EXPECT_EQ(listed(), (std::vector<NiNode*>{nodes[1], nodes[0]}));
    EXPECT_EQ(nodes[1]->GetEffectList().GetSize(), 1u);
}

// --- Lights

TEST_F(RenderState, RevisionsRiseWithEachWorldUpdateByKind)
{
    NiPointer<NiSpotLight> spot = new NiSpotLight;
    NiPointer<NiPointLight> point = new NiPointLight;
    NiPointer<NiAmbientLight> ambient = new NiAmbientLight;
    // The three smart pointers have different types, and a braced list needs a single one, hence
    // the casts to NiLight.
    for (NiLight* light : {static_cast<NiLight*>(spot), static_cast<NiLight*>(point), static_cast<NiLight*>(ambient)})
        EXPECT_EQ(light->GetRevision(), 1u);
    spot->UpdateAtTime(0.0f, false);
    point->UpdateAtTime(0.0f, false);
    ambient->UpdateAtTime(0.0f, false);
    // One update raises the revision by a different amount for each kind: the spot light goes from
    // 1 to 3, the point light from 1 to 2, and the ambient light stays at 1.
    EXPECT_EQ(spot->GetRevision(), 3u);
    EXPECT_EQ(point->GetRevision(), 2u);
    EXPECT_EQ(ambient->GetRevision(), 1u);
}

TEST_F(RenderState, ADirectionalLightPointsAlongItsWorldRotationsFirstColumn)
{
    NiPointer<NiDirectionalLight> light = new NiDirectionalLight;
    EXPECT_TRUE(light->GetWorldDirection().Equals(NiPoint3(1, 0, 0)));
    Matrix3x3 rotation;
    // A quarter turn moves the direction from (1, 0, 0) to (0, -1, 0), because this rotation's
    // first column is (cos, -sin, 0). The float cosine of the angle is not exactly zero, so the
    // checks allow a small tolerance.
    rotation.RotationAboutZ(static_cast<float>(M_PI / 2));
    light->SetRotate(rotation);
    light->UpdateAtTime(0.0f, false);
    EXPECT_NEAR(light->GetWorldDirection().x, 0.0f, 1e-6f);
    EXPECT_NEAR(light->GetWorldDirection().y, -1.0f, 1e-6f);
    EXPECT_NEAR(light->GetWorldDirection().z, 0.0f, 1e-6f);
}

TEST_F(RenderState, LightFixtureLoadsLinksEffectsAndSavesBackTheSameBytes)
{
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("lights_10_2_0_0.txt"));
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    ASSERT_EQ(stream.GetTopObjectCount(), 3u);
    NiNode* root = NiNode::CastIfNode(static_cast<NiAVObject*>(stream.GetTopObjectAt(0)));
    ASSERT_NE(root, nullptr);
    // The cast gives null for a child of another class, so a wrong fixture stops at the asserts
    // below instead of being read as a spot light.
    auto* spot = static_cast<NiSpotLight*>(NiObject::CastIfKindOf(&NiSpotLight::ms_RTTI, root->GetAt(1)));
    auto* point = static_cast<NiPointLight*>(NiObject::CastIfKindOf(&NiPointLight::ms_RTTI, root->GetAt(2)));
    ASSERT_NE(spot, nullptr);
    ASSERT_NE(point, nullptr);
    // The fixture names the links as Point, then Spot, yet Spot is at the head: the list in memory
    // runs in the opposite order to the file.
    EXPECT_EQ(root->GetEffectList().GetHead()->m_element, spot);
    EXPECT_EQ(root->GetEffectList().GetTail()->m_element, point);
    EXPECT_TRUE(spot->IsNodeExcluded(NiNode::CastIfNode(root->GetAt(0))));
    EXPECT_EQ(spot->GetSpotAngle(), 30.0f);
    EXPECT_EQ(spot->GetSpotExponent(), 2.0f);
    EXPECT_EQ(spot->GetLinearAttenuation(), 0.5f);
    EXPECT_EQ(spot->GetDimmer(), 0.5f);
    EXPECT_EQ(spot->GetDiffuseColor().g, 0.5f);
    EXPECT_FALSE(point->GetSwitch());
    // Equal bytes mean that the links are written in file order again, although the list holds
    // them reversed.
    EXPECT_EQ(SaveToBytes(stream), bytes);

    // A copy of the tree holds copies of its lights.
    NiPointer<NiNode> copy = static_cast<NiNode*>(NiObject::MakeClone(root));
    ASSERT_EQ(copy->GetEffectList().GetSize(), 2u);
    EXPECT_NE(copy->GetEffectList().GetHead()->m_element, spot);
    // The copied node's effect list points to the copied child, so links inside the tree are moved
    // over to the new objects and do not lead back to the original lights.
    EXPECT_EQ(copy->GetEffectList().GetHead()->m_element, copy->GetAt(1));
    // A copy starts without unaffected nodes.
    EXPECT_EQ(static_cast<NiSpotLight*>(copy->GetAt(1))->GetSpotAngle(), 30.0f);
    EXPECT_TRUE(static_cast<NiSpotLight*>(copy->GetAt(1))->GetUnaffectedNodes().IsEmpty());
}

TEST_F(RenderState, AnEffectLinkToAnotherKindFailsTheLoad)
{
    std::string text = ReadSceneFixture("lights_10_2_0_0.txt");
    const std::string links = "  links Point Spot\n";
    // Only the second link's target changes, so the failed load comes from that link. If the
    // fixture's line were ever reworded, find would return npos and replace would throw, so the
    // test could not pass on unchanged text.
    text.replace(text.find(links), links.size(), "  links Point Inner\n");
    NiStream stream;
    EXPECT_FALSE(LoadBytes(stream, BuildSceneText(text)));
}

// --- Texture effects

NiPointer<NiTextureEffect> TextureEffect(uint32_t type)
{
    NiPointer<NiTextureEffect> effect = new NiTextureEffect;
    effect->SetTextureType(type);
    return effect;
}

TEST_F(RenderState, TextureEffectsTakeTheirSlotsAndTheDeeperEnvironmentMapWins)
{
    NiPointer<NiNode> root = new NiNode;
    NiPointer<NiNode> inner = new NiNode;
    NiPointer<NiTriShape> shape = Triangle();
    root->AddChildNode(inner);
    inner->AddChildNode(shape);
    NiPointer<NiTextureEffect> outerMap = TextureEffect(NiTextureEffect::ENVIRONMENT_MAP);
    NiPointer<NiTextureEffect> innerMap = TextureEffect(NiTextureEffect::ENVIRONMENT_MAP);
    NiPointer<NiTextureEffect> shadow = TextureEffect(NiTextureEffect::PROJECTED_SHADOW);
    NiPointer<NiTextureEffect> fog = TextureEffect(NiTextureEffect::FOG_MAP);
    root->AddDynamicEffect(outerMap);
    root->AddDynamicEffect(shadow);
    inner->AddDynamicEffect(innerMap);
    inner->AddDynamicEffect(fog);
    root->RefreshEffectState();
    DynamicEffectState* state = shape->GetEffectState();
    ASSERT_NE(state, nullptr);
    // The environment map has a single slot, so the inner node's map replaces the one from the
    // root. Projected shadows are kept in a list instead.
    EXPECT_EQ(state->GetEnvironmentMap(), innerMap.Get());
    EXPECT_EQ(state->GetFogMap(), fog.Get());
    EXPECT_EQ(state->GetProjectedShadows(), DynamicEffectState::EffectList{shadow.Get()});
    EXPECT_TRUE(state->HasTextureEffects());
    EXPECT_TRUE(state->GetLights().empty());

    NiPointer<DynamicEffectState> copy = state->Copy();
    copy->Remove(shadow);
    // Removing the inner map leaves the slot empty and does not bring the outer map back. That is
    // why the copy has no texture effects once the fog map goes too.
    copy->Remove(innerMap);
    EXPECT_TRUE(copy->HasTextureEffects());
    copy->Remove(fog);
    EXPECT_FALSE(copy->HasTextureEffects());

    // A destroyed map leaves the state.
    inner->RemoveDynamicEffect(fog);
    fog = nullptr;
    // This map is destroyed while still attached to inner, unlike the fog map, which was detached
    // first. After the refresh the root's map fills the slot again. The state is fetched anew
    // because the earlier pointer may not outlive these changes.
    innerMap = nullptr;
    root->RefreshEffectState();
    EXPECT_EQ(shape->GetEffectState()->GetEnvironmentMap(), outerMap.Get());
    EXPECT_EQ(shape->GetEffectState()->GetFogMap(), nullptr);
}

TEST_F(RenderState, ProjectionsFollowTheWorldTransform)
{
    NiPointer<NiTextureEffect> sphere = TextureEffect(NiTextureEffect::ENVIRONMENT_MAP);
    sphere->SetTextureCoordGen(NiTextureEffect::SPHERE_MAP);
    sphere->SetTranslate(NiPoint3(3, -4, 9));
    Matrix3x3 rotation;
    rotation.RotationAboutY(0.3f);
    sphere->SetRotate(rotation);
    // Read after the setters, so the comparison below counts only the update.
    const uint32_t revision = sphere->GetRevision();
    sphere->UpdateAtTime(0.0f, false);
    // The effect's position (3, -4, 9) and its rotation leave no trace in a sphere map's
    // translation.
    EXPECT_TRUE(sphere->GetWorldProjectionTranslation().Equals(NiPoint3(0.5f, 0.5f, 0.0f)));
    EXPECT_EQ(sphere->GetRevision(), revision + 1);

    // World parallel: P = M·Rᵀ/s and m − P·t, so the effect's own origin
    // maps to the model translation.
    NiPointer<NiTextureEffect> parallel = TextureEffect(NiTextureEffect::PROJECTED_LIGHT);
    parallel->SetModelProjectionTranslation(NiPoint3(1, 2, 3));
    parallel->SetTranslate(NiPoint3(5, 0, 0));
    parallel->SetScale(2.0f);
    Plane plane;
    plane.m_kNormal = NiPoint3(1, 0, 0);
    plane.m_fConstant = 1.0f;
    parallel->SetModelClippingPlane(plane);
    parallel->UpdateAtTime(0.0f, false);
    NiPoint3 origin;
    // With t = (5, 0, 0) this computes P·t. The world translation is (1, 2, 3) − P·t, so the sum
    // is (1, 2, 3) whatever P is.
    parallel->GetWorldProjectionMatrix().TransformVector(origin, NiPoint3(5, 0, 0));
    NiPoint3 mapped;
    origin.Add(mapped, parallel->GetWorldProjectionTranslation());
    EXPECT_TRUE(mapped.Equals(NiPoint3(1, 2, 3)));
    // The constant grows with the scale and then moves by the translation along the normal: 1 · 2
    // + 5 = 7. These values are exact in float, so no tolerance is needed.
    EXPECT_EQ(parallel->GetWorldClippingPlane().m_fConstant, 1.0f * 2.0f + 5.0f);
}

TEST_F(RenderState, TextureEffectFilesOldAndNew)
{
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("texture_effect_10_2_0_0.txt"));
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    NiNode* root = NiNode::CastIfNode(static_cast<NiAVObject*>(stream.GetTopObjectAt(0)));
    auto* effect = static_cast<NiTextureEffect*>(NiObject::CastIfKindOf(&NiTextureEffect::ms_RTTI, root->GetAt(0)));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetTextureType(), NiTextureEffect::ENVIRONMENT_MAP);
    EXPECT_EQ(effect->GetTextureCoordGen(), NiTextureEffect::SPHERE_MAP);
    EXPECT_EQ(effect->GetTextureClamp(), 3u);
    EXPECT_EQ(effect->GetL(), 7);
    EXPECT_TRUE(effect->GetClippingPlaneEnable());
    EXPECT_EQ(SaveToBytes(stream), bytes);
    root->RefreshEffectState();
    NiPointer<NiTextureEffect> copy = static_cast<NiTextureEffect*>(NiObject::MakeClone(effect));
    copy->AddAffectedNode(root);
    EXPECT_EQ(copy->GetL(), 7);

    // 4.1.0.12 carries one more 16-bit value; the file ends right after it.
    NiStream old;
    ASSERT_TRUE(LoadBytes(old, BuildSceneText(ReadSceneFixture("texture_effect_4_1_0_12.txt"))))
        << old.GetErrorText();
    auto* oldEffect = static_cast<NiTextureEffect*>(old.GetTopObjectAt(0));
    EXPECT_EQ(oldEffect->GetTextureType(), NiTextureEffect::PROJECTED_SHADOW);
    EXPECT_EQ(oldEffect->GetK(), -75);
    std::string text = ReadSceneFixture("texture_effect_10_2_0_0.txt");
    text.replace(text.find("  i16 -75\n"), 10, "  i16 -75\n  i16 99\n");
    NiStream extra;
    EXPECT_FALSE(LoadBytes(extra, BuildSceneText(text))) << "10.2.0.0 has no extra value";
}

TEST_F(RenderState, TheTextureLinkIsKindChecked)
{
    std::string text = ReadSceneFixture("texture_effect_10_2_0_0.txt");
    // The search text runs on into the lines after the link, so the texture link is found by what
    // follows it.
    text.replace(text.find("  link -1\n  bool 1\n  point3 0 0 1"), 11, "  link Root\n");
    NiStream stream;
    EXPECT_FALSE(LoadBytes(stream, BuildSceneText(text)));
    // The message is checked as well, so a load that fails for some other reason does not pass as
    // a kind check.
    EXPECT_NE(stream.GetErrorText().find("wrong class"), std::string::npos) << stream.GetErrorText();
}

} // namespace
