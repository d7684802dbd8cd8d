#pragma once

// Textured, coloured screen rectangles for the GUI: plain quads or nine-slices
// with pixel borders, drawn in the current matrices through the dynamic vertex
// buffer, and the pixel snapping the GUI shares. Main thread.

#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

class Material;
class Texture;

// The immediate-mode GUI's matrix; snapping happens in its space.
const Matrix4x4f& GetGUIMatrix();
void SetGUIMatrix(const Matrix4x4f& matrix);

// floor(v + 0.5) per coordinate, in the GUI matrix's space.
Vector2f SnapPointToPixels(const Vector2f& point);
// Snaps both corners and rebuilds the size from them.
Rectf SnapRectToPixels(const Rectf& rect);

struct GUITextureBorders
{
    int32_t left = 0, right = 0, top = 0, bottom = 0;
};

struct GUIVertex
{
    float position[3];
    ColorRGBA32 color;
    float uv[2];
};
inline constexpr int kGUISlicedVertexCount = 16;
inline constexpr int kGUISlicedIndexCount = 54;

// The rectangle's vertices (4, or the 16 of a nine-slice, row y1 first) and
// indices (6 or 54); the vertex count written.
int BuildGUITextureGeometry(const Rectf& screenRect, const Texture& texture, const Rectf& sourceRect,
                            const GUITextureBorders& borders, const ColorRGBA32& color, float borderScale,
                            GUIVertex* vertices, uint16_t* indices);

// screenRect in pixels, y down; sourceRect normalised; material null for the
// default GUI texture material; pass -1 for every pass.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, const GUITextureBorders& borders,
                    const ColorRGBA32& color, float borderScale, const Vector4f& borderWidths,
                    const Vector4f& cornerRadii, Material* material, int pass);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const ColorRGBA32& color, Material* material, int pass);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const GUITextureBorders& borders, float borderScale,
                    const ColorRGBA32& color, Material* material, int pass);

// Forgets the two GUI materials (class clean-up).
void ReleaseGUITextureMaterials();
