/*
 * Records the state, programs, constant data and buffer bindings a Metal draw needs, and completes
 * the set when the draw comes. Raster, depth and stencil setters store a value and raise a dirty
 * flag, while viewport and scissor changes also go straight to an open pass. SetShadersThreadable
 * registers the stages' constant buffers and finds where the built-in matrices lie in them;
 * BeforeDrawCall then opens the pass, writes those matrices and binds the random-write targets.
 * BindStereoConstantBuffers adds the per-eye data and binds the buffers through BindBuffer, whose
 * record GetBoundBuffer reads.
 */
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include "Platform/MetalKit/MTLCommandEncoders.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/MetalFrameSemaphore.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/Core/Allocator/Memory.h"

namespace
{
// The built-in matrices in their binding order.
enum MetalBuiltinMatrix
{
    // These values index m_BuiltinMatrices and a parameter table's builtinMatrices alike, and
    // SetShadersThreadable walks them as 0 to 5, so a new entry has to be carried through those
    // places too.
    kMetalObjectToWorld = 0,
    kMetalWorldToObject = 1,
    kMetalMatrixV = 2,
    kMetalMatrixInvV = 3,
    kMetalMatrixP = 4,
    kMetalMatrixVP = 5,
};
}

// State objects ----------------------------------------------------------------

const DeviceBlendState* GfxDeviceMetal::CreateBlendState(const GfxBlendState& state)
{
    return m_Caches.CreateBlendState(state);
}

const DeviceDepthState* GfxDeviceMetal::CreateDepthState(const GfxDepthState& state)
{
    return m_Caches.CreateDepthState(state);
}

const DeviceStencilState* GfxDeviceMetal::CreateStencilState(const GfxStencilState& state)
{
    return m_Caches.CreateStencilState(state);
}

const DeviceRasterState* GfxDeviceMetal::CreateRasterState(const GfxRasterState& state)
{
    return m_Caches.CreateRasterState(state);
}

// Render state -----------------------------------------------------------------

void GfxDeviceMetal::SetBlendState(const DeviceBlendState* state)
{
    // Part of the pipeline key: no flag.
    m_BlendState = state;
}

void GfxDeviceMetal::SetRasterState(const DeviceRasterState* state)
{
    // Compared by pointer, not by content: another object with equal settings still counts as a
    // change, which costs one more apply.
    if (state == m_RasterState)
        return;
    m_RasterState = state;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetDepthState(const DeviceDepthState* state)
{
    if (state == m_DepthState)
        return;
    m_DepthState = state;
    // Metal holds the depth and stencil tests in one state object, so SetDepthState and
    // SetStencilState raise the same flag.
    m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    // The reference value counts as well: the same state object with reference 2 instead of 1 must
    // still be applied again.
    if (state == m_StencilState && stencilRef == m_StencilRef)
        return;
    m_StencilState = state;
    m_StencilRef = stencilRef;
    m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetInvertProjectionMatrix(bool enable)
{
    if (enable == GetInvertProjectionMatrix())
        return;
    // The base stores it and tells the stereo support with the projection it adjusts.
    GfxThreadableDevice::SetInvertProjectionMatrix(enable);
    // Raster and depth-stencil settings are both applied again under the new projection; the early
    // return keeps a repeated value from causing that.
    m_RasterDirty = true;
    m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetInvertCulling(bool invert)
{
    if ((GetStateFlags().invertCulling != 0) == invert)
        return;
    SetInvertCullingFlag(invert);
    MarkStateDirty();
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetForceCullMode(int cullMode)
{
    if (cullMode == GetForceCullMode())
        return;
    SetForceCullModeValue(cullMode);
    MarkStateDirty();
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetWireframe(bool wireframe)
{
    const uint8_t mode = wireframe ? 1 : 0;
    if (mode == m_FillMode)
        return;
    m_FillMode = mode;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetUserDepthBias(float bias, float slopeBias)
{
    // Nothing is compared here, so a call with unchanged biases raises the flag too.
    GfxThreadableDevice::SetUserDepthBias(bias, slopeBias);
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetFrontFaceFlip(bool flip)
{
    if (flip == m_FrontFaceFlip)
        return;
    m_FrontFaceFlip = flip;
    m_RasterDirty = true;
}

// Viewport and scissor ---------------------------------------------------------

RectInt GfxDeviceMetal::FlipToActiveTarget(const RectInt& rect) const
{
    // The result fits only the colour surface active at the time of the call. After a change of
    // target the rectangle has to be flipped again from the unflipped one, which m_Viewport and
    // m_Scissor keep.
    RectInt flipped = rect;
    FlipRectToSurface(GetActiveRenderColorSurface(0), flipped);
    return flipped;
}

void GfxDeviceMetal::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    const RectInt flipped = FlipToActiveTarget(rect);
    // In stereo mode 1 only m_Viewport changes here; m_ViewportRect stays as SetStereoViewportRect
    // last set it.
    if (GetSinglePassStereo() != 1)
        SetStereoViewportRect(flipped);
}

void GfxDeviceMetal::SetStereoViewportRect(const RectInt& rect)
{
    // Expects a rectangle already flipped for the target, unlike SetStereoScissorRect, which flips
    // its own. Without an open pass the value is just stored.
    m_ViewportRect = rect;
    if (m_PassOpen)
        ApplyViewportAndScissor();
}

void GfxDeviceMetal::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    m_ScissorEnabled = true;
    SetStereoScissorRect(rect);
}

void GfxDeviceMetal::SetStereoScissorRect(const RectInt& rect)
{
    m_ScissorRect = FlipToActiveTarget(rect);
    if (m_PassOpen)
        ApplyViewportAndScissor();
}

void GfxDeviceMetal::DisableScissor()
{
    const RenderSurfaceBase* target = GetActiveRenderColorSurface(0);
    // Falls back to the whole target, or to an empty rectangle when no colour surface is active.
    // m_Scissor keeps the last rectangle that was set.
    m_ScissorRect = {0, 0, target != nullptr ? target->width : 0, target != nullptr ? target->height : 0};
    m_ScissorEnabled = false;
    if (m_PassOpen)
        ApplyViewportAndScissor();
}

// Programs and constant buffers ------------------------------------------------

void GfxDeviceMetal::SetShadersThreadable(GpuProgram* const (&programs)[kShaderStageCount],
                                          const GpuProgramParamTable* const (&parameters)[kShaderStageCount],
                                          const uint8_t* const (&constantData)[kShaderStageCount])
{
    // The old bindings go first, and the buffers of the stages from 1 up are registered before the
    // matrix loop, because that loop looks them up by key with Find.
    m_ConstantBuffers.ResetBindings();
    for (int stage = 1; stage < kShaderStageCount; ++stage)
    {
        m_StagePrograms[stage] = programs[stage];
        m_StageParams[stage] = parameters[stage];
        if (parameters[stage] == nullptr)
            continue;
        for (const ConstantBufferRecord& buffer : parameters[stage]->constantBuffers)
            m_ConstantBuffers.AddBinding(MakeConstantBufferKey(buffer.nameId, static_cast<uint32_t>(buffer.size)),
                                         buffer.size, buffer.kind, stage, buffer.bindIndex);
    }
    for (int matrix = 0; matrix < 6; ++matrix)
    {
        MetalBuiltinMatrixBinding& binding = m_BuiltinMatrices[matrix];
        binding = {};
        for (int stage = 1; stage < kShaderStageCount; ++stage)
        {
            const GpuProgramParamTable* table = m_StageParams[stage];
            if (table == nullptr || m_StagePrograms[stage] == nullptr)
                continue;
            const BuiltinMatrixSlot& slot = table->builtinMatrices[matrix];
            if (slot.index < 0)
                continue;
            // Stage s owns bit s - 1: a matrix used by stages 1 and 2 gives mask 1 | 2 = 3, and 0
            // means that no stage reads it.
            binding.stageMask |= 1u << (stage - 1);
            binding.offset[stage] = slot.index;
            binding.binding[stage] =
                m_ConstantBuffers.Find(MakeConstantBufferKey(slot.cbNameId, static_cast<uint32_t>(slot.cbSize)));
        }
    }
    // Runs last, when the programs, tables and buffer bindings that the parameters refer to are
    // all in place.
    for (int stage = 1; stage < kShaderStageCount; ++stage)
        if (m_StagePrograms[stage] != nullptr && m_StageParams[stage] != nullptr && constantData[stage] != nullptr)
            ApplyGpuProgramParameters(*this, stage, *m_StageParams[stage], constantData[stage]);
}

void GfxDeviceMetal::ApplyShaderPrograms(const ShaderPropertySheet* sheet)
{
    if (sheet == nullptr)
        return;
    dynamic_array<uint8_t> values(kMemTempAlloc);
    for (int stage = 1; stage < kShaderStageCount; ++stage)
    {
        if (m_StagePrograms[stage] == nullptr || m_StageParams[stage] == nullptr)
            continue;
        // One temporary array serves the stages in turn, so it is emptied before the next stage's
        // values are written.
        values.clear();
        WriteSheetOverrides(*m_StageParams[stage], *sheet, values);
        ApplyGpuProgramParameters(*this, stage, *m_StageParams[stage], values.data());
    }
}

void GfxDeviceMetal::SetTextures(int shaderStage, int count, const GfxTextureBinding* bindings)
{
    for (int i = 0; i < count && bindings != nullptr; ++i)
        SetTexture(shaderStage, bindings[i].unit, bindings[i].unit, bindings[i].texture);
}

void GfxDeviceMetal::SetTexture(int stage, int textureSlot, int samplerSlot, TextureID texture)
{
    m_TextureBindings.SetTexture(stage, textureSlot, samplerSlot, texture, GetRenderEncoder());
}

void GfxDeviceMetal::SetTextureParams(TextureID texture, const GfxTextureSamplingParams& params)
{
    SetMetalTextureParams(texture, params);
}

void GfxDeviceMetal::BindComputeBuffer(int stage, GfxBuffer& buffer, int index, bool written)
{
    auto& metal = static_cast<BufferMetal&>(buffer);
    MetalBufferSlice& slice = metal.GetSlice();
    // Stamps the slice with the current frame, recording that this frame's GPU work uses it.
    slice.lastUseFrame = GetMetalCurrentFrameNumber();
    // Shaders see the data; a compute buffer's counter word stays in front of it.
    BindBuffer(stage, slice.buffer.get(), slice.offset + metal.GetCounterOffset(), index);
    if (written)
        MarkGpuWritten(metal);
}

void GfxDeviceMetal::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (program != nullptr)
        static_cast<GpuProgramMetal*>(program)->SetName(name);
}

bool GfxDeviceMetal::IsShaderStageActive(int shaderStage) const
{
    return shaderStage >= 0 && shaderStage < kShaderStageCount && m_StagePrograms[shaderStage] != nullptr;
}

void GfxDeviceMetal::DestroyGpuProgramParameters(GpuProgramParamTable* parameters)
{
    FENRA_DELETE(parameters, kMemGfxDevice);
}

void GfxDeviceMetal::DestroyGpuProgram(GpuProgram* program)
{
    if (program == nullptr)
        return;
    // The cache looks the program up by its pointer, so it has to forget it before the base
    // destroys the object.
    m_Caches.ForgetProgram(static_cast<const GpuProgramMetal*>(program));
    // The program may be set for more than one stage, so the loop goes on after a match; a slot
    // left behind would dangle.
    for (int stage = 0; stage < kShaderStageCount; ++stage)
        if (m_StagePrograms[stage] == program)
        {
            m_StagePrograms[stage] = nullptr;
            m_StageParams[stage] = nullptr;
        }
    GfxThreadableDevice::DestroyGpuProgram(program);
}

void GfxDeviceMetal::UpdateConstantBuffer(uint64_t key, const void* data, int size)
{
    // A negative size must stop here: the cast below would turn -1 into 4294967295 bytes.
    if (data == nullptr || size < 0)
        return;
    m_ConstantBuffers.Write(m_ConstantBuffers.Find(key), 0, data, static_cast<uint32_t>(size));
}

void GfxDeviceMetal::SetConstantBuffers(const uint64_t* keys, const uint64_t* pairs, int count, int /*unused*/)
{
    for (int i = 0; i < count; ++i)
    {
        const int binding = m_ConstantBuffers.Find(keys[i]);
        // The size sits in the upper 32 bits of the pair: (256 << 32) | 7 resizes to 256 and the 7
        // is ignored. Unknown keys are skipped.
        if (binding >= 0)
            m_ConstantBuffers.Resize(binding, static_cast<int>(pairs[i] >> 32));
    }
}

void GfxDeviceMetal::BindBufferOn(void* device, int stage, MTLBuffer* buffer, uint32_t offset, int index)
{
    // Plain function form of BindBuffer for the constant buffer code, which hands back the device
    // pointer it was given.
    static_cast<GfxDeviceMetal*>(device)->BindBuffer(stage, buffer, offset, index);
}

void GfxDeviceMetal::BindBuffer(int stage, MTLBuffer* buffer, uint32_t offset, int index)
{
    // Compute bindings go to the compute encoder's record (stage 0).
    const int slot = stage == 1 || stage == 2 ? stage : 0;
    if (index < 0 || index >= 31)
        return;
    // Recorded even when no render encoder is open, so GetBoundBuffer answers for stage 0 and
    // between passes as well. Indices run from 0 to 30.
    m_BoundBuffers[slot][index] = {buffer, offset};
    if (MTLRenderCommandEncoder* encoder = GetRenderEncoder())
    {
        if (slot == 1)
            encoder->setVertexBuffer(buffer, offset, static_cast<uint32_t>(index));
        else if (slot == 2)
            encoder->setFragmentBuffer(buffer, offset, static_cast<uint32_t>(index));
    }
}

MTLBuffer* GfxDeviceMetal::GetBoundBuffer(int stage, int index, uint32_t* offset) const
{
    // Stages are not folded into slot 0 as in BindBuffer: a stage above 2 gives null, and the
    // caller's offset is then left untouched.
    if (stage < 0 || stage > 2 || index < 0 || index >= 31)
        return nullptr;
    const BoundBuffer& bound = m_BoundBuffers[stage][index];
    if (offset != nullptr)
        *offset = static_cast<uint32_t>(bound.offset);
    return bound.buffer;
}

void GfxDeviceMetal::WriteBuiltinMatrix(int matrix, const Matrix4x4f& value)
{
    const MetalBuiltinMatrixBinding& binding = m_BuiltinMatrices[matrix];
    // A stage can use the matrix and still have no registered buffer for it, in which case its
    // binding is negative and the write is skipped.
    for (int stage = 1; stage < kShaderStageCount; ++stage)
        if ((binding.stageMask & (1u << (stage - 1))) != 0 && binding.binding[stage] >= 0)
            m_ConstantBuffers.Write(binding.binding[stage], static_cast<uint32_t>(binding.offset[stage]),
                                    value.GetPtr(), sizeof(Matrix4x4f));
}

void GfxDeviceMetal::BeforeDrawCall()
{
    // Comes first because the texture and buffer bindings further down go to the encoder that the
    // pass opens.
    BeginRenderPassIfNeeded();
    // The world-view cache is brought up to date by the base on reading.
    GetWorldViewMatrix();
    const Matrix4x4f& world = GetWorldMatrix();
    if (m_BuiltinMatrices[kMetalObjectToWorld].stageMask != 0)
        WriteBuiltinMatrix(kMetalObjectToWorld, world);
    // The world matrix is written for each draw without a change check, so the inverse is computed
    // only if some stage reads it.
    if (m_BuiltinMatrices[kMetalWorldToObject].stageMask != 0)
    {
        Matrix4x4f inverse;
        InvertMatrix4x4(world, inverse);
        WriteBuiltinMatrix(kMetalWorldToObject, inverse);
    }
    const uint32_t changed = GetMatricesChanged();
    if (changed != 0)
    {
        const BuiltinParamValues& builtins = GetBuiltinParamValues();
        if (changed & kGfxViewMatrixChanged)
        {
            WriteBuiltinMatrix(kMetalMatrixV, builtins.matrices[kShaderMatView]);
            WriteBuiltinMatrix(kMetalMatrixInvV, builtins.matrices[kShaderMatInvView]);
        }
        if (changed & kGfxProjectionMatrixChanged)
            WriteBuiltinMatrix(kMetalMatrixP, builtins.matrices[kShaderMatProj]);
        // Depends on both view and projection, so a change to either one rewrites it. The flags
        // are cleared after the writes, as they decide what is written.
        WriteBuiltinMatrix(kMetalMatrixVP, builtins.matrices[kShaderMatViewProj]);
        ClearMatricesChanged();
    }
    GetStereoSupport().BeforeDraw();
    // Random-write targets: textures and buffers the fragment stage (2) writes at their slots.
    constexpr int kFragmentStage = 2;
    // The highest index is included. At one slot a texture takes precedence over a buffer, and
    // empty slots are passed over.
    for (int slot = 0; slot <= m_MaxRandomWriteIndex; ++slot)
    {
        if (m_RandomWriteTextures[slot] != 0)
            SetTexture(kFragmentStage, slot, -1, m_RandomWriteTextures[slot]);
        else if (m_RandomWriteBuffers[slot] != nullptr)
            BindComputeBuffer(kFragmentStage, *m_RandomWriteBuffers[slot], slot, true);
    }
}

void GfxDeviceMetal::AfterDrawCall()
{
    GetStereoSupport().AfterDraw();
}

void GfxDeviceMetal::BindStereoConstantBuffers(int eye, bool perDrawOnly)
{
    // Negative when the bound programs have no such buffer; the globals index below works the same
    // way.
    const int eyeIndex = m_ConstantBuffers.GetStereoEyeIndexIndex();
    if (eyeIndex >= 0)
    {
        // Eye 2 is written as index 0, other values as they are.
        const int32_t value = eye == 2 ? 0 : eye;
        m_ConstantBuffers.Write(eyeIndex, 0, &value, sizeof(value));
    }
    if (perDrawOnly)
    {
        // The per-draw path ends here, leaving out the stereo globals and the remaining buffers.
        // In both paths the writes come before the bind.
        m_ConstantBuffers.BindPerDraw(&GfxDeviceMetal::BindBufferOn, this);
        return;
    }
    // The block's layout is the buffer's: matrix pair i at 128 i (left, then right), then the two vector pairs.
    const int globals = m_ConstantBuffers.GetStereoGlobalsIndex();
    if (globals >= 0)
    {
        const StereoGlobals& block = GetStereoSupport().GetBlock(kStereoBlockFullTarget);
        m_ConstantBuffers.Write(globals, 0, &block, sizeof(block));
    }
    m_ConstantBuffers.BindAll(&GfxDeviceMetal::BindBufferOn, this);
}
