// Vertex declarations and shader objects: declared vertices repacked for the
// fixed-function path, drawn on the OpenGL back end and logged by the
// recording one; shader versions checked against the device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "FakeD3D9.h"
#include "platform/d3d9/D3D9Impl.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/d3d9/D3D9Select.h"

using namespace platform::d3d9;

namespace {

// The method field is fixed at 0, the default one. Arguments follow the order of the structure
// except for that field.
D3DVERTEXELEMENT9 Element(WORD stream, WORD offset, BYTE type, BYTE usage, BYTE index = 0)
{
    return {stream, offset, type, 0, usage, index};
}

// Colour on stream 0; on stream 1 the texture coordinates of set 1 before
// the pre-transformed position.
std::vector<D3DVERTEXELEMENT9> TwoStreams()
{
    // Position comes last and texture set 0 is absent, so the packer must both reorder the
    // elements and fill a gap.
    return {Element(0, 0, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR),
            Element(1, 0, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 1),
            Element(1, 8, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT), D3DDECL_END()};
}

// The field order must match the elements of stream 1 byte for byte: u at offset 0 and x at offset
// 8, 24 bytes in all.
struct Stream1Vertex {
    float u, v;
    float x, y, z, rhw;
};

}  // namespace

TEST(Declarations, VerticesRepackedInTheFlexibleFormatsOrder)
{
    const D3DCOLOR colours[2] = {0xFF112233, 0xFF445566};
    const Stream1Vertex rest[2] = {{0.5f, 0.25f, 1, 2, 0.5f, 1}, {0.75f, 1, 3, 4, 0.25f, 1}};
    // One slot for each stream number an element may name. Each is a pointer and a stride, and
    // slots left alone count as not set.
    DeclaredStream streams[16];
    streams[0] = {reinterpret_cast<const uint8_t*>(colours), 4};
    streams[1] = {reinterpret_cast<const uint8_t*>(rest), sizeof(Stream1Vertex)};
    DrawCall call{};
    std::string why;
    ASSERT_TRUE(PackDeclaredVertices(TwoStreams(), streams, 2, &call, &why)) << why;
    // A flexible format states how many texture sets there are and cannot leave one out. Using set
    // 1 therefore means declaring two.
    EXPECT_EQ(call.fvf, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX2);
    // 16 + 4 + 8 + 8 = 36 bytes a vertex.
    ASSERT_EQ(call.stride, 16u + 4u + 8u + 8u);  // position, colour, set 0 (zeros), set 1
    ASSERT_EQ(call.vertices.size(), 2u * call.stride);
    // Mirrors the expected layout. Every field is four bytes wide, so there is no padding and the
    // packed bytes can be copied straight over it.
    struct Packed {
        float x, y, z, rhw;
        D3DCOLOR colour;
        float u0, v0, u1, v1;
    } packed[2];
    std::memcpy(packed, call.vertices.data(), sizeof packed);
    EXPECT_EQ(packed[1].x, 3.0f);
    EXPECT_EQ(packed[1].z, 0.25f);
    EXPECT_EQ(packed[1].colour, 0xFF445566u);
    // No element supplies set 0, so it must be filled with zeros, while set 1 keeps its own
    // values.
    EXPECT_EQ(packed[0].u0, 0.0f);
    EXPECT_EQ(packed[0].u1, 0.5f);
    EXPECT_EQ(packed[1].v1, 1.0f);
}

TEST(Declarations, RefusedDeclarations)
{
    const uint8_t bytes[64] = {};
    struct Case {
        const char* what;
        std::vector<D3DVERTEXELEMENT9> elements;
    } cases[] = {
        {"no position", {Element(0, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL), D3DDECL_END()}},
        {"element past the stride", {Element(0, 8, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION), D3DDECL_END()}},
        {"stream not set", {Element(3, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION), D3DDECL_END()}},
        {"unknown type", {Element(0, 0, 40, D3DDECLUSAGE_POSITION), D3DDECL_END()}},
        {"stream beyond the last", {Element(99, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION), D3DDECL_END()}},
    };
    for (const Case& c : cases) {
        DeclaredStream streams[16];
        // Only stream 0 is set, with a stride of 16. A FLOAT3 at offset 8 ends at 8 + 12 = 20 and
        // so is too long, slot 3 is empty, and stream 99 must be refused before it is used as an
        // index into the 16 slots.
        streams[0] = {bytes, 16};
        DrawCall call{};
        std::string why;
        EXPECT_FALSE(PackDeclaredVertices(c.elements, streams, 2, &call, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

// A triangle from two vertex buffers through a declaration: red on blue on
// OpenGL; the recording device logs the same calls; a draw whose stream is
// too short is refused; SetFVF takes the declaration's place again.
TEST(Declarations, DeclaredDrawsOnBothBackEnds)
{
    // With no display named, the OpenGL device has to come up through EGL without a window.
    unsetenv("DISPLAY");
    // Runs the same calls on whichever back end made the device and returns the result of the
    // valid draw. The refusals are checked inside, so both back ends must give the same ones.
    auto draw = [](IDirect3DDevice9* dev) -> HRESULT {
        IDirect3DVertexDeclaration9* decl = nullptr;
        std::vector<D3DVERTEXELEMENT9> elements = TwoStreams();
        EXPECT_EQ(dev->CreateVertexDeclaration(elements.data(), &decl), D3D_OK);
        IDirect3DVertexBuffer9 *colours = nullptr, *rest = nullptr;
        // Both buffers hold exactly three vertices, so a triangle that starts at vertex 1 must run
        // past their end.
        dev->CreateVertexBuffer(3 * 4, 0, 0, D3DPOOL_MANAGED, &colours, nullptr);
        dev->CreateVertexBuffer(3 * sizeof(Stream1Vertex), 0, 0, D3DPOOL_MANAGED, &rest, nullptr);
        void* p = nullptr;
        colours->Lock(0, 0, &p, 0);
        for (int i = 0; i < 3; ++i)
            static_cast<D3DCOLOR*>(p)[i] = 0xFFFF0000;
        colours->Unlock();
        // The corners are (8, 8), (56, 8) and (8, 56), so the slanted edge lies on x + y = 64.
        // Pixel (16, 16) sums to 32 and is inside; (50, 50) sums to 100 and is outside.
        const Stream1Vertex tri[3] = {{0, 0, 8, 8, 0.5f, 1}, {0, 0, 56, 8, 0.5f, 1}, {0, 0, 8, 56, 0.5f, 1}};
        rest->Lock(0, 0, &p, 0);
        std::memcpy(p, tri, sizeof tri);
        rest->Unlock();
        dev->SetRenderState(D3DRS_LIGHTING, FALSE);
        // The second argument of stage 0 is the vertex colour by default, so the triangle comes
        // out in the red from stream 0.
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, 0, 0, 255), 1.0f, 0);
        dev->SetVertexDeclaration(decl);
        dev->SetStreamSource(0, colours, 0, 4);
        dev->SetStreamSource(1, rest, 0, sizeof(Stream1Vertex));
        dev->BeginScene();
        HRESULT drawn = dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
        // Vertices 1 to 3 are asked for and only 0 to 2 exist.
        EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLELIST, 1, 1), D3DERR_INVALIDCALL);  // past the buffers
        // The flexible format again: stream 1 is no longer asked for.
        dev->SetStreamSource(1, nullptr, 0, 0);
        EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
        dev->SetFVF(D3DFVF_XYZ);
        // An untransformed position takes 12 bytes from stream 0 alone, and the colour buffer has
        // just 3 x 4 = 12.
        EXPECT_EQ(dev->DrawPrimitive(D3DPT_POINTLIST, 0, 1), D3D_OK);
        dev->EndScene();
        // The device lets go of the buffers before they are released, so it keeps no stream bound
        // for whatever is drawn next.
        dev->SetStreamSource(0, nullptr, 0, 0);
        dev->SetStreamSource(1, nullptr, 0, 0);
        colours->Release();
        rest->Release();
        decl->Release();
        return drawn;
    };
    {
        ScopedBackend backend(Backend::OpenGL);
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr) << "no OpenGL through EGL";
        EXPECT_EQ(draw(dev.device), D3D_OK);
        EXPECT_EQ(fakes::BackBufferPixel(dev.device, 16, 16), 0xFF0000u);
        EXPECT_EQ(fakes::BackBufferPixel(dev.device, 50, 50), 0x0000FFu);
    }
    // Made after the OpenGL scope has closed, so the two choices of back end never overlap.
    ScopedRecordingD3D9 rec;
    {
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr);
        // Drops what creating the device logged, leaving only the calls made by draw to be
        // counted.
        rec.Log().Clear();
        EXPECT_EQ(draw(dev.device), D3D_OK);
    }
    EXPECT_EQ(rec.Log().Count("CreateVertexDeclaration()"), 1u);
    EXPECT_EQ(rec.Log().Count("SetVertexDeclaration(declaration)"), 1u);
    // The value of D3DPT_TRIANGLELIST is 4. The good draw and the one without stream 1 have the
    // same arguments, and refused calls are logged too, which makes two. The draw from vertex 1
    // reads differently.
    EXPECT_EQ(rec.Log().Count("DrawPrimitive(4, 0, 1)"), 2u);
    EXPECT_EQ(rec.Log().Count("error: Draw: vertices outside the vertex buffer of stream"), 1u);
    EXPECT_EQ(rec.Log().Count("error: Draw: no vertex stream 1"), 1u);
    // Checked after the device has gone out of scope; any reference left over in draw would keep
    // this above zero.
    EXPECT_EQ(LiveObjectCount(), 0u);
}

// Blend indices pick the world matrices of indexed vertex blending: each
// vertex weighs world matrix 3 fully (weight 1, index 3) and matrix 0, the
// identity, not at all, so the triangle lands where matrix 3 moves it; the
// indices come from a declaration (bytes, or a colour in its red, green,
// blue order) or from the flexible format's last blend element. Tangents
// and binormals in a declaration are for shaders and left out.
TEST(Declarations, BlendIndicesPickTheWorldMatrices)
{
    unsetenv("DISPLAY");
    // 12 bytes of position, 4 of weight, 4 of indices and 12 of tangent make 32, the stride that
    // the log shows further down.
    struct Vertex {
        float x, y, z, weight;
        uint8_t indices[4];
        float tangent[3];
    };
    enum class Source { Bytes, Colour, Flexible };
    auto draw = [](IDirect3DDevice9* dev, Source source) {
        // Off the target's left half by itself; matrix 3 moves it right by 1.
        const uint8_t order[4] = {3, 0, 0, 0}, colour[4] = {0, 0, 3, 0};  // a colour's red in its third byte
        const uint8_t* idx = source == Source::Colour ? colour : order;
        // View and projection are left at their defaults, so these are clip coordinates: x from -1
        // to 0 covers columns 0 to 32 of the 64. The index bytes are filled in below, once for all
        // three sources.
        Vertex tri[3] = {{-1, 1, 0.5f, 1, {}, {1, 0, 0}}, {0, 1, 0.5f, 1, {}, {1, 0, 0}}, {-1, -1, 0.5f, 1, {}, {1, 0, 0}}};
        for (Vertex& v : tri)
            std::memcpy(v.indices, idx, 4);
        D3DMATRIX id = fakes::Identity(), moved = fakes::Identity();
        // Direct3D multiplies row vectors, so the shift along x sits in the fourth row.
        moved.m[3][0] = 1.0f;
        dev->SetTransform(D3DTS_WORLDMATRIX(0), &id);
        dev->SetTransform(D3DTS_WORLDMATRIX(3), &moved);
        // One stored weight blends two matrices, and the second gets what is left over. A weight
        // of 1 gives index 3 everything and index 0 exactly 1 - 1 = 0.
        dev->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_1WEIGHTS);
        dev->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, TRUE);
        dev->SetRenderState(D3DRS_LIGHTING, FALSE);
        dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // The colour comes from the texture factor, so the vertices need none of their own.
        dev->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFF0000);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, 0, 0, 255), 1.0f, 0);
        IDirect3DVertexDeclaration9* decl = nullptr;
        if (source == Source::Flexible) {
            // Two blend values follow the position: one float weight, then four index bytes in
            // place of the last float. The tangent's 12 bytes are declared as a three-part texture
            // coordinate, which keeps the vertex at 12 + 8 + 12 = 32 bytes.
            dev->SetFVF(D3DFVF_XYZB2 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0));
        } else {
            const D3DVERTEXELEMENT9 elements[] = {
                Element(0, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION),
                Element(0, 12, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_BLENDWEIGHT),
                Element(0, 16, source == Source::Colour ? D3DDECLTYPE_D3DCOLOR : D3DDECLTYPE_UBYTE4,
                        D3DDECLUSAGE_BLENDINDICES),
                Element(0, 20, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT), D3DDECL_END()};
            EXPECT_EQ(dev->CreateVertexDeclaration(elements, &decl), D3D_OK);
            dev->SetVertexDeclaration(decl);
        }
        dev->BeginScene();
        EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(Vertex)), D3D_OK);
        dev->EndScene();
        // The flexible format makes no declaration, so there may be nothing to release.
        if (decl)
            decl->Release();
    };
    {
        ScopedBackend backend(Backend::OpenGL);
        for (Source source : {Source::Bytes, Source::Colour, Source::Flexible}) {
            // Each source gets a new device, so no transform or declaration set for one can help
            // the next to pass.
            fakes::Device dev(64, 64, D3DCREATE_SOFTWARE_VERTEXPROCESSING);
            ASSERT_NE(dev.device, nullptr) << "no OpenGL through EGL";
            draw(dev.device, source);
            // Column 40 is about 0.27 in clip coordinates, inside the triangle only after the
            // move. Column 8 is about -0.73, which the unmoved triangle would cover, so blue there
            // shows that matrix 0 had no say.
            EXPECT_EQ(fakes::BackBufferPixel(dev.device, 40, 16), 0xFF0000u) << int(source);  // moved right
            EXPECT_EQ(fakes::BackBufferPixel(dev.device, 8, 16), 0x0000FFu) << int(source);
        }
    }
    ScopedRecordingD3D9 rec;
    {
        fakes::Device dev(64, 64, D3DCREATE_SOFTWARE_VERTEXPROCESSING);
        ASSERT_NE(dev.device, nullptr);
        for (Source source : {Source::Bytes, Source::Colour, Source::Flexible})
            draw(dev.device, source);
    }
    // All three sources ran on one device here, and no error text means that no call was refused.
    EXPECT_EQ(rec.Log().Count("error: "), 0u);
    // States are logged by number: 167 is D3DRS_INDEXEDVERTEXBLENDENABLE, set once for each
    // source.
    EXPECT_EQ(rec.Log().Count("SetRenderState(167, 1)"), 3u);
    EXPECT_EQ(rec.Log().Count("DrawPrimitiveUP(4, 1, 32)"), 3u);
    EXPECT_EQ(LiveObjectCount(), 0u);
}

// Shader versions against the device: the game profile's hardware runs none,
// software vertex processing every vertex version up to 3.0, the rich
// profile 2.0. On OpenGL a draw with a shader set is recorded, not drawn.
TEST(Shaders, VersionsCheckedAgainstTheDevice)
{
    // Each program is only a version token and the end token, with no instructions, since the
    // version decides whether it is accepted.
    const DWORD vs11[] = {D3DVS_VERSION(1, 1), 0x0000FFFF}, vs30[] = {D3DVS_VERSION(3, 0), 0x0000FFFF},
                ps14[] = {D3DPS_VERSION(1, 4), 0x0000FFFF}, ps30[] = {D3DPS_VERSION(3, 0), 0x0000FFFF};
    struct Case {
        const char* what;
        bool rich;
        DWORD flags;
        const DWORD* vertex;
        const DWORD* pixel;
        // Vertex and pixel results differ because software vertex processing helps vertex shaders
        // only; pixel shaders depend on the profile alone.
        HRESULT vertexResult, pixelResult;
    } cases[] = {
        {"game, hardware", false, D3DCREATE_HARDWARE_VERTEXPROCESSING, vs11, ps14, D3DERR_INVALIDCALL, D3DERR_INVALIDCALL},
        {"game, software", false, D3DCREATE_SOFTWARE_VERTEXPROCESSING, vs30, ps14, D3D_OK, D3DERR_INVALIDCALL},
        {"game, mixed", false, D3DCREATE_MIXED_VERTEXPROCESSING, vs11, ps14, D3D_OK, D3DERR_INVALIDCALL},
        {"rich, hardware", true, D3DCREATE_HARDWARE_VERTEXPROCESSING, vs11, ps14, D3D_OK, D3D_OK},
        {"rich, above 2.0", true, D3DCREATE_HARDWARE_VERTEXPROCESSING, vs30, ps30, D3DERR_INVALIDCALL, D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases) {
        RecordingConfig config;
        // Without this the configuration keeps its default, the game's profile.
        if (c.rich)
            config.profile = RichProfile();
        ScopedRecordingD3D9 rec(config);
        fakes::Device dev(64, 64, c.flags);
        ASSERT_NE(dev.device, nullptr) << c.what;
        IDirect3DVertexShader9* vs = nullptr;
        IDirect3DPixelShader9* ps = nullptr;
        EXPECT_EQ(dev->CreateVertexShader(c.vertex, &vs), c.vertexResult) << c.what;
        EXPECT_EQ(dev->CreatePixelShader(c.pixel, &ps), c.pixelResult) << c.what;
        // A refused shader must leave the pointer null, and an accepted one must fill it in.
        EXPECT_EQ(vs != nullptr, c.vertexResult == D3D_OK) << c.what;
        if (vs)
            vs->Release();
        if (ps)
            ps->Release();
    }

    unsetenv("DISPLAY");
    // The recording device of the last case has already been torn down with its loop scope when
    // this back end is chosen.
    ScopedBackend backend(Backend::OpenGL);
    fakes::Device dev(64, 64, D3DCREATE_SOFTWARE_VERTEXPROCESSING);
    ASSERT_NE(dev.device, nullptr) << "no OpenGL through EGL";
    IDirect3DVertexShader9* vs = nullptr;
    ASSERT_EQ(dev->CreateVertexShader(vs11, &vs), D3D_OK);
    dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, 0, 0, 255), 1.0f, 0);
    // The corners (0, 0), (64, 0) and (0, 64) put pixel (8, 8) well inside, so that one pixel
    // tells whether the triangle was drawn.
    const fakes::ScreenVertex tri[3] = {{0, 0, 0.5f, 1, 0xFFFF0000}, {64, 0, 0.5f, 1, 0xFFFF0000}, {0, 64, 0.5f, 1, 0xFFFF0000}};
    dev->SetFVF(fakes::kScreenFvf);
    dev->SetVertexShader(vs);
    dev->BeginScene();
    // The call succeeds although nothing reaches the target, so the result alone proves nothing
    // and the pixel has to be read.
    EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(fakes::ScreenVertex)), D3D_OK);
    // Back to the fixed-function path. The same call with the same vertices must now draw, which
    // shows that the shader alone held it back.
    dev->SetVertexShader(nullptr);
    EXPECT_EQ(fakes::BackBufferPixel(dev.device, 8, 8), 0x0000FFu);  // not drawn
    EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(fakes::ScreenVertex)), D3D_OK);
    dev->EndScene();
    EXPECT_EQ(fakes::BackBufferPixel(dev.device, 8, 8), 0xFF0000u);  // drawn without it
    vs->Release();
}
