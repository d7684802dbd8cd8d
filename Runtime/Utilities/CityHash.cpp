/*
 * Hashes a byte range along one of four paths picked by length: up to 16 bytes, up to 32, up to
 * 64, and longer. The short paths load words from the front and from the back, overlapping where
 * the length demands it, so no byte is missed and no tail loop is needed. The long path carries
 * seven words of state over 64-byte blocks. Constants, rotations and step order all shape the
 * result, so changing one changes the hashes.
 */
#include "Runtime/Utilities/CityHash.h"

#include <utility>

#include "Runtime/Utilities/UnalignedLoad.h"

namespace
{
constexpr uint64_t k0 = 0xc3a5c85c97cb3127ULL;
constexpr uint64_t k1 = 0xb492b66fbe98f273ULL;
constexpr uint64_t k2 = 0x9ae16a3b2f90404fULL;
constexpr uint64_t kMul128To64 = 0x9ddfea08eb382d69ULL;

inline uint64_t Rotate(uint64_t value, int shift)
{
    // Shifting a 64-bit value by 64 is undefined, hence the case for 0; the callers here pass 18
    // to 44.
    return shift == 0 ? value : (value >> shift) | (value << (64 - shift));
}

inline uint64_t ShiftMix(uint64_t value)
{
    return value ^ (value >> 47);
}

// v enters both rounds, so u and v are not interchangeable.
inline uint64_t HashLen16(uint64_t u, uint64_t v, uint64_t mul)
{
    uint64_t a = (u ^ v) * mul;
    a ^= a >> 47;
    uint64_t b = (v ^ a) * mul;
    b ^= b >> 47;
    return b * mul;
}

inline uint64_t HashLen16(uint64_t u, uint64_t v)
{
    return HashLen16(u, v, kMul128To64);
}

uint64_t HashLen0to16(const uint8_t* s, size_t length)
{
    if (length >= 8)
    {
        // A 10-byte input loads bytes 0-7 and 2-9. The length goes into the multiplier, so inputs
        // that load the same words at different lengths still mix differently.
        uint64_t mul = k2 + length * 2;
        uint64_t a = LoadUnaligned<uint64_t>(s) + k2;
        uint64_t b = LoadUnaligned<uint64_t>(s + length - 8);
        uint64_t c = Rotate(b, 37) * mul + a;
        uint64_t d = (Rotate(a, 25) + b) * mul;
        return HashLen16(c, d, mul);
    }
    if (length >= 4)
    {
        uint64_t mul = k2 + length * 2;
        uint64_t a = LoadUnaligned<uint32_t>(s);
        return HashLen16(length + (a << 3), LoadUnaligned<uint32_t>(s + length - 4), mul);
    }
    if (length > 0)
    {
        // Covers 1 to 3 bytes: length 1 reads byte 0 three times, length 2 reads bytes 0, 1, 1,
        // and length 3 reads 0, 1, 2.
        uint8_t a = s[0];
        uint8_t b = s[length >> 1];
        uint8_t c = s[length - 1];
        uint32_t y = static_cast<uint32_t>(a) + (static_cast<uint32_t>(b) << 8);
        uint32_t z = static_cast<uint32_t>(length) + (static_cast<uint32_t>(c) << 2);
        return ShiftMix(y * k2 ^ z * k0) * k2;
    }
    // Empty input gives this constant without touching s, so data may be null when length is 0.
    return k2;
}

uint64_t HashLen17to32(const uint8_t* s, size_t length)
{
    uint64_t mul = k2 + length * 2;
    uint64_t a = LoadUnaligned<uint64_t>(s) * k1;
    uint64_t b = LoadUnaligned<uint64_t>(s + 8);
    uint64_t c = LoadUnaligned<uint64_t>(s + length - 8) * mul;
    uint64_t d = LoadUnaligned<uint64_t>(s + length - 16) * k2;
    return HashLen16(Rotate(a + b, 43) + Rotate(c, 30) + d, a + Rotate(b + k2, 18) + c, mul);
}

uint64_t HashLen33to64(const uint8_t* s, size_t length)
{
    uint64_t mul = k2 + length * 2;
    uint64_t a = LoadUnaligned<uint64_t>(s) * k2;
    uint64_t b = LoadUnaligned<uint64_t>(s + 8);
    uint64_t c = LoadUnaligned<uint64_t>(s + length - 24);
    uint64_t d = LoadUnaligned<uint64_t>(s + length - 32);
    uint64_t e = LoadUnaligned<uint64_t>(s + 16) * k2;
    uint64_t f = LoadUnaligned<uint64_t>(s + 24) * 9;
    uint64_t g = LoadUnaligned<uint64_t>(s + length - 8);
    uint64_t h = LoadUnaligned<uint64_t>(s + length - 16) * mul;
    uint64_t u = Rotate(a + g, 43) + (Rotate(b, 30) + c) * 9;
    uint64_t v = ((a + g) ^ d) + f + 1;
    // The byte swap moves a product's high bits, which depend on more input bits, down to where
    // the next multiplication spreads them.
    uint64_t w = __builtin_bswap64((u + v) * mul) + h;
    uint64_t x = Rotate(e + f, 42) + c;
    uint64_t y = (__builtin_bswap64((v + w) * mul) + g) * mul;
    uint64_t z = e + f + c;
    a = __builtin_bswap64((x + z) * mul + y) + b;
    b = ShiftMix((z + a) * mul + d + h) * mul;
    return b + x;
}

using Pair = std::pair<uint64_t, uint64_t>;

// Hashes 32 bytes with two seeds into two words (a weak but fast mix).
Pair WeakHashLen32WithSeeds(const uint8_t* s, uint64_t a, uint64_t b)
{
    uint64_t w = LoadUnaligned<uint64_t>(s);
    uint64_t x = LoadUnaligned<uint64_t>(s + 8);
    uint64_t y = LoadUnaligned<uint64_t>(s + 16);
    uint64_t z = LoadUnaligned<uint64_t>(s + 24);
    a += w;
    b = Rotate(b + a + z, 21);
    uint64_t c = a;
    a += x;
    a += y;
    b += Rotate(a, 44);
    return Pair(a + z, b + c);
}
}

uint64_t CityHash64(const void* data, size_t length)
{
    const uint8_t* s = static_cast<const uint8_t*>(data);
    if (length <= 16)
        return HashLen0to16(s, length);
    if (length <= 32)
        return HashLen17to32(s, length);
    if (length <= 64)
        return HashLen33to64(s, length);

    // Above 64 bytes: the tail seeds the state, then 64-byte blocks from the start.
    uint64_t x = LoadUnaligned<uint64_t>(s + length - 40);
    uint64_t y = LoadUnaligned<uint64_t>(s + length - 16) + LoadUnaligned<uint64_t>(s + length - 56);
    uint64_t z = HashLen16(LoadUnaligned<uint64_t>(s + length - 48) + length, LoadUnaligned<uint64_t>(s + length - 24));
    Pair v = WeakHashLen32WithSeeds(s + length - 64, length, z);
    Pair w = WeakHashLen32WithSeeds(s + length - 32, y + k1, x);
    x = x * k1 + LoadUnaligned<uint64_t>(s);

    // Whole blocks only, leaving out the last 1 to 64 bytes, which the tail seed already read: 65
    // and 128 both give 64, 129 gives 128. Above 64 bytes this is at least 64, which the do-while
    // relies on.
    size_t remaining = (length - 1) & ~static_cast<size_t>(63);
    do
    {
        x = Rotate(x + y + v.first + LoadUnaligned<uint64_t>(s + 8), 37) * k1;
        y = Rotate(y + v.second + LoadUnaligned<uint64_t>(s + 48), 42) * k1;
        x ^= w.second;
        y += v.first + LoadUnaligned<uint64_t>(s + 40);
        z = Rotate(z + w.first, 33) * k1;
        // v takes w's old first half and w then its own old second half, so v must be replaced
        // before w.
        v = WeakHashLen32WithSeeds(s, v.second * k1, x + w.first);
        w = WeakHashLen32WithSeeds(s + 32, z + w.second, y + LoadUnaligned<uint64_t>(s + 16));
        std::swap(z, x);
        s += 64;
        remaining -= 64;
    } while (remaining != 0);
    return HashLen16(HashLen16(v.first, w.first) + ShiftMix(y) * k1 + z, HashLen16(v.second, w.second) + x);
}
