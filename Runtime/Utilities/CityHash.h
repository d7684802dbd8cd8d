#pragma once

#include <cstddef>
#include <cstdint>

// CityHash64 version 1.1: a 64-bit hash for cache keys made of plain
// structures. Input is read as little-endian words.
uint64_t CityHash64(const void* data, size_t length);
