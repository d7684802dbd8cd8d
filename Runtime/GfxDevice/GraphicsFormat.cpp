/*
 * Describes each graphics format by one row of a constant table and answers questions about
 * formats from that row: channel counts, kind of number, block shape, bytes of an image and a
 * readable name. GetGfxFormatDesc is the way into the table; the flag predicates go through
 * HasFlag, and the size and text functions build on them. The format number is the row index, and
 * some functions also compare it with fixed numbers, so moving or inserting a row means changing
 * those functions too. The mip count at the end works from the sizes alone and needs no table.
 */
#include "Runtime/GfxDevice/GraphicsFormat.h"

#include <algorithm>

#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Built at compile time, so the table needs no one-time initialisation.
constexpr GfxFormatDesc kFormatDescs[kGfxFormatCount] = {
    /* 0 */ {0, 0, 0, 0, {4,4,4,5}, 0, 0, 0, 28, 0, 0, "None", 0x0},
    /* 1 */ {1, 1, 1, 1, {0,4,4,5}, 4, 4, 63, 16, 1, 0, "", 0x1c},
    /* 2 */ {2, 1, 1, 1, {0,1,4,5}, 4, 4, 62, 25, 2, 0, "", 0x1c},
    /* 3 */ {3, 1, 1, 1, {0,1,2,5}, 4, 4, 3, 28, 3, 0, "", 0x1c},
    /* 4 */ {4, 1, 1, 1, {0,1,2,3}, 0, 4, 4, 0, 3, 1, "", 0x1c},
    /* 5 */ {1, 1, 1, 1, {0,4,4,5}, 8, 8, 63, 16, 1, 0, "", 0x18},
    /* 6 */ {2, 1, 1, 1, {0,1,4,5}, 8, 8, 62, 25, 2, 0, "", 0x18},
    /* 7 */ {3, 1, 1, 1, {0,1,2,5}, 8, 8, 3, 28, 3, 0, "", 0x18},
    /* 8 */ {4, 1, 1, 1, {0,1,2,3}, 0, 8, 4, 0, 3, 1, "", 0x18},
    /* 9 */ {1, 1, 1, 1, {0,4,4,5}, 12, 12, 0, 28, 1, 0, "", 0x28},
    /* 10 */ {2, 1, 1, 1, {0,1,4,5}, 12, 12, 0, 28, 2, 0, "", 0x28},
    /* 11 */ {3, 1, 1, 1, {0,1,2,5}, 12, 12, 0, 28, 3, 0, "", 0x28},
    /* 12 */ {4, 1, 1, 1, {0,1,2,3}, 0, 12, 0, 28, 3, 1, "", 0x28},
    /* 13 */ {1, 1, 1, 1, {0,4,4,5}, 16, 16, 0, 28, 1, 0, "", 0x50},
    /* 14 */ {2, 1, 1, 1, {0,1,4,5}, 16, 16, 0, 28, 2, 0, "", 0x50},
    /* 15 */ {3, 1, 1, 1, {0,1,2,5}, 16, 16, 0, 28, 3, 0, "", 0x50},
    /* 16 */ {4, 1, 1, 1, {0,1,2,3}, 0, 16, 0, 28, 3, 1, "", 0x50},
    /* 17 */ {1, 1, 1, 1, {0,4,4,5}, 20, 20, 0, 28, 1, 0, "", 0x60},
    /* 18 */ {2, 1, 1, 1, {0,1,4,5}, 20, 20, 0, 28, 2, 0, "", 0x60},
    /* 19 */ {3, 1, 1, 1, {0,1,2,5}, 20, 20, 0, 28, 3, 0, "", 0x60},
    /* 20 */ {4, 1, 1, 1, {0,1,2,3}, 0, 20, 0, 28, 3, 1, "", 0x60},
    /* 21 */ {2, 1, 1, 1, {0,4,4,5}, 24, 24, 0, 28, 1, 0, "", 0x18},
    /* 22 */ {4, 1, 1, 1, {0,1,4,5}, 24, 24, 0, 23, 2, 0, "", 0x18},
    /* 23 */ {6, 1, 1, 1, {0,1,2,5}, 24, 24, 0, 28, 3, 0, "", 0x18},
    /* 24 */ {8, 1, 1, 1, {0,1,2,3}, 0, 24, 0, 10, 3, 1, "", 0x18},
    /* 25 */ {2, 1, 1, 1, {0,4,4,5}, 28, 28, 0, 28, 1, 0, "", 0x28},
    /* 26 */ {4, 1, 1, 1, {0,1,4,5}, 28, 28, 0, 28, 2, 0, "", 0x28},
    /* 27 */ {6, 1, 1, 1, {0,1,2,5}, 28, 28, 0, 28, 3, 0, "", 0x28},
    /* 28 */ {8, 1, 1, 1, {0,1,2,3}, 0, 28, 0, 28, 3, 1, "", 0x28},
    /* 29 */ {2, 1, 1, 1, {0,4,4,5}, 32, 32, 0, 28, 1, 0, "", 0x50},
    /* 30 */ {4, 1, 1, 1, {0,1,4,5}, 32, 32, 0, 28, 2, 0, "", 0x50},
    /* 31 */ {6, 1, 1, 1, {0,1,2,5}, 32, 32, 0, 28, 3, 0, "", 0x50},
    /* 32 */ {8, 1, 1, 1, {0,1,2,3}, 0, 32, 0, 24, 3, 1, "", 0x50},
    /* 33 */ {2, 1, 1, 1, {0,4,4,5}, 36, 36, 0, 28, 1, 0, "", 0x60},
    /* 34 */ {4, 1, 1, 1, {0,1,4,5}, 36, 36, 0, 28, 2, 0, "", 0x60},
    /* 35 */ {6, 1, 1, 1, {0,1,2,5}, 36, 36, 0, 28, 3, 0, "", 0x60},
    /* 36 */ {8, 1, 1, 1, {0,1,2,3}, 0, 36, 0, 28, 3, 1, "", 0x60},
    /* 37 */ {4, 1, 1, 1, {0,4,4,5}, 0, 40, 0, 28, 1, 0, "", 0x50},
    /* 38 */ {8, 1, 1, 1, {0,1,4,5}, 0, 40, 0, 28, 2, 0, "", 0x50},
    /* 39 */ {12, 1, 1, 1, {0,1,2,5}, 0, 40, 0, 28, 3, 0, "", 0x50},
    /* 40 */ {16, 1, 1, 1, {0,1,2,3}, 0, 40, 0, 28, 3, 1, "", 0x50},
    /* 41 */ {4, 1, 1, 1, {0,4,4,5}, 0, 44, 0, 19, 1, 0, "", 0x60},
    /* 42 */ {8, 1, 1, 1, {0,1,4,5}, 0, 44, 0, 18, 2, 0, "", 0x60},
    /* 43 */ {12, 1, 1, 1, {0,1,2,5}, 0, 44, 0, 28, 3, 0, "", 0x60},
    /* 44 */ {16, 1, 1, 1, {0,1,2,3}, 0, 44, 0, 17, 3, 1, "", 0x60},
    /* 45 */ {2, 1, 1, 1, {0,4,4,5}, 48, 48, 15, 15, 1, 0, "", 0xa0},
    /* 46 */ {4, 1, 1, 1, {0,1,4,5}, 48, 48, 16, 13, 2, 0, "", 0xa0},
    /* 47 */ {6, 1, 1, 1, {0,1,2,5}, 48, 48, 0, 28, 3, 0, "", 0xa0},
    /* 48 */ {8, 1, 1, 1, {0,1,2,3}, 52, 48, 17, 2, 3, 1, "", 0xa0},
    /* 49 */ {4, 1, 1, 1, {0,4,4,5}, 52, 52, 18, 14, 1, 0, "", 0xa0},
    /* 50 */ {8, 1, 1, 1, {0,1,4,5}, 52, 52, 19, 12, 2, 0, "", 0xa0},
    /* 51 */ {12, 1, 1, 1, {0,1,2,5}, 52, 52, 23, 28, 3, 0, "", 0xa0},
    /* 52 */ {16, 1, 1, 1, {0,1,2,3}, 0, 52, 20, 11, 3, 1, "", 0xa0},
    /* 53 */ {2, 1, 1, 1, {0,1,2,5}, 8, 55, 7, 4, 3, 0, "R5G6B5", 0x1a},
    /* 54 */ {2, 1, 1, 1, {0,1,2,3}, 8, 55, 0, 6, 3, 1, "RGB5A1", 0x1a},
    /* 55 */ {2, 1, 1, 1, {0,1,2,3}, 8, 55, 13, 5, 3, 1, "RGBA4", 0x1a},
    /* 56 */ {4, 1, 1, 1, {0,1,2,3}, 0, 56, 0, 8, 3, 1, "RGB10A2", 0x1a},
    /* 57 */ {4, 1, 1, 1, {0,1,2,3}, 0, 57, 0, 28, 3, 1, "RGB10A2", 0x52},
    /* 58 */ {4, 1, 1, 1, {0,1,2,3}, 0, 58, 0, 28, 3, 1, "RGB10A2", 0x62},
    /* 59 */ {4, 1, 1, 1, {0,1,2,5}, 47, 48, 22, 28, 3, 0, "RGB9E5", 0x92},
    /* 60 */ {4, 1, 1, 1, {0,1,2,5}, 47, 48, 0, 22, 3, 0, "RG11B10", 0x92},
    /* 61 */ {1, 1, 1, 1, {4,4,4,0}, 8, 61, 1, 28, 0, 1, "", 0x18},
    /* 62 */ {2, 1, 1, 1, {4,4,4,0}, 61, 62, 9, 28, 0, 1, "", 0x18},
    /* 63 */ {3, 1, 1, 1, {2,1,0,5}, 3, 64, 8, 28, 3, 0, "", 0x1c},
    /* 64 */ {4, 1, 1, 1, {2,1,0,3}, 4, 64, 14, 20, 3, 1, "", 0x1c},
    /* 65 */ {3, 1, 1, 1, {2,1,0,5}, 7, 66, 8, 28, 3, 0, "", 0x18},
    /* 66 */ {4, 1, 1, 1, {2,1,0,3}, 8, 66, 14, 20, 3, 1, "", 0x18},
    /* 67 */ {3, 1, 1, 1, {2,1,0,5}, 11, 68, 0, 28, 3, 0, "", 0x28},
    /* 68 */ {4, 1, 1, 1, {2,1,0,3}, 12, 68, 0, 28, 3, 1, "", 0x28},
    /* 69 */ {3, 1, 1, 1, {2,1,0,5}, 15, 70, 0, 28, 3, 0, "", 0x50},
    /* 70 */ {4, 1, 1, 1, {2,1,0,3}, 16, 70, 0, 28, 3, 1, "", 0x50},
    /* 71 */ {3, 1, 1, 1, {2,1,0,5}, 19, 72, 0, 28, 3, 0, "", 0x60},
    /* 72 */ {4, 1, 1, 1, {2,1,0,3}, 20, 72, 0, 28, 3, 1, "", 0x60},
    /* 73 */ {2, 1, 1, 1, {2,1,0,5}, 53, 75, 0, 28, 3, 0, "B5G6B5", 0x1a},
    /* 74 */ {2, 1, 1, 1, {2,1,0,3}, 54, 75, 0, 28, 3, 1, "BGR5A1", 0x1a},
    /* 75 */ {2, 1, 1, 1, {2,1,0,3}, 55, 75, 2, 28, 3, 1, "BGRA4", 0x1a},
    /* 76 */ {4, 1, 1, 1, {2,1,0,3}, 56, 76, 0, 28, 3, 1, "BGR10A2", 0x1a},
    /* 77 */ {4, 1, 1, 1, {2,1,0,3}, 57, 77, 0, 28, 3, 1, "BGR10A2", 0x52},
    /* 78 */ {4, 1, 1, 1, {2,1,0,3}, 0, 78, 0, 28, 3, 1, "BGR10A2XR", 0x1e},
    /* 79 */ {4, 1, 1, 1, {2,1,0,3}, 0, 79, 0, 28, 3, 1, "BGR10A2XR", 0x1a},
    /* 80 */ {4, 1, 1, 1, {2,1,0,5}, 0, 82, 0, 28, 3, 0, "BGR10XR", 0x1e},
    /* 81 */ {4, 1, 1, 1, {2,1,0,5}, 0, 83, 0, 27, 3, 0, "BGR10XR", 0x1a},
    /* 82 */ {8, 1, 1, 1, {2,1,0,3}, 0, 82, 0, 28, 3, 1, "BGRA10XR", 0x1e},
    /* 83 */ {8, 1, 1, 1, {2,1,0,3}, 0, 83, 0, 26, 3, 1, "BGRA10XR", 0x1a},
    /* 84 */ {4, 1, 1, 1, {3,0,1,2}, 4, 84, 5, 28, 3, 1, "", 0x1c},
    /* 85 */ {4, 1, 1, 1, {3,0,1,2}, 8, 85, 5, 28, 3, 1, "", 0x18},
    /* 86 */ {16, 1, 1, 1, {3,0,1,2}, 52, 86, 6, 28, 3, 1, "", 0xa0},
    /* 87 */ {2, 1, 1, 1, {0,1,2,3}, 0, 0, 0, 28, 1, 0, "D16 UInt", 0x142},
    /* 88 */ {3, 1, 1, 1, {0,1,2,3}, 0, 0, 0, 28, 1, 0, "D24 UInt", 0x142},
    /* 89 */ {4, 1, 1, 1, {0,1,2,3}, 0, 0, 0, 28, 2, 0, "D24 UInt S8 UInt", 0x342},
    /* 90 */ {4, 1, 1, 1, {0,1,2,3}, 0, 0, 0, 28, 1, 0, "D32 SFloat", 0x182},
    /* 91 */ {8, 1, 1, 1, {0,1,2,3}, 0, 0, 0, 28, 2, 0, "D32 SFloat S8 UInt", 0x382},
    /* 92 */ {1, 1, 1, 1, {0,1,2,3}, 0, 0, 0, 28, 1, 0, "S8 UInt", 0x242},
    /* 93 */ {8, 4, 4, 1, {0,1,2,5}, 4, 97, 10, 28, 3, 0, "DXT1", 0x1d},
    /* 94 */ {8, 4, 4, 1, {0,1,2,5}, 8, 98, 10, 28, 3, 0, "DXT1", 0x19},
    /* 95 */ {16, 4, 4, 1, {0,1,2,3}, 4, 95, 11, 28, 3, 1, "DXT3", 0x1d},
    /* 96 */ {16, 4, 4, 1, {0,1,2,3}, 8, 96, 11, 28, 3, 1, "DXT3", 0x19},
    /* 97 */ {16, 4, 4, 1, {0,1,2,3}, 4, 97, 12, 28, 3, 1, "DXT5", 0x1d},
    /* 98 */ {16, 4, 4, 1, {0,1,2,3}, 8, 98, 12, 28, 3, 1, "DXT5", 0x19},
    /* 99 */ {8, 4, 4, 1, {0,4,4,5}, 5, 0, 26, 28, 1, 0, "BC4", 0x19},
    /* 100 */ {8, 4, 4, 1, {0,4,4,5}, 10, 0, 0, 28, 1, 0, "BC4", 0x29},
    /* 101 */ {16, 4, 4, 1, {0,1,4,5}, 6, 0, 27, 28, 2, 0, "BC5", 0x19},
    /* 102 */ {16, 4, 4, 1, {0,1,4,5}, 10, 0, 0, 28, 2, 0, "BC5", 0x29},
    /* 103 */ {16, 4, 4, 1, {0,1,2,5}, 48, 0, 24, 28, 3, 0, "BC6H", 0x91},
    /* 104 */ {16, 4, 4, 1, {0,1,2,5}, 48, 0, 0, 28, 3, 0, "BC6H", 0xa1},
    /* 105 */ {16, 4, 4, 1, {0,1,2,3}, 4, 105, 25, 28, 3, 1, "BC7", 0x1d},
    /* 106 */ {16, 4, 4, 1, {0,1,2,3}, 8, 106, 25, 28, 3, 1, "BC7", 0x19},
    /* 107 */ {32, 16, 8, 1, {0,1,2,5}, 4, 111, 30, 28, 3, 0, "PVRTC 2BPP", 0x41d},
    /* 108 */ {32, 16, 8, 1, {0,1,2,5}, 8, 112, 30, 28, 3, 0, "PVRTC 2BPP", 0x419},
    /* 109 */ {32, 8, 8, 1, {0,1,2,5}, 4, 113, 32, 28, 3, 0, "PVRTC 4BPP", 0x41d},
    /* 110 */ {32, 8, 8, 1, {0,1,2,5}, 8, 114, 32, 28, 3, 0, "PVRTC 4BPP", 0x419},
    /* 111 */ {32, 16, 8, 1, {0,1,2,3}, 4, 111, 31, 28, 3, 1, "PVRTC 2BPP", 0x41d},
    /* 112 */ {32, 16, 8, 1, {0,1,2,3}, 8, 112, 31, 28, 3, 1, "PVRTC 2BPP", 0x419},
    /* 113 */ {32, 8, 8, 1, {0,1,2,3}, 4, 113, 33, 28, 3, 1, "PVRTC 4BPP", 0x41d},
    /* 114 */ {32, 8, 8, 1, {0,1,2,3}, 8, 114, 33, 28, 3, 1, "PVRTC 4BPP", 0x419},
    /* 115 */ {8, 4, 4, 1, {0,1,2,5}, 8, 116, 35, 28, 3, 0, "ATC", 0x19},
    /* 116 */ {16, 4, 4, 1, {0,1,2,3}, 8, 116, 36, 28, 3, 1, "ATC", 0x19},
    /* 117 */ {8, 4, 4, 1, {0,1,2,5}, 8, 123, 34, 28, 3, 0, "ETC", 0x419},
    /* 118 */ {8, 4, 4, 1, {0,1,2,5}, 4, 122, 45, 28, 3, 0, "ETC2", 0x41d},
    /* 119 */ {8, 4, 4, 1, {0,1,2,5}, 8, 123, 45, 28, 3, 0, "ETC2", 0x419},
    /* 120 */ {8, 4, 4, 1, {0,1,2,3}, 4, 122, 46, 28, 3, 1, "ETC2 punchthrough", 0x41d},
    /* 121 */ {8, 4, 4, 1, {0,1,2,3}, 8, 123, 46, 28, 3, 1, "ETC2 punchthrough", 0x419},
    /* 122 */ {16, 4, 4, 1, {0,1,2,3}, 4, 122, 47, 28, 3, 1, "ETC2", 0x41d},
    /* 123 */ {16, 4, 4, 1, {0,1,2,3}, 8, 123, 47, 28, 3, 1, "ETC2", 0x419},
    /* 124 */ {8, 4, 4, 1, {0,4,4,5}, 5, 0, 41, 28, 1, 0, "EAC", 0x419},
    /* 125 */ {8, 4, 4, 1, {0,4,4,5}, 10, 0, 42, 28, 1, 0, "EAC", 0x429},
    /* 126 */ {16, 4, 4, 1, {0,1,4,5}, 6, 0, 43, 28, 2, 0, "EAC", 0x419},
    /* 127 */ {16, 4, 4, 1, {0,1,4,5}, 10, 0, 44, 28, 2, 0, "EAC", 0x429},
    /* 128 */ {16, 4, 4, 1, {0,1,2,3}, 4, 128, 48, 28, 3, 1, "ASTC4X4", 0x1d},
    /* 129 */ {16, 4, 4, 1, {0,1,2,3}, 8, 129, 48, 28, 3, 1, "ASTC4X4", 0x19},
    /* 130 */ {16, 5, 5, 1, {0,1,2,3}, 4, 130, 49, 28, 3, 1, "ASTC5X5", 0x1d},
    /* 131 */ {16, 5, 5, 1, {0,1,2,3}, 8, 131, 49, 28, 3, 1, "ASTC5X5", 0x19},
    /* 132 */ {16, 6, 6, 1, {0,1,2,3}, 4, 132, 50, 28, 3, 1, "ASTC6X6", 0x1d},
    /* 133 */ {16, 6, 6, 1, {0,1,2,3}, 8, 133, 50, 28, 3, 1, "ASTC6X6", 0x19},
    /* 134 */ {16, 8, 8, 1, {0,1,2,3}, 4, 134, 51, 28, 3, 1, "ASTC8X8", 0x1d},
    /* 135 */ {16, 8, 8, 1, {0,1,2,3}, 8, 135, 51, 28, 3, 1, "ASTC8X8", 0x19},
    /* 136 */ {16, 10, 10, 1, {0,1,2,3}, 4, 136, 52, 28, 3, 1, "ASTC10X10", 0x1d},
    /* 137 */ {16, 10, 10, 1, {0,1,2,3}, 8, 137, 52, 28, 3, 1, "ASTC10X10", 0x19},
    /* 138 */ {16, 12, 12, 1, {0,1,2,3}, 4, 138, 53, 28, 3, 1, "ASTC12X12", 0x1d},
    /* 139 */ {16, 12, 12, 1, {0,1,2,3}, 8, 139, 53, 28, 3, 1, "ASTC12X12", 0x19},
    /* 140 */ {2, 2, 2, 2, {4,4,4,5}, 0, 0, 21, 28, 3, 0, "YUV", 0x0},
    /* 141 */ {2, 1, 1, 1, {0,1,2,3}, 55, 141, 13, 7, 3, 1, "RGBA4", 0x1a},
    /* 142 */ {2, 1, 1, 1, {0,1,2,3}, 55, 142, 13, 9, 3, 1, "RGBA4", 0x1a},
    /* 143 */ {2, 1, 1, 1, {0,1,2,3}, 55, 0, 13, 1, 3, 1, "RGBA4", 0x11a},
    /* 144 */ {2, 1, 1, 1, {0,1,2,3}, 55, 0, 13, 3, 3, 1, "RGBA4", 0x11a},
    /* 145 */ {2, 2, 2, 2, {4,4,4,5}, 0, 0, 0, 21, 3, 0, "Video", 0x0},
};
} // namespace

// Indexes the table without a range check, so the number has to be below kGfxFormatCount;
// FindFormatWithUsage, for one, tests its range before it calls. The reference points into
// constant data and stays valid for the whole run.
const GfxFormatDesc& GetGfxFormatDesc(GfxFormat format)
{
    return kFormatDescs[format];
}

namespace
{
// True when at least one of the given bits is set, so several flags joined with | ask for any of
// them, as in IsSizedAllocationFormat.
bool HasFlag(GfxFormat format, uint32_t flag)
{
    return (GetGfxFormatDesc(format).flags & flag) != 0;
}

// Bytes per channel, 0 for a format without channels.
int ChannelBytes(const GfxFormatDesc& desc)
{
    // Depth and stencil parts are counted as colour components: the D24 UInt S8 UInt row has 2 of
    // them and no alpha.
    const int components = desc.colorComponents + desc.alphaComponents;
    // The whole-number division assumes channels of equal width. Four channels in 8 bytes give 2,
    // but RG11B10 gives 4 / 3 = 1 and BC6H gives 16 / 3 = 5, which are not real channel widths.
    // The test for 0 keeps format 0 from dividing by zero.
    return components == 0 ? 0 : desc.blockSize / components;
}

// Rows 107 to 114 are the PVRTC rows, 2BPP and 4BPP, so this range is tied to the order of the
// table. GfxFormatImageSize uses it to choose its separate size rule.
bool IsPVRTC(GfxFormat format)
{
    return format >= 107 && format <= 114;
}
} // namespace

// Leaves alpha out: an RGBA format gives 3 here and 1 from GfxFormatAlphaCount. The full channel
// count is the sum of the two, as ChannelBytes takes it.
int GfxFormatComponentCount(GfxFormat format)
{
    return GetGfxFormatDesc(format).colorComponents;
}

// The table holds 0 or 1 here, which is why GfxFormatIsAlphaOnly can compare with 1.
int GfxFormatAlphaCount(GfxFormat format)
{
    return GetGfxFormatDesc(format).alphaComponents;
}

bool GfxFormatIsCompressed(GfxFormat format)
{
    return HasFlag(format, kFormatCompressed);
}

// Rows 61 and 62 pass. Format 0 has no channels of either kind and fails.
bool GfxFormatIsAlphaOnly(GfxFormat format)
{
    const GfxFormatDesc& desc = GetGfxFormatDesc(format);
    return desc.alphaComponents == 1 && desc.colorComponents == 0;
}

// Depth and stencil are separate flags, so a combined format can pass both this test and
// GfxFormatIsStencil.
bool GfxFormatIsDepth(GfxFormat format)
{
    return HasFlag(format, kFormatDepth);
}

bool GfxFormatIsStencil(GfxFormat format)
{
    return HasFlag(format, kFormatStencil);
}

bool GfxFormatIsFloat(GfxFormat format)
{
    return HasFlag(format, kFormatFloat);
}

bool GfxFormatIs32BitFloat(GfxFormat format)
{
    // A float format need not be either 32-bit or half: RG11B10 and RGB9E5 come out at 1 byte per
    // channel and BC6H at 5, so they fail both tests. D32 SFloat S8 UInt comes out at 8 / 2 = 4.
    return GfxFormatIsFloat(format) && ChannelBytes(GetGfxFormatDesc(format)) == 4;
}

bool GfxFormatIsHalf(GfxFormat format)
{
    // The float test is needed because 16-bit integer formats also take two bytes per channel.
    return GfxFormatIsFloat(format) && ChannelBytes(GetGfxFormatDesc(format)) == 2;
}

bool GfxFormatIsUnnormalized(GfxFormat format)
{
    // A missing normalized flag is enough, so this is no test for integers: a float format without
    // that flag passes, and so does format 0, whose flags are 0.
    return !HasFlag(format, kFormatNormalized) || HasFlag(format, kFormatInteger);
}

bool GfxFormatIsSRGB(GfxFormat format)
{
    return HasFlag(format, kFormatSRGB);
}

// Bytes of one block for a compressed format, bytes of one pixel otherwise. GfxFormatImageSize
// relies on both meanings.
int GfxFormatBlockSize(GfxFormat format)
{
    return GetGfxFormatDesc(format).blockSize;
}

int GfxFormatLargestBlockSide(GfxFormat format)
{
    const GfxFormatDesc& desc = GetGfxFormatDesc(format);
    // The leading 1 covers format 0, whose block sides are 0. A 16 x 8 block gives 16.
    return std::max({1, int(desc.blockWidth), int(desc.blockHeight), int(desc.blockDepth)});
}

int GfxFormatMinimumExtent(GfxFormat format)
{
    // One value serves both axes, so a 16 x 8 block would ask for a height of 16 too.
    // GfxFormatImageSize therefore handles PVRTC before it uses this minimum and pads each side by
    // its own block side.
    return HasFlag(format, kFormatMinimumOneBlock) ? GfxFormatLargestBlockSide(format) : 1;
}

bool IsSizedAllocationFormat(GfxFormat format)
{
    return HasFlag(format, kFormatInteger | kFormatFloat);
}

// Gives the bytes of a single 2D level. The arithmetic is done in 64 bits because large images
// pass the 32-bit range: 16384 x 16384 pixels of 16 bytes take 4294967296 bytes.
uint64_t GfxFormatImageSize(int width, int height, GfxFormat format)
{
    // Has to come before the clamps below, which would raise an empty size to a whole block.
    if (width < 1 || height < 1)
        return 0;
    const GfxFormatDesc& desc = GetGfxFormatDesc(format);
    // PVRTC is laid out by its bit rate over at least one block, 16 x 8 or
    // 8 x 8; the other block formats take whole blocks, so ETC and EAC levels
    // of sides that are not multiples of 4 keep their last partial block.
    if (IsPVRTC(format))
    {
        // A 32-byte block holds 256 bits: over 16 x 8 pixels that is 2 bits per pixel, over 8 x 8
        // it is 4. Multiplying by 8 before dividing keeps the whole-number result exact.
        const uint64_t bitsPerPixel = desc.blockSize * 8u / desc.blockWidth / desc.blockHeight;
        // Small mip levels are padded to one block. A 4 x 4 level at 2 bits counts as 16 x 8, so
        // it takes 2 * 128 / 8 = 32 bytes.
        const uint64_t w = uint64_t(std::max(width, int(desc.blockWidth)));
        const uint64_t h = uint64_t(std::max(height, int(desc.blockHeight)));
        // Adding 7 rounds a partial byte up.
        return (bitsPerPixel * w * h + 7) / 8;
    }
    const int minimum = GfxFormatMinimumExtent(format);
    const uint64_t w = uint64_t(std::max(width, minimum));
    const uint64_t h = uint64_t(std::max(height, minimum));
    // Both sides are rounded up to whole blocks before they are multiplied. DXT1 at 10 x 6 needs 3
    // x 2 blocks of 8 bytes, 48 in all.
    if (desc.flags & kFormatCompressed)
        return (w + desc.blockWidth - 1) / desc.blockWidth * ((h + desc.blockHeight - 1) / desc.blockHeight) *
               desc.blockSize;
    // Block sides play no part here, so the YUV row, with sides of 2 but no compressed flag,
    // counts 2 bytes per pixel.
    return w * h * desc.blockSize;
}

uint64_t GfxFormatImageSize3D(int width, int height, int depth, GfxFormat format)
{
    // Counts each slice as a full 2D image and ignores blockDepth: DXT1 at 10 x 6 x 4 takes 48 * 4
    // = 192 bytes. The depth test comes before the cast, which would turn a negative depth into a
    // huge number.
    return depth < 1 ? 0 : GfxFormatImageSize(width, height, format) * uint64_t(depth);
}

uint32_t GfxFormatToTextureFormat(GfxFormat format)
{
    // The mapping can't be reversed: rows 93 and 94, both DXT1, share one texture format.
    return GetGfxFormatDesc(format).textureFormat;
}

// Builds the text in three steps: channels, then bit width or compression name, then kind of
// number. An unpacked RGBA format of 8 bytes with the float and signed flags becomes "RGBA16
// SFloat".
core::string GfxFormatDescription(GfxFormat format)
{
    if (format == 0)
        return core::string("None");
    // These rows have the swizzle {4,4,4,5}, which names no channel, so the steps below would find
    // no letters for them. Row 145 is reported as YUV although its name in the table is Video.
    if (format == 140 || format == 145)
        return core::string("YUV");

    const GfxFormatDesc& desc = GetGfxFormatDesc(format);
    const bool packed = (desc.flags & kFormatPacked) != 0;
    // Swizzle entries 0 to 3 pick a letter of RGBA; 4 and 5 name no stored channel and are
    // skipped. So {2,1,0,3} gives BGRA and {0,1,2,5} gives RGB.
    core::string text;
    // A packed format takes its name from the table, since one bit count can't describe channels
    // of different widths. Alpha-only formats need their own word because their swizzle {4,4,4,0}
    // would print as R.
    if (packed)
        text = desc.name;
    else if (GfxFormatIsAlphaOnly(format))
        text = "Alpha";
    else
        for (uint32_t source : desc.swizzle)
            if (source < 4)
                text += "RGBA"[source];

    // The name of the compression stands in for the bit width, as in "RGB Compressed DXT1". A
    // packed format gets neither, as its table name already holds the widths.
    if (desc.flags & kFormatCompressed)
    {
        text += " Compressed ";
        text += desc.name;
    }
    else if (!packed)
        text += FormatString("%d", ChannelBytes(desc) * 8).c_str();

    // The depth and stencil names in the table already end in their kind of number, as in "D16
    // UInt", so a suffix would repeat it.
    if (desc.flags & (kFormatDepth | kFormatStencil))
        return text;
    const bool isUnsigned = (desc.flags & kFormatUnsigned) != 0;
    const bool isSigned = (desc.flags & kFormatSigned) != 0;
    const bool isFloat = (desc.flags & kFormatFloat) != 0;
    const bool isNormalized = (desc.flags & kFormatNormalized) != 0;
    // The order of the tests matters. The sRGB flag wins over the others, and floats have to come
    // before the unnormalized tests, which a float without the normalized flag would also pass and
    // then be called UInt or SInt.
    if (desc.flags & kFormatSRGB)
        text += " sRGB";
    else if (isFloat && isUnsigned)
        text += " UFloat";
    else if (isFloat && isSigned)
        text += " SFloat";
    else if (isNormalized && isUnsigned)
        text += " UNorm";
    else if (isNormalized && isSigned)
        text += " SNorm";
    else if (GfxFormatIsUnnormalized(format) && isUnsigned)
        text += " UInt";
    else if (GfxFormatIsUnnormalized(format) && isSigned)
        text += " SInt";
    return text;
}

int CalculateMipMapCount3D(int width, int height, int depth)
{
    // The 1 in the list makes zero or negative sizes count as 1, which gives a single level and
    // keeps the conversion to unsigned from producing a huge value.
    unsigned largest = unsigned(std::max({width, height, depth, 1}));
    int bits = 0;
    // Counts the halvings, rounded down, until the largest side reaches 1. For 300 the sides are
    // 150, 75, 37, 18, 9, 4, 2 and 1, so 8 halvings.
    for (; largest > 1; largest >>= 1)
        ++bits;
    // The full-size level is added to the halvings: a largest side of 300 gives 9 levels, as 256
    // does.
    return 1 + bits;
}
