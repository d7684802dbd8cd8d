#pragma once

// The stored-hash marks of the open-addressing binding tables.

#include <cstdint>

inline constexpr uint32_t kEmptyBindingBucket = 0xFFFFFFFFu;
inline constexpr uint32_t kDeletedBindingBucket = 0xFFFFFFFEu;
