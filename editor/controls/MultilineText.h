// Model texts end their lines with "\n", multi-line edits with "\r\n"
// (MultilineText.cpp). Texts of any length pass whole.
#pragma once

#include <string>

class CWnd;

// Shows the text with every "\n" written as "\r\n"; other bytes, a lone
// "\r" too, unchanged. A null control is ignored.
void SetMultilineText(CWnd* control, const std::string& text);
// The control's text with every "\r\n" read as "\n"; a "\r" not followed
// by "\n" stays. Empty for a null control.
void GetMultilineText(CWnd* control, std::string& text);
