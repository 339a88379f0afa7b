// Texture stages as a fragment program: each stage's colour and alpha
// operation with its arguments, clamped as the API clamps every stage; the
// result goes to the current colour or the temporary register; the
// specular colour and fog follow the last stage.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/d3d9/D3D9GLStages.h"
#include "platform/d3d9/D3D9StateValues.h"
#include "platform/win32/Debug.h"

namespace platform::d3d9 {

namespace {

// The mask strips the complement and alpha-replicate flags, so an inverted texture argument still
// counts as a texture read.
bool ReadsTexture(DWORD arg) { return (arg & D3DTA_SELECTMASK) == D3DTA_TEXTURE; }

// The arguments an operation reads, in the order arg0, arg1, arg2.
void UsedArguments(DWORD op, bool used[3])
{
    // Only the two three-operand operations read arg0. The other two tests work by exclusion, so
    // an operation not named here counts as reading both arg1 and arg2.
    used[0] = op == D3DTOP_MULTIPLYADD || op == D3DTOP_LERP;
    used[1] = op != D3DTOP_SELECTARG2 && op != D3DTOP_DISABLE;
    used[2] = op != D3DTOP_SELECTARG1 && op != D3DTOP_DISABLE;
}

// Builds a GLSL vec4 expression that stays one operand, because Operation appends ".a" or ".rgb"
// to it and multiplies it without adding brackets.
std::string Arg(DWORD arg, UINT stage)
{
    const std::string s = std::to_string(stage);
    std::string x;
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: x = "diffuse"; break;
    case D3DTA_TEXTURE: x = "tex" + s; break;
    case D3DTA_TFACTOR: x = "tfactor"; break;
    case D3DTA_SPECULAR: x = "specular"; break;
    case D3DTA_TEMP: x = "temp"; break;
    case D3DTA_CONSTANT: x = "constant[" + s + "]"; break;
    default: x = "current"; break;
    }
    // Complement comes before replicate, so both flags on stage 0's texture give "vec4((vec4(1.0)
    // - tex0).a)", one minus the alpha in all four components.
    if (arg & D3DTA_COMPLEMENT)
        x = "(vec4(1.0) - " + x + ")";
    if (arg & D3DTA_ALPHAREPLICATE)
        x = "vec4(" + x + ".a)";
    return x;
}

// One operation as a vec4 expression.
std::string Operation(DWORD op, const std::string& a0, const std::string& a1, const std::string& a2, UINT stage)
{
    // The sums and products below are returned without outer brackets; StageProgramSource wraps
    // them before it takes a component or clamps.
    const std::string t = "tex" + std::to_string(stage);
    switch (op) {
    case D3DTOP_SELECTARG1: return a1;
    case D3DTOP_SELECTARG2: return a2;
    case D3DTOP_MODULATE: return a1 + " * " + a2;
    case D3DTOP_MODULATE2X: return "2.0 * " + a1 + " * " + a2;
    case D3DTOP_MODULATE4X: return "4.0 * " + a1 + " * " + a2;
    case D3DTOP_ADD: return a1 + " + " + a2;
    case D3DTOP_ADDSIGNED: return a1 + " + " + a2 + " - vec4(0.5)";
    case D3DTOP_ADDSIGNED2X: return "2.0 * (" + a1 + " + " + a2 + " - vec4(0.5))";
    case D3DTOP_SUBTRACT: return a1 + " - " + a2;
    case D3DTOP_ADDSMOOTH: return a1 + " + " + a2 + " - " + a1 + " * " + a2;
    // mix(x, y, f) is x * (1 - f) + y * f, so arg2 goes first: a factor of 1 gives arg1 and 0
    // gives arg2. The other blends and the lerp keep this order.
    case D3DTOP_BLENDDIFFUSEALPHA: return "mix(" + a2 + ", " + a1 + ", diffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA: return "mix(" + a2 + ", " + a1 + ", " + t + ".a)";
    case D3DTOP_BLENDFACTORALPHA: return "mix(" + a2 + ", " + a1 + ", tfactor.a)";
    // Here arg1 is added unscaled and only arg2 is weighted by the inverse texture alpha.
    case D3DTOP_BLENDTEXTUREALPHAPM: return a1 + " + " + a2 + " * (1.0 - " + t + ".a)";
    case D3DTOP_BLENDCURRENTALPHA: return "mix(" + a2 + ", " + a1 + ", current.a)";
    case D3DTOP_MODULATEALPHA_ADDCOLOR: return a1 + " + " + a1 + ".a * " + a2;
    case D3DTOP_MODULATECOLOR_ADDALPHA: return a1 + " * " + a2 + " + vec4(" + a1 + ".a)";
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR: return a1 + " + (1.0 - " + a1 + ".a) * " + a2;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA: return "(vec4(1.0) - " + a1 + ") * " + a2 + " + vec4(" + a1 + ".a)";
    case D3DTOP_DOTPRODUCT3:
        // Each colour is expanded from 0..1 to -1..1 before the dot product: (1.0, 0.5, 0.5)
        // becomes (1, 0, 0), and with itself gives 1 in all four components.
        return "vec4(dot(2.0 * " + a1 + ".rgb - vec3(1.0), 2.0 * " + a2 + ".rgb - vec3(1.0)))";
    case D3DTOP_MULTIPLYADD: return a0 + " + " + a1 + " * " + a2;
    case D3DTOP_LERP: return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
    default: return "current";  // bump and premodulate stages pass the current value on
    }
}

// The operation of one half of a stage; one that reads the texture of a
// stage without one passes the current value on, as the combiner does.
std::string Half(const std::array<DWORD, D3DTSS_LAST + 1>& s, bool alpha, UINT stage, bool hasTexture)
{
    DWORD op = s[alpha ? D3DTSS_ALPHAOP : D3DTSS_COLOROP];
    const DWORD args[3] = {s[alpha ? D3DTSS_ALPHAARG0 : D3DTSS_COLORARG0], s[alpha ? D3DTSS_ALPHAARG1 : D3DTSS_COLORARG1],
                           s[alpha ? D3DTSS_ALPHAARG2 : D3DTSS_COLORARG2]};
    if (op == D3DTOP_DISABLE)
        return "current";
    bool used[3];
    UsedArguments(op, used);
    bool readsTexture = op == D3DTOP_BLENDTEXTUREALPHA || op == D3DTOP_BLENDTEXTUREALPHAPM;
    // Only arguments the operation reads count: a stage selecting a diffuse arg2 still runs
    // without a texture, even if its unused arg1 names the texture.
    for (int k = 0; k < 3; ++k)
        readsTexture |= used[k] && ReadsTexture(args[k]);
    if (readsTexture && !hasTexture)
        return "current";
    return Operation(op, Arg(args[0], stage), Arg(args[1], stage), Arg(args[2], stage), stage);
}

}  // namespace

bool StagesNeedProgram(const DeviceState& state, UINT stages)
{
    // The stage states are tested without regard to use: a temporary or specular argument asks for
    // the program even where the stage's operation does not read it.
    for (UINT i = 0; i < stages && i < 8; ++i) {
        const auto& s = state.stageStates[i];
        if (s[D3DTSS_RESULTARG] == D3DTA_TEMP)
            return true;
        for (uint32_t op : {D3DTSS_COLOROP, D3DTSS_ALPHAOP})
            if (s[op] == D3DTOP_PREMODULATE || s[op] == D3DTOP_BUMPENVMAP || s[op] == D3DTOP_BUMPENVMAPLUMINANCE)
                return true;
        for (uint32_t arg : {D3DTSS_COLORARG0, D3DTSS_COLORARG1, D3DTSS_COLORARG2, D3DTSS_ALPHAARG0, D3DTSS_ALPHAARG1,
                             D3DTSS_ALPHAARG2}) {
            const DWORD which = s[arg] & D3DTA_SELECTMASK;
            if (which == D3DTA_SPECULAR || which == D3DTA_TEMP)
                return true;
        }
    }
    return false;
}

std::string StageProgramSource(const DeviceState& state, const StageProgramInputs& in)
{
    const UINT stages = std::min<UINT>(in.stages, 8);
    // Factors, constants and bump values are uniforms, not literals, so changing them leaves the
    // source the same and Use finds the program it already built.
    std::string src = "#version 120\nuniform vec4 tfactor;\nuniform vec4 constant[8];\nuniform vec4 bump[8];\n"
                      "uniform vec2 luminance[8];\n";
    // Samplers are separate names, not an array, because their types can differ from stage to
    // stage. Use points each s<i> at texture unit i.
    for (UINT i = 0; i < stages; ++i)
        src += std::string("uniform ") + (in.cube[i] ? "samplerCube" : "sampler2D") + " s" + std::to_string(i) + ";\n";
    // Stage 0 has no earlier result, so its current colour is the diffuse colour; the temporary
    // register reads as zero until a stage writes it.
    src += "void main()\n{\n    vec4 diffuse = gl_Color, specular = gl_SecondaryColor;\n"
           "    vec4 current = diffuse, temp = vec4(0.0);\n";
    for (UINT i = 0; i < stages; ++i) {
        const auto& s = state.stageStates[i];
        // For stage 0 the previous index is 0 only to stay in range; the i > 0 tests below keep it
        // from being used.
        const std::string n = std::to_string(i), p = std::to_string(i ? i - 1 : 0);
        const auto& prev = state.stageStates[i ? i - 1 : 0];
        const bool afterBump = i > 0 && (prev[D3DTSS_COLOROP] == D3DTOP_BUMPENVMAP ||
                                         prev[D3DTSS_COLOROP] == D3DTOP_BUMPENVMAPLUMINANCE);
        const bool afterPremodulate = i > 0 && prev[D3DTSS_COLOROP] == D3DTOP_PREMODULATE;
        // This stage's texture; after a bump stage its coordinates move by
        // the bump stage's texel through that stage's matrix.
        src += "    vec4 coord" + n + " = gl_TexCoord[" + n + "];\n";
        // Use packs the matrix as 00, 01, 10, 11, so .xz moves s and .yw moves t. A texel of (0.5,
        // 0) with entry 00 at 0.1 moves s by 0.05. The shift is multiplied by q because
        // texture2DProj divides by q afterwards.
        if (afterBump && in.texture[i - 1])
            src += "    coord" + n + ".st += vec2(dot(tex" + p + ".rg, bump[" + p + "].xz), dot(tex" + p + ".rg, bump[" + p +
                   "].yw)) * coord" + n + ".q;\n";
        // The variable must exist even without a texture, since the luminance and premodulate
        // lines below may still assign to it.
        if (!in.texture[i])
            src += "    vec4 tex" + n + " = vec4(1.0);\n";
        else if (in.cube[i])
            src += "    vec4 tex" + n + " = textureCube(s" + n + ", coord" + n + ".stp);\n";
        else
            src += "    vec4 tex" + n + " = texture2DProj(s" + n + ", coord" + n + ");\n";
        // The bump texel's blue, scaled and offset, dims this stage's colour but not its alpha:
        // blue 0.5, scale 1 and offset 0.25 give a factor of 0.75.
        if (afterBump && prev[D3DTSS_COLOROP] == D3DTOP_BUMPENVMAPLUMINANCE && in.texture[i - 1])
            src += "    tex" + n + ".rgb *= clamp(tex" + p + ".b * luminance[" + p + "].x + luminance[" + p +
                   "].y, 0.0, 1.0);\n";
        // The premodulate stage itself only passed the current value on; its effect happens here,
        // as its texel multiplies this stage's texel.
        if (afterPremodulate && in.texture[i - 1])
            src += "    tex" + n + " *= tex" + p + ";\n";
        std::string result;
        if (s[D3DTSS_COLOROP] == D3DTOP_DOTPRODUCT3) {
            // The dot product goes to alpha as well.
            result = "clamp(" + Half(s, false, i, in.texture[i]) + ", 0.0, 1.0)";
        } else {
            // Both halves go into one assignment, so the alpha half still reads the current value
            // from before this stage's colour was written.
            result = "clamp(vec4((" + Half(s, false, i, in.texture[i]) + ").rgb, (" + Half(s, true, i, in.texture[i]) +
                     ").a), 0.0, 1.0)";
        }
        src += std::string("    ") + (s[D3DTSS_RESULTARG] == D3DTA_TEMP ? "temp" : "current") + " = " + result + ";\n";
    }
    // Only the current register reaches the output; a value left in temp by the last stage is not
    // shown.
    src += "    vec4 colour = current;\n";
    if (in.specular)
        src += "    colour.rgb = clamp(colour.rgb + specular.rgb, 0.0, 1.0);\n";
    // The factor is the share of the unfogged colour that remains, and alpha is untouched. Linear
    // fog uses gl_Fog.scale, which is 1 / (end - start): from 10 to 20, a coordinate of 15 gives
    // 0.5. A nonzero equation other than the two exponential ones is taken as linear.
    if (in.fogEquation) {
        std::string f;
        if (in.fogEquation == GL_EXP)
            f = "exp(-gl_Fog.density * gl_FogFragCoord)";
        else if (in.fogEquation == GL_EXP2)
            f = "exp(-pow(gl_Fog.density * gl_FogFragCoord, 2.0))";
        else
            f = "(gl_Fog.end - gl_FogFragCoord) * gl_Fog.scale";
        src += "    colour.rgb = mix(gl_Fog.color.rgb, colour.rgb, clamp(" + f + ", 0.0, 1.0));\n";
    }
    src += "    gl_FragColor = colour;\n}\n";
    return src;
}

// Deleting names needs their context current. After Forget the map is empty and no GL call is made
// here.
StagePrograms::~StagePrograms()
{
    for (const auto& [source, program] : m_programs)
        if (program)
            glDeleteProgram(program);
}

void StagePrograms::UseNone() { glUseProgram(0); }

bool StagePrograms::Use(const std::string& source, const DeviceState& state)
{
    // The whole source text is the key, so states that yield the same text share one program.
    auto found = m_programs.find(source);
    if (found == m_programs.end()) {
        GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
        const char* text = source.c_str();
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        GLuint program = 0;
        if (ok) {
            program = glCreateProgram();
            glAttachShader(program, shader);
            glLinkProgram(program);
            glGetProgramiv(program, GL_LINK_STATUS, &ok);
            if (!ok) {
                glDeleteProgram(program);
                program = 0;
            }
        }
        if (!program) {
            char log[512] = {};
            glGetShaderInfoLog(shader, sizeof log, nullptr, log);
            OutputDebugStringA((std::string("d3d9: texture-stage program refused: ") + log + "\n").c_str());
        }
        // A linked program keeps its attached shader alive; GL frees it when that program is
        // deleted.
        glDeleteShader(shader);
        // A failure is stored as 0, so the same source is neither compiled nor logged again on
        // later draws.
        found = m_programs.emplace(source, program).first;
    }
    const GLuint program = found->second;
    // glUniform calls act on the current program, so this must come before the uploads below. With
    // 0 it also clears the program of an earlier draw.
    glUseProgram(program);
    if (!program)
        return false;
    float v[4];
    Colour(state.renderStates[D3DRS_TEXTUREFACTOR], v);
    glUniform4fv(glGetUniformLocation(program, "tfactor"), 1, v);
    // All eight stages are uploaded on every call, as the values are not part of the key. Uniforms
    // the program does not use have location -1, which GL ignores.
    for (int i = 0; i < 8; ++i) {
        const auto& s = state.stageStates[i];
        std::string n = "[";
        n += std::to_string(i);
        n += ']';
        Colour(s[D3DTSS_CONSTANT], v);
        glUniform4fv(glGetUniformLocation(program, ("constant" + n).c_str()), 1, v);
        // This order must match the .xz and .yw swizzles in StageProgramSource.
        const float m[4] = {AsFloat(s[D3DTSS_BUMPENVMAT00]), AsFloat(s[D3DTSS_BUMPENVMAT01]),
                            AsFloat(s[D3DTSS_BUMPENVMAT10]), AsFloat(s[D3DTSS_BUMPENVMAT11])};
        glUniform4fv(glGetUniformLocation(program, ("bump" + n).c_str()), 1, m);
        glUniform2f(glGetUniformLocation(program, ("luminance" + n).c_str()), AsFloat(s[D3DTSS_BUMPENVLSCALE]),
                    AsFloat(s[D3DTSS_BUMPENVLOFFSET]));
        const char samplerName[3] = {'s', static_cast<char>('0' + i), '\0'};
        const GLint sampler = glGetUniformLocation(program, samplerName);
        if (sampler >= 0)
            glUniform1i(sampler, i);
    }
    return true;
}

}  // namespace platform::d3d9
