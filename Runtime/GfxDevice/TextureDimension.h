#pragma once

// Texture dimension codes, shared by textures, texture properties and the
// graphics device.

enum TextureDimension : int
{
    kTexDimNone = 0,
    kTexDimAny = 1,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCube = 4,
    kTexDim2DArray = 5,
    kTexDimCubeArray = 6,
    // A buffer bound as a texture (device only).
    kTexDimBuffer = 7,
    kTexDimFirst = kTexDim2D,
    kTexDimLast = kTexDimBuffer,
};

// The code's name as messages show it ("2D", "cubemap", ...); "unknown" outside the codes.
inline const char* GetTextureDimensionName(int dimension)
{
    constexpr const char* kNames[] = {"NONE", "any", "2D", "3D", "cubemap", "texarray", "cubearray"};
    return dimension >= kTexDimNone && dimension <= kTexDimCubeArray ? kNames[dimension] : "unknown";
}
