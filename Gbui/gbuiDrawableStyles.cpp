// The rectangle, border and glyph styles' records.
#include "gbuiStyleFields.h"
#include "gbuiStyles.h"

ZQ_IMPLEMENT_SERIAL(RectangleStyle, ZQSerializeBase, kRectangleStyleVersion)
ZQ_IMPLEMENT_SERIAL(BorderStyle, ZQSerializeBase, kBorderStyleVersion)
ZQ_IMPLEMENT_SERIAL(GlyphStyle, ZQSerializeBase, kGlyphStyleVersion)

namespace {

// Opaque white is the neutral tint: where a colour is multiplied with a texture, it leaves the
// texture as it is.
constexpr NiColorA kWhite(1.0f, 1.0f, 1.0f, 1.0f);

void SerializeFrame(ZQArchive& ar, gbuiFrameOffset& f, std::string_view name)
{
    // The two parts are stored as separate floats, each under the frame's name with its own
    // suffix.
    SerializeFloat(ar, &f.x, MemberName(ar, name, ".x"));
    SerializeFloat(ar, &f.y, MemberName(ar, name, ".y"));
}

// Both resolutions, with the defaults for files older than each.
void SerializeSweetResolution(ZQArchive& ar, int version, float& x, float& y)
{
    // The two values have separate starting versions, so a record may hold one and lack the other.
    // The default is assigned only while loading: the object may already hold another value then,
    // and saving must not change the style.
    if (ZQInVersion(version, kSweetResolutionXFrom))
        SerializeFloat(ar, &x, "m_sweetResolutionX");
    else if (ar.IsLoading())
        x = kDefaultSweetResolutionX;
    if (ZQInVersion(version, kSweetResolutionYFrom))
        SerializeFloat(ar, &y, "m_sweetResolutionY");
    else if (ar.IsLoading())
        y = kDefaultSweetResolutionY;
}

}  // namespace

RectangleStyle::RectangleStyle()
{
    // Every state starts with equal rectangle and gradient colours, so a style that sets neither
    // has no visible gradient.
    for (int i = 0; i < kStyleStates; ++i)
        m_rectColorByState[i] = m_rectGradientColorByState[i] = kWhite;
}

bool RectangleStyle::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    // The order of these calls is the order of the record, so loading and saving stay in step by
    // sharing this one function. A field added later needs a version test like the one for the
    // resolutions, or older records would be read wrongly.
    SerializeInt(ar, &m_id, "m_id");
    SerializeFloat(ar, &m_rectOffsetX, "m_rectOffsetX");
    SerializeFloat(ar, &m_rectOffsetY, "m_rectOffsetY");
    SerializeFloat(ar, &m_rectWidth, "m_rectWidth");
    SerializeFloat(ar, &m_rectHeight, "m_rectHeight");
    SerializeFloat(ar, &m_rectShadowOffsetX, "m_rectShadowOffsetX");
    SerializeFloat(ar, &m_rectShadowOffsetY, "m_rectShadowOffsetY");
    SerializeFloat(ar, &m_rectShadowAlpha, "m_rectShadowAlpha");
    SerializeInt(ar, &m_rectTextureOffsetX, "m_rectTextureOffsetX");
    SerializeInt(ar, &m_rectTextureOffsetY, "m_rectTextureOffsetY");
    SerializeInt(ar, &m_rectTextureWidth, "m_rectTextureWidth");
    SerializeInt(ar, &m_rectTextureHeight, "m_rectTextureHeight");
    // Values are grouped by state, not by array: colour, gradient colour, flags and frame offset
    // of state 0, then the same four of state 1, and so on. Splitting this into one loop for each
    // array would change the record's layout.
    for (int i = 0; i < kStyleStates; ++i) {
        SerializeColor(ar, m_rectColorByState[i], Indexed(ar, "m_rectColorByState", i));
        SerializeColor(ar, m_rectGradientColorByState[i], Indexed(ar, "m_rectGradientColorByState", i));
        SerializeUInt(ar, &m_rectFlagsByState[i], Indexed(ar, "m_rectFlagsByState", i));
        SerializeFrame(ar, m_rectTextureFrameOffsetsByState[i], Indexed(ar, "m_rectTextureFrameOffsetsByState", i));
    }
    // The texture is a record of its own inside this one and is skipped once the archive has
    // failed.
    if (ar.IsOk())
        m_texture.Serialize(ar);
    // zqVersion is supplied by ZQ_SERIALIZE_BEGIN, so this call has to stay between the two
    // macros.
    SerializeSweetResolution(ar, zqVersion, m_sweetResolutionX, m_sweetResolutionY);
    ZQ_SERIALIZE_END(ar);
    // The result covers the whole record: a failure in any field above shows up here, though most
    // calls are not checked one by one.
    return ar.IsOk();
}

BorderStyle::BorderStyle()
{
    for (NiColorA& c : m_borderColorByState)
        c = kWhite;
}

bool BorderStyle::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeInt(ar, &m_id, "m_id");
    SerializeFloat(ar, &m_borderOffsetX, "m_borderOffsetX");
    SerializeFloat(ar, &m_borderOffsetY, "m_borderOffsetY");
    SerializeFloat(ar, &m_borderWidth, "m_borderWidth");
    SerializeFloat(ar, &m_borderHeight, "m_borderHeight");
    SerializeFloat(ar, &m_borderShadowOffsetX, "m_borderShadowOffsetX");
    SerializeFloat(ar, &m_borderShadowOffsetY, "m_borderShadowOffsetY");
    SerializeFloat(ar, &m_borderShadowAlpha, "m_borderShadowAlpha");
    // Tiling is set once for the whole style, while the border's other flags are kept for each
    // state in the loop below.
    SerializeUInt(ar, &m_borderTilingFlags, "m_borderTilingFlags");
    // The texture area is stored as four edges, unlike the rectangle and glyph styles, which store
    // a width and a height. A width here is right minus left.
    SerializeInt(ar, &m_borderTextureLeft, "m_borderTextureLeft");
    SerializeInt(ar, &m_borderTextureTop, "m_borderTextureTop");
    SerializeInt(ar, &m_borderTextureRight, "m_borderTextureRight");
    SerializeInt(ar, &m_borderTextureBottom, "m_borderTextureBottom");
    SerializeInt(ar, &m_borderMarginLeft, "m_borderMarginLeft");
    SerializeInt(ar, &m_borderMarginTop, "m_borderMarginTop");
    SerializeInt(ar, &m_borderMarginRight, "m_borderMarginRight");
    SerializeInt(ar, &m_borderMarginBottom, "m_borderMarginBottom");
    // Three values for each state, since a border has no gradient colour. kStyleStates fixes how
    // many groups the record holds, so changing it changes the layout of all three styles.
    for (int i = 0; i < kStyleStates; ++i) {
        SerializeColor(ar, m_borderColorByState[i], Indexed(ar, "m_borderColorByState", i));
        SerializeUInt(ar, &m_borderFlagsByState[i], Indexed(ar, "m_borderFlagsByState", i));
        SerializeFrame(ar, m_borderTextureFrameOffsetsByState[i], Indexed(ar, "m_borderTextureFrameOffsetsByState", i));
    }
    if (ar.IsOk())
        m_texture.Serialize(ar);
    // Stays after the texture, at the end of the record, where a version that lacks these values
    // simply stops earlier.
    SerializeSweetResolution(ar, zqVersion, m_sweetResolutionX, m_sweetResolutionY);
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

GlyphStyle::GlyphStyle()
{
    for (NiColorA& c : m_glyphColorByState)
        c = kWhite;
}

bool GlyphStyle::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeInt(ar, &m_id, "m_id");
    SerializeFloat(ar, &m_glyphOffsetX, "m_glyphOffsetX");
    SerializeFloat(ar, &m_glyphOffsetY, "m_glyphOffsetY");
    // Texture positions and sizes are stored as integers, while the glyph's offsets are floats.
    SerializeInt(ar, &m_glyphTextureLeft, "m_glyphTextureLeft");
    SerializeInt(ar, &m_glyphTextureTop, "m_glyphTextureTop");
    SerializeInt(ar, &m_glyphTextureWidth, "m_glyphTextureWidth");
    SerializeInt(ar, &m_glyphTextureHeight, "m_glyphTextureHeight");
    SerializeFloat(ar, &m_glyphShadowOffsetX, "m_glyphShadowOffsetX");
    SerializeFloat(ar, &m_glyphShadowOffsetY, "m_glyphShadowOffsetY");
    SerializeFloat(ar, &m_glyphShadowAlpha, "m_glyphShadowAlpha");
    // The same grouping as for a border: colour, flags and frame offset of one state before those
    // of the next.
    for (int i = 0; i < kStyleStates; ++i) {
        SerializeColor(ar, m_glyphColorByState[i], Indexed(ar, "m_glyphColorByState", i));
        SerializeUInt(ar, &m_glyphFlagsByState[i], Indexed(ar, "m_glyphFlagsByState", i));
        SerializeFrame(ar, m_glyphTextureFrameOffsetsByState[i], Indexed(ar, "m_glyphTextureFrameOffsetsByState", i));
    }
    // After a failed read the texture keeps what it held before, and the false result below tells
    // the caller that the style is incomplete.
    if (ar.IsOk())
        m_texture.Serialize(ar);
    SerializeSweetResolution(ar, zqVersion, m_sweetResolutionX, m_sweetResolutionY);
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}
