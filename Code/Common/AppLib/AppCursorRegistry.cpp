// The process-wide cursor registry: cursors by identifier, one current.
#include "AppCursor.h"

int32_t AppCursor::CurrentId = -1;
uint8_t AppCursor::UseSystemCursor = 1;

void AppCursor::AddCursor(int32_t, AppCursor*) {}
void AppCursor::RemoveCursor(int32_t) {}
AppCursor* AppCursor::FindCursor(int32_t) { return nullptr; }
int32_t AppCursor::SetCurrent(int32_t) { return CurrentId; }
AppCursor* AppCursor::GetCurrent() { return nullptr; }
void AppCursor::Show(bool) {}
void AppCursor::ReleaseAll() {}
