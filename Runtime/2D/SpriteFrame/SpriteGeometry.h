#pragma once

// The texture side's helpers of sprite geometry: texture coordinates from
// positions, the vertex colour of a sprite's tint, and the vertex formats
// sprites are drawn with.

#include <cstdint>

#include "Runtime/Math/Color.h"

class MeshVertexFormat;
class Texture;
struct Rectf;
struct Vector2f;
struct Vector4f;

// The texture coordinates of count vertices (Vector2f values uvStride bytes
// apart) from their positions (Vector3f values positionStride bytes apart):
// u = (x * uvTransform.x + uvTransform.y) / data width, v likewise with z, w
// and the data height. Rotation 1 mirrors u within the sprite's area of the
// texture, 2 mirrors v, 3 both; every result is scaled by downscaleMultiplier.
// Rotations above 3, and a texture without pixels, write nothing.
void GenerateSpriteUVs(uint8_t* uvs, int uvStride, const uint8_t* positions, int positionStride, uint32_t count,
                       const Texture& texture, const Vector2f& pivot, const Rectf& spriteRect,
                       const Vector4f& uvTransform, const Rectf& textureRect, const Vector2f& textureRectOffset,
                       float downscaleMultiplier, uint32_t packingRotation);

// The tint as vertex colour bytes, converted from sRGB to linear first when
// the project renders in linear space.
ColorRGBA32 ColorToVertexColor32(const ColorRGBAf& color);

// The vertex format a sprite is drawn with (position, colour, first texture
// coordinate), with normals when bit 1 of the requested channels is set and
// tangents when bit 7 is.
MeshVertexFormat* GetSpriteVertexFormats(uint32_t requestedChannels);
