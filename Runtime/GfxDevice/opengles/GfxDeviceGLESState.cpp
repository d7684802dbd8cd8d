// The OpenGL ES device's render state: interned state objects applied only
// when they differ from the current ones, texture units with their sampler
// objects, texture parameters, the current program and constant buffers.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/DrawStateKeyGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GLESTranslation.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Render states are interned into records, so equal descriptions share one address: the Apply
// methods return early on a pointer match and otherwise send GL the parts that differ. The Set
// methods first adjust a request for placeholder targets, user depth bias and a forced cull mode.
// InitDefaultStates must run before ResetStateCache, which supplies the current records that every
// later comparison starts from. Constant buffers are kept as memory copies in a table; writers
// mark them dirty, and UploadAndBindConstantBuffers sends them to GL and binds them.
constexpr uint8_t kWriteMaskAll = 15;
// GL_COVERAGE_BUFFER_BIT_NV.
constexpr GLbitfield kGLCoverageBufferBit = 0x8000;
// The number of bytes StereoUploadBlock reads from its caller's pointer. A slot whose buffer is
// smaller gets nothing, as the write is dropped whole.
constexpr int kStereoBlockSize = 1088;

GfxBlendState DefaultBlendDesc()
{
    GfxBlendState desc;
    // Clearing the whole struct leaves the fields not set below at zero, so separate target
    // blending and alpha to mask start switched off.
    std::memset(&desc, 0, sizeof(desc));
    for (GfxBlendTargetState& target : desc.targets)
    {
        target.writeMask = kWriteMaskAll;
        // One times the source plus zero times the destination: the source simply replaces what is
        // there.
        target.srcColor = target.srcAlpha = 1;
        target.dstColor = target.dstAlpha = 0;
    }
    return desc;
}

GfxStencilState DefaultStencilDesc()
{
    GfxStencilState desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.readMask = desc.writeMask = 255;
    desc.front.compare = desc.back.compare = 8;
    return desc;
}

GfxRasterState DefaultRasterDesc()
{
    GfxRasterState desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.cullMode = 2;
    // Depth clip on means depth clamp off in ApplyRasterState, which is also GL's own initial
    // setting.
    desc.depthClip = 1;
    return desc;
}

// Tells whether a target slot is filled by a surface without storage. An empty slot is not a
// placeholder.
bool IsPlaceholderSurface(RenderSurfaceHandle surface)
{
    return surface && (surface->flags & kSurfaceNoStorage);
}

void SetColorMask(GLESApi& api, int target, bool indexed, uint8_t mask)
{
    // Red is the highest bit and alpha the lowest: 15 writes all channels, 9 writes red and alpha,
    // 0 writes none.
    const GLboolean r = (mask & 8) != 0, g = (mask & 4) != 0, b = (mask & 2) != 0, a = (mask & 1) != 0;
    if (indexed)
        api.gl.glColorMaski(GLuint(target), r, g, b, a);
    else
        api.gl.glColorMask(r, g, b, a);
}

bool SameFactors(const TranslatedBlendTarget& a, const TranslatedBlendTarget& b)
{
    return a.srcColor == b.srcColor && a.dstColor == b.dstColor && a.srcAlpha == b.srcAlpha &&
           a.dstAlpha == b.dstAlpha;
}

bool SameEquations(const TranslatedBlendTarget& a, const TranslatedBlendTarget& b)
{
    return a.colorEquation == b.colorEquation && a.alphaEquation == b.alphaEquation;
}

// Sets one target's equation, or all targets' when not indexed. If the device lacks the needed
// extension, the equation set earlier stays in force.
void SetEquation(GLESApi& api, int target, bool indexed, const TranslatedBlendTarget& gl)
{
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    // Advanced equations cover colour and alpha together, and GL does not accept them in the
    // separate form, so only colorEquation is passed.
    if (gl.blendClass & 2)
    {
        if (!caps.hasAdvancedBlend)
            return;
        if (indexed)
            api.gl.glBlendEquationi(GLuint(target), gl.colorEquation);
        else
            api.gl.glBlendEquation(gl.colorEquation);
        return;
    }
    if ((gl.blendClass & 1) && !caps.hasBlendMinMax)
        return;
    if (indexed)
        api.gl.glBlendEquationSeparatei(GLuint(target), gl.colorEquation, gl.alphaEquation);
    else
        api.gl.glBlendEquationSeparate(gl.colorEquation, gl.alphaEquation);
}

void SetFactors(GLESApi& api, int target, bool indexed, const TranslatedBlendTarget& gl)
{
    if (indexed)
        api.gl.glBlendFuncSeparatei(GLuint(target), gl.srcColor, gl.dstColor, gl.srcAlpha, gl.dstAlpha);
    else
        api.gl.glBlendFuncSeparate(gl.srcColor, gl.dstColor, gl.srcAlpha, gl.dstAlpha);
}
} // namespace

// Default states -------------------------------------------------------------------------

void GfxDeviceGLES::InitDefaultStates()
{
    DeviceStateGLES& state = m_DeviceState;
    // ResetStateCache makes this record the current depth state, and SetDepthState uses it when
    // the depth target is a placeholder.
    state.noDepthState = InternDepthState(GfxDepthState{0, 0});
    GfxBlendState noColor = DefaultBlendDesc();
    for (GfxBlendTargetState& target : noColor.targets)
    {
        if (GetGraphicsCaps().gles.avoidZeroColorMask)
        {
            // Keep the destination by blending instead of masking everything.
            target.srcColor = target.srcAlpha = 0;
            // Source times 0 plus destination times 1 gives back the destination, while the write
            // mask stays full.
            target.dstColor = target.dstAlpha = 1;
        }
        else
            target.writeMask = 0;
    }
    state.noColorBlendState = InternBlendState(noColor);
    // A zero entry means that no sampler has been made for that key yet; BindTextureUnit fills
    // entries on first use.
    std::memset(state.samplerCache, 0, sizeof(state.samplerCache));
}

// Brings the cached values back to a known start. Anything cached here and not reset would let a
// later call be skipped although GL holds something else.
void GfxDeviceGLES::ResetStateCache()
{
    DeviceStateGLES& state = m_DeviceState;
    // The placeholder name differs from real names and from 0, so the next bind on a unit reaches
    // GL even if it binds no texture.
    for (TextureUnitGLES& unit : state.textureUnits)
        unit = {kGLESNoName, -1, 0};
    state.textureUnitCount = 0;
    state.activeTextureUnit = -1;
    // No valid reference is negative, so the next stencil state is sent even if its record is
    // already the current one.
    state.stencilRef = -1;
    state.builtinMatricesDirty = true;
    state.builtinViewProjectionDirty = true;
    m_ScissorEnabled = false;
    if (ContextGLES* context = m_ContextMap ? m_ContextMap->GetCurrent() : nullptr)
        m_Api.ResetState(context->vertexArray);
    // From here on these records count as what GL holds, because the Apply methods send only
    // differences from them. They must also be non-null, as the old record is read without a test.
    state.currentDepth = state.noDepthState;
    state.currentBlend = InternBlendState(DefaultBlendDesc());
    state.currentStencil = InternStencilState(DefaultStencilDesc());
    state.currentRaster = InternRasterState(DefaultRasterDesc());
    // Gives SetRasterState(nullptr) something to resolve before the first real request.
    m_RequestedRaster = state.currentRaster;
    m_SRGBWriteApplied = false;
}

// Interning ---------------------------------------------------------------------------------

const BlendStateGLES* GfxDeviceGLES::InternBlendState(const GfxBlendState& desc)
{
    // Returns the one record for this description, translating it on first sight. The device
    // stores the address and compares by it, so a record must neither move nor be changed once
    // handed out.
    auto found = m_DeviceState.blendStates.find(desc);
    if (found != m_DeviceState.blendStates.end())
        return &found->second;
    BlendStateGLES& record = m_DeviceState.blendStates[desc];
    record.sourceState = desc;
    TranslateBlendState(desc, record.translated);
    return &record;
}

const DepthStateGLES* GfxDeviceGLES::InternDepthState(const GfxDepthState& desc)
{
    // Write flag in the low byte, compare function in the high byte: a write flag of 1 with
    // function 4 gives 0x0401. Two requests share a record exactly when both parts match, as long
    // as each fits its byte.
    const uint16_t key = uint16_t(desc.depthWrite | (desc.depthFunc << 8));
    auto found = m_DeviceState.depthStates.find(key);
    if (found != m_DeviceState.depthStates.end())
        return &found->second;
    DepthStateGLES& record = m_DeviceState.depthStates[key];
    record.sourceState = desc;
    record.glFunc = TranslateCompareFunction(desc.depthFunc);
    return &record;
}

const StencilStateGLES* GfxDeviceGLES::InternStencilState(const GfxStencilState& desc)
{
    auto found = m_DeviceState.stencilStates.find(desc);
    if (found != m_DeviceState.stencilStates.end())
        return &found->second;
    StencilStateGLES& record = m_DeviceState.stencilStates[desc];
    record.sourceState = desc;
    TranslateStencilState(desc, record.translated);
    return &record;
}

const RasterStateGLES* GfxDeviceGLES::InternRasterState(const GfxRasterState& desc)
{
    auto found = m_DeviceState.rasterStates.find(desc);
    if (found != m_DeviceState.rasterStates.end())
        return &found->second;
    RasterStateGLES& record = m_DeviceState.rasterStates[desc];
    record.sourceState = desc;
    return &record;
}

const DeviceBlendState* GfxDeviceGLES::CreateBlendState(const GfxBlendState& state)
{
    return InternBlendState(state);
}

const DeviceDepthState* GfxDeviceGLES::CreateDepthState(const GfxDepthState& state)
{
    return InternDepthState(state);
}

const DeviceStencilState* GfxDeviceGLES::CreateStencilState(const GfxStencilState& state)
{
    return InternStencilState(state);
}

const DeviceRasterState* GfxDeviceGLES::CreateRasterState(const GfxRasterState& state)
{
    return InternRasterState(state);
}

// Blend -------------------------------------------------------------------------------------

int GfxDeviceGLES::ActiveColorTargetCount() const
{
    const int count = GetActiveRenderTargetCount();
    // Kept between 1 and kBlendTargetCount, so target 0 is set even with no target reported and
    // the index stays inside the targets array.
    return count < 1 ? 1 : (count > kBlendTargetCount ? kBlendTargetCount : count);
}

// Swaps the request for one that writes no colour when the first colour target is a placeholder,
// or when target 0's write mask is zero; the second case shares noColorBlendState. Null is
// ignored.
void GfxDeviceGLES::SetBlendState(const DeviceBlendState* requested)
{
    if (!requested)
        return;
    const BlendStateGLES* state = static_cast<const BlendStateGLES*>(requested);
    if (IsPlaceholderSurface(GetActiveRenderColorSurface(0)))
    {
        // Depth-only rendering writes no colour.
        GfxBlendState masked = state->sourceState;
        // If all masks are zero already, the masked copy would equal the request, so the second
        // lookup is skipped.
        bool allZero = true;
        for (GfxBlendTargetState& target : masked.targets)
        {
            allZero = allZero && target.writeMask == 0;
            target.writeMask = 0;
        }
        if (!allZero)
            state = InternBlendState(masked);
    }
    else if (state->sourceState.targets[0].writeMask == 0)
        state = m_DeviceState.noColorBlendState;
    ApplyBlendState(state);
}

// Sends the difference between the current blend record and the new one. ResetStateCache must have
// run, as the old record is read without a null test.
void GfxDeviceGLES::ApplyBlendState(const BlendStateGLES* state)
{
    const BlendStateGLES* old = m_DeviceState.currentBlend;
    if (state == old)
        return;
    m_DeviceState.currentBlend = state;
    const TranslatedBlendState& now = state->translated;
    const TranslatedBlendState& before = old->translated;
    const GfxBlendState& nowDesc = now.source;
    const GfxBlendState& beforeDesc = before.source;

    if (now.needsBlending)
    {
        const bool justEnabled = !before.needsBlending;
        if (justEnabled)
            m_Api.Enable(kGLESCapBlend);
        const bool perTarget = nowDesc.separateMRTBlend != 0;
        const bool perTargetChanged = perTarget != (beforeDesc.separateMRTBlend != 0);
        // While blending is off only the write mask is sent, so the old record's factors and
        // equations may never have reached GL. After a switch between shared and per-target calls
        // they may not hold for each target either. In both cases comparing is not enough and
        // everything is sent.
        const bool force = justEnabled || perTargetChanged;
        // With separate blending and three active targets, indices 0 to 2 are set one by one.
        // Otherwise target 0's values go out through the calls that apply to all targets.
        const int count = perTarget ? ActiveColorTargetCount() : 1;
        for (int i = 0; i < count; ++i)
        {
            if (nowDesc.targets[i].writeMask != beforeDesc.targets[i].writeMask || perTargetChanged)
                SetColorMask(m_Api, i, perTarget, nowDesc.targets[i].writeMask);
            if (force || !SameFactors(now.targets[i], before.targets[i]))
                SetFactors(m_Api, i, perTarget, now.targets[i]);
            if (force || !SameEquations(now.targets[i], before.targets[i]))
                SetEquation(m_Api, i, perTarget, now.targets[i]);
        }
    }
    else
    {
        if (before.needsBlending)
            m_Api.Disable(kGLESCapBlend);
        // With blending off the mask of target 0 goes to all colour buffers through the call
        // without an index.
        if (nowDesc.targets[0].writeMask != beforeDesc.targets[0].writeMask)
            SetColorMask(m_Api, 0, false, nowDesc.targets[0].writeMask);
    }
    if (nowDesc.alphaToMask != 0)
        m_Api.Enable(kGLESCapSampleAlphaToCoverage);
    else
        m_Api.Disable(kGLESCapSampleAlphaToCoverage);
}

// GL clears obey the write masks, so the masks of the buffers to clear are opened first. The
// changed states stay current after the clear, and the next Set call compares against them.
void GfxDeviceGLES::ClearWithState(uint32_t flags, const float color[4], float depth, uint32_t stencil)
{
    DeviceStateGLES& state = m_DeviceState;
    GLbitfield mask = 0;
    if (flags & kGfxClearColor)
    {
        // Only the masks change in this copy. Factors, equations and the other fields stay, so
        // little has to be sent.
        GfxBlendState writing = state.currentBlend->sourceState;
        for (GfxBlendTargetState& target : writing.targets)
            target.writeMask = kWriteMaskAll;
        ApplyBlendState(InternBlendState(writing));
        mask |= GL_COLOR_BUFFER_BIT;
        if (GetGraphicsCaps().gles.hasNVCoverageSample)
            mask |= kGLCoverageBufferBit;
    }
    if (flags & kGfxClearDepth)
    {
        GfxDepthState writing = state.currentDepth->sourceState;
        writing.depthWrite = 1;
        ApplyDepthState(InternDepthState(writing));
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & kGfxClearStencil)
    {
        GfxStencilState writing = state.currentStencil->sourceState;
        writing.writeMask = 255;
        // After a reset the reference is -1, which stands for unset, so 0 is used in its place.
        SetStencilState(InternStencilState(writing), state.stencilRef >= 0 ? state.stencilRef : 0);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    m_Api.Clear(mask, color, false, int(stencil), depth);
}

// Depth, stencil and raster -------------------------------------------------------------------

void GfxDeviceGLES::SetDepthState(const DeviceDepthState* requested)
{
    if (!requested)
        return;
    const DepthStateGLES* state = static_cast<const DepthStateGLES*>(requested);
    // Without real depth storage the request is replaced by the shared state, whatever it asked
    // for.
    if (IsPlaceholderSurface(GetActiveRenderDepthSurface()))
        state = m_DeviceState.noDepthState;
    ApplyDepthState(state);
}

void GfxDeviceGLES::ApplyDepthState(const DepthStateGLES* state)
{
    const DepthStateGLES* old = m_DeviceState.currentDepth;
    if (state == old)
        return;
    m_DeviceState.currentDepth = state;
    // Function and write flag are compared one by one, so a state that changes only one of them
    // costs a single GL call.
    if (state->glFunc != old->glFunc)
        m_Api.gl.glDepthFunc(state->glFunc);
    if (state->sourceState.depthWrite != old->sourceState.depthWrite)
        m_Api.gl.glDepthMask(state->sourceState.depthWrite ? GL_TRUE : GL_FALSE);
}

void GfxDeviceGLES::SetStencilState(const DeviceStencilState* requested, int stencilRef)
{
    if (!requested)
        return;
    const StencilStateGLES* state = static_cast<const StencilStateGLES*>(requested);
    // Stored before the early return, so the base class hears of the reference even when no GL
    // call follows.
    StoreStencilRef(stencilRef);
    // The reference takes part in the test because it is sent together with the state: the same
    // record with a new reference must be sent again.
    if (state == m_DeviceState.currentStencil && stencilRef == m_DeviceState.stencilRef)
        return;
    m_DeviceState.currentStencil = state;
    m_DeviceState.stencilRef = stencilRef;
    m_Api.SetStencilState(&state->translated, stencilRef);
}

// Remembers the raw request and derives from it the state to apply. Null means to resolve the last
// request again, which SetForceCullMode uses once the forced mode has changed.
void GfxDeviceGLES::SetRasterState(const DeviceRasterState* requested)
{
    if (requested)
        m_RequestedRaster = static_cast<const RasterStateGLES*>(requested);
    const RasterStateGLES* state = m_RequestedRaster ? m_RequestedRaster : m_DeviceState.currentRaster;
    if (!state)
        return;
    float userBias = 0, userSlope = 0;
    GetUserDepthBias(userBias, userSlope);
    if (userBias != 0 || userSlope != 0)
    {
        // The bias is added to the request and not to the current state, so repeated calls do not
        // pile it up. The constant part is cut to a whole number: a state bias of 2 with a user
        // bias of 1.7 gives 3, while the slope part keeps its fraction.
        GfxRasterState biased = state->sourceState;
        biased.depthBias = state->sourceState.depthBias + int(userBias);
        biased.slopeScaledDepthBias = state->sourceState.slopeScaledDepthBias + userSlope;
        state = InternRasterState(biased);
    }
    // -1 means that no cull mode is forced. This step works on the biased state, so both changes
    // can apply together.
    if (GetForceCullMode() != -1)
    {
        GfxRasterState forced = state->sourceState;
        forced.cullMode = GetForceCullMode();
        state = InternRasterState(forced);
    }
    ApplyRasterState(state);
}

// Packs what the Set methods look at beyond their arguments: bit 0 for a placeholder colour
// target, bit 1 for a placeholder depth target, and the forced cull mode plus one from bit 2 up.
// Forced mode 2 with a placeholder depth target gives 3 * 4 + 2 = 14. Without a context both low
// bits are 0.
inline uint32_t GfxDeviceGLES::StateResolveInputs() const
{
    uint32_t inputs = uint32_t(GetForceCullMode() + 1) << 2;
    if (const ContextGLES* context = m_ContextMap ? m_ContextMap->GetCurrent() : nullptr)
    {
        const RenderTargetSetup& setup = context->framebuffer->GetActiveSetup();
        inputs |= (IsPlaceholderSurface(setup.color[0]) ? 1u : 0u) | (IsPlaceholderSurface(setup.depth) ? 2u : 0u);
    }
    return inputs;
}

void GfxDeviceGLES::SetStateObjects(const DeviceBlendState* blend, const DeviceDepthState* depth,
                                    const DeviceRasterState* raster, const DeviceStencilState* stencil,
                                    int stencilRef, bool applyStencil)
{
    // The same requests, resolved by the same inputs, give the states set last time: while those are
    // still the current ones, setting them again would change nothing.
    const StateObjectsRequest& last = m_LastStateObjects;
    const uint32_t inputs = StateResolveInputs();
    const GfxDeviceFlags& flags = GetStateFlags();
    const DeviceStateGLES& current = m_DeviceState;
    // Equal requests are not enough, as a clear or a direct Set call may have changed the current
    // states in between. The last results are therefore compared with the current records too, and
    // the user bias because SetRasterState adds it.
    const bool unchanged = blend && depth && raster && blend == last.blend && depth == last.depth &&
                           raster == last.raster && inputs == last.inputs && flags.userDepthBias == last.userBias &&
                           flags.userSlopeDepthBias == last.userSlopeBias && m_RequestedRaster == raster &&
                           current.currentBlend == last.setBlend && current.currentDepth == last.setDepth &&
                           current.currentRaster == last.setRaster;
    if (!unchanged)
        SetBlendDepthRasterStates(blend, depth, raster, inputs);
    // An equal stencil state and reference only store the reference, as SetStencilState would.
    if (!applyStencil || (stencil == current.currentStencil && stencilRef == current.stencilRef && stencil))
        StoreStencilRef(stencilRef);
    else
        SetStencilState(stencil, stencilRef);
}

void GfxDeviceGLES::SetBlendDepthRasterStates(const DeviceBlendState* blend, const DeviceDepthState* depth,
                                              const DeviceRasterState* raster, uint32_t inputs)
{
    // The three setters run before the snapshot below, since it pairs the requests with the
    // records that came out of them.
    SetBlendState(blend);
    SetDepthState(depth);
    SetRasterState(raster);
    const GfxDeviceFlags& flags = GetStateFlags();
    const DeviceStateGLES& current = m_DeviceState;
    // A new value that the setters start to depend on has to be added here, and to the test in
    // SetStateObjects, or a stale state would be kept.
    m_LastStateObjects = {blend, depth, raster, inputs, flags.userDepthBias, flags.userSlopeDepthBias,
                          current.currentBlend, current.currentDepth, current.currentRaster};
}

void GfxDeviceGLES::ApplyRasterState(const RasterStateGLES* state)
{
    const RasterStateGLES* old = m_DeviceState.currentRaster;
    if (state == old)
        return;
    m_DeviceState.currentRaster = state;
    const GfxRasterState& now = state->sourceState;
    const GfxRasterState& before = old->sourceState;
    if (now.cullMode != before.cullMode)
        m_Api.SetCullMode(now.cullMode);
    // The two settings are opposites: clipping on means clamping off. Without the capability the
    // request has no effect.
    if (GetGraphicsCaps().gles.hasDepthClamp && now.depthClip != before.depthClip)
    {
        if (now.depthClip)
            m_Api.Disable(kGLESCapDepthClamp);
        else
            m_Api.Enable(kGLESCapDepthClamp);
    }
    if (now.depthBias != before.depthBias || now.slopeScaledDepthBias != before.slopeScaledDepthBias)
    {
        // GL takes the slope factor first and the constant units second. The offset is switched on
        // only if one of them is not zero.
        m_Api.gl.glPolygonOffset(now.slopeScaledDepthBias, float(now.depthBias));
        if (now.depthBias != 0 || now.slopeScaledDepthBias != 0)
            m_Api.Enable(kGLESCapPolygonOffsetFill);
        else
            m_Api.Disable(kGLESCapPolygonOffsetFill);
    }
}

// sRGB, culling, viewport and scissor ------------------------------------------------------

void GfxDeviceGLES::SetSRGBWrite(bool enable)
{
    m_SRGBWrite = enable;
    ApplySRGBWrite();
}

bool GfxDeviceGLES::GetSRGBWrite() const
{
    // Without control over the framebuffer's sRGB switch this reports false, whatever was
    // requested.
    return GetGraphicsCaps().gles.hasFramebufferSRGBControl && m_SRGBWrite;
}

void GfxDeviceGLES::SetLinearTarget(bool linear)
{
    m_LinearTarget = linear;
    ApplySRGBWrite();
}

void GfxDeviceGLES::ApplySRGBWrite()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasSRGB)
        return;
    // A linear target turns the conversion off only where sRGB writing follows the render target.
    // The request itself stays in m_SRGBWrite and applies again once the target is no longer
    // linear.
    const bool wanted = m_SRGBWrite && !(caps.gles.srgbWriteFollowsRenderTarget && m_LinearTarget);
    if (wanted == m_SRGBWriteApplied)
        return;
    m_SRGBWriteApplied = wanted;
    if (caps.gles.hasFramebufferSRGBControl)
    {
        if (wanted)
            m_Api.Enable(kGLESCapFramebufferSRGB);
        else
            m_Api.Disable(kGLESCapFramebufferSRGB);
    }
}

void GfxDeviceGLES::ApplyFrontFace()
{
    // The two flags cancel each other: both off or both on gives clockwise, and exactly one on
    // gives counter-clockwise.
    m_Api.gl.glFrontFace(m_FrontFaceFlip == m_InvertCulling ? GL_CW : GL_CCW);
}

void GfxDeviceGLES::SetInvertCulling(bool invert)
{
    if (invert == m_InvertCulling)
        return;
    m_InvertCulling = invert;
    SetInvertCullingFlag(invert);
    // The winding comes from the member set above, so ApplyFrontFace has to run after that
    // assignment.
    MarkStateDirty();
    ApplyFrontFace();
}

void GfxDeviceGLES::SetFrontFaceFlip(bool flip)
{
    if (flip == m_FrontFaceFlip)
        return;
    m_FrontFaceFlip = flip;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetForceCullMode(int cullMode)
{
    if (cullMode == GetForceCullMode())
        return;
    // Stored before the raster state is resolved again, because SetRasterState reads the forced
    // mode back.
    SetForceCullModeValue(cullMode);
    MarkStateDirty();
    SetRasterState(nullptr);
}

// OpenGL ES has no polygon mode to draw lines with, so the request is ignored and GetWireframe
// reports false.
void GfxDeviceGLES::SetWireframe(bool)
{
}

bool GfxDeviceGLES::GetWireframe() const
{
    return false;
}

void GfxDeviceGLES::SetWorldMatrix(const Matrix4x4f& matrix)
{
    GfxThreadableDevice::SetWorldMatrix(matrix);
    // Nothing is uploaded here. The flag marks the built-in matrices as out of date, so several
    // changes in a row need not each cost an upload.
    m_DeviceState.builtinMatricesDirty = true;
}

void GfxDeviceGLES::SetViewMatrix(const Matrix4x4f& matrix)
{
    GfxThreadableDevice::SetViewMatrix(matrix);
    m_DeviceState.builtinMatricesDirty = true;
}

void GfxDeviceGLES::SetViewport(const RectInt& rect)
{
    // Recorded even when the stereo mode below returns before the rectangle reaches the context.
    m_Viewport = rect;
    if (GetSinglePassStereo() == 1)
        return;
    StereoSetViewport(rect);
}

void GfxDeviceGLES::SetScissorRect(const RectInt& rect)
{
    // The test is switched on with the first rectangle and then left on, so later rectangles cost
    // no further Enable call.
    if (!m_ScissorEnabled)
    {
        m_Api.Enable(kGLESCapScissorTest);
        m_ScissorEnabled = true;
    }
    m_Scissor = rect;
    StereoSetScissor(rect);
}

void GfxDeviceGLES::DisableScissor()
{
    if (!m_ScissorEnabled)
        return;
    m_Api.Disable(kGLESCapScissorTest);
    m_ScissorEnabled = false;
}

void GfxDeviceGLES::StereoSetViewport(const RectInt& rect)
{
    GetContextState().SetViewport(rect);
}

void GfxDeviceGLES::StereoSetScissor(const RectInt& rect)
{
    GetContextState().SetScissorRect(rect);
}

void GfxDeviceGLES::StereoApplyScissorRects(const RectInt (&eyeRects)[2])
{
    MarkScissorEnabled();
    m_Api.Enable(kGLESCapScissorTest);
    StereoSetScissor(eyeRects[0]);
}

// Textures --------------------------------------------------------------------------------

void GfxDeviceGLES::BindTextureUnit(int unit, uint32_t name, GLenum target, int samplerKey)
{
    if (unit < 0 || unit >= kDeviceTextureUnitCount)
        return;
    DeviceStateGLES& state = m_DeviceState;
    TextureUnitGLES& record = state.textureUnits[unit];
    // Sampler objects are touched only on devices with the compute capability. Elsewhere the
    // record's key stays as it was.
    const bool bindSampler = record.samplerKey != samplerKey && (GetGraphicsCaps().shaderCaps & kGfxCapsCompute);
    // Units at or above textureUnitCount have not been bound since the last reset, so they are
    // bound whatever their record says.
    const bool bindTexture = unit >= state.textureUnitCount || record.name != name;
    if (!bindSampler && !bindTexture)
        return;
    // The unit is made active only when something is bound on it.
    ActivateTextureUnit(unit);
    if (bindSampler)
    {
        // Only keys 0..511 index the cache; -1 and every other key bind no sampler object.
        uint32_t sampler = 0;
        if (samplerKey >= 0 && samplerKey < kSamplerCacheSize)
        {
            uint32_t& cached = state.samplerCache[samplerKey];
            // The key holds four 2-bit fields, lowest first. Key 27 splits into 3, 2, 1 and 0. The
            // sampler is made on first use and kept in the cache.
            if (cached == 0)
                cached = m_Api.CreateSampler(samplerKey & 3, (samplerKey >> 2) & 3, (samplerKey >> 4) & 3,
                                             (samplerKey >> 6) & 3, 0);
            sampler = cached;
        }
        m_Api.BindSampler(unit, sampler);
        record.samplerKey = samplerKey;
    }
    if (bindTexture)
    {
        // Binding unit 5 while the count is 2 raises it to 6. Units 2 to 4 then rely on the
        // placeholder name set by the reset to be bound later.
        if (unit >= state.textureUnitCount)
            state.textureUnitCount = unit + 1;
        m_Api.BindTextureOnActiveUnit(name, target);
        record.name = name;
        record.target = target;
    }
}

void GfxDeviceGLES::ActivateTextureUnit(int unit)
{
    // The API object keeps its own record, and a change made there directly would leave this one
    // stale. The switch is skipped only if both agree.
    if (unit == m_DeviceState.activeTextureUnit && unit == m_Api.activeTextureUnit)
        return;
    m_Api.SetActiveTextureUnit(unit);
    m_DeviceState.activeTextureUnit = unit;
}

void GfxDeviceGLES::SetTextures(int, int count, const GfxTextureBinding* bindings)
{
    for (int i = 0; i < count; ++i)
    {
        const TextureGLES* texture =
            reinterpret_cast<const TextureGLES*>(TextureIdMap::QueryNativeTexture(bindings[i].texture));
        if (!texture)
        {
            // An unknown texture unbinds the unit, so the draw does not sample what an earlier
            // draw left there.
            BindTextureUnit(bindings[i].unit, 0, GL_TEXTURE_2D, -1);
            continue;
        }
        // The GPU wrote this texture after the last fetch barrier, so another one is needed before
        // it is sampled. It is only noted here, not issued.
        if (texture->lastGPUWrite > m_DeviceState.barrierStamps[kBarrierTextureFetch])
            m_DeviceState.pendingBarriers |= kBarrierBitsGLES[kBarrierTextureFetch];
        BindTextureUnit(bindings[i].unit, texture->name, texture->target, -1);
        if (m_DrawStateRecorder != nullptr)
            m_DrawStateRecorder->NoteTexture(*texture);
    }
}

void GfxDeviceGLES::SetTextureParams(TextureID textureID, const GfxTextureSamplingParams& params)
{
    if (params.dimension < kTexDim2D || params.dimension > kTexDimCubeArray)
        return;
    TextureGLES* texture = reinterpret_cast<TextureGLES*>(TextureIdMap::QueryNativeTexture(textureID));
    if (!texture)
    {
        // The map decides which record counts. If Update hands back another record than the one
        // passed in, the new one was not taken up and is freed.
        TextureGLES* created = FENRA_NEW(TextureGLES, kMemGfxDevice)();
        texture = reinterpret_cast<TextureGLES*>(TextureIdMap::Update(textureID, intptr_t(created)));
        if (texture != created)
            FENRA_DELETE(created, kMemGfxDevice);
    }
    // The GL name is made on first need. The target is fixed at the same moment, so later calls
    // with another dimension keep the first target.
    if (texture->name == 0 || texture->name == kGLESNoName)
    {
        texture->name = m_Api.GenTexture();
        texture->target = GetDefaultTextureTarget(params.dimension);
    }
    BindTextureUnit(0, texture->name, texture->target, -1);
    // The bind above skips activation when the texture is already on unit 0, yet the parameters go
    // to the texture of the active unit.
    ActivateTextureUnit(0);
    m_Api.SetSamplerParams(texture->target, params, 1);
}

// Programs ----------------------------------------------------------------------------------

void GfxDeviceGLES::SetCurrentProgram(uint32_t program, bool usesPatches, int patchVertices,
                                      uint32_t clipDistanceMask)
{
    if (m_Api.currentProgram != program)
        m_Api.UseProgram(program, usesPatches);
    else if (GetGraphicsCaps().gles.rebindProgramOnReuse)
    {
        // Some devices need a real program change even for the same program. Going through program
        // 0 makes the second call one.
        m_Api.UseProgram(0, false);
        m_Api.UseProgram(program, usesPatches);
    }
    if (usesPatches && (GetGraphicsCaps().shaderCaps & kGfxCapsTessellation))
        m_Api.SetPatchVertices(patchVertices);
    m_Api.SetClipDistances(clipDistanceMask);
    // Uniform values belong to the program object, so the matrices sent to another program do not
    // count for this one.
    m_DeviceState.builtinMatricesDirty = true;
    m_DeviceState.builtinViewProjectionDirty = true;
}

// Constant buffers ----------------------------------------------------------------------------

int GfxDeviceGLES::UpdateConstantBufferEntry(uint64_t key, const void* data)
{
    // The key is the buffer's identity: its size in bytes in the upper 32 bits and its id in the
    // lower ones. A match is refilled, otherwise an entry is added; either way its index is
    // returned.
    auto& table = m_DeviceState.constantBuffers;
    for (size_t i = 0; i < table.size(); ++i)
    {
        if (table[i].first != key)
            continue;
        ConstantBufferGLES* buffer = table[i].second;
        // Here data must hold the full buffer size. Null leaves the contents of a known buffer
        // alone, so the call then serves as a plain find or create.
        if (data && buffer->size)
        {
            std::memcpy(buffer->data, data, buffer->size);
            buffer->dirty = true;
        }
        return int(i);
    }
    ConstantBufferGLES* buffer = FENRA_NEW(ConstantBufferGLES, kMemGfxDevice)();
    // Key 0x0000004000000007 means 64 bytes with id 7. A size of 0 gets an entry without memory or
    // a GL buffer.
    buffer->size = uint32_t(key >> 32);
    if (buffer->size)
    {
        buffer->data = static_cast<uint8_t*>(FENRA_MALLOC(kMemGfxDevice, buffer->size));
        if (data)
            std::memcpy(buffer->data, data, buffer->size);
        else
            std::memset(buffer->data, 0, buffer->size);
        buffer->buffer = BufferManagerGLES::Get().AcquireBuffer(buffer->size, kDataBufferUniform, false);
    }
    buffer->bindIndex = -1;
    // A new buffer starts dirty, so its first contents reach GL even if nobody writes to it before
    // it is used.
    buffer->dirty = true;
    table.push_back({key, buffer});
    return int(table.size() - 1);
}

void GfxDeviceGLES::UpdateConstantBuffer(uint64_t key, const void* data, int size)
{
    // Null is passed on purpose: with data this call would read the full buffer size from a block
    // that may be shorter. The bytes are written in a second step, cut to the buffer's size.
    const int index = UpdateConstantBufferEntry(key, nullptr);
    // A block may fill only the first instances of a larger buffer.
    if (data != nullptr && size > 0)
        WriteConstantBufferBytes(index, 0, data, int(std::min<uint64_t>(uint64_t(size), key >> 32)));
}

void GfxDeviceGLES::WriteConstantBufferBytes(int index, int byteOffset, const void* data, int size)
{
    auto& table = m_DeviceState.constantBuffers;
    if (index < 0 || size_t(index) >= table.size() || byteOffset < 0 || size < 0)
        return;
    ConstantBufferGLES* buffer = table[index].second;
    // A write that runs past the end is dropped, not cut: 16 bytes at offset 1080 of a 1088-byte
    // buffer would end at 1096, so nothing is written.
    if (uint32_t(byteOffset) + uint32_t(size) > buffer->size)
        return;
    uint8_t* destination = buffer->data + byteOffset;
    // Equal bytes leave the buffer as it is and spare an upload, so callers may send the same
    // values each frame.
    if (std::memcmp(destination, data, size_t(size)) == 0)
        return;
    std::memcpy(destination, data, size_t(size));
    buffer->dirty = true;
}

const ConstantBufferGLES* GfxDeviceGLES::GetConstantBuffer(int index) const
{
    const auto& table = m_DeviceState.constantBuffers;
    return index >= 0 && size_t(index) < table.size() ? table[index].second : nullptr;
}

// Replaces buffers pair by pair and hands each new one the binding point of the old. An old buffer
// at index 2 goes to -1 and the new one takes 2. If the old key is unknown the new buffer stays
// unbound.
void GfxDeviceGLES::SetConstantBuffers(const uint64_t* oldKeys, const uint64_t* newKeys, int count, int layoutValue)
{
    auto& table = m_DeviceState.constantBuffers;
    for (int i = 0; i < count; ++i)
    {
        if (oldKeys[i] == newKeys[i])
            continue;
        const int previousIndex = FindConstantBuffer(oldKeys[i]);
        // The buffer pointer is taken, not a reference to the entry, because the next call may
        // append to the table and move its entries. The buffers themselves do not move.
        ConstantBufferGLES* previous = previousIndex >= 0 ? table[previousIndex].second : nullptr;
        // A key not yet known gets a zero-filled buffer of its size.
        ConstantBufferGLES* next = table[UpdateConstantBufferEntry(newKeys[i], nullptr)].second;
        next->bindIndex = previous ? previous->bindIndex : int16_t(-1);
        if (previous)
            previous->bindIndex = -1;
    }
    m_DeviceState.constantBufferLayout = layoutValue;
}

// Uploads what is dirty and binds what has an index. For eye 0 or 1 an entry with a buffer for
// that eye supplies that buffer's contents at its own binding point.
void GfxDeviceGLES::UploadAndBindConstantBuffers(int eye, bool skipSameEyes)
{
    BufferManagerGLES& pool = BufferManagerGLES::Get();
    for (auto& entry : m_DeviceState.constantBuffers)
    {
        ConstantBufferGLES* buffer = entry.second;
        // Entries without eye buffers hold two nulls, which are equal, so they are skipped as
        // well.
        if (skipSameEyes && buffer->eyeBuffers[0] == buffer->eyeBuffers[1])
            continue;
        ConstantBufferGLES* source = buffer;
        if ((eye == 0 || eye == 1) && buffer->eyeBuffers[eye])
            source = buffer->eyeBuffers[eye];
        if (!source->buffer)
            continue;
        if (source->dirty)
        {
            // A buffer the GPU may still read is exchanged for another from the pool, so draws
            // already issued keep their values. The whole block is then uploaded, as the new
            // buffer holds none of it.
            if (source->buffer->IsInUse())
            {
                pool.ReleaseBuffer(source->buffer);
                source->buffer = pool.AcquireBuffer(source->size, kDataBufferUniform, false);
            }
            source->buffer->Upload(0, source->size, source->data);
            source->dirty = false;
        }
        // The index comes from the table entry and the GL name from the source, which may be the
        // eye's buffer.
        if (buffer->bindIndex >= 0)
            m_Api.BindUniformBuffer(buffer->bindIndex, source->buffer->GetName());
    }
}

// Reports the use of each bound entry's pool buffer. UploadAndBindConstantBuffers asks IsInUse
// before it overwrites one.
void GfxDeviceGLES::RecordConstantBufferUse()
{
    for (auto& entry : m_DeviceState.constantBuffers)
        if (entry.second->bindIndex >= 0 && entry.second->buffer)
            entry.second->buffer->RecordUse();
}

void GfxDeviceGLES::ReleaseConstantBuffers()
{
    for (auto& entry : m_DeviceState.constantBuffers)
    {
        ConstantBufferGLES* buffer = entry.second;
        // The pool may already be gone at shutdown, in which case there is nothing to hand the
        // buffer back to. The memory copy is freed either way.
        if (BufferManagerGLES::Exists())
            BufferManagerGLES::Get().ReleaseBuffer(buffer->buffer);
        FENRA_FREE(kMemGfxDevice, buffer->data);
        FENRA_DELETE(buffer, kMemGfxDevice);
    }
    // Emptying the table ends the life of all indices and eye pointers taken from it.
    m_DeviceState.constantBuffers.clear();
    m_DeviceState.hasEyeBuffers = false;
}

void GfxDeviceGLES::SetStereoTarget(int left, int right, int mono)
{
    auto& table = m_DeviceState.constantBuffers;
    auto findByID = [&](int id) -> ConstantBufferGLES* {
        // Matches the lower half of the key, so a buffer is found by its id whatever its size. The
        // first match wins.
        for (auto& entry : table)
            if (uint32_t(entry.first) == uint32_t(id))
                return entry.second;
        return nullptr;
    };
    if (ConstantBufferGLES* buffer = findByID(mono))
    {
        // An id that is not in the table gives null. If both eyes come out the same, also when
        // both are null, the entry does not count as having eye buffers.
        buffer->eyeBuffers[0] = findByID(left);
        buffer->eyeBuffers[1] = findByID(right);
        m_DeviceState.hasEyeBuffers = m_DeviceState.hasEyeBuffers || buffer->eyeBuffers[0] != buffer->eyeBuffers[1];
    }
}

void GfxDeviceGLES::StereoSetEyeIndex(int eye, bool skipSameEyes)
{
    // Skipping buffers whose eyes share one, only those with eye buffers of their own are left;
    // with no buffer bound there is nothing to bind (a dirty one is uploaded once it is bound).
    if (skipSameEyes ? !m_DeviceState.hasEyeBuffers : !m_DeviceState.anyBufferBound)
        return;
    UploadAndBindConstantBuffers(eye, skipSameEyes);
}

void GfxDeviceGLES::StereoCreateConstantBuffer(int slot, int id, int size, const void* data, const Vector4f&,
                                               const Vector4f&)
{
    if (slot < 0 || slot > 1 || size < 0)
        return;
    // The table index is kept, not a pointer, so later writes go through the bounds checks of
    // WriteConstantBufferBytes.
    m_DeviceState.stereoBufferSlots[slot] = UpdateConstantBufferEntry(MakeConstantBufferKey(id, uint32_t(size)), data);
}

void GfxDeviceGLES::StereoUploadBlock(int slot, const void* data)
{
    if (slot >= 0 && slot <= 1)
        WriteConstantBufferBytes(m_DeviceState.stereoBufferSlots[slot], 0, data, kStereoBlockSize);
}

void GfxDeviceGLES::StereoUpdateMatrix(int slot, int byteOffset, const Matrix4x4f& matrix)
{
    // A matrix is 16 floats of 4 bytes. The offset is checked against the buffer's size in
    // WriteConstantBufferBytes.
    if (slot >= 0 && slot <= 1)
        WriteConstantBufferBytes(m_DeviceState.stereoBufferSlots[slot], byteOffset, &matrix, 64);
}

void GfxDeviceGLES::StereoUpdateVector(int slot, int byteOffset, const Vector4f& vector)
{
    if (slot >= 0 && slot <= 1)
        WriteConstantBufferBytes(m_DeviceState.stereoBufferSlots[slot], byteOffset, &vector, 16);
}
