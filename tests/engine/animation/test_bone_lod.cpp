// The bone level-of-detail controller: selecting levels (bones' selective
// updates, shapes shown with their skin instances), refusals, the level kept
// through saving and cloning, and damaged records.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "CloningContext.h"
#include "NiBoneLODController.h"
#include "NiNode.h"

namespace {

bool Selective(const NiAVObject* object) { return (object->GetFlags() & NiAVObject::SELECTIVE_UPDATE) != 0; }

// The fixture's objects: root with bones B0..B2 (one per level), the skinned
// shape S1 of level 1 and the plain shape S2 of level 2; saved at level 2.
struct LodView {
    NiNode* root = nullptr;
    NiBoneLODController* lod = nullptr;
    NiAVObject* bones[3] = {};
    NiGeometry* s1 = nullptr;
    NiGeometry* s2 = nullptr;

    void Find(NiNode* top)
    {
        root = top;
        lod = static_cast<NiBoneLODController*>(root->GetControllers());
        for (uint32_t i = 0; i < 3; ++i)
            bones[i] = root->GetAt(i);
        s1 = static_cast<NiGeometry*>(root->GetAt(3));
        s2 = static_cast<NiGeometry*>(root->GetAt(4));
    }
    void ExpectLevel(int32_t level, NiSkinInstance* s1Skin) const
    {
        EXPECT_EQ(lod->GetLOD(), level);
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(Selective(bones[i]), level != -1 && i >= level) << "bone " << i;
        EXPECT_EQ(s1->GetAppCulled(), level != 1);
        EXPECT_EQ(Selective(s1), level == 1);
        EXPECT_EQ(s2->GetAppCulled(), level != 2);
        EXPECT_EQ(Selective(s2), level == 2);
        if (level == 1) {
            EXPECT_EQ(s1->GetSkinInstance(), s1Skin);
        }
    }
};

struct LodScene : LodView {
    ScopedAnimationModule module;
    NiStream stream;

    explicit LodScene(const std::vector<uint8_t>& bytes)
    {
        EXPECT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
        Find(static_cast<NiNode*>(stream.GetTopObjectAt(0)));
    }
    LodScene() : LodScene(BuildSceneText(ReadSceneFixture("bone_lod_10_2_0_0.txt"))) {}
};

NiSkinInstance* LevelSkin(const NiBoneLODController* lod, uint32_t level)
{
    return (*lod->GetShapeGroup(level))[0].m_spSkinInstance;
}

}  // namespace

TEST(NiBoneLODController, LoadedAtItsLevelAndSwitchesLevels)
{
    LodScene scene;
    ASSERT_NE(scene.lod, nullptr);
    EXPECT_EQ(scene.lod->GetNumLODs(), 3u);
    scene.ExpectLevel(2, nullptr);
    NiSkinInstance* skin = LevelSkin(scene.lod, 1);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(scene.s1->GetSkinInstance(), nullptr);

    ASSERT_TRUE(scene.lod->SelectLOD(1));
    scene.ExpectLevel(1, skin);

    // Refused: the level in force, one past the last, below -1.
    for (int32_t refused : {1, 3, -2}) {
        EXPECT_FALSE(scene.lod->SelectLOD(refused)) << refused;
        scene.ExpectLevel(1, skin);
    }

    ASSERT_TRUE(scene.lod->SelectLOD(-1));
    scene.ExpectLevel(-1, skin);
    EXPECT_TRUE(scene.s1->GetAppCulled());
    EXPECT_TRUE(scene.s2->GetAppCulled());

    // Without levels every selection is refused; the update changes nothing.
    NiPointer<NiBoneLODController> empty = new NiBoneLODController;
    EXPECT_FALSE(empty->SelectLOD(0));
    EXPECT_FALSE(empty->SelectLOD(-1));
    scene.lod->Update(5.0f);
    EXPECT_EQ(scene.lod->GetLOD(), -1);

    NiDebugStrings lines;
    scene.lod->AddDebugStrings(lines);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "m_iLOD = -1");
    EXPECT_EQ(lines[2], "m_uiNumLODs = 3");
}

TEST(NiBoneLODController, TheLevelSurvivesSavingAndCloning)
{
    std::vector<uint8_t> saved;
    {
        LodScene scene;
        ASSERT_TRUE(scene.lod->SelectLOD(1));
        saved = SaveToBytes(scene.stream);

        // A clone of the whole skeleton drives its own bones and shapes,
        // with a new copy of the skin instance, at the same level. Copies
        // keep the names, so the two trees compare equal.
        CloningContext context;
        context.m_uiNameMode = CloningContext::NAME_COPY;
        NiPointer<NiNode> copy = static_cast<NiNode*>(NiObject::CloneWithContext(scene.root, context));
        LodView cloned;
        cloned.Find(copy);
        ASSERT_NE(cloned.lod, nullptr);
        EXPECT_NE(cloned.lod, scene.lod);
        EXPECT_EQ((*cloned.lod->GetBoneGroup(0))[0], copy->GetAt(0));
        EXPECT_EQ(cloned.lod->GetShapes()[1], copy->GetAt(4));
        NiSkinInstance* copiedSkin = LevelSkin(cloned.lod, 1);
        EXPECT_NE(copiedSkin, LevelSkin(scene.lod, 1));
        EXPECT_EQ(copiedSkin->GetRootParent(), copy.Get());
        cloned.ExpectLevel(1, copiedSkin);
        EXPECT_TRUE(cloned.lod->IsEquivalent(scene.lod));
        EXPECT_TRUE(copy->IsEquivalent(scene.root));
    }
    LodScene reloaded(saved);
    reloaded.ExpectLevel(1, LevelSkin(reloaded.lod, 1));
}

TEST(NiBoneLODController, DamagedRecordsFail)
{
    ScopedAnimationModule module;
    const std::string text = ReadSceneFixture("bone_lod_10_2_0_0.txt");
    const std::pair<std::string, std::string> damages[] = {
        {"u32 1 link B0", "u32 1 link S1"},                  // a bone that is a shape
        {"u32 1 link S1 link Instance", "u32 1 link B1 link Instance"},  // a shape that is a node
        {"u32 1 link S1 link Instance", "u32 1 link S1 link SkinData"},  // a skin instance that is not
        {"u32 2  link S1  link S2", "u32 2  link S1  link Root"},        // a managed shape that is a node
        {"u32 3  u32 1 link B0", "u32 0x40000000  u32 1 link B0"},
        {"u32 3  u32 0  u32 1", "u32 3  u32 0x20000000  u32 1"},
        {"u32 2  link S1  link S2", "u32 0x40000000  link S1  link S2"},
        // A bone no scene tree holds would be gone after the load.
        {"u32 1 link B2", "u32 1 link Loose"},
        // A skin whose weights name a vertex the shape lacks.
        {"u16 2 f32 1", "u16 3 f32 1"},
    };
    const std::string loose = "object Loose NiNode\n  text \"Loose\"  links  link -1\n"
                              "  u16 16  point3 0 0 0  matrix3 1 0 0 0 1 0 0 0 1  f32 1\n"
                              "  links  link -1\n  links\n  links\ntop Root";
    for (const auto& [from, to] : damages) {
        std::string damaged = text;
        ASSERT_NE(damaged.find(from), std::string::npos) << from;
        damaged.replace(damaged.find(from), from.size(), to);
        damaged.replace(damaged.find("top Root"), 8, loose);
        NiStream stream;
        EXPECT_FALSE(LoadBytes(stream, BuildSceneText(damaged))) << to;
        EXPECT_EQ(stream.GetTopObjectCount(), 0u) << to;
    }
}
