// Fixed-function vertex lighting with the API's own equations, so that range,
// attenuation and spot cones come out as the renderer expects them.
#include <algorithm>
#include <cmath>

#include "platform/d3d9/D3D9Impl.h"
#include "platform/d3d9/D3D9StateValues.h"

namespace platform::d3d9 {

namespace {

void Copy(const D3DCOLORVALUE& c, float out[4])
{
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// Row vector times the matrix; w = 1 for points, 0 for directions.
void Transform(const D3DMATRIX& m, const float in[3], float w, float out[3])
{
    // Translation sits in the fourth row, so w = 0 drops it. The arrays in and out must differ,
    // because out[0] is written before in[0] is read for the next column.
    for (int c = 0; c < 3; ++c)
        out[c] = in[0] * m.m[0][c] + in[1] * m.m[1][c] + in[2] * m.m[2][c] + w * m.m[3][c];
}

float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

bool Normalise(float v[3])
{
    float length = std::sqrt(Dot(v, v));
    // The negated test also catches a NaN length. On false v keeps its old values, and the caller
    // chooses the fallback.
    if (!(length > 0.0f))
        return false;
    for (int c = 0; c < 3; ++c)
        v[c] /= length;
    return true;
}

}  // namespace

// Keeps normals perpendicular to their surfaces when the matrix scales unevenly. For a diagonal of
// 2, 1, 1 the cofactors are 1, 2, 2 and the determinant is 2, which gives 0.5, 1, 1.
D3DMATRIX NormalMatrix(const D3DMATRIX& m)
{
    const auto& a = m.m;
    // Cofactors of the upper 3 x 3; the inverse is their transpose over the
    // determinant, so the inverse transpose is the cofactors themselves.
    float c[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Taking the next two indices cyclically puts the cofactor's sign into the order of
            // the products, so no separate sign factor is needed.
            const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            c[i][j] = a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1];
        }
    const float det = a[0][0] * c[0][0] + a[0][1] * c[0][1] + a[0][2] * c[0][2];
    D3DMATRIX out{};
    out.m[3][3] = 1.0f;
    // A matrix without an inverse, or whose determinant overflowed, falls back to its own upper 3
    // x 3 instead of dividing.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out.m[i][j] = det != 0.0f && std::isfinite(det) ? c[i][j] / det : a[i][j];
    return out;
}

// Moves the lights into view space once, so that Light need not do it for each vertex.
// m_normalView is computed from m_view, so the class must declare m_view first.
VertexLighter::VertexLighter(const DeviceState& state)
    : m_view(state.Transform(D3DTS_VIEW)), m_normalView(NormalMatrix(m_view)), m_material(state.material)
{
    const auto& rs = state.renderStates;
    Colour(rs[D3DRS_AMBIENT], m_ambient);
    m_specular = rs[D3DRS_SPECULARENABLE] != 0;
    m_localViewer = rs[D3DRS_LOCALVIEWER] != 0;
    m_normalize = rs[D3DRS_NORMALIZENORMALS] != 0;
    m_colourVertex = rs[D3DRS_COLORVERTEX] != 0;
    m_diffuseSource = rs[D3DRS_DIFFUSEMATERIALSOURCE];
    m_specularSource = rs[D3DRS_SPECULARMATERIALSOURCE];
    m_ambientSource = rs[D3DRS_AMBIENTMATERIALSOURCE];
    m_emissiveSource = rs[D3DRS_EMISSIVEMATERIALSOURCE];
    for (const auto& [index, on] : state.lightEnabled) {
        auto found = state.lights.find(index);
        if (!on || found == state.lights.end())
            continue;
        const D3DLIGHT9& l = found->second;
        Light9 light{};
        light.type = l.Type;
        Copy(l.Diffuse, light.diffuse);
        Copy(l.Specular, light.specular);
        Copy(l.Ambient, light.ambient);
        const float position[3] = {l.Position.x, l.Position.y, l.Position.z};
        const float direction[3] = {l.Direction.x, l.Direction.y, l.Direction.z};
        Transform(m_view, position, 1.0f, light.position);
        Transform(m_view, direction, 0.0f, light.direction);
        // A point light shines all round, so its direction may be zero. Light needs unit length
        // for the other types, since it treats dot products with the direction as cosines.
        if (l.Type != D3DLIGHT_POINT && !Normalise(light.direction))
            continue;  // a light without a direction lights nothing
        light.range = l.Range;
        light.falloff = l.Falloff;
        light.a0 = l.Attenuation0;
        light.a1 = l.Attenuation1;
        light.a2 = l.Attenuation2;
        light.cosHalfTheta = std::cos(l.Theta * 0.5f);
        light.cosHalfPhi = std::cos(l.Phi * 0.5f);
        m_lights.push_back(light);
    }
}

// The view matrix alone is applied to position and normal, as it was to the lights, so both must
// already be in world space. A null diffuse or specular means the vertex has no such colour.
void VertexLighter::Light(const float position[3], const float normal[3], const D3DCOLOR* diffuse,
                          const D3DCOLOR* specular, float outDiffuse[4], float outSpecular[4]) const
{
    // Material colours, each from the material or from a vertex colour
    // that the vertex has.
    float vertexDiffuse[4], vertexSpecular[4];
    if (diffuse)
        Colour(*diffuse, vertexDiffuse);
    if (specular)
        Colour(*specular, vertexSpecular);
    // The pointer tests send a missing vertex colour back to the material, and also keep the
    // unfilled arrays above from being read.
    auto source = [&](DWORD which, const D3DCOLORVALUE& material, float out[4]) {
        if (m_colourVertex && which == D3DMCS_COLOR1 && diffuse)
            std::copy(vertexDiffuse, vertexDiffuse + 4, out);
        else if (m_colourVertex && which == D3DMCS_COLOR2 && specular)
            std::copy(vertexSpecular, vertexSpecular + 4, out);
        else
            Copy(material, out);
    };
    float cd[4], cs[4], ca[4], ce[4];
    source(m_diffuseSource, m_material.Diffuse, cd);
    source(m_specularSource, m_material.Specular, cs);
    source(m_ambientSource, m_material.Ambient, ca);
    source(m_emissiveSource, m_material.Emissive, ce);

    float p[3], n[3];
    Transform(m_view, position, 1.0f, p);
    Transform(m_normalView, normal, 0.0f, n);
    // A zero normal stays zero, so the vertex gets ambient and emissive light but no diffuse or
    // specular.
    if (m_normalize)
        Normalise(n);
    // Towards the viewer: from the vertex to the camera, or the camera's
    // backward axis for a viewer at infinity.
    float toViewer[3] = {-p[0], -p[1], -p[2]};
    // A vertex exactly at the camera has no direction towards it, so it is treated as if the
    // viewer were at infinity.
    if (!m_localViewer || !Normalise(toViewer)) {
        toViewer[0] = toViewer[1] = 0.0f;
        toViewer[2] = -1.0f;
    }

    float ambient[3] = {}, lit[3] = {}, shine[3] = {};
    for (const Light9& l : m_lights) {
        float toLight[3];
        float attenuation = 1.0f, spot = 1.0f;
        if (l.type == D3DLIGHT_DIRECTIONAL) {
            for (int c = 0; c < 3; ++c)
                toLight[c] = -l.direction[c];
        } else {
            for (int c = 0; c < 3; ++c)
                toLight[c] = l.position[c] - p[c];
            const float distance = std::sqrt(Dot(toLight, toLight));
            if (!(distance <= l.range))
                continue;  // beyond its range a light gives nothing, ambient included
            // With factors 1, 0 and 0.25 and a distance of 2 the divisor is 2, so the light is
            // halved. A divisor of zero or less leaves it at full strength.
            const float divisor = l.a0 + l.a1 * distance + l.a2 * distance * distance;
            attenuation = divisor > 0.0f ? 1.0f / divisor : 1.0f;
            if (!Normalise(toLight))
                toLight[2] = 1.0f;  // the vertex at the light: any direction serves
            if (l.type == D3DLIGHT_SPOT) {
                const float rho = -Dot(toLight, l.direction);
                if (rho <= l.cosHalfPhi)
                    spot = 0.0f;
                else if (rho <= l.cosHalfTheta) {
                    // Here rho is above the outer cosine and no greater than the inner one, so the
                    // divisor is positive. With cosines 0.5 and 0.9 and rho 0.7, t is 0.5, and a
                    // falloff of 2 makes that 0.25.
                    const float t = (rho - l.cosHalfPhi) / (l.cosHalfTheta - l.cosHalfPhi);
                    spot = l.falloff == 1.0f ? t : std::pow(t, l.falloff);
                }
            }
        }
        const float weight = attenuation * spot;
        if (weight <= 0.0f)
            continue;
        const float nDotL = std::max(0.0f, Dot(n, toLight));
        for (int c = 0; c < 3; ++c) {
            ambient[c] += weight * l.ambient[c];
            lit[c] += weight * nDotL * l.diffuse[c];
        }
        // A face turned away from the light gets no highlight, even where the half vector still
        // leans towards its normal.
        if (m_specular && nDotL > 0.0f) {
            float half[3] = {toLight[0] + toViewer[0], toLight[1] + toViewer[1], toLight[2] + toViewer[2]};
            if (Normalise(half)) {
                const float nDotH = std::max(0.0f, Dot(n, half));
                const float power = m_material.Power > 0.0f ? std::pow(nDotH, m_material.Power) : 0.0f;
                for (int c = 0; c < 3; ++c)
                    shine[c] += weight * power * l.specular[c];
            }
        }
    }
    for (int c = 0; c < 3; ++c) {
        const float sum = ca[c] * (m_ambient[c] + ambient[c]) + cd[c] * lit[c] + ce[c];
        outDiffuse[c] = std::clamp(sum, 0.0f, 1.0f);
        outSpecular[c] = m_specular ? std::clamp(cs[c] * shine[c], 0.0f, 1.0f) : 0.0f;
    }
    // Alpha comes from the chosen diffuse colour alone; lights and ambient do not change it.
    outDiffuse[3] = std::clamp(cd[3], 0.0f, 1.0f);
    outSpecular[3] = m_specular ? std::clamp(cs[3], 0.0f, 1.0f) : 0.0f;
}

}  // namespace platform::d3d9
