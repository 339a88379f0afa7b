// The texture root and the process-wide texture list.
#include "NiTexture.h"

#include "DebugText.h"

// Keeps each texture on a doubly linked list from construction to destruction and gives it a
// serial number. The list lock covers linking and unlinking, while the serial comes from an atomic
// counter outside the lock, so with several threads list order and serial order can differ.
const NiTypeRecord NiTexture::ms_RTTI("NiTexture", &NiObjectNET::ms_RTTI);

NiTexture* NiTexture::ms_pkHead = nullptr;
NiTexture* NiTexture::ms_pkTail = nullptr;
bool NiTexture::ms_bPrepareAtCreation = true;
std::atomic<uint32_t> NiTexture::ms_uiNextSerial{1};

OwnedCriticalSection& NiTexture::GetListLock()
{
    static OwnedCriticalSection s_kLock;
    return s_kLock;
}

NiTexture* NiTexture::GetListHead() { return ms_pkHead; }

NiTexture::NiTexture()
{
    m_uiSerial = ms_uiNextSerial.fetch_add(1, std::memory_order_relaxed);
    // After 0xFFFFFFFF the counter yields 0, which NiTextureAccumulator::KeyOf uses for geometry
    // without a base texture, so a second number is drawn.
    if (m_uiSerial == 0)
        m_uiSerial = ms_uiNextSerial.fetch_add(1, std::memory_order_relaxed);
    OwnedLockGuard guard(GetListLock());
    m_pkPrev = ms_pkTail;
    if (ms_pkTail)
        ms_pkTail->m_pkNext = this;
    else
        ms_pkHead = this;
    ms_pkTail = this;
}

NiTexture::~NiTexture()
{
    delete m_pkRendererData;
    OwnedLockGuard guard(GetListLock());
    if (m_pkPrev)
        m_pkPrev->m_pkNext = m_pkNext;
    else
        ms_pkHead = m_pkNext;
    if (m_pkNext)
        m_pkNext->m_pkPrev = m_pkPrev;
    else
        ms_pkTail = m_pkPrev;
}

void NiTexture::SetRendererData(NiTextureRendererData* data)
{
    if (data == m_pkRendererData)
        return;
    delete m_pkRendererData;
    m_pkRendererData = data;
}

void NiTexture::AddDebugStrings(NiDebugStrings& lines) const
{
    NiObjectNET::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiTexture"));
}
