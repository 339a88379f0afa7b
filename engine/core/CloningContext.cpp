// The cloning context and the process-wide defaults new contexts take.
#include "CloningContext.h"

#include <cstring>

namespace {
// Copies a source name under rules fixed when the context is built: the constructor takes the
// process-wide defaults, so a later setter call changes only contexts created after it.
uint32_t s_uiDefaultNameMode = CloningContext::NAME_NONE;
char s_cDefaultAppendChar = '$';
}

CloningContext::CloningContext() : m_uiNameMode(s_uiDefaultNameMode), m_cAppendChar(s_cDefaultAppendChar) {}

char* CloningContext::CopyName(const char* name) const
{
    if (!name || m_uiNameMode == NAME_NONE)
        return nullptr;
    size_t length = std::strlen(name);
    const bool append = m_uiNameMode == NAME_APPEND;
    // Room for the terminator, plus one for the appended character: "Box" in append mode takes 5
    // bytes and by default becomes "Box$".
    char* copy = new char[length + (append ? 2 : 1)];
    std::memcpy(copy, name, length);
    if (append)
        copy[length++] = m_cAppendChar;
    copy[length] = '\0';
    return copy;
}

void CloningContext::SetDefaultNameMode(uint32_t mode) { s_uiDefaultNameMode = mode; }
uint32_t CloningContext::GetDefaultNameMode() { return s_uiDefaultNameMode; }
void CloningContext::SetDefaultAppendChar(char c) { s_cDefaultAppendChar = c; }
char CloningContext::GetDefaultAppendChar() { return s_cDefaultAppendChar; }
