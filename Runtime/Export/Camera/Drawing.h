#pragma once

// FenraEngine.GL (the device's immediate mode), FenraEngine.Graphics (GUI
// texture drawing and blits), FenraEngine.Gizmos (nothing in the player),
// FenraEngine.Light (its colour) and FenraEngine.RenderSettings (fog and
// ambient colour): thin forwards to internal calls.

#include <cstdint>

#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Component.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/Core/Vector.h"

namespace FenraEngine
{
class Material;
class RenderTexture;
class Texture;

class GL : public orrery::Object
{
public:
    static void Vertex3(float x, float y, float z);
    static void TexCoord3(float x, float y, float z);
    static void TexCoord2(float x, float y) { TexCoord3(x, y, 0.0f); }
    static void set_invertCulling(bool invert);
    static void PushMatrix();
    static void PopMatrix();
    static void LoadOrtho();
    // Modes 1 lines, 2 line strip, 4 triangles, 5 triangle strip, 7 quads; ArgumentException otherwise.
    static void Begin(int32_t mode);
    static void End();
};

// The argument record of GUI texture drawing, passed by reference unchanged.
struct Internal_DrawTextureArguments
{
    Rect screenRect;
    Rect sourceRect;
    int32_t leftBorder;
    int32_t rightBorder;
    int32_t topBorder;
    int32_t bottomBorder;
    Color32 color;
    Vector4 borderWidths;
    Vector4 cornerRadiuses;
    int32_t pass;
    Texture* texture;
    Material* mat;
};
static_assert(sizeof(Internal_DrawTextureArguments) == 104);

class Graphics : public orrery::Object
{
public:
    static int32_t Internal_GetMaxDrawMeshInstanceCount();
    static void Internal_DrawTexture(Internal_DrawTextureArguments& arguments);
    static void Blit(Texture* source, RenderTexture* destination);
    // ArgumentException "material is null" for a null or destroyed material.
    static void Blit(Texture* source, RenderTexture* destination, Material* material, int32_t pass);
    static int32_t get_kMaxDrawMeshInstanceCount();

    struct Statics
    {
        int32_t kMaxDrawMeshInstanceCount;
    };
};

class Gizmos : public orrery::Object
{
public:
    static void DrawLine(Vector3 from, Vector3 to);
    static void DrawWireSphere(Vector3 center, float radius);
    static void DrawSphere(Vector3 center, float radius);
    static void DrawWireCube(Vector3 center, Vector3 size);
    static void DrawCube(Vector3 center, Vector3 size);
    static void DrawIcon(Vector3 center, orrery::String* name, bool allowScaling);
    // Always white in the player.
    static Color get_color();
    static void set_color(Color color);
    static void set_matrix(Matrix4x4 matrix);
};

class Light : public Behaviour
{
public:
    Color get_color();
    void set_color(Color color);
};

class RenderSettings : public orrery::Object
{
public:
    static Color get_fogColor();
    static void set_fogColor(Color color);
    static void set_fogDensity(float density);
    static Color get_ambientLight();
    static void set_ambientLight(Color color);
};
}
