// Internal calls of FenraEngine.GL, FenraEngine.Graphics and
// FenraEngine.Gizmos: the device's immediate mode with its matrix stacks,
// GUI texture drawing and blits; gizmos draw nothing in the player.

#include <cstdint>

#include "Runtime/Camera/GUIElementDrawing.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture/ImmediateDrawing.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// Drawing calls from scripts are passed to the graphics device, the immediate-mode helpers or the
// blit functions, with managed wrappers turned into native objects on the way. Vertices, texture
// coordinates and the culling switch go straight to the device, while matrix and begin/end calls
// go through the GL helpers. GUI textures arrive as one packed record whose layout is checked at
// compile time. Both blits run their source through the same filter first. Gizmo calls are
// accepted and ignored.
void GL_Vertex3(float x, float y, float z)
{
    GetGfxDevice().ImmediateVertex(x, y, z);
}

void GL_TexCoord3(float x, float y, float z)
{
    GetGfxDevice().ImmediateTexCoordAll(x, y, z);
}

// Any nonzero value from the script counts as true.
void GL_set_invertCulling(ScriptingBool invert)
{
    GetGfxDevice().SetInvertCulling(invert != 0);
}

void GL_PushMatrix()
{
    GLPushMatrix();
}

void GL_PopMatrix()
{
    GLPopMatrix();
}

void GL_LoadOrtho()
{
    GLLoadOrtho();
}

// With the pass value the last scripting SetPass stored.
void GL_Begin(int32_t mode)
{
    core::string error;
    // A refused mode comes back as false with the reason in error. The text is passed as an
    // argument to "%s", so a percent sign inside it is not read as a format.
    if (!GLBegin(mode, error))
        RaiseArgumentException("%s", error.c_str());
}

void GL_End()
{
    GLEnd();
}

int32_t Graphics_Internal_GetMaxDrawMeshInstanceCount()
{
    // The limit is a fixed number and the device is not asked.
    return 1023;
}

// The managed record of a GUI texture draw, as the immediate-mode GUI fills it.
struct DrawTextureArguments
{
    // Field order and sizes are the contract with the managed side, which passes a pointer to this
    // record. Two rectangles take bytes 0 to 31, the four borders 32 to 47, and the colour 48 to
    // 51.
    Rectf screenRect;
    Rectf sourceRect;
    int32_t leftBorder;
    int32_t rightBorder;
    int32_t topBorder;
    int32_t bottomBorder;
    ColorRGBA32 color;
    Vector4f borderWidths;
    Vector4f cornerRadiuses;
    int32_t pass;
    // Managed references, not native pointers: they must go through ScriptingObjectArgument before
    // use.
    ScriptingObjectPtr texture;
    ScriptingObjectPtr material;
};
// Follows from 16 + 16 + 4 x 4 + 4 = 52. A vector type with 16-byte alignment would move this
// field to 64 and break the match.
static_assert(offsetof(DrawTextureArguments, borderWidths) == 52);
static_assert(offsetof(DrawTextureArguments, pass) == 84);
// The pass ends at 84 + 4 = 88, already a multiple of 8, so the pointers follow without padding.
static_assert(offsetof(DrawTextureArguments, texture) == 88);
// Two 8-byte references after offset 88 make 104, so the record only fits 64-bit builds.
static_assert(sizeof(DrawTextureArguments) == 104);

void Graphics_Internal_DrawTexture(const DrawTextureArguments* arguments)
{
    // Borders are listed left, right, top, bottom, the same order as in the record.
    const GUITextureBorders borders{arguments->leftBorder, arguments->rightBorder, arguments->topBorder,
                                    arguments->bottomBorder};
    DrawGUITexture(arguments->screenRect, ScriptingObjectArgument<Texture>(arguments->texture), arguments->sourceRect,
                   borders, arguments->color, 1.0f, arguments->borderWidths, arguments->cornerRadiuses,
                   ScriptingObjectArgument<Material>(arguments->material), arguments->pass);
}

// Blit sources are render textures; any other texture blits nothing.
bool BlitSource(ScriptingObjectPtr wrapper, RenderTexture*& source)
{
    // Three outcomes: a null texture gives a null source and true, a render texture gives itself
    // and true, and any other texture gives a null source and false.
    Texture* texture = ScriptingObjectArgument<Texture>(wrapper);
    source = texture != nullptr && texture->IsDerivedFrom(RenderTexture::s_ClassTypeRecord)
                 ? static_cast<RenderTexture*>(texture)
                 : nullptr;
    // Needed because source is null in two cases; only the return value tells "no source given"
    // from "wrong kind of texture".
    return texture == nullptr || source != nullptr;
}

void Graphics_Blit(ScriptingObjectPtr sourceWrapper, ScriptingObjectPtr destination)
{
    RenderTexture* source = nullptr;
    // A null source still reaches BlitCopy, since BlitSource accepts it.
    if (BlitSource(sourceWrapper, source))
        BlitCopy(source, ScriptingObjectArgument<RenderTexture>(destination));
}

void Graphics_INTERNAL_CALL_Internal_BlitMaterial(ScriptingObjectPtr sourceWrapper, ScriptingObjectPtr destination,
                                                  ScriptingObjectPtr materialWrapper, int32_t pass,
                                                  ScriptingBool setRenderTarget, const Vector2f* scale,
                                                  const Vector2f* offset)
{
    Material* material = ScriptingObjectArgument<Material>(materialWrapper);
    // Checked before the source, so a missing material raises even when the source would have made
    // the call do nothing. The material is dereferenced below, so the raise must not return.
    if (material == nullptr)
        RaiseArgumentException("material is null");
    RenderTexture* source = nullptr;
    if (BlitSource(sourceWrapper, source))
        BlitMaterial(source, ScriptingObjectArgument<RenderTexture>(destination), *material, pass,
                     setRenderTarget != 0 ? kBlitSetRenderTarget : 0u, *scale, *offset);
}

// The gizmo functions have empty bodies but are still registered below, so script code that calls
// them finds an entry.
void Gizmos_INTERNAL_CALL_DrawLine(const Vector3f*, const Vector3f*) {}
void Gizmos_INTERNAL_CALL_DrawWireSphere(const Vector3f*, float) {}
void Gizmos_INTERNAL_CALL_DrawSphere(const Vector3f*, float) {}
void Gizmos_INTERNAL_CALL_DrawWireCube(const Vector3f*, const Vector3f*) {}
void Gizmos_INTERNAL_CALL_DrawCube(const Vector3f*, const Vector3f*) {}
void Gizmos_INTERNAL_CALL_DrawIcon(const Vector3f*, ScriptingStringPtr, ScriptingBool) {}
void Gizmos_INTERNAL_set_color(const ColorRGBAf*) {}
void Gizmos_INTERNAL_set_matrix(const Matrix4x4f*) {}

// Answers opaque white regardless of any colour set before, because the setter stores nothing.
void Gizmos_INTERNAL_get_color(ColorRGBAf* color)
{
    *color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
}
}

FENRA_INTERNAL_CALL(GL, Vertex3)
FENRA_INTERNAL_CALL(GL, TexCoord3)
FENRA_INTERNAL_CALL(GL, set_invertCulling)
FENRA_INTERNAL_CALL(GL, PushMatrix)
FENRA_INTERNAL_CALL(GL, PopMatrix)
FENRA_INTERNAL_CALL(GL, LoadOrtho)
FENRA_INTERNAL_CALL(GL, Begin)
FENRA_INTERNAL_CALL(GL, End)
FENRA_INTERNAL_CALL(Graphics, Internal_GetMaxDrawMeshInstanceCount)
FENRA_INTERNAL_CALL(Graphics, Internal_DrawTexture)
FENRA_INTERNAL_CALL(Graphics, Blit)
FENRA_INTERNAL_CALL(Graphics, INTERNAL_CALL_Internal_BlitMaterial)
FENRA_INTERNAL_CALL(Gizmos, INTERNAL_CALL_DrawLine)
FENRA_INTERNAL_CALL(Gizmos, INTERNAL_CALL_DrawWireSphere)
FENRA_INTERNAL_CALL(Gizmos, INTERNAL_CALL_DrawSphere)
FENRA_INTERNAL_CALL(Gizmos, INTERNAL_CALL_DrawWireCube)
FENRA_INTERNAL_CALL(Gizmos, INTERNAL_CALL_DrawCube)
FENRA_INTERNAL_CALL(Gizmos, INTERNAL_CALL_DrawIcon)
FENRA_INTERNAL_CALL(Gizmos, INTERNAL_set_color)
FENRA_INTERNAL_CALL(Gizmos, INTERNAL_set_matrix)
FENRA_INTERNAL_CALL(Gizmos, INTERNAL_get_color)
