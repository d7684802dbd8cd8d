/*
 * Forwards drawing and render-state calls to engine functions that are looked up by a signature
 * string. The forwards keep a function-local static InternalCall, built when the function first
 * runs and reused afterwards. Vectors, colours and matrices cross by address, booleans as an
 * int32_t, and colours come back through a pointer to a local. The template type and the string
 * describe the same function separately, and the compiler cannot compare them, so a change to one
 * needs the same change in the other.
 */
#include "Runtime/Export/Camera/Drawing.h"

#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Texture.h"

namespace FenraEngine
{
using orrery::InternalCall;

void GL::Vertex3(float x, float y, float z)
{
    static InternalCall<void(float, float, float)> s_Call(
        "FenraEngine.GL::Vertex3(System.Single,System.Single,System.Single)");
    s_Call(x, y, z);
}

// TexCoord2 in the header lands here too, with z set to zero: TexCoord2(0.5, 1) arrives as (0.5,
// 1, 0).
void GL::TexCoord3(float x, float y, float z)
{
    static InternalCall<void(float, float, float)> s_Call(
        "FenraEngine.GL::TexCoord3(System.Single,System.Single,System.Single)");
    s_Call(x, y, z);
}

void GL::set_invertCulling(bool invert)
{
    static InternalCall<void(int32_t)> s_Call("FenraEngine.GL::set_invertCulling(System.Boolean)");
    // The call type takes an int32_t where the signature says System.Boolean, so the flag is
    // turned into exactly 1 or 0.
    s_Call(invert ? 1 : 0);
}

// No depth is tracked on this side, so matching each push with a PopMatrix is up to the caller.
void GL::PushMatrix()
{
    static InternalCall<void()> s_Call("FenraEngine.GL::PushMatrix()");
    s_Call();
}

void GL::PopMatrix()
{
    static InternalCall<void()> s_Call("FenraEngine.GL::PopMatrix()");
    s_Call();
}

void GL::LoadOrtho()
{
    static InternalCall<void()> s_Call("FenraEngine.GL::LoadOrtho()");
    s_Call();
}

void GL::Begin(int32_t mode)
{
    static InternalCall<void(int32_t)> s_Call("FenraEngine.GL::Begin(System.Int32)");
    // The mode is passed on unchecked; the switch between accepted and rejected values happens
    // behind the call.
    s_Call(mode);
}

void GL::End()
{
    static InternalCall<void()> s_Call("FenraEngine.GL::End()");
    s_Call();
}

int32_t Graphics::Internal_GetMaxDrawMeshInstanceCount()
{
    static InternalCall<int32_t()> s_Call("FenraEngine.Graphics::Internal_GetMaxDrawMeshInstanceCount()");
    return s_Call();
}

// The class's static initialiser: the limit, asked once.
int32_t Graphics::get_kMaxDrawMeshInstanceCount()
{
    // The cached limit lives in the class's static data block, viewed through Statics, and not in
    // a C++ static, so the struct's layout has to agree with that block.
    auto& statics = *static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<Graphics>()));
    // Zero doubles as "not asked yet". If the engine answers 500, the first call stores it and
    // later calls return 500 without another internal call; an answer of 0 would be asked for
    // again next time.
    if (statics.kMaxDrawMeshInstanceCount == 0)
        statics.kMaxDrawMeshInstanceCount = Internal_GetMaxDrawMeshInstanceCount();
    return statics.kMaxDrawMeshInstanceCount;
}

void Graphics::Internal_DrawTexture(Internal_DrawTextureArguments& arguments)
{
    // The managed reference becomes a plain pointer to the caller's record, so field order and
    // size matter. The fields up to pass take 88 bytes and the two pointers 16 more, which gives
    // the 104 asserted in the header.
    static InternalCall<void(Internal_DrawTextureArguments*)> s_Call(
        "FenraEngine.Graphics::Internal_DrawTexture(FenraEngine.Internal_DrawTextureArguments&)");
    s_Call(&arguments);
}

void Graphics::Blit(Texture* source, RenderTexture* destination)
{
    static InternalCall<void(Texture*, RenderTexture*)> s_Call(
        "FenraEngine.Graphics::Blit(FenraEngine.Texture,FenraEngine.RenderTexture)");
    s_Call(source, destination);
}

void Graphics::Blit(Texture* source, RenderTexture* destination, Material* material, int32_t pass)
{
    // This overload goes to a wider internal call than the two-argument Blit: a boolean and two
    // vector references follow the pass, and they are filled in here because the public signature
    // has no room for them.
    static InternalCall<void(Texture*, RenderTexture*, Material*, int32_t, int32_t, Vector2*, Vector2*)> s_Call(
        "FenraEngine.Graphics::INTERNAL_CALL_Internal_BlitMaterial(FenraEngine.Texture,FenraEngine.RenderTexture,"
        "FenraEngine.Material,System.Int32,System.Boolean,FenraEngine.Vector2&,FenraEngine.Vector2&)");
    // A scale of one and an offset of zero leave coordinates as they are: 0.25 * 1 + 0 is still
    // 0.25. They are named locals because the call needs addresses.
    Vector2 scale(1.0f, 1.0f);
    Vector2 offset(0.0f, 0.0f);
    s_Call(source, destination, material, pass, 1, &scale, &offset);
}

void Gizmos::DrawLine(Vector3 from, Vector3 to)
{
    static InternalCall<void(Vector3*, Vector3*)> s_Call(
        "FenraEngine.Gizmos::INTERNAL_CALL_DrawLine(FenraEngine.Vector3&,FenraEngine.Vector3&)");
    // Both pointers refer to this function's own by-value copies, so the caller's vectors cannot
    // change, and the addresses are valid only until the call returns.
    s_Call(&from, &to);
}

void Gizmos::DrawWireSphere(Vector3 center, float radius)
{
    static InternalCall<void(Vector3*, float)> s_Call(
        "FenraEngine.Gizmos::INTERNAL_CALL_DrawWireSphere(FenraEngine.Vector3&,System.Single)");
    s_Call(&center, radius);
}

void Gizmos::DrawSphere(Vector3 center, float radius)
{
    static InternalCall<void(Vector3*, float)> s_Call(
        "FenraEngine.Gizmos::INTERNAL_CALL_DrawSphere(FenraEngine.Vector3&,System.Single)");
    s_Call(&center, radius);
}

void Gizmos::DrawWireCube(Vector3 center, Vector3 size)
{
    static InternalCall<void(Vector3*, Vector3*)> s_Call(
        "FenraEngine.Gizmos::INTERNAL_CALL_DrawWireCube(FenraEngine.Vector3&,FenraEngine.Vector3&)");
    s_Call(&center, &size);
}

void Gizmos::DrawCube(Vector3 center, Vector3 size)
{
    static InternalCall<void(Vector3*, Vector3*)> s_Call(
        "FenraEngine.Gizmos::INTERNAL_CALL_DrawCube(FenraEngine.Vector3&,FenraEngine.Vector3&)");
    s_Call(&center, &size);
}

void Gizmos::DrawIcon(Vector3 center, orrery::String* name, bool allowScaling)
{
    // The string is already a reference, so its pointer is passed as it is, while the centre is a
    // value and goes by address.
    static InternalCall<void(Vector3*, orrery::String*, int32_t)> s_Call(
        "FenraEngine.Gizmos::INTERNAL_CALL_DrawIcon(FenraEngine.Vector3&,System.String,System.Boolean)");
    s_Call(&center, name, allowScaling ? 1 : 0);
}

Color Gizmos::get_color()
{
    static InternalCall<void(Color*)> s_Call("FenraEngine.Gizmos::INTERNAL_get_color(FenraEngine.Color&)");
    Color result{};
    // The internal getter returns void and writes the colour through the pointer; the local turns
    // that into an ordinary return value.
    s_Call(&result);
    return result;
}

void Gizmos::set_color(Color color)
{
    static InternalCall<void(Color*)> s_Call("FenraEngine.Gizmos::INTERNAL_set_color(FenraEngine.Color&)");
    s_Call(&color);
}

void Gizmos::set_matrix(Matrix4x4 matrix)
{
    static InternalCall<void(Matrix4x4*)> s_Call("FenraEngine.Gizmos::INTERNAL_set_matrix(FenraEngine.Matrix4x4&)");
    s_Call(&matrix);
}

Color Light::get_color()
{
    // For an instance method the object goes first, ahead of the colour pointer, although the
    // signature string lists only the colour.
    static InternalCall<void(Light*, Color*)> s_Call("FenraEngine.Light::get_color_Injected(FenraEngine.Color&)");
    Color result{};
    s_Call(this, &result);
    return result;
}

void Light::set_color(Color color)
{
    static InternalCall<void(Light*, Color*)> s_Call("FenraEngine.Light::set_color_Injected(FenraEngine.Color&)");
    s_Call(this, &color);
}

Color RenderSettings::get_fogColor()
{
    // The property is static, so unlike Light's getter the call takes no object, just the address
    // to fill.
    static InternalCall<void(Color*)> s_Call("FenraEngine.RenderSettings::get_fogColor_Injected(FenraEngine.Color&)");
    Color result{};
    s_Call(&result);
    return result;
}

void RenderSettings::set_fogColor(Color color)
{
    static InternalCall<void(Color*)> s_Call("FenraEngine.RenderSettings::set_fogColor_Injected(FenraEngine.Color&)");
    s_Call(&color);
}

void RenderSettings::set_fogDensity(float density)
{
    static InternalCall<void(float)> s_Call("FenraEngine.RenderSettings::set_fogDensity(System.Single)");
    // A single float travels by value, and it is not clamped here.
    s_Call(density);
}

Color RenderSettings::get_ambientLight()
{
    static InternalCall<void(Color*)> s_Call(
        "FenraEngine.RenderSettings::get_ambientLight_Injected(FenraEngine.Color&)");
    Color result{};
    s_Call(&result);
    return result;
}

void RenderSettings::set_ambientLight(Color color)
{
    static InternalCall<void(Color*)> s_Call(
        "FenraEngine.RenderSettings::set_ambientLight_Injected(FenraEngine.Color&)");
    s_Call(&color);
}
}
