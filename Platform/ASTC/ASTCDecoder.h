#pragma once

// ASTC LDR decoding: one decompress-only context per square block footprint,
// made on first use and kept until the process ends.

#include <cstddef>
#include <cstdint>

// Prints "ASTCenc: Internal error: File=%s Line=%d\n" as a console line.
void ReportASTCInternalError(const char* file, int line);

// Decodes the ceil(width / footprint) x ceil(height / footprint) blocks of
// 16 bytes at blocks into width x height texels of RGBA8, then copies
// min(destinationRows, height) rows of width x 4 bytes into dst, rows
// destinationPitch texels apart. Footprints 4, 5, 6, 8, 10 and 12. False
// when the footprint or sizes are refused; a library error on damaged data
// prints the internal-error line and leaves what was decoded.
bool DecodeASTCImage(int footprint, const uint8_t* blocks, int width, int height, int destinationPitch,
                     int destinationRows, uint8_t* dst);
