// The control's record in a layout file. The version read decides which
// members follow; reading makes nothing on screen (the layout rebuilds the
// control afterwards).
#include <string>

#include "ZQArchive.h"

#include "HtmlLog.h"
#include "gbuiBasicControl.h"
#include "gbuiLocTable.h"
#include "gbuiScreenMetrics.h"
#include "gbuiStyles.h"

namespace {
// Members "from" a version are in files of that version or later.
constexpr int kCtrlFontScriptFrom = -18;
// One threshold covers both couples, the text's and the tooltip's.
constexpr int kCtrlCouplesFrom = -19;
constexpr int kCtrlLineSpacingFrom = -20;
constexpr int kCtrlWordWrapFrom = -21;
constexpr int kCtrlEventWaitFrom = -22;

// Carries the text through a std::string in both directions; a null text is stored as an empty
// one. If the read fails the target is left untouched. With a control given, the loaded value goes
// through SetTextInternal instead of plain assignment.
bool SerializeGbuiText(ZQArchive& ar, gbuiString& text, std::string_view name, gbuiBasicControl* control)
{
    std::string value = ar.IsStoring() ? std::string(text.GetText() ? text.GetText() : "") : std::string();
    if (!SerializeString(ar, &value, name))
        return false;
    if (ar.IsLoading()) {
        if (control)
            control->SetTextInternal(value.c_str());
        else
            text = value.c_str();
    }
    return true;
}

// The order left, top, right, bottom is part of the record and differs from the ScreenRect
// constructor, which takes left, right, top, bottom.
void SerializeRectMembers(ZQArchive& ar, ScreenRect& r, const std::string& name)
{
    SerializeFloat(ar, &r.left, name + ".m_left");
    SerializeFloat(ar, &r.top, name + ".m_top");
    SerializeFloat(ar, &r.right, name + ".m_right");
    SerializeFloat(ar, &r.bottom, name + ".m_bottom");
}

}  // namespace

void gbuiBasicControl::SerializeOwnedCouple(ZQArchive& ar, GBUILocCouple*& couple, std::string_view name)
{
    if (ar.IsStoring()) {
        SerializePointer(ar, &couple, name);
        return;
    }
    // Read into a local first, so a failed read leaves the control's present couple in place and
    // still held.
    GBUILocCouple* read = nullptr;
    if (!SerializeItemPointer(ar, &read, name))
        return;
    // The couple held so far is released before the member takes the new one, so loading into a
    // control that already has one does not leave the old one held.
    ReleaseCouple(couple);
    couple = HoldCouple(read);
}

// Stores the set bits as a count followed by their codes: bits 3 and 17 become 2, 3, 17. Loading
// sets the bits named and leaves the others as they are. The id serves only the log message.
void gbuiBasicControl::SerializeEventBits(ZQArchive& ar, BitArray& events, int32_t id)
{
    if (ar.IsStoring()) {
        // Counted in a pass of its own, because the count has to stand before the codes.
        int32_t count = 0;
        for (uint32_t i = 0; i < GBUI_EVENT_BITS; ++i)
            count += events.Test(i) ? 1 : 0;
        SerializeInt(ar, &count, "eventCount");
        for (uint32_t i = 0; i < GBUI_EVENT_BITS; ++i) {
            if (events.Test(i)) {
                int32_t code = int32_t(i);
                SerializeInt(ar, &code, "i");
            }
        }
    } else {
        int32_t count = 0;
        SerializeInt(ar, &count, "eventCount");
        // Tested only while the archive is still good, so that an earlier failure is not replaced
        // by this error.
        if (ar.IsOk() && count < 0)
            ar.SetError("negative event count");
        // Each code is at least four bytes, or a line of the text form; the
        // archive refuses more than is left.
        else if (ar.IsOk() && !ar.CheckCount(count, 4))
            count = 0;
        for (int32_t i = 0; i < count && ar.IsOk(); ++i) {
            uint32_t code = 0;
            if (!SerializeUInt(ar, &code, "eventCode"))
                break;
            // A code beyond the bit array is logged and skipped, and the rest of the record still
            // loads.
            if (code < GBUI_EVENT_BITS)
                events.Set(code);
            else
                GetHtmlLog().Write(0xff0000, "gbui: control %d: event code %u skipped", id, code);
        }
    }
}

// One routine both stores and loads, so the order of the calls is the file format: moving, adding
// or dropping one without a version test shifts everything after it.
bool gbuiBasicControl::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeInt(ar, &m_id, "m_id");
    SerializePointer(ar, &m_style, "m_style");
    SerializeInt(ar, &m_parentId, "m_parentId");
    SerializeGbuiText(ar, m_text, "t", this);
    // A file without this member leaves fontScript at the value it had, and the couples below
    // behave likewise; only the last three members are reset to zero.
    if (ZQInVersion(zqVersion, kCtrlFontScriptFrom))
        SerializeInt(ar, &fontScript, "fontScript");
    if (ZQInVersion(zqVersion, kCtrlCouplesFrom)) {
        SerializeOwnedCouple(ar, m_pCoupleText, "m_pCoupleText");
        SerializeOwnedCouple(ar, m_pCoupleToolTipText, "m_pCoupleToolTipText");
    }
    SerializeUInt(ar, &m_state, "m_state");
    SerializeUInt(ar, &m_allowableStates, "m_allowableStates");
    // Has to be read before the hotspot, whose form depends on GBUI_CTRL_SCALED in these flags.
    SerializeUInt(ar, &m_flags, "m_flags");
    SerializeFloat(ar, &m_x, "m_x");
    SerializeFloat(ar, &m_y, "m_y");
    SerializeFloat(ar, &m_z, "m_z");
    SerializeFloat(ar, &m_w, "m_w");
    SerializeFloat(ar, &m_h, "m_h");
    SerializeInt(ar, &m_orderAmongstSiblings, "m_orderAmongstSiblings");

    // A scaled control's hotspot is saved in shares of the screen.
    const bool scaled = (m_flags & GBUI_CTRL_SCALED) != 0;
    if (scaled) {
        const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
        // A copy, so that storing does not turn the live hotspot into fractions.
        ScreenRect shares = m_hotspot;
        if (ar.IsStoring()) {
            // On a screen 1280 wide a left edge of 320 is stored as 0.25; loaded on one 1920 wide
            // it becomes 480.
            shares.left /= m->width;
            shares.right /= m->width;
            shares.top /= m->height;
            shares.bottom /= m->height;
        }
        // All four carry the same name, so only their order tells them apart.
        SerializeFloat(ar, &shares.left, "t");
        SerializeFloat(ar, &shares.top, "t");
        SerializeFloat(ar, &shares.right, "t");
        SerializeFloat(ar, &shares.bottom, "t");
        // After a failed read the shares may be incomplete, so the hotspot is left as it was.
        if (ar.IsLoading() && ar.IsOk()) {
            m_hotspot = ScreenRect(shares.left * m->width, shares.right * m->width, shares.top * m->height,
                                   shares.bottom * m->height);
        }
    } else {
        SerializeRectMembers(ar, m_hotspot, "m_hotspot");
    }
    // No control is passed, so the tooltip is assigned directly and does not replace the control's
    // text.
    SerializeGbuiText(ar, m_toolTipText, "t", nullptr);
    SerializeFloat(ar, &m_foregroundGlyphOffset[0], "m_foregroundGlyphOffset.x");
    SerializeFloat(ar, &m_foregroundGlyphOffset[1], "m_foregroundGlyphOffset.y");

    SerializeEventBits(ar, m_events, m_id);

    SerializeRectMembers(ar, m_clipRect, "m_clipRect");
    SerializeRectMembers(ar, m_ancestoralClipRect, "m_ancestoralClipRect");
    // When the file lacks the member, loading writes zero so that no earlier value lingers;
    // storing never resets it. Word wrap and line spacing follow the same pattern.
    if (ZQInVersion(zqVersion, kCtrlEventWaitFrom))
        SerializeFloat(ar, &m_eventWaitTime, "m_eventWaitTime");
    else if (ar.IsLoading())
        m_eventWaitTime = 0.0f;
    if (ZQInVersion(zqVersion, kCtrlWordWrapFrom))
        SerializeFloat(ar, &m_wordWrapWidth, "m_wordWrapWidth");
    else if (ar.IsLoading())
        m_wordWrapWidth = 0.0f;
    if (ZQInVersion(zqVersion, kCtrlLineSpacingFrom))
        SerializeFloat(ar, &m_lineSpacing, "m_lineSpacing");
    else if (ar.IsLoading())
        m_lineSpacing = 0.0f;
    ZQ_SERIALIZE_END(ar);
    return true;
}
