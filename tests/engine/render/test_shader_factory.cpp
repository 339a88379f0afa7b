// The shader factory with a renderer on the recording device: retrieval
// from libraries, attaching to geometry (also through loading), names for
// unnamed shaders, best implementations, libraries and reports; and the
// draw protocol of the renderer's default shader.
#include <gtest/gtest.h>

#include "D3DShaderFactory.h"
#include "NiD3DDefaultShader.h"
#include "NiD3DShader.h"
#include "NiDX9GeometryBufferSet.h"
#include "NiDX9ShaderModule.h"
#include "DX9RenderStateCache.h"
#include "NiTransform.h"
#include "NiTriShape.h"
#include "NiTriShapeData.h"
#include "RendererTestSupport.h"
#include "ShaderTestSupport.h"

namespace {

// Stands in for a real library: it knows the single name "Glass", counts how often it is asked and
// remembers the renderer it was given, so tests can tell a library lookup from an answer the
// factory already had.
class TestLibrary : public NiShaderLibrary {
public:
    explicit TestLibrary(const char* name) : NiShaderLibrary(name) {}
    NiD3DShaderInterface* GetShader(NiDX9Renderer*, const char* name, uint32_t implementation) override
    {
        ++asked;
        if (std::string(name) != "Glass")
            return nullptr;
        auto* shader = new NiD3DShader;
        shader->SetName(name);
        shader->SetImplementation(implementation);
        // The library's own reference keeps the shader alive after the raw pointer is returned.
        // Clearing made is therefore how a test destroys a shader that nothing else holds.
        made.push_back(shader);
        return shader;
    }
    // The parameter hides the member of the same name, so the this-> is required; without it the
    // parameter would be assigned to itself.
    void SetRenderer(NiDX9Renderer* renderer) override { this->renderer = renderer; }

    int asked = 0;
    NiDX9Renderer* renderer = nullptr;
    std::vector<NiPointer<NiD3DShader>> made;
};

// Returns a new one-triangle shape that no pointer holds yet; callers store it in an NiPointer at
// once, which then governs its lifetime.
NiTriShape* MakeShape()
{
    auto* p = new NiPoint3[3];
    auto* tri = new uint16_t[3]{0, 1, 2};
    return new NiTriShape(new NiTriShapeData(3, p, nullptr, nullptr, nullptr, 0, 0, 1, tri));
}

class ShaderFactoryTest : public fakes::RendererTest {
protected:
    void SetUp() override
    {
        NiDX9ModuleStartup();
        // The counter outlives a single test. Resetting it makes the first unnamed shader
        // NiD3DShader0 whatever tests ran earlier in the process.
        D3DShaderFactory::ResetUnnamedCounter();
        fakes::RendererTest::SetUp();
        m_pkFactory = static_cast<D3DShaderFactory*>(ShaderFactory::GetInstance());
        // The callback captures this fixture, so it must be removed before the fixture goes away.
        // Its result 7 is an arbitrary marker that a test looks for as the return value of a
        // report.
        m_pkFactory->SetErrorCallback([this](const char* text, uint32_t code, uint32_t sub) {
            m_kReports.push_back({text, code, sub});
            return 7;
        });
    }
    void TearDown() override
    {
        // The fixture's reference is dropped first, because a library that is still held elsewhere
        // can stay registered when its removal is requested.
        m_spLibrary = nullptr;
        m_pkFactory->RemoveAllLibraries();
        // The factory is reached through a global instance, so a callback left here would keep
        // pointing at a destroyed fixture.
        m_pkFactory->SetErrorCallback(nullptr);
        fakes::RendererTest::TearDown();
        NiDX9ModuleShutdown();
    }
    void MakeRenderer() { ASSERT_NE(Make(fakes::WindowedParams()), nullptr) << LastError(); }
    void AddLibrary()
    {
        m_spLibrary = new TestLibrary("Tests");
        m_pkFactory->InsertLibrary(m_spLibrary);
    }

    D3DShaderFactory* m_pkFactory = nullptr;
    NiPointer<TestLibrary> m_spLibrary;
    std::vector<fakes::Report> m_kReports;
};

TEST_F(ShaderFactoryTest, RetrievalNeedsARendererAndAName)
{
    // Without a renderer the lookup ends in null before anything is reported, which is why the
    // report list is still empty.
    EXPECT_EQ(m_pkFactory->RetrieveShader("Glass", 0, true), nullptr);
    EXPECT_TRUE(m_kReports.empty());

    MakeRenderer();
    EXPECT_EQ(m_pkFactory->GetRenderer(), m_renderer.Get());
    EXPECT_EQ(m_pkFactory->RetrieveShader("", 0, true), nullptr);
    ASSERT_EQ(m_kReports.size(), 1u);
    EXPECT_EQ(m_kReports[0].text, "Attempting to RetrieveShader w/out a valid name!\n");
    // The 7 comes from the callback installed in SetUp, so this checks both that the text is
    // formatted and that the callback's result is passed back to the caller.
    EXPECT_EQ(ShaderFactory::ReportFormattedError(1, 0, "%s-%d", "x", 5), 7);
    EXPECT_EQ(m_kReports.back().text, "x-5");

    m_kReports.clear();
    // No library was added in this test, so the name cannot be resolved. The reports were cleared
    // just before, so the count of one belongs to this call alone.
    EXPECT_EQ(m_pkFactory->RetrieveShader("Stone", 2, true), nullptr);
    ASSERT_EQ(m_kReports.size(), 1u);
    EXPECT_EQ(m_kReports[0].text, "Failed to find shader Stone, Implementation 2\n");
}

TEST_F(ShaderFactoryTest, LibrariesProvideShadersOnceAndFollowTheRenderer)
{
    // The library goes in before a renderer exists; the check after MakeRenderer shows that
    // libraries already registered are told about a renderer created later.
    AddLibrary();
    MakeRenderer();
    EXPECT_EQ(m_spLibrary->renderer, m_renderer.Get());
    NiD3DShaderInterface* glass = m_pkFactory->RetrieveShader("Glass", 1, true);
    ASSERT_NE(glass, nullptr);
    // The second retrieval is answered from the factory's map: the pointer is the same and the
    // library's count stays at 1.
    EXPECT_EQ(m_pkFactory->RetrieveShader("Glass", 1, true), glass);
    EXPECT_EQ(m_spLibrary->asked, 1);
    EXPECT_EQ(glass->GetD3DDevice(), m_renderer->GetD3DDevice());
    EXPECT_EQ(m_renderer->GetD3DShaders().size(), 1u);

    // The shader leaves the map and the renderer's list when destroyed.
    m_spLibrary->made.clear();
    EXPECT_EQ(m_pkFactory->FindShader("Glass", 1), nullptr);
    EXPECT_TRUE(m_renderer->GetD3DShaders().empty());
}

TEST_F(ShaderFactoryTest, UnnamedShadersAreNumberedAndBestImplementationsFoundByMinusOne)
{
    MakeRenderer();
    NiPointer<NiTriShape> a = MakeShape(), b = MakeShape();
    NiPointer<NiD3DShader> first = new NiD3DShader, second = new NiD3DShader;
    // Names are given out when an unnamed shader is attached, so the order of these two calls
    // decides which one gets number 0 and which gets number 1.
    EXPECT_TRUE(m_pkFactory->AttachShaderObject(a, first));
    EXPECT_TRUE(m_pkFactory->AttachShaderObject(b, second));
    EXPECT_STREQ(first->GetName(), "NiD3DShader0");
    EXPECT_STREQ(second->GetName(), "NiD3DShader1");
    EXPECT_EQ(a->GetShader(), first.Get());
    EXPECT_TRUE(first->IsShaderInitialized());

    NiPointer<NiD3DShader> best = new NiD3DShader;
    best->SetName("Best");
    best->SetImplementation(3);
    // The flag changes the key the shader is filed under: it is found with DEFAULT_IMPLEMENTATION
    // and no longer with its own number 3.
    best->SetBestImplementation(true);
    EXPECT_TRUE(m_pkFactory->AttachShaderObject(a, best));
    EXPECT_EQ(m_pkFactory->FindShader("Best", NiShader::DEFAULT_IMPLEMENTATION), best.Get());
    EXPECT_EQ(m_pkFactory->FindShader("Best", 3), nullptr);

    // Another object under a taken name is refused.
    NiPointer<NiD3DShader> clash = new NiD3DShader;
    // The name is still taken although the shape a now uses another shader, because the local
    // pointer first keeps its owner alive.
    clash->SetName("NiD3DShader0");
    EXPECT_FALSE(m_pkFactory->AttachShaderObject(b, clash));
    EXPECT_EQ(b->GetShader(), second.Get());

    EXPECT_TRUE(m_pkFactory->DetachShader(a));
    EXPECT_EQ(a->GetShader(), nullptr);
    EXPECT_FALSE(m_pkFactory->DetachShader(nullptr));
}

TEST_F(ShaderFactoryTest, GeometryAttachesItsNamedShaderAndKeepsTheReferenceOnFailure)
{
    AddLibrary();
    MakeRenderer();
    NiPointer<NiTriShape> shape = MakeShape();
    NiPointer<NiShader> reference = new NiShader;
    reference->SetName("Stone");
    shape->SetShader(reference);
    // TestLibrary answers null for "Stone", so the attachment fails and the plain NiShader, which
    // carries just the wanted name, must stay on the shape.
    EXPECT_FALSE(NiShader::AttachByName(shape, "Stone", 0));
    EXPECT_EQ(shape->GetShader(), reference.Get());
    ASSERT_FALSE(m_kReports.empty());
    EXPECT_EQ(m_kReports.back().text, "Cannot find shader Stone, Implementation 0\n");
    EXPECT_EQ(m_kReports.back().code, 256u);

    // TestLibrary never sets the best-implementation flag itself, so finding it set below shows
    // that asking for DEFAULT_IMPLEMENTATION marks the shader that is returned.
    EXPECT_TRUE(NiShader::AttachByName(shape, "Glass", NiShader::DEFAULT_IMPLEMENTATION));
    auto* glass = static_cast<NiD3DShaderInterface*>(shape->GetShader());
    ASSERT_NE(glass, reference.Get());
    EXPECT_TRUE(glass->IsBestImplementation());
    shape = nullptr;  // the geometry's destructor detaches it
    EXPECT_EQ(m_spLibrary->made.size(), 1u);
}

TEST_F(ShaderFactoryTest, RemoveLibraryKeepsALibraryHeldElsewhere)
{
    AddLibrary();
    // m_spLibrary is a second reference besides the factory's, so this call leaves the library
    // registered. Once that pointer is cleared, the same call removes it.
    m_pkFactory->RemoveLibrary("Tests");
    EXPECT_EQ(m_pkFactory->FindLibrary("Tests"), m_spLibrary.Get());
    EXPECT_EQ(m_pkFactory->FirstLibrary(), m_spLibrary.Get());
    EXPECT_EQ(m_pkFactory->NextLibrary(), nullptr);
    m_spLibrary = nullptr;
    m_pkFactory->RemoveLibrary("Tests");
    EXPECT_EQ(m_pkFactory->FindLibrary("Tests"), nullptr);
}

TEST_F(ShaderFactoryTest, VersionWordsAndProgramDirectoriesThroughTheFactory)
{
    // The high word tells pixel (0xFFFF) from vertex (0xFFFE) versions; below it the major number
    // fills bits 8 to 15 and the minor number the low byte. So 0xFFFF0314 splits into 3 and 0x14.
    EXPECT_EQ(D3DShaderFactory::MakePixelShaderVersion(2, 0), 0xFFFF0200u);
    EXPECT_EQ(D3DShaderFactory::MakeVertexShaderVersion(1, 1), 0xFFFE0101u);
    EXPECT_EQ(D3DShaderFactory::GetMajorVersion(0xFFFF0314u), 3u);
    EXPECT_EQ(D3DShaderFactory::GetMinorVersion(0xFFFF0314u), 0x14u);
    EXPECT_STREQ(m_pkFactory->GetRendererString(), "DX9");
    size_t it = 0;
    EXPECT_EQ(m_pkFactory->FirstProgramDirectory(it), nullptr);  // no program factory yet

    MakeRenderer();
    m_pkFactory->AddProgramDirectory("a/b");
    m_pkFactory->AddProgramDirectory("c");
    // Directories are walked from the last added to the first, and the forward slash in "a/b" is
    // stored as a backslash. The variable it carries the position between the calls.
    EXPECT_STREQ(m_pkFactory->FirstProgramDirectory(it), "c");
    EXPECT_STREQ(m_pkFactory->NextProgramDirectory(it), "a\\b");
    EXPECT_EQ(m_pkFactory->NextProgramDirectory(it), nullptr);
}

TEST_F(ShaderFactoryTest, TheRenderersDefaultShaderRunsTheDrawProtocol)
{
    MakeRenderer();
    auto* shader = static_cast<NiD3DDefaultShader*>(m_renderer->GetDefaultShaderObject());
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->IsShaderInitialized());
    NiPointer<NiTriShape> shape = MakeShape();
    NiPointer<RenderPropertySet> properties = new RenderPropertySet;
    NiDX9GeometryBufferSet buffers;
    NiTransform world;
    NiBound bound;
    DX9RenderStateCache* cache = m_renderer->GetRenderState();
    // The calls below keep the order of a real draw: PrepareDraw, UpdatePasses, FirstPass,
    // SetupPassStates, NextPass until it returns 0, then FinishDraw.
    ASSERT_EQ(shader->PrepareDraw(shape, nullptr, &buffers, properties, nullptr, world, bound), 0);
    // The lighting the light binder chose is what the draw ends with.
    const DWORD lighting = cache->GetRenderState(D3DRS_LIGHTING);
    ASSERT_EQ(shader->UpdatePasses(shape, nullptr, &buffers, properties, nullptr, world, bound), 0);
    uint32_t passes = shader->FirstPass();
    ASSERT_EQ(passes, 1u);
    EXPECT_EQ(shader->SetupPassStates(shape, nullptr, &buffers, properties, nullptr, world, bound), 1);
    // With no texture, stage 0 just passes the diffuse colour through, and the disabled stage 1
    // ends the texture cascade.
    EXPECT_EQ(cache->GetTextureStageState(0, D3DTSS_COLOROP), DWORD(D3DTOP_SELECTARG1));
    EXPECT_EQ(cache->GetTextureStageState(0, D3DTSS_COLORARG1), DWORD(D3DTA_DIFFUSE));
    EXPECT_EQ(cache->GetTextureStageState(1, D3DTSS_COLOROP), DWORD(D3DTOP_DISABLE));
    EXPECT_EQ(shader->NextPass(), 0u);
    // Flipping the state first makes the last check meaningful: the old value can be back only if
    // FinishDraw wrote it.
    cache->SetRenderState(D3DRS_LIGHTING, !lighting);
    shader->FinishDraw(shape, nullptr, &buffers, properties, nullptr, world, bound);
    EXPECT_EQ(cache->GetRenderState(D3DRS_LIGHTING), lighting);
}

}  // namespace
