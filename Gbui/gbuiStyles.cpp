// The style records: the control style with its pointers to the drawable
// styles, the text style and its font, the sound style, and the textures
// the rectangle, border and glyph styles take from the texture manager.
#include "gbuiStyles.h"

#include "NiSourceTexture.h"
#include "ZQBaseFont.h"
#include "gbuiLib.h"
#include "gbuiStreamPosition.h"
#include "gbuiStyleFields.h"

ZQ_IMPLEMENT_SERIAL(BasicControlStyle, ZQSerializeBase, kBasicControlStyleVersion)
ZQ_IMPLEMENT_SERIAL(StringStyle, ZQSerializeBase, kStringStyleVersion)
ZQ_IMPLEMENT_SERIAL(SoundStyle, ZQSerializeBase, kSoundStyleVersion)


// --- Looks

NiColorA gbuiLookColor(const NiColorA (&byState)[kStyleStates], int b)
{
    // States 0 to 6 are the live ones and are returned unchanged; b must be from 0 to 8.
    constexpr int kFirstDisabled = 7;
    NiColorA color = byState[b];
    if (b < kFirstDisabled)
        return color;
    for (int live = 0; live < kFirstDisabled; ++live) {
        const NiColorA& c = byState[live];
        // All four channels must match exactly. A disabled white of alpha 0.5 that equals a live
        // colour comes back with alpha 0.2. The loop stops at the first match, so the alpha is
        // reduced once even if several live states share the colour. Only the copy changes, not
        // the style.
        if (c.r == color.r && c.g == color.g && c.b == color.b && c.a == color.a) {
            color.a *= kDisabledLookAlpha;
            break;
        }
    }
    return color;
}

// --- Style textures

namespace {
// A count rather than a flag, so that when nested scopes end, the outer one stays active. Each
// thread has its own, so a scope does not affect styles read on other threads.
thread_local int t_picturesUnmade = 0;
}  // namespace

gbuiPicturesUnmadeScope::gbuiPicturesUnmadeScope() { ++t_picturesUnmade; }

gbuiPicturesUnmadeScope::~gbuiPicturesUnmadeScope() { --t_picturesUnmade; }

bool gbuiPicturesUnmadeScope::Active() { return t_picturesUnmade > 0; }

void gbuiStyleTexture::Release()
{
    // A style may outlive the library, and then there is no manager to give the texture back to. A
    // name held without a texture, from a failed or skipped load, took nothing and releases
    // nothing.
    if (m_spTexture && gbuiLib::Exists()) {
        std::string name = m_name;
        auto* source = static_cast<NiSourceTexture*>(NiObject::CastIfKindOf(&NiSourceTexture::ms_RTTI, m_spTexture));
        // A texture put straight into m_spTexture has no m_name; its source file name stands in
        // for it.
        if (name.empty() && source && source->GetFileName())
            name = source->GetFileName();
        if (!name.empty())
            gbuiLib::Get()->GetTextureManager()->ReleaseTexture(name.c_str());
    }
    m_spTexture = nullptr;
    m_name.clear();
}

void gbuiStyleTexture::Load(const std::string& name, ZQArchive* ar)
{
    Release();
    if (name.empty())
        return;
    if (gbuiPicturesUnmadeScope::Active()) {
        m_name = name;
        return;
    }
    // Loading happens in the middle of a record, and the next member has to be read from where
    // this one ended.
    gbuiKeepStreamPosition keep(ar);
    m_spTexture = gbuiLib::Get()->GetTexture(name.c_str());
    // A picture that could not be loaded keeps its name: the layout is
    // written back as its author wrote it.
    m_name = name;
}

std::string gbuiStyleTexture::SavedName() const
{
    if (!m_name.empty())
        return m_name;
    if (!m_spTexture)
        return std::string();
    auto* source = static_cast<NiSourceTexture*>(NiObject::CastIfKindOf(&NiSourceTexture::ms_RTTI, m_spTexture));
    return source && source->GetFileName() ? source->GetFileName() : std::string();
}

bool gbuiStyleTexture::Serialize(ZQArchive& ar)
{
    // When loading, the name starts empty and the current texture stays until the new name has
    // been read; a failed read returns before Load and leaves it in place.
    std::string name = ar.IsStoring() ? SavedName() : std::string();
    if (!SerializeString(ar, &name, "filename"))
        return false;
    if (ar.IsLoading())
        Load(name, &ar);
    return true;
}

// --- BasicControlStyle

bool BasicControlStyle::Serialize(ZQArchive& ar)
{
    // Binary records carry no member names, so the order of the calls below is the format: moving
    // one would misread existing files.
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeInt(ar, &m_id, "m_id");
    SerializeUInt(ar, &m_flags, "m_flags");
    SerializeFloat(ar, &m_scaleX, "m_scaleX");
    SerializeFloat(ar, &m_scaleY, "m_scaleY");
    SerializeUInt(ar, &m_allowableStates, "m_allowableStates");
    SerializeColor(ar, m_focusRectangleColor, "m_focusRectangleColor");
    SerializePointer(ar, &m_stringStyle, "m_stringStyle");
    SerializePointer(ar, &m_rectangleStyle, "m_rectangleStyle");
    SerializePointer(ar, &m_borderStyle, "m_borderStyle");
    SerializePointer(ar, &m_backgroundGlyphStyle, "m_backgroundGlyphStyle");
    SerializePointer(ar, &m_foregroundGlyphStyle, "m_foregroundGlyphStyle");
    // Older files have no sound style: it stays null.
    if (ZQInVersion(zqVersion, kSoundStyleFrom))
        SerializePointer(ar, &m_soundStyle, "m_soundStyle");
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

// --- StringStyle

StringStyle::StringStyle()
{
    for (NiColorA& c : m_textColorByState)
        c = NiColorA(1.0f, 1.0f, 1.0f, 1.0f);
}

StringStyle::~StringStyle() { ReleaseFont(); }

void StringStyle::ReleaseFont()
{
    // Only a font obtained by SetFont goes back to the manager, and it goes back by name, so the
    // name is cleared after the release.
    if (m_pFont && m_ownsFont && gbuiLib::Exists())
        gbuiLib::Get()->GetFontManager()->ReleaseFont(m_fontFileName.c_str());
    m_pFont = nullptr;
    m_ownsFont = false;
    m_fontFileName.clear();
}

void StringStyle::SetFont(const char* fileName)
{
    ReleaseFont();
    // Set even when no font follows; ReleaseFont tests m_pFont first, so an empty name or a failed
    // load releases nothing.
    m_ownsFont = true;
    if (!fileName || !*fileName)
        return;
    m_pFont = gbuiLib::Get()->GetFontManager()->GetFont(fileName);
    // Kept when the font could not be loaded: a layout written back names
    // the font its author wrote.
    m_fontFileName = fileName;
}

void StringStyle::SetFontObject(ZQBaseFont* font)
{
    // ReleaseFont also clears the file name and the ownership flag, so a style given a font this
    // way is saved with an empty name and reads back without a font.
    ReleaseFont();
    m_pFont = font;
}

bool StringStyle::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeInt(ar, &m_id, "m_id");
    std::string fileName = ar.IsStoring() ? m_fontFileName : std::string();
    SerializeString(ar, &fileName, "filename");
    // The name is read into a local, and the current font is given up only once the archive is
    // known to be good. An empty name leaves the style without a font.
    if (ar.IsLoading() && ar.IsOk()) {
        ReleaseFont();
        if (!fileName.empty()) {
            gbuiKeepStreamPosition keep(&ar);
            SetFont(fileName.c_str());
        }
    }
    SerializeFloat(ar, &m_textOffsetX, "m_textOffsetX");
    SerializeFloat(ar, &m_textOffsetY, "m_textOffsetY");
    // Colour and flags alternate state by state; they are not stored as two separate arrays.
    for (int i = 0; i < kStyleStates; ++i) {
        SerializeColor(ar, m_textColorByState[i], Indexed(ar, "m_textColorByState", i));
        SerializeUInt(ar, &m_textFlagsByState[i], Indexed(ar, "m_textFlagsByState", i));
    }
    SerializeFloat(ar, &m_textShadowOffsetX, "m_textShadowOffsetX");
    SerializeFloat(ar, &m_textShadowOffsetY, "m_textShadowOffsetY");
    SerializeFloat(ar, &m_textShadowAlpha, "m_textShadowAlpha");
    SerializeFloat(ar, &m_wordWrapWidth, "m_wordWrapWidth");
    SerializeChar(ar, &m_maskChar, "m_maskChar");
    // Each member has its own first version, and versions grow towards 0: a file of version -21
    // holds both sweet resolutions but no line spacing. When loading an older file, the missing
    // member is set to its default, so a value already in the object does not survive.
    if (ZQInVersion(zqVersion, kSweetResolutionXFrom))
        SerializeFloat(ar, &m_sweetResolutionX, "m_sweetResolutionX");
    else if (ar.IsLoading())
        m_sweetResolutionX = kDefaultSweetResolutionX;
    if (ZQInVersion(zqVersion, kSweetResolutionYFrom))
        SerializeFloat(ar, &m_sweetResolutionY, "m_sweetResolutionY");
    else if (ar.IsLoading())
        m_sweetResolutionY = kDefaultSweetResolutionY;
    if (ZQInVersion(zqVersion, kLineSpacingFrom))
        SerializeFloat(ar, &m_lineSpacing, "m_lineSpacing");
    else if (ar.IsLoading())
        m_lineSpacing = 0.0f;
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

// --- SoundStyle

bool SoundStyle::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeInt(ar, &m_id, "m_id");
    SerializeInt(ar, &m_nDefaultFlag, "m_nDefaultFlag");
    // Both maps write themselves, with no member name passed, and must stay in this order.
    m_eventSoundIds.Serialize(ar);
    m_eventSoundEntries.Serialize(ar);
    ZQ_SERIALIZE_END(ar);
    // The results of the single calls are not checked; the state of the archive after the last one
    // decides.
    return ar.IsOk();
}
