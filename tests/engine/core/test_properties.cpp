// Render properties: the base's controller run and list, every kind's
// defaults, old flag words, copies, equivalence, debug lines and files.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "CloningContext.h"
#include "FakeRenderer.h"
#include "NiRenderProperties.h"
#include "NifTestSupport.h"
#include "NiTexturingProperty.h"

namespace {

class BareProperty : public NiProperty {
public:
    uint32_t GetType() const override { return 4; }
};

// The lines a kind adds after the property base's title.
std::vector<std::string> OwnLines(const NiObject& object)
{
    NiDebugStrings lines;
    object.AddDebugStrings(lines);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == "--- NiProperty ---")
            return std::vector<std::string>(lines.begin() + static_cast<long>(i) + 1, lines.end());
    }
    return {};
}

std::vector<NiPointer<NiObject>> LoadTops(NiStream& stream, const std::vector<uint8_t>& bytes)
{
    std::vector<NiPointer<NiObject>> tops;
    EXPECT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    for (uint32_t i = 0; i < stream.GetTopObjectCount(); ++i)
        tops.emplace_back(stream.GetTopObjectAt(i));
    return tops;
}

template <class T>
T* As(NiObject* object)
{
    return static_cast<T*>(NiObject::CastIfKindOf(&T::ms_RTTI, object));
}

// A fixture's top objects, by the kind expected at each position.
std::vector<NiPointer<NiObject>> LoadFixture(const char* name)
{
    NiStream stream;
    return LoadTops(stream, BuildSceneText(ReadSceneFixture(name)));
}

class PropertyFiles : public ::testing::Test {
protected:
    ScopedNifClasses m_kClasses;
};

TEST(PropertyBase, ControllersRunHeadFirstAndTheListHoldsReferences)
{
    NiPointer<BareProperty> property = new BareProperty;
    NiPointer<TestController> first = new TestController;
    NiPointer<TestController> second = new TestController;
    property->PrependController(second);
    property->PrependController(first);
    property->UpdateControllers(2.5f);
    EXPECT_EQ(first->m_fLastTime, 2.5f);
    EXPECT_EQ(second->m_fLastTime, 2.5f);

    {
        NiPropertyList list;
        list.AppendAtTail(property.Get());
        list.AppendAtTail(property.Get());
        EXPECT_EQ(property->GetRefCount(), 3u);
    }
    EXPECT_EQ(property->GetRefCount(), 1u);
    EXPECT_TRUE(property->GetTypeRecord()->IsKindOf(&NiObjectNET::ms_RTTI));
    EXPECT_EQ(NiProperty::GetDefault(NiProperty::MAX_TYPES), nullptr);
}

// One row per kind: its type index, a fresh object, a changed one and the
// debug lines of the changed one.
struct KindRow {
    const char* m_pcClass;
    uint32_t m_uiType;
    std::function<NiProperty*()> m_kFresh;
    std::function<NiProperty*()> m_kChanged;
    std::vector<std::string> m_kLines;
};

std::vector<KindRow> KindRows()
{
    return {
        {"NiAlphaProperty", 0, [] { return new NiAlphaProperty; },
         [] {
             auto* p = new NiAlphaProperty;
             p->SetAlphaBlending(true);
             p->SetSrcBlendMode(NiAlphaProperty::ALPHA_ONE);
             p->SetDestBlendMode(NiAlphaProperty::ALPHA_SRCALPHASAT);
             p->SetAlphaTesting(true);
             p->SetTestMode(NiAlphaProperty::TEST_GREATER);
             p->SetTestRef(128);
             p->SetNoSorter(true);
             return p;
         },
         {"--- NiAlphaProperty ---", "m_bAlpha = true", "m_eSrcBlend = ALPHA_ONE", "m_eDestBlend = ALPHA_SRCALPHASAT",
          "m_bAlphaTest = true", "m_eTestMode = TEST_GREATER", "m_ucTestRef = 128", "m_bNoSorter = true"}},
        {"NiDitherProperty", 1, [] { return new NiDitherProperty; },
         [] {
             auto* p = new NiDitherProperty;
             p->SetDithering(true);
             return p;
         },
         {"--- NiDitherProperty ---", "m_bDither = true"}},
        {"NiFogProperty", 2, [] { return new NiFogProperty; },
         [] {
             auto* p = new NiFogProperty;
             p->SetFog(true);
             p->SetFogFunction(NiFogProperty::FOG_VERTEX_ALPHA);
             p->SetDepth(0.25f);
             p->SetFogColor(ColorRGB(0.5f, 0.25f, 1.0f));
             return p;
         },
         {"--- NiFogProperty ---", "Enable = true", "Depth = 0.25", "Function = FOG_VERTEX_ALPHA",
          "Color = (0.500,0.250,1.000)"}},
        {"NiMaterialProperty", 3, [] { return new NiMaterialProperty; },
         [] {
             auto* p = new NiMaterialProperty;
             p->SetAmbientColor(ColorRGB(0.1f, 0.2f, 0.3f));
             p->SetDiffuseColor(ColorRGB(0.4f, 0.5f, 0.6f));
             p->SetSpecularColor(ColorRGB(0.7f, 0.8f, 0.9f));
             p->SetEmittance(ColorRGB(1.0f, 0.0f, 0.5f));
             p->SetShineness(12.5f);
             p->SetAlpha(0.75f);
             return p;
         },
         {"--- NiMaterialProperty ---", "m_amb = (0.100,0.200,0.300)", "m_diff = (0.400,0.500,0.600)",
          "m_spec = (0.700,0.800,0.900)", "m_emit = (1.000,0.000,0.500)", "m_fShine = 12.5", "m_fAlpha = 0.75"}},
        {"NiRendererSpecificProperty", 4, [] { return new NiRendererSpecificProperty; },
         [] { return new NiRendererSpecificProperty; }, {"--- NiRendererSpecificProperty ---"}},
        {"NiShadeProperty", 5, [] { return new NiShadeProperty; },
         [] {
             auto* p = new NiShadeProperty;
             p->SetSmooth(false);
             return p;
         },
         {"--- NiShadeProperty ---", "m_bSmooth = false"}},
        {"NiSpecularProperty", 6, [] { return new NiSpecularProperty; },
         [] {
             auto* p = new NiSpecularProperty;
             p->SetSpecular(true);
             return p;
         },
         {"--- NiSpecularProperty ---", "m_bSpec = true"}},
        {"NiStencilProperty", 7, [] { return new NiStencilProperty; },
         [] {
             auto* p = new NiStencilProperty;
             p->SetStencilOn(true);
             p->SetStencilFunction(NiStencilProperty::TEST_EQUAL);
             p->SetStencilReference(7);
             p->SetStencilMask(0xFF);
             p->SetStencilFailAction(NiStencilProperty::ACTION_ZERO);
             p->SetStencilPassZFailAction(NiStencilProperty::ACTION_REPLACE);
             p->SetStencilPassAction(NiStencilProperty::ACTION_INVERT);
             p->SetDrawMode(NiStencilProperty::DRAW_BOTH);
             return p;
         },
         {"--- NiStencilProperty ---", "m_bEnable = 1", "m_uiRef = 7", "m_uiMask = 255", "m_eTest = TEST_EQUAL",
          "m_eFailAct = ACTION_ZERO", "m_eZFailAct = ACTION_REPLACE", "m_ePassAct = ACTION_INVERT",
          "m_eDrawMode = DRAW_BOTH"}},
        {"NiVertexColorProperty", 9, [] { return new NiVertexColorProperty; },
         [] {
             auto* p = new NiVertexColorProperty;
             p->SetFlags(0x0008);
             p->SetSourceMode(NiVertexColorProperty::SOURCE_AMB_DIFF);
             p->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
             return p;
         },
         {"--- NiVertexColorProperty ---", "m_eSource = SOURCE_AMB_DIFF", "m_eLighting = LIGHTING_E"}},
        {"NiWireframeProperty", 10, [] { return new NiWireframeProperty; },
         [] {
             auto* p = new NiWireframeProperty;
             p->SetWireframe(true);
             return p;
         },
         {"--- NiWireframeProperty ---", "m_bWireframe = true"}},
        {"NiZBufferProperty", 11, [] { return new NiZBufferProperty; },
         [] {
             auto* p = new NiZBufferProperty;
             p->SetZBufferWrite(false);
             p->SetTestFunction(NiZBufferProperty::TEST_NEVER);
             return p;
         },
         {"--- NiZBufferProperty ---", "m_bZTest = true", "m_bZWrite = false", "m_eTest = TEST_NEVER"}},
        {"NiTexturingProperty", 8, [] { return new NiTexturingProperty; },
         [] {
             auto* p = new NiTexturingProperty;
             p->SetApplyMode(0);
             auto* map = new NiTexturingProperty::Map(nullptr, 1, NiTexturingProperty::CLAMP_S_WRAP_T,
                                                      NiTexturingProperty::FILTER_TRILERP);
             map->SetTextureTransform(new NiTextureTransform({0.25f, 0.0f}, 0.5f, {2.0f, 1.0f}, {0.5f, 0.5f}, 1));
             p->SetDetailMap(map);
             p->SetBumpMap(new NiTexturingProperty::BumpMap);
             return p;
         },
         {"--- NiTexturingProperty ---", "MultiTexture Detail Map = 2", "m_spTexture  = (nil)",
          "m_eClamp  = CLAMP_S_WRAP_T", "m_eFilter  = FILTER_TRILERP", "m_uiTexCoord  = 1", "m_sL = 0", "m_sK = -75",
          "MultiTexture Bump Map = 5", "m_fLumaScale = 1", "m_fLumaOffset = 0", "m_fBumpMat00 = 0.5",
          "m_fBumpMat01 = 0", "m_fBumpMat10 = 0", "m_fBumpMat11 = 0.5", "m_spTexture  = (nil)",
          "m_eClamp  = WRAP_S_WRAP_T", "m_eFilter  = FILTER_BILERP", "m_uiTexCoord  = 0", "m_sL = 0", "m_sK = -75"}},
    };
}

// A fresh object of each kind equals the shared default, and a fresh and a
// changed one each save, load back equivalent and save again to the same
// bytes; the changed one is not equivalent to the fresh one.
TEST_F(PropertyFiles, EveryKindMatchesItsDefaultAndRoundTrips)
{
    for (const KindRow& row : KindRows()) {
        SCOPED_TRACE(row.m_pcClass);
        NiPointer<NiProperty> fresh = row.m_kFresh();
        NiPointer<NiProperty> changed = row.m_kChanged();
        EXPECT_STREQ(fresh->GetTypeRecord()->GetName(), row.m_pcClass);
        EXPECT_EQ(fresh->GetType(), row.m_uiType);
        NiProperty* shared = NiProperty::GetDefault(row.m_uiType);
        ASSERT_NE(shared, nullptr);
        EXPECT_STREQ(shared->GetTypeRecord()->GetName(), row.m_pcClass);
        EXPECT_TRUE(fresh->IsEquivalent(shared));
        EXPECT_EQ(OwnLines(*changed), row.m_kLines);
        if (row.m_uiType != NiProperty::RENDERER_SPECIFIC) {
            EXPECT_FALSE(changed->IsEquivalent(fresh));
        }

        for (NiProperty* property : {fresh.Get(), changed.Get()}) {
            property->AssignName("named");
            NiStream out;
            out.AddTopObject(property);
            const std::vector<uint8_t> bytes = SaveToBytes(out);
            NiStream in;
            std::vector<NiPointer<NiObject>> tops = LoadTops(in, bytes);
            ASSERT_EQ(tops.size(), 1u);
            EXPECT_TRUE(property->IsEquivalent(tops[0]));
            EXPECT_EQ(SaveToBytes(in), bytes);
        }
    }
}

TEST_F(PropertyFiles, ClonesAreEquivalentCopies)
{
    for (const KindRow& row : KindRows()) {
        // Unnamed: a clone takes no name by default.
        NiPointer<NiProperty> changed = row.m_kChanged();
        NiPointer<NiObject> copy = NiObject::MakeClone(changed);
        ASSERT_NE(copy.Get(), nullptr) << row.m_pcClass;
        EXPECT_NE(copy.Get(), static_cast<NiObject*>(changed.Get())) << row.m_pcClass;
        EXPECT_TRUE(changed->IsEquivalent(copy)) << row.m_pcClass;
    }
}

TEST_F(PropertyFiles, CurrentFixtureLoadsEveryKind)
{
    std::vector<NiPointer<NiObject>> tops = LoadFixture("properties_10_2_0_0.txt");
    ASSERT_EQ(tops.size(), 11u);
    NiAlphaProperty* alpha = As<NiAlphaProperty>(tops[0]);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->GetFlags(), 0x12ED);
    EXPECT_TRUE(alpha->GetAlphaBlending());
    EXPECT_EQ(alpha->GetSrcBlendMode(), NiAlphaProperty::ALPHA_SRCALPHA);
    EXPECT_EQ(alpha->GetDestBlendMode(), NiAlphaProperty::ALPHA_INVSRCALPHA);
    EXPECT_TRUE(alpha->GetAlphaTesting());
    EXPECT_EQ(alpha->GetTestMode(), NiAlphaProperty::TEST_GREATER);
    EXPECT_FALSE(alpha->GetNoSorter());
    EXPECT_EQ(alpha->GetTestRef(), 128);
    // The dither's other bits are kept as read.
    EXPECT_EQ(As<NiDitherProperty>(tops[1])->GetFlags(), 3);
    NiFogProperty* fog = As<NiFogProperty>(tops[2]);
    EXPECT_TRUE(fog->GetFog());
    EXPECT_EQ(fog->GetFogFunction(), NiFogProperty::FOG_VERTEX_ALPHA);
    EXPECT_EQ(fog->GetDepth(), 0.25f);
    NiMaterialProperty* material = As<NiMaterialProperty>(tops[3]);
    EXPECT_EQ(material->GetShineness(), 12.5f);
    EXPECT_EQ(material->GetEmittance().b, 0.5f);
    EXPECT_NE(As<NiRendererSpecificProperty>(tops[4]), nullptr);
    EXPECT_FALSE(As<NiShadeProperty>(tops[5])->GetSmooth());
    EXPECT_TRUE(As<NiSpecularProperty>(tops[6])->GetSpecular());
    NiStencilProperty* stencil = As<NiStencilProperty>(tops[7]);
    EXPECT_TRUE(stencil->GetStencilOn());
    EXPECT_EQ(stencil->GetStencilFunction(), NiStencilProperty::TEST_EQUAL);
    EXPECT_EQ(stencil->GetStencilMask(), 0xFFu);
    EXPECT_EQ(stencil->GetStencilPassAction(), NiStencilProperty::ACTION_INVERT);
    EXPECT_EQ(stencil->GetDrawMode(), NiStencilProperty::DRAW_BOTH);
    EXPECT_EQ(As<NiVertexColorProperty>(tops[8])->GetSourceMode(), NiVertexColorProperty::SOURCE_AMB_DIFF);
    EXPECT_TRUE(As<NiWireframeProperty>(tops[9])->GetWireframe());
    NiZBufferProperty* zbuffer = As<NiZBufferProperty>(tops[10]);
    EXPECT_FALSE(zbuffer->GetZBufferWrite());
    EXPECT_EQ(zbuffer->GetTestFunction(), NiZBufferProperty::TEST_NEVER);
}

TEST_F(PropertyFiles, OldFlagWordsGiveEachKindItsFlags)
{
    std::vector<NiPointer<NiObject>> tops = LoadFixture("properties_5_0_0_21.txt");
    ASSERT_EQ(tops.size(), 7u);
    EXPECT_EQ(As<NiAlphaProperty>(tops[0])->GetFlags(), 0x3FFF);
    EXPECT_EQ(As<NiAlphaProperty>(tops[0])->GetTestRef(), 9);
    NiFogProperty* fog = As<NiFogProperty>(tops[1]);
    EXPECT_EQ(fog->GetFlags(), 3);
    EXPECT_TRUE(fog->GetFog());
    EXPECT_EQ(fog->GetFogFunction(), NiFogProperty::FOG_RANGE_SQ);
    EXPECT_EQ(fog->GetDepth(), 2.0f);
    EXPECT_EQ(As<NiShadeProperty>(tops[2])->GetFlags(), 0);
    EXPECT_EQ(As<NiVertexColorProperty>(tops[3])->GetFlags(), 7);
    EXPECT_EQ(As<NiVertexColorProperty>(tops[3])->GetSourceMode(), NiVertexColorProperty::SOURCE_EMISSIVE);
    EXPECT_EQ(As<NiZBufferProperty>(tops[4])->GetFlags(), 2);
    EXPECT_EQ(As<NiZBufferProperty>(tops[4])->GetTestFunction(), NiZBufferProperty::TEST_ALWAYS);
    EXPECT_EQ(As<NiMaterialProperty>(tops[5])->GetAlpha(), 0.5f);
    EXPECT_EQ(As<NiStencilProperty>(tops[6])->GetStencilReference(), 1u);

    std::vector<NiPointer<NiObject>> later = LoadFixture("properties_5_0_0_22.txt");
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(As<NiFogProperty>(later[0])->GetFlags(), 2);
    EXPECT_FALSE(As<NiFogProperty>(later[0])->GetFog());
    EXPECT_EQ(As<NiFogProperty>(later[0])->GetFogFunction(), NiFogProperty::FOG_RANGE_SQ);

    std::vector<NiPointer<NiObject>> oldest = LoadFixture("properties_4_1_0_4.txt");
    ASSERT_EQ(oldest.size(), 2u);
    NiZBufferProperty* zbuffer = As<NiZBufferProperty>(oldest[0]);
    ASSERT_NE(zbuffer, nullptr);
    EXPECT_EQ(zbuffer->GetFlags(), 1);
    EXPECT_EQ(zbuffer->GetTestFunction(), NiZBufferProperty::TEST_LESSEQUAL);
    EXPECT_EQ(As<NiDitherProperty>(oldest[1])->GetFlags(), 1);

    // Saved again, an old file's properties write their flags words.
    NiStream in;
    LoadTops(in, BuildSceneText(ReadSceneFixture("properties_5_0_0_21.txt")));
    const std::vector<uint8_t> saved = SaveToBytes(in);
    NiStream again;
    std::vector<NiPointer<NiObject>> reloaded = LoadTops(again, saved);
    ASSERT_EQ(reloaded.size(), tops.size());
    for (size_t i = 0; i < tops.size(); ++i)
        EXPECT_TRUE(tops[i]->IsEquivalent(reloaded[i])) << i;
}

TEST_F(PropertyFiles, TruncatedRecordsFailCleanly)
{
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("properties_10_2_0_0.txt"));
    for (size_t size = 0; size < bytes.size(); size += 7) {
        NiStream stream;
        EXPECT_FALSE(stream.LoadFromBuffer(bytes.data(), static_cast<uint32_t>(size))) << size;
    }
}

TEST(PropertyKinds, EquivalenceLooksAtTheListedFieldsOnly)
{
    NiAlphaProperty a, b;
    b.SetNoSorter(true);
    EXPECT_FALSE(a.IsEquivalent(&b));
    // Bits 14 and 15 have no meaning.
    NiAlphaProperty c;
    c.SetFlags(static_cast<uint16_t>(a.GetFlags() | 0xC000));
    EXPECT_TRUE(a.IsEquivalent(&c));

    NiVertexColorProperty v, w;
    w.SetFlags(0x7);
    EXPECT_TRUE(v.IsEquivalent(&w));
    w.SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    EXPECT_FALSE(v.IsEquivalent(&w));

    NiShadeProperty s, t;
    t.SetFlags(0xFFF1);
    EXPECT_TRUE(s.IsEquivalent(&t));

    NiZBufferProperty z, y;
    y.SetFlags(0xFF03);
    EXPECT_TRUE(z.IsEquivalent(&y));

    // Kinds never match each other, nor null.
    NiDitherProperty d;
    NiSpecularProperty sp;
    EXPECT_FALSE(d.IsEquivalent(&sp));
    EXPECT_FALSE(d.IsEquivalent(nullptr));
}

TEST(PropertyKinds, DefaultsAndEnumeratorNames)
{
    NiAlphaProperty alpha;
    EXPECT_EQ(alpha.GetFlags(), 0x00EC);
    alpha.SetTestMode(NiAlphaProperty::TEST_ALWAYS);
    NiStencilProperty stencil;
    EXPECT_EQ(stencil.GetStencilFunction(), NiStencilProperty::TEST_GREATER);
    EXPECT_EQ(stencil.GetStencilMask(), 0xFFFFFFFFu);
    EXPECT_EQ(stencil.GetStencilPassAction(), NiStencilProperty::ACTION_INCREMENT);
    stencil.SetStencilFunction(NiStencilProperty::TestFunc(0));
    const std::vector<std::string> stencilLines = OwnLines(stencil);
    EXPECT_EQ(stencilLines[4], "m_eTest = TEST_NEVER");
    EXPECT_EQ(OwnLines(alpha)[5], "m_eTestMode = TEST_ALWAYS");

    // A value outside its table prints its number.
    alpha.SetSrcBlendMode(NiAlphaProperty::AlphaFunction(12));
    EXPECT_EQ(OwnLines(alpha)[2], "m_eSrcBlend = 12");
    stencil.SetDrawMode(NiStencilProperty::DrawMode(0xFFFFFFFF));
    EXPECT_EQ(OwnLines(stencil).back(), "m_eDrawMode = 4294967295");
    NiVertexColorProperty vertex;
    vertex.SetSourceMode(NiVertexColorProperty::SourceVertexMode(3));
    EXPECT_EQ(OwnLines(vertex)[1], "m_eSource = 3");

    NiZBufferProperty zbuffer;
    const std::vector<std::string> lines = OwnLines(zbuffer);
    EXPECT_EQ(lines, (std::vector<std::string>{"--- NiZBufferProperty ---", "m_bZTest = true", "m_bZWrite = true",
                                                "m_eTest = TEST_LESSEQUAL"}));
    NiShadeProperty shade;
    EXPECT_EQ(shade.GetFlags(), 1);
    NiFogProperty fog;
    EXPECT_EQ(fog.GetDepth(), 1.0f);
    EXPECT_EQ(OwnLines(fog)[3], "Function = FOG_Z_LINEAR");
    NiVertexColorProperty colours;
    EXPECT_EQ(colours.GetLightingMode(), NiVertexColorProperty::LIGHTING_E_A_D);
}

TEST(MaterialProperty, IdentifiersRevisionAndRendererNotice)
{
    NiPointer<NiMaterialProperty> first = new NiMaterialProperty;
    NiPointer<NiMaterialProperty> second = new NiMaterialProperty;
    EXPECT_EQ(second->GetIndex(), first->GetIndex() + 1);
    EXPECT_GE(first->GetIndex(), 2u);
    first->SetDiffuseColor(ColorRGB(1.0f, 0.0f, 0.0f));
    NiPointer<NiObject> clone = NiObject::MakeClone(first);
    NiMaterialProperty* copy = As<NiMaterialProperty>(clone);
    ASSERT_NE(copy, nullptr);
    EXPECT_GT(copy->GetIndex(), second->GetIndex());
    EXPECT_TRUE(copy->IsEquivalent(first));
    EXPECT_EQ(copy->GetRevision(), 1u);
    EXPECT_EQ(copy->GetRendererData(), nullptr);

    // Each colour or alpha change raises the revision; equivalence ignores it.
    const uint32_t revision = first->GetRevision();
    first->SetAlpha(0.5f);
    first->SetShineness(8.0f);
    EXPECT_EQ(first->GetRevision(), revision + 2);
    copy->SetAlpha(0.5f);
    copy->SetShineness(8.0f);
    EXPECT_TRUE(copy->IsEquivalent(first));

    // Destruction tells the current renderer.
    NiPointer<fakes::RecordingRenderer> renderer = new fakes::RecordingRenderer;
    const std::string address = fakes::RecordingRenderer::Ptr(second.Get());
    second = nullptr;
    EXPECT_EQ(renderer->m_kCalls, (std::vector<std::string>{"PurgeMaterial(" + address + ")"}));
    renderer = nullptr;
    first = nullptr;
}

TEST(MaterialProperty, IdentifiersStayUniqueAcrossThreads)
{
    std::vector<uint32_t> ids[2];
    auto make = [](std::vector<uint32_t>& out) {
        for (int i = 0; i < 200; ++i) {
            NiPointer<NiMaterialProperty> m = new NiMaterialProperty;
            out.push_back(m->GetIndex());
        }
    };
    std::thread a(make, std::ref(ids[0]));
    std::thread b(make, std::ref(ids[1]));
    a.join();
    b.join();
    std::vector<uint32_t> all = ids[0];
    all.insert(all.end(), ids[1].begin(), ids[1].end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

TEST(RendererSpecificProperty, OwnsItsObjectAndCopiesIt)
{
    NiPointer<TestNamed> object = new TestNamed;
    NiPointer<NiRendererSpecificProperty> property = new NiRendererSpecificProperty;
    property->SetRendererObject(object);
    EXPECT_EQ(object->GetRefCount(), 2u);
    NiPointer<NiObject> clone = NiObject::MakeClone(property);
    NiRendererSpecificProperty* copy = As<NiRendererSpecificProperty>(clone);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->GetRendererObject(), nullptr);
    EXPECT_NE(copy->GetRendererObject(), object.Get());
    EXPECT_TRUE(copy->GetRendererObject()->IsEquivalent(object));
    EXPECT_TRUE(copy->IsEquivalent(property));
    property = nullptr;
    EXPECT_EQ(object->GetRefCount(), 1u);
}

} // namespace
