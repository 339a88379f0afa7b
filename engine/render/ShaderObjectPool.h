// A pool of shader building blocks (passes, state lists, stage setups):
// objects come in blocks whose size doubles, so rebuilding passes every
// frame allocates nothing once the pool is warm.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

template <class T>
class ShaderObjectPool {
public:
    explicit ShaderObjectPool(uint32_t firstBlock = 8) : m_uiNextBlock(firstBlock) {}
    ShaderObjectPool(const ShaderObjectPool&) = delete;
    ShaderObjectPool& operator=(const ShaderObjectPool&) = delete;
    // Destroys every object of every block, taken or not.
    ~ShaderObjectPool() = default;

    // Index 0 is handed out and the last free object moves into its place:
    // the free array is not a stack.
    T* Take()
    {
        if (m_kFree.empty()) {
            auto block = std::make_unique<T[]>(m_uiNextBlock);
            for (uint32_t i = 0; i < m_uiNextBlock; ++i)
                m_kFree.push_back(&block[i]);
            m_kBlocks.push_back(std::move(block));
            m_kBlockSizes.push_back(m_uiNextBlock);
            m_uiNextBlock *= 2;
        }
        T* object = m_kFree.front();
        m_kFree.front() = m_kFree.back();
        m_kFree.pop_back();
        object->SetPooled(true);
        return object;
    }

    // An object already free is not entered twice.
    void Return(T* object)
    {
        if (object && std::find(m_kFree.begin(), m_kFree.end(), object) == m_kFree.end())
            m_kFree.push_back(object);
    }

    size_t GetFreeCount() const { return m_kFree.size(); }
    uint32_t GetNextBlockSize() const { return m_uiNextBlock; }
    const std::vector<uint32_t>& GetBlockSizes() const { return m_kBlockSizes; }

private:
    std::vector<T*> m_kFree;
    uint32_t m_uiNextBlock;
    std::vector<std::unique_ptr<T[]>> m_kBlocks;
    std::vector<uint32_t> m_kBlockSizes;
};
