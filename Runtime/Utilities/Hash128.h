#pragma once

#include <cstdint>

// A 128-bit content identity: two 64-bit words as produced by SpookyHash,
// also read as four 32-bit words or sixteen bytes.
struct Hash128
{
    union
    {
        uint8_t bytes[16];
        uint32_t u32[4];
        uint64_t u64[2];
    };

    constexpr Hash128() : u64{0, 0} {}
    constexpr Hash128(uint64_t first, uint64_t second) : u64{first, second} {}

    bool IsValid() const { return u64[0] != 0 || u64[1] != 0; }
    bool operator==(const Hash128& other) const { return u64[0] == other.u64[0] && u64[1] == other.u64[1]; }
    bool operator!=(const Hash128& other) const { return !(*this == other); }
    bool operator<(const Hash128& other) const
    {
        return u64[0] != other.u64[0] ? u64[0] < other.u64[0] : u64[1] < other.u64[1];
    }
};

static_assert(sizeof(Hash128) == 16, "Hash128 is stored as 16 bytes");

// Folds the hash to 32 bits for hash tables: the XOR of its four 32-bit words.
inline uint32_t Hash128Fold32(const Hash128& hash)
{
    return hash.u32[0] ^ hash.u32[1] ^ hash.u32[2] ^ hash.u32[3];
}
