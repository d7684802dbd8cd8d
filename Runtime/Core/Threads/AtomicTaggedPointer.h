#pragma once

#include <cstdint>

// A pointer and a 64-bit tag, read and written together as one 128-bit
// atomic unit. Lock-free structures bump the tag on every change so that a
// compare-and-swap never mistakes a recycled pointer for the one it read.
struct alignas(16) TaggedPointer
{
    void* pointer;
    uint64_t tag;
};

class alignas(16) AtomicTaggedPointer
{
public:
    AtomicTaggedPointer() { Clear(); }
    AtomicTaggedPointer(const AtomicTaggedPointer&) = delete;
    AtomicTaggedPointer& operator=(const AtomicTaggedPointer&) = delete;

    // Sets the word to {null, 0}.
    void Clear() { Store(nullptr, 0); }

    uint64_t LoadTag() const { return __atomic_load_n(&m_Word.tag, __ATOMIC_ACQUIRE); }
    void* LoadPointer() const { return __atomic_load_n(&m_Word.pointer, __ATOMIC_ACQUIRE); }
    TaggedPointer Load() const;
    void Store(void* pointer, uint64_t tag);

    // Replaces the word by {null, tag}; returns the former word.
    TaggedPointer ExchangeWithNull(uint64_t tag);

    // Replaces the word by desired when it equals expected; otherwise loads
    // the current word into expected. Full barrier either way.
    bool CompareExchange(TaggedPointer& expected, TaggedPointer desired);

    // Swaps in newPointer, keeping the tag, as long as the tag equals
    // expectedTag. The pointer that was replaced (or, on failure, the
    // current one) goes to *previousPointer.
    bool CompareExchangePointer(void* newPointer, uint64_t expectedTag, void** previousPointer);

    // When the word equals {pointer, tag}, replaces it by {null, tag + 1} and
    // returns pointer; otherwise returns null.
    void* TakeIfEqual(void* pointer, uint64_t tag);

private:
    // 16-byte aligned so that the hardware can swap both words at once.
    mutable TaggedPointer m_Word;
};
