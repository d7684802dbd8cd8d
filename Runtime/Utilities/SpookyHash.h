#pragma once

#include <cstddef>
#include <cstdint>

// SpookyHash version 2, 128-bit form. hash1 and hash2 carry the two 64-bit
// seeds in and the two halves of the result out, so fields can be hashed in
// turn by chaining the previous result as the next seed.
class SpookyHash
{
public:
    static void Hash128(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2);
    // The form for messages shorter than kBufferSize bytes.
    static void Short(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2);

    static constexpr size_t kStateWords = 12;
    static constexpr size_t kBlockSize = kStateWords * 8;
    static constexpr size_t kBufferSize = 2 * kBlockSize;
};
