#pragma once

// A set of shader keywords: 256 bits, bit n standing for keyword index n of
// the keyword registry (ShaderKeywordRegistry.h). Four machine words: set,
// clear, test, compare and combine cost a few instructions.

#include <cstdint>

class ShaderKeywordSet
{
public:
    static constexpr int kMaxKeywords = 256;

    void Enable(int index) { m_Bits[index >> 6] |= uint64_t(1) << (index & 63); }
    void Disable(int index) { m_Bits[index >> 6] &= ~(uint64_t(1) << (index & 63)); }
    bool IsEnabled(int index) const { return (m_Bits[index >> 6] >> (index & 63)) & 1; }
    void Reset()
    {
        for (uint64_t& word : m_Bits)
            word = 0;
    }
    bool IsEmpty() const { return (m_Bits[0] | m_Bits[1] | m_Bits[2] | m_Bits[3]) == 0; }
    int CountEnabled() const
    {
        int count = 0;
        for (uint64_t word : m_Bits)
            count += __builtin_popcountll(word);
        return count;
    }

    ShaderKeywordSet& operator|=(const ShaderKeywordSet& other)
    {
        for (int i = 0; i < 4; ++i)
            m_Bits[i] |= other.m_Bits[i];
        return *this;
    }
    bool operator==(const ShaderKeywordSet& other) const
    {
        return ((m_Bits[0] ^ other.m_Bits[0]) | (m_Bits[1] ^ other.m_Bits[1]) | (m_Bits[2] ^ other.m_Bits[2]) |
                (m_Bits[3] ^ other.m_Bits[3])) == 0;
    }

    uint64_t GetWord(int word) const { return m_Bits[word]; }

private:
    uint64_t m_Bits[4] = {};
};
