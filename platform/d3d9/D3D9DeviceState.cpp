// The device's state tables, their numbering and their documented defaults.
#include <cstring>

#include "platform/d3d9/D3D9Impl.h"

namespace platform::d3d9 {

namespace {

// Keeps the numbering and default values of the device's render, texture stage and sampler states.
// One table of state and value pairs serves three uses: Reset copies it into renderStates,
// IsRenderState takes membership in it as validity, and DocumentedRenderStateDefault looks single
// values up. The constructor runs Reset, so a new object already holds defaults. Float settings
// are stored as their raw bits in a DWORD, and transforms are stored sparsely, with Transform
// supplying identity for those not set.
DWORD FloatBits(float f)
{
    DWORD d;
    // Copies the bits instead of converting the number: 1.0f becomes 0x3F800000, where a cast
    // would give 1.
    std::memcpy(&d, &f, 4);
    return d;
}

// Reset uses state as a direct index into renderStates, so an entry must not exceed D3DRS_LAST.
struct StateDefault {
    uint32_t state;
    DWORD value;
};

// Every render state the API defines, with its default; ZENABLE follows the
// automatic depth buffer and is set in Reset.
const StateDefault kRenderStateDefaults[] = {
    {D3DRS_ZENABLE, D3DZB_FALSE}, {D3DRS_FILLMODE, D3DFILL_SOLID}, {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
    {D3DRS_ZWRITEENABLE, 1}, {D3DRS_ALPHATESTENABLE, 0}, {D3DRS_LASTPIXEL, 1},
    {D3DRS_SRCBLEND, D3DBLEND_ONE}, {D3DRS_DESTBLEND, D3DBLEND_ZERO}, {D3DRS_CULLMODE, D3DCULL_CCW},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL}, {D3DRS_ALPHAREF, 0}, {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
    {D3DRS_DITHERENABLE, 0}, {D3DRS_ALPHABLENDENABLE, 0}, {D3DRS_FOGENABLE, 0},
    {D3DRS_SPECULARENABLE, 0}, {D3DRS_FOGCOLOR, 0}, {D3DRS_FOGTABLEMODE, D3DFOG_NONE},
    {D3DRS_FOGSTART, FloatBits(0.0f)}, {D3DRS_FOGEND, FloatBits(1.0f)}, {D3DRS_FOGDENSITY, FloatBits(1.0f)},
    {D3DRS_RANGEFOGENABLE, 0}, {D3DRS_STENCILENABLE, 0}, {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP}, {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILFUNC, D3DCMP_ALWAYS}, {D3DRS_STENCILREF, 0}, {D3DRS_STENCILMASK, 0xFFFFFFFF},
    {D3DRS_STENCILWRITEMASK, 0xFFFFFFFF}, {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
    {128, 0}, {129, 0}, {130, 0}, {131, 0}, {132, 0}, {133, 0}, {134, 0}, {135, 0},
    {D3DRS_CLIPPING, 1}, {D3DRS_LIGHTING, 1}, {D3DRS_AMBIENT, 0}, {D3DRS_FOGVERTEXMODE, D3DFOG_NONE},
    {D3DRS_COLORVERTEX, 1}, {D3DRS_LOCALVIEWER, 1}, {D3DRS_NORMALIZENORMALS, 0},
    {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1}, {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
    {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL}, {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL},
    {D3DRS_VERTEXBLEND, D3DVBF_DISABLE}, {D3DRS_CLIPPLANEENABLE, 0}, {D3DRS_POINTSIZE, FloatBits(1.0f)},
    {D3DRS_POINTSIZE_MIN, FloatBits(1.0f)}, {D3DRS_POINTSPRITEENABLE, 0}, {D3DRS_POINTSCALEENABLE, 0},
    {D3DRS_POINTSCALE_A, FloatBits(1.0f)}, {D3DRS_POINTSCALE_B, FloatBits(0.0f)},
    {D3DRS_POINTSCALE_C, FloatBits(0.0f)}, {D3DRS_MULTISAMPLEANTIALIAS, 1},
    {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFF}, {D3DRS_PATCHEDGESTYLE, 0}, {D3DRS_DEBUGMONITORTOKEN, 0},
    {D3DRS_POINTSIZE_MAX, FloatBits(64.0f)}, {D3DRS_INDEXEDVERTEXBLENDENABLE, 0},
    {D3DRS_COLORWRITEENABLE, 0xF}, {D3DRS_TWEENFACTOR, FloatBits(0.0f)}, {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {D3DRS_POSITIONDEGREE, 3}, {D3DRS_NORMALDEGREE, 1}, {D3DRS_SCISSORTESTENABLE, 0},
    {D3DRS_SLOPESCALEDEPTHBIAS, 0}, {D3DRS_ANTIALIASEDLINEENABLE, 0},
    {D3DRS_MINTESSELLATIONLEVEL, FloatBits(1.0f)}, {D3DRS_MAXTESSELLATIONLEVEL, FloatBits(1.0f)},
    {D3DRS_ADAPTIVETESS_X, FloatBits(0.0f)}, {D3DRS_ADAPTIVETESS_Y, FloatBits(0.0f)},
    {D3DRS_ADAPTIVETESS_Z, FloatBits(1.0f)}, {D3DRS_ADAPTIVETESS_W, FloatBits(0.0f)},
    {D3DRS_ENABLEADAPTIVETESSELLATION, 0}, {D3DRS_TWOSIDEDSTENCILMODE, 0},
    {D3DRS_CCW_STENCILFAIL, D3DSTENCILOP_KEEP}, {D3DRS_CCW_STENCILZFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_CCW_STENCILPASS, D3DSTENCILOP_KEEP}, {D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS},
    {D3DRS_COLORWRITEENABLE1, 0xF}, {D3DRS_COLORWRITEENABLE2, 0xF}, {D3DRS_COLORWRITEENABLE3, 0xF},
    {D3DRS_BLENDFACTOR, 0xFFFFFFFF}, {D3DRS_SRGBWRITEENABLE, 0}, {D3DRS_DEPTHBIAS, 0},
    {198, 0}, {199, 0}, {200, 0}, {201, 0}, {202, 0}, {203, 0}, {204, 0}, {205, 0},
    {D3DRS_SEPARATEALPHABLENDENABLE, 0}, {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE},
    {D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO}, {D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD},
};

// Scans the whole table because the numbering has gaps: 10, between D3DRS_SHADEMODE (9) and
// D3DRS_ZWRITEENABLE (14), is refused.
bool DefinedRenderState(uint32_t s)
{
    for (const StateDefault& d : kRenderStateDefaults)
        if (d.state == s)
            return true;
    return false;
}

}  // namespace

bool DeviceState::IsRenderState(uint32_t state) { return state <= D3DRS_LAST && DefinedRenderState(state); }

bool DeviceState::IsStageState(uint32_t t)
{
    // Only 1 to 11 are contiguous; the later states are named singly so that the numbers between
    // them, such as 12 or 25, are refused.
    return (t >= D3DTSS_COLOROP && t <= D3DTSS_TEXCOORDINDEX) || t == D3DTSS_BUMPENVLSCALE ||
           t == D3DTSS_BUMPENVLOFFSET || t == D3DTSS_TEXTURETRANSFORMFLAGS || t == D3DTSS_COLORARG0 ||
           t == D3DTSS_ALPHAARG0 || t == D3DTSS_RESULTARG || t == D3DTSS_CONSTANT;
}

bool DeviceState::IsSamplerState(uint32_t t) { return t >= D3DSAMP_ADDRESSU && t <= D3DSAMP_LAST; }

DeviceState::DeviceState() { Reset(false); }

void DeviceState::Reset(bool autoDepth)
{
    // Numbers absent from the table read as zero after this.
    renderStates.fill(0);
    for (const StateDefault& d : kRenderStateDefaults)
        renderStates[d.state] = d.value;
    // Must follow the loop, which has just written the table's D3DZB_FALSE to this slot.
    renderStates[D3DRS_ZENABLE] = autoDepth ? D3DZB_TRUE : D3DZB_FALSE;
    for (uint32_t i = 0; i < D3D_MAX_TEXTURE_STAGES; ++i) {
        auto& s = stageStates[i];
        s.fill(0);
        // Only stage 0 starts active. The GL back end stops at the first stage whose colour
        // operation is disabled, so stage 1 ends the chain.
        s[D3DTSS_COLOROP] = i == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        s[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        s[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        s[D3DTSS_ALPHAOP] = i == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Stage 3 reads coordinate set 3; the zero upper 16 bits mean the coordinates pass through
        // without generation.
        s[D3DTSS_TEXCOORDINDEX] = i;
        // D3DTA_CURRENT is 1, so the zero left by fill would select D3DTA_DIFFUSE instead.
        s[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        s[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        s[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    }
    for (auto& s : samplerStates) {
        // Zero already suits the states not set below: an LOD bias of zero bits is also 0.0f.
        s.fill(0);
        s[D3DSAMP_ADDRESSU] = s[D3DSAMP_ADDRESSV] = s[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        s[D3DSAMP_MAGFILTER] = s[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        s[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        s[D3DSAMP_MAXANISOTROPY] = 1;
    }
    // An emptied map makes every transform identity again, see Transform.
    transforms.clear();
    material = {};
    lights.clear();
    lightEnabled.clear();
    fvf = 0;
    // Four floats per register, so 1024 here and 128 below; assign restores the size as well as
    // the values.
    vsConstants.assign(256 * 4, 0.0f);
    psConstants.assign(32 * 4, 0.0f);
}

// Looks up without inserting, so asking for an unset matrix leaves the map unchanged.
D3DMATRIX DeviceState::Transform(uint32_t state) const
{
    auto it = transforms.find(state);
    if (it != transforms.end())
        return it->second;
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

}  // namespace platform::d3d9

namespace platform::d3d9 {

// Answers from the table, not from a device's current state, so D3DRS_ZENABLE gives D3DZB_FALSE
// even after Reset(true). For an unknown state it returns false and leaves *value untouched.
bool DocumentedRenderStateDefault(uint32_t state, DWORD* value)
{
    for (const StateDefault& d : kRenderStateDefaults) {
        if (d.state == state) {
            *value = d.value;
            return true;
        }
    }
    return false;
}

}  // namespace platform::d3d9
