#pragma once

// Immediate drawings that show GI data on screen for inspection: a GI
// system texture drawn flat in the screen's lower left corner inside a
// frame, decoded as its kind needs, with a mesh renderer's lightmap UV
// layout over it, and a renderer's world bounds as a wire box. Each saves
// and restores the device's viewport and matrices. Main thread.

#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Vector4.h"

class Material;
class Renderer;
class Texture2D;

// How a texture kind is decoded for the view.
struct GITextureViewDecode
{
    // "_Decode_HDR": x > 0 decodes RGBM as rgb * x * a^y.
    Vector4f decodeHDR;
    float convertToLinearSpace = 0.0f;
    // 1 for the baked kinds, which use the baked UVs.
    float staticUV1 = 0.0f;
};
GITextureViewDecode GetGITextureViewDecode(int kind);

// The texture's place in pixels from the lower left (the frame lies one pixel around it): at (5, 5), scaled
// to fit (scale) x the screen less 10 pixels, or its own size for a scale of 0 or less.
RectInt GetGITextureViewRect(int textureWidth, int textureHeight, int screenWidth, int screenHeight, float scale);

// A hidden material (hide flags 61) of the shader the script mapper names ("Unlit/Color" or one of the two
// debug shaders), made once; null without it.
Material* CreateHiddenDebugMaterial(const char* shaderName);

// Draws the texture (nothing for null) in a white frame (scale > 0) or an orange one; with a scale above 0
// a mesh renderer's UVs of uvKind (0 baked, 1 realtime) over it. -1 when a debug shader is missing.
int DrawGITextureView(Texture2D* texture, int uvKind, Renderer* renderer, int kind, float scale);
// The bounds (extents times 1.01) as 12 light blue lines.
int DrawGIBoundsBox(const AABB& bounds);

// The wireframe and bounds colour and the two frame colours.
inline constexpr float kGIDebugWireColor[4] = {125.0f / 255.0f, 176.0f / 255.0f, 250.0f / 255.0f, 95.0f / 255.0f};
inline constexpr float kGIDebugScaledFrameColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr float kGIDebugUnscaledFrameColor[4] = {242.0f / 255.0f, 184.0f / 255.0f, 68.0f / 255.0f, 1.0f};

// Destroys the hidden materials (GI module clean-up).
void CleanupGIDebugMaterials();
