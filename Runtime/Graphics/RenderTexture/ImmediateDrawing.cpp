/*
 * Turns small drawing requests into graphics device calls; the nine matrix stacks and one
 * installed query are the only state it keeps. Pushing saves the device's current matrices and
 * popping loads the saved ones back. A clear goes either straight to the device or through a quad
 * drawn with a pass of the clear shader, under matrices that are put back afterwards. Blit quads
 * take two steps: a quad is first written into a dynamic chunk, then that chunk is drawn with the
 * channels of the applied pass.
 */
#include "Runtime/Graphics/RenderTexture/ImmediateDrawing.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/LastSetPass.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// One pass for each combination of the three low clear flag bits, 2 * 2 * 2 = 8, since those bits
// are the pass index.
constexpr int kClearShaderPassCount = 8;
constexpr float kOrthoNear = -1.0f;
constexpr float kOrthoFar = 100.0f;
constexpr int kEyeCount = 2;
// The stereo matrix kinds the stacks keep per eye.
constexpr int kStereoKinds[3] = {0, 1, 4};

// Places in gStacks. The stereo stacks follow the three shared ones, three per eye, so the count
// is 3 + 2 * 3 = 9.
enum GLStackIndex
{
    kWorldStack = 0,
    kViewStack = 1,
    kProjectionStack = 2,
    kFirstStereoStack = 3,
    kStackCount = kFirstStereoStack + kEyeCount * 3,
};

MatrixStack gStacks[kStackCount];

// Eye 0 has stacks 3 to 5 and eye 1 has 6 to 8. The second argument is an index into kStereoKinds,
// not the kind's own value: eye 1 with index 2 gives 3 + 3 + 2 = 8, the last stack.
MatrixStack& StereoStack(int eye, int kindIndex)
{
    return gStacks[kFirstStereoStack + eye * 3 + kindIndex];
}

struct BlitQuadVertex
{
    float position[3];
    float uv[2];
};
// The size is handed to the dynamic buffer as the vertex stride, so the five floats must pack into
// 5 * 4 = 20 bytes without padding.
static_assert(sizeof(BlitQuadVertex) == 20);

BlitQuadDeclarationQuery s_BlitQuadDeclaration = nullptr;

// Its constructor resets the stacks during static initialisation. It has to stay below gStacks,
// because statics of one source file are constructed in the order they are defined.
const struct MatrixStacksReset
{
    MatrixStacksReset() { ResetGLMatrixStacks(); }
} s_MatrixStacksReset;

Matrix4x4f FullScreenOrtho()
{
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, kOrthoNear, kOrthoFar);
    return ortho;
}

// The projection and view of a full-target quad, per eye too in stereo rendering.
void LoadFullScreenOrtho(GfxDevice& device, const Matrix4x4f& eyeProjection)
{
    device.SetProjectionMatrix(FullScreenOrtho());
    device.SetViewMatrix(Matrix4x4f::identity);
    if (!device.IsStereoEnabled())
        return;
    for (int eye = 0; eye < kEyeCount; ++eye)
    {
        device.SetStereoMatrix(eye, kStereoKinds[0], eyeProjection);
        device.SetStereoMatrix(eye, kStereoKinds[1], Matrix4x4f::identity);
        device.SetStereoMatrix(eye, kStereoKinds[2], Matrix4x4f::identity);
    }
}
}  // namespace

// Matrix stacks ----------------------------------------------------------------------

void MatrixStack::Reset()
{
    m_Depth = 1;
    m_Matrices[0] = Matrix4x4f::identity;
}

// Saves into the current top slot and then moves up, without writing the new top. From depth 1,
// pushing M fills slot 0 and makes the depth 2; the matching Pop returns to depth 1, where GetTop
// reads M from slot 0. The fifteenth push fills slot 14 and reaches depth 16, where the next is
// refused.
void MatrixStack::Push(const Matrix4x4f& matrix)
{
    if (m_Depth >= kSlots)
    {
        ErrorString("Matrix stack full depth reached");
        return;
    }
    m_Matrices[m_Depth - 1] = matrix;
    ++m_Depth;
}

// The depth stays at 1 or more, so GetTop has a slot to read even after one pop too many.
void MatrixStack::Pop()
{
    if (m_Depth <= 1)
    {
        ErrorString("Matrix stack empty");
        return;
    }
    --m_Depth;
}

void ResetGLMatrixStacks()
{
    for (MatrixStack& stack : gStacks)
        stack.Reset();
}

const MatrixStack& GetGLMatrixStack(int index)
{
    return gStacks[std::clamp(index, 0, int(kStackCount) - 1)];
}

// The stereo stacks move only while stereo rendering is on. A push and its pop must therefore see
// the same stereo setting, or these stacks drift out of step with the first three.
void GLPushMatrix()
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    gStacks[kViewStack].Push(device.GetViewMatrix());
    gStacks[kWorldStack].Push(device.GetWorldMatrix());
    gStacks[kProjectionStack].Push(device.GetProjectionMatrix());
    if (!device.IsStereoEnabled())
        return;
    for (int eye = 0; eye < kEyeCount; ++eye)
        for (int kind = 0; kind < 3; ++kind)
            StereoStack(eye, kind).Push(device.GetStereoMatrix(eye, kStereoKinds[kind]));
}

void GLPopMatrix()
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    // Lowering each stack exposes the matrix saved by the matching push. An unmatched pop reports
    // the error and still loads whatever the bottom slot holds.
    for (int stack : {kWorldStack, kViewStack, kProjectionStack})
        gStacks[stack].Pop();
    // The world matrix goes last because setting a view resets it.
    device.SetProjectionMatrix(gStacks[kProjectionStack].GetTop());
    device.SetViewMatrix(gStacks[kViewStack].GetTop());
    device.SetWorldMatrix(gStacks[kWorldStack].GetTop());
    if (!device.IsStereoEnabled())
        return;
    for (int eye = 0; eye < kEyeCount; ++eye)
        for (int kind = 0; kind < 3; ++kind)
        {
            MatrixStack& stack = StereoStack(eye, kind);
            stack.Pop();
            device.SetStereoMatrix(eye, kStereoKinds[kind], stack.GetTop());
        }
}

void GLLoadOrtho()
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    // The projection has to be set before the device's form of it is read below, since that result
    // becomes the projection of both eyes.
    device.SetProjectionMatrix(FullScreenOrtho());
    device.SetViewMatrix(Matrix4x4f::identity);
    if (device.IsStereoEnabled())
        LoadFullScreenOrtho(device, device.GetDeviceProjectionMatrix());
}

// Immediate mode ---------------------------------------------------------------------

bool GLBegin(int mode, core::string& argumentError)
{
    // The mode is checked before the device, so a bad one such as 3 is reported even without a
    // device, while a good one then answers true and draws nothing.
    int primitive;
    switch (mode)
    {
    case 1:
        primitive = kPrimitiveLines;
        break;
    case 2:
        primitive = kPrimitiveLineStrip;
        break;
    case 4:
        primitive = kPrimitiveTriangles;
        break;
    case 5:
        primitive = kPrimitiveTriangleStrip;
        break;
    case 7:
        primitive = kPrimitiveQuads;
        break;
    default:
        argumentError = FormatString("Invalid mode for GL.Begin: %i", mode);
        return false;
    }
    if (IsGfxDeviceCreated())
        GetGfxDevice().ImmediateBegin(primitive, gLastSetPassState);
    return true;
}

void GLEnd()
{
    if (IsGfxDeviceCreated())
        GetGfxDevice().ImmediateEnd();
}

// Clears -------------------------------------------------------------------------------

void ClearRenderTarget(uint32_t clearFlags, const float color[4], float depth, uint32_t stencil,
                       PassApplyContext& context)
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The device's own clear needs three things at once: a viewport that covers the target or a
    // device able to clear part of it, both eyes active when in stereo, and no demand for quad
    // clears. A half-width viewport on a device without partial clears therefore goes to the quad.
    const bool whole = device.ViewportCoversActiveTarget();
    const bool oneEye = device.IsStereoEnabled() && device.GetStereoActiveEyes() != 3;
    if ((whole || caps.canClearPartialViewport) && !oneEye && !caps.requiresQuadClears)
        device.Clear(clearFlags, color, depth, stencil);
    else
        ClearWithQuad(clearFlags, color, context);
}

void ClearWithQuad(uint32_t clearFlags, const float color[4], PassApplyContext& context)
{
    if (!IsGfxDeviceCreated())
        return;
    Shader* shader = Shader::GetClearShader();
    GloamtexShader* runtime = shader != nullptr ? shader->GetGloamtexShader() : nullptr;
    const int active = shader != nullptr ? shader->GetActiveSubShaderIndex() : -1;
    // The exact pass count makes the masked index below valid: flags & 7 lies in 0 to 7, so flags
    // of 5 pick pass 5 and higher bits are ignored. A missing shader leaves the active index at -1
    // and ends here too.
    if (runtime == nullptr || active < 0 || size_t(active) >= runtime->m_SubShaders.size() ||
        runtime->m_SubShaders[active]->m_Passes.size() != kClearShaderPassCount)
        return;
    GloamtexPass* pass = runtime->m_SubShaders[active]->m_Passes[clearFlags & 7];

    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f world = device.GetWorldMatrix();
    const Matrix4x4f view = device.GetViewMatrix();
    const Matrix4x4f projection = device.GetProjectionMatrix();
    Matrix4x4f stereo[kEyeCount][3];
    const bool inStereo = device.IsStereoEnabled();
    if (inStereo)
        for (int eye = 0; eye < kEyeCount; ++eye)
            for (int kind = 0; kind < 3; ++kind)
                stereo[eye][kind] = device.GetStereoMatrix(eye, kStereoKinds[kind]);
    LoadFullScreenOrtho(device, FullScreenOrtho());

    // The clear writes the stencil even for callers whose passes only store references.
    const bool applyStencil = context.applyStencil;
    context.applyStencil = true;
    // Applying the pass yields the channels that the immediate quad must supply, so it comes
    // before ImmediateBegin.
    const int channels = pass->ApplyPass(0, nullptr, context, shader, nullptr, nullptr, nullptr);
    const int deviceField = device.GetDeviceField();
    device.SetDeviceField(0);
    device.ImmediateBegin(kPrimitiveQuads, channels);
    device.ImmediateColor(color[0], color[1], color[2], color[3]);
    // With an identity view and a far distance of 100, a z of -100 puts the corners on the far
    // plane.
    device.ImmediateVertex(0.0f, 0.0f, -kOrthoFar);
    device.ImmediateVertex(0.0f, 1.0f, -kOrthoFar);
    device.ImmediateVertex(1.0f, 1.0f, -kOrthoFar);
    device.ImmediateVertex(1.0f, 0.0f, -kOrthoFar);
    device.ImmediateEnd();
    device.SetDeviceField(deviceField);
    context.applyStencil = applyStencil;

    if (inStereo)
        for (int eye = 0; eye < kEyeCount; ++eye)
            for (int kind = 0; kind < 3; ++kind)
                device.SetStereoMatrix(eye, kStereoKinds[kind], stereo[eye][kind]);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
}

// Procedural draws ---------------------------------------------------------------------

void DrawProcedural(int topology, int vertexCount, int instanceCount)
{
    if (instanceCount >= 2 && (GetGraphicsCaps().shaderCaps & kGfxCapsInstancing) == 0)
    {
        ErrorString("Can't do instanced Graphics.DrawProcedural");
        return;
    }
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    device.DrawNullGeometry(topology, vertexCount, instanceCount);
    GfxDeviceStats& stats = device.GetFrameStats();
    // Instances multiply the vertices but not the calls: 6 vertices in 10 instances add 60
    // vertices, one draw call and one batch.
    const int32_t drawn = vertexCount * instanceCount;
    ++stats.drawCalls;
    ++stats.batches;
    stats.vertices += drawn;
    stats.triangles += drawn;
    stats.primitives += drawn;
}

void DrawProceduralIndirect(int topology, GfxBuffer* arguments, uint32_t argumentsOffset)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if ((caps.shaderCaps & kGfxCapsCompute) == 0 || !caps.gles.hasDrawIndirect)
    {
        ErrorString("Can't do indirect Graphics.DrawProcedural");
        return;
    }
    if (arguments == nullptr)
    {
        ErrorString("Graphics.DrawProceduralIndirect with invalid buffer");
        return;
    }
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    device.DrawNullGeometryIndirect(topology, arguments, argumentsOffset);
    // The real counts sit in the argument buffer, which is not read here, so each statistic
    // advances by one per call.
    GfxDeviceStats& stats = device.GetFrameStats();
    ++stats.drawCalls;
    ++stats.batches;
    ++stats.vertices;
    ++stats.triangles;
    ++stats.primitives;
}

void SetBlitQuadDeclarationQuery(BlitQuadDeclarationQuery query)
{
    s_BlitQuadDeclaration = query;
}

// Blit quads ---------------------------------------------------------------------------

bool WriteBlitQuad(bool flipVertically, const Rectf& source, DynamicVBOChunkHandle& chunk)
{
    if (!IsGfxDeviceCreated())
        return false;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    // 16-bit index stride: a device without quads draws them as the triangles it makes at release.
    if (!vbo.GetChunk(sizeof(BlitQuadVertex), 4, 2, 0, kPrimitiveQuads, chunk) || chunk.vertexPointer == nullptr)
        return false;
    // Flipping swaps only the vertical texture coordinates, not the corners, so the winding stays
    // the same. A source with y 0.25 and height 0.5 gives 0.25 at position 0 and 0.75 at position
    // 1, or the reverse when flipped.
    float y0 = source.y;
    float y1 = source.y + source.height;
    if (flipVertically)
        std::swap(y0, y1);
    const float x0 = source.x;
    const float x1 = source.x + source.width;
    BlitQuadVertex* vertices = static_cast<BlitQuadVertex*>(chunk.vertexPointer);
    vertices[0] = {{0.0f, 0.0f, 0.1f}, {x0, y0}};
    vertices[1] = {{0.0f, 1.0f, 0.1f}, {x0, y1}};
    vertices[2] = {{1.0f, 1.0f, 0.1f}, {x1, y1}};
    vertices[3] = {{1.0f, 0.0f, 0.1f}, {x1, y0}};
    vbo.ReleaseChunk(chunk, 4, 0);
    return true;
}

void DrawBlitQuad(const DynamicVBOChunkHandle& chunk, uint32_t channels)
{
    // The declaration must fit the channels the applied pass reads, so nothing is drawn while no
    // query is installed or the query cannot answer.
    VertexDeclaration* declaration = nullptr;
    if (!IsGfxDeviceCreated() || s_BlitQuadDeclaration == nullptr || !s_BlitQuadDeclaration(channels, declaration))
        return;
    GetGfxDevice().GetDynamicVBO().DrawChunk(chunk, channels, kBlitQuadChannels, declaration, nullptr, 0);
}

// Direct binding -------------------------------------------------------------------

void SetSurfacesDirect(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                       int cubeFace, int depthSlice, uint32_t flags)
{
    if (!IsGfxDeviceCreated())
        return;
    RenderTargetSetup setup = {};
    setup.colorCount = std::clamp(count, 0, kMaxColorRenderTargets);
    for (int i = 0; i < setup.colorCount; ++i)
    {
        RenderSurfaceHandle surface = colors[i];
        setup.color[i] = surface;
        if (surface == nullptr)
            continue;
        // The actions move into the setup and are cleared on the surface, so they count for this
        // binding only. A surface listed twice gives its actions to the first slot and zeros to
        // the second.
        setup.colorLoadAction[i] = surface->loadAction;
        setup.colorStoreAction[i] = surface->storeAction;
        surface->loadAction = surface->storeAction = 0;
    }
    setup.depth = depth;
    if (depth != nullptr)
    {
        setup.depthLoadAction = depth->loadAction;
        setup.depthStoreAction = depth->storeAction;
        depth->loadAction = depth->storeAction = 0;
    }
    setup.mipLevel = mipLevel;
    setup.cubemapFace = cubeFace;
    setup.depthSlice = depthSlice;
    setup.flags = flags;
    GetGfxDevice().SetRenderTargets(setup);
}
