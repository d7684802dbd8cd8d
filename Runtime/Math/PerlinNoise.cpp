/*
 * Computes repeatable 2D gradient noise from a fixed permutation table, with no other state. A
 * coordinate pair is split into a lattice cell and a position inside it; chained table lookups
 * pick a gradient for each of the four corners, and the faded position blends their contributions.
 * The table lookup masks its index, so the sums built from earlier lookups need no wrapping of
 * their own.
 */
#include "Runtime/Math/PerlinNoise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// The reference permutation of the improved noise algorithm, read twice over.
constexpr uint8_t kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};
}

int ImprovedNoisePermutation(int index)
{
    // The mask wraps any index into the table: 256 reads entry 0 and -1 reads entry 255.
    return kPermutation[index & 255];
}

namespace
{

int Hash(int index)
{
    return ImprovedNoisePermutation(index);
}

float Fade(float t)
{
    // Runs from 0 to 1 with zero slope and curvature at both ends, so neighbouring cells join
    // smoothly. At 0.5 it gives 0.125 * 4 = 0.5.
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float NoiseLerp(float t, float a, float b)
{
    return a + t * (b - a);
}

// The gradient of the low four hash bits dotted with (x, y, 0).
float NoiseGradient(int hash, float x, float y)
{
    // Bits 0 and 1 choose the signs, the rest choose the coordinates. Hash 0 gives x + y, 1 gives
    // -x + y, and 5 gives -x, since its second term is the zero third coordinate.
    const int h = hash & 15;
    const float u = h < 8 ? x : y;
    const float v = h < 4 ? y : (h == 12 || h == 14 ? x : 0.0f);
    return ((h & 1) == 0 ? u : -u) + ((h & 2) == 0 ? v : -v);
}
}

float PerlinNoise(float x, float y)
{
    // Tested first because converting a NaN or infinite value to int is undefined.
    if (!std::isfinite(x) || !std::isfinite(y))
        return 0.0f;
    x = std::fabs(x);
    y = std::fabs(y);
    const float cellX = std::floor(x);
    const float cellY = std::floor(y);
    // Reduced while still a float, as a large cell number would not fit an int. The result lies in
    // 0 to 255.
    const int X = static_cast<int>(std::fmod(cellX, 256.0f));
    const int Y = static_cast<int>(std::fmod(cellY, 256.0f));
    const float fx = std::min(x - cellX, 1.0f);
    const float fy = std::min(y - cellY, 1.0f);
    const float u = Fade(fx);
    const float v = Fade(fy);
    // Up to 510, and one more for the next row; Hash wraps it.
    const int a = Hash(X) + Y;
    const int b = Hash(X + 1) + Y;
    const int aa = Hash(a), ab = Hash(a + 1), ba = Hash(b), bb = Hash(b + 1);
    // Blends along x on both rows, then along y. Each corner sees the offset from itself, hence
    // the - 1.0f terms. At whole coordinates both offsets and weights are 0, so the noise is 0
    // there.
    return NoiseLerp(v, NoiseLerp(u, NoiseGradient(Hash(aa), fx, fy), NoiseGradient(Hash(ba), fx - 1.0f, fy)),
                NoiseLerp(u, NoiseGradient(Hash(ab), fx, fy - 1.0f), NoiseGradient(Hash(bb), fx - 1.0f, fy - 1.0f)));
}
