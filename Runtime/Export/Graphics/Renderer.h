#pragma once

// FenraEngine.Renderer and the renderer kinds the game uses, and
// FenraEngine.SortingLayer. Renderers live natively and hold no managed
// fields; value arguments pass through locals by address.

#include <cstdint>

#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Component.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/Core/Vector.h"

namespace FenraEngine
{
class Material;
class MaterialPropertyBlock;
class Mesh;
class Sprite;

namespace Rendering
{
enum class ShadowCastingMode : int32_t
{
    Off = 0,
    On = 1,
    TwoSided = 2,
    ShadowsOnly = 3,
};
enum class LightProbeUsage : int32_t
{
    Off = 0,
    BlendProbes = 1,
    UseProxyVolume = 2,
};
enum class ReflectionProbeUsage : int32_t
{
    Off = 0,
    BlendProbes = 1,
    BlendProbesAndSkybox = 2,
    Simple = 3,
};
}

enum class MotionVectorGenerationMode : int32_t
{
    Camera = 0,
    Object = 1,
    ForceNoMotion = 2,
};

class Renderer : public Component
{
public:
    // Null drops the renderer's property values; otherwise it takes a copy.
    void SetPropertyBlock(MaterialPropertyBlock* properties);
    void GetPropertyBlock(MaterialPropertyBlock* dest);
    Bounds get_bounds();
    // The renderer's own copy of slot 0, made on first use.
    Material* get_material();
    void set_material(Material* material) { SetMaterial(material); }
    Material* get_sharedMaterial();
    void set_sharedMaterial(Material* material) { SetMaterial(material); }
    // The renderer's own copies of every slot.
    orrery::ArrayOf<Material*>* get_materials();
    // NullReferenceException for null.
    void set_materials(orrery::ArrayOf<Material*>* materials);
    bool get_enabled();
    void set_enabled(bool enabled);
    bool get_isVisible();
    void set_shadowCastingMode(Rendering::ShadowCastingMode mode);
    void set_receiveShadows(bool receive);
    void set_motionVectorGenerationMode(MotionVectorGenerationMode mode);
    void set_lightProbeUsage(Rendering::LightProbeUsage usage);
    void set_reflectionProbeUsage(Rendering::ReflectionProbeUsage usage);
    int32_t get_sortingLayerID();
    // Only the low 16 bits are kept, as a signed number.
    int32_t get_sortingOrder();
    void set_sortingOrder(int32_t order);
    void set_allowOcclusionWhenDynamic(bool allow);

private:
    void SetMaterial(Material* material);
};

class LineRenderer : public Renderer
{
public:
    // Copies the curve; NullReferenceException for null.
    void set_widthCurve(AnimationCurve* curve);
    // Copies the gradient; NullReferenceException for null.
    void set_colorGradient(Gradient* gradient);
    // Overwrites min(positionCount, length) points.
    void SetPositions(orrery::ArrayOf<Vector3>* positions);
    // Copies min(positionCount, length) points and answers how many.
    int32_t GetPositions(orrery::ArrayOf<Vector3>* positions);
    float get_startWidth();
    void set_startWidth(float width);
    float get_endWidth();
    void set_endWidth(float width);
    float get_widthMultiplier();
    void set_widthMultiplier(float multiplier);
    void set_useWorldSpace(bool useWorldSpace);
    void set_startColor(Color color);
    void set_endColor(Color color);
    int32_t get_positionCount();
    void set_positionCount(int32_t count);
    void SetPosition(int32_t index, Vector3 position);
    Vector3 GetPosition(int32_t index);
};

class TrailRenderer : public Renderer
{
public:
    void set_widthCurve(AnimationCurve* curve);
    void set_colorGradient(Gradient* gradient);
    // The lifetime of the trail's points, in seconds.
    void set_time(float seconds);
    float get_endWidth();
    float get_widthMultiplier();
    void set_widthMultiplier(float multiplier);
    void set_startColor(Color color);
    void set_endColor(Color color);
    // Removes every trail point.
    void Clear();
};

class SpriteRenderer;

namespace sprite_renderer_calls
{
inline constinit orrery::InternalCall<void(SpriteRenderer*, Color*)> s_SetColor(
    "FenraEngine.SpriteRenderer::INTERNAL_set_color(FenraEngine.Color&)");
}

class SpriteRenderer : public Renderer
{
public:
    Sprite* get_sprite();
    void set_sprite(Sprite* sprite);
    Vector2 get_size();
    void set_size(Vector2 size);
    Color get_color();
    // Inline over its call cell: scripts tint sprites every frame.
    void set_color(Color color)
    {
        Color argument;
        StoreWhole(argument, color);
        sprite_renderer_calls::s_SetColor(this, &argument);
    }
    bool get_flipX();
    void set_flipX(bool flip);
};

// Draws its game object's mesh filter's mesh with its materials.
class MeshRenderer : public Renderer
{
};

class SkinnedMeshRenderer : public Renderer
{
public:
    void set_sharedMesh(Mesh* mesh);
};

// A sorting layer by its unique id.
struct SortingLayer
{
    int32_t m_Id = 0;

    // The layer's position in the project's sorting-layer order.
    static int32_t GetLayerValueFromID(int32_t id);
};
}
