// Shader programs and their creators on the recording device and D3DX
// layer: code from files and memory, program-file search through the
// program factory, failure reports, constant setters and result names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "EngineFiles.h"
#include "ShaderConstantEntry.h"
#include "ShaderConstantRegisters.h"
#include "ShaderProgramCreator.h"
#include "ShaderProgramFactory.h"
#include "ShaderTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Each test makes a program through one of the creators or the factory and then reads back what it
// left behind: handles, code bytes, reports, found paths or shader registers. The fixture gives
// every test an empty data root with a Shaders folder and then a bound device that records its
// calls. Files are found only after a test has added a program directory to the factory. A creator
// that fails returns null and leaves the reason in m_kReports, so the creation tests print the
// first report when an unexpected null comes back. The constant setters write to the register
// store of m_cache, whose dirty ranges and registers the tests then read.
const char kVertexHlsl[] =
    "float4x4 WorldViewProj;\n"
    "float4 main(float4 p : POSITION) : POSITION { return mul(p, WorldViewProj); }\n";

class ShaderPrograms : public fakes::ShaderSystemTest {
protected:
    void SetUp() override
    {
        fakes::ShaderSystemTest::SetUp();
        // The test name keeps the folders of different tests apart. The seed is the same for the
        // whole run.
        m_kRoot = fs::temp_directory_path() /
                  ("vltr_programs_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left files here, and a stale one could satisfy a
        // lookup that must fail. Removing a folder that does not exist is no error.
        fs::remove_all(m_kRoot);
        fs::create_directories(m_kRoot / "Shaders");
        m_pkRoot = std::make_unique<ScopedEngineDataRoot>(m_kRoot);
        MakeBound(platform::d3d9::RecordingConfig{platform::d3d9::RichProfile(), {}});
        RecordReports();
    }
    void TearDown() override
    {
        // The base fixture is torn down while the data root is still in force. The root goes next,
        // and the files are deleted last.
        fakes::ShaderSystemTest::TearDown();
        m_pkRoot.reset();
        fs::remove_all(m_kRoot);
    }
    void WriteFile(const std::string& relative, const std::string& bytes)
    {
        // Binary mode keeps the bytes as given. The temporary stream is closed at the end of the
        // statement, so the file is complete when the caller asks for it. The folder must already
        // exist.
        std::ofstream(m_kRoot / relative, std::ios::binary) << bytes;
    }
    // Strips the reports down to their texts, in order, so a test can compare the whole list at
    // once and thereby also prove that nothing else was reported.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& r : m_kReports)
            texts.push_back(r.text);
        return texts;
    }

    fs::path m_kRoot;
    std::unique_ptr<ScopedEngineDataRoot> m_pkRoot;
};

TEST_F(ShaderPrograms, HlslWithoutEntryPointUsesMain)
{
    HlslProgramCreator* creator = NiDX9HlslCreator();
    // The length leaves out the literal's closing zero. The two nulls after the name are the entry
    // point and the target, which fall back to main and vs_2_0.
    NiPointer<VertexProgram> program = creator->CreateVertexShaderFromBuffer(
        kVertexHlsl, sizeof(kVertexHlsl) - 1, "transform", nullptr, nullptr, 0, nullptr, false);
    ASSERT_NE(program, nullptr) << (m_kReports.empty() ? "" : m_kReports[0].text);
    auto* hlsl = static_cast<NiD3DHLSLVertexShader*>(program.Get());
    EXPECT_STREQ(hlsl->GetEntryPoint(), "main");
    EXPECT_STREQ(hlsl->GetShaderTarget(), "vs_2_0");
    EXPECT_NE(hlsl->GetConstantTable(), nullptr);
    EXPECT_TRUE(program->HasHandle());
    EXPECT_EQ(program->GetFileName(), nullptr);
    EXPECT_EQ(program->GetCreator(), creator);

    // Released and restored: a new handle and the table again.
    program->ReleaseDeviceObject();
    // Releasing drops the constant table along with the handle, so a table pointer must not be
    // kept across a release. Restoring has to compile or load enough to bring both back.
    EXPECT_FALSE(program->HasHandle());
    EXPECT_EQ(hlsl->GetConstantTable(), nullptr);
    EXPECT_TRUE(program->RestoreDeviceObject());
    EXPECT_TRUE(program->HasHandle());
    EXPECT_NE(hlsl->GetConstantTable(), nullptr);

    // Constants by name: a known variable, and an unknown one.
    const float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The two entries differ in nothing but their names, so the different results below can only
    // come from the lookup by name.
    ConstantEntry known("WorldViewProj", 0, ConstantEntry::TYPE_MATRIX4, 0, 4);
    ConstantEntry unknown("Missing", 0, ConstantEntry::TYPE_MATRIX4, 0, 4);
    EXPECT_TRUE(program->SetVertexShaderConstant(&known, matrix));
    EXPECT_FALSE(program->SetVertexShaderConstant(&unknown, matrix));
    EXPECT_FALSE(program->SetPixelShaderConstant(&known, matrix));
}

TEST_F(ShaderPrograms, CompiledFileKeepsItsSizeAndFourZeros)
{
    // vs_1_1, the end token, and two more bytes.
    const std::string bytes("\x01\x01\xFE\xFF\xFF\xFF\x00\x00\xAB\xCD", 10);
    WriteFile("Shaders/plain.vso", bytes);
    ShaderProgramFactory::GetInstance()->AddProgramDirectory("Shaders");
    // The 7 and the true are the usage and the software processing flag, both read back below. The
    // name is bare, so the file is reached through the directory added above.
    NiPointer<VertexProgram> program = NiDX9CompiledCreator()->CreateVertexShaderFromFile(
        "plain.vso", "plain", nullptr, nullptr, 7, nullptr, true);
    ASSERT_NE(program, nullptr) << (m_kReports.empty() ? "" : m_kReports[0].text);
    EXPECT_EQ(program->GetCodeSize(), 10u);
    // The buffer holds the 10 file bytes and 4 zeros, 14 in all, while the code size stays 10.
    // This check is fatal because the loop below reads up to index 13.
    ASSERT_EQ(program->GetCodeBufferSize(), 14u);
    const auto* code = static_cast<const uint8_t*>(program->GetCode());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(code), 10), bytes);
    for (int i = 10; i < 14; ++i)
        EXPECT_EQ(code[i], 0u);
    EXPECT_STREQ(program->GetFileName(), "plain.vso");
    EXPECT_EQ(program->GetUsage(), 7u);
    EXPECT_TRUE(program->GetSoftwareVertexProcessing());
}

TEST_F(ShaderPrograms, FailedDeviceCreationLeavesNoProgramAndReportsBoth)
{
    // Taken before the attempt, so an equal count afterwards shows that the half-made program was
    // released and not merely withheld from the caller.
    const uint32_t objects = NiRefObject::GetTotalObjectCount();
    // The source is the one that works with the default target. Here the compile gets through for
    // vs_3_0 and the device refuses the result, which gives one report from the device call and
    // one from the creator.
    VertexProgram* program = NiDX9HlslCreator()->CreateVertexShaderFromBuffer(
        kVertexHlsl, sizeof(kVertexHlsl) - 1, "tooNew", nullptr, "vs_3_0", 0, nullptr, false);
    EXPECT_EQ(program, nullptr);
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), objects);
    ASSERT_EQ(m_kReports.size(), 2u);
    // A backward search limited to position 0 can match only at the start, so this tests a prefix
    // and leaves the digits of the error code open.
    EXPECT_EQ(m_kReports[0].text.rfind("Failed to create vertex shader\nError 0x", 0), 0u);
    EXPECT_EQ(m_kReports[1].text, "Failed CreateVertexShader call on tooNew\n");
    EXPECT_EQ(m_kReports[1].code, 1u);
}

TEST_F(ShaderPrograms, CreationFailuresReportTheirTexts)
{
    // Each create function returns true when the creator gave back null, and text is the beginning
    // of the last report expected from it.
    struct Row {
        const char* what;
        std::function<bool()> create;
        std::string text;
    };
    const char bad[] = "not a program";
    const Row rows[] = {
        {"empty path", [] { return !NiDX9AsmCreator()->CreatePixelShaderFromFile("", "p", nullptr, nullptr); },
         "Invalid shader file name\n"},
        {"missing file",
         [] { return !NiDX9AsmCreator()->CreatePixelShaderFromFile("none.psh", "p", nullptr, nullptr); },
         "Failed to find shader program file none.psh\n"},
        {"null buffer",
         [] { return !NiDX9CompiledCreator()->CreatePixelShaderFromBuffer(nullptr, 4, "p", nullptr, nullptr); },
         "Invalid shader buffer\n"},
        {"assembly",
         [&] {
             return !NiDX9AsmCreator()->CreatePixelShaderFromBuffer(bad, sizeof(bad) - 1, "p", nullptr, nullptr);
         },
         "Failed to assemble shader from memory\nError: "},
        {"hlsl memory",
         [&] {
             return !NiDX9HlslCreator()->CreatePixelShaderFromBuffer(bad, sizeof(bad) - 1, "p", nullptr, nullptr);
         },
         "Failed to assemble shader p from memory\nError: "},
    };
    for (const Row& row : rows) {
        // Without this, a report from an earlier row could stand in for one that this row failed
        // to make.
        m_kReports.clear();
        EXPECT_TRUE(row.create()) << row.what;
        ASSERT_FALSE(m_kReports.empty()) << row.what;
        // Only the last report is compared, since one failure may report more than once. The check
        // for an empty list comes first because back() needs an element.
        EXPECT_EQ(m_kReports.back().text.rfind(row.text, 0), 0u) << row.what << ": " << m_kReports.back().text;
    }
}

TEST_F(ShaderPrograms, AssemblyFromAFileInAProgramDirectory)
{
    WriteFile("Shaders/tint.psh", "ps_1_1\nmov r0, v0\n");
    ShaderProgramFactory::GetInstance()->AddProgramDirectory("Shaders/");
    // No folder named other exists, yet the file in Shaders is found. The lookup therefore drops
    // the folder part of the request, and it copes with both the backslash here and the trailing
    // slash above.
    NiPointer<PixelProgram> program =
        NiDX9AsmCreator()->CreatePixelShaderFromFile("other\\tint.psh", "tint", nullptr, nullptr);
    ASSERT_NE(program, nullptr) << (m_kReports.empty() ? "" : m_kReports[0].text);
    EXPECT_TRUE(program->HasHandle());
}

TEST_F(ShaderPrograms, ProgramFilesAreFoundOnlyThroughTheDirectories)
{
    // The file exists from the start, so the first failure below comes from the empty directory
    // list and not from a missing file.
    WriteFile("Shaders/a.vso", std::string("\x01\x01\xFE\xFF\xFF\xFF\x00\x00", 8));
    std::string result;
    // No directory: a plain failure without a report.
    EXPECT_FALSE(ShaderProgramFactory::ResolveProgramFileName("a.vso", result));
    EXPECT_TRUE(m_kReports.empty());
    // A path that leaves the data root finds nothing, even where a file is.
    EXPECT_FALSE(ShaderProgramFactory::ResolveProgramFileName("../a.vso", result));

    ShaderProgramFactory::GetInstance()->AddProgramDirectory("Missing");
    // The folder on disk is Shaders and the file a.vso, so this spelling and the A.VSO below show
    // that neither part of the lookup depends on case.
    ShaderProgramFactory::GetInstance()->AddProgramDirectory("shaders");
    ASSERT_TRUE(ShaderProgramFactory::ResolveProgramFileName("A.VSO", result));
    // The result carries the name as it is on disk, not as it was asked for.
    EXPECT_EQ(fs::path(result).filename(), "a.vso");
    EXPECT_TRUE(m_kReports.empty());

    m_kReports.clear();
    EXPECT_FALSE(ShaderProgramFactory::ResolveProgramFileName("b.vso", result));
    ASSERT_EQ(m_kReports.size(), 2u);
    // Each directory that lacks the file adds one report. The newest directory is searched first,
    // so shaders gives report 0 and Missing, added before it, gives report 1.
    EXPECT_EQ(m_kReports[1].text, "Shader program file not found b.vso in directory Missing\n");
    EXPECT_EQ(m_kReports[1].subCode, 1u);

    m_kReports.clear();
    // With the factory gone, the static lookup reports its absence and does not make a new one.
    ShaderProgramFactory::Destroy();
    EXPECT_FALSE(ShaderProgramFactory::ResolveProgramFileName("b.vso", result));
    EXPECT_EQ(Texts(), std::vector<std::string>{"No valid shader program factory\n"});
}

TEST_F(ShaderPrograms, DirectoriesAreKeptOnceAndCreatorsByLowerCaseExtension)
{
    ShaderProgramFactory* factory = ShaderProgramFactory::GetInstance();
    factory->AddProgramDirectory("data/shaders/dx9");
    // This differs from the first path only in case and slashes, so it counts as the same
    // directory. Paths are stored with backslashes, and a new one goes to the front of the list.
    factory->AddProgramDirectory("DATA\\SHADERS\\DX9");
    factory->AddProgramDirectory("other");
    EXPECT_EQ(factory->GetProgramDirectories(), (std::vector<std::string>{"other", "data\\shaders\\dx9"}));
    factory->RemoveProgramDirectory("Data/Shaders/DX9");
    EXPECT_EQ(factory->GetProgramDirectories(), std::vector<std::string>{"other"});

    // An extension must come without its dot, and a null one is refused as well.
    EXPECT_FALSE(ShaderProgramFactory::RegisterCreator(".vsh", NiDX9AsmCreator()));
    EXPECT_FALSE(ShaderProgramFactory::RegisterCreator(nullptr, NiDX9AsmCreator()));
    EXPECT_TRUE(ShaderProgramFactory::RegisterCreator("FX", NiDX9HlslCreator()));
    EXPECT_EQ(ShaderProgramFactory::FindCreator("fx"), NiDX9HlslCreator());
    EXPECT_EQ(ShaderProgramFactory::FindCreator("VSH"), NiDX9AsmCreator());
    EXPECT_EQ(ShaderProgramFactory::FindCreator("pso"), NiDX9CompiledCreator());
    // Unregistering goes by creator and not by extension, so this one call takes away fx, and hlsl
    // finds nothing either.
    ShaderProgramFactory::UnregisterCreator(NiDX9HlslCreator());
    EXPECT_EQ(ShaderProgramFactory::FindCreator("fx"), nullptr);
    EXPECT_EQ(ShaderProgramFactory::FindCreator("hlsl"), nullptr);
}

TEST_F(ShaderPrograms, RegisterSettersWriteTheRegisterFiles)
{
    // A bare program without code or handle is enough, because entries with a register number go
    // straight to the store.
    NiPointer<VertexProgram> program = new VertexProgram;
    ShaderConstantRegisters* store = m_cache->GetConstantRegisters();
    const float values[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                              17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
    ConstantEntry matrix("m", 0, ConstantEntry::TYPE_MATRIX4, 10, 4, nullptr, values);
    EXPECT_TRUE(program->SetVertexShaderConstant(&matrix));
    uint32_t low = 0, high = 0;
    // The upper end is exclusive: four registers from 10 give 10 to 14.
    store->GetDirtyRange(ShaderConstantRegisters::VERTEX_FLOAT, low, high);
    EXPECT_EQ(low, 10u);
    EXPECT_EQ(high, 14u);
    // Register 13 is the fourth one written, so its last float is values[3 * 4 + 3], which is 16.
    EXPECT_EQ(static_cast<const float*>(store->GetRegister(ShaderConstantRegisters::VERTEX_FLOAT, 13))[3], 16.0f);
    // Two elements of four registers, element by element.
    EXPECT_TRUE(program->SetVertexShaderConstant(&matrix, values, 8));
    // Eight registers from 10 end at 17, whose last float is values[7 * 4 + 3], which is 32.
    EXPECT_EQ(static_cast<const float*>(store->GetRegister(ShaderConstantRegisters::VERTEX_FLOAT, 17))[3], 32.0f);
    // Arrays take elements through the index list.
    const uint16_t indices[2] = {1, 0};
    EXPECT_TRUE(program->SetVertexShaderConstantArray(&matrix, values, 2, 4, indices));
    // Index 1 comes first, so the second matrix, which starts at values[16] = 17, lands in
    // register 10. The first matrix, starting with 1, follows in register 14.
    EXPECT_EQ(static_cast<const float*>(store->GetRegister(ShaderConstantRegisters::VERTEX_FLOAT, 10))[0], 17.0f);
    EXPECT_EQ(static_cast<const float*>(store->GetRegister(ShaderConstantRegisters::VERTEX_FLOAT, 14))[0], 1.0f);
    ConstantEntry scalar("s", 0, ConstantEntry::TYPE_FLOAT, 0, 1);
    EXPECT_FALSE(program->SetVertexShaderConstantArray(&scalar, values, 1, 1, indices));
    // A vertex program writes no pixel registers; past the file fails.
    EXPECT_FALSE(program->SetPixelShaderConstant(&matrix));
    ConstantEntry past("p", 0, ConstantEntry::TYPE_FLOAT, 4000, 1, nullptr, values);
    EXPECT_FALSE(program->SetVertexShaderConstant(&past));
    const int counts[4] = {3, 0, 0, 0};
    NiPointer<PixelProgram> pixel = new PixelProgram;
    // Integer registers have a dirty range of their own, so the float writes above do not widen
    // it: one register from 2 gives 2 to 3.
    ConstantEntry loops("i", 0, ConstantEntry::TYPE_INT, 2, 1, nullptr, counts);
    EXPECT_TRUE(pixel->SetPixelShaderConstant(&loops));
    store->GetDirtyRange(ShaderConstantRegisters::PIXEL_INT, low, high);
    EXPECT_EQ(low, 2u);
    EXPECT_EQ(high, 3u);
}

TEST(ShaderResultNames, KnownCodesAndTheRest)
{
    EXPECT_STREQ(D3DResultName(E_FAIL), "E_FAIL");
    EXPECT_STREQ(D3DResultName(E_INVALIDARG), "E_INVALIDARG");
    EXPECT_STREQ(D3DResultName(D3DERR_INVALIDCALL), "D3DERR_INVALIDCALL");
    EXPECT_STREQ(D3DResultName(D3DERR_UNSUPPORTEDALPHAARG), "D3DERR_UNSUPPORTEDALPHAARG");
    EXPECT_STREQ(D3DResultName(D3DERR_DEVICENOTRESET), "D3DERR_DEVICENOTRESET");
    // Success is not in the table of failures, so it gets the same text as a code nobody knows.
    EXPECT_STREQ(D3DResultName(D3D_OK), "UNKNOWN!");
}

}  // namespace
