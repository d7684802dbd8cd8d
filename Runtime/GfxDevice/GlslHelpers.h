#pragma once

// GLSL text steps shared by the OpenGL program and its reflection.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/String.h"

// The vertex attribute names of GLSL programs with the vertex channel each
// feeds (0 position, 1 normal, 2 colour, 3 to 6 texture coordinates, 7
// tangent), in the order their locations are bound.
struct GlslAttributeName
{
    const char* name;
    int channel;
};
inline constexpr GlslAttributeName kGlslAttributeNames[] = {
    {"_glesVertex", 0},         {"in_POSITION0", 0}, {"_glesInternalTessPos", 0}, {"in_INTERNALTESSPOS0", 0},
    {"_glesNormal", 1},         {"in_NORMAL0", 1},   {"_glesColor", 2},           {"in_COLOR0", 2},
    {"_glesMultiTexCoord0", 3}, {"in_TEXCOORD0", 3}, {"_glesMultiTexCoord1", 4},  {"in_TEXCOORD1", 4},
    {"_glesMultiTexCoord2", 5}, {"in_TEXCOORD2", 5}, {"_glesMultiTexCoord3", 6},  {"in_TEXCOORD3", 6},
    {"_glesTANGENT", 7},        {"in_TANGENT0", 7},
};

// Bit (1 << channel) of every attribute name the vertex text contains.
uint32_t GlslAttributeChannelMask(const core::string& vertexText);

// The text of every top-level block opened by "#ifdef <stage>" and a white
// space character, up to its matching "#endif" (inner "#if" directives nest).
// `rest`, when given, receives the source without those blocks.
core::string ExtractGlslBlock(const char* stage, const core::string& source, core::string* rest);

// True when the name has the form of a struct-array member, "s[i].m": the
// struct name, member name and element index are written, or, for a name the
// reflection must skip, the error text.
bool ParseStructParamName(const char* name, core::string& structName, core::string& memberName, int& arrayIndex,
                          core::string& error);

// True when the name ends with "[0]" (names of four characters or more) or
// the array size is above 1; `hasSuffix` receives the first test's result.
bool IsArrayUniformName(const char* name, size_t length, int arraySize, bool* hasSuffix);
