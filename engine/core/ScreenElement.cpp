// Screen elements and their pool: blocks of 8, 16, 32, ... elements whose
// members wait in a free list until taken.
#include "ScreenElement.h"

#include <memory>
#include <mutex>

namespace {

// Owns its elements as one array, so deleting a block destroys all of them, including any still
// taken from the pool.
struct Block {
    Block* m_pkNext = nullptr;
    uint32_t m_uiCount = 0;
    std::unique_ptr<ScreenElement[]> m_pkElements;
};

// The free list only points into the blocks and owns nothing; elements are destroyed through the
// block chain.
struct Pool {
    std::vector<ScreenElement*> m_kFree;
    uint32_t m_uiNextBlockSize = 8;
    Block* m_pkBlocks = nullptr;

    ~Pool()
    {
        while (m_pkBlocks) {
            Block* next = m_pkBlocks->m_pkNext;
            delete m_pkBlocks;
            m_pkBlocks = next;
        }
    }
    void Grow()
    {
        // Each block is twice the last: a 25th element taken at once exhausts 8 + 16 and adds a
        // block of 32. Existing blocks are never moved, so pointers to their elements stay valid.
        Block* block = new Block;
        block->m_uiCount = m_uiNextBlockSize;
        block->m_pkElements = std::make_unique<ScreenElement[]>(m_uiNextBlockSize);
        for (uint32_t i = 0; i < block->m_uiCount; ++i)
            m_kFree.push_back(&block->m_pkElements[i]);
        block->m_pkNext = m_pkBlocks;
        m_pkBlocks = block;
        m_uiNextBlockSize *= 2;
    }
};

Pool* s_pkPool = nullptr;
// A loading thread builds screen geometry while the main thread draws its own.
std::mutex s_kPoolLock;

} // namespace

// --- ScreenElement

ScreenElement::~ScreenElement()
{
    delete[] m_pkPositions;
    delete[] m_pkColors;
    delete[] m_pkTextures;
}

void ScreenElement::Reset(uint16_t count, ScreenPoint* positions, NiColorA* colors, NiTexCoord* textures,
                          uint16_t sets)
{
    // Clearing the fields here, after sparing arrays that are passed back in, lets the steps below
    // simply store the new pointers without freeing anything twice.
    if (count != m_usVertices) {
        // The arrays a caller passes back in are kept, whatever the count.
        if (m_pkPositions != positions)
            delete[] m_pkPositions;
        if (m_pkColors != colors)
            delete[] m_pkColors;
        if (m_pkTextures != textures)
            delete[] m_pkTextures;
        m_pkPositions = nullptr;
        m_pkColors = nullptr;
        m_pkTextures = nullptr;
        m_usVertices = count;
    }
    if (m_pkPositions != positions) {
        delete[] m_pkPositions;
        m_pkPositions = positions;
    }
    if (m_pkColors != colors) {
        delete[] m_pkColors;
        m_pkColors = colors;
    }
    if (m_pkTextures != textures) {
        delete[] m_pkTextures;
        m_pkTextures = textures;
    }
    m_usTextureSets = sets;
}

void ScreenElement::SetRectangle(float x, float y, float width, float height, NiColorA* colors,
                                 NiTexCoord* textures, uint16_t sets)
{
    // Four existing corners are overwritten in place, and Reset then sees the same pointer and
    // keeps it. Otherwise a new array goes in and Reset frees the old one.
    ScreenPoint* corners = m_usVertices == 4 && m_pkPositions ? m_pkPositions : new ScreenPoint[4];
    corners[0] = {x, y};
    corners[1] = {x, y + height};
    corners[2] = {x + width, y + height};
    corners[3] = {x + width, y};
    Reset(4, corners, colors, textures, sets);
}

// --- ScreenElementPool

void ScreenElementPool::Create()
{
    std::lock_guard<std::mutex> lock(s_kPoolLock);
    if (!s_pkPool)
        s_pkPool = new Pool;
}

void ScreenElementPool::Destroy()
{
    std::lock_guard<std::mutex> lock(s_kPoolLock);
    delete s_pkPool;
    s_pkPool = nullptr;
}

ScreenElement* ScreenElementPool::Take()
{
    // Create takes the same non-recursive lock, so it has to finish before this function locks.
    Create();
    std::lock_guard<std::mutex> lock(s_kPoolLock);
    std::vector<ScreenElement*>& free = s_pkPool->m_kFree;
    if (free.empty())
        s_pkPool->Grow();
    // Takes the front and fills the gap with the last entry, so nothing shifts. From elements 0 to
    // 7, the first call returns 0 and the next returns 7.
    ScreenElement* element = free.front();
    free.front() = free.back();
    free.pop_back();
    return element;
}

void ScreenElementPool::GiveBack(ScreenElement* element)
{
    if (!element)
        return;
    // Emptied before it enters the free list, so Take can hand it out as it is, and the arrays are
    // freed outside the lock.
    element->Reset(0, nullptr, nullptr, nullptr, 0);
    Create();
    std::lock_guard<std::mutex> lock(s_kPoolLock);
    s_pkPool->m_kFree.push_back(element);
}

uint32_t ScreenElementPool::FreeCount()
{
    std::lock_guard<std::mutex> lock(s_kPoolLock);
    return s_pkPool ? static_cast<uint32_t>(s_pkPool->m_kFree.size()) : 0;
}

std::vector<uint32_t> ScreenElementPool::BlockSizes()
{
    std::lock_guard<std::mutex> lock(s_kPoolLock);
    std::vector<uint32_t> sizes;
    for (const Block* block = s_pkPool ? s_pkPool->m_pkBlocks : nullptr; block; block = block->m_pkNext)
        sizes.push_back(block->m_uiCount);
    return sizes;
}
