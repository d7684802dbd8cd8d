/*
 * Draws a camera's sky with a skybox material, either as a cube with one pass for each face or as
 * a refined sphere drawn by several passes. DrawSkybox sets the matrices and light globals,
 * chooses the shape and hands over to DrawSkyboxFace or DrawSkyboxSphere. Both shapes live in
 * static vertex buffers in s_Buffers, built at the first draw that needs them and kept until
 * CleanupSkyboxBuffers. The passes are applied through gGlobalPassApplyContext, and without it no
 * sky is drawn.
 */
#include "Runtime/GI/SkyboxDrawing.h"

#include <cmath>
#include <vector>

#include "Runtime/Camera/PerObjectShaderParameters.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/GI/Enlighten/Light.h"
#include "Runtime/GI/Enlighten/LightShaderConstants.h"
#include "Runtime/GI/ReflectionProbeCapture.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/Shader.h"

namespace
{
struct CubeVertex
{
    Vector3f position;
    uint32_t color;
    float uv[2];
};
// SkyboxDeclaration hard-codes the byte offsets 0, 12 and 16, so a changed field order or padding
// has to be matched there.
static_assert(sizeof(CubeVertex) == 24);

struct SphereVertex
{
    Vector3f position;
    uint32_t color;
    Vector3f uv;
};
static_assert(sizeof(SphereVertex) == 28);

constexpr uint32_t kWhite = 0xFFFFFFFFu;
// A face's row in the table below is also its pass number and its place in the vertex buffer: +z,
// -z, +x, -x, +y, -y.
constexpr int kFaceCount = 6;

// Corners a, b, c, d of each face.
constexpr float kFaceCorners[kFaceCount][4][3] = {
    {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},     {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
    {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}},     {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},     {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
};
constexpr float kCornerUVs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};

struct SkyboxBuffers
{
    GfxBuffer* cube = nullptr;
    GfxBuffer* sphere = nullptr;
    uint32_t sphereVertexCount = 0;
};
// sphereVertexCount is nonzero only while the sphere buffer exists.
SkyboxBuffers s_Buffers;

GfxBuffer* GetSkyboxCubeBuffer(GfxDevice& device)
{
    // A failed creation leaves the pointer null, so the next draw tries again.
    if (s_Buffers.cube != nullptr)
        return s_Buffers.cube;
    CubeVertex vertices[kFaceCount * 6];
    int at = 0;
    for (const auto& face : kFaceCorners)
    {
        // Two triangles, abc and acd, share the diagonal from a to c. Each face takes six vertices
        // in a row, which DrawSkyboxFace relies on: face 2 starts at vertex 12.
        for (int corner : {0, 1, 2, 0, 2, 3})
            vertices[at++] = {Vector3f(face[corner][0], face[corner][1], face[corner][2]), kWhite,
                              {kCornerUVs[corner][0], kCornerUVs[corner][1]}};
    }
    const GfxBufferDesc desc{sizeof(vertices), kGfxBufferUsageStatic, sizeof(CubeVertex), 0, kGfxBufferTargetVertex};
    s_Buffers.cube = device.CreateBuffer(desc, vertices, 0);
    return s_Buffers.cube;
}

void AppendSphereVertex(const Vector3f& vertex, void* user)
{
    // The position doubles as the three-part texture coordinate, so the sphere can be sampled by
    // direction.
    static_cast<std::vector<SphereVertex>*>(user)->push_back({vertex, kWhite, vertex});
}

GfxBuffer* GetSkyboxSphereBuffer(GfxDevice& device)
{
    if (s_Buffers.sphere != nullptr)
        return s_Buffers.sphere;
    std::vector<SphereVertex> vertices;
    BuildSkyboxSphere(&AppendSphereVertex, &vertices);
    const GfxBufferDesc desc{uint32_t(vertices.size() * sizeof(SphereVertex)), kGfxBufferUsageStatic,
                             sizeof(SphereVertex), 0, kGfxBufferTargetVertex};
    s_Buffers.sphere = device.CreateBuffer(desc, vertices.data(), 0);
    s_Buffers.sphereVertexCount = s_Buffers.sphere != nullptr ? uint32_t(vertices.size()) : 0;
    return s_Buffers.sphere;
}

// Serves both vertex types, since they differ only in the length of the texture coordinate: 2
// floats for the cube, 3 for the sphere.
VertexDeclaration* SkyboxDeclaration(GfxDevice& device, int uvDimension)
{
    VertexChannelsLayout layout = {};
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 4};
    layout.channels[kShaderChannelTexCoord0] = {0, 16, kChannelFormatFloat, uint8_t(uvDimension)};
    return device.GetVertexDeclaration(layout);
}

// Writes index even when it returns null; it is -1 without a shader. Callers pass the index on to
// SetPass so that the pass they checked and the pass applied come from the same subshader.
const GloamtexSubShader* ActiveSubShader(const Material& material, int& index)
{
    const Shader* shader = material.GetShader();
    const GloamtexShader* runtime = shader != nullptr ? shader->GetGloamtexShader() : nullptr;
    index = shader != nullptr ? shader->GetActiveSubShaderIndex() : -1;
    if (runtime == nullptr || index < 0 || size_t(index) >= runtime->m_SubShaders.size())
        return nullptr;
    return runtime->m_SubShaders[size_t(index)];
}

// Draws without an index buffer, which is why both shapes store every triangle's corners in full.
// A buffer that could not be made draws nothing.
void DrawVertices(GfxDevice& device, GfxBuffer* buffer, uint32_t stride, uint32_t first, uint32_t count,
                  VertexDeclaration* declaration, int channels)
{
    if (buffer == nullptr || count == 0)
        return;
    const VertexStreamSource stream{buffer, stride};
    const DrawBuffersRange range{kPrimitiveTriangles, 0, 0, 0, first, count, 1, 0};
    device.DrawBuffers(nullptr, 2, &stream, 1, &range, 1, declaration, uint32_t(channels));
}

// Normalizing pushes the midpoint out onto the unit sphere: (1,0,0) and (0,1,0) give
// (0.707,0.707,0) and not (0.5,0.5,0).
Vector3f Midpoint(const Vector3f& a, const Vector3f& b)
{
    return Normalize((a + b) * 0.5f);
}

struct Triangle
{
    Vector3f v[3];
};

// The two refinements near the horizon: triangles with no vertex above |y| = h
// split into a top triangle and a quadrilateral cut along its shorter diagonal.
void RefineHorizon(std::vector<Triangle>& triangles, float h)
{
    std::vector<Triangle> out;
    for (const Triangle& t : triangles)
    {
        if (std::fabs(t.v[0].y) > h || std::fabs(t.v[1].y) > h || std::fabs(t.v[2].y) > h)
        {
            out.push_back(t);
            continue;
        }
        // The edge with the smallest height difference is taken as the base and the corner
        // opposite it as the apex. With heights 0, 0 and 0.38, d01 is 0 and the others 0.38, so
        // v[2] is the apex. Each branch names the corners in cyclic order, which keeps the
        // winding.
        const float d01 = std::fabs(t.v[0].y - t.v[1].y);
        const float d12 = std::fabs(t.v[1].y - t.v[2].y);
        const float d02 = std::fabs(t.v[0].y - t.v[2].y);
        Vector3f apex, p, q;
        if (d01 < d12 && d01 < d02)
        {
            apex = t.v[2], p = t.v[0], q = t.v[1];
        }
        else if (d01 > d12 && d12 < d02)
        {
            apex = t.v[0], p = t.v[1], q = t.v[2];
        }
        else
        {
            apex = t.v[1], p = t.v[2], q = t.v[0];
        }
        const Vector3f m = Midpoint(apex, p);
        const Vector3f n = Midpoint(apex, q);
        out.push_back({{apex, m, n}});
        // n-p and m-q are the quadrilateral's two diagonals. Each split triangle is replaced by
        // three, all wound like the original.
        if (SqrMagnitude(n - p) > SqrMagnitude(m - q))
        {
            out.push_back({{m, p, q}});
            out.push_back({{n, m, q}});
        }
        else
        {
            out.push_back({{n, m, p}});
            out.push_back({{n, p, q}});
        }
    }
    triangles.swap(out);
}
}  // namespace

// Starts from an octahedron and splits each triangle into four, three times: 8, 32, 128, then 512
// triangles. The horizon refinement adds more, so callers count the emitted vertices instead of
// assuming a number. Vertices arrive three to a triangle, with shared corners repeated.
void BuildSkyboxSphere(void (*emit)(const Vector3f& vertex, void* user), void* user)
{
    const Vector3f px(1, 0, 0), nx(-1, 0, 0), py(0, 1, 0), ny(0, -1, 0), pz(0, 0, 1), nz(0, 0, -1);
    std::vector<Triangle> triangles = {{{py, nz, px}}, {{py, px, pz}}, {{py, pz, nx}}, {{py, nx, nz}},
                                       {{ny, px, nz}}, {{ny, pz, px}}, {{ny, nx, pz}}, {{ny, nz, nx}}};
    for (int round = 0; round < 3; ++round)
    {
        std::vector<Triangle> out;
        out.reserve(triangles.size() * 4);
        for (const Triangle& t : triangles)
        {
            const Vector3f m01 = Midpoint(t.v[0], t.v[1]);
            const Vector3f m12 = Midpoint(t.v[1], t.v[2]);
            const Vector3f m02 = Midpoint(t.v[0], t.v[2]);
            out.push_back({{t.v[0], m01, m02}});
            out.push_back({{m01, t.v[1], m12}});
            out.push_back({{m12, m02, m01}});
            out.push_back({{t.v[2], m02, m12}});
        }
        triangles.swap(out);
    }
    // The second call works on the first one's output with a narrower band, so triangles close to
    // the horizon are split twice.
    RefineHorizon(triangles, 0.5f);
    RefineHorizon(triangles, 0.25f);
    for (const Triangle& t : triangles)
    {
        for (const Vector3f& v : t.v)
            emit(v, user);
    }
}

// Without a sun the colour is black and the direction (0,0,-1). During a reflection probe capture
// the colour stays black too, but the direction is still the sun's.
void SetupSkyboxLightGlobals(GfxDevice& device)
{
    Vector3f direction(0, 0, -1);
    ColorRGBAf color(0, 0, 0, 0);
    const RenderSettings* settings = GetRenderSettings();
    if (const Light* sun = settings != nullptr ? settings->GetSun() : nullptr)
    {
        // A reflection probe's capture leaves the sun's colour out.
        if (GetReflectionProbeCaptureDepth() == 0)
            color = sun->GetLightData().finalColor;
        direction = sun->GetLightData().lightToWorld.MultiplyVector3(Vector3f(0, 0, -1));
    }
    BuiltinParamValues& builtins = device.GetBuiltinParamValues();
    SetBuiltinVectorByName(builtins, "_LightColor0", Vector4f(color.r, color.g, color.b, color.a));
    // The zero in w marks a direction, not a position.
    SetBuiltinVectorByName(builtins, "_WorldSpaceLightPos0", Vector4f(direction.x, direction.y, direction.z, 0.0f));
    if (gGlobalPassApplyContext != nullptr)
        SetVertexLightConstants(0, nullptr, device, *gGlobalPassApplyContext);
    // Zeroed so that a sky shader reading the ambient probe does not pick up values set for
    // earlier draws.
    for (const char* name : {"fenra_SHAr", "fenra_SHAg", "fenra_SHAb", "fenra_SHBr", "fenra_SHBg", "fenra_SHBb", "fenra_SHC"})
        SetBuiltinVectorByName(builtins, name, Vector4f(0, 0, 0, 0));
}

void DrawSkyboxFace(Material& material, int face)
{
    GfxDevice& device = GetGfxDevice();
    int subShaderIndex = -1;
    const GloamtexSubShader* sub = ActiveSubShader(material, subShaderIndex);
    // The face number is used as a pass index, so it is checked against this subshader's own pass
    // list before use.
    if (sub == nullptr || gGlobalPassApplyContext == nullptr || face < 0 || size_t(face) >= sub->m_Passes.size() ||
        sub->m_Passes[size_t(face)]->m_Kind != kGloamtexPassNormal)
        return;
    const int channels = material.SetPass(face, *gGlobalPassApplyContext, subShaderIndex, false);
    if (channels < 0)
        return;
    GfxBuffer* buffer = GetSkyboxCubeBuffer(device);
    DrawVertices(device, buffer, sizeof(CubeVertex), uint32_t(6 * face), buffer != nullptr ? 6u : 0u,
                 SkyboxDeclaration(device, 2), channels);
}

void DrawSkyboxSphere(Material& material)
{
    GfxDevice& device = GetGfxDevice();
    int subShaderIndex = -1;
    const GloamtexSubShader* sub = ActiveSubShader(material, subShaderIndex);
    if (sub == nullptr || gGlobalPassApplyContext == nullptr)
        return;
    GfxBuffer* buffer = GetSkyboxSphereBuffer(device);
    // The whole sphere is drawn once for each pass that fits, in pass order. A pass that can't be
    // applied is skipped and the rest still draw.
    for (size_t i = 0; i < sub->m_Passes.size(); ++i)
    {
        const GloamtexPass& pass = *sub->m_Passes[i];
        const int mode = pass.m_LightMode;
        if ((mode != kPassLightModeAlways && mode != kPassLightModeVertex && mode != kPassLightModeForwardBase) ||
            pass.m_Kind != kGloamtexPassNormal)
            continue;
        const int channels = material.SetPass(int(i), *gGlobalPassApplyContext, subShaderIndex, false);
        if (channels < 0)
            continue;
        DrawVertices(device, buffer, sizeof(SphereVertex), 0, s_Buffers.sphereVertexCount, SkyboxDeclaration(device, 3),
                     channels);
    }
}

// Uses a hundredth of the camera's near distance, so 0.3 becomes 0.003. An orthographic camera
// starts from the identity instead of its own projection.
Matrix4x4f SkyboxProjection(Camera& camera)
{
    const float nearPlane = camera.GetNear() * 0.01f;
    // The device's margin keeps the sky at infinity just inside the far plane.
    const float epsilon = GetGraphicsCaps().depthEpsilon * 0.000001f;
    Matrix4x4f projection = Matrix4x4f::identity;
    if (!camera.GetOrthographic())
        camera.GetProjectionMatrixWithNear(projection, nearPlane);
    // These entries put the far plane at infinity. For a perspective camera, a point at distance d
    // gets depth (1 - epsilon) - nearPlane * (2 - epsilon) / d: exactly -1 at the near plane, and
    // approaching 1 - epsilon, never 1, as d grows.
    projection.Get(2, 2) = epsilon - 1.0f;
    projection.Get(2, 3) = nearPlane * (epsilon - 2.0f);
    projection.Get(3, 2) = -1.0f;
    return projection;
}

void DrawSkybox(Camera& camera, Material& material)
{
    GfxDevice& device = GetGfxDevice();
    DeviceMatricesScope matrices(device);
    DeviceStereoScope stereo(device);
    Matrix4x4f world;
    // With a far distance of 1000 the shape reaches 10000 units from the camera. It isn't clipped
    // there because SkyboxProjection has no finite far plane. Centring it on the camera keeps the
    // sky from shifting as the camera moves.
    world.SetScale(Vector3f(1, 1, 1) * (camera.GetFar() * 10.0f));
    world.SetPosition(camera.GetPosition());
    // Only projection and world are replaced; the view matrix already on the device is used, so it
    // has to be this camera's. The combined matrix is refreshed after the projection changes.
    device.SetProjectionMatrix(SkyboxProjection(camera));
    device.UpdateViewProjectionMatrix();
    device.SetWorldMatrix(world);
    SetupSkyboxLightGlobals(device);
    const Shader* shader = material.GetShader();
    const GloamtexShader* runtime = shader != nullptr ? shader->GetGloamtexShader() : nullptr;
    // The cube needs exactly six passes and no lighting passes; a material with five or seven goes
    // to the sphere.
    if (material.GetPassCount() == kFaceCount && runtime != nullptr && !runtime->m_HasLightingPasses)
    {
        for (int face = 0; face < kFaceCount; ++face)
            DrawSkyboxFace(material, face);
    }
    else
    {
        DrawSkyboxSphere(material);
    }
}

void CleanupSkyboxBuffers()
{
    // Without a device the buffers can't be deleted, so the pointers are just dropped. The reset
    // below also lets a later draw build them anew instead of using deleted ones.
    if (IsGfxDeviceCreated())
    {
        if (s_Buffers.cube != nullptr)
            GetGfxDevice().DeleteBuffer(s_Buffers.cube);
        if (s_Buffers.sphere != nullptr)
            GetGfxDevice().DeleteBuffer(s_Buffers.sphere);
    }
    s_Buffers = SkyboxBuffers();
}
