#pragma once

// Program blobs: one compiled variant of a pass stage inside a shader's
// unpacked program data, with its program code, keywords, vertex channel
// bindings and parameters. Every item is a little-endian uint32 at a
// multiple of 4 bytes from the blob's start; a string is its byte length and
// its bytes, padded to 4:
//   version (> kProgramBlobMinimumVersion), program type, four unused words,
//   keyword count and keyword strings, code length and code bytes,
//   source map, binding count and {source, target} pairs,
//   constant buffer count and entries (entry 0 holds the parameters outside
//   any buffer; each entry: name, size, parameter count, parameters, and
//   after kProgramBlobStructsVersion a struct count and structs),
//   resource count and entries (name, kind, index, extra, and for textures
//   after kProgramBlobMultisampleVersion a multisampled word).
// A parameter is its name and six words: data type, rows, columns, matrix
// flag, array size, index. A struct is its name, index, array size, struct
// size, member count and members (parameters).

#include <cstdint>

#include "Runtime/Core/Containers/String.h"

struct SerializedSubProgram;

// A blob's version must be greater than this.
inline constexpr uint32_t kProgramBlobMinimumVersion = 201609010;
// Versions greater than these carry structs per constant buffer and a
// multisampled word per texture.
inline constexpr uint32_t kProgramBlobStructsVersion = 201703279;
inline constexpr uint32_t kProgramBlobMultisampleVersion = 201708219;

enum ProgramBlobResourceKind : uint32_t
{
    kBlobResourceTexture = 0,
    kBlobResourceConstantBuffer = 1,
    kBlobResourceBuffer = 2,
    kBlobResourceRandomWrite = 3,
    kBlobResourceSampler = 4,
};

// A new record filled from the blob (the caller frees it with kMemShader),
// or null when the blob is invalid: too short for one of its reads, a length
// past its end or a version too old.
SerializedSubProgram* ParseProgramBlob(const uint8_t* begin, const uint8_t* end);
// The blob's program type; 0 when it is shorter than 8 bytes or too old.
uint32_t PeekProgramBlobType(const uint8_t* begin, const uint8_t* end);
// Reads one string at the cursor and moves the cursor past its padding;
// false (cursor kept) when its bytes run past the end.
bool ReadBlobString(const uint8_t*& cursor, const uint8_t* end, core::string& out);
