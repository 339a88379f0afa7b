// Post-processing of city models: the opt-out token, materials and vertex
// colours deep in a tree, and the hook's order of steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CObject3D.h"
#include "CityModelPostProcess.h"
#include "NiExtraData.h"
#include "NiNode.h"
#include "NiRenderProperties.h"

namespace {

// root -> mid -> leaf, a material on each, a vertex-colour property on the
// leaf; root's props text as given (none when null).
struct Tree {
    NiPointer<NiNode> root = new NiNode(0);
    NiPointer<NiNode> mid = new NiNode(0);
    NiPointer<NiNode> leaf = new NiNode(0);
    // Filled in the order root, mid, leaf, so materials[0] is the root's and materials[2] is the
    // deepest one, which the tests look at most closely.
    std::vector<NiPointer<NiMaterialProperty>> materials;
    NiPointer<NiVertexColorProperty> colours = new NiVertexColorProperty;

    explicit Tree(const char* props)
    {
        root->AddChildNode(mid);
        mid->AddChildNode(nullptr);  // an empty slot is skipped
        // The null child took slot 0, so leaf goes into slot 1, and a walk over mid's children
        // meets the empty slot before it reaches leaf.
        mid->ReplaceChildAt(1, leaf);
        for (NiNode* node : {root.Get(), mid.Get(), leaf.Get()}) {
            materials.emplace_back(new NiMaterialProperty);
            node->AttachProperty(materials.back());
        }
        // Both modes differ from the SOURCE_IGNORE and LIGHTING_E_A_D expected after processing,
        // so a change can be told from no change.
        colours->SetSourceMode(NiVertexColorProperty::SOURCE_AMB_DIFF);
        colours->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
        leaf->AttachProperty(colours);
        if (props) {
            auto* text = new NiStringExtraData;
            text->SetValue(props);
            root->AddExtraDataNamed("UserPropBuffer", text);
        }
    }
};

bool IsWhite(const ColorRGB& c)
{
    return c.r == 1 && c.g == 1 && c.b == 1;
}

}  // namespace

TEST(CityModelPost, TheTokenInAnyCaseKeepsTheWholeTree)
{
    // The token counts as a whole line of the text, whatever its case, its place among the lines
    // or the blanks around it. In the second string it is the middle line of three.
    for (const char* props : {"NOMATCONVERT", "a b\r\nnoMatConvert\nc", "  x\n\n NOMATCONVERT  "}) {
        Tree tree(props);
        // One number serves as the baseline for all three materials because they were made and
        // attached in the same way.
        const uint32_t revision = tree.materials[2]->GetRevision();
        PostProcessCityModel(tree.root);
        for (const auto& m : tree.materials) {
            EXPECT_EQ(m->GetRevision(), revision) << props;
            EXPECT_FALSE(IsWhite(m->GetAmbientColor())) << props;
        }
        EXPECT_EQ(tree.colours->GetSourceMode(), NiVertexColorProperty::SOURCE_AMB_DIFF) << props;
    }
}

TEST(CityModelPost, MaterialsDeepInATreeBecomeUniform)
{
    // None of these opts out: no props text, a longer word that begins with the token, the token
    // less its last letter, and empty text. Matching by prefix would wrongly accept the second.
    for (const char* props : {static_cast<const char*>(nullptr), "NOMATCONVERTX other", "NOMATCONVER", ""}) {
        Tree tree(props);
        // Starts the emittance away from zero, so the zero checked below must come from the
        // processing. The revision is read after this call so that it is not counted.
        tree.materials[2]->SetEmittance(ColorRGB(0.5f, 0.5f, 0.5f));
        const uint32_t revision = tree.materials[2]->GetRevision();
        PostProcessCityModel(tree.root);
        const NiMaterialProperty& m = *tree.materials[2];
        // One revision for each of the four colours checked below: emittance, ambient, diffuse and
        // specular.
        EXPECT_EQ(m.GetRevision(), revision + 4);
        EXPECT_EQ(m.GetEmittance().r, 0.0f);
        EXPECT_EQ(m.GetEmittance().b, 0.0f);
        EXPECT_TRUE(IsWhite(m.GetAmbientColor()));
        EXPECT_TRUE(IsWhite(m.GetDiffuseColor()));
        EXPECT_TRUE(IsWhite(m.GetSpecularColor()));
        EXPECT_TRUE(IsWhite(tree.materials[0]->GetDiffuseColor()));
        EXPECT_EQ(tree.colours->GetSourceMode(), NiVertexColorProperty::SOURCE_IGNORE);
        EXPECT_EQ(tree.colours->GetLightingMode(), NiVertexColorProperty::LIGHTING_E_A_D);
    }
    // A null root must be accepted and do nothing.
    PostProcessCityModel(nullptr);
}

TEST(CityModelPost, SplitKeepsNonEmptyPiecesInOrder)
{
    NiPointer<NiStringExtraData> text = new NiStringExtraData;
    text->SetValue(" a\n\nbb\r c ");
    // The vector already holds an item, to show that new pieces are appended and old ones stay.
    std::vector<std::string> pieces{"before"};
    // The result is the size of the vector afterwards, 1 + 3 = 4, not the number of pieces added.
    // Both line ends cut the text, blanks are trimmed and the empty piece between the two newlines
    // is dropped.
    EXPECT_EQ(SplitExtraDataString(text, pieces), 4);
    EXPECT_EQ(pieces, (std::vector<std::string>{"before", "a", "bb", "c"}));
    NiPointer<NiStringExtraData> none = new NiStringExtraData;
    // Extra data whose value was never set adds nothing, so the size stays 4.
    EXPECT_EQ(SplitExtraDataString(none, pieces), 4);
}

namespace {

std::vector<std::string> g_steps;

// Records the hook's steps as the scene calls reach it.
class RecordingObject : public CObject3D {
public:
    RecordingObject() : CObject3D("Recorded", nullptr) {}
    void SetSelectiveUpdateFlags(bool& selected, bool transforms, bool& rigid) override
    {
        // The argument goes into the text, so comparing the list also checks that transforms were
        // asked for.
        g_steps.push_back(transforms ? "flags(transforms)" : "flags");
        CObject3D::SetSelectiveUpdateFlags(selected, transforms, rigid);
    }
    void UpdateDownward(float time, bool runControllers) override
    {
        // std::to_string prints a float with six decimals, which is why time zero is expected as
        // "update 0.000000".
        g_steps.push_back("update " + std::to_string(time));
        CObject3D::UpdateDownward(time, runControllers);
    }
    void PushPropertyState(RenderPropertySet* state) override
    {
        g_steps.push_back("properties");
        CObject3D::PushPropertyState(state);
    }
    void PushEffectState(DynamicEffectState* state) override
    {
        g_steps.push_back("effects");
        CObject3D::PushEffectState(state);
    }
    void ComputeModelBound() override
    {
        g_steps.push_back("bound");
        CObject3D::ComputeModelBound();
    }
};

}  // namespace

TEST(CityModelPost, TheHookPostProcessesThenRefreshesInOrder)
{
    NiPointer<RecordingObject> object = new RecordingObject;
    NiPointer<NiMaterialProperty> material = new NiMaterialProperty;
    object->AttachProperty(material);
    // Cleared after the setup, so the list holds just the calls made by the hook.
    g_steps.clear();
    CityModelLoadHook(object);
    EXPECT_TRUE(IsWhite(material->GetDiffuseColor()));
    EXPECT_EQ(g_steps, (std::vector<std::string>{"flags(transforms)", "update 0.000000", "properties", "effects",
                                                 "bound"}));
    CityModelLoadHook(nullptr);
}
