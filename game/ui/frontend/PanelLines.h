// Lines of text made in code under a scrolling panel: the credits, the
// saved games' victory conditions and the hall-of-fame details.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gbuiStatic.h"

class BasicControlStyle;
class gbuiBasicControl;
class gbuiEventQueue;

// Deletes its lines (they leave the panel as they go).
using PanelLines = std::vector<std::unique_ptr<gbuiStatic>>;

// A static line of the panel's width at (0, y), word-wrapped at `wrap`, with
// the text, kept in `lines`; the caller sets its height from the text, then
// attaches it.
gbuiStatic* AddPanelLine(PanelLines& lines, const gbuiBasicControl& panel, BasicControlStyle* style, int32_t id,
                         float y, float wrap, const char* text);
// A line the pointer chooses: it takes the left button, and a click on it
// raises event 1, as a button's does (a plain line is never hit).
class PanelRow : public gbuiStatic {
public:
    PanelRow(int32_t id, BasicControlStyle* style, float x, float y, float w, float h, const char* text);
    void SetStyle(BasicControlStyle* style) override;
    void OnLButtonDown(float x, float y, uint32_t keys) override;
    void OnLButtonUp(float x, float y, uint32_t keys) override;
    void OnLButtonClick(float x, float y, uint32_t keys) override;
};
// As AddPanelLine, a row the pointer chooses.
gbuiStatic* AddPanelRow(PanelLines& lines, const gbuiBasicControl& panel, BasicControlStyle* style, int32_t id,
                        float y, float wrap, const char* text);
// Under the panel and shown; its events go to `sink` when not null.
void AttachPanelLine(gbuiStatic& line, gbuiBasicControl& panel, gbuiEventQueue* sink);
// The height of the control's text.
float PanelTextHeight(const gbuiBasicControl& control);
// A row's height: its text's with the text's inset above and below, so
// the last line's descenders stay inside the row.
float PanelLineHeight(const gbuiBasicControl& control);
// The wrap width that keeps the control's text, drawn at its style's inset,
// inside a box of `boxWidth` (in the control's units): the inset is left
// free on both sides.
float BoxWrapWidth(const gbuiBasicControl& text, float boxWidth);
