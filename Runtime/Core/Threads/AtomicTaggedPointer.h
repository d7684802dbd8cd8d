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

#if defined(__SANITIZE_THREAD__)
    // The thread sanitizer pairs atomics by address: read the halves through
    // the whole word so that it sees them synchronise with its swaps.
    uint64_t LoadTag() const { return Load().tag; }
    void* LoadPointer() const { return Load().pointer; }
#else
    uint64_t LoadTag() const { return __atomic_load_n(&m_Word.tag, __ATOMIC_ACQUIRE); }
    void* LoadPointer() const { return __atomic_load_n(&m_Word.pointer, __ATOMIC_ACQUIRE); }
#endif
    TaggedPointer Load() const;
    void Store(void* pointer, uint64_t tag);

    // Replaces the word by {null, tag}; returns the former word.
    TaggedPointer ExchangeWithNull(uint64_t tag);

    // Replaces the word by desired when it equals expected; otherwise loads
    // the current word into expected. Full barrier either way.
    bool CompareExchange(TaggedPointer& expected, TaggedPointer desired);

    // Replaces {expectedPointer, tag} by {newPointer, tag}. On failure
    // expectedPointer receives the current pointer; the tag may have moved too.
    bool CompareExchangePointer(void*& expectedPointer, void* newPointer, uint64_t tag);

    // When the word equals {pointer, tag}, replaces it by {null, tag + 1} and
    // returns pointer; otherwise returns null.
    void* TakeIfEqual(void* pointer, uint64_t tag);

private:
    // 16-byte aligned so that the hardware can swap both words at once.
    mutable TaggedPointer m_Word;
};
