// Loads through the managers may read from the layout's own file handle (a
// catalog entry): readers put the archive's position back afterwards.
#pragma once

#include "FileHandle.h"
#include "ZQArchive.h"
#include "ZQStream.h"

class gbuiKeepStreamPosition {
public:
    explicit gbuiKeepStreamPosition(ZQArchive* ar)
    {
        ZQFileStream* stream = ar ? ar->GetStream() : nullptr;
        m_pHandle = stream ? stream->GetHandle() : nullptr;
        if (m_pHandle)
            m_position = m_pHandle->Tell();
    }
    ~gbuiKeepStreamPosition()
    {
        if (m_pHandle)
            m_pHandle->Seek(m_position);
    }
    gbuiKeepStreamPosition(const gbuiKeepStreamPosition&) = delete;
    gbuiKeepStreamPosition& operator=(const gbuiKeepStreamPosition&) = delete;

private:
    FileHandle* m_pHandle = nullptr;
    int32_t m_position = 0;
};
