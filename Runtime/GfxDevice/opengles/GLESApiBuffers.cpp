// The GL layer's buffer, vertex input, draw and dispatch operations, with
// cached buffer bindings and the upload-target rule.

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/GfxDevice/opengles/GLESTranslation.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Indexed by GLESBufferBinding 0..9, so the order must follow that enum. BindBuffer, UnbindBuffer,
// BindCachedBuffer and DeleteBuffer index this table and bufferBinding with the same number;
// moving one entry alone would record a bind under the wrong target.
constexpr GLenum kBufferTargets[kGLESBufferTargetCount] = {
    GL_ELEMENT_ARRAY_BUFFER,       GL_ARRAY_BUFFER,   GL_COPY_WRITE_BUFFER,         GL_COPY_READ_BUFFER,
    GL_DISPATCH_INDIRECT_BUFFER,   GL_DRAW_INDIRECT_BUFFER, GL_UNIFORM_BUFFER, GL_TRANSFORM_FEEDBACK_BUFFER,
    GL_SHADER_STORAGE_BUFFER,      GL_ATOMIC_COUNTER_BUFFER};

// DeleteBuffer stores kGLESNoName into the caller's variable, so this test turns a second delete
// of the same variable into a no-op.
bool IsValidBufferName(uint32_t name)
{
    return name != 0 && name != kGLESNoName;
}

// The target index uploads go through: the capability's upload target, unless
// the GPU updates buffers through their own target.
int UploadTargetIndex(int targetIndex)
{
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    // An upload target of 0 reads as "none set", so the element array, whose index is 0, can't be
    // chosen as the shared one. With an upload target of 2, a request for index 1 goes through
    // GL_COPY_WRITE_BUFFER and leaves the GL_ARRAY_BUFFER binding alone.
    if (gles.useOwnBufferTarget || gles.bufferUploadTarget == 0)
        return targetIndex;
    return gles.bufferUploadTarget;
}

// With a buffer bound, GL reads these pointer parameters as byte offsets into that buffer; the
// result must not be dereferenced.
const void* OffsetPointer(size_t offset)
{
    return reinterpret_cast<const void*>(offset);
}
} // namespace

// Bindings ---------------------------------------------------------------------------

GLenum GLESApi::BindBuffer(uint32_t name, int targetIndex)
{
    const int index = UploadTargetIndex(targetIndex);
    BindCachedBuffer(index, name);
    // May differ from the target asked for. Callers must pass this value to the GL call that
    // follows, or they would work on whatever buffer is bound at the requested target.
    return kBufferTargets[index];
}

// Undoes a BindBuffer of the same index, because both take the same redirection. The cache isn't
// consulted: the GL call is made even when the record is already 0.
void GLESApi::UnbindBuffer(int targetIndex)
{
    const int index = UploadTargetIndex(targetIndex);
    bufferBinding[index] = 0;
    gl.glBindBuffer(kBufferTargets[index], 0);
}

// Takes no upload redirection: indexed draws read their indices from GL_ELEMENT_ARRAY_BUFFER
// itself.
void GLESApi::BindElementArrayBuffer(uint32_t name)
{
    BindCachedBuffer(kGLESBindElementArray, name);
}

// The record is written with the cache off too, so it is current once the cache is turned on.
// Callers that need one exact target come here directly instead of through BindBuffer.
bool GLESApi::BindCachedBuffer(int index, uint32_t name)
{
    if (cacheEnabled && bufferBinding[index] == name)
        return false;
    bufferBinding[index] = name;
    gl.glBindBuffer(kBufferTargets[index], name);
    // Reached on a real bind only; a call the cache skipped leaves the flag as it was.
    if (index == kGLESBindElementArray)
        vertexInputChanged = true;
    return true;
}

void GLESApi::BindIndexedBuffer(GLenum target, int first, int slot, uint32_t name)
{
    // Each indexed target has its own run of records. Storage slot 3, for example, is record 74 +
    // 3 = 77.
    uint32_t& recorded = bufferBinding[first + slot];
    if (cacheEnabled && recorded == name)
        return;
    recorded = name;
    gl.glBindBufferBase(target, GLuint(slot), name);
}

void GLESApi::BindUniformBuffer(int slot, uint32_t name)
{
    // The runs lie end to end in bufferBinding: uniform 6..69, transform feedback 70..73, storage
    // 74..97, atomic counters 98..105. Without the range check, uniform slot 64 would overwrite
    // record 70, which belongs to transform feedback slot 0. Slots out of range are ignored
    // without a message, here and in the three methods below.
    if (slot >= 0 && slot < kGLESMaxUniformBufferBindings)
        BindIndexedBuffer(GL_UNIFORM_BUFFER, kGLESBindUniformFirst, slot, name);
}

void GLESApi::BindTransformFeedbackBuffer(int slot, uint32_t name)
{
    if (slot >= 0 && slot < kGLESMaxTransformFeedbackBindings)
        BindIndexedBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, kGLESBindTransformFeedbackFirst, slot, name);
}

void GLESApi::BindStorageBuffer(int slot, uint32_t name)
{
    if (slot >= 0 && slot < kGLESMaxStorageBufferBindings)
        BindIndexedBuffer(GL_SHADER_STORAGE_BUFFER, kGLESBindShaderStorageFirst, slot, name);
}

void GLESApi::BindAtomicCounterBuffer(int slot, uint32_t name)
{
    if (slot >= 0 && slot < kGLESMaxAtomicCounterBindings)
        BindIndexedBuffer(GL_ATOMIC_COUNTER_BUFFER, kGLESBindAtomicCounterFirst, slot, name);
}

// Contents -----------------------------------------------------------------------------

uint32_t GLESApi::CreateBuffer(int targetIndex, size_t size, const void* data, GLenum usage)
{
    GLuint name = 0;
    gl.glGenBuffers(1, &name);
    // glGenBuffers only reserves a name; the first bind makes it a buffer object. The new buffer
    // stays bound at the upload target on return. Null data allocates the size with undefined
    // contents.
    const GLenum target = BindBuffer(name, targetIndex);
    gl.glBufferData(target, GLsizeiptr(size), data, usage);
    return name;
}

void GLESApi::BufferData(uint32_t name, int targetIndex, size_t size, const void* data, GLenum usage)
{
    // BindBuffer runs while the arguments are evaluated, so the buffer is bound before GL sees the
    // call. This replaces the whole storage, whereas BufferSubData writes inside the existing one
    // and must stay within its size.
    gl.glBufferData(BindBuffer(name, targetIndex), GLsizeiptr(size), data, usage);
}

void GLESApi::BufferSubData(uint32_t name, int targetIndex, size_t offset, size_t size, const void* data)
{
    gl.glBufferSubData(BindBuffer(name, targetIndex), GLintptr(offset), GLsizeiptr(size), data);
}

void* GLESApi::MapBuffer(uint32_t name, int targetIndex, size_t offset, size_t length, GLbitfield access)
{
    // The pointer returned addresses the byte at offset, not the start of the buffer, and is null
    // when GL can't map the range.
    return gl.glMapBufferRange(BindBuffer(name, targetIndex), GLintptr(offset), GLsizeiptr(length), access);
}

void GLESApi::UnmapBuffer(uint32_t name, int targetIndex)
{
    gl.glUnmapBuffer(BindBuffer(name, targetIndex));
}

void GLESApi::FlushMappedBuffer(uint32_t name, int targetIndex, size_t offset, size_t length)
{
    // GL counts this offset from the start of the mapped range. For a range mapped at 256,
    // flushing from buffer byte 320 takes offset 64. The mapping must have been made with
    // GL_MAP_FLUSH_EXPLICIT_BIT.
    gl.glFlushMappedBufferRange(BindBuffer(name, targetIndex), GLintptr(offset), GLsizeiptr(length));
}

void GLESApi::CopyBufferSubData(uint32_t source, uint32_t destination, size_t sourceOffset,
                                size_t destinationOffset, size_t size)
{
    // The write side may be redirected to the upload target, hence the returned value in the copy
    // call. The read side is bound without redirection, since the copy names GL_COPY_READ_BUFFER
    // outright.
    const GLenum writeTarget = BindBuffer(destination, kGLESBindCopyWrite);
    BindCachedBuffer(kGLESBindCopyRead, source);
    gl.glCopyBufferSubData(GL_COPY_READ_BUFFER, writeTarget, GLintptr(sourceOffset), GLintptr(destinationOffset),
                           GLsizeiptr(size));
}

void GLESApi::ClearBuffer(uint32_t name, int targetIndex, size_t offset, size_t length)
{
    // The old bytes of the range may be discarded because the memset overwrites all of them. It
    // starts at data itself, as the mapping already begins at offset.
    void* data = MapBuffer(name, targetIndex, offset, length, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    if (data)
        std::memset(data, 0, length);
    UnmapBuffer(name, targetIndex);
}

void GLESApi::DeleteBuffer(uint32_t& name)
{
    if (!IsValidBufferName(name))
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The records must be cleared before the delete because GL may hand out the name again. If
    // record 1 still held name 7 and a new buffer were also named 7, BindCachedBuffer would take
    // it as bound and skip the call.
    auto unbind = [&](int index) {
        if (bufferBinding[index] != name)
            return;
        bufferBinding[index] = 0;
        gl.glBindBuffer(kBufferTargets[index], 0);
    };
    unbind(kGLESBindArray);
    if (bufferBinding[kGLESBindElementArray] == name)
    {
        unbind(kGLESBindElementArray);
        vertexInputChanged = true;
    }
    // Targets that depend on a capability are touched only where the device has it, as binding to
    // an unknown target raises a GL error.
    if (caps.gles.hasCopyBuffer)
    {
        unbind(kGLESBindCopyRead);
        unbind(kGLESBindCopyWrite);
    }
    if (caps.shaderCaps & kGfxCapsCompute)
        unbind(kGLESBindDispatchIndirect);
    if (caps.gles.hasDrawIndirect)
        unbind(kGLESBindDrawIndirect);
    // One buffer can sit in several slots, so the scan doesn't stop at the first match.
    auto unbindSlots = [&](GLenum target, int first, int count) {
        for (int slot = 0; slot < count; ++slot)
            if (bufferBinding[first + slot] == name)
            {
                bufferBinding[first + slot] = 0;
                gl.glBindBufferBase(target, GLuint(slot), 0);
            }
    };
    unbindSlots(GL_UNIFORM_BUFFER, kGLESBindUniformFirst, kGLESMaxUniformBufferBindings);
    unbindSlots(GL_TRANSFORM_FEEDBACK_BUFFER, kGLESBindTransformFeedbackFirst, kGLESMaxTransformFeedbackBindings);
    unbindSlots(GL_SHADER_STORAGE_BUFFER, kGLESBindShaderStorageFirst, kGLESMaxStorageBufferBindings);
    unbindSlots(GL_ATOMIC_COUNTER_BUFFER, kGLESBindAtomicCounterFirst, kGLESMaxAtomicCounterBindings);
    gl.glDeleteBuffers(1, &name);
    name = kGLESNoName;
}

// Vertex input ----------------------------------------------------------------------------

GLESContextName GLESApi::GenVertexArray()
{
    GLuint name = 0;
    gl.glGenVertexArrays(1, &name);
    // Vertex array objects aren't shared between contexts, so the name is kept with the context
    // that made it.
    return {name, contextHandle};
}

void GLESApi::BindVertexArray(GLESContextName vertexArray)
{
    // Name 0 is the default vertex array whatever context it is tagged with, so two zeros match
    // without comparing contexts.
    if (cacheEnabled && ((vertexArray.name == 0 && vertexArrayBinding.name == 0) ||
                         (vertexArray.name == vertexArrayBinding.name && vertexArray.context == vertexArrayBinding.context)))
        return;
    vertexArrayBinding = vertexArray;
    // Another context may have used the same number for a different object. Passing kGLESNoName
    // keeps a foreign name from selecting this context's object of that number.
    const bool foreign = vertexArray.name != 0 && vertexArray.context != contextHandle;
    gl.glBindVertexArray(foreign ? kGLESNoName : GLuint(vertexArray.name));
}

bool GLESApi::IsVertexArray(GLESContextName vertexArray)
{
    const bool foreign = vertexArray.context != contextHandle;
    return gl.glIsVertexArray(foreign ? kGLESNoName : GLuint(vertexArray.name)) != GL_FALSE;
}

void GLESApi::SetVertexAttrib(int attribute, uint32_t buffer, int format, int components, int stride, size_t offset)
{
    if (attribute < 0 || attribute >= kGLESMaxVertexAttributes || format < 0 || format >= kChannelFormatCount)
        return;
    const uint32_t bit = 1u << attribute;
    // Stride 0 means a constant here, unlike in GL, where it means tightly packed. The array has
    // to be disabled for the attribute to read the constant set at the end.
    if (stride == 0)
        DisableVertexAttrib(attribute);
    else if (!(cacheEnabled && (enabledVertexAttribs & bit)))
    {
        enabledVertexAttribs |= bit;
        gl.glEnableVertexAttribArray(GLuint(attribute));
    }

    GLESVertexAttrib& record = vertexAttrib[attribute];
    const GLESVertexAttrib wanted = {buffer, uint16_t(format), uint8_t(components), stride, offset};
    // Enabling is settled before this test, so the early return skips only the pointer or constant
    // call.
    if (cacheEnabled && record.buffer == wanted.buffer && record.format == wanted.format &&
        record.components == wanted.components && record.stride == wanted.stride && record.offset == wanted.offset)
        return;
    record = wanted;

    // glVertexAttribPointer captures the buffer bound to GL_ARRAY_BUFFER at the time of the call,
    // so this bind must come first and must not be redirected to the upload target.
    BindCachedBuffer(kGLESBindArray, buffer);
    const GLESVertexFormatDesc& desc = translation->GetVertexFormat(format);
    if (stride != 0)
    {
        if (desc.flags & kGLESVertexFormatInteger)
            gl.glVertexAttribIPointer(GLuint(attribute), components, desc.type, stride, OffsetPointer(offset));
        else
            gl.glVertexAttribPointer(GLuint(attribute), components, desc.type,
                                     (desc.flags & kGLESVertexFormatNormalized) ? GL_TRUE : GL_FALSE, stride,
                                     OffsetPointer(offset));
        return;
    }
    // A constant: the default a missing channel of this format and slot reads.
    static const float kDefaults[6][4] = {{0, 0, -1, 0}, {1, 0, 0, -1}, {0, 0, 0, 1},
                                          {1, 0, 0, 0},  {1, 1, 1, 1},  {0, 0, 0, 0}};
    // The offset picks the row. A float format gives {0, 0, -1, 0} at offset 0 and {1, 0, 0, -1}
    // elsewhere. Other formats use rows 2, 3 and 4 for offsets 0, 4 and 8, so offset 8 gives {1,
    // 1, 1, 1}, and row 5, all zeros, for the rest.
    int choice;
    if (format == kChannelFormatFloat)
        choice = offset == 0 ? 0 : 1;
    else
        choice = offset == 0 ? 2 : offset == 4 ? 3 : offset == 8 ? 4 : 5;
    gl.glVertexAttrib4fv(GLuint(attribute), kDefaults[choice]);
}

void GLESApi::DisableVertexAttrib(int attribute)
{
    if (attribute < 0 || attribute >= kGLESMaxVertexAttributes)
        return;
    const uint32_t bit = 1u << attribute;
    // Returning here keeps the record of a constant, so setting the same constant again is
    // skipped.
    if (cacheEnabled && !(enabledVertexAttribs & bit))
        return;
    enabledVertexAttribs &= ~bit;
    // A zeroed record has stride 0 and can't equal a real array, so the next SetVertexAttrib with
    // a stride specifies the pointer again.
    std::memset(&vertexAttrib[attribute], 0, sizeof(vertexAttrib[attribute]));
    gl.glDisableVertexAttribArray(GLuint(attribute));
}

// Draws and dispatches -------------------------------------------------------------------------

GLenum GLESApi::DrawMode(int topology) const
{
    // A program with tessellation stages accepts patches only, so the flag kept with the current
    // program overrides the topology asked for.
    return currentProgramUsesPatches ? GLenum(GL_PATCHES) : TranslateTopology(topology);
}

void GLESApi::DrawArrays(int topology, int first, int count, int instances)
{
    const GLenum mode = DrawMode(topology);
    // Counts of 0 and 1 both take the plain draw.
    if (instances > 1 && (GetGraphicsCaps().shaderCaps & kGfxCapsInstancing))
        gl.glDrawArraysInstanced(mode, first, count, instances);
    else
        gl.glDrawArrays(mode, first, count);
}

void GLESApi::DrawElements(int topology, size_t indexOffset, int count, int baseVertex, int instances, int indexSize)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Checked before any GL call, so a skipped draw changes no state.
    if (indexSize == 4 && !caps.has32BitIndices)
    {
        WarningString("OpenGL: GPU does not support 32 bit mesh index buffers; skipped draw call");
        return;
    }
    const GLenum mode = DrawMode(topology);
    const GLenum type = indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    const bool instanced = instances > 1 && (caps.shaderCaps & kGfxCapsInstancing);
    // Bytes into the bound element array buffer, which the caller binds beforehand. Starting at
    // index 6 of a 2-byte buffer takes offset 12.
    const void* offset = OffsetPointer(indexOffset);
    if (baseVertex != 0 && caps.gles.hasDrawElementsBaseVertex)
    {
        if (instanced)
            gl.glDrawElementsInstancedBaseVertex(mode, count, type, offset, instances, baseVertex);
        else
            gl.glDrawElementsBaseVertex(mode, count, type, offset, baseVertex);
    }
    else if (instanced)
        gl.glDrawElementsInstanced(mode, count, type, offset, instances);
    else
        gl.glDrawElements(mode, count, type, offset);
}

void GLESApi::DrawCapturedArrays(int topology, int count)
{
    const GLenum mode = DrawMode(topology);
    // The capture and the draw share one mode because GL rejects a draw whose primitive type
    // doesn't fit the active capture. The buffers that receive the output must be bound before
    // this call.
    gl.glBeginTransformFeedback(mode);
    gl.glDrawArrays(mode, 0, count);
    gl.glEndTransformFeedback();
}

void GLESApi::DrawArraysIndirect(int topology, uint32_t buffer, size_t offset)
{
    // GL reads the draw's parameters from GL_DRAW_INDIRECT_BUFFER, so this bind skips the upload
    // redirection. The offset is in bytes and must be a multiple of 4.
    BindCachedBuffer(kGLESBindDrawIndirect, buffer);
    gl.glDrawArraysIndirect(TranslateTopology(topology), OffsetPointer(offset));
}

void GLESApi::DrawElementsIndirect(int topology, uint32_t buffer, size_t offset, int indexSize)
{
    BindCachedBuffer(kGLESBindDrawIndirect, buffer);
    gl.glDrawElementsIndirect(TranslateTopology(topology), indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                              OffsetPointer(offset));
}

void GLESApi::DispatchCompute(int x, int y, int z)
{
    // Counts of work groups, not of shader invocations; the group size is set in the shader.
    gl.glDispatchCompute(GLuint(x), GLuint(y), GLuint(z));
}

void GLESApi::DispatchComputeIndirect(uint32_t buffer, size_t offset)
{
    BindCachedBuffer(kGLESBindDispatchIndirect, buffer);
    // Takes the offset as an integer, where the indirect draws take it as a pointer.
    gl.glDispatchComputeIndirect(GLintptr(offset));
}
