/*
 * Decodes PVRTC blocks to 8-bit RGBA, texel by texel. Two low-resolution colours are interpolated
 * from the four surrounding blocks, and a weight read from the texel's own block mixes them. Block
 * fetches go through a grid that wraps at the edges and maps coordinates to the twiddled storage
 * order. In the 2-bit interpolated mode, some weights are averaged from neighbouring texels, which
 * can lie in other blocks. The wrapping is done with bit masks, which is why the sides must be
 * powers of two.
 */
#include "Runtime/Graphics/Image/PVRTCDecoder.h"

#include <algorithm>
#include <cstring>

namespace
{
bool IsPowerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

// Red, green, blue at 5 bits and alpha at 4 bits.
struct Color5554
{
    int r, g, b, a;
};

int Replicate(uint32_t v, int from, int to)
{
    // Repeats the top bits in the new low bits so that full scale stays full scale: 15 from 4 to 5
    // bits is 30 | 1 = 31, and 5 from 3 to 5 bits is 20 | 2 = 22. Needs to <= 2 * from, or the
    // second shift count is negative.
    int result = int(v) << (to - from);
    result |= int(v) >> (2 * from - to);
    return result;
}

// One 16-bit colour of the block's colour word: opaque colours store red,
// green and blue at 5 bits (colour A's blue at 4); translucent ones a 3-bit
// alpha and 4-bit channels (colour A's blue at 3).
Color5554 UnpackColor(uint32_t bits, bool colorA)
{
    // The top bit marks an opaque colour. Colour A's blue skips bit 0 in both layouts, since that
    // bit of the colour word is the block's mode flag.
    if (bits & 0x8000)
    {
        const int blue = colorA ? Replicate(bits >> 1 & 15, 4, 5) : int(bits & 31);
        return {int(bits >> 10 & 31), int(bits >> 5 & 31), blue, 15};
    }
    const int blue = colorA ? Replicate(bits >> 1 & 7, 3, 5) : Replicate(bits & 15, 4, 5);
    // The 3-bit alpha is doubled to the 4-bit scale, giving 0 to 14; only opaque colours reach 15.
    return {Replicate(bits >> 8 & 15, 4, 5), Replicate(bits >> 4 & 15, 4, 5), blue, int(bits >> 12 & 7) << 1};
}

struct Block
{
    uint32_t modulation;
    uint32_t colorWord;
    Color5554 a, b;
};

struct BlockGrid
{
    const uint8_t* src;
    uint32_t blocksX, blocksY;
    int blockWidth;

    Block Read(uint32_t x, uint32_t y) const
    {
        // The masks wrap coordinates around the grid, so callers may pass one past the end or -1
        // cast to unsigned. This holds only while both block counts are powers of two.
        const uint8_t* p = src + 8 * size_t(PVRTCTwiddledBlockIndex(x & (blocksX - 1), y & (blocksY - 1), blocksX, blocksY));
        Block block;
        block.modulation = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        block.colorWord = uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
        block.a = UnpackColor(block.colorWord & 0xFFFF, true);
        block.b = UnpackColor(block.colorWord >> 16, false);
        return block;
    }
};

// Share of colour B in eighths; colour A gets the remainder up to 8.
constexpr int kWeights[4] = {0, 3, 5, 8};

// The stored modulation weight (in eighths) of texel (x, y) of a 2 bpp
// interpolated block, or -1 where the checkerboard stores none.
int StoredTwoBitWeight(uint32_t modulation, int x, int y)
{
    if (((x + y) & 1) != 0)
        return -1;
    // Each row of eight texels stores four 2-bit weights. Texel (3, 1) has index 4 + 1 = 5, so its
    // weight sits in bits 10 and 11.
    const int index = y * 4 + x / 2;
    return kWeights[modulation >> (2 * index) & 3];
}

// The modulation weight of texel (x, y) inside its block: 0 to 8, with
// punchThrough set where the texel is transparent.
int ModulationWeight(const BlockGrid& grid, uint32_t blockX, uint32_t blockY, const Block& block, int x, int y,
                     bool& punchThrough)
{
    punchThrough = false;
    const bool modeFlag = block.colorWord & 1;
    if (grid.blockWidth == 4)
    {
        const int index = int(block.modulation >> (2 * (y * 4 + x)) & 3);
        if (!modeFlag)
            return kWeights[index];
        punchThrough = index == 2;
        // In this mode indices 1 and 2 both mix the colours half and half, and index 2 also makes
        // the texel transparent.
        return index == 0 ? 0 : index == 3 ? 8 : 4;
    }
    // One bit per texel here, so a texel takes colour A or colour B unmixed.
    if (!modeFlag)
        return (block.modulation >> (y * 8 + x) & 1) ? 8 : 0;
    const int stored = StoredTwoBitWeight(block.modulation, x, y);
    if (stored >= 0)
        return stored;
    // The weight of a neighbouring texel, possibly in the next block.
    auto neighbour = [&](int nx, int ny) {
        // Callers step one texel away, so one correction per axis is enough; a block index that
        // leaves the grid is wrapped by Read.
        int bx = int(blockX), by = int(blockY);
        if (nx < 0) { nx += 8; --bx; }
        if (nx > 7) { nx -= 8; ++bx; }
        if (ny < 0) { ny += 4; --by; }
        if (ny > 3) { ny -= 4; ++by; }
        if (bx == int(blockX) && by == int(blockY))
            return StoredTwoBitWeight(block.modulation, nx, ny);
        const Block other = grid.Read(uint32_t(bx), uint32_t(by));
        // The neighbouring block may be in the other mode, so its own flag decides how its bits
        // are read.
        if (!(other.colorWord & 1))
            return (other.modulation >> (ny * 8 + nx) & 1) ? 8 : 0;
        return std::max(StoredTwoBitWeight(other.modulation, nx, ny), 0);
    };
    const int left = neighbour(x - 1, y), right = neighbour(x + 1, y);
    const int up = neighbour(x, y - 1), down = neighbour(x, y + 1);
    // Bit 0 of the modulation word chooses the average of all four neighbours; otherwise bit 20
    // chooses the vertical or the horizontal pair. The added 2 and 1 round to nearest.
    if (!(block.modulation & 1))
        return (left + right + up + down + 2) / 4;
    if (block.modulation >> 20 & 1)
        return (up + down + 1) / 2;
    return (left + right + 1) / 2;
}
} // namespace

uint32_t PVRTCTwiddledBlockIndex(uint32_t x, uint32_t y, uint32_t blocksX, uint32_t blocksY)
{
    // Interleaves the low bits, y in the even places and x in the odd ones. In an 8 x 4 grid,
    // block (5, 2) gets 2 from x and 4 from y, then the leftover x bit 5 / 4 = 1 shifted by 4, so
    // 22.
    uint32_t index = 0;
    int bit = 0;
    const uint32_t shared = std::min(blocksX, blocksY);
    for (uint32_t mask = 1; mask < shared; mask <<= 1, bit += 2)
    {
        index |= (y & mask ? 1u : 0u) << bit;
        index |= (x & mask ? 1u : 0u) << (bit + 1);
    }
    // The longer side's remaining bits follow.
    const uint32_t rest = blocksX > blocksY ? x : y;
    index |= (rest / shared) << bit;
    return index;
}

bool DecodePVRTCImage(const uint8_t* src, int width, int height, bool twoBitsPerTexel, int destinationPitch,
                      uint8_t* dst)
{
    if (src == nullptr || dst == nullptr || !IsPowerOfTwo(width) || !IsPowerOfTwo(height) || destinationPitch < width)
        return false;
    const int blockWidth = twoBitsPerTexel ? 8 : 4;
    // The grid is at least 2 x 2 blocks, so src must hold 32 bytes even for an image smaller than
    // that.
    const BlockGrid grid = {src, uint32_t(std::max(width / blockWidth, 2)), uint32_t(std::max(height / 4, 2)),
                            blockWidth};
    const int weightScale = blockWidth * 4;

    // No block has this index, so the first texel fills the cache.
    uint32_t cachedX = ~0u, cachedY = ~0u;
    Block cache[2][2];
    for (int y = 0; y < height; ++y)
    {
        // Block colours apply at block centres, hence the shift by half a block, wrapped at the
        // edge. With height 16, row 0 becomes 14: block row 3 with fraction 2, blended with block
        // row 0.
        const int py = (y - 2) & (height - 1);
        const uint32_t by0 = uint32_t(py / 4), by1 = (by0 + 1) & (grid.blocksY - 1);
        const int fy = py & 3;
        for (int x = 0; x < width; ++x)
        {
            const int px = (x - blockWidth / 2) & (width - 1);
            const uint32_t bx0 = uint32_t(px / blockWidth), bx1 = (bx0 + 1) & (grid.blocksX - 1);
            const int fx = px & (blockWidth - 1);
            // The four blocks stay the same for a run of blockWidth texels, so they are read again
            // only when the run ends.
            if (bx0 != cachedX || by0 != cachedY)
            {
                cache[0][0] = grid.Read(bx0, by0);
                cache[0][1] = grid.Read(bx1, by0);
                cache[1][0] = grid.Read(bx0, by1);
                cache[1][1] = grid.Read(bx1, by1);
                cachedX = bx0;
                cachedY = by0;
            }
            // The four weights add up to weightScale. For a 4-wide block with fx = 1 and fy = 2
            // they are 6, 2, 6 and 2, together 16.
            const int w00 = (blockWidth - fx) * (4 - fy), w01 = fx * (4 - fy);
            const int w10 = (blockWidth - fx) * fy, w11 = fx * fy;
            auto blend = [&](int Color5554::*channel, bool colorB) {
                const Color5554 Block::*which = colorB ? &Block::b : &Block::a;
                const int sum = (cache[0][0].*which).*channel * w00 + (cache[0][1].*which).*channel * w01 +
                                (cache[1][0].*which).*channel * w10 + (cache[1][1].*which).*channel * w11;
                // Back to a scale of 16 (4 fraction bits).
                return sum * 16 / weightScale;
            };
            int colorA[4], colorB[4];
            int Color5554::*channels[4] = {&Color5554::r, &Color5554::g, &Color5554::b, &Color5554::a};
            for (int c = 0; c < 4; ++c)
            {
                // Blended values carry four fraction bits. A full colour of 31 arrives as 496 and
                // gives 248 | 7 = 255; a full alpha of 15 arrives as 240 and gives 240 | 15 = 255.
                const int va = blend(channels[c], false), vb = blend(channels[c], true);
                // 5.4 fixed point to 8 bits for colour, 4.4 for alpha, by bit replication.
                colorA[c] = c < 3 ? (va >> 1 | va >> 6) : (va | va >> 4);
                colorB[c] = c < 3 ? (vb >> 1 | vb >> 6) : (vb | vb >> 4);
            }

            const uint32_t ownX = uint32_t(x / blockWidth), ownY = uint32_t(y / 4);
            // The weight comes from the block that contains the texel, not from the shifted
            // position used for the colours.
            const Block own = grid.Read(ownX, ownY);
            bool punchThrough = false;
            const int m = ModulationWeight(grid, ownX, ownY, own, x % blockWidth, y % 4, punchThrough);
            uint8_t* texel = dst + (size_t(y) * size_t(destinationPitch) + size_t(x)) * 4;
            // The added 4 rounds to nearest: 0 and 255 at weight 3 give (765 + 4) >> 3 = 96.
            for (int c = 0; c < 4; ++c)
                texel[c] = uint8_t((colorA[c] * (8 - m) + colorB[c] * m + 4) >> 3);
            if (punchThrough)
                texel[3] = 0;
        }
    }
    return true;
}
