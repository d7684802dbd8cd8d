/*
 * Decodes single 4x4 blocks of ETC2, EAC, DXT and RGTC data into 16 RGBA texels of 8 bits per
 * channel, stored row by row. The ETC2 and DXT colour decoders write all four channels, while the
 * EAC, DXT3 alpha and RGTC decoders write one and leave the rest. A caller that combines the two
 * kinds must therefore decode colour first, or the alpha is overwritten. ETC2 and EAC blocks
 * arrive as a 64-bit word with the block's first byte on top; the others are read from raw bytes,
 * low byte first.
 */
#include "Runtime/Graphics/Image/BlockDecoders.h"

#include <algorithm>
#include <cstring>

namespace
{
// Both ends are inclusive, so Bits(word, 39, 37) yields three bits, 0 to 7. The range must be
// narrower than 32 bits, since shifting 1u by 32 is undefined.
inline uint32_t Bits(uint64_t word, int high, int low)
{
    return uint32_t(word >> low) & ((1u << (high - low + 1)) - 1u);
}

inline uint8_t ClampByte(int value)
{
    return uint8_t(std::clamp(value, 0, 255));
}

// These widen a value by repeating its top bits in the gap, so zero stays 0 and the maximum
// becomes 255. Extend5(16) is 128 | 4 = 132. Nothing is masked, so the input must already fit its
// width.
inline int Extend4(uint32_t v) { return int(v << 4 | v); }
inline int Extend5(uint32_t v) { return int(v << 3 | v >> 2); }
inline int Extend6(uint32_t v) { return int(v << 2 | v >> 4); }
inline int Extend7(uint32_t v) { return int(v << 1 | v >> 6); }

// The 2-bit index of texel (x, y): most significant bit in the high half of
// the low word, column-major texel order.
inline int ETCIndex(uint64_t word, int x, int y)
{
    // Texel (2, 1) gives i = 9, so its index is made of bits 25 and 9.
    const int i = x * 4 + y;
    return int((word >> (16 + i) & 1) << 1 | (word >> i & 1));
}

inline void StoreTexel(DecodedBlock texels, int x, int y, int r, int g, int b, int a)
{
    uint8_t* texel = texels + y * 16 + x * 4;
    texel[0] = ClampByte(r);
    texel[1] = ClampByte(g);
    texel[2] = ClampByte(b);
    texel[3] = ClampByte(a);
}

// The row comes from the sub-block's table number, the column from the low index bit, and the high
// index bit negates the value. Row 3 with index 3 gives -42.
constexpr int kETCModifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
// Distances between the paint colours of the T and H modes, picked by a three-bit index.
constexpr int kETCDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};

struct RGB
{
    int r, g, b;
};

// Each sub-block's four colours are made once; texels then copy theirs.
void DecodeSubBlocks(uint64_t word, const RGB base[2], bool punchThrough, bool opaque, DecodedBlock texels)
{
    // When set, the sub-blocks are the top and bottom halves; otherwise they are the left and
    // right halves.
    const bool flip = word >> 32 & 1;
    const int table[2] = {int(Bits(word, 39, 37)), int(Bits(word, 36, 34))};
    uint8_t palette[2][4][4];
    for (int sub = 0; sub < 2; ++sub)
        for (int index = 0; index < 4; ++index)
        {
            uint8_t* color = palette[sub][index];
            // In a punch-through block that is not opaque, index 2 means transparent black and
            // index 0 the unmodified base colour. Only indices 1 and 3 still apply a modifier.
            if (punchThrough && !opaque && index == 2)
            {
                color[0] = color[1] = color[2] = color[3] = 0;
                continue;
            }
            int modifier = kETCModifiers[table[sub]][index & 1];
            if (index & 2)
                modifier = -modifier;
            if (punchThrough && !opaque && index == 0)
                modifier = 0;
            color[0] = ClampByte(base[sub].r + modifier);
            color[1] = ClampByte(base[sub].g + modifier);
            color[2] = ClampByte(base[sub].b + modifier);
            color[3] = 255;
        }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const int sub = flip ? (y >= 2) : (x >= 2);
            std::memcpy(texels + y * 16 + x * 4, palette[sub][ETCIndex(word, x, y)], 4);
        }
}

void DecodePaintColors(uint64_t word, const RGB paint[4], bool punchThrough, bool opaque, DecodedBlock texels)
{
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const int index = ETCIndex(word, x, y);
            if (punchThrough && !opaque && index == 2)
                StoreTexel(texels, x, y, 0, 0, 0, 0);
            else
                StoreTexel(texels, x, y, paint[index].r, paint[index].g, paint[index].b, 255);
        }
}

RGB Offset(const RGB& c, int d)
{
    return {c.r + d, c.g + d, c.b + d};
}

RGB ClampRGB(const RGB& c)
{
    return {ClampByte(c.r), ClampByte(c.g), ClampByte(c.b)};
}

void DecodeTMode(uint64_t word, bool punchThrough, bool opaque, DecodedBlock texels)
{
    // Red is read around bit 58, and bits 63 to 61 are passed over, because those bits are there
    // to push the red sum out of range and so select this mode.
    const RGB c1 = {Extend4(Bits(word, 60, 59) << 2 | Bits(word, 57, 56)), Extend4(Bits(word, 55, 52)),
                    Extend4(Bits(word, 51, 48))};
    const RGB c2 = {Extend4(Bits(word, 47, 44)), Extend4(Bits(word, 43, 40)), Extend4(Bits(word, 39, 36))};
    // Bit 33 is skipped because it is the mode or opacity flag. Bits 35 and 34 of 10 with bit 32
    // set give index 5, a distance of 32.
    const int d = kETCDistances[Bits(word, 35, 34) << 1 | Bits(word, 32, 32)];
    const RGB paint[4] = {c1, ClampRGB(Offset(c2, d)), c2, ClampRGB(Offset(c2, -d))};
    DecodePaintColors(word, paint, punchThrough, opaque, texels);
}

void DecodeHMode(uint64_t word, bool punchThrough, bool opaque, DecodedBlock texels)
{
    // Bits 63, 55 to 53 and 50 carry no colour: they keep red in range and push green out of it,
    // which is how this mode is recognised.
    const uint32_t r1 = Bits(word, 62, 59), g1 = Bits(word, 58, 56) << 1 | Bits(word, 52, 52);
    const uint32_t b1 = Bits(word, 51, 51) << 3 | Bits(word, 49, 47);
    const uint32_t r2 = Bits(word, 46, 43), g2 = Bits(word, 42, 39), b2 = Bits(word, 38, 35);
    // The order of the two colours supplies the lowest bit of the distance index. With bit 34 set
    // and bit 32 clear, the index is 5 (distance 32) if the first colour is greater or equal, and
    // 4 (distance 23) if not.
    const uint32_t ordering = (r1 << 8 | g1 << 4 | b1) >= (r2 << 8 | g2 << 4 | b2) ? 1 : 0;
    const int d = kETCDistances[Bits(word, 34, 34) << 2 | Bits(word, 32, 32) << 1 | ordering];
    const RGB c1 = {Extend4(r1), Extend4(g1), Extend4(b1)};
    const RGB c2 = {Extend4(r2), Extend4(g2), Extend4(b2)};
    const RGB paint[4] = {ClampRGB(Offset(c1, d)), ClampRGB(Offset(c1, -d)), ClampRGB(Offset(c2, d)),
                          ClampRGB(Offset(c2, -d))};
    DecodePaintColors(word, paint, punchThrough, opaque, texels);
}

void DecodePlanarMode(uint64_t word, DecodedBlock texels)
{
    // The three colours sit at (0, 0), (4, 0) and (0, 4), and each texel is interpolated between
    // them with rounding. With o = 0, h = 255 and v = 0, the texel at x = 3, y = 0 is (765 + 2) >>
    // 2 = 191. Far corners can leave the byte range, so StoreTexel's clamp is needed.
    const RGB o = {Extend6(Bits(word, 62, 57)), Extend7(Bits(word, 56, 56) << 6 | Bits(word, 54, 49)),
                   Extend6(Bits(word, 48, 48) << 5 | Bits(word, 44, 43) << 3 | Bits(word, 41, 39))};
    const RGB h = {Extend6(Bits(word, 38, 34) << 1 | Bits(word, 32, 32)), Extend7(Bits(word, 31, 25)),
                   Extend6(Bits(word, 24, 19))};
    const RGB v = {Extend6(Bits(word, 18, 13)), Extend7(Bits(word, 12, 6)), Extend6(Bits(word, 5, 0))};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            StoreTexel(texels, x, y, (x * (h.r - o.r) + y * (v.r - o.r) + 4 * o.r + 2) >> 2,
                       (x * (h.g - o.g) + y * (v.g - o.g) + 4 * o.g + 2) >> 2,
                       (x * (h.b - o.b) + y * (v.b - o.b) + 4 * o.b + 2) >> 2, 255);
}

// A 3-bit two's complement delta.
inline int SignedDelta(uint32_t bits)
{
    // Values 4 to 7 stand for -4 to -1, so 5 becomes -3.
    return int(bits) - (bits & 4 ? 8 : 0);
}

// Rows are chosen by the block's table number, columns by each texel's 3-bit index.
constexpr int kEACModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8},
};

struct Color565
{
    int r, g, b;
};

Color565 Unpack565(uint16_t v)
{
    return {Extend5(v >> 11), Extend6(v >> 5 & 63), Extend5(v & 31)};
}
} // namespace

void DecodeETC2ColorBlock(uint64_t word, bool punchThrough, DecodedBlock texels)
{
    // Bit 33 has two meanings. In a plain block it chooses differential over individual base
    // colours; in a punch-through block, which is always differential, it says that the block is
    // opaque.
    const bool differential = punchThrough || (word >> 33 & 1);
    const bool opaque = !punchThrough || (word >> 33 & 1);
    if (!differential)
    {
        const RGB base[2] = {{Extend4(Bits(word, 63, 60)), Extend4(Bits(word, 55, 52)), Extend4(Bits(word, 47, 44))},
                             {Extend4(Bits(word, 59, 56)), Extend4(Bits(word, 51, 48)), Extend4(Bits(word, 43, 40))}};
        DecodeSubBlocks(word, base, false, true, texels);
        return;
    }
    const int r = int(Bits(word, 63, 59)), g = int(Bits(word, 55, 51)), b = int(Bits(word, 47, 43));
    const int r2 = r + SignedDelta(Bits(word, 58, 56));
    const int g2 = g + SignedDelta(Bits(word, 50, 48));
    const int b2 = b + SignedDelta(Bits(word, 42, 40));
    // A second base colour outside 0 to 31 signals a special mode: red 30 with delta 3 gives 33
    // and selects the T mode. The tests must stay in this order, because a T block's green or blue
    // bits can go out of range too.
    if (r2 < 0 || r2 > 31)
        DecodeTMode(word, punchThrough, opaque, texels);
    else if (g2 < 0 || g2 > 31)
        DecodeHMode(word, punchThrough, opaque, texels);
    else if (b2 < 0 || b2 > 31)
        DecodePlanarMode(word, texels);
    else
    {
        const RGB base[2] = {{Extend5(uint32_t(r)), Extend5(uint32_t(g)), Extend5(uint32_t(b))},
                             {Extend5(uint32_t(r2)), Extend5(uint32_t(g2)), Extend5(uint32_t(b2))}};
        DecodeSubBlocks(word, base, punchThrough, opaque, texels);
    }
}

void DecodeEACBlock(uint64_t word, int channel, DecodedBlock texels)
{
    const int base = int(Bits(word, 63, 56));
    const int multiplier = int(Bits(word, 55, 52));
    const int* modifiers = kEACModifiers[Bits(word, 51, 48)];
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            // Indices run column by column from the top of the low 48 bits. Texel (1, 2) is number
            // 6 and starts at bit 27; the last one starts at bit 0.
            const int index = int(word >> (45 - 3 * (4 * x + y)) & 7);
            // A base of 100 with multiplier 2 and modifier -9 gives 82. A multiplier of 0 leaves
            // the whole block at the base value.
            texels[y * 16 + x * 4 + channel] = ClampByte(base + modifiers[index] * multiplier);
        }
}

void DecodeDXTColorBlock(const uint8_t* block, bool threeColorMode, DecodedBlock texels)
{
    const uint16_t v0 = uint16_t(block[0] | block[1] << 8), v1 = uint16_t(block[2] | block[3] << 8);
    const Color565 c0 = Unpack565(v0), c1 = Unpack565(v1);
    uint8_t palette[4][4] = {{uint8_t(c0.r), uint8_t(c0.g), uint8_t(c0.b), 255},
                             {uint8_t(c1.r), uint8_t(c1.g), uint8_t(c1.b), 255}};
    // The raw 16-bit endpoints are compared, not the expanded colours. Equal endpoints count as
    // three-colour when that mode is allowed; passing false forces four colours whatever their
    // order.
    if (v0 > v1 || !threeColorMode)
    {
        for (int i = 0; i < 3; ++i)
        {
            // The division truncates: endpoints 255 and 0 give 170 and 85.
            palette[2][i] = uint8_t((2 * palette[0][i] + palette[1][i]) / 3);
            palette[3][i] = uint8_t((palette[0][i] + 2 * palette[1][i]) / 3);
        }
        palette[2][3] = palette[3][3] = 255;
    }
    else
    {
        for (int i = 0; i < 3; ++i)
            palette[2][i] = uint8_t((palette[0][i] + palette[1][i]) / 2);
        palette[2][3] = 255;
        // The fourth entry is transparent black, the only one in either palette with an alpha
        // other than 255.
        palette[3][0] = palette[3][1] = palette[3][2] = palette[3][3] = 0;
    }
    const uint32_t indices = uint32_t(block[4]) | uint32_t(block[5]) << 8 | uint32_t(block[6]) << 16 |
                             uint32_t(block[7]) << 24;
    for (int i = 0; i < 16; ++i)
    {
        // Two bits per texel, row by row from the low end, so texel (1, 1) is number 5 and uses
        // bits 10 and 11.
        const uint8_t* color = palette[indices >> (2 * i) & 3];
        uint8_t* texel = texels + i * 4;
        texel[0] = color[0];
        texel[1] = color[1];
        texel[2] = color[2];
        texel[3] = color[3];
    }
}

void DecodeDXT3AlphaBlock(const uint8_t* block, DecodedBlock texels)
{
    // The low half of each byte belongs to the earlier texel. Multiplying by 17 spreads 0 to 15
    // over 0 to 255, so 8 becomes 136.
    for (int i = 0; i < 16; ++i)
        texels[i * 4 + 3] = uint8_t((block[i / 2] >> (4 * (i & 1)) & 15) * 17);
}

void DecodeRGTCChannelBlock(const uint8_t* block, int channel, DecodedBlock texels)
{
    const int a0 = block[0], a1 = block[1];
    uint8_t values[8] = {uint8_t(a0), uint8_t(a1)};
    // The endpoint order picks the palette. A greater first value gives six steps in between: 255
    // and 0 start with (6 * 255 + 3) / 7 = 219. Otherwise, equal values included, there are four
    // steps plus fixed 0 and 255; 0 and 255 start with (255 + 2) / 5 = 51.
    if (a0 > a1)
        for (int i = 1; i < 7; ++i)
            values[i + 1] = uint8_t(((7 - i) * a0 + i * a1 + 3) / 7);
    else
    {
        for (int i = 1; i < 5; ++i)
            values[i + 1] = uint8_t(((5 - i) * a0 + i * a1 + 2) / 5);
        values[6] = 0;
        values[7] = 255;
    }
    // The 3-bit indices cross byte borders (texel 2 uses bits 6 to 8), so the six bytes are joined
    // into one 48-bit number first.
    uint64_t indices = 0;
    for (int i = 0; i < 6; ++i)
        indices |= uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        texels[i * 4 + channel] = values[indices >> (3 * i) & 7];
}
