// The engine's message-box hook and the small object through which the error
// reporter shows a message box.
#pragma once

// Message text, caption text and an argument the error reporter passes as
// null.
using MessageBoxHookFn = int (*)(const char* message, const char* caption, void* param);

// The engine's default: a message box with no owner, topmost, that returns
// when it is closed. Answers 0.
int DefaultMessageBoxHook(const char* message, const char* caption, void* param);

// The hook in force; null shows nothing. Starts as DefaultMessageBoxHook.
MessageBoxHookFn GetMessageBoxHook();
void SetMessageBoxHook(MessageBoxHookFn hook);

// Shows the message box while it is being constructed: when the object
// exists, the box has been shown and closed.
class ErrorDisplay {
public:
    ErrorDisplay(const char* message, const char* caption);
    virtual ~ErrorDisplay() = default;
    ErrorDisplay(const ErrorDisplay&) = delete;
    ErrorDisplay& operator=(const ErrorDisplay&) = delete;
};
