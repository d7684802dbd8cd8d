#pragma once

// Outlines of sprites as closed paths: traced from the alpha of the sprite's
// texture pixels, or, for polygon sprites, the boundary edges of the mesh.
// Sprite::GenerateOutlinePaths is the entry; these are its steps.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Vector2.h"

struct Rectf;

using SpriteOutlinePaths = dynamic_array<dynamic_array<Vector2f>>;

// The whole pixels a sprite rectangle covers in a texture of W x H.
struct OutlinePixelRect
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Starts before the texture, or ends more than one pixel past it.
    bool invalid = false;
};

// Floors the start and ceils the end; an end one pixel past the texture
// (from rounding) is clamped to it.
OutlinePixelRect ComputeOutlinePixelRect(int textureWidth, int textureHeight, const Rectf& rect);

// Traces the texture's pixels under the rectangle (pixels) into paths in
// pixels around the pivot (pivotOffset from the rectangle's centre), with
// extrude clamped into [1, 32] and the simplification tolerance 1 - detail
// (a negative detail passed as it is). False, the paths left as they were,
// when the texture does not resolve, the rectangle is invalid or empty, or
// the pixels cannot be read (logged).
bool GenerateSpriteOutlineFromTexture(int textureInstanceID, const Rectf& rect, const Vector2f& pivotOffset,
                                      int alphaThreshold, int holeDetection, int extrude, int tracerOption, float detail,
                                      SpriteOutlinePaths& paths);

// One path through the boundary edges (edges of exactly one triangle) of a
// triangle list, chained end to start. indexSize is 2 or 4 bytes; triangles
// naming a vertex past vertexCount are skipped.
void ExtractMeshBoundaryPath(const uint8_t* indices, int indexSize, uint32_t indexCount, const uint8_t* positions,
                             int positionStride, uint32_t vertexCount, dynamic_array<Vector2f>& path);
