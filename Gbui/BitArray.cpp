/*
 * Keeps bits in 32-bit words, using a word inside the object for small sets and a heap array for
 * larger ones. Set, Clear and Test pass through one range check, which reports a bad position and
 * stops the access.
 */
#include "BitArray.h"

#include "platform/win32/Debug.h"

namespace {
const char kSource[] = "..\\..\\..\\GBUI/BitArray";
constexpr int kSetLine = 151;
constexpr int kClearLine = 158;
constexpr int kTestLine = 178;
}  // namespace

BitArray::BitArray(uint32_t numBits) : mNumBits(numBits)
{
    // Rounds up: 32 bits need one word, 33 need two. A size of 0 still gets one word, so mWords
    // stays usable.
    mNumWords = numBits ? (numBits - 1) / 32 + 1 : 1;
    if (mNumWords > 1)
        mWords = new uint32_t[mNumWords]();
    if (numBits % 32)
        mWords[mNumWords - 1] &= (uint32_t(1) << (numBits % 32)) - 1;
}

BitArray::~BitArray()
{
    if (mWords != &mLocalWord)
        delete[] mWords;
}

bool BitArray::InRange(uint32_t pos, int line) const
{
    if (pos < mNumBits)
        return true;
    platform::AssertReport(kSource, line, "pos < mNumBits");
    return false;
}

void BitArray::Set(uint32_t pos)
{
    // The upper bits pick the word and the low five the bit: position 37 is bit 5 of word 1.
    if (InRange(pos, kSetLine))
        mWords[pos >> 5] |= uint32_t(1) << (pos % 32);
}

void BitArray::Clear(uint32_t pos)
{
    if (InRange(pos, kClearLine))
        mWords[pos >> 5] &= ~(uint32_t(1) << (pos % 32));
}

bool BitArray::Test(uint32_t pos) const
{
    return InRange(pos, kTestLine) && (mWords[pos >> 5] & (uint32_t(1) << (pos % 32))) != 0;
}

void BitArray::ClearAll()
{
    for (uint32_t i = 0; i < mNumWords; ++i)
        mWords[i] = 0;
}
