/*
 * Moves a pointer and its tag through memory as one 128-bit integer. Load, Store, ExchangeWithNull
 * and CompareExchange come down to CompareAndSwap128, and the two remaining methods build on
 * CompareExchange. A failed swap writes the word it found into the expected value, which is why
 * the retry loops have empty bodies.
 */
#include "Runtime/Core/Threads/AtomicTaggedPointer.h"

#include <cstring>

namespace
{
using Word128 = unsigned __int128;

Word128 ToWord(TaggedPointer value)
{
    Word128 word;
    std::memcpy(&word, &value, sizeof(word));
    return word;
}

TaggedPointer FromWord(Word128 word)
{
    TaggedPointer value;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

// With -mcx16 the compiler emits the 16-byte compare-and-swap instruction
// inline. Elsewhere the __atomic builtins go through libatomic, which is
// correct on every target (lock-free where the hardware allows it).
bool CompareAndSwap128(TaggedPointer* target, Word128& expected, Word128 desired)
{
    Word128* address = reinterpret_cast<Word128*>(target);
#if defined(__GCC_HAVE_SYNC_COMPARE_AND_SWAP_16)
    // The builtin returns the former word; the swap took place exactly when that equals the
    // expected one.
    Word128 seen = __sync_val_compare_and_swap(address, expected, desired);
    bool swapped = seen == expected;
    expected = seen;
    return swapped;
#else
    return __atomic_compare_exchange_n(address, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
#endif
}
}

TaggedPointer AtomicTaggedPointer::Load() const
{
    // A compare-and-swap against an arbitrary value reads both halves at once.
    Word128 seen = 0;
    // A zero word is swapped for zero; any other makes the swap fail and lands in seen. The stored
    // value stays the same either way.
    CompareAndSwap128(&m_Word, seen, 0);
    return FromWord(seen);
}

void AtomicTaggedPointer::Store(void* pointer, uint64_t tag)
{
    Word128 desired = ToWord({pointer, tag});
    // The halves are read separately and may not belong together. This is only a first guess,
    // which a failed swap corrects.
    Word128 seen = ToWord({__atomic_load_n(&m_Word.pointer, __ATOMIC_RELAXED), __atomic_load_n(&m_Word.tag, __ATOMIC_RELAXED)});
    while (!CompareAndSwap128(&m_Word, seen, desired))
    {
    }
}

TaggedPointer AtomicTaggedPointer::ExchangeWithNull(uint64_t tag)
{
    Word128 desired = ToWord({nullptr, tag});
    Word128 seen = ToWord(Load());
    while (!CompareAndSwap128(&m_Word, seen, desired))
    {
    }
    return FromWord(seen);
}

bool AtomicTaggedPointer::CompareExchange(TaggedPointer& expected, TaggedPointer desired)
{
    Word128 seen = ToWord(expected);
    bool swapped = CompareAndSwap128(&m_Word, seen, ToWord(desired));
    expected = FromWord(seen);
    return swapped;
}

bool AtomicTaggedPointer::CompareExchangePointer(void*& expectedPointer, void* newPointer, uint64_t tag)
{
    TaggedPointer expected = {expectedPointer, tag};
    bool swapped = CompareExchange(expected, {newPointer, tag});
    expectedPointer = expected.pointer;
    return swapped;
}

void* AtomicTaggedPointer::TakeIfEqual(void* pointer, uint64_t tag)
{
    TaggedPointer expected = {pointer, tag};
    // For example {p, 7} becomes {null, 8}, so a second taker that still holds tag 7 gets null.
    if (CompareExchange(expected, {nullptr, tag + 1}))
        return pointer;
    return nullptr;
}
