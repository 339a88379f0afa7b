// The eleven render property kinds of this header: alpha blending and
// testing, dither, fog, material colours, the renderer-specific property,
// shading, specular, stencil, vertex colours, wireframe and the depth
// buffer. Each is streamed, copied, compared and described the same way.
#pragma once

#include <atomic>
#include <cstdint>

#include "NiPoint3.h"
#include "NiProperty.h"

// The debug name of an enumerator: its name from the table, or its number
// when the value lies outside the table.
std::string NiEnumeratorName(const char* const* names, uint32_t count, uint32_t value);

// Every kind overrides these the same way.
#define NI_PROPERTY_KIND_DECLARE(klass)                                                                          \
public:                                                                                                          \
    static const NiTypeRecord ms_RTTI;                                                                           \
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }                                     \
    static NiObject* StreamCreate() { return new klass; }                                                        \
    NiObject* MakeCopy(CloningContext& context) override;                                                        \
    void LoadFromStream(NiStream& stream) override;                                                              \
    void SaveToStream(NiStream& stream) override;                                                                \
    bool IsEquivalent(const NiObject* other) const override;                                                     \
    void AddDebugStrings(NiDebugStrings& lines) const override;

// --- Flag-word kinds (NiPropertyKinds.cpp)

class NiAlphaProperty : public NiProperty {
    // The macro opens the public section, so the enumerations and accessors after it are public up
    // to the private label.
    NI_PROPERTY_KIND_DECLARE(NiAlphaProperty)

    enum AlphaFunction : uint32_t {
        // The numeric values are what the flags word stores in its four-bit blend fields, so
        // reordering them would change the meaning of existing files. Eleven of the sixteen
        // possible values are named.
        ALPHA_ONE, ALPHA_ZERO, ALPHA_SRCCOLOR, ALPHA_INVSRCCOLOR, ALPHA_DESTCOLOR, ALPHA_INVDESTCOLOR,
        ALPHA_SRCALPHA, ALPHA_INVSRCALPHA, ALPHA_DESTALPHA, ALPHA_INVDESTALPHA, ALPHA_SRCALPHASAT,
        ALPHA_MAX_MODES,
    };
    enum TestFunction : uint32_t {
        // Eight values fill the three-bit test field exactly, so any stored test has a name.
        TEST_ALWAYS, TEST_LESS, TEST_EQUAL, TEST_LESSEQUAL, TEST_GREATER, TEST_NOTEQUAL, TEST_GREATEREQUAL,
        TEST_NEVER, TEST_MAX_MODES,
    };
    static const char* const ms_apcBlendNames[ALPHA_MAX_MODES];
    static const char* const ms_apcTestNames[TEST_MAX_MODES];

    // The index must match the position of the class name in kDefaultClasses, because GetDefault
    // finds the shared object by it.
    uint32_t GetType() const override { return ALPHA; }

    // Bit 0 blending, 1-4 source, 5-8 destination, 9 testing, 10-12 test
    // function, 13 no sorter.
    uint16_t GetFlags() const { return m_usFlags; }
    // Replaces the whole word, including bits 14 and 15, which no accessor here reaches.
    void SetFlags(uint16_t flags) { m_usFlags = flags; }
    bool GetAlphaBlending() const { return GetBits(0x0001, 0) != 0; }
    void SetAlphaBlending(bool on) { SetBits(0x0001, 0, on ? 1 : 0); }
    // The cast does not check the range: a flags word from a file can yield 11 to 15, so callers
    // that index a table with the result need their own bound.
    AlphaFunction GetSrcBlendMode() const { return AlphaFunction(GetBits(0x001E, 1)); }
    void SetSrcBlendMode(AlphaFunction mode) { SetBits(0x001E, 1, mode); }
    AlphaFunction GetDestBlendMode() const { return AlphaFunction(GetBits(0x01E0, 5)); }
    void SetDestBlendMode(AlphaFunction mode) { SetBits(0x01E0, 5, mode); }
    bool GetAlphaTesting() const { return GetBits(0x0200, 9) != 0; }
    void SetAlphaTesting(bool on) { SetBits(0x0200, 9, on ? 1 : 0); }
    TestFunction GetTestMode() const { return TestFunction(GetBits(0x1C00, 10)); }
    void SetTestMode(TestFunction mode) { SetBits(0x1C00, 10, mode); }
    bool GetNoSorter() const { return GetBits(0x2000, 13) != 0; }
    // Like the other setters, changes its own field and leaves the remaining bits alone.
    void SetNoSorter(bool on) { SetBits(0x2000, 13, on ? 1 : 0); }
    uint8_t GetTestRef() const { return m_ucTestRef; }
    void SetTestRef(uint8_t ref) { m_ucTestRef = ref; }

private:
    // The mask gives the field in its place within the word and the shift moves it down to bit 0;
    // the two must describe the same field.
    uint32_t GetBits(uint16_t mask, uint32_t shift) const { return (m_usFlags & mask) >> shift; }
    // Clears the field, then inserts the value. The shifted value is masked again, so one that is
    // too wide loses its high bits and does not spill into the neighbouring field. Setting the
    // destination to ALPHA_ZERO on 0x00EC leaves 0x000C, adds 1 << 5 and gives 0x002C.
    void SetBits(uint16_t mask, uint32_t shift, uint32_t value)
    {
        m_usFlags = static_cast<uint16_t>((m_usFlags & ~mask) | ((value << shift) & mask));
    }

    // Blending and testing off, with the blend modes already set: bits 1-4 hold 6, ALPHA_SRCALPHA,
    // and bits 5-8 hold 7, ALPHA_INVSRCALPHA. Switching blending on is then enough for ordinary
    // transparency.
    uint16_t m_usFlags = 0x00EC;
    // Kept outside the flags word and streamed as a byte of its own right after it.
    uint8_t m_ucTestRef = 0;
};

// Dither, shade, specular and wireframe: one switch in bit 0 of a flags
// word whose other bits are streamed and kept.
class NiSwitchProperty : public NiProperty {
public:
    uint16_t GetFlags() const { return m_usFlags; }
    // Sets all sixteen bits, so it also decides the switch in bit 0.
    void SetFlags(uint16_t flags) { m_usFlags = flags; }

protected:
    // There is no default constructor, so each derived kind has to state its starting flags.
    explicit NiSwitchProperty(uint16_t flags) : m_usFlags(flags) {}
    bool GetSwitch() const { return (m_usFlags & 1) != 0; }
    // Touches bit 0 only: 6 becomes 7 when switched on and 6 again when switched off.
    void SetSwitch(bool on) { m_usFlags = static_cast<uint16_t>((m_usFlags & ~1u) | (on ? 1u : 0u)); }
    // The three helpers hold the shared work. The overrides in each derived kind only forward to
    // them, so a change to the stream form of one is a change to all four.
    void LoadSwitch(NiStream& stream);
    void SaveSwitch(NiStream& stream);
    // Expects other to be of the same kind as this object and leaves that test to the base
    // comparison it calls first.
    bool SameSwitch(const NiObject* other) const;

    // Has no initialiser here; the constructor argument supplies the value.
    uint16_t m_usFlags;
};

// Starts switched off. The public accessors only give the protected switch a name that fits the
// kind.
class NiDitherProperty : public NiSwitchProperty {
    NI_PROPERTY_KIND_DECLARE(NiDitherProperty)
    NiDitherProperty() : NiSwitchProperty(0) {}
    uint32_t GetType() const override { return DITHER; }
    bool GetDithering() const { return GetSwitch(); }
    void SetDithering(bool on) { SetSwitch(on); }
};

// The one switch kind that starts on: a shade property nobody has touched, the shared default
// included, reports smooth shading.
class NiShadeProperty : public NiSwitchProperty {
    NI_PROPERTY_KIND_DECLARE(NiShadeProperty)
    NiShadeProperty() : NiSwitchProperty(1) {}
    uint32_t GetType() const override { return SHADE; }
    bool GetSmooth() const { return GetSwitch(); }
    void SetSmooth(bool on) { SetSwitch(on); }
};

// Starts switched off, so specular has to be asked for explicitly.
class NiSpecularProperty : public NiSwitchProperty {
    NI_PROPERTY_KIND_DECLARE(NiSpecularProperty)
    NiSpecularProperty() : NiSwitchProperty(0) {}
    uint32_t GetType() const override { return SPECULAR; }
    bool GetSpecular() const { return GetSwitch(); }
    void SetSpecular(bool on) { SetSwitch(on); }
};

// Starts switched off, like dither and specular.
class NiWireframeProperty : public NiSwitchProperty {
    NI_PROPERTY_KIND_DECLARE(NiWireframeProperty)
    NiWireframeProperty() : NiSwitchProperty(0) {}
    uint32_t GetType() const override { return WIREFRAME; }
    bool GetWireframe() const { return GetSwitch(); }
    void SetWireframe(bool on) { SetSwitch(on); }
};

class NiFogProperty : public NiProperty {
    NI_PROPERTY_KIND_DECLARE(NiFogProperty)

    enum FogFunction : uint32_t { FOG_Z_LINEAR, FOG_RANGE_SQ, FOG_VERTEX_ALPHA, FOG_MAX_FUNCTIONS };
    static const char* const ms_apcFunctionNames[FOG_MAX_FUNCTIONS];

    uint32_t GetType() const override { return FOG; }

    // Bit 0 fog on, bits 1-2 the function.
    uint16_t GetFlags() const { return m_usFlags; }
    // Takes the word in the current layout. Words from older files are rearranged in
    // LoadFromStream and must not be passed in raw.
    void SetFlags(uint16_t flags) { m_usFlags = flags; }
    bool GetFog() const { return (m_usFlags & 1) != 0; }
    void SetFog(bool on) { m_usFlags = static_cast<uint16_t>((m_usFlags & ~1u) | (on ? 1u : 0u)); }
    // Two bits can hold 3, which equals FOG_MAX_FUNCTIONS and is not a function; a word from a
    // file may contain it.
    FogFunction GetFogFunction() const { return FogFunction((m_usFlags >> 1) & 3); }
    void SetFogFunction(FogFunction function)
    {
        // Clears bits 1-2 and inserts the function without disturbing the switch. With fog on,
        // FOG_VERTEX_ALPHA gives 1 | (2 << 1) = 5. A value above 3 is cut to its low two bits.
        m_usFlags = static_cast<uint16_t>((m_usFlags & ~6u) | ((function & 3u) << 1));
    }
    float GetDepth() const { return m_fDepth; }
    void SetDepth(float depth) { m_fDepth = depth; }
    const ColorRGB& GetFogColor() const { return m_kColor; }
    void SetFogColor(const ColorRGB& color) { m_kColor = color; }

private:
    // Fog off with FOG_Z_LINEAR.
    uint16_t m_usFlags = 0;
    // Stored as given, with no range check in the setter or the loader.
    float m_fDepth = 1.0f;
    ColorRGB m_kColor{0.0f, 0.0f, 0.0f};
};

class NiVertexColorProperty : public NiProperty {
    NI_PROPERTY_KIND_DECLARE(NiVertexColorProperty)

    enum SourceVertexMode : uint32_t { SOURCE_IGNORE, SOURCE_EMISSIVE, SOURCE_AMB_DIFF, SOURCE_NUM_MODES };
    // The numbers are written to files as 32-bit values, so new modes belong at the end, before
    // the count.
    enum LightingMode : uint32_t { LIGHTING_E, LIGHTING_E_A_D, LIGHTING_NUM_MODES };
    static const char* const ms_apcSourceNames[SOURCE_NUM_MODES];
    static const char* const ms_apcLightingNames[LIGHTING_NUM_MODES];

    uint32_t GetType() const override { return VERTEX_COLOR; }

    // Streamed and copied; not compared.
    uint16_t GetFlags() const { return m_usFlags; }
    // Does not alter the source or lighting mode: those are separate fields, and nothing here
    // keeps the word in step with them.
    void SetFlags(uint16_t flags) { m_usFlags = flags; }
    SourceVertexMode GetSourceMode() const { return m_eSource; }
    void SetSourceMode(SourceVertexMode mode) { m_eSource = mode; }
    LightingMode GetLightingMode() const { return m_eLighting; }
    void SetLightingMode(LightingMode mode) { m_eLighting = mode; }

private:
    uint16_t m_usFlags = 0;
    // By default the vertex colours are ignored while lighting uses its fuller mode; the two
    // settings are independent.
    SourceVertexMode m_eSource = SOURCE_IGNORE;
    LightingMode m_eLighting = LIGHTING_E_A_D;
};

class NiZBufferProperty : public NiProperty {
    NI_PROPERTY_KIND_DECLARE(NiZBufferProperty)

    // The alpha property's numbering.
    enum TestFunction : uint32_t {
        // The order has to stay equal to NiAlphaProperty::TestFunction, because the debug lines
        // take their names from that class's table.
        TEST_ALWAYS, TEST_LESS, TEST_EQUAL, TEST_LESSEQUAL, TEST_GREATER, TEST_NOTEQUAL, TEST_GREATEREQUAL,
        TEST_NEVER, TEST_MAX_MODES,
    };

    uint32_t GetType() const override { return ZBUFFER; }

    // Bit 0 depth test, bit 1 depth write.
    uint16_t GetFlags() const { return m_usFlags; }
    void SetFlags(uint16_t flags) { m_usFlags = flags; }
    bool GetZBufferTest() const { return (m_usFlags & 1) != 0; }
    // Independent of the write switch: turning the test off leaves bit 1 as it was.
    void SetZBufferTest(bool on) { m_usFlags = static_cast<uint16_t>((m_usFlags & ~1u) | (on ? 1u : 0u)); }
    bool GetZBufferWrite() const { return (m_usFlags & 2) != 0; }
    void SetZBufferWrite(bool on) { m_usFlags = static_cast<uint16_t>((m_usFlags & ~2u) | (on ? 2u : 0u)); }
    TestFunction GetTestFunction() const { return m_eTest; }
    // The function sits in its own field, so setting it does not switch the depth test on.
    void SetTestFunction(TestFunction test) { m_eTest = test; }

private:
    // Test and write both on.
    uint16_t m_usFlags = 3;
    // Also the value left in place when a file is too old to carry a test function.
    TestFunction m_eTest = TEST_LESSEQUAL;
};

// --- Stencil (NiStencilProperty.cpp)

class NiStencilProperty : public NiProperty {
    NI_PROPERTY_KIND_DECLARE(NiStencilProperty)

    // 0 and 7 are swapped against the alpha and depth test functions.
    enum TestFunc : uint32_t {
        // A test value cannot be cast between this enumeration and the other two: 0 means never
        // here and always there. The values from 1 to 6 agree.
        TEST_NEVER, TEST_LESS, TEST_EQUAL, TEST_LESSEQUAL, TEST_GREATER, TEST_NOTEQUAL, TEST_GREATEREQUAL,
        TEST_ALWAYS, TEST_MAX,
    };
    enum Action : uint32_t {
        // ACTION_MAX is the count, not an action; it sizes the name table.
        ACTION_KEEP, ACTION_ZERO, ACTION_REPLACE, ACTION_INCREMENT, ACTION_DECREMENT, ACTION_INVERT, ACTION_MAX,
    };
    // 0 and 3 are separate values although both names include drawing both sides, so a comparison
    // with DRAW_BOTH alone misses the default.
    enum DrawMode : uint32_t { DRAW_CCW_OR_BOTH, DRAW_CCW, DRAW_CW, DRAW_BOTH, DRAW_MAX };
    static const char* const ms_apcTestNames[TEST_MAX];
    static const char* const ms_apcActionNames[ACTION_MAX];
    static const char* const ms_apcDrawModeNames[DRAW_MAX];

    uint32_t GetType() const override { return STENCIL; }

    bool GetStencilOn() const { return m_bEnable; }
    // Only the switch changes. The function, mask and actions keep their values while the stencil
    // is off and apply again once it is on.
    void SetStencilOn(bool on) { m_bEnable = on; }
    TestFunc GetStencilFunction() const { return m_eTest; }
    void SetStencilFunction(TestFunc test) { m_eTest = test; }
    uint32_t GetStencilReference() const { return m_uiRef; }
    // Stored at full width; no mask is applied here.
    void SetStencilReference(uint32_t ref) { m_uiRef = ref; }
    uint32_t GetStencilMask() const { return m_uiMask; }
    void SetStencilMask(uint32_t mask) { m_uiMask = mask; }
    Action GetStencilFailAction() const { return m_eFailAct; }
    void SetStencilFailAction(Action action) { m_eFailAct = action; }
    Action GetStencilPassZFailAction() const { return m_eZFailAct; }
    void SetStencilPassZFailAction(Action action) { m_eZFailAct = action; }
    Action GetStencilPassAction() const { return m_ePassAct; }
    void SetStencilPassAction(Action action) { m_ePassAct = action; }
    DrawMode GetDrawMode() const { return m_eDrawMode; }
    // A field of its own, so it can be set whether or not the stencil is enabled.
    void SetDrawMode(DrawMode mode) { m_eDrawMode = mode; }

private:
    bool m_bEnable = false;
    // Its value is 4, the same number as in the alpha and depth enumerations.
    TestFunc m_eTest = TEST_GREATER;
    uint32_t m_uiRef = 0;
    // All 32 bits set, so no bit is masked out by default.
    uint32_t m_uiMask = 0xFFFFFFFF;
    Action m_eFailAct = ACTION_KEEP;
    Action m_eZFailAct = ACTION_KEEP;
    // Unlike the two failure actions this does not default to keeping the value, so code that
    // enables the stencil without choosing actions gets an increment on a pass.
    Action m_ePassAct = ACTION_INCREMENT;
    DrawMode m_eDrawMode = DRAW_CCW_OR_BOTH;
};

// --- Material and renderer-specific (NiMaterialProperty.cpp)

class NiMaterialProperty : public NiProperty {
    // StreamCreate goes through the constructor below, so each loaded material, and the shared
    // default made by CreateDefaults, uses up an identifier.
    NI_PROPERTY_KIND_DECLARE(NiMaterialProperty)

    // Takes the next identifier.
    NiMaterialProperty();
    // Tells the current renderer to drop its copy first.
    ~NiMaterialProperty() override;

    uint32_t GetType() const override { return MATERIAL; }

    // Every colour and alpha setter raises the revision, so the renderer
    // rebuilds its copy of the material.
    const ColorRGB& GetAmbientColor() const { return m_amb; }
    // The revision rises even when the new colour equals the old one, so callers that set values
    // every frame should compare first if a rebuild is costly.
    void SetAmbientColor(const ColorRGB& color) { m_amb = color; ++m_uiRevision; }
    const ColorRGB& GetDiffuseColor() const { return m_diff; }
    void SetDiffuseColor(const ColorRGB& color) { m_diff = color; ++m_uiRevision; }
    const ColorRGB& GetSpecularColor() const { return m_spec; }
    void SetSpecularColor(const ColorRGB& color) { m_spec = color; ++m_uiRevision; }
    const ColorRGB& GetEmittance() const { return m_emit; }
    void SetEmittance(const ColorRGB& color) { m_emit = color; ++m_uiRevision; }
    float GetShineness() const { return m_fShine; }
    void SetShineness(float shine) { m_fShine = shine; ++m_uiRevision; }
    float GetAlpha() const { return m_fAlpha; }
    // Changes the material's alpha only; blending is switched on through a separate alpha
    // property.
    void SetAlpha(float alpha) { m_fAlpha = alpha; ++m_uiRevision; }

    // Process-wide, from 2 for the first material; a copy gets a new one.
    uint32_t GetIndex() const { return m_uiIndex; }
    // Unsigned and free to wrap, so it should be tested for being different from a remembered
    // value, not for being greater.
    uint32_t GetRevision() const { return m_uiRevision; }
    // The renderer's copy of the material; never streamed, copied or compared.
    void* GetRendererData() const { return m_pvRendererData; }
    // Only stores the pointer: the earlier data is not freed and the revision does not move.
    // Whoever sets it remains responsible for what it points to.
    void SetRendererData(void* data) { m_pvRendererData = data; }

private:
    // One counter for the whole process; being atomic, it lets materials be constructed on several
    // threads without two drawing the same number.
    static std::atomic<uint32_t> ms_uiNextIndex;

    // Has no initialiser, so any constructor added to this class must assign it.
    uint32_t m_uiIndex;
    ColorRGB m_amb{0.5f, 0.5f, 0.5f};
    ColorRGB m_diff{0.5f, 0.5f, 0.5f};
    ColorRGB m_spec{0.0f, 0.0f, 0.0f};
    ColorRGB m_emit{0.0f, 0.0f, 0.0f};
    float m_fShine = 4.0f;
    float m_fAlpha = 1.0f;
    // Starts at 1 and goes up by one per setter call: setting the ambient colour and then the
    // alpha leaves 3.
    uint32_t m_uiRevision = 1;
    // Null until a renderer attaches something, so users of GetRendererData must expect null.
    void* m_pvRendererData = nullptr;
};

// Keeps one object for the renderer (what it is is the renderer's concern);
// nothing of it is streamed or compared.
class NiRendererSpecificProperty : public NiProperty {
    NI_PROPERTY_KIND_DECLARE(NiRendererSpecificProperty)

    uint32_t GetType() const override { return RENDERER_SPECIFIC; }

    // The property holds the object and releases it when it goes.
    NiObject* GetRendererObject() const { return m_spObject; }
    // Assigning through the NiPointer moves this property's hold from the earlier object to the
    // new one. If that was the last reference the earlier object is deleted, so a raw pointer
    // fetched before the call may no longer be valid.
    void SetRendererObject(NiObject* object) { m_spObject = object; }

private:
    // Starts empty, so GetRendererObject gives null until an object is set.
    NiPointer<NiObject> m_spObject;
};

#undef NI_PROPERTY_KIND_DECLARE
