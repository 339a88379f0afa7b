// Shader assembly and HLSL compilation, recorded rather than run: the token
// stream carries the version and the source; HLSL's top-level constants are
// parsed into a constant table that writes the device's registers.
#include <cctype>
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/d3d9/D3D9Impl.h"
#include "platform/crt/RegularFile.h"
#include "platform/d3dx9/D3DX9.h"

using platform::d3d9::LogLine;
using platform::d3d9::Refuse;

namespace {

// A null `out` counts as success, so callers can pass an optional output straight through. The
// caller owns the buffer created here. A size of zero still creates a buffer but skips the copy.
HRESULT MakeBuffer(const void* data, size_t size, ID3DXBuffer** out)
{
    if (!out)
        return D3D_OK;
    HRESULT hr = D3DXCreateBuffer(DWORD(size), out);
    if (SUCCEEDED(hr) && size)
        std::memcpy((*out)->GetBufferPointer(), data, size);
    return hr;
}

// The extra byte copies the terminating NUL, so the error buffer can be read as a C string. The
// result of MakeBuffer is not looked at: the caller gets the code for the failed shader either
// way.
HRESULT Fail(const std::string& text, ID3DXBuffer** errors)
{
    if (errors)
        MakeBuffer(text.c_str(), text.size() + 1, errors);
    return Refuse(text, D3DXERR_INVALIDDATA);
}

// "vs_2_0", "ps.1.4", "vs_2_a": the version token, or 0.
DWORD VersionToken(const std::string& word)
{
    // Six characters is the shortest accepted form, which also makes the fixed indexes 2 to 4
    // below valid.
    if (word.size() < 6 || (word.compare(0, 2, "vs") != 0 && word.compare(0, 2, "ps") != 0))
        return 0;
    char sep = word[2];
    // Both separators must be the same character: "vs_2_0" and "vs.2.0" pass, "vs_2.0" does not.
    if ((sep != '_' && sep != '.') || word[4] != sep || !std::isdigit(uint8_t(word[3])))
        return 0;
    DWORD major = DWORD(word[3] - '0'), minor;
    std::string rest = word.substr(5);
    // The lettered variants fold into minor 0, so "ps_2_a" and "ps_2_0" give the same token. With
    // major 1 a letter fails for both kinds, because 1.0 is not in the known list.
    if (rest == "a" || rest == "b" || rest == "x" || rest == "sw")
        minor = 0;
    else if (rest.size() == 1 && std::isdigit(uint8_t(rest[0])))
        minor = DWORD(rest[0] - '0');
    else
        return 0;
    bool vertex = word[0] == 'v';
    bool known = vertex ? (major == 1 && minor == 1) || (major == 2 && minor == 0) || (major == 3 && minor == 0)
                        : (major == 1 && minor >= 1 && minor <= 4) || (major == 2 && minor == 0) || (major == 3 && minor == 0);
    if (!known)
        return 0;
    // The two macros differ in the high half of the token, 0xFFFE for vertex and 0xFFFF for pixel;
    // ConstantTable::Write relies on that to choose the device call.
    return vertex ? D3DVS_VERSION(major, minor) : D3DPS_VERSION(major, minor);
}

// Version token, source in a comment token, end token.
std::vector<DWORD> Tokens(DWORD version, const std::string& source)
{
    std::vector<DWORD> tokens{version};
    // Adding 4 rather than 3 leaves room for at least one zero byte after the text: 3 bytes take 1
    // word, 4 bytes take 2. Readers find the end of the source by that zero.
    size_t words = (source.size() + 4) / 4;
    // The low half 0xFFFE marks a comment and the high half holds its length in DWORDs. The cap of
    // 0x7FFF keeps the length within 15 bits; source past 131,068 bytes is left out of the stream.
    tokens.push_back(0xFFFEu | DWORD(std::min<size_t>(words, 0x7FFF) << 16));
    std::vector<DWORD> text(std::min<size_t>(words, 0x7FFF), 0);
    // The smaller of the two sizes bounds the copy, so a short source leaves the zero padding in
    // place and a long one stops at the end of the buffer.
    std::memcpy(text.data(), source.data(), std::min(source.size(), text.size() * 4));
    tokens.insert(tokens.end(), text.begin(), text.end());
    tokens.push_back(0x0000FFFFu);
    return tokens;
}

std::string StripComments(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, "//") == 0) {
            while (i < s.size() && s[i] != '\n')
                ++i;
        } else if (s.compare(i, 2, "/*") == 0) {
            size_t end = s.find("*/", i + 2);
            // This stops on the closing slash, and the loop's own increment then steps past it.
            i = end == std::string::npos ? s.size() : end + 1;
            out += ' ';
            continue;
        }
        // A line comment that runs to the end of the text leaves `i` at the size, where there is
        // no character to copy.
        if (i < s.size())
            out += s[i];
    }
    return out;
}

// One top-level constant as ParseHlsl found it. Its name does double duty: the table hands out a
// pointer to its characters as the handle.
struct Constant {
    std::string name;
    D3DXREGISTER_SET set;
    // `index` is the first register and `count` the registers of the whole array, while `rows` and
    // `columns` describe a single element. For "float4x4 m[3]" they are count 12, rows 4, columns
    // 4, elements 3.
    UINT index, count, rows, columns, elements;
    // Numeric literals of the initializer, flattened in source order; empty when none were found,
    // which makes SetDefaults pass the constant by.
    std::vector<float> defaults;
};

// Rows and columns of a type name; false for types that are not constants.
bool TypeShape(const std::string& type, UINT* rows, UINT* cols, D3DXREGISTER_SET* set)
{
    if (type.rfind("sampler", 0) == 0 || type == "texture") {
        *rows = *cols = 1;
        *set = D3DXRS_SAMPLER;
        // A texture sets the outputs but still returns false, so it gets no entry in the table;
        // samplers do.
        return type != "texture";
    }
    std::string base;
    size_t i = 0;
    // The letters form the base type and what follows is the shape: "float4x4" splits into "float"
    // and "4x4", "int3" into "int" and "3". An empty shape is a scalar, 1 by 1.
    while (i < type.size() && std::isalpha(uint8_t(type[i])))
        base += type[i++];
    if (base != "float" && base != "half" && base != "int" && base != "bool" && base != "double")
        return false;
    *set = base == "bool" ? D3DXRS_BOOL : base == "int" ? D3DXRS_INT4 : D3DXRS_FLOAT4;
    *rows = 1;
    *cols = 1;
    std::string dims = type.substr(i);
    if (dims.size() == 1 && dims[0] >= '1' && dims[0] <= '4')
        *cols = UINT(dims[0] - '0');
    else if (dims.size() == 3 && dims[1] == 'x' && dims[0] >= '1' && dims[0] <= '4' && dims[2] >= '1' && dims[2] <= '4')
        *rows = UINT(dims[0] - '0'), *cols = UINT(dims[2] - '0');
    else if (!dims.empty())
        return false;
    if (*set == D3DXRS_BOOL)
        *rows = *cols = 1;
    return true;
}

// Letters, digits, '_' and '.' build up words, so "ps.1.4" and "0.5" stay whole. Other characters
// except white space become words of their own: "k[2] : register(c5)" gives k, [, 2, ], :,
// register, (, c5, ). ParseHlsl matches on exactly this split, including a minus sign that stands
// apart from its number.
std::vector<std::string> Words(const std::string& s)
{
    std::vector<std::string> words;
    std::string w;
    for (char c : s) {
        if (std::isalnum(uint8_t(c)) || c == '_' || c == '.') {
            w += c;
        } else {
            if (!w.empty())
                words.push_back(w);
            w.clear();
            if (!std::isspace(uint8_t(c)))
                words.push_back(std::string(1, c));
        }
    }
    if (!w.empty())
        words.push_back(w);
    return words;
}

// Parses the statements at brace depth 0: declarations of constants become
// entries; functions are noted so that the entry point can be found.
bool ParseHlsl(const std::string& source, std::vector<Constant>* constants, std::vector<std::string>* functions,
               std::string* error)
{
    std::string text = StripComments(source);
    int depth = 0;
    std::string statement;
    // The next free register, counted separately for each register set, so that a float and a
    // sampler can both sit at index 0. A set not seen before starts at 0.
    std::map<D3DXREGISTER_SET, UINT> next;
    for (char c : text) {
        if (c == '{') {
            if (depth == 0) {
                std::vector<std::string> w = Words(statement);
                // The word before the first "(" is taken as the function's name: "float4
                // main(float4 p : POSITION)" yields "main". A header without "(", such as a
                // struct's, adds nothing.
                for (size_t i = 1; i < w.size(); ++i)
                    if (w[i] == "(" ) {
                        functions->push_back(w[i - 1]);
                        break;
                    }
                // The header must be dropped here, or its words would run into the next statement
                // after the closing brace.
                statement.clear();
            }
            ++depth;
            continue;
        }
        if (c == '}') {
            if (--depth < 0) {
                *error = "unbalanced braces";
                return false;
            }
            continue;
        }
        // Text inside braces is skipped, so locals and struct members do not become constants.
        if (depth > 0)
            continue;
        if (c != ';') {
            statement += c;
            continue;
        }
        std::vector<std::string> w = Words(statement);
        statement.clear();
        // The semicolon that closes a struct lands here, since its header was cleared at the
        // opening brace.
        if (w.empty())
            continue;
        size_t i = 0;
        bool isStatic = false;
        while (i < w.size() && (w[i] == "uniform" || w[i] == "static" || w[i] == "const" || w[i] == "extern")) {
            isStatic |= w[i] == "static";
            ++i;
        }
        // A declaration needs at least a type and a name. Static variables are skipped because
        // HLSL does not expose them to the application, so they need no register.
        if (i + 1 >= w.size() || w[i] == "struct" || w[i] == "typedef" || isStatic)
            continue;
        UINT rows, cols;
        D3DXREGISTER_SET set;
        if (!TypeShape(w[i], &rows, &cols, &set))
            continue;
        Constant k{w[i + 1], set, 0, 0, rows, cols, 1, {}};
        size_t j = i + 2;
        if (j < w.size() && w[j] == "[") {
            // The size must be a literal number; a named size such as "k[N]" is an error, as no
            // macro or constant is evaluated here.
            if (j + 2 >= w.size() || w[j + 2] != "]" || !std::isdigit(uint8_t(w[j + 1][0]))) {
                *error = "bad array size of " + k.name;
                return false;
            }
            k.elements = UINT(std::strtoul(w[j + 1].c_str(), nullptr, 10));
            if (k.elements == 0 || k.elements > 256) {
                *error = "bad array size of " + k.name;
                return false;
            }
            // Steps over "[", the size and "]", so the scan below starts at what follows the
            // array.
            j += 3;
        }
        // Float and integer constants take one register per row, so "float4x4 k[2]" needs 8;
        // samplers and bools take one per element.
        k.count = (set == D3DXRS_SAMPLER || set == D3DXRS_BOOL ? 1 : rows) * k.elements;
        bool placed = false;
        for (; j < w.size(); ++j) {
            if (w[j] == "register" && j + 2 < w.size() && w[j + 1] == "(") {
                const std::string& r = w[j + 2];
                if (r.size() < 2 || !std::isdigit(uint8_t(r[1]))) {
                    *error = "bad register of " + k.name;
                    return false;
                }
                // Skips the register letter: "c12" gives 12.
                k.index = UINT(std::strtoul(r.c_str() + 1, nullptr, 10));
                placed = true;
            } else if (w[j] == "=") {
                // Picks the numbers out of the initializer and passes over type names and
                // punctuation, so "= float4(1, 2, -3, 4)" gives 1, 2, -3, 4.
                for (size_t d = j + 1; d < w.size(); ++d) {
                    char* end = nullptr;
                    float v = std::strtof(w[d].c_str(), &end);
                    // The whole word must parse and begin with a digit or a point. Without the
                    // second test strtof would also accept names such as "nan" or "inf".
                    if (end && *end == '\0' && !w[d].empty() && (std::isdigit(uint8_t(w[d][0])) || w[d][0] == '.'))
                        k.defaults.push_back(d > 0 && w[d - 1] == "-" ? -v : v);
                }
                // The initializer runs to the end of the statement, so there is nothing left to
                // scan.
                break;
            }
        }
        // Automatic placement continues after the highest register taken so far in the set and
        // does not go back to fill gaps: after a float4x4 at c10, the next unplaced float constant
        // gets c14.
        if (!placed)
            k.index = next[set];
        // The maximum keeps the counter from moving back when an explicit register lies below
        // those already taken.
        next[set] = std::max(next[set], k.index + k.count);
        constants->push_back(std::move(k));
    }
    if (depth != 0) {
        *error = "unbalanced braces";
        return false;
    }
    return true;
}

// Holds the parsed constants and turns each setter into register writes. Scalars, vectors and
// float arrays go through SetFloatArray and matrices through Matrices; both pack values into rows
// of four floats and end in Write. The device is passed to each call and not kept.
class ConstantTable : public platform::d3d9::Object<ID3DXConstantTable> {
public:
    ConstantTable(std::vector<Constant> constants, DWORD version)
        : m_constants(std::move(constants)), m_version(version) {}

    HRESULT GetDesc(D3DXCONSTANTTABLE_DESC* desc) override
    {
        if (!desc)
            return D3DERR_INVALIDCALL;
        *desc = {"vltr recorder", m_version, UINT(m_constants.size())};
        return D3D_OK;
    }
    HRESULT GetConstantDesc(D3DXHANDLE handle, D3DXCONSTANT_DESC* desc, UINT* count) override
    {
        // A handle from this table or a plain name both work. The name placed in the description
        // points into the table, so it must not be used after the table is gone.
        const Constant* k = Find(handle);
        if (!k || !desc)
            return D3DERR_INVALIDCALL;
        *desc = {k->name.c_str(), k->set, k->index, k->count, k->rows, k->columns, k->elements};
        if (count)
            *count = 1;
        return D3D_OK;
    }
    D3DXHANDLE GetConstantByName(D3DXHANDLE parent, const char* name) override
    {
        // Constants have no members here, so a lookup below a parent finds nothing.
        if (parent || !name)
            return nullptr;
        for (const Constant& k : m_constants)
            if (k.name == name)
                return k.name.c_str();
        return nullptr;
    }
    D3DXHANDLE GetConstant(D3DXHANDLE parent, UINT index) override
    {
        if (parent || index >= m_constants.size())
            return nullptr;
        return m_constants[index].name.c_str();
    }
    HRESULT SetDefaults(IDirect3DDevice9* device) override
    {
        // The literals go out as a plain float array, so "float4 k = float4(1, 2, 3, 4);" fills
        // one register. Constants without literals keep whatever the device holds.
        for (const Constant& k : m_constants)
            if (!k.defaults.empty())
                SetFloatArray(device, k.name.c_str(), k.defaults.data(), UINT(k.defaults.size()));
        return D3D_OK;
    }
    HRESULT SetFloat(IDirect3DDevice9* d, D3DXHANDLE h, float v) override { return SetFloatArray(d, h, &v, 1); }
    HRESULT SetInt(IDirect3DDevice9* d, D3DXHANDLE h, int v) override
    {
        // Passes through float because SetFloatArray takes floats; Write converts back when the
        // constant lives in integer or bool registers.
        float f = float(v);
        return SetFloatArray(d, h, &f, 1);
    }
    HRESULT SetBool(IDirect3DDevice9* d, D3DXHANDLE h, BOOL v) override
    {
        float f = v ? 1.0f : 0.0f;
        return SetFloatArray(d, h, &f, 1);
    }
    HRESULT SetVector(IDirect3DDevice9* d, D3DXHANDLE h, const D3DXVECTOR4* v) override
    {
        // Reads four consecutive floats starting at x. For a single float3 constant the fourth is
        // dropped, as it would fall into a second register.
        return v ? SetFloatArray(d, h, &v->x, 4) : D3DERR_INVALIDCALL;
    }
    HRESULT SetMatrix(IDirect3DDevice9* d, D3DXHANDLE h, const D3DXMATRIX* m) override { return SetMatrixArray(d, h, m, 1); }
    HRESULT SetMatrixTranspose(IDirect3DDevice9* d, D3DXHANDLE h, const D3DXMATRIX* m) override
    {
        return SetMatrixTransposeArray(d, h, m, 1);
    }
    // Matrices fill registers column by column (the default column-major
    // packing), so the stored rows are transposed; the transpose setters
    // write rows as they are.
    HRESULT SetMatrixArray(IDirect3DDevice9* d, D3DXHANDLE h, const D3DXMATRIX* m, UINT n) override
    {
        return Matrices(d, h, m, n, true);
    }
    HRESULT SetMatrixTransposeArray(IDirect3DDevice9* d, D3DXHANDLE h, const D3DXMATRIX* m, UINT n) override
    {
        return Matrices(d, h, m, n, false);
    }
    HRESULT SetFloatArray(IDirect3DDevice9* device, D3DXHANDLE handle, const float* values, UINT count) override
    {
        const Constant* k = Find(handle);
        if (!device || !k || !values)
            return Refuse("ID3DXConstantTable: unknown constant or no device");
        if (k->set == D3DXRS_SAMPLER)
            return Refuse("ID3DXConstantTable: " + k->name + " is a sampler");
        // Each register takes `columns` values of the array; the rest of it
        // stays zero, and values past the constant are dropped.
        std::vector<float> regs(size_t(k->count) * 4, 0.0f);
        UINT per = k->columns;
        // Value i goes to register i / per, component i % per. For "float3 k[2]" the fourth value
        // starts the second register, and both registers end in 0.
        for (UINT i = 0; i < count && i / per < k->count; ++i)
            regs[size_t(i / per) * 4 + i % per] = values[i];
        // Rounds up to the registers the values reach and limits that to the constant's size. Six
        // values for "float4 k[8]" write 2 registers, the second padded with zeros; the other 6
        // stay untouched on the device.
        UINT used = std::min<UINT>(k->count, (count + per - 1) / per);
        return Write(device, *k, regs.data(), used);
    }

private:
    // Compares the pointer first, which settles a handle from this table without reading text, and
    // then the characters, so callers may pass a name. Null must be turned away beforehand, since
    // comparing a std::string with a null pointer is undefined.
    const Constant* Find(D3DXHANDLE h) const
    {
        if (!h)
            return nullptr;
        for (const Constant& k : m_constants)
            if (k.name.c_str() == h || k.name == h)
                return &k;
        return nullptr;
    }

    HRESULT Matrices(IDirect3DDevice9* device, D3DXHANDLE handle, const D3DXMATRIX* m, UINT n, bool transpose)
    {
        const Constant* k = Find(handle);
        if (!device || !k || !m || k->set != D3DXRS_FLOAT4)
            return Refuse("ID3DXConstantTable: unknown matrix constant");
        UINT per = k->rows;  // registers per matrix
        std::vector<float> regs;
        // Sends whole matrices and stops at the first that does not fit: "float4x4 k[2]" has 8
        // registers, so a third matrix would need 12 and is dropped.
        for (UINT e = 0; e < n && (e + 1) * per <= k->count; ++e)
            for (UINT r = 0; r < per; ++r)
                for (UINT c = 0; c < 4; ++c)
                    regs.push_back(transpose ? m[e].m[c][r] : m[e].m[r][c]);
        // Four floats make a register. If no matrix fitted, the count is 0 and Write succeeds
        // without calling the device.
        return Write(device, *k, regs.data(), UINT(regs.size() / 4));
    }

    // The last step of each setter. `count` is in registers and `regs` must hold four floats for
    // each. Callers limit the count to the constant's own registers, as nothing here checks it
    // again.
    HRESULT Write(IDirect3DDevice9* device, const Constant& k, const float* regs, UINT count)
    {
        if (count == 0)
            return D3D_OK;
        // The high half of the version token tells vertex from pixel, which are separate register
        // files on the device.
        bool vertex = (m_version & 0xFFFF0000u) == 0xFFFE0000u;
        if (k.set == D3DXRS_FLOAT4)
            return vertex ? device->SetVertexShaderConstantF(k.index, regs, count)
                          : device->SetPixelShaderConstantF(k.index, regs, count);
        std::vector<int> ints(size_t(count) * 4);
        // The conversion drops the fraction, so 2.9 becomes 2.
        for (size_t i = 0; i < ints.size(); ++i)
            ints[i] = int(regs[i]);
        if (k.set == D3DXRS_INT4)
            return vertex ? device->SetVertexShaderConstantI(k.index, ints.data(), count)
                          : device->SetPixelShaderConstantI(k.index, ints.data(), count);
        std::vector<BOOL> bools(count);
        for (UINT i = 0; i < count; ++i)
            bools[i] = regs[size_t(i) * 4] != 0.0f;
        // A bool register is a single value, so just the first of each group of four floats
        // counts, and anything other than zero is true.
        return vertex ? device->SetVertexShaderConstantB(k.index, bools.data(), count)
                      : device->SetPixelShaderConstantB(k.index, bools.data(), count);
    }

    // Kept in source order, which is the order of GetConstant's index. The list must not change
    // after construction: handed-out handles point into these names, and moving or erasing an
    // entry would leave them dangling.
    std::vector<Constant> m_constants;
    DWORD m_version;
};

}  // namespace

// The version comes from the first word once comments are removed, so a program may open with a
// comment. The instructions themselves are not checked. Both outputs are cleared first, so a
// failure here leaves no shader.
HRESULT D3DXAssembleShader(const char* source, UINT length, const void*, void*, DWORD, ID3DXBuffer** shader,
                           ID3DXBuffer** errors)
{
    if (shader)
        *shader = nullptr;
    if (errors)
        *errors = nullptr;
    if (!source || !shader)
        return Refuse("D3DXAssembleShader: no source", D3DERR_INVALIDCALL);
    // A length of 0 means the source ends at its NUL.
    std::string text(source, length ? length : std::strlen(source));
    std::vector<std::string> words = Words(StripComments(text));
    DWORD version = words.empty() ? 0 : VersionToken(words[0]);
    // Logged before the version test, so a refused program leaves a line too.
    LogLine("D3DXAssembleShader(" + (words.empty() ? std::string() : words[0]) + ")");
    if (version == 0)
        return Fail("D3DXAssembleShader: the program does not start with a known version", errors);
    // Stores the text as given, comments included; the stripped copy served just to find the
    // version.
    std::vector<DWORD> tokens = Tokens(version, text);
    return MakeBuffer(tokens.data(), tokens.size() * 4, shader);
}

// The profile supplies the version and the source supplies the constants, but neither is
// translated into instructions. The entry name is checked and then dropped: the token stream holds
// just the version and the source.
HRESULT D3DXCompileShader(const char* source, UINT length, const void*, void*, const char* entry, const char* profile,
                          DWORD, ID3DXBuffer** shader, ID3DXBuffer** errors, ID3DXConstantTable** table)
{
    if (shader)
        *shader = nullptr;
    if (errors)
        *errors = nullptr;
    if (table)
        *table = nullptr;
    if (!source || !entry || !profile || !shader)
        return Refuse("D3DXCompileShader: missing argument", D3DERR_INVALIDCALL);
    LogLine(std::string("D3DXCompileShader(") + entry + ", " + profile + ")");
    DWORD version = VersionToken(profile);
    if (version == 0)
        return Fail(std::string("D3DXCompileShader: unknown profile ") + profile, errors);
    std::string text(source, length ? length : std::strlen(source));
    std::vector<Constant> constants;
    std::vector<std::string> functions;
    std::string error;
    if (!ParseHlsl(text, &constants, &functions, &error))
        return Fail("D3DXCompileShader: " + error, errors);
    // ParseHlsl notes names at an opening brace, so a mere prototype of the entry point does not
    // satisfy this test.
    if (std::find(functions.begin(), functions.end(), entry) == functions.end())
        return Fail(std::string("D3DXCompileShader: entry point ") + entry + " not found", errors);
    std::vector<DWORD> tokens = Tokens(version, text);
    HRESULT hr = MakeBuffer(tokens.data(), tokens.size() * 4, shader);
    // The table is optional and is made after the buffer succeeds, so a failed call does not hand
    // one out.
    if (SUCCEEDED(hr) && table)
        *table = new ConstantTable(std::move(constants), version);
    return hr;
}

// Rebuilds the table by parsing the stored source again, following the layout Tokens writes:
// version, comment token, text. The result is a new object, independent of one returned by
// D3DXCompileShader.
HRESULT D3DXGetShaderConstantTable(const DWORD* function, ID3DXConstantTable** table)
{
    if (table)
        *table = nullptr;
    if (!function || !table)
        return Refuse("D3DXGetShaderConstantTable: missing argument", D3DERR_INVALIDCALL);
    // The source sits in the comment token after the version token; only
    // code this layer compiled reaches here, so its length word is ours.
    const DWORD version = function[0];
    const DWORD comment = function[1];
    if ((comment & 0xFFFF) != 0xFFFE)
        return Refuse("D3DXGetShaderConstantTable: no source in the code", D3DXERR_INVALIDDATA);
    const size_t words = comment >> 16;
    const char* text = reinterpret_cast<const char*>(function + 2);
    // Stops at the zero padding, or at the comment's end when the text fills it completely and no
    // zero is left.
    const std::string source(text, strnlen(text, words * 4));
    std::vector<Constant> constants;
    std::vector<std::string> functions;
    std::string error;
    if (!ParseHlsl(source, &constants, &functions, &error))
        return Refuse("D3DXGetShaderConstantTable: " + error, D3DXERR_INVALIDDATA);
    *table = new ConstantTable(std::move(constants), version);
    return D3D_OK;
}

static bool ReadSource(const char* file, std::string* text)
{
    // No shader source comes near this.
    constexpr uint64_t kMaxShaderSourceBytes = uint64_t{4} << 20;
    // A null path counts as a failed read, so both callers need just one test.
    return file && ReadCheckedFile(file, FileReadRule{kMaxShaderSourceBytes, {}}, text);
}

HRESULT D3DXAssembleShaderFromFileA(const char* file, const void* defines, void* include, DWORD flags,
                                    ID3DXBuffer** shader, ID3DXBuffer** errors)
{
    std::string text;
    if (!ReadSource(file, &text))
        return Fail(std::string("D3DXAssembleShaderFromFileA: cannot read ") + (file ? file : "(null)"), errors);
    // An empty file gives length 0, which the callee takes as "measure the string"; c_str() is
    // NUL-terminated, so it still sees an empty program and reports a missing version.
    return D3DXAssembleShader(text.c_str(), UINT(text.size()), defines, include, flags, shader, errors);
}

HRESULT D3DXCompileShaderFromFileA(const char* file, const void* defines, void* include, const char* entry,
                                   const char* profile, DWORD flags, ID3DXBuffer** shader, ID3DXBuffer** errors,
                                   ID3DXConstantTable** table)
{
    std::string text;
    if (!ReadSource(file, &text))
        return Fail(std::string("D3DXCompileShaderFromFileA: cannot read ") + (file ? file : "(null)"), errors);
    return D3DXCompileShader(text.c_str(), UINT(text.size()), defines, include, entry, profile, flags, shader, errors,
                             table);
}

// Returns the profile name for the device's shader level, or null if the device is null, the caps
// query fails or the major version is 0. The names are string literals, so the caller frees
// nothing, and VersionToken accepts each of them.
static const char* Profile(IDirect3DDevice9* device, bool vertex)
{
    D3DCAPS9 caps{};
    if (!device || FAILED(device->GetDeviceCaps(&caps)))
        return nullptr;
    // The low 16 bits hold the major version in the upper byte and the minor in the lower:
    // 0xFFFF0104 becomes 0x0104, major 1 and minor 4, hence "ps_1_4".
    DWORD v = (vertex ? caps.VertexShaderVersion : caps.PixelShaderVersion) & 0xFFFF;
    DWORD major = v >> 8, minor = v & 0xFF;
    if (vertex)
        return major >= 3 ? "vs_3_0" : major == 2 ? "vs_2_0" : major == 1 ? "vs_1_1" : nullptr;
    if (major >= 3)
        return "ps_3_0";
    if (major == 2)
        return "ps_2_0";
    if (major == 1)
        return minor >= 4 ? "ps_1_4" : minor == 3 ? "ps_1_3" : minor == 2 ? "ps_1_2" : "ps_1_1";
    return nullptr;
}

const char* D3DXGetVertexShaderProfile(IDirect3DDevice9* device) { return Profile(device, true); }
const char* D3DXGetPixelShaderProfile(IDirect3DDevice9* device) { return Profile(device, false); }
