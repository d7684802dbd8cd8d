#pragma once

#include <cstddef>

// Two-level segregated fit over one pool of memory: 25 first-level classes,
// 32 second-level classes in each, 8-byte granularity, blocks below 256 bytes
// in the first class, a minimum block of 24 bytes and an 8-byte header per
// block. The control structure sits at the start of the pool.
namespace Tlsf
{
struct Control;

// The smallest pool that can hold the control structure and one block.
size_t MinimumPoolSize();

// Sets up a pool over memory (8-byte aligned); null, with a console message,
// when bytes is below the minimum.
Control* Create(void* memory, size_t bytes);
void* AllocateAligned(Control* control, size_t size, size_t align);
void Free(Control* control, void* ptr);
// Grows or shrinks the block without moving it; false when it cannot.
bool ResizeInPlace(Control* control, void* ptr, size_t size);
// Usable bytes of the block.
size_t BlockSize(const void* ptr);
// Consistency of the free lists and of every block of the pool.
bool Check(Control* control);
}
