// The GL layer's framebuffers, buffers, vertex attributes, draws and clears on
// the fake GL.

#include <cstdint>

#include "Runtime/GfxDevice/opengles/Tests/GLESApiOnFakeGL.h"

using GLESFramebuffers = GLESApiOnFakeGL;
using GLESBuffersAndDraws = GLESApiOnFakeGL;

TEST_F(GLESFramebuffers, BindingSkipsAndSharedTargets)
{
    api.cacheEnabled = false;
    api.BindFramebuffer(1, {0, api.contextHandle});
    EXPECT_TRUE(gl.calls.empty()) << "framebuffer 0 over a recorded 0 needs no call, even with the cache off";

    const GLESContextName framebuffer = api.GenFramebuffer();
    api.BindFramebuffer(1, framebuffer);
    EXPECT_EQ(NthCall(gl, "glBindFramebuffer")[0], GL_READ_FRAMEBUFFER);
    EXPECT_EQ(api.GetFramebufferBinding(0).name, 0u) << "separate targets keep the draw record";

    // Rebuild has to follow the capability change, because it remakes the translation tables from
    // the record. Binding 0 then clears the read record left by the part above, so the next bind
    // starts from 0 on both.
    Caps().gles.hasReadDrawFramebuffer = false;
    Rebuild();
    api.BindFramebuffer(1, {0, api.contextHandle});
    const GLESContextName other = api.GenFramebuffer();
    api.BindFramebuffer(1, other);
    EXPECT_EQ(api.GetFramebufferBinding(0).name, other.name) << "one shared target changes both records";

    gl.ClearCalls();
    // Framebuffer objects are not shared between GL contexts, so a name means something only
    // together with the context that made it. Here the name is the bound one but the context is
    // 0x1234, and the layer sends kGLESNoName rather than a number that may belong to a different
    // framebuffer.
    api.BindFramebuffer(0, {other.name, 0x1234});
    EXPECT_EQ(NthCall(gl, "glBindFramebuffer")[1], double(kGLESNoName)) << "another context's name is sent as -1";
}

TEST_F(GLESFramebuffers, DeletingABoundFramebufferBindsTheFallback)
{
    GLESContextName framebuffer = api.GenFramebuffer();
    api.BindFramebuffer(0, framebuffer);
    api.BindFramebuffer(1, framebuffer);
    // Binding the name as its own fallback would leave both records on a deleted framebuffer, so 0
    // goes to each instead. The call also overwrites the caller's name and context, which turns
    // the second deletion below into a no-op.
    api.DeleteFramebuffer(framebuffer, framebuffer);
    EXPECT_EQ(api.GetFramebufferBinding(0).name, 0u) << "a fallback equal to the deleted one becomes 0";
    EXPECT_EQ(api.GetFramebufferBinding(1).name, 0u);
    EXPECT_EQ(gl.CallCount("glDeleteFramebuffers"), 1);
    EXPECT_EQ(framebuffer.name, kGLESNoName);
    EXPECT_EQ(framebuffer.context, kGLESNoContext);
    gl.ClearCalls();
    api.DeleteFramebuffer(framebuffer, {0, 0});
    EXPECT_TRUE(gl.calls.empty());
}

TEST_F(GLESFramebuffers, ScaledMultisampleBlitGoesThroughTheIntermediate)
{
    const GLESContextName source = api.GenFramebuffer(), destination = api.GenFramebuffer(),
                          intermediate = api.GenFramebuffer();
    // The fake reports a multisampled read framebuffer, and the capability rules out resolving and
    // scaling in one blit. ES 3.0 rejects a multisample blit whose rectangles differ, hence the
    // two passes: 512 to 512 into the intermediate, then 512 to 256 into the destination.
    gl.integers[GL_SAMPLE_BUFFERS] = 1;
    Caps().gles.hasScaledResolve = false;
    api.BlitFramebuffer(source, kGLESReadBufferColor0, destination, intermediate, {0, 0, 512, 512},
                        {0, 0, 256, 256}, kGLESBlitColor);
    const auto blits = gl.ArgumentsOf("glBlitFramebuffer");
    ASSERT_EQ(blits.size(), 2u);
    EXPECT_EQ(blits[0][6], 512) << "resolved at the source size first";
    EXPECT_EQ(blits[0][9], GL_NEAREST);
    EXPECT_EQ(blits[1][6], 256);
    EXPECT_EQ(blits[1][9], GL_LINEAR);
    EXPECT_EQ(NthCall(gl, "glReadBuffer")[0], GL_COLOR_ATTACHMENT0);
    EXPECT_EQ(api.GetFramebufferBinding(0).name, 0u) << "both bindings are restored";
    EXPECT_EQ(api.GetFramebufferBinding(1).name, 0u);

    gl.ClearCalls();
    // Equal 64x64 rectangles need no scaling, so one blit is enough although the source still
    // counts as multisampled. GL accepts only GL_NEAREST when depth is in the mask; a linear
    // filter would fail the whole blit.
    api.BlitFramebuffer(source, kGLESReadBufferKeep, destination, intermediate, {0, 0, 64, 64}, {0, 0, 64, 64},
                        kGLESBlitDepth);
    ASSERT_EQ(gl.CallCount("glBlitFramebuffer"), 1);
    EXPECT_EQ(NthCall(gl, "glBlitFramebuffer")[8], GL_DEPTH_BUFFER_BIT);
    EXPECT_EQ(NthCall(gl, "glBlitFramebuffer")[9], GL_NEAREST);
    EXPECT_EQ(gl.CallCount("glReadBuffer"), 0) << "index 1 leaves the read buffer alone";
}

TEST_F(GLESFramebuffers, RenderbuffersAndClears)
{
    Caps().hasMSAA = true;
    uint32_t renderbuffer = api.CreateRenderbuffer(4, kGfxFormatD24UIntS8UInt, 32, 16);
    EXPECT_EQ(NthCall(gl, "glRenderbufferStorageMultisample")[1], 4);
    EXPECT_EQ(NthCall(gl, "glBindRenderbuffer", 1)[1], 0) << "unbound afterwards";
    api.DeleteRenderbuffer(renderbuffer);
    EXPECT_EQ(renderbuffer, kGLESNoName);

    gl.ClearCalls();
    const float color[4] = {0, 0, 0, 1};
    api.Clear(0, color, true, 0, 1);
    EXPECT_TRUE(gl.calls.empty());
    // glClear obeys the colour mask, so the mask has to be narrowed before the clear and set again
    // after it. The first recorded mask has red off and alpha on; without the second glColorMask,
    // later draws would write through the narrowed mask.
    api.Clear(GL_COLOR_BUFFER_BIT, color, true, 0, 1);
    EXPECT_EQ(gl.calls, (std::vector<std::string>{"glColorMask", "glClearColor", "glClear", "glColorMask"}));
    EXPECT_EQ(NthCall(gl, "glColorMask")[0], 0);
    EXPECT_EQ(NthCall(gl, "glColorMask")[3], 1);
}

TEST_F(GLESBuffersAndDraws, UploadTargetsAndDeletionUnbinding)
{
    Caps().gles.bufferUploadTarget = 2;
    Caps().gles.useOwnBufferTarget = false;
    EXPECT_EQ(api.BindBuffer(5, kGLESBindElementArray), GLenum(GL_COPY_WRITE_BUFFER));
    // With upload target 2 and this flag off, index buffers go through the copy-write binding,
    // which leaves the vertex array's state alone. The element array binding is part of the vertex
    // array object, so using it must be noted in vertexInputChanged.
    Caps().gles.useOwnBufferTarget = true;
    EXPECT_EQ(api.BindBuffer(5, kGLESBindElementArray), GLenum(GL_ELEMENT_ARRAY_BUFFER)) << "Mali keeps its target";
    EXPECT_TRUE(api.vertexInputChanged);

    uint32_t buffer = 9;
    api.BindUniformBuffer(5, buffer);
    gl.ClearCalls();
    api.BindUniformBuffer(5, buffer);
    EXPECT_TRUE(gl.calls.empty());
    // Slot 5 is the one that recorded buffer 9, so deletion first binds 0 there and then deletes,
    // two calls in all. Had the record kept 9, a later buffer given the same name could be taken
    // for already bound and its bind skipped.
    api.DeleteBuffer(buffer);
    ASSERT_EQ(gl.calls.size(), 2u);
    EXPECT_EQ(gl.calls[0], "glBindBufferBase");
    EXPECT_EQ(NthCall(gl, "glBindBufferBase"), (std::vector<double>{GL_UNIFORM_BUFFER, 5, 0}));
    EXPECT_EQ(gl.calls[1], "glDeleteBuffers");
    EXPECT_EQ(buffer, kGLESNoName);
}

// Stride 0 makes the offset a selector for a constant rather than a position in the buffer: as
// float, 0 gives (0, 0, -1, 0) and 12 gives (1, 0, 0, -1). Colour offset 6 is none of 0, 4 and 8
// and yields zeros.
TEST_F(GLESBuffersAndDraws, ConstantAttributesByFormatAndOffset)
{
    struct Case
    {
        int format;
        size_t offset;
        float value[4];
    };
    const Case cases[] = {{kChannelFormatFloat, 0, {0, 0, -1, 0}}, {kChannelFormatFloat, 12, {1, 0, 0, -1}},
                          {kChannelFormatColor, 0, {0, 0, 0, 1}},  {kChannelFormatColor, 4, {1, 0, 0, 0}},
                          {kChannelFormatColor, 8, {1, 1, 1, 1}},  {kChannelFormatColor, 6, {0, 0, 0, 0}}};
    for (const Case& c : cases)
    {
        api.SetVertexAttrib(2, 7, kChannelFormatFloat, 3, 12, 0);
        gl.ClearCalls();
        api.SetVertexAttrib(2, 7, c.format, 4, 0, c.offset);
        EXPECT_EQ(gl.CallCount("glDisableVertexAttribArray"), 1) << "stride 0 reads no array";
        const std::vector<double> call = NthCall(gl, "glVertexAttrib4fv");
        ASSERT_EQ(call.size(), 2u);
        // The fake stores arguments as doubles, which hold integers exactly up to 2^53, so the
        // pointer can be turned back. The four floats are read after the call has returned, so the
        // layer must pass storage that outlives it.
        const float* value = reinterpret_cast<const float*>(uintptr_t(call[1]));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(value[i], c.value[i]) << c.format << " at " << c.offset;
    }
    gl.ClearCalls();
    api.SetVertexAttrib(1, 7, kChannelFormatUInt8, 4, 16, 8);
    EXPECT_EQ(gl.CallCount("glVertexAttribIPointer"), 1) << "integer formats";
    gl.ClearCalls();
    api.SetVertexAttrib(1, 7, kChannelFormatUInt8, 4, 16, 8);
    EXPECT_TRUE(gl.calls.empty()) << "an equal record issues nothing";
}

TEST_F(GLESBuffersAndDraws, IndexedDrawsByCapability)
{
    Caps().gles.hasDrawElementsBaseVertex = false;
    Caps().has32BitIndices = true;
    api.DrawElements(0, 64, 30, 10, 1, 2);
    EXPECT_EQ(gl.CallCount("glDrawElementsBaseVertex"), 0);
    EXPECT_EQ(NthCall(gl, "glDrawElements"), (std::vector<double>{GL_TRIANGLES, 30, GL_UNSIGNED_SHORT, 64}))
        << "the base vertex is dropped";

    Caps().gles.hasDrawElementsBaseVertex = true;
    api.DrawElements(1, 0, 30, 10, 1, 4);
    EXPECT_EQ(NthCall(gl, "glDrawElementsBaseVertex"),
              (std::vector<double>{GL_TRIANGLE_STRIP, 30, GL_UNSIGNED_INT, 0, 10}));

    Caps().has32BitIndices = false;
    gl.ClearCalls();
    LogCapture log;
    api.DrawElements(0, 0, 3, 0, 1, 4);
    EXPECT_TRUE(gl.calls.empty());
    EXPECT_TRUE(log.HasMessage("OpenGL: GPU does not support 32 bit mesh index buffers; skipped draw call"));

    Caps().shaderCaps |= kGfxCapsInstancing;
    api.currentProgramUsesPatches = 1;
    api.DrawArrays(5, 0, 3, 4);
    EXPECT_EQ(NthCall(gl, "glDrawArraysInstanced"), (std::vector<double>{GL_PATCHES, 0, 3, 4}));
}

TEST_F(GLESBuffersAndDraws, IndirectAndComputeBindingsAreCached)
{
    // Buffer 21 feeds both indirect draws and 22 both dispatches. Draw and dispatch arguments have
    // separate GL binding points, so four calls cost two binds: the second use of each buffer
    // finds it recorded.
    api.DrawArraysIndirect(0, 21, 16);
    api.DrawElementsIndirect(3, 21, 32, 4);
    api.DispatchComputeIndirect(22, 8);
    api.DispatchComputeIndirect(22, 8);
    EXPECT_EQ(gl.CallCount("glBindBuffer"), 2) << "one bind per target";
    EXPECT_EQ(NthCall(gl, "glDrawElementsIndirect"), (std::vector<double>{GL_LINES, GL_UNSIGNED_INT, 32}));

    api.currentProgramUsesPatches = 1;
    api.DrawArraysIndirect(0, 21, 0);
    EXPECT_EQ(NthCall(gl, "glDrawArraysIndirect", 1)[0], GL_TRIANGLES) << "indirect draws keep the topology's mode";
    api.DrawCapturedArrays(5, 9);
    EXPECT_EQ(NthCall(gl, "glBeginTransformFeedback")[0], GL_PATCHES);
    api.currentProgramUsesPatches = 0;

    gl.ClearCalls();
    Caps().gles.hasCopyBuffer = true;
    Caps().gles.bufferUploadTarget = 2;
    api.CopyBufferSubData(3, 4, 8, 16, 32);
    EXPECT_EQ(NthCall(gl, "glCopyBufferSubData"), (std::vector<double>{GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 8, 16, 32}));
    // Mapping with the invalidate flag leaves the old contents of the range undefined, so the
    // clear has to write all 16 bytes before unmapping.
    api.ClearBuffer(4, kGLESBindArray, 0, 16);
    EXPECT_EQ(NthCall(gl, "glMapBufferRange")[3], GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    EXPECT_EQ(gl.mapped[0], 0) << "the range is zeroed";
    EXPECT_EQ(gl.CallCount("glUnmapBuffer"), 1);

    const GLESContextName vertexArray = api.GenVertexArray();
    api.BindVertexArray(vertexArray);
    gl.ClearCalls();
    api.BindVertexArray(vertexArray);
    EXPECT_TRUE(gl.calls.empty());
    api.BindVertexArray({vertexArray.name, 0x77});
    EXPECT_EQ(NthCall(gl, "glBindVertexArray")[0], double(kGLESNoName)) << "another context's name is never bound";
}
