// Texture renderer data: source textures with their error fall-backs, bump
// maps, the mipmap skip level and updates, the direct D3DX load, cube maps,
// rendered textures, blit sources and the texture resolver.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "EngineFiles.h"
#include "ImageTestFiles.h"
#include "NiBltSource.h"
#include "NiDX9RenderTarget.h"
#include "NiDX9TextureData.h"
#include "NiDX9TextureResolver.h"
#include "NiRenderedTexture.h"
#include "NiSourceTexture.h"
#include "RendererTestSupport.h"
#include "platform/PictureBound.h"
#include "tests/platform/FakeDebug.h"

using namespace platform::d3d9;

namespace {

// Pixel data of a size and format, every pixel the same 32-bit value.
NiPointer<NiPixelData> Pixels(uint32_t width, uint32_t height, const PixelFormat& format, uint32_t value,
                              uint32_t levels = 1)
{
    // A level count of 0 asks for the full chain down to 1 x 1, which the skip level test relies
    // on.
    NiPointer<NiPixelData> p = new NiPixelData(width, height, format, levels);
    for (uint32_t level = 0; level < p->GetNumMipmapLevels(); ++level) {
        uint8_t* bytes = p->GetPixels(level);
        // Each step writes four bytes, so the format must give every level a size that is a
        // multiple of four, as the 32-bit formats used here do.
        for (uint32_t i = 0; i < p->GetSizeInBytes(level); i += 4)
            std::memcpy(bytes + i, &value, 4);
    }
    return p;
}

// The numbers are the raw preference values. Layout 2 is the 32-bit one and 4 the bump one, mipMap
// 0 asks for no chain and 1 for a chain, alpha 2 is smooth and 3 leaves the choice to the default.
FormatPrefs Prefs(int32_t layout, int32_t mipMap, int32_t alpha)
{
    FormatPrefs p;
    p.pixelLayout = layout;
    p.mipMap = mipMap;
    p.alphaFormat = alpha;
    return p;
}

// The 32-bit texel at (0, 0) of a level of a plain texture.
uint32_t Texel(IDirect3DBaseTexture9* base, UINT level = 0)
{
    // The cast is unchecked, so the texture must not be a cube map. The cube test locks its faces
    // itself.
    auto* texture = static_cast<IDirect3DTexture9*>(base);
    D3DLOCKED_RECT locked{};
    // A failed lock gives a marker value and no test failure of its own, so a caller must not
    // expect that value as a colour.
    if (FAILED(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY)))
        return 0xDEADBEEF;
    uint32_t v = 0;
    std::memcpy(&v, locked.pBits, 4);
    texture->UnlockRect(level);
    return v;
}

NiDX9SourceTextureData* SourceData(NiTexture* texture)
{
    // Gives null both when the texture has no renderer data and when the data is of another class,
    // so one check by the caller covers both.
    return dynamic_cast<NiDX9SourceTextureData*>(texture->GetRendererData());
}

class TextureData : public fakes::RendererTest {
protected:
    // May be called again within a test to replace the device and renderer by ones with another
    // profile. A fatal check in here ends only this helper, not the test that called it.
    void Start(Profile profile = RichProfile())
    {
        Install({profile, {}});
        ASSERT_NE(Make(fakes::WindowedParams()), nullptr) << LastError();
    }
    // The default preferences ask for 32 bits, no mipmaps and smooth alpha. The pixels may be
    // null, which leads to an error texture.
    NiPointer<NiSourceTexture> FromPixels(NiPixelData* pixels, const FormatPrefs& prefs = Prefs(2, 0, 2))
    {
        return NiSourceTexture::CreateFromPixelData(pixels, prefs);
    }
};

TEST_F(TextureData, ASizeNotAPowerOfTwoGivesTheErrorTextureAndNeverUpdates)
{
    Start();
    NiPointer<NiPixelData> pixels = Pixels(100, 64, ImageConverter::A8R8G8B8(), 0xFF112233);
    NiPointer<NiSourceTexture> texture = FromPixels(pixels);
    ASSERT_NE(texture, nullptr);
    NiDX9SourceTextureData* data = SourceData(texture);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->IsErrorTexture());
    const uint32_t slot = m_renderer->GetDefaultRenderTargetSlot();
    // Slot 14 means that there is no slot, and the slot indexes the format table next, so this
    // check has to be fatal.
    ASSERT_LT(slot, 14u);
    EXPECT_EQ(data->GetFormatEntry().d3dFormat,
              m_renderer->GetTextureFormats(NiDX9Renderer::TABLE_TEXTURE)[slot]->d3dFormat);
    EXPECT_EQ(data->GetFormatEntry().slot, 0);  // creation never copies the slot
    EXPECT_TRUE(data->HasTexture());

    Log().Clear();
    pixels->MarkAsChanged();
    // The pixels have a new revision, which would make a normal texture copy them. No lock means
    // that the error texture ignores it.
    data->Update();
    EXPECT_EQ(Log().Count("LockRect"), 0u);
}

TEST_F(TextureData, TheErrorTextureTakesThePlainDefaultWhenTheDefaultSlotIsEmpty)
{
    Profile noTargets = RichProfile();
    noTargets.renderTargetTextures = false;  // no default render-target slot at all
    Profile noPlainSlot = RichProfile();
    noPlainSlot.renderTargetFormats = {D3DFMT_X8R8G8B8};
    noPlainSlot.textureFormats = {D3DFMT_R5G6B5, D3DFMT_A4R4G4B4};  // slot 2 empty in the plain table
    // The first profile has no default slot, reported as 14. The second has slot 2 as its default,
    // but the plain texture table is empty there. Both have to end at R5G6B5.
    for (const Profile& profile : {noTargets, noPlainSlot}) {
        SCOPED_TRACE(profile.renderTargetTextures);
        Start(profile);
        EXPECT_EQ(m_renderer->GetDefaultRenderTargetSlot(), profile.renderTargetTextures ? 2u : 14u);
        // The texture lives inside the loop body, so it is gone before the next pass replaces the
        // renderer.
        NiPointer<NiSourceTexture> texture = FromPixels(Pixels(100, 64, ImageConverter::A8R8G8B8(), 0));
        ASSERT_NE(texture, nullptr);
        NiDX9SourceTextureData* data = SourceData(texture);
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(data->IsErrorTexture());
        EXPECT_EQ(data->GetFormatEntry().d3dFormat, D3DFMT_R5G6B5);
        EXPECT_TRUE(data->HasTexture());
    }
}

TEST_F(TextureData, OtherErrorCodes)
{
    Start();
    // No pixels and no file: the no-pixels error texture.
    NiPointer<NiSourceTexture> empty = FromPixels(nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(SourceData(empty)->IsErrorTexture());
    // A bump layout the device has no format for.
    Profile noBumps = GameProfile();
    Start(noBumps);
    NiPointer<NiSourceTexture> bump = FromPixels(Pixels(8, 8, PixelFormat::RGBA32(), 0), Prefs(4, 0, 3));
    ASSERT_NE(bump, nullptr);
    EXPECT_TRUE(SourceData(bump)->IsErrorTexture());
}

TEST_F(TextureData, ABumpLayoutTakesLuminanceFromAlpha)
{
    Start();
    // R, G, B, A bytes: a flat height field with alpha 0x80.
    NiPointer<NiSourceTexture> texture =
        FromPixels(Pixels(4, 4, PixelFormat::RGBA32(), 0x80404040), Prefs(4, 0, 3));
    ASSERT_NE(texture, nullptr);
    NiDX9SourceTextureData* data = SourceData(texture);
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->IsErrorTexture());
    // On a little-endian machine 0x80404040 lies in memory as three bytes of 0x40 and an alpha of
    // 0x80. Equal heights give U = V = 0 and the alpha lands in bits 16 to 23, hence 0x00800000
    // below. The mask there drops the unused top byte.
    EXPECT_EQ(data->GetFormatEntry().d3dFormat, D3DFMT_X8L8V8U8);
    // U, V, L, X: no slope, luminance 0x80.
    EXPECT_EQ(Texel(data->GetD3DTexture()) & 0x00FFFFFF, 0x00800000u);
}

TEST_F(TextureData, TheSkipLevelDropsTopLevels)
{
    Start();
    ASSERT_TRUE(m_renderer->SetMipmapSkipLevel(2));
    NiPointer<NiPixelData> pixels = Pixels(256, 256, ImageConverter::A8R8G8B8(), 0xFF000000, 0);
    // The sides run 256, 128, 64, 32, 16, 8, 4, 2, 1, which makes nine levels.
    ASSERT_EQ(pixels->GetNumMipmapLevels(), 9u);
    const uint32_t mark = 0xFF00FF00;
    // The mark goes into level 2, the first one kept after skipping two. Finding it in the top
    // texel below proves that the right pixels were copied and not only that the sizes fit.
    std::memcpy(pixels->GetPixels(2), &mark, 4);
    NiPointer<NiSourceTexture> texture = FromPixels(pixels, Prefs(2, 1, 2));
    ASSERT_NE(texture, nullptr);
    NiDX9SourceTextureData* data = SourceData(texture);
    ASSERT_NE(data, nullptr);
    // 256 halved twice is 64, and 9 - 2 leaves seven levels.
    EXPECT_EQ(data->GetWidth(), 64u);
    EXPECT_EQ(data->GetHeight(), 64u);
    EXPECT_EQ(data->GetLevelCount(), 7u);
    EXPECT_EQ(data->GetSkippedLevels(), 2u);
    EXPECT_EQ(data->GetD3DTexture()->GetLevelCount(), 7u);
    EXPECT_EQ(Texel(data->GetD3DTexture()), mark);

    // A skip beyond the chain keeps the smallest level.
    ASSERT_TRUE(m_renderer->SetMipmapSkipLevel(20));
    NiPointer<NiSourceTexture> small = FromPixels(Pixels(4, 4, ImageConverter::A8R8G8B8(), 0xFF0000FF, 0), Prefs(2, 1, 2));
    ASSERT_NE(small, nullptr);
    // A 4 x 4 chain has three levels, so a skip of 20 is held to 2 and only the 1 x 1 level
    // remains.
    EXPECT_EQ(SourceData(small)->GetWidth(), 1u);
    EXPECT_EQ(SourceData(small)->GetLevelCount(), 1u);
    EXPECT_EQ(Texel(SourceData(small)->GetD3DTexture()), 0xFF0000FFu);
}

TEST_F(TextureData, ChangedPixelsAreCopiedAgainUnlessTheTextureIsStatic)
{
    Start();
    NiPointer<NiPixelData> pixels = Pixels(8, 8, ImageConverter::A8R8G8B8(), 0xFF000000);
    NiPointer<NiSourceTexture> texture = FromPixels(pixels);
    ASSERT_NE(texture, nullptr);
    NiDX9TextureResolver* resolver = m_renderer->GetTextureResolver();
    // Both start as true, so reading false afterwards shows that the resolver wrote them. The data
    // was already made when the texture was created, hence created is false.
    bool created = true, mipmapped = true;
    IDirect3DBaseTexture9* d3d = resolver->GetD3DTexture(texture, &created, &mipmapped);
    ASSERT_NE(d3d, nullptr);
    EXPECT_FALSE(created);
    EXPECT_FALSE(mipmapped);

    const uint32_t white = 0xFFFFFFFF;
    std::memcpy(pixels->GetPixels(0), &white, 4);
    // Writing to the pixel memory alone goes unnoticed. This call gives the pixels a new revision,
    // which is what an update compares.
    pixels->MarkAsChanged();
    resolver->GetD3DTexture(texture, &created, &mipmapped);
    EXPECT_EQ(Texel(d3d), 0xFF000000u);  // static: not looked at again

    // The revision missed while the texture was static is still pending, so the next call picks it
    // up without another change to the pixels.
    texture->SetStatic(false);
    resolver->GetD3DTexture(texture, &created, &mipmapped);
    // Read through the pointer from the first call: the update goes into the existing texture and
    // does not replace it.
    EXPECT_EQ(Texel(d3d), white);
    // Same revision: nothing copied.
    Log().Clear();
    resolver->GetD3DTexture(texture, &created, &mipmapped);
    EXPECT_EQ(Log().Count("LockRect"), 0u);
}

TEST_F(TextureData, TheResolverMakesDataForSourceTexturesOnly)
{
    Start();
    NiDX9TextureResolver* resolver = m_renderer->GetTextureResolver();
    // The switch is shared by all textures, so it is set back right after this one is made.
    // Without it the renderer data would exist already and created could not become true.
    NiTexture::SetPrepareAtCreation(false);
    NiPointer<NiSourceTexture> texture = FromPixels(Pixels(8, 8, PixelFormat::RGBA32(), 0), Prefs(2, 1, 2));
    NiTexture::SetPrepareAtCreation(true);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetRendererData(), nullptr);
    bool created = false, mipmapped = false;
    EXPECT_NE(resolver->GetD3DTexture(texture, &created, &mipmapped), nullptr);
    EXPECT_TRUE(created);
    // The pixels have a single level, so it is the mipmap wish of 1 in the preferences that makes
    // this true.
    EXPECT_TRUE(mipmapped);
    // Creation leaves the slot of the entry at 0, so this is not the place of the format in the
    // table.
    EXPECT_EQ(resolver->GetFormatSlot(texture), 0u);
    EXPECT_EQ(resolver->GetD3DTexture(nullptr, &created, &mipmapped), nullptr);
    // A null texture still writes the flag, which was true from the call before. Its format slot
    // is 14, the value for none.
    EXPECT_FALSE(created);
    EXPECT_EQ(resolver->GetFormatSlot(nullptr), 14u);
}

class DirectLoad : public TextureData {
protected:
    void SetUp() override
    {
        TextureData::SetUp();
        // The process id keeps parallel runs apart. Tests in one process share the name, so
        // TearDown has to delete the folder.
        m_kDir = std::filesystem::temp_directory_path() / ("vltr_direct_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_kDir);
        m_spRoot = std::make_unique<ScopedEngineDataRoot>(m_kDir);
        // A 4 x 4 32-bit TGA, bottom-up.
        std::vector<uint8_t> texels(4 * 4 * 4, 0x7F);
        const std::vector<uint8_t> tga = ImageTestFiles::Tga(2, 4, 4, 32, 8, texels);
        // All three files hold the same TGA bytes, so any difference in the results comes from the
        // name or from the way the file is loaded.
        for (const char* name : {"a.tga", "b.TGA", "c.png"}) {
            std::ofstream out(m_kDir / name, std::ios::binary);
            out.write(reinterpret_cast<const char*>(tga.data()), std::streamsize(tga.size()));
        }
    }
    void TearDown() override
    {
        // The data root must stop pointing at the folder before the folder is deleted.
        m_spRoot.reset();
        std::filesystem::remove_all(m_kDir);
        TextureData::TearDown();
    }
    std::filesystem::path m_kDir;
    std::unique_ptr<ScopedEngineDataRoot> m_spRoot;
};

TEST_F(DirectLoad, OnlyTheThreeExtensionsGoStraightThroughD3DX)
{
    Start();
    struct {
        const char* name;
        bool direct;
        bool error;
        // Three levels are the full chain of a 4 x 4 picture: 4, 2 and 1.
        uint32_t levels;  // D3DX makes a full chain; the converter path none without the wish
    } cases[] = {
        {"a.tga", true, false, 3},
        {"b.TGA", true, false, 3},
        {"a.tga", false, false, 1},
        {"c.png", true, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.direct ? " direct" : ""));
        NiPointer<NiSourceTexture> texture = NiSourceTexture::CreateFromFile(c.name, Prefs(2, 0, 3), c.direct);
        ASSERT_NE(texture, nullptr);
        NiDX9SourceTextureData* data = SourceData(texture);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->IsErrorTexture(), c.error);
        EXPECT_EQ(data->GetLevelCount(), c.levels);
        // An error texture has its own size and colour, so these checks apply only to pictures
        // that were really loaded. The mask leaves alpha out.
        if (!c.error) {
            EXPECT_EQ(data->GetWidth(), 4u);
            EXPECT_EQ(Texel(data->GetD3DTexture()) & 0xFFFFFF, 0x7F7F7Fu);
        }
    }
}

TEST_F(DirectLoad, APictureOverTheBoundIsTheErrorTextureReadOnlyToItsHeader)
{
    // A sparse file of 1 GB: a 16384 x 16384 32-bit TGA's header and every
    // byte its pixels claim. Either way in, only the header is read, the
    // error texture stands in and the file is named with its size.
    Start();
    const std::vector<uint8_t> header = ImageTestFiles::Tga(2, 16384, 16384, 32, 8, {});
    {
        // The inner block closes the stream, so the header is on disk before the file is resized.
        std::ofstream out(m_kDir / "huge.tga", std::ios::binary);
        out.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    }
    // The added length is 16384 * 16384 * 4 = 1073741824 bytes, so the file is as long as its
    // header says and cannot be refused for being cut short.
    std::filesystem::resize_file(m_kDir / "huge.tga", header.size() + uint64_t(16384) * 16384 * 4);
    for (const bool direct : {true, false}) {
        SCOPED_TRACE(direct ? "direct" : "through the converter");
        // Captured anew for each pass, so the message of the direct load cannot satisfy the check
        // for the converter.
        fakes::DebugOutput debug;
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        NiPointer<NiSourceTexture> texture = NiSourceTexture::CreateFromFile("huge.tga", Prefs(2, 0, 3), direct);
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        ASSERT_NE(texture, nullptr);
        NiDX9SourceTextureData* data = SourceData(texture);
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(data->IsErrorTexture());
        // The peak resident size may grow by less than 256 MB, while reading the pixels would take
        // 1 GB.
        EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024);  // kilobytes
        const std::string text = debug.Text();
        EXPECT_NE(text.find("Can't load texture: "), std::string::npos) << text;
        EXPECT_NE(text.find("huge.tga: " + platform::PictureTooLargeText(16384, 16384)), std::string::npos) << text;
    }
}

TEST_F(TextureData, ACubeMapWithOneOddFaceShowsErrorTexturesOnAllSix)
{
    Start();
    NiPointer<NiSourceCubeMap> cube = new NiSourceCubeMap;
    // Face 3 is 4 x 4 and the others are 8 x 8. Each would be valid by itself, so only the
    // comparison between faces can fail.
    for (uint32_t f = 0; f < 6; ++f)
        cube->SetFacePixelData(f, Pixels(f == 3 ? 4 : 8, f == 3 ? 4 : 8, ImageConverter::A8R8G8B8(), 0xFF123456));
    cube->SetFormatPrefs(Prefs(2, 0, 2));
    // Preparing succeeds even so, because the cube gets renderer data that shows the error
    // textures.
    ASSERT_TRUE(m_renderer->PrepareSourceCubeMap(cube));
    auto* data = dynamic_cast<NiDX9SourceCubeMapData*>(cube->GetRendererData());
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->IsErrorTexture());
    auto* d3d = static_cast<IDirect3DCubeTexture9*>(data->GetD3DTexture());
    ASSERT_NE(d3d, nullptr);
    auto faceTexel = [&](uint32_t face) {
        D3DLOCKED_RECT locked{};
        if (FAILED(d3d->LockRect(D3DCUBEMAP_FACES(face), 0, &locked, nullptr, D3DLOCK_READONLY)))
            return 0xDEADBEEFu;
        uint32_t v = 0;
        std::memcpy(&v, locked.pBits, 4);
        d3d->UnlockRect(D3DCUBEMAP_FACES(face), 0);
        return v;
    };
    // Face 3 shows the size error, the others the mismatch error.
    for (uint32_t f = 0; f < 6; ++f) {
        EXPECT_NE(faceTexel(f), 0xFF123456u) << f;
        if (f != 3) {
            EXPECT_EQ(faceTexel(f), faceTexel(0)) << f;
        }
    }
    EXPECT_NE(faceTexel(3), faceTexel(0));
    // All six faces of a cube texture have the same size, so the total must divide by six.
    EXPECT_EQ(data->GetByteSize() % 6, 0u);

    // Six matching faces make a real cube texture.
    NiPointer<NiSourceCubeMap> good = new NiSourceCubeMap;
    for (uint32_t f = 0; f < 6; ++f)
        good->SetFacePixelData(f, Pixels(8, 8, ImageConverter::A8R8G8B8(), 0xFF000000 | f));
    good->SetFormatPrefs(Prefs(2, 0, 2));
    ASSERT_TRUE(m_renderer->PrepareSourceCubeMap(good));
    auto* goodData = dynamic_cast<NiDX9SourceCubeMapData*>(good->GetRendererData());
    ASSERT_NE(goodData, nullptr);
    EXPECT_FALSE(goodData->IsErrorTexture());
    // Six faces of 8 x 8 texels with four bytes each and a single level make 1536 bytes.
    EXPECT_EQ(goodData->GetByteSize(), 6u * 8 * 8 * 4);
}

// The sink is a plain function pointer and cannot carry an object along, so the messages have to
// be collected in a global.
std::vector<std::string> g_messages;
void Collect(const char* text) { g_messages.push_back(text); }

TEST_F(TextureData, NoCubeFormatMeansNoCubeData)
{
    Start(GameProfile());
    g_messages.clear();
    // Installed after the renderer has started, so that only messages from the cube map are
    // counted.
    SetDX9DebugSink(&Collect);
    NiPointer<NiSourceCubeMap> cube = new NiSourceCubeMap;
    for (uint32_t f = 0; f < 6; ++f)
        cube->SetFacePixelData(f, Pixels(8, 8, ImageConverter::A8R8G8B8(), 0));
    // Unlike the cube with one odd face, this one fails outright: without any cube format not even
    // an error texture can be made.
    EXPECT_FALSE(m_renderer->PrepareSourceCubeMap(cube));
    // Taken off before the fatal check below, so an early return cannot leave the sink in place
    // for later tests.
    SetDX9DebugSink(nullptr);
    EXPECT_EQ(cube->GetRendererData(), nullptr);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], "NiDX9SourceCubeMapData::Create> No Cube Map texture formats supported\n");
}

TEST_F(TextureData, RenderedTexturesAndCubeFaces)
{
    Start();
    NiPointer<NiRenderedTexture> texture = NiRenderedTexture::Create(64, 32, m_renderer);
    ASSERT_NE(texture, nullptr);
    auto* data = dynamic_cast<NiDX9RenderedTextureData*>(texture->GetRendererData());
    ASSERT_NE(data, nullptr);
    NiDX9RenderTargetBase* target = data->GetRenderTargetData();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetWidth(), 64u);
    EXPECT_EQ(target->GetHeight(), 32u);
    EXPECT_NE(target->GetDepthBuffer(), nullptr);
    EXPECT_EQ(data->GetFormatEntry().d3dFormat, D3DFMT_UNKNOWN);  // the target holds the format
    // Without preferences the target has no alpha channel. The second texture asks for smooth
    // alpha and gets A8R8G8B8.
    EXPECT_EQ(target->GetFormat()->d3dFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(Prefs(2, 0, 2).alphaFormat, 2);
    NiPointer<NiRenderedTexture> alpha = NiRenderedTexture::Create(16, 16, m_renderer, Prefs(2, 0, 2));
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(dynamic_cast<NiDX9RenderedTextureData*>(alpha->GetRendererData())->GetRenderTargetData()
                  ->GetFormat()->d3dFormat,
              D3DFMT_A8R8G8B8);

    EXPECT_TRUE(m_renderer->SetRenderTarget(texture));
    EXPECT_EQ(m_renderer->GetCurrentRenderTarget(), target);
    EXPECT_EQ(m_renderer->GetScreenWidth(), 64u);
    // The texture going takes the back buffer back as the target.
    texture = nullptr;
    EXPECT_EQ(m_renderer->GetCurrentRenderTarget(), m_renderer->GetDefaultRenderTarget());
    // Only the texture named alpha is left. Neither the list nor being the current target kept the
    // first one alive after its last reference went.
    EXPECT_EQ(m_renderer->GetRenderedTextures().size(), 1u);

    NiPointer<NiRenderedCubeMap> cube = NiRenderedCubeMap::Create(32, m_renderer);
    ASSERT_NE(cube, nullptr);
    auto* cubeData = dynamic_cast<NiDX9RenderedTextureData*>(cube->GetRendererData());
    ASSERT_NE(cubeData, nullptr);
    // The data answers for the current face of the cube, so this target has to be fetched before
    // the face is changed.
    NiDX9RenderTargetBase* face0 = cubeData->GetRenderTargetData();
    cube->SetCurrentFace(4);
    NiDX9RenderTargetBase* face4 = cubeData->GetRenderTargetData();
    ASSERT_NE(face0, nullptr);
    ASSERT_NE(face4, nullptr);
    EXPECT_NE(face0, face4);
    EXPECT_NE(face0->GetColorBuffer(), face4->GetColorBuffer());
    // Each face has its own colour buffer but all share one depth buffer, so depth left from one
    // face is still there when the next is drawn.
    EXPECT_EQ(face0->GetDepthBuffer(), face4->GetDepthBuffer());
}

TEST_F(TextureData, BlitSourcesTakeTheBackBufferFormat)
{
    Start();
    NiPointer<NiBltSource> source = new NiBltSource;
    source->SetSourcePixelData(Pixels(16, 8, PixelFormat::RGBA32(), 0xFF00FF00));
    ASSERT_TRUE(m_renderer->PrepareBltSource(source));
    auto* data = dynamic_cast<NiDX9BltSourceData*>(source->GetRendererData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetWidth(), 16u);
    EXPECT_EQ(data->GetHeight(), 8u);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(data->GetSurface()->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Format, m_renderer->GetDefaultRenderTarget()->GetFormat()->d3dFormat);
    EXPECT_EQ(desc.Pool, D3DPOOL_SYSTEMMEM);
    // In memory 0xFF00FF00 is R = 0, G = 0xFF, B = 0, A = 0xFF, which stays pure green after the
    // conversion to the back buffer format.
    EXPECT_EQ(fakes::PixelRgb(data->GetSurface(), 3, 5), 0x00FF00u);
    // Purging drops every blit source's data.
    EXPECT_TRUE(m_renderer->PurgeAllTextures());
    EXPECT_EQ(source->GetRendererData(), nullptr);
}

}  // namespace
