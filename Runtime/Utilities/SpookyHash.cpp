/*
 * Hashes a byte span to 128 bits, taking one of two paths by length. Hash128 passes messages below
 * 192 bytes to Short, which works on four 64-bit words; longer ones are mixed in 96-byte blocks
 * into twelve words and finished by End. Both paths start from the caller's two seeds and
 * overwrite them with the result. The order of the mixing steps and the rotation counts determine
 * the hash, so changing either changes the results.
 */
#include "Runtime/Utilities/SpookyHash.h"

#include <cstring>

#include "Runtime/Utilities/UnalignedLoad.h"

namespace
{
constexpr uint64_t kConstant = 0xdeadbeefdeadbeefULL;

inline uint64_t Rot64(uint64_t x, int k)
{
    // k must lie between 1 and 63: a count of 0 would shift right by 64, which is undefined in
    // C++.
    return (x << k) | (x >> (64 - k));
}

// Mixes one 96-byte block into the 12-word state.
inline void Mix(const uint8_t* block, uint64_t* s)
{
    static constexpr int kRotations[12] = {11, 32, 43, 31, 17, 28, 39, 57, 55, 54, 22, 46};
#pragma GCC unroll 12
    // Each step reads words that earlier steps have changed, so the steps cannot be reordered.
    // Step 0, for example, adds to word 0 and alters words 2 and 11.
    for (int i = 0; i < 12; ++i)
    {
        s[i] += LoadUnaligned<uint64_t>(block + i * 8);
        s[(i + 2) % 12] ^= s[(i + 10) % 12];
        s[(i + 11) % 12] ^= s[i];
        s[i] = Rot64(s[i], kRotations[i]);
        s[(i + 11) % 12] += s[(i + 1) % 12];
    }
}

inline void EndPartial(uint64_t* h)
{
    static constexpr int kRotations[12] = {44, 15, 34, 21, 38, 33, 10, 13, 38, 53, 42, 54};
#pragma GCC unroll 12
    for (int i = 0; i < 12; ++i)
    {
        h[(i + 11) % 12] += h[(i + 1) % 12];
        h[(i + 2) % 12] ^= h[(i + 11) % 12];
        h[(i + 1) % 12] = Rot64(h[(i + 1) % 12], kRotations[i]);
    }
}

inline void End(const uint8_t* block, uint64_t* h)
{
    // The last block is added word by word, then three rounds without further input spread it
    // through the state.
    for (int i = 0; i < 12; ++i)
        h[i] += LoadUnaligned<uint64_t>(block + i * 8);
    EndPartial(h);
    EndPartial(h);
    EndPartial(h);
}

inline void ShortMix(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3)
{
    h2 = Rot64(h2, 50); h2 += h3; h0 ^= h2;
    h3 = Rot64(h3, 52); h3 += h0; h1 ^= h3;
    h0 = Rot64(h0, 30); h0 += h1; h2 ^= h0;
    h1 = Rot64(h1, 41); h1 += h2; h3 ^= h1;
    h2 = Rot64(h2, 54); h2 += h3; h0 ^= h2;
    h3 = Rot64(h3, 48); h3 += h0; h1 ^= h3;
    h0 = Rot64(h0, 38); h0 += h1; h2 ^= h0;
    h1 = Rot64(h1, 37); h1 += h2; h3 ^= h1;
    h2 = Rot64(h2, 62); h2 += h3; h0 ^= h2;
    h3 = Rot64(h3, 34); h3 += h0; h1 ^= h3;
    h0 = Rot64(h0, 5);  h0 += h1; h2 ^= h0;
    h1 = Rot64(h1, 36); h1 += h2; h3 ^= h1;
}

inline void ShortEnd(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3)
{
    h3 ^= h2; h2 = Rot64(h2, 15); h3 += h2;
    h0 ^= h3; h3 = Rot64(h3, 52); h0 += h3;
    h1 ^= h0; h0 = Rot64(h0, 26); h1 += h0;
    h2 ^= h1; h1 = Rot64(h1, 51); h2 += h1;
    h3 ^= h2; h2 = Rot64(h2, 28); h3 += h2;
    h0 ^= h3; h3 = Rot64(h3, 9);  h0 += h3;
    h1 ^= h0; h0 = Rot64(h0, 47); h1 += h0;
    h2 ^= h1; h1 = Rot64(h1, 54); h2 += h1;
    h3 ^= h2; h2 = Rot64(h2, 32); h3 += h2;
    h0 ^= h3; h3 = Rot64(h3, 25); h0 += h3;
    h1 ^= h0; h0 = Rot64(h0, 63); h1 += h0;
}
}

void SpookyHash::Short(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    const uint8_t* p = static_cast<const uint8_t*>(message);
    size_t remainder = length % 32;
    uint64_t a = *hash1;
    uint64_t b = *hash2;
    uint64_t c = kConstant;
    uint64_t d = kConstant;

    // A 50-byte message takes one 32-byte round here, leaving 18; the 16-byte step below consumes
    // 16 more and the switch gets 2.
    if (length > 15)
    {
        const uint8_t* end = p + (length / 32) * 32;
        for (; p < end; p += 32)
        {
            c += LoadUnaligned<uint64_t>(p);
            d += LoadUnaligned<uint64_t>(p + 8);
            ShortMix(a, b, c, d);
            a += LoadUnaligned<uint64_t>(p + 16);
            b += LoadUnaligned<uint64_t>(p + 24);
        }
        if (remainder >= 16)
        {
            c += LoadUnaligned<uint64_t>(p);
            d += LoadUnaligned<uint64_t>(p + 8);
            ShortMix(a, b, c, d);
            p += 16;
            remainder -= 16;
        }
    }

    // The last 0..15 bytes, with the length in the top byte of d.
    d += static_cast<uint64_t>(length) << 56;
    // Bytes 0 to 7 go to c and 8 to 14 to d, ending at bit 55, below the length byte. For a
    // remainder of 13, case 13 adds byte 12, then falls into case 12, which loads bytes 8 to 11
    // and 0 to 7.
    switch (remainder)
    {
        case 15: d += static_cast<uint64_t>(p[14]) << 48; [[fallthrough]];
        case 14: d += static_cast<uint64_t>(p[13]) << 40; [[fallthrough]];
        case 13: d += static_cast<uint64_t>(p[12]) << 32; [[fallthrough]];
        case 12: d += LoadUnaligned<uint32_t>(p + 8); c += LoadUnaligned<uint64_t>(p); break;
        case 11: d += static_cast<uint64_t>(p[10]) << 16; [[fallthrough]];
        case 10: d += static_cast<uint64_t>(p[9]) << 8; [[fallthrough]];
        case 9: d += p[8]; [[fallthrough]];
        case 8: c += LoadUnaligned<uint64_t>(p); break;
        case 7: c += static_cast<uint64_t>(p[6]) << 48; [[fallthrough]];
        case 6: c += static_cast<uint64_t>(p[5]) << 40; [[fallthrough]];
        case 5: c += static_cast<uint64_t>(p[4]) << 32; [[fallthrough]];
        case 4: c += LoadUnaligned<uint32_t>(p); break;
        case 3: c += static_cast<uint64_t>(p[2]) << 16; [[fallthrough]];
        case 2: c += static_cast<uint64_t>(p[1]) << 8; [[fallthrough]];
        case 1: c += p[0]; break;
        case 0: c += kConstant; d += kConstant; break;
    }
    ShortEnd(a, b, c, d);
    *hash1 = a;
    *hash2 = b;
}

void SpookyHash::Hash128(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    if (length < kBufferSize)
    {
        Short(message, length, hash1, hash2);
        return;
    }

    uint64_t h[kStateWords];
    // The two seeds and the constant repeat through the twelve words, so each group of three holds
    // both seeds.
    h[0] = h[3] = h[6] = h[9] = *hash1;
    h[1] = h[4] = h[7] = h[10] = *hash2;
    h[2] = h[5] = h[8] = h[11] = kConstant;

    const uint8_t* p = static_cast<const uint8_t*>(message);
    const uint8_t* end = p + (length / kBlockSize) * kBlockSize;
    for (; p < end; p += kBlockSize)
        Mix(p, h);

    // The partial last block, zero padded, with its length in the last byte.
    size_t remainder = length - static_cast<size_t>(end - static_cast<const uint8_t*>(message));
    // For 200 bytes, two blocks are mixed and 8 bytes remain, so the last byte holds 8. The
    // remainder is at most 95, which keeps that byte free of message data; at 192 bytes it is 0
    // and a block of zeros still goes through End.
    uint8_t last[kBlockSize] = {};
    std::memcpy(last, end, remainder);
    last[kBlockSize - 1] = static_cast<uint8_t>(remainder);
    End(last, h);

    *hash1 = h[0];
    *hash2 = h[1];
}
