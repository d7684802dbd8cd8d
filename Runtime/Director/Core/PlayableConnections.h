#pragma once

// The port arrays of a playable, in pooled records of five size classes
// (4, 8, 16, 32 and 64 reserved entries), so that trees are built and rebuilt
// without heap traffic in the common case. The pool's counts change
// atomically and its free lists are lock-free: graphs may be evaluated in jobs.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Threads/LockFreeStack.h"

class Playable;

// An output entry whose playable is this marker feeds a playable output.
inline Playable* const kPlayableOutputMarker = reinterpret_cast<Playable*>(uintptr_t(2));

struct PortEntry
{
    float weight;
    // Input: the source; output: the consumer or kPlayableOutputMarker.
    Playable* playable;
    // Input: the source's output port (-1 after a disconnection); unused in outputs.
    int32_t port;
};

struct alignas(16) PlayableConnections
{
    LockFreeNode link;
    dynamic_array<PortEntry> inputs;
    dynamic_array<PortEntry> outputs;
    int32_t sizeClass;
};

inline constexpr int kConnectionSizeClasses = 5;

namespace ConnectionPool
{
void Create();
// Frees every free record with its arrays, and the free lists.
void Destroy();

// A record of the class with both arrays empty.
PlayableConnections* Acquire(int sizeClass);
// The record with room for more inputs: the next class's record holding a
// copy (the old one released), or the largest class's record grown in place.
PlayableConnections* Grow(PlayableConnections* record);
void Release(PlayableConnections* record);
// Once per frame, outside evaluation: an exhausted class gets as many new free records as it made so far.
void Refill();

int CreatedCount(int sizeClass);
int InUseCount(int sizeClass);
}
