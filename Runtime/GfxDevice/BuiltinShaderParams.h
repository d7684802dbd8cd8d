#pragma once

// The values the engine sets for every shader itself (lights, camera,
// time, fog, shadows, the standard matrices and textures): each has a fixed
// place in the device's built-in value block and a fixed name. Shader
// property ids of built-in values carry their table in the top two bits and
// their place in the low bits (see FastPropertyName).

#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

enum
{
    kBuiltinVectorCount = 117,
    kBuiltinMatrixCount = 22,
    kBuiltinTextureCount = 23,
    kBuiltinObjectMatrixCount = 6,
};

// Places in the value block that the device base writes.
enum BuiltinVectorParam
{
    kShaderVecLightPosition0 = 8,
    kShaderVecProjectionParams = 38,
    kShaderVecTime = 74,
};

enum BuiltinMatrixParam
{
    kShaderMatProj = 0,  // the device projection
    kShaderMatView = 1,
    kShaderMatInvView = 2,
    kShaderMatViewProj = 3,
};

// Tag bits of built-in property ids, one pattern per table.
inline constexpr uint32_t kBuiltinVectorTag = 0x40000000u;
inline constexpr uint32_t kBuiltinMatrixTag = 0x80000000u;
inline constexpr uint32_t kBuiltinTextureTag = 0xC0000000u;
inline constexpr uint32_t kBuiltinTagMask = 0xC0000000u;

// One built-in texture: the texture id (0: none) and its binding values.
struct BuiltinTextureRecord
{
    int32_t textureID;
    int32_t values[5];
};
static_assert(sizeof(BuiltinTextureRecord) == 24);

// The block the back ends upload to programs before each draw.
struct BuiltinParamValues
{
    BuiltinParamValues();

    // Set whenever a vector or matrix changes; the back ends clear it once uploaded.
    uint8_t changed;
    Vector4f vectors[kBuiltinVectorCount];
    Matrix4x4f matrices[kBuiltinMatrixCount];  // column-major
    BuiltinTextureRecord textures[kBuiltinTextureCount];
};

// The sorted name tables, built once per process (a second call does
// nothing) and freed again by DestroyBuiltinParamNames.
void BuildBuiltinParamNames();
void DestroyBuiltinParamNames();

// Name to place, aliases and array names included; byte-wise and
// case-sensitive. On a hit the index is written when `index` is given.
bool FindBuiltinObjectMatrix(const char* name, int* index);
bool FindBuiltinVector(const char* name, int* index);
bool FindBuiltinMatrix(const char* name, int* index);
bool FindBuiltinTexture(const char* name, int* index);

// The element count at a place: 1 unless an array name starts there; 0 for
// a place outside the table or while the tables are not built.
int GetBuiltinVectorArraySize(int index);
int GetBuiltinMatrixArraySize(int index);

// Place to primary name; "<noninit>" for a place outside the table.
const char* GetBuiltinVectorName(int index);
const char* GetBuiltinMatrixName(int index);
const char* GetBuiltinTextureName(int index);
