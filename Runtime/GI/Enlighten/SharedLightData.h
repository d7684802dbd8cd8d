#pragma once

// Everything the renderer needs of one light, in a record the light points
// to. The record is reference-counted so that render work can keep reading a
// snapshot while the main thread changes the light: every writer first makes
// the light's record unshared (Light::UnshareLightData). Freed from any thread.

#include <atomic>
#include <cstdint>

#include "Runtime/GI/Enlighten/LightFalloff.h"
#include "Runtime/GI/Enlighten/TextureReference.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialization/BitField.h"

class Transform;

enum LightType : int32_t
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightArea = 3,
};

enum LightRenderMode : int32_t
{
    kLightRenderModeAuto = 0,
    kLightRenderModeImportant = 1,
    kLightRenderModeNotImportant = 2,
};

// m_Lightmapping and the bake types.
enum LightmapBakeType : int32_t
{
    kLightmapMixed = 1,
    kLightmapBaked = 2,
    kLightmapRealtime = 4,
};

struct ShadowSettings
{
    static const char* GetTypeString() { return "ShadowSettings"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t m_Type = 0;
    int32_t m_Resolution = -1;
    int32_t m_CustomResolution = -1;
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;
    float m_NormalBias = 0.4f;
    float m_NearPlane = 0.2f;
};

struct LightmapBakeMode
{
    static const char* GetTypeString() { return "LightmapBakeMode"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t lightmapBakeType = kLightmapRealtime;
    int32_t mixedLightingMode = 2;
};

struct LightBakingOutput
{
    static constexpr int16_t kVersion = 2;
    static const char* GetTypeString() { return "LightBakingOutput"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t probeOcclusionLightIndex = -1;
    int32_t occlusionMaskChannel = -1;
    LightmapBakeMode lightmapBakeMode;
    bool isBaked = false;
};

// The per-light shader words (LightShaderConstants.h fills them).
struct LightShaderRecord
{
    Vector4f position{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4f spotDirection{0.0f, 0.0f, 0.0f, 0.0f};
    ColorRGBAf color{0.0f, 0.0f, 0.0f, 0.0f};
    float range = 0.0f;
    float attenuation = 0.0f;
    float spotAngle = 0.0f;
    int32_t type = 0;
};
static_assert(sizeof(LightShaderRecord) == 16 * sizeof(float));

struct SharedLightData
{
    // A record with one reference under the label (16-byte aligned).
    static SharedLightData* Create(MemLabelId label);
    // A copy with one reference (command buffers copied, falloff taken again).
    static SharedLightData* Clone(const SharedLightData& source);
    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // Frees the record when this was the last reference.
    void Release();

    // The defaults of the settings; the baking output, the cookie, the owner and the matrices stay.
    void Reset();
    // Clamps every setting into its range; a wrong cookie is dropped.
    void CheckConsistency();
    // Final colour, spot terms, shader record and area range.
    void RefreshDerivedData();
    void ComputeFinalColor(bool linearIntensity);
    // Position and rotation of the Transform, without its scale.
    void UpdateMatrices(const Transform& transform);
    // From m_Cookie when it resolves to a texture, else cleared.
    void UpdateCookieData();
    // The falloff table of the GI runtime, none without one.
    void RefreshFalloffReference();

    Vector3f GetPosition() const { return lightToWorld.GetPosition(); }
    Vector3f GetForward() const { return lightToWorld.GetAxisZ(); }
    // The area range for area lights, else m_Range.
    float GetRange() const { return m_Type == kLightArea ? areaRange : m_Range; }

    MemLabelId memLabel;
    std::atomic<int32_t> refCount{1};
    int32_t ownerID = 0;

    ColorRGBAf m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    BitField m_CullingMask{~0u};
    int32_t m_Type = kLightPoint;
    float m_Intensity = 1.0f;
    float m_Range = 10.0f;
    Vector2f m_AreaSize{1.0f, 1.0f};
    float m_SpotAngle = 30.0f;
    float m_CookieSize = 10.0f;
    float spotCotangent = 3.732051f;
    float spotInverseCosine = 1.035276f;
    int32_t m_RenderMode = kLightRenderModeAuto;
    LightBakingOutput m_BakingOutput;
    int32_t m_Lightmapping = kLightmapRealtime;
    bool hasCookie = false;
    bool m_DrawHalo = false;
    int32_t m_Cookie = 0;
    TextureReference cookieData;
    float m_ColorTemperature = 6570.0f;
    bool m_UseColorTemperature = false;
    ShadowSettings m_Shadows;
    LightShaderRecord shaderRecord;
    ColorRGBAf finalColor{1.0f, 1.0f, 1.0f, 1.0f};
    float areaRange = 7.053368f;
    RenderEventsContext commandBuffers;
    Matrix4x4f lightToWorld = Matrix4x4f::identity;
    Matrix4x4f worldToLight = Matrix4x4f::identity;
    float m_BounceIntensity = 1.0f;
    LightFalloffTableReference falloffTable;

    SharedLightData(MemLabelId label);
    SharedLightData(const SharedLightData& source);
    SharedLightData& operator=(const SharedLightData&) = delete;
};

// The area light's reach: sqrt(intensity / 0.005 - 1) x max side x 0.5, 0
// when the intensity is below 0.005 (where the root has no value).
float ComputeAreaLightRange(float intensity, const Vector2f& size);
