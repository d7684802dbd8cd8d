#include "Runtime/Core/Containers/DynamicBitset.h"

#include <bit>

void DynamicBitset::Resize(size_t count, bool value)
{
    if (count == 0)
    {
        m_Words.clear_dealloc();
        m_BitCount = 0;
        return;
    }
    const size_t oldCount = m_BitCount;
    m_Words.resize_fill((count + 31) / 32, value ? ~0u : 0u, true);
    m_BitCount = count;
    // The tail of the old last word, and any bits a shrink left behind it, take the value.
    const size_t firstWholeWord = (oldCount + 31) / 32;
    for (size_t bit = oldCount; bit < count && bit < firstWholeWord * 32; ++bit)
    {
        if (value)
            set(bit);
        else
            reset(bit);
    }
    // Bits past the count stay clear, so a later growth starts from them cleanly.
    if (count % 32 != 0)
        m_Words.back() &= (1u << (count % 32)) - 1u;
}

ptrdiff_t DynamicBitset::find_first() const
{
    for (size_t word = 0; word < m_Words.size(); ++word)
    {
        if (m_Words[word] != 0)
            return static_cast<ptrdiff_t>(word * 32 + std::countr_zero(m_Words[word]));
    }
    return -1;
}
