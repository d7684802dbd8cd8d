/*
 * Keeps the shader's variants, picks the one for the running device and drives its kernels through
 * the graphics device. SetUpKernels must come first: it copies each kernel's bindings, lays the
 * constant buffers end to end in one CPU block and creates the device buffers. Values are then
 * written into that block with a dirty bit, or handed to the device as loose uniforms, while
 * textures and buffers go into one kernel's bindings. A dispatch checks the kernel, uploads the
 * state, runs the program and clears the dirty bits of the constant buffers that kernel uses.
 */
#include "Runtime/Shaders/Materials/ComputeShader.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/StringFormat.h"

// Not registered: no file of this system stores compute shaders.
constinit ClassTypeRecord ComputeShader::s_ClassTypeRecord{.base = &NamedObject::s_ClassTypeRecord,
                                                           .factory = &ObjectFactory<ComputeShader>,
                                                           .className = "ComputeShader",
                                                           .persistentTypeID = -1,
                                                           .size = sizeof(ComputeShader)};

namespace
{
// The two ranges do not overlap, so a search limited to one of them cannot pick a variant of the
// other family.
constexpr int kMobileLevelFirst = 1, kMobileLevelLast = 4;
constexpr int kDesktopLevelFirst = 5, kDesktopLevelLast = 12;

bool IsGLRenderer(int api)
{
    return api == kGfxRendererOpenGLES20 || api == kGfxRendererOpenGLES3x || api == kGfxRendererOpenGLCore;
}

// The bytes a value parameter takes in its constant buffer.
uint32_t ValueParamSize(const ComputeUniformParam& param)
{
    // Clamped before the cast, since a negative count would turn into a huge unsigned size.
    const uint32_t columns = static_cast<uint32_t>(std::max(param.columnCount, 0));
    // With two or more rows each column takes 16 bytes: 4 columns and an arraySize of 3 give 4 *
    // 16 * 3 = 192, and an arraySize of 0 counts as one element.
    if (param.rowCount >= 2)
        return columns * 16 * static_cast<uint32_t>(param.arraySize > 0 ? param.arraySize : 1);
    // A lone scalar or vector is packed, so 3 columns take 12 bytes; in an array each element
    // takes 16 bytes whatever its columns, so 5 elements take 80.
    return param.arraySize <= 0 ? columns * 4 : static_cast<uint32_t>(param.arraySize) * 16;
}

// Returns the first kind over the limit, or null when all three fit; SetUpKernels puts the text
// into its log message.
const char* FindOverfullKind(const ComputeKernelDescription& kernel)
{
    if (kernel.textures.size() > kMaxComputeKernelResources)
        return "texture";
    if (kernel.buffers.size() > kMaxComputeKernelResources)
        return "buffer";
    if (kernel.randomWrites.size() > kMaxComputeKernelResources)
        return "read-write";
    return nullptr;
}
}

ComputeShader::~ComputeShader() = default;

void ComputeShader::CleanupBeforeDestroy()
{
    // Without a device the destroy call is skipped and the id list is just dropped. Clearing the
    // list also keeps a second call from destroying the same ids again.
    if (!m_ConstantBufferIDs.empty() && IsGfxDeviceCreated())
        GetGfxDevice().DestroyComputeConstantBuffers(static_cast<int>(m_ConstantBufferIDs.size()),
                                                     m_ConstantBufferIDs.data());
    m_ConstantBufferIDs.clear_dealloc();
    NamedObject::CleanupBeforeDestroy();
}

// Tries an exact match first, then, for a running GL device only, the nearest lower level of the
// same family, and at last adds an empty variant. Adding may move the array's storage, so
// references to variants taken before the call must not be used after it.
ComputeShaderVariant& ComputeShader::GetCompatibleVariant(int api, int level)
{
    const bool runningDevice = api == kComputeApiRunningDevice;
    int familyFirst = kMobileLevelFirst, familyLast = kMobileLevelLast;
    if (runningDevice)
    {
        api = GetRunningRenderer();
        if (IsGLRenderer(api))
        {
            // For a running GL device the caller's level is replaced by the device's own; a level
            // outside 1 to 4 then selects the desktop range.
            level = GetGraphicsCaps().gles.glesLevel;
            if (level < kMobileLevelFirst || level > kMobileLevelLast)
                familyFirst = kDesktopLevelFirst, familyLast = kDesktopLevelLast;
        }
    }
    if (IsGLRenderer(api))
    {
        for (ComputeShaderVariant& variant : m_Variants)
        {
            if (variant.api == api && variant.level == level)
                return variant;
        }
        if (runningDevice)
        {
            ComputeShaderVariant* best = nullptr;
            for (ComputeShaderVariant& variant : m_Variants)
            {
                const bool inFamily = variant.level >= familyFirst && variant.level <= familyLast;
                // With variants at levels 1 and 3 and a device at level 4, level 3 is chosen; a
                // variant above the device's level is not considered.
                if (variant.api == api && inFamily && variant.level < level && (best == nullptr || variant.level > best->level))
                    best = &variant;
            }
            if (best != nullptr)
                return *best;
        }
    }
    else
    {
        // Outside GL the level plays no part and the first variant of the api wins.
        for (ComputeShaderVariant& variant : m_Variants)
        {
            if (variant.api == api)
                return variant;
        }
    }
    // The new variant has no kernels until a caller fills it, and the next request for the same
    // api and level finds it instead of adding another.
    ComputeShaderVariant& added = m_Variants.emplace_back();
    added.api = api;
    added.level = level;
    return added;
}

ComputeShaderVariant& ComputeShader::GetRunningVariant()
{
    if (m_RunningVariant < 0)
    {
        ComputeShaderVariant& variant = GetCompatibleVariant(kComputeApiRunningDevice, 0);
        // Kept as an index because a pointer could dangle when m_Variants grows.
        m_RunningVariant = static_cast<int>(&variant - m_Variants.data());
    }
    return m_Variants[m_RunningVariant];
}

void ComputeShader::SetUpKernels(ComputeProgram* const* programs, size_t programCount)
{
    // Forces a new search, since variants may have been added or filled after the last choice was
    // cached.
    m_RunningVariant = -1;
    // This reference is used down to the end of the method, so nothing below may add a variant.
    const ComputeShaderVariant& variant = GetRunningVariant();
    m_Kernels.clear();
    for (size_t i = 0; i < variant.kernels.size(); ++i)
    {
        const ComputeKernelDescription& description = variant.kernels[i];
        // The state is added before the check so that kernel indices keep matching the variant's.
        // A refused kernel stays in the list with a null program, which CanDispatch rejects.
        ComputeKernelState& state = m_Kernels.emplace_back();
        if (const char* kind = FindOverfullKind(description))
        {
            ErrorStringWithInstanceID(FormatString("Kernel at index (%i) uses more than %i %s parameters",
                                                   static_cast<int>(i), kMaxComputeKernelResources, kind),
                                      GetInstanceID());
            continue;
        }
        state.program = i < programCount ? programs[i] : nullptr;
        // A copy, so the setters can change what is bound without touching the variant.
        state.bindings = description;
        for (const ComputeKernelConstantBuffer& bound : description.constantBuffers)
        {
            // The first buffer of that name in the variant is taken. When none matches, -1 is
            // still pushed, because the position in this list is the binding point.
            int32_t index = -1;
            for (size_t b = 0; b < variant.constantBuffers.size() && index < 0; ++b)
            {
                if (variant.constantBuffers[b].nameID == bound.nameID)
                    index = static_cast<int32_t>(b);
            }
            state.constantBufferIndices.push_back(index);
        }
    }

    m_ConstantBufferOffsets.clear();
    m_ConstantBufferSizes.clear();
    // Buffers of 64, 16 and 32 bytes get the offsets 0, 64 and 80, and the whole block takes 112
    // bytes.
    uint32_t total = 0;
    for (const ComputeConstantBuffer& buffer : variant.constantBuffers)
    {
        m_ConstantBufferOffsets.push_back(total);
        m_ConstantBufferSizes.push_back(buffer.byteSize);
        total += buffer.byteSize;
    }
    m_ConstantBufferData.resize_fill(total, 0);
    // A count of 3 gives the dirty mask 7. Counts of 32 and more are handled apart because
    // shifting a 32-bit value by 32 is undefined.
    const int count = static_cast<int>(variant.constantBuffers.size());
    // The zeroed contents go up at the first dispatch: the device's buffers start undefined.
    m_DirtyMask = count >= 32 ? ~0u : (1u << count) - 1;
    m_ConstantBufferBindPoints.resize_fill(count, -1);
    m_ConstantBufferIDs.resize_fill(count, 0);
    if (count > 0 && IsGfxDeviceCreated())
        GetGfxDevice().CreateComputeConstantBuffers(count, m_ConstantBufferSizes.data(), m_ConstantBufferIDs.data());
}

// Constant buffers are searched first, and the first parameter of that name ends the search. Only
// when none holds it is the value offered to the loose uniforms of every kernel. The result is
// true even when nothing matched.
bool ComputeShader::SetValueParam(int nameID, size_t byteCount, const void* data)
{
    const ComputeShaderVariant& variant = GetRunningVariant();
    for (size_t b = 0; b < variant.constantBuffers.size() && b < m_ConstantBufferOffsets.size(); ++b)
    {
        const ComputeConstantBuffer& buffer = variant.constantBuffers[b];
        for (const ComputeUniformParam& param : buffer.params)
        {
            if (param.nameID != nameID)
                continue;
            if (b < 32)
                m_DirtyMask |= 1u << b;
            // The copy stays inside the parameter's buffer.
            const uint32_t offset = static_cast<uint32_t>(std::max(param.offset, 0));
            // In a 64-byte buffer a parameter at offset 48 has 16 bytes of room; an offset at or
            // past the end leaves 0 and nothing is copied.
            const uint32_t room = offset < buffer.byteSize ? buffer.byteSize - offset : 0;
            // The smallest of the three wins, so a caller that passes fewer bytes leaves the rest
            // of the parameter as it was.
            const size_t length = std::min<size_t>({ValueParamSize(param), byteCount, room});
            if (length > 0)
                std::memcpy(m_ConstantBufferData.data() + m_ConstantBufferOffsets[b] + offset, data, length);
            return true;
        }
    }
    for (ComputeKernelState& kernel : m_Kernels)
    {
        if (kernel.program == nullptr)
            continue;
        for (const ComputeUniformParam& param : kernel.bindings.uniforms)
        {
            // Loose uniforms go to the device at once and have no part in the dirty mask.
            if (param.nameID == nameID)
                GetGfxDevice().SetComputeUniform(kernel.program, param, byteCount, data);
        }
    }
    return true;
}

bool ComputeShader::SetTextureParam(uint32_t kernel, int nameID, TextureID texture, int dimension)
{
    // A bad kernel index fails without a log message here, unlike in SetBufferParam.
    if (kernel >= m_Kernels.size())
        return false;
    // A render texture unusable as a shader input is skipped here once textures are found by their id.
    ComputeKernelDescription& bindings = m_Kernels[kernel].bindings;
    for (ComputeTextureParam& param : bindings.textures)
    {
        if (param.nameID == nameID)
        {
            param.texture = texture;
            param.dimension = dimension;
        }
    }
    // Only the first read-write entry of the name is set, while the loop above sets every matching
    // texture entry.
    for (ComputeRandomWriteParam& param : bindings.randomWrites)
    {
        if (param.nameID == nameID)
        {
            param.texture = texture;
            param.dimension = dimension;
            // SetBufferParam clears this same bit, so the last setter called decides whether the
            // entry counts as a texture or a buffer.
            param.bindWord |= kComputeBindTexture;
            break;
        }
    }
    return true;
}

bool ComputeShader::SetBufferParam(uint32_t kernel, int nameID, GfxBuffer* buffer)
{
    if (kernel >= m_Kernels.size())
    {
        ErrorStringWithInstanceID(FormatString("Kernel index (%i) out of range", static_cast<int>(kernel)), GetInstanceID());
        return false;
    }
    ComputeKernelDescription& bindings = m_Kernels[kernel].bindings;
    for (ComputeBufferParam& param : bindings.buffers)
    {
        if (param.nameID == nameID)
        {
            param.buffer = buffer;
            break;
        }
    }
    for (ComputeRandomWriteParam& param : bindings.randomWrites)
    {
        if (param.nameID == nameID)
        {
            param.buffer = buffer;
            param.bindWord &= ~kComputeBindTexture;
            break;
        }
    }
    return true;
}

bool ComputeShader::CanDispatch(uint32_t kernel) const
{
    if ((GetGraphicsCaps().shaderCaps & kGfxCapsCompute) == 0)
    {
        ErrorStringWithInstanceID("Platform does not support compute shaders", GetInstanceID());
        return false;
    }
    if (kernel >= m_Kernels.size())
    {
        ErrorStringWithInstanceID(FormatString("Kernel index (%i) out of range", static_cast<int>(kernel)), GetInstanceID());
        return false;
    }
    // Null for a kernel that SetUpKernels refused or that got no program. The index check above
    // must come first, as this line reads the element.
    if (m_Kernels[kernel].program == nullptr)
    {
        ErrorStringWithInstanceID(FormatString("Kernel at index (%i) is invalid", static_cast<int>(kernel)), GetInstanceID());
        return false;
    }
    return true;
}

void ComputeShader::PrepareDispatch(const ComputeKernelState& state)
{
    GfxDevice& device = GetGfxDevice();
    device.BeginComputeDispatch();
    // The kernel's k-th constant buffer is bound at binding point k; the others stay unbound.
    std::fill(m_ConstantBufferBindPoints.begin(), m_ConstantBufferBindPoints.end(), -1);
    // For a kernel with the indices {2, 0}, buffer 2 gets binding point 0 and buffer 0 gets point
    // 1. An index of -1 uses up its point without binding anything.
    for (size_t k = 0; k < state.constantBufferIndices.size(); ++k)
    {
        const int32_t index = state.constantBufferIndices[k];
        if (index >= 0 && size_t(index) < m_ConstantBufferBindPoints.size())
            m_ConstantBufferBindPoints[index] = static_cast<int32_t>(k);
    }
    // All these arrays run parallel in the variant's buffer order, so one index means the same
    // buffer in each of them and in the dirty mask.
    device.UpdateComputeConstantBuffers(static_cast<int>(m_ConstantBufferIDs.size()), m_ConstantBufferIDs.data(),
                                        m_DirtyMask, m_ConstantBufferData.data(), m_ConstantBufferSizes.data(),
                                        m_ConstantBufferOffsets.data(), m_ConstantBufferBindPoints.data());
    device.UpdateComputeResources(state.bindings);
}

bool ComputeShader::Dispatch(uint32_t kernel, int x, int y, int z)
{
    if (!CanDispatch(kernel))
        return false;
    const ComputeKernelState& state = m_Kernels[kernel];
    PrepareDispatch(state);
    GetGfxDevice().DispatchComputeProgram(state.program, x, y, z);
    // Only buffers this kernel binds are marked as uploaded; the others keep their dirty bit for a
    // later kernel that does bind them.
    for (int32_t index : state.constantBufferIndices)
    {
        if (index >= 0 && index < 32)
            m_DirtyMask &= ~(1u << index);
    }
    return true;
}

// Follows the same steps as Dispatch, but passes an argument buffer and offset in place of the
// three counts.
bool ComputeShader::DispatchIndirect(uint32_t kernel, GfxBuffer* arguments, uint32_t offset)
{
    if (!CanDispatch(kernel))
        return false;
    const ComputeKernelState& state = m_Kernels[kernel];
    PrepareDispatch(state);
    GetGfxDevice().DispatchComputeProgramIndirect(state.program, arguments, offset);
    for (int32_t index : state.constantBufferIndices)
    {
        if (index >= 0 && index < 32)
            m_DirtyMask &= ~(1u << index);
    }
    return true;
}
