#pragma once

// Appends commands to a buffer's stream in its record layout: each record
// an int32 id at a 4-byte boundary, then its parameter block at the next 4-
// (or, for blocks with pointer-sized values, 8-) byte boundary. For tests
// and scripts that record; nothing records from stored data.

#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/Mesh/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/RenderTextureDescriptor.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

class CommandBufferWriter
{
public:
    explicit CommandBufferWriter(RenderingCommandBuffer& buffer) : m_Buffer(buffer) {}

    // Any record: the id and its block as given (align8 for pointer-sized values).
    void Append(int32_t id, const void* block, size_t size, bool align8 = false);

    // A target reference to a render texture, registered in the render-target table.
    CommandTargetReference Target(int32_t renderTextureInstanceID);
    // A texture (read by copies, blits and global textures), registered in the texture table.
    CommandTargetReference Texture(int32_t textureInstanceID);
    static CommandTargetReference Temporary(int32_t nameID) { return {-1, kBuiltinTargetNone, nameID}; }
    static CommandTargetReference Builtin(int32_t type) { return {-1, type, -1}; }
    // The material's slot in the material table.
    uint32_t MaterialSlot(int32_t materialInstanceID);

    // pass -1 draws every pass.
    void DrawRenderer(int32_t rendererInstanceID, int32_t materialInstanceID, int16_t subMesh = 0, int16_t pass = -1);
    // sheet: an index of AddPropertySheet, -1 for none.
    void DrawMesh(int32_t meshInstanceID, const Matrix4x4f& matrix, int32_t materialInstanceID, int16_t subMesh = 0,
                  int16_t pass = -1, int32_t sheet = -1);
    // The sheet (an index of AddPropertySheet) holds the per-instance values.
    void DrawMeshInstanced(int32_t meshInstanceID, int32_t materialInstanceID, int32_t sheet, int16_t subMesh = 0,
                           int16_t pass = -1);
    // The draw arguments come from the device compute buffer of that id, at the byte offset.
    void DrawMeshInstancedIndirect(int32_t meshInstanceID, int32_t materialInstanceID, uint32_t argumentsBuffer,
                                   uint32_t argumentsOffset, int32_t sheet = -1, int16_t subMesh = 0,
                                   int16_t pass = -1);
    // The draw arguments come from the compute buffer of that descriptor id, at the byte offset.
    void DrawProceduralIndirect(const Matrix4x4f& matrix, int32_t materialInstanceID, uint32_t topology,
                                int32_t argumentsBuffer, uint32_t argumentsOffset, int32_t pass = -1,
                                int32_t sheet = -1);
    // buffer: a compute buffer's descriptor id, 0 to unbind.
    void SetComputeBufferParam(int32_t computeShaderInstanceID, int32_t kernel, int32_t nameID, int32_t buffer);
    // indirectBuffer 0: a direct dispatch of the groups; else the groups come from that compute buffer.
    void DispatchCompute(int32_t computeShaderInstanceID, int32_t kernel, uint32_t groupsX, uint32_t groupsY,
                         uint32_t groupsZ, uint32_t indirectBuffer = 0, uint32_t argumentsOffset = 0);
    // Registers the fence with the buffer and names it in command 37 (first) or 38 (second operation).
    void FenceOperation(bool second, GpuFence& fence, uint32_t stage);
    // materialInstanceID 0: the plain copy with the scale and offset.
    void Blit(const CommandTargetReference& source, const CommandTargetReference& destination,
              int32_t materialInstanceID = 0, int16_t pass = -1, float scaleX = 1.0f, float scaleY = 1.0f,
              float offsetX = 0.0f, float offsetY = 0.0f);
    void SetRandomWriteTarget(uint32_t slot, const CommandTargetReference& target);
    void IssuePluginEvent(void (*callback)(int eventID), uint32_t eventID);

    void SetRenderTarget(const CommandTargetReference& target, int32_t mipLevel = 0, int32_t cubeFace = -1,
                         int32_t depthSlice = 0);
    void SetViewport(float x, float y, float width, float height);
    void ClearRenderTarget(uint32_t clearFlags, const float (&color)[4], float depth, uint32_t stencil);
    void GetTemporaryRT(int32_t nameID, const RenderTextureDescriptor& descriptor, int32_t filterMode,
                        bool stereo = false);
    void ReleaseTemporaryRT(int32_t nameID);
    void SetGlobalFloat(int32_t nameID, float value);
    void SetGlobalVector(int32_t nameID, const Vector4f& value);
    void SetGlobalBuffer(int32_t nameID, int32_t buffer);
    void SetGlobalFloatArray(int32_t nameID, const float* values, int32_t count);
    void SetShaderKeyword(int32_t keywordIndex, bool enable);
    void SetGlobalDepthBias(float bias, float slopeBias);

private:
    RenderingCommandBuffer& m_Buffer;
};
