// A fixed-size bit set (a control's event mask). Positions at or above the
// size are reported as a failed check: Test answers false, Set and Clear
// change nothing.
#pragma once

#include <cstdint>

class BitArray {
public:
    explicit BitArray(uint32_t numBits);
    ~BitArray();
    BitArray(const BitArray&) = delete;
    BitArray& operator=(const BitArray&) = delete;

    void Set(uint32_t pos);
    void Clear(uint32_t pos);
    bool Test(uint32_t pos) const;
    void ClearAll();

    uint32_t GetWordCount() const { return mNumWords; }
    uint32_t GetNumBits() const { return mNumBits; }
    uint32_t GetWord(uint32_t index) const { return index < mNumWords ? mWords[index] : 0; }

private:
    bool InRange(uint32_t pos, int line) const;

    uint32_t mLocalWord = 0;
    uint32_t* mWords = &mLocalWord;
    uint32_t mNumWords = 1;
    uint32_t mNumBits = 0;
};
