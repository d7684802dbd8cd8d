#pragma once

// Small drawing services over the graphics device that cameras, command
// buffers, the GUI and the managed GL and Graphics calls share: clearing the
// active target (with the device's clear or a full-target quad of the
// built-in clear shader), immediate-mode begin and end with the matrix
// stacks, the orthographic projection, procedural draws, blit quads and
// binding given surfaces as they are, and drawing meshes with the pass the
// caller applied. Main thread.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

class GfxBuffer;
struct VertexDeclaration;
struct PassApplyContext;

// Sixteen matrix slots: at most 15 pushes nest on the reset identity.
class MatrixStack
{
public:
    static constexpr int kSlots = 16;

    // Depth 1 with the identity on top.
    void Reset();
    // Reports "Matrix stack full depth reached" at depth 16 and stores nothing.
    void Push(const Matrix4x4f& matrix);
    // Reports "Matrix stack empty" at depth 1 and changes nothing.
    void Pop();
    const Matrix4x4f& GetTop() const { return m_Matrices[m_Depth - 1]; }
    int GetDepth() const { return m_Depth; }

private:
    Matrix4x4f m_Matrices[kSlots] = {Matrix4x4f::identity};
    int32_t m_Depth = 1;
};

// clearFlags: GfxClearFlags. The device clears when it can clear what the
// viewport covers, else a quad of the clear shader does.
void ClearRenderTarget(uint32_t clearFlags, const float color[4], float depth, uint32_t stencil,
                       PassApplyContext& context);
// Nothing without the built-in clear shader or when its active sub-shader has not 8 passes.
void ClearWithQuad(uint32_t clearFlags, const float color[4], PassApplyContext& context);

// Modes 1 lines, 2 line strip, 4 triangles, 5 triangle strip, 7 quads, for
// the channels the last scripting SetPass reads; any other mode draws
// nothing and answers false with the argument error's text.
bool GLBegin(int mode, core::string& argumentError);
void GLEnd();
void GLPushMatrix();
void GLPopMatrix();
void GLLoadOrtho();
// Resets the nine stacks (process start and tests).
void ResetGLMatrixStacks();
const MatrixStack& GetGLMatrixStack(int index);

void DrawProcedural(int topology, int vertexCount, int instanceCount);
void DrawProceduralIndirect(int topology, GfxBuffer* arguments, uint32_t argumentsOffset);

// The channels of a blit quad's vertices: position and one texture coordinate.
inline constexpr uint32_t kBlitQuadChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);

// The vertex declaration of the blit quads for the channels the applied pass
// reads, from the mesh code's shared vertex formats; false before they
// resolve. Installed by the mesh code when its static formats resolve at
// graphics start, removed at graphics shutdown.
using BlitQuadDeclarationQuery = bool (*)(uint32_t channels, VertexDeclaration*& declaration);
void SetBlitQuadDeclarationQuery(BlitQuadDeclarationQuery query);

// A quad over 0..1 with the source rectangle's texture coordinates (flipped
// vertically when asked), in a dynamic chunk; false when none could be had.
bool WriteBlitQuad(bool flipVertically, const Rectf& source, DynamicVBOChunkHandle& chunk);
void DrawBlitQuad(const DynamicVBOChunkHandle& chunk, uint32_t channels);

// Binds exactly the given surfaces (their pending actions consumed), without
// back-buffer substitution, resolve or viewport.
void SetSurfacesDirect(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                       int cubeFace, int depthSlice, uint32_t flags);
