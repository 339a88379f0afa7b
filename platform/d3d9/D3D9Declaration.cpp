// Vertices described by a vertex declaration, repacked into the flexible
// vertex format the fixed-function path draws: elements may come from
// several streams and in any order; blend indices become the last blend
// element (four bytes); those only shaders read (tangents, binormals) are
// left out.
#include <algorithm>
#include <cstring>

#include "platform/d3d9/D3D9Impl.h"

namespace platform::d3d9 {

namespace {

// Floats an element holds, or 0 for types the fixed-function path does not
// take; colours are one 4-byte word.
UINT FloatCount(BYTE type)
{
    switch (type) {
    case D3DDECLTYPE_FLOAT1: return 1;
    case D3DDECLTYPE_FLOAT2: return 2;
    case D3DDECLTYPE_FLOAT3: return 3;
    case D3DDECLTYPE_FLOAT4: return 4;
    default: return 0;
    }
}

UINT ElementBytes(BYTE type)
{
    switch (type) {
    case D3DDECLTYPE_FLOAT1: return 4;
    case D3DDECLTYPE_FLOAT2: return 8;
    case D3DDECLTYPE_FLOAT3: return 12;
    case D3DDECLTYPE_FLOAT4: return 16;
    case D3DDECLTYPE_D3DCOLOR:
    case D3DDECLTYPE_UBYTE4:
    case D3DDECLTYPE_SHORT2: return 4;
    case D3DDECLTYPE_SHORT4: return 8;
    default: return 0;
    }
}

// Where a part of the packed vertex comes from, and how many bytes or
// floats it takes there.
struct Part {
    const D3DVERTEXELEMENT9* element = nullptr;
    UINT floats = 0;  // wanted in the packed vertex (0 for a colour word)
};

// Blend indices as four bytes, first index first; a colour-typed element
// holds them in the colour's red, green, blue, alpha order.
void PackIndices(const D3DVERTEXELEMENT9& e, const uint8_t* in, uint8_t* out)
{
    if (e.Type == D3DDECLTYPE_D3DCOLOR) {
        const uint8_t rgba[4] = {in[2], in[1], in[0], in[3]};
        std::memcpy(out, rgba, 4);
    } else {
        std::memcpy(out, in, 4);
    }
}

}  // namespace

bool PackDeclaredVertices(const std::vector<D3DVERTEXELEMENT9>& elements, const DeclaredStream streams[16], UINT count,
                          DrawCall* call, std::string* why)
{
    Part position, weights, indices, normal, psize, diffuse, specular, texcoords[8];
    bool pretransformed = false;
    for (const D3DVERTEXELEMENT9& e : elements) {
        if (e.Stream == 0xFF)
            break;
        if (e.Stream >= 16 || ElementBytes(e.Type) == 0) {
            *why = "element of an unknown type or stream";
            return false;
        }
        const DeclaredStream& s = streams[e.Stream];
        if (!s.bytes || uint64_t(e.Offset) + ElementBytes(e.Type) > s.stride) {
            *why = "element outside its stream's vertex";
            return false;
        }
        const UINT floats = FloatCount(e.Type);
        switch (e.Usage) {
        case D3DDECLUSAGE_POSITION:
        case D3DDECLUSAGE_POSITIONT:
            if (e.UsageIndex == 0 && floats >= 3) {
                position = {&e, e.Usage == D3DDECLUSAGE_POSITIONT ? 4u : 3u};
                pretransformed = e.Usage == D3DDECLUSAGE_POSITIONT;
                if (pretransformed && floats < 4) {
                    *why = "pre-transformed position of fewer than four floats";
                    return false;
                }
            }
            break;
        case D3DDECLUSAGE_BLENDWEIGHT:
            if (e.UsageIndex == 0 && floats > 0)
                weights = {&e, floats};
            break;
        case D3DDECLUSAGE_BLENDINDICES:
            if (e.UsageIndex == 0 && (e.Type == D3DDECLTYPE_UBYTE4 || e.Type == D3DDECLTYPE_D3DCOLOR))
                indices = {&e, 0};
            break;
        case D3DDECLUSAGE_NORMAL:
            if (e.UsageIndex == 0 && floats >= 3)
                normal = {&e, 3};
            break;
        case D3DDECLUSAGE_PSIZE:
            if (e.UsageIndex == 0 && floats >= 1)
                psize = {&e, 1};
            break;
        case D3DDECLUSAGE_COLOR:
            if (e.Type == D3DDECLTYPE_D3DCOLOR && e.UsageIndex < 2)
                (e.UsageIndex == 0 ? diffuse : specular) = {&e, 0};
            break;
        case D3DDECLUSAGE_TEXCOORD:
            if (e.UsageIndex < 8 && (floats > 0 || e.Type == D3DDECLTYPE_SHORT2 || e.Type == D3DDECLTYPE_SHORT4))
                texcoords[e.UsageIndex] = {&e, floats ? floats : (e.Type == D3DDECLTYPE_SHORT2 ? 2u : 4u)};
            break;
        default:
            break;
        }
    }
    if (!position.element) {
        *why = "no position";
        return false;
    }
    // The flexible format of the packed vertex.
    DWORD fvf = pretransformed ? D3DFVF_XYZRHW : D3DFVF_XYZ;
    if (!pretransformed && indices.element) {
        weights.floats = weights.element ? std::min<UINT>(weights.floats, 3) : 0;
        fvf = (4 + 2 * (weights.floats + 1)) | D3DFVF_LASTBETA_UBYTE4;  // the indices the last element
    } else if (!pretransformed && weights.element) {
        fvf = 4 + 2 * std::min<UINT>(weights.floats, 4);  // XYZB1 .. XYZB4
    }
    if (normal.element)
        fvf |= D3DFVF_NORMAL;
    if (psize.element)
        fvf |= D3DFVF_PSIZE;
    if (diffuse.element)
        fvf |= D3DFVF_DIFFUSE;
    if (specular.element)
        fvf |= D3DFVF_SPECULAR;
    UINT sets = 0;
    for (UINT i = 0; i < 8; ++i)
        if (texcoords[i].element)
            sets = i + 1;
    fvf |= sets << D3DFVF_TEXCOUNT_SHIFT;
    for (UINT i = 0; i < sets; ++i) {
        if (!texcoords[i].element)
            texcoords[i].floats = 2;  // a gap in the sets: zeros
        static const DWORD sizeCode[] = {0, 3, 0, 1, 2};
        fvf |= sizeCode[texcoords[i].floats] << (16 + 2 * i);
    }
    std::vector<const Part*> order = {&position};
    if (!pretransformed && weights.element && weights.floats > 0)
        order.push_back(&weights);
    if (!pretransformed && indices.element)
        order.push_back(&indices);
    for (const Part* p : {&normal, &psize, &diffuse, &specular})
        if (p->element)
            order.push_back(p);
    for (UINT i = 0; i < sets; ++i)
        order.push_back(&texcoords[i]);
    UINT stride = 0;
    for (const Part* p : order)
        stride += p->floats ? 4 * p->floats : 4;

    call->fvf = fvf;
    call->stride = stride;
    call->vertexCount = count;
    call->vertices.assign(size_t(count) * stride, 0);
    for (UINT v = 0; v < count; ++v) {
        uint8_t* out = &call->vertices[size_t(v) * stride];
        for (const Part* p : order) {
            const UINT bytes = p->floats ? 4 * p->floats : 4;
            if (p->element) {
                const D3DVERTEXELEMENT9& e = *p->element;
                const uint8_t* in = streams[e.Stream].bytes + size_t(v) * streams[e.Stream].stride + e.Offset;
                if (e.Type == D3DDECLTYPE_SHORT2 || e.Type == D3DDECLTYPE_SHORT4) {
                    for (UINT k = 0; k < p->floats; ++k) {
                        int16_t value;
                        std::memcpy(&value, in + 2 * k, 2);
                        const float f = float(value);
                        std::memcpy(out + 4 * k, &f, 4);
                    }
                } else if (p->floats) {
                    const UINT have = FloatCount(e.Type);
                    std::memcpy(out, in, 4 * size_t(std::min(have, p->floats)));
                    if (p == &position && !pretransformed && have == 4) {
                        // A fourth element divides, as a homogeneous point does.
                        float xyzw[4];
                        std::memcpy(xyzw, in, 16);
                        if (xyzw[3] != 0.0f && xyzw[3] != 1.0f)
                            for (int k = 0; k < 3; ++k)
                                xyzw[k] /= xyzw[3];
                        std::memcpy(out, xyzw, 12);
                    }
                } else if (p == &indices) {
                    PackIndices(e, in, out);
                } else {
                    std::memcpy(out, in, 4);
                }
            }
            out += bytes;
        }
    }
    return true;
}

}  // namespace platform::d3d9
