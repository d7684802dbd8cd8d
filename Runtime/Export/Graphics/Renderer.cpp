#include "Runtime/Export/Graphics/Renderer.h"

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Core/ApiTexts.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Graphics/Sprite.h"

namespace FenraEngine
{
// Renderer --------------------------------------------------------------------

void Renderer::SetPropertyBlock(MaterialPropertyBlock* properties)
{
    static orrery::InternalCall<void(Renderer*, MaterialPropertyBlock*)> s_Call(
        "FenraEngine.Renderer::SetPropertyBlock(FenraEngine.MaterialPropertyBlock)");
    s_Call(this, properties);
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock* dest)
{
    static orrery::InternalCall<void(Renderer*, MaterialPropertyBlock*)> s_Call(
        "FenraEngine.Renderer::GetPropertyBlock(FenraEngine.MaterialPropertyBlock)");
    s_Call(this, dest);
}

Bounds Renderer::get_bounds()
{
    static orrery::InternalCall<void(Renderer*, Bounds*)> s_Call(
        "FenraEngine.Renderer::get_bounds_Injected(FenraEngine.Bounds&)");
    Bounds bounds{};
    s_Call(this, &bounds);
    return bounds;
}

Material* Renderer::get_material()
{
    static orrery::InternalCall<Material*(Renderer*)> s_Call("FenraEngine.Renderer::GetMaterial()");
    return s_Call(this);
}

Material* Renderer::get_sharedMaterial()
{
    static orrery::InternalCall<Material*(Renderer*)> s_Call("FenraEngine.Renderer::GetSharedMaterial()");
    return s_Call(this);
}

void Renderer::SetMaterial(Material* material)
{
    static orrery::InternalCall<void(Renderer*, Material*)> s_Call(
        "FenraEngine.Renderer::SetMaterial(FenraEngine.Material)");
    s_Call(this, material);
}

orrery::ArrayOf<Material*>* Renderer::get_materials()
{
    static orrery::InternalCall<orrery::ArrayOf<Material*>*(Renderer*)> s_Call(
        "FenraEngine.Renderer::GetMaterialArray()");
    return s_Call(this);
}

void Renderer::set_materials(orrery::ArrayOf<Material*>* materials)
{
    static orrery::InternalCall<void(Renderer*, orrery::ArrayOf<Material*>*)> s_Call(
        "FenraEngine.Renderer::SetMaterialArrayImpl(FenraEngine.Material[])");
    if (materials == nullptr)
        orrery::ThrowNew<orrery::NullReferenceException>(texts::kRendererMaterialsNull);
    s_Call(this, materials);
}

bool Renderer::get_enabled()
{
    static orrery::InternalCall<int32_t(Renderer*)> s_Call("FenraEngine.Renderer::get_enabled()");
    return s_Call(this) != 0;
}

void Renderer::set_enabled(bool enabled)
{
    static orrery::InternalCall<void(Renderer*, int32_t)> s_Call("FenraEngine.Renderer::set_enabled(System.Boolean)");
    s_Call(this, enabled ? 1 : 0);
}

bool Renderer::get_isVisible()
{
    static orrery::InternalCall<int32_t(Renderer*)> s_Call("FenraEngine.Renderer::get_isVisible()");
    return s_Call(this) != 0;
}

void Renderer::set_shadowCastingMode(Rendering::ShadowCastingMode mode)
{
    static orrery::InternalCall<void(Renderer*, Rendering::ShadowCastingMode)> s_Call(
        "FenraEngine.Renderer::set_shadowCastingMode(FenraEngine.Rendering.ShadowCastingMode)");
    s_Call(this, mode);
}

void Renderer::set_receiveShadows(bool receive)
{
    static orrery::InternalCall<void(Renderer*, int32_t)> s_Call(
        "FenraEngine.Renderer::set_receiveShadows(System.Boolean)");
    s_Call(this, receive ? 1 : 0);
}

void Renderer::set_motionVectorGenerationMode(MotionVectorGenerationMode mode)
{
    static orrery::InternalCall<void(Renderer*, MotionVectorGenerationMode)> s_Call(
        "FenraEngine.Renderer::set_motionVectorGenerationMode(FenraEngine.MotionVectorGenerationMode)");
    s_Call(this, mode);
}

void Renderer::set_lightProbeUsage(Rendering::LightProbeUsage usage)
{
    static orrery::InternalCall<void(Renderer*, Rendering::LightProbeUsage)> s_Call(
        "FenraEngine.Renderer::set_lightProbeUsage(FenraEngine.Rendering.LightProbeUsage)");
    s_Call(this, usage);
}

void Renderer::set_reflectionProbeUsage(Rendering::ReflectionProbeUsage usage)
{
    static orrery::InternalCall<void(Renderer*, Rendering::ReflectionProbeUsage)> s_Call(
        "FenraEngine.Renderer::set_reflectionProbeUsage(FenraEngine.Rendering.ReflectionProbeUsage)");
    s_Call(this, usage);
}

int32_t Renderer::get_sortingLayerID()
{
    static orrery::InternalCall<int32_t(Renderer*)> s_Call("FenraEngine.Renderer::get_sortingLayerID()");
    return s_Call(this);
}

int32_t Renderer::get_sortingOrder()
{
    static orrery::InternalCall<int32_t(Renderer*)> s_Call("FenraEngine.Renderer::get_sortingOrder()");
    return s_Call(this);
}

void Renderer::set_sortingOrder(int32_t order)
{
    static orrery::InternalCall<void(Renderer*, int32_t)> s_Call(
        "FenraEngine.Renderer::set_sortingOrder(System.Int32)");
    s_Call(this, order);
}

void Renderer::set_allowOcclusionWhenDynamic(bool allow)
{
    static orrery::InternalCall<void(Renderer*, int32_t)> s_Call(
        "FenraEngine.Renderer::set_allowOcclusionWhenDynamic(System.Boolean)");
    s_Call(this, allow ? 1 : 0);
}

// LineRenderer ------------------------------------------------------------------

void LineRenderer::set_widthCurve(AnimationCurve* curve)
{
    static orrery::InternalCall<void(LineRenderer*, AnimationCurve*)> s_Call(
        "FenraEngine.LineRenderer::set_widthCurve(FenraEngine.AnimationCurve)");
    s_Call(this, curve);
}

void LineRenderer::set_colorGradient(Gradient* gradient)
{
    static orrery::InternalCall<void(LineRenderer*, Gradient*)> s_Call(
        "FenraEngine.LineRenderer::set_colorGradient(FenraEngine.Gradient)");
    s_Call(this, gradient);
}

void LineRenderer::SetPositions(orrery::ArrayOf<Vector3>* positions)
{
    static orrery::InternalCall<void(LineRenderer*, orrery::ArrayOf<Vector3>*)> s_Call(
        "FenraEngine.LineRenderer::SetPositions(FenraEngine.Vector3[])");
    s_Call(this, positions);
}

int32_t LineRenderer::GetPositions(orrery::ArrayOf<Vector3>* positions)
{
    static orrery::InternalCall<int32_t(LineRenderer*, orrery::ArrayOf<Vector3>*)> s_Call(
        "FenraEngine.LineRenderer::GetPositions(FenraEngine.Vector3[])");
    return s_Call(this, positions);
}

float LineRenderer::get_startWidth()
{
    static orrery::InternalCall<float(LineRenderer*)> s_Call("FenraEngine.LineRenderer::get_startWidth()");
    return s_Call(this);
}

void LineRenderer::set_startWidth(float width)
{
    static orrery::InternalCall<void(LineRenderer*, float)> s_Call(
        "FenraEngine.LineRenderer::set_startWidth(System.Single)");
    s_Call(this, width);
}

float LineRenderer::get_endWidth()
{
    static orrery::InternalCall<float(LineRenderer*)> s_Call("FenraEngine.LineRenderer::get_endWidth()");
    return s_Call(this);
}

void LineRenderer::set_endWidth(float width)
{
    static orrery::InternalCall<void(LineRenderer*, float)> s_Call(
        "FenraEngine.LineRenderer::set_endWidth(System.Single)");
    s_Call(this, width);
}

float LineRenderer::get_widthMultiplier()
{
    static orrery::InternalCall<float(LineRenderer*)> s_Call("FenraEngine.LineRenderer::get_widthMultiplier()");
    return s_Call(this);
}

void LineRenderer::set_widthMultiplier(float multiplier)
{
    static orrery::InternalCall<void(LineRenderer*, float)> s_Call(
        "FenraEngine.LineRenderer::set_widthMultiplier(System.Single)");
    s_Call(this, multiplier);
}

void LineRenderer::set_useWorldSpace(bool useWorldSpace)
{
    static orrery::InternalCall<void(LineRenderer*, int32_t)> s_Call(
        "FenraEngine.LineRenderer::set_useWorldSpace(System.Boolean)");
    s_Call(this, useWorldSpace ? 1 : 0);
}

void LineRenderer::set_startColor(Color color)
{
    static orrery::InternalCall<void(LineRenderer*, Color*)> s_Call(
        "FenraEngine.LineRenderer::set_startColor_Injected(FenraEngine.Color&)");
    s_Call(this, &color);
}

void LineRenderer::set_endColor(Color color)
{
    static orrery::InternalCall<void(LineRenderer*, Color*)> s_Call(
        "FenraEngine.LineRenderer::set_endColor_Injected(FenraEngine.Color&)");
    s_Call(this, &color);
}

int32_t LineRenderer::get_positionCount()
{
    static orrery::InternalCall<int32_t(LineRenderer*)> s_Call("FenraEngine.LineRenderer::get_positionCount()");
    return s_Call(this);
}

void LineRenderer::set_positionCount(int32_t count)
{
    static orrery::InternalCall<void(LineRenderer*, int32_t)> s_Call(
        "FenraEngine.LineRenderer::set_positionCount(System.Int32)");
    s_Call(this, count);
}

void LineRenderer::SetPosition(int32_t index, Vector3 position)
{
    static orrery::InternalCall<void(LineRenderer*, int32_t, Vector3*)> s_Call(
        "FenraEngine.LineRenderer::SetPosition_Injected(System.Int32,FenraEngine.Vector3&)");
    s_Call(this, index, &position);
}

Vector3 LineRenderer::GetPosition(int32_t index)
{
    static orrery::InternalCall<void(LineRenderer*, int32_t, Vector3*)> s_Call(
        "FenraEngine.LineRenderer::GetPosition_Injected(System.Int32,FenraEngine.Vector3&)");
    Vector3 position{};
    s_Call(this, index, &position);
    return position;
}

// TrailRenderer -----------------------------------------------------------------

void TrailRenderer::set_widthCurve(AnimationCurve* curve)
{
    static orrery::InternalCall<void(TrailRenderer*, AnimationCurve*)> s_Call(
        "FenraEngine.TrailRenderer::set_widthCurve(FenraEngine.AnimationCurve)");
    s_Call(this, curve);
}

void TrailRenderer::set_colorGradient(Gradient* gradient)
{
    static orrery::InternalCall<void(TrailRenderer*, Gradient*)> s_Call(
        "FenraEngine.TrailRenderer::set_colorGradient(FenraEngine.Gradient)");
    s_Call(this, gradient);
}

void TrailRenderer::set_time(float seconds)
{
    static orrery::InternalCall<void(TrailRenderer*, float)> s_Call("FenraEngine.TrailRenderer::set_time(System.Single)");
    s_Call(this, seconds);
}

float TrailRenderer::get_endWidth()
{
    static orrery::InternalCall<float(TrailRenderer*)> s_Call("FenraEngine.TrailRenderer::get_endWidth()");
    return s_Call(this);
}

float TrailRenderer::get_widthMultiplier()
{
    static orrery::InternalCall<float(TrailRenderer*)> s_Call("FenraEngine.TrailRenderer::get_widthMultiplier()");
    return s_Call(this);
}

void TrailRenderer::set_widthMultiplier(float multiplier)
{
    static orrery::InternalCall<void(TrailRenderer*, float)> s_Call(
        "FenraEngine.TrailRenderer::set_widthMultiplier(System.Single)");
    s_Call(this, multiplier);
}

void TrailRenderer::set_startColor(Color color)
{
    static orrery::InternalCall<void(TrailRenderer*, Color*)> s_Call(
        "FenraEngine.TrailRenderer::set_startColor_Injected(FenraEngine.Color&)");
    s_Call(this, &color);
}

void TrailRenderer::set_endColor(Color color)
{
    static orrery::InternalCall<void(TrailRenderer*, Color*)> s_Call(
        "FenraEngine.TrailRenderer::set_endColor_Injected(FenraEngine.Color&)");
    s_Call(this, &color);
}

void TrailRenderer::Clear()
{
    static orrery::InternalCall<void(TrailRenderer*)> s_Call("FenraEngine.TrailRenderer::Clear()");
    s_Call(this);
}

// SpriteRenderer ----------------------------------------------------------------

Sprite* SpriteRenderer::get_sprite()
{
    static orrery::InternalCall<Sprite*(SpriteRenderer*)> s_Call("FenraEngine.SpriteRenderer::GetSprite_INTERNAL()");
    return s_Call(this);
}

void SpriteRenderer::set_sprite(Sprite* sprite)
{
    static orrery::InternalCall<void(SpriteRenderer*, Sprite*)> s_Call(
        "FenraEngine.SpriteRenderer::SetSprite_INTERNAL(FenraEngine.Sprite)");
    s_Call(this, sprite);
}

Vector2 SpriteRenderer::get_size()
{
    static orrery::InternalCall<void(SpriteRenderer*, Vector2*)> s_Call(
        "FenraEngine.SpriteRenderer::INTERNAL_get_size(FenraEngine.Vector2&)");
    Vector2 size{};
    s_Call(this, &size);
    return size;
}

void SpriteRenderer::set_size(Vector2 size)
{
    static orrery::InternalCall<void(SpriteRenderer*, Vector2*)> s_Call(
        "FenraEngine.SpriteRenderer::INTERNAL_set_size(FenraEngine.Vector2&)");
    s_Call(this, &size);
}

Color SpriteRenderer::get_color()
{
    static orrery::InternalCall<void(SpriteRenderer*, Color*)> s_Call(
        "FenraEngine.SpriteRenderer::INTERNAL_get_color(FenraEngine.Color&)");
    Color color{};
    s_Call(this, &color);
    return color;
}

bool SpriteRenderer::get_flipX()
{
    static orrery::InternalCall<int32_t(SpriteRenderer*)> s_Call("FenraEngine.SpriteRenderer::get_flipX()");
    return s_Call(this) != 0;
}

void SpriteRenderer::set_flipX(bool flip)
{
    static orrery::InternalCall<void(SpriteRenderer*, int32_t)> s_Call(
        "FenraEngine.SpriteRenderer::set_flipX(System.Boolean)");
    s_Call(this, flip ? 1 : 0);
}

// SkinnedMeshRenderer and SortingLayer -----------------------------------------------

void SkinnedMeshRenderer::set_sharedMesh(Mesh* mesh)
{
    static orrery::InternalCall<void(SkinnedMeshRenderer*, Mesh*)> s_Call(
        "FenraEngine.SkinnedMeshRenderer::set_sharedMesh(FenraEngine.Mesh)");
    s_Call(this, mesh);
}

int32_t SortingLayer::GetLayerValueFromID(int32_t id)
{
    static orrery::InternalCall<int32_t(int32_t)> s_Call("FenraEngine.SortingLayer::GetLayerValueFromID(System.Int32)");
    return s_Call(id);
}
}
