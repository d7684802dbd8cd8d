// The OpenGL ES device's compute programs and their resources: uniforms and
// constant buffers, texture, storage-buffer and image bindings with their
// barriers, the shared atomic-counter buffer of append and counter buffers,
// dispatch, buffer updates and readback, and the random-write targets of draws.

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/GlslReflectionGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/StringFormat.h"

// A linked compute program.
struct ComputeProgram
{
    // GL name of the linked program. The record owns it: DestroyComputeProgram deletes this name
    // before it frees the record.
    uint32_t program;
};

namespace
{
// Bytes per atomic counter, one 32-bit value. Slots of the shared counter buffer are this far
// apart, so slot 3 starts at byte 12.
constexpr size_t kCounterSize = 4;
// Binding bits of a buffer parameter: sampled as a buffer texture, or bound as an image.
constexpr uint32_t kBindBufferTexture = 0x80000000u;
// The unit sits in the low 16 bits beside either flag: a binding of 0x40000005 means image unit 5.
// A plain storage-buffer binding has neither bit set.
constexpr uint32_t kBindBufferImage = 0x40000000u;
// A binding that binds nothing.
constexpr int kBindNothing = INT_MAX;

// Creation of programs and of constant buffers both depend on this test, so without compute
// support the callers get null programs and zero ids.
bool HasCompute()
{
    return (GetGraphicsCaps().shaderCaps & kGfxCapsCompute) != 0;
}

// The id map holds an untyped native handle, which on this device is a pointer to the texture
// record. Callers here test the result for null before using it.
TextureGLES* FindTexture(TextureID texture)
{
    return reinterpret_cast<TextureGLES*>(TextureIdMap::QueryNativeTexture(texture));
}

// Yields the buffer only if it has both compute state and a data buffer, so callers can
// dereference those two without further checks. The counter buffer is not covered and has to be
// tested separately.
BufferGLES* AsComputeBuffer(GfxBuffer* buffer)
{
    BufferGLES* gles = static_cast<BufferGLES*>(buffer);
    return gles != nullptr && gles->GetComputeState() != nullptr && gles->GetDataBuffer() != nullptr ? gles : nullptr;
}

// Turns a reflected value into the form SetComputeUniform takes. For a loose uniform, the offset
// carries the reflected index that is later passed to GL as the uniform location.
ComputeUniformParam UniformOf(const ValueParamRecord& value)
{
    ComputeUniformParam param{value.nameId};
    param.offset = value.index;
    param.arraySize = value.arraySize;
    param.rowCount = value.rows;
    param.columnCount = value.cols;
    param.type = value.type;
    return param;
}

// Linear search for the first entry with this name. The result points into the table itself, so it
// must not be kept across an insertion or erasure.
template<typename Table>
auto FindByName(Table& table, int nameID) -> decltype(table.data())
{
    for (auto& entry : table)
    {
        if (entry.nameID == nameID)
            return &entry;
    }
    return nullptr;
}
} // namespace

// Programs -----------------------------------------------------------------------------------

ComputeProgram* GfxDeviceGLES::CreateComputeProgram(const uint8_t* code, size_t size)
{
    // Compiles and links in one go and returns a record only if both steps pass their checks. The
    // caller owns the record and hands it to DestroyComputeProgram.
    if (!HasCompute() || code == nullptr)
        return nullptr;
    // The code arrives as bytes with a length, while the compiler call takes a C string. The copy
    // supplies the terminating zero.
    const std::string source(reinterpret_cast<const char*>(code), size);
    uint32_t shader = m_Api.CompileShader(kGLESStageCompute, source.c_str());
    if (!m_Api.CheckShader(shader))
    {
        m_Api.DeleteShader(shader);
        return nullptr;
    }
    uint32_t program = m_Api.CreateProgramFromShader(shader);
    if (program == 0 || !m_Api.CheckProgram(program))
    {
        ErrorString("ERROR: Unable to link compute shader!");
        m_Api.DeleteProgram(program);
        return nullptr;
    }
    ComputeProgram* record = FENRA_NEW(ComputeProgram, kMemGfxDevice)();
    record->program = program;
    return record;
}

// Takes the pointer by reference and clears it, so the caller is not left with a dangling record
// and a second call does nothing.
void GfxDeviceGLES::DestroyComputeProgram(ComputeProgram*& program)
{
    if (program == nullptr)
        return;
    m_Api.DeleteProgram(program->program);
    FENRA_DELETE(program, kMemGfxDevice);
    program = nullptr;
}

// Fills the kernel's tables from the reflection of the linked program. With resolved false the
// texture, buffer and random-write tables are built from nothing; with resolved true their entries
// already exist and only get the bind points of this program, matched by name. Constant buffers
// and loose uniforms are rebuilt in both cases.
void GfxDeviceGLES::ResolveComputeProgramResources(ComputeProgram* program, ComputeKernelDescription& kernel,
                                                   dynamic_array<ComputeConstantBuffer>& constantBuffers,
                                                   bool resolved)
{
    if (program == nullptr)
        return;
    if (!resolved)
    {
        kernel.textures.clear();
        kernel.buffers.clear();
        kernel.randomWrites.clear();
    }
    kernel.constantBuffers.clear();
    // Locations change with a new program: the loose uniforms are taken afresh.
    kernel.uniforms.clear();

    SetCurrentProgram(program->program, false, 0, 0);
    GpuProgramParamTable params;
    ReflectGlslProgram(m_Api, program->program, params, nullptr, nullptr, 0);
    // Starts at one thread per axis, so the group size stays usable if the query writes nothing.
    GLint groupSize[3] = {1, 1, 1};
    m_Api.gl.glGetProgramiv(program->program, GL_COMPUTE_WORK_GROUP_SIZE, groupSize);
    std::copy(groupSize, groupSize + 3, kernel.threadGroupSize);

    for (const ValueParamRecord& value : params.values)
        kernel.uniforms.push_back(UniformOf(value));

    // Block i is bound at uniform-buffer binding i, the kernel's i-th constant buffer.
    for (const ConstantBufferRecord& block : params.constantBuffers)
    {
        // The list of layouts lives outside the kernel and is not cleared here. A block whose name
        // is already present keeps its first layout and is not added twice.
        if (FindByName(constantBuffers, block.nameId) == nullptr)
        {
            ComputeConstantBuffer& added = constantBuffers.emplace_back();
            added.nameID = block.nameId;
            added.byteSize = uint32_t(block.size);
            for (const ValueParamRecord& member : block.values)
                added.params.push_back(UniformOf(member));
        }
        // Added even when the layout was already known, because the position in this list is the
        // block's binding. Skipping one would shift every later block to the wrong binding.
        kernel.constantBuffers.push_back({block.nameId, uint32_t(block.size)});
    }

    for (const BufferParamRecord& block : params.buffers)
    {
        // The second value is an offset only if the first names a counter binding. Without a
        // counter the offset is -1, which BindCounter would reject.
        const int counterOffset = block.valueA >= 0 ? block.valueB : -1;
        if (!resolved)
        {
            // On a first build every storage block goes into the buffer table, and the
            // random-write table receives only the images further down.
            ComputeBufferParam& added = kernel.buffers.emplace_back(ComputeBufferParam{block.nameId});
            added.bindPoint = block.index;
            added.counterBindPoint = block.valueA;
            added.counterOffset = counterOffset;
            continue;
        }
        // Generic because buffer and random-write entries are different types that share these
        // three fields.
        auto update = [&](auto* entry) {
            entry->bindPoint = block.index;
            entry->counterBindPoint = block.valueA;
            entry->counterOffset = counterOffset;
        };
        // In a resolved kernel a storage block can be listed either as a read buffer or as a
        // random write, so both tables are searched. A block found in neither is ignored.
        if (ComputeBufferParam* entry = FindByName(kernel.buffers, block.nameId))
            update(entry);
        else if (ComputeRandomWriteParam* image = FindByName(kernel.randomWrites, block.nameId))
            update(image);
    }

    if (!resolved)
    {
        for (const TextureParamRecord& sampler : params.textures)
        {
            ComputeTextureParam& added = kernel.textures.emplace_back(ComputeTextureParam{sampler.nameId});
            added.bindPoint = sampler.index;
            added.samplerBindPoint = sampler.index;
        }
    }
    else
    {
        // Textures the new program no longer has leave the table.
        for (size_t i = kernel.textures.size(); i-- > 0;)
        {
            // The walk runs from the end so that an erase moves only entries already visited. With
            // three textures, erasing index 1 moves old index 2 down, and the next step goes on to
            // index 0.
            const int nameID = kernel.textures[i].nameID;
            auto found = std::find_if(params.textures.begin(), params.textures.end(),
                                      [nameID](const TextureParamRecord& t) { return t.nameId == nameID; });
            if (found == params.textures.end())
            {
                kernel.textures.erase(kernel.textures.begin() + i);
                continue;
            }
            // Texture and sampler share one GLSL binding, so both bind points get the same index.
            kernel.textures[i].bindPoint = found->index;
            kernel.textures[i].samplerBindPoint = found->index;
        }
    }

    for (const UAVParamRecord& image : params.uavs)
    {
        if (!resolved)
        {
            ComputeRandomWriteParam& added = kernel.randomWrites.emplace_back(ComputeRandomWriteParam{image.nameId});
            added.bindPoint = image.index;
        }
        else if (ComputeRandomWriteParam* entry = FindByName(kernel.randomWrites, image.nameId))
        {
            entry->bindPoint = image.index;
            // An image has no attached counter, so counter values left from an earlier program are
            // reset and cannot trigger a counter bind.
            entry->counterBindPoint = -1;
            entry->counterOffset = -1;
        }
    }
}

// Writes one loose uniform straight into the program, which therefore need not be current. The
// size is in bytes and is checked against the declared shape: too much data is cut with a warning,
// too little is refused before GL could read past the end of it.
void GfxDeviceGLES::SetComputeUniform(ComputeProgram* program, const ComputeUniformParam& param, size_t size,
                                      const void* data)
{
    if (program == nullptr)
        return;
    // An array size of zero marks a plain uniform and counts as one element. A 4x4 matrix array of
    // 2 expects 4 * 4 * 2 = 32 values, or 128 bytes.
    const int arraySize = param.arraySize > 0 ? param.arraySize : 1;
    const int expected = param.columnCount * param.rowCount * arraySize;
    const int supplied = int(size / 4);
    if (supplied > expected)
        WarningString(FormatString("ComputeShader: Trying to set uniform with %i elements whereas only %i were expected. The excess data is being discarded.",
                                   supplied, expected));
    else if (supplied < expected)
    {
        ErrorString(FormatString("ComputeShader: Trying to set uniform with %i elements whereas %i were expected. Could not set uniform.",
                                 supplied, expected));
        return;
    }
    const auto& gl = m_Api.gl;
    const GLuint name = program->program;
    const GLint location = param.offset;
    const float* floats = static_cast<const float*>(data);
    const int columns = param.columnCount;
    if (param.type == kGpuValueFloat && param.rowCount > 1)
    {
        // The key is columns times ten plus rows, matching GL's naming of matrices by columns
        // first: 4 columns and 3 rows give 43 and the 4x3 call. The data is passed untransposed,
        // so it must be column-major.
        switch (columns * 10 + param.rowCount)
        {
            case 22: gl.glProgramUniformMatrix2fv(name, location, arraySize, GL_FALSE, floats); return;
            case 33: gl.glProgramUniformMatrix3fv(name, location, arraySize, GL_FALSE, floats); return;
            case 44: gl.glProgramUniformMatrix4fv(name, location, arraySize, GL_FALSE, floats); return;
            case 23: gl.glProgramUniformMatrix2x3fv(name, location, arraySize, GL_FALSE, floats); return;
            case 32: gl.glProgramUniformMatrix3x2fv(name, location, arraySize, GL_FALSE, floats); return;
            case 24: gl.glProgramUniformMatrix2x4fv(name, location, arraySize, GL_FALSE, floats); return;
            case 42: gl.glProgramUniformMatrix4x2fv(name, location, arraySize, GL_FALSE, floats); return;
            case 34: gl.glProgramUniformMatrix3x4fv(name, location, arraySize, GL_FALSE, floats); return;
            case 43: gl.glProgramUniformMatrix4x3fv(name, location, arraySize, GL_FALSE, floats); return;
            default: return;
        }
    }
    // Integer types need their own calls, since GL rejects a float upload to an int or uint
    // uniform. Only the column count picks the call here; rows matter just for float matrices.
    if (param.type == kGpuValueInt)
    {
        const GLint* ints = static_cast<const GLint*>(data);
        switch (columns)
        {
            case 1: gl.glProgramUniform1iv(name, location, arraySize, ints); break;
            case 2: gl.glProgramUniform2iv(name, location, arraySize, ints); break;
            case 3: gl.glProgramUniform3iv(name, location, arraySize, ints); break;
            case 4: gl.glProgramUniform4iv(name, location, arraySize, ints); break;
            default: break;
        }
        return;
    }
    if (param.type == kGpuValueUInt)
    {
        const GLuint* uints = static_cast<const GLuint*>(data);
        switch (columns)
        {
            case 1: gl.glProgramUniform1uiv(name, location, arraySize, uints); break;
            case 2: gl.glProgramUniform2uiv(name, location, arraySize, uints); break;
            case 3: gl.glProgramUniform3uiv(name, location, arraySize, uints); break;
            case 4: gl.glProgramUniform4uiv(name, location, arraySize, uints); break;
            default: break;
        }
        return;
    }
    // Float scalars and vectors with a single row arrive here, as does any type that is neither
    // int nor uint and is not a float matrix.
    switch (columns)
    {
        case 1: gl.glProgramUniform1fv(name, location, arraySize, floats); break;
        case 2: gl.glProgramUniform2fv(name, location, arraySize, floats); break;
        case 3: gl.glProgramUniform3fv(name, location, arraySize, floats); break;
        case 4: gl.glProgramUniform4fv(name, location, arraySize, floats); break;
        default: break;
    }
}

// Constant buffers ---------------------------------------------------------------------------

DataBufferGLES* GfxDeviceGLES::FindComputeConstantBuffer(int id) const
{
    auto found = m_ComputeConstantBuffers.find(id);
    return found != m_ComputeConstantBuffers.end() ? found->second : nullptr;
}

void GfxDeviceGLES::CreateComputeConstantBuffers(int count, const uint32_t* sizes, int* outIDs)
{
    for (int i = 0; i < count; ++i)
    {
        // Zero stands for no buffer. It is written first, so every output is defined even when
        // compute is unavailable.
        outIDs[i] = 0;
        if (!HasCompute())
            continue;
        outIDs[i] = AllocateBufferID();
        m_ComputeConstantBuffers[outIDs[i]] = BufferManagerGLES::Get().AcquireBuffer(sizes[i], kDataBufferUniform, false);
    }
}

void GfxDeviceGLES::DestroyComputeConstantBuffers(int count, const int* ids)
{
    for (int i = 0; i < count; ++i)
    {
        // Zero ids and ids that are not in the map are passed over, so a list with unfilled or
        // repeated entries can be destroyed as it is.
        auto found = ids[i] != 0 ? m_ComputeConstantBuffers.find(ids[i]) : m_ComputeConstantBuffers.end();
        if (found == m_ComputeConstantBuffers.end())
            continue;
        // The storage goes back to the pool rather than being deleted here, and the id is freed
        // only once the map no longer refers to it.
        BufferManagerGLES::Get().ReleaseBuffer(found->second);
        m_ComputeConstantBuffers.erase(found);
        FreeBufferID(ids[i]);
    }
}

// Uploads the constant buffers whose dirty bit is set and binds each one that has a bind point,
// changed or not. Item i takes its bytes from data at offsets[i]; with a mask of 5, items 0 and 2
// are uploaded.
void GfxDeviceGLES::UpdateComputeConstantBuffers(int count, const int* ids, uint32_t dirtyMask, const uint8_t* data,
                                                 const uint32_t* sizes, const uint32_t* offsets, const int* bindPoints)
{
    for (int i = 0; i < count; ++i)
    {
        auto found = bindPoints[i] >= 0 ? m_ComputeConstantBuffers.find(ids[i]) : m_ComputeConstantBuffers.end();
        if (found == m_ComputeConstantBuffers.end())
            continue;
        // A reference into the map, so that swapping the buffer below also replaces the stored
        // pointer. A local copy would leave the map pointing at the released buffer.
        DataBufferGLES*& buffer = found->second;
        // The index is tested first because shifting a 32-bit value by 32 or more is undefined.
        if (i < 32 && (dirtyMask & (1u << i)))
        {
            // A buffer the GPU may still read is swapped for a fresh one.
            if (buffer->IsInUse() || buffer->GetSize() < sizes[i])
            {
                BufferManagerGLES::Get().ReleaseBuffer(buffer);
                buffer = BufferManagerGLES::Get().AcquireBuffer(sizes[i], kDataBufferUniform, false);
            }
            // The full size is written each time, since a buffer just taken from the pool holds
            // none of the earlier constants.
            buffer->Upload(0, sizes[i], data + offsets[i]);
        }
        m_Api.BindUniformBuffer(bindPoints[i], buffer->GetName());
        // Recorded even if nothing was uploaded. The in-use test of a later update relies on it to
        // avoid overwriting constants a dispatch still needs.
        buffer->RecordUse();
    }
}

// Resource bindings --------------------------------------------------------------------------

void GfxDeviceGLES::UpdateComputeResources(const ComputeKernelDescription& kernel)
{
    // Binds what the kernel's tables hold and collects the barriers this requires as pending bits.
    // Nothing is issued for them here: the dispatch does that, so this has to run before it.
    DeviceStateGLES& state = m_DeviceState;
    for (const ComputeTextureParam& param : kernel.textures)
    {
        TextureGLES* texture = param.texture != 0 ? FindTexture(param.texture) : nullptr;
        if (texture == nullptr || param.bindPoint < 0)
            continue;
        // A GPU write newer than the last texture-fetch barrier might not be visible to sampling
        // yet. With a write stamp of 8 and a barrier stamp of 7 the barrier is requested; at 8 and
        // 8 it is not.
        if (texture->lastGPUWrite > state.barrierStamps[kBarrierTextureFetch])
            state.pendingBarriers |= kBarrierBitsGLES[kBarrierTextureFetch];
        // The texture's own sampling state applies: no sampler object.
        BindTextureUnit(param.bindPoint, texture->name, texture->target, -1);
    }
    for (const ComputeBufferParam& param : kernel.buffers)
        BindRandomWriteBuffer(param.buffer, param.bindPoint, param.counterBindPoint, param.counterOffset, true, false);
    for (const ComputeRandomWriteParam& param : kernel.randomWrites)
    {
        // A random-write entry holds either a texture or a buffer, and this flag tells which. For
        // a texture the top bit of the bind point is a marker and is masked off, so 0x80000003
        // becomes image unit 3.
        if (param.bindWord & kComputeBindTexture)
            BindImageTexture(param.texture, param.bindPoint & 0x7FFFFFFF);
        else
            BindRandomWriteBuffer(param.buffer, param.bindPoint, param.counterBindPoint, param.counterOffset, true,
                                  true);
    }
}

// Binds mip level 0 of a texture for reading and writing by shaders. Since the access mode permits
// writes, every bind counts as a GPU write for later barrier decisions.
void GfxDeviceGLES::BindImageTexture(TextureID textureID, int unit)
{
    TextureGLES* texture = FindTexture(textureID);
    if (texture == nullptr || unit < 0)
        return;
    uint32_t name = texture->name;
    GLenum format = texture->internalFormat;
    // Array, 3D and cube textures are bound with all their layers so that a shader can address any
    // of them. Otherwise only layer 0 would be reachable.
    const bool layered = texture->target == GL_TEXTURE_2D_ARRAY || texture->target == GL_TEXTURE_3D ||
                         texture->target == GL_TEXTURE_CUBE_MAP || texture->target == GL_TEXTURE_CUBE_MAP_ARRAY;
    // sRGB textures cannot be images: a linear view of the same storage is.
    if (format == GL_SRGB8 || format == GL_SRGB8_ALPHA8)
    {
        format = format == GL_SRGB8 ? GL_RGB8 : GL_RGBA8;
        // The view is made on first use and kept in the texture record, so later binds reuse it.
        // Without texture-view support the image is left unbound.
        if (texture->imageView == 0)
        {
            if (!GetGraphicsCaps().gles.hasTextureView || m_Api.gl.glTextureView == nullptr)
                return;
            // The view has to span all layers of the source: 6 faces for a cube map, the stored
            // depth for array types, and 1 for the rest.
            const int layers = texture->target == GL_TEXTURE_CUBE_MAP ? 6
                               : texture->target == GL_TEXTURE_2D_ARRAY || texture->target == GL_TEXTURE_CUBE_MAP_ARRAY
                                   ? texture->depth
                                   : 1;
            texture->imageView = m_Api.GenTexture();
            m_Api.gl.glTextureView(texture->imageView, texture->target, texture->name, format, 0, texture->levels, 0,
                                   layers);
        }
        name = texture->imageView;
    }
    DeviceStateGLES& state = m_DeviceState;
    // Compared before the stamp is renewed below. In the reverse order the texture's own new write
    // would look unsynchronized and every bind would request a barrier.
    if (texture->lastGPUWrite > state.barrierStamps[kBarrierImageAccess])
        state.pendingBarriers |= kBarrierBitsGLES[kBarrierImageAccess];
    // The shader writes only after the barriers of the coming draw or dispatch, so the write is
    // stamped one past the present counter.
    texture->lastGPUWrite = state.barrierCounter + 1;
    if (m_Api.gl.glBindImageTexture)
        m_Api.gl.glBindImageTexture(GLuint(unit), name, 0, layered ? GL_TRUE : GL_FALSE, 0, GL_READ_WRITE, format);
}

// Gives the buffer a texture that reads its storage as single floats, for shaders that access it
// as a texel buffer or image. The id is allocated once and kept in the compute state; null is
// returned when buffer textures are unsupported.
TextureGLES* GfxDeviceGLES::EnsureBufferTexture(BufferGLES& buffer)
{
    ComputeBufferStateGLES& state = *buffer.GetComputeState();
    if (state.bufferTexture == 0)
    {
        if (!GetGraphicsCaps().hasTextureBuffer)
            return nullptr;
        state.bufferTexture = AllocateTextureID();
    }
    TextureGLES* texture = FindOrCreateTextureRecord(state.bufferTexture, GL_TEXTURE_BUFFER);
    // Follows the buffer when its storage was renamed.
    if (state.bufferTextureSource != buffer.GetGLName())
    {
        texture->format = kGfxFormatR32SFloat;
        texture->internalFormat = GL_R32F;
        m_Api.SetTextureBuffer(texture->name, kGfxFormatR32SFloat, buffer.GetGLName());
        state.bufferTextureSource = buffer.GetGLName();
    }
    return texture;
}

// Binds a buffer as texture, image or storage block according to the flag bits, then handles
// barriers, use stamps and its counter. The written flag tells a random write from a read-only
// binding; a null or incomplete buffer is ignored.
void GfxDeviceGLES::BindRandomWriteBuffer(GfxBuffer* target, int binding, int counterBinding, int counterOffset,
                                          bool stampUse, bool written)
{
    BufferGLES* buffer = AsComputeBuffer(target);
    if (buffer == nullptr)
        return;
    ComputeBufferStateGLES& compute = *buffer->GetComputeState();
    DeviceStateGLES& state = m_DeviceState;
    const uint32_t bits = uint32_t(binding);
    // Both empty values must be excluded before the flags are tested: -1 has every bit set and
    // would pass as a texture, while INT_MAX has the image bit set.
    if (binding != kBindNothing && binding != -1)
    {
        if (bits & kBindBufferTexture)
        {
            if (TextureGLES* texture = EnsureBufferTexture(*buffer))
            {
                if (compute.lastGPUWrite > state.barrierStamps[kBarrierTextureFetch])
                    state.pendingBarriers |= kBarrierBitsGLES[kBarrierTextureFetch];
                BindTextureUnit(int(bits & 0xFFFF), texture->name, GL_TEXTURE_BUFFER, -1);
            }
        }
        else if (bits & kBindBufferImage)
        {
            if (EnsureBufferTexture(*buffer) != nullptr)
                BindImageTexture(compute.bufferTexture, int(bits & 0xFFFF));
        }
        else
        {
            m_Api.BindStorageBuffer(binding, buffer->GetGLName());
        }
    }
    if (stampUse)
        buffer->GetDataBuffer()->RecordUse();
    if (compute.lastGPUWrite > state.barrierStamps[kBarrierShaderStorage])
        state.pendingBarriers |= kBarrierBitsGLES[kBarrierShaderStorage];
    // A buffer that can also hold indirect arguments may next be read by the command processor,
    // which the storage barrier does not cover.
    if ((buffer->GetDesc().target & kGfxBufferTargetIndirectArgs) &&
        compute.lastGPUWrite > state.barrierStamps[kBarrierCommand])
        state.pendingBarriers |= kBarrierBitsGLES[kBarrierCommand];
    // Must follow the comparisons above, which ask about earlier writes and not the one about to
    // happen.
    if (written)
    {
        compute.lastGPUWrite = state.barrierCounter + 1;
        buffer->GetDataBuffer()->RecordUpdate();
    }
    if (counterBinding >= 0)
        BindCounter(*buffer, counterBinding, counterOffset);
}

// Puts the buffer's counter into the slot of the shared buffer that the shader expects and binds
// that buffer. Each slot has at most one owner, so the present owner's value is saved first, then
// this buffer's value is brought in. While a buffer owns a slot, the slot holds the live count and
// its own counter buffer may be out of date.
void GfxDeviceGLES::BindCounter(BufferGLES& buffer, int counterBinding, int counterOffset)
{
    if (buffer.GetCounterBuffer() == nullptr)
        return;
    // Offset 8 is slot 2. Negative offsets are handled apart because integer division truncates
    // toward zero: -1 / 4 would give slot 0.
    const int slot = counterOffset >= 0 ? counterOffset / int(kCounterSize) : -1;
    if (slot < 0 || slot >= kCounterSlotCount)
    {
        ErrorString(FormatString("Compute buffer counter offset %i lies outside the %i counters of the shared counter "
                                 "buffer; the buffer is bound without its counter",
                                 counterOffset, kCounterSlotCount));
        return;
    }
    // Created on the first counter bind and kept for all buffers until ReleaseComputeResources.
    if (m_CounterBuffer == nullptr)
        m_CounterBuffer = BufferManagerGLES::Get().AcquireBuffer(kCounterSlotCount * kCounterSize,
                                                                 kDataBufferAtomicCounter, true);
    ComputeBufferStateGLES& compute = *buffer.GetComputeState();
    const size_t slotOffset = size_t(slot) * kCounterSize;
    BufferGLES* owner = m_CounterOwners[slot];
    if (owner != nullptr && owner != &buffer)
    {
        // The previous owner's counter goes back to its own buffer.
        ComputeBufferStateGLES& previous = *owner->GetComputeState();
        IssueBarrierIfNeeded(kBarrierAtomicCounter, previous.counterUse);
        // Has to happen before the slot is overwritten below, or the evicted buffer would lose its
        // count. With its slot then set to -1, its next bind loads the value from its own counter
        // buffer.
        owner->GetCounterBuffer()->CopySubData(*m_CounterBuffer, slotOffset, 0, kCounterSize);
        previous.counterSlot = -1;
        m_CounterOwners[slot] = nullptr;
    }
    if (m_CounterOwners[slot] != &buffer)
    {
        IssueBarrierIfNeeded(kBarrierAtomicCounter, compute.counterUse);
        // A remembered slot counts only if the owner table agrees. ReleaseComputeResources clears
        // the table without touching the buffers, so a slot number alone can be stale.
        const bool ownsOldSlot = compute.counterSlot >= 0 && m_CounterOwners[compute.counterSlot] == &buffer;
        // When the buffer moves between slots, the live value is in the old slot. Going from slot
        // 1 to slot 3 copies bytes 4 to 7 onto bytes 12 to 15.
        if (ownsOldSlot)
            m_CounterBuffer->CopySubData(*m_CounterBuffer, size_t(compute.counterSlot) * kCounterSize, slotOffset,
                                         kCounterSize);
        else
            m_CounterBuffer->CopySubData(*buffer.GetCounterBuffer(), 0, slotOffset, kCounterSize);
    }
    else if (m_DeviceState.barrierStamps[kBarrierAtomicCounter] < compute.counterUse)
    {
        m_DeviceState.pendingBarriers |= kBarrierBitsGLES[kBarrierAtomicCounter];
    }
    compute.counterUse = m_DeviceState.barrierCounter;
    // The old slot is given up only now, because the choice of copy source above needed its
    // ownership. Leaving it set would make the buffer own two slots.
    if (compute.counterSlot >= 0 && compute.counterSlot != slot && m_CounterOwners[compute.counterSlot] == &buffer)
        m_CounterOwners[compute.counterSlot] = nullptr;
    compute.counterSlot = slot;
    compute.counterBinding = counterBinding;
    compute.counterOffset = counterOffset;
    m_CounterOwners[slot] = &buffer;
    m_CounterBuffer->RecordUse();
    m_Api.BindAtomicCounterBuffer(counterBinding, m_CounterBuffer->GetName());
}

void GfxDeviceGLES::BindRandomWriteTargets()
{
    // Makes the random-write targets visible to the current draw program. Textures use the target
    // index as image unit; buffers use it as an index into the program's buffer table, and the
    // entry there supplies the real binding and counter. Buffers beyond that table are skipped.
    const GpuProgramParamTable* params = m_CurrentParams;
    for (int i = 0; i <= m_HighestRandomWriteTarget; ++i)
    {
        if (m_RandomWriteTextures[i] != 0)
        {
            BindImageTexture(m_RandomWriteTextures[i], i);
        }
        else if (m_RandomWriteBuffers[i] != nullptr && params != nullptr && size_t(i) < params->buffers.size())
        {
            const BufferParamRecord& param = params->buffers[i];
            BindRandomWriteBuffer(m_RandomWriteBuffers[i], param.index, param.valueA,
                                  param.valueA >= 0 ? param.valueB : -1, true, true);
        }
    }
}

// Drops the device's references to a buffer: its counter slot, its random-write targets and its
// buffer texture. The counter is not copied back. Without this the tables would keep pointing at
// the buffer after it is gone.
void GfxDeviceGLES::ForgetComputeBuffer(BufferGLES& buffer)
{
    ComputeBufferStateGLES* compute = buffer.GetComputeState();
    if (compute == nullptr)
        return;
    if (compute->counterSlot >= 0 && m_CounterOwners[compute->counterSlot] == &buffer)
        m_CounterOwners[compute->counterSlot] = nullptr;
    for (GfxBuffer*& target : m_RandomWriteBuffers)
    {
        // The highest target index stays as it is, since BindRandomWriteTargets skips entries that
        // are null.
        if (target == &buffer)
            target = nullptr;
    }
    if (compute->bufferTexture != 0)
        DeleteTexture(compute->bufferTexture);
}

void GfxDeviceGLES::ReleaseComputeResources()
{
    BufferManagerGLES& pool = BufferManagerGLES::Get();
    // The map entries are released before the clear, because the map holds plain pointers and
    // would not return the buffers itself.
    for (auto& entry : m_ComputeConstantBuffers)
        pool.ReleaseBuffer(entry.second);
    m_ComputeConstantBuffers.clear();
    pool.ReleaseBuffer(m_CounterBuffer);
    m_CounterBuffer = nullptr;
    // With the shared buffer gone no slot holds a value, so every ownership is dropped with it.
    // The checks against this table then send readers to each buffer's own counter.
    std::fill(std::begin(m_CounterOwners), std::end(m_CounterOwners), nullptr);
}

// Dispatch -----------------------------------------------------------------------------------

void GfxDeviceGLES::DispatchComputeProgram(ComputeProgram* program, int x, int y, int z)
{
    if (program == nullptr)
        return;
    SetCurrentProgram(program->program, false, 0, 0);
    // Names the barrier kinds that matter to a dispatch before the pending ones are issued. Both
    // must come before the dispatch itself, or the kernel could read results that are not visible
    // yet.
    m_DeviceState.neededBarriers = kDispatchBarriersGLES;
    IssuePendingBarriers();
    m_Api.DispatchCompute(x, y, z);
}

void GfxDeviceGLES::DispatchComputeProgramIndirect(ComputeProgram* program, GfxBuffer* arguments, uint32_t offset)
{
    // Looked up by id, so arguments that are not a known compute buffer end the call before any
    // state is changed.
    BufferGLES* buffer = arguments != nullptr ? FindComputeBuffer(arguments->GetDesc().id) : nullptr;
    if (program == nullptr || buffer == nullptr || buffer->GetDataBuffer() == nullptr)
        return;
    SetCurrentProgram(program->program, false, 0, 0);
    // Arguments a kernel wrote are read only after the command barrier.
    DeviceStateGLES& state = m_DeviceState;
    if (buffer->GetComputeState()->lastGPUWrite > state.barrierStamps[kBarrierCommand])
        state.pendingBarriers |= kBarrierBitsGLES[kBarrierCommand];
    // The command bit is added to the usual dispatch set because here the GPU also reads the group
    // counts from a buffer.
    state.neededBarriers = kDispatchBarriersGLES | kBarrierBitsGLES[kBarrierCommand];
    IssuePendingBarriers();
    m_Api.DispatchComputeIndirect(buffer->GetGLName(), offset);
    buffer->GetDataBuffer()->RecordUse();
}

// Buffer contents ----------------------------------------------------------------------------

void GfxDeviceGLES::UpdateComputeBuffer(GfxBuffer* target, const void* data, size_t offset, size_t size)
{
    BufferGLES* buffer = AsComputeBuffer(target);
    if (buffer == nullptr || data == nullptr)
        return;
    const size_t total = buffer->GetDesc().size;
    // A size of zero means everything from the offset on: in a 256-byte buffer, offset 64 gives
    // 192 bytes.
    if (size == 0 && offset < total)
        size = total - offset;
    // The offset is tested first so the subtraction cannot wrap. Comparing with the remainder also
    // avoids the overflow that offset + size could run into.
    if (offset > total || size > total - offset)
    {
        ErrorString(FormatString("Compute buffer update of %zu bytes at offset %zu exceeds the buffer's %zu bytes",
                                 size, offset, total));
        return;
    }
    ComputeBufferStateGLES& compute = *buffer->GetComputeState();
    DeviceStateGLES& state = m_DeviceState;
    // Earlier shader writes have to be ordered before the upload, or they could land on top of the
    // new data.
    IssueBarrierIfNeeded(kBarrierBufferUpdate, compute.lastGPUWrite);
    // Only a whole rewrite may move to fresh storage; a part keeps the rest of the contents.
    if (offset == 0 && size == total)
        buffer->EnsureDataBuffer(total);
    buffer->GetDataBuffer()->Upload(offset, size, data);
    compute.lastGPUWrite = state.barrierCounter;
    if (state.barrierStamps[kBarrierBufferUpdate] < compute.lastGPUWrite)
        state.pendingBarriers |= kBarrierBitsGLES[kBarrierBufferUpdate];
}

// Copies a range back to the CPU by mapping it for reading. If the buffer has no GL name or the
// mapping fails, the destination is left as it was, with no error raised here.
void GfxDeviceGLES::GetComputeBufferData(GfxBuffer* buffer, void* destination, size_t offset, size_t size)
{
    BufferGLES* gles = static_cast<BufferGLES*>(buffer);
    if (gles == nullptr || destination == nullptr || gles->GetGLName() == 0)
        return;
    // Makes kernel results visible to the mapping. A buffer without compute state carries no GPU
    // write stamp, so there is nothing to check.
    if (const ComputeBufferStateGLES* state = gles->GetComputeState())
        IssueBarrierIfNeeded(kBarrierBufferUpdate, state->lastGPUWrite);
    const void* mapped = m_Api.MapBuffer(gles->GetGLName(), kGLESBindCopyRead, offset, size, GL_MAP_READ_BIT);
    if (mapped == nullptr)
        return;
    std::memcpy(destination, mapped, size);
    m_Api.UnmapBuffer(gles->GetGLName(), kGLESBindCopyRead);
}

void GfxDeviceGLES::SetComputeBufferCounter(GfxBuffer* target, uint32_t value)
{
    BufferGLES* buffer = AsComputeBuffer(target);
    if (buffer == nullptr || buffer->GetCounterBuffer() == nullptr)
        return;
    // Written to the buffer's own counter even if a slot is live, so the value is there for a
    // later bind that loads from it. The slot gets the same value below, because a bound counter
    // is read from there.
    buffer->GetCounterBuffer()->Upload(0, kCounterSize, &value);
    const int slot = buffer->GetComputeState()->counterSlot;
    if (slot >= 0 && m_CounterOwners[slot] == buffer)
        m_CounterBuffer->Upload(size_t(slot) * kCounterSize, kCounterSize, &value);
}

// Copies the 4-byte count of one buffer into another on the GPU, with no readback. The count comes
// from the shared slot if the source owns one, otherwise from its own counter buffer.
void GfxDeviceGLES::CopyComputeBufferCount(GfxBuffer* sourceBuffer, GfxBuffer* destinationBuffer,
                                           uint32_t destinationOffset)
{
    BufferGLES* source = AsComputeBuffer(sourceBuffer);
    BufferGLES* destination = AsComputeBuffer(destinationBuffer);
    if (source == nullptr || destination == nullptr || source->GetCounterBuffer() == nullptr)
        return;
    // The whole counter has to fit: in a 16-byte destination, offset 12 is the last one accepted
    // and 13 is refused.
    if (size_t(destinationOffset) + kCounterSize > destination->GetDesc().size)
    {
        ErrorString(FormatString("CopyCount: offset %u leaves no room for the count in the destination buffer",
                                 destinationOffset));
        return;
    }
    const ComputeBufferStateGLES& from = *source->GetComputeState();
    IssueBarrierIfNeeded(kBarrierBufferUpdate, from.lastGPUWrite);
    IssueBarrierIfNeeded(kBarrierAtomicCounter, from.counterUse);
    IssueBarrierIfNeeded(kBarrierBufferUpdate, destination->GetComputeState()->lastGPUWrite);
    // A counter not bound yet is still in the buffer's own counter buffer.
    const bool inSlot = from.counterSlot >= 0 && m_CounterOwners[from.counterSlot] == source;
    if (inSlot)
        destination->GetDataBuffer()->CopySubData(*m_CounterBuffer, size_t(from.counterSlot) * kCounterSize,
                                                   destinationOffset, kCounterSize);
    else
        destination->GetDataBuffer()->CopySubData(*source->GetCounterBuffer(), 0, destinationOffset, kCounterSize);
}

// Random-write targets -----------------------------------------------------------------------

void GfxDeviceGLES::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    if (index < 0 || index >= kMaxRandomWriteTargets)
    {
        WarningString("Random write target index out of bounds");
        return;
    }
    // Only ever raised here, so the bind and clear loops can stop at the highest index in use. It
    // returns to -1 in ClearRandomWriteTargets.
    m_HighestRandomWriteTarget = std::max(m_HighestRandomWriteTarget, index);
    m_RandomWriteTextures[index] = texture;
    // A target is a texture or a buffer, never both. BindRandomWriteTargets looks at the texture
    // first, so the buffer setter clears the texture in the same way.
    m_RandomWriteBuffers[index] = nullptr;
}

void GfxDeviceGLES::SetRandomWriteTargetBuffer(int index, GfxBuffer* buffer)
{
    if (index < 0 || index >= kMaxRandomWriteTargets)
    {
        WarningString("Random write target index out of bounds");
        return;
    }
    m_HighestRandomWriteTarget = std::max(m_HighestRandomWriteTarget, index);
    m_RandomWriteBuffers[index] = buffer;
    m_RandomWriteTextures[index] = 0;
}

void GfxDeviceGLES::ClearRandomWriteTargets()
{
    for (int i = 0; i <= m_HighestRandomWriteTarget; ++i)
    {
        m_RandomWriteTextures[i] = 0;
        m_RandomWriteBuffers[i] = nullptr;
    }
    // At -1 the loops over targets run zero times, so draws without random writes cost nothing
    // there.
    m_HighestRandomWriteTarget = -1;
}
