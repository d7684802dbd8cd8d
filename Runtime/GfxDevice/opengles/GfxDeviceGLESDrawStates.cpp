// The draw state warm-up of the OpenGL ES device: each key of the data folder's
// list (DrawStateKeyGLES.h) drawn once, with each program made from the key's
// text, into a small offscreen target of the key's formats, with stand-in
// textures of the key's kinds and sampling and a small vertex buffer of its
// layout. The GL state it changes is put back afterwards and the state cache
// starts again, as after a native plug-in's event.

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DrawStateKeyGLES.h"
#include "Runtime/GfxDevice/opengles/GLESTranslation.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Warm-up starts in WarmUpDrawStates, which reads the list once and has AddDrawStates turn its
// lines into pending keys. DrawPendingDrawStates then saves the GL state, offers each pending key
// to DrawWarmUpState and drops the keys that report success. A key finds its programs by text hash
// in the map that RegisterProgram and UnregisterProgram maintain, so a key whose program is not
// registered yet stays pending for a later call. The GL objects of one key live only from the Make
// methods of WarmUpObjectsGLES to its Release.
constexpr int kTargetSide = 4;
constexpr int kTriangleTopology = 0;
constexpr int kTriangleVertices = 3;
// Bytes past the last vertex, so that an attribute's offset stays inside its buffer.
constexpr int kStreamPadding = 64;

// A stand-in texture's side: a power of two or not, as the key's texture.
int StandInSide(bool powerOfTwo)
{
    // Neither 4 nor 3 exceeds the 4 x 4 target by much work, yet 3 is enough to make a size that
    // is not a power of two.
    return powerOfTwo ? 4 : 3;
}

// Function, value mask, fail, depth-fail and pass operations, write mask; front, then back.
void SetStencil(const GLESEntryPoints& gl, const GLint* front, const GLint* back, int ref)
{
    // The reference value is a separate argument because GL sets it together with the function and
    // value mask, while neither six-value array holds it. Masks travel as GLint, and the cast
    // gives back the same bits: -1 becomes a mask with all bits set.
    gl.glStencilFuncSeparate(GL_FRONT, front[0], ref, GLuint(front[1]));
    gl.glStencilOpSeparate(GL_FRONT, front[2], front[3], front[4]);
    gl.glStencilFuncSeparate(GL_BACK, back[0], ref, GLuint(back[1]));
    gl.glStencilOpSeparate(GL_BACK, back[2], back[3], back[4]);
    gl.glStencilMask(GLuint(front[5]));
}

// The GL state outside the cache that the warm-up sets: read before, written back after.
struct SavedStateGLES
{
    // The blend array holds the four factors and then the two equations, the same order as the
    // key's blend array. Enable bits have no field here, since SetFixedFunction changes them
    // through the Enable and Disable of the API object.
    GLint blend[6], colorMask[4], depthFunc, depthWrite, cullFace, frontFace, viewport[4];
    // Both arrays follow the order SetStencil indexes, so the name tables in Save must keep that
    // order too.
    GLint stencilFront[6], stencilBack[6];

    // Has to run before the first key is drawn, because afterwards the queries would return a
    // key's values. One call serves the whole batch of keys.
    void Save(const GLESEntryPoints& gl)
    {
        const GLenum blendNames[] = {GL_BLEND_SRC_RGB,   GL_BLEND_DST_RGB,      GL_BLEND_SRC_ALPHA,
                                     GL_BLEND_DST_ALPHA, GL_BLEND_EQUATION_RGB, GL_BLEND_EQUATION_ALPHA};
        for (int i = 0; i < 6; ++i)
            gl.glGetIntegerv(blendNames[i], &blend[i]);
        gl.glGetIntegerv(GL_COLOR_WRITEMASK, colorMask);
        gl.glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
        gl.glGetIntegerv(GL_DEPTH_WRITEMASK, &depthWrite);
        gl.glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
        gl.glGetIntegerv(GL_FRONT_FACE, &frontFace);
        gl.glGetIntegerv(GL_VIEWPORT, viewport);
        const GLenum frontNames[] = {GL_STENCIL_FUNC,       GL_STENCIL_VALUE_MASK,       GL_STENCIL_FAIL,
                                     GL_STENCIL_PASS_DEPTH_FAIL, GL_STENCIL_PASS_DEPTH_PASS, GL_STENCIL_WRITEMASK};
        const GLenum backNames[] = {GL_STENCIL_BACK_FUNC,  GL_STENCIL_BACK_VALUE_MASK,  GL_STENCIL_BACK_FAIL,
                                    GL_STENCIL_BACK_PASS_DEPTH_FAIL, GL_STENCIL_BACK_PASS_DEPTH_PASS,
                                    GL_STENCIL_BACK_WRITEMASK};
        for (int i = 0; i < 6; ++i)
        {
            gl.glGetIntegerv(frontNames[i], &stencilFront[i]);
            gl.glGetIntegerv(backNames[i], &stencilBack[i]);
        }
    }

    // The stencil reference is not among the saved values, so the caller supplies it from the
    // device's own state.
    void Restore(const GLESEntryPoints& gl, int stencilRef) const
    {
        gl.glBlendFuncSeparate(blend[0], blend[1], blend[2], blend[3]);
        gl.glBlendEquationSeparate(blend[4], blend[5]);
        gl.glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
        gl.glDepthFunc(depthFunc);
        gl.glDepthMask(GLboolean(depthWrite));
        gl.glCullFace(cullFace);
        gl.glFrontFace(frontFace);
        gl.glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        SetStencil(gl, stencilFront, stencilBack, stencilRef);
    }
};

// Every capability in the key's list is switched either on or off, so nothing carries over from
// the key drawn before. Functions and masks of a disabled capability are left alone, since they
// have no effect on the draw.
void SetFixedFunction(GLESApi& api, const DrawStateKeyGLES& key)
{
    for (const GLESCap cap : kDrawStateKeyCaps)
    {
        if (key.caps & (1u << cap))
            api.Enable(cap);
        else
            api.Disable(cap);
    }
    // A scissor rectangle left from earlier rendering could lie outside the tiny target and cut
    // the triangle away.
    api.Disable(kGLESCapScissorTest);
    const GLESEntryPoints& gl = api.gl;
    if (key.caps & (1u << kGLESCapBlend))
    {
        gl.glBlendFuncSeparate(key.blend[0], key.blend[1], key.blend[2], key.blend[3]);
        gl.glBlendEquationSeparate(key.blend[4], key.blend[5]);
    }
    // Bits 0 to 3 are red, green, blue and alpha. A mask of 7 gives 1, 1, 1, 0: colour is written
    // and alpha is kept.
    gl.glColorMask(key.colorMask & 1, (key.colorMask >> 1) & 1, (key.colorMask >> 2) & 1, (key.colorMask >> 3) & 1);
    // With the depth test disabled GL neither compares nor writes depth, so both values can be
    // skipped.
    if (key.caps & (1u << kGLESCapDepthTest))
    {
        gl.glDepthFunc(key.depthFunc);
        gl.glDepthMask(GLboolean(key.depthWrite != 0));
    }
    if (key.caps & (1u << kGLESCapCullFace))
        gl.glCullFace(key.cullFace);
    gl.glFrontFace(key.frontFace);
    // The key's stencil array holds six front values followed by six back values, hence the offset
    // of 6.
    if (key.caps & (1u << kGLESCapStencilTest))
        SetStencil(gl, key.stencil, key.stencil + 6, 0);
    gl.glViewport(0, 0, kTargetSide, kTargetSide);
}

// A format the device can store, or RGBA8.
GfxFormat StorableFormat(const GLESApi& api, int32_t format)
{
    // An internal format of 0 in the translation table marks a format that cannot be stored.
    return api.translation->GetFormatDesc(GfxFormat(format)).internalFormat != 0 ? GfxFormat(format)
                                                                                 : kGfxFormatRGBA8UNorm;
}

// The GL objects a key's draw is made with.
struct WarmUpObjectsGLES
{
    GLESContextName framebuffer = {0, kGLESNoContext};
    // One slot more than the colour targets, for the depth or stencil buffer. The slots are filled
    // without gaps, and renderbufferCount tells Release how many are in use.
    uint32_t renderbuffers[DrawStateKeyGLES::kMaxColorTargets + 1] = {};
    int renderbufferCount = 0;
    // An entry of 0 means that no texture was made, and Release passes over it.
    uint32_t textures[DrawStateKeyGLES::kMaxTextures] = {};
    // Indexed by stream, not by attribute, so several attributes can share one entry and unused
    // streams leave zeros between the names.
    uint32_t buffers[DrawStateKeyGLES::kMaxAttributes] = {};

    // The framebuffer is bound before anything is attached, because glFramebufferRenderbuffer
    // works on the current binding and takes no framebuffer name.
    void MakeTarget(GLESApi& api, const DrawStateKeyGLES& key)
    {
        const GLESEntryPoints& gl = api.gl;
        framebuffer = api.GenFramebuffer();
        api.BindFramebuffer(0, framebuffer);
        GLenum drawBuffers[DrawStateKeyGLES::kMaxColorTargets] = {};
        for (int i = 0; i < key.colorTargetCount; ++i)
        {
            // OpenGL ES requires draw buffer i to be either colour attachment i or GL_NONE, so the
            // list follows the attachment order.
            drawBuffers[i] = GL_COLOR_ATTACHMENT0 + GLenum(i);
            // Colour and depth buffers all get the key's sample count; a framebuffer with
            // differing counts would be incomplete.
            const uint32_t color = api.CreateRenderbuffer(key.samples, StorableFormat(api, key.colorFormats[i]),
                                                          kTargetSide, kTargetSide);
            renderbuffers[renderbufferCount++] = color;
            gl.glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, drawBuffers[i], GL_RENDERBUFFER, color);
        }
        if (key.depthFormat != 0)
        {
            const GfxFormat format = GfxFormat(key.depthFormat);
            const uint32_t depth = api.CreateRenderbuffer(key.samples, format, kTargetSide, kTargetSide);
            renderbuffers[renderbufferCount++] = depth;
            // A format with depth alone goes to the depth attachment, one with both parts to the
            // combined attachment, and one with stencil alone to the stencil attachment.
            const GLenum attachment = !GfxFormatIsStencil(format) ? GL_DEPTH_ATTACHMENT
                                      : GfxFormatIsDepth(format)  ? GL_DEPTH_STENCIL_ATTACHMENT
                                                                  : GL_STENCIL_ATTACHMENT;
            gl.glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, attachment, GL_RENDERBUFFER, depth);
        }
        // A key without colour targets, as for a depth-only pass, still needs its draw buffer set,
        // and GL_NONE turns colour output off.
        const GLenum none = GL_NONE;
        if (key.colorTargetCount > 0)
            api.SetDrawBuffers(key.colorTargetCount, drawBuffers);
        else
            api.SetDrawBuffers(1, &none);
    }

    void MakeTextures(GLESApi& api, const DrawStateKeyGLES& key)
    {
        const bool samplerObjects = GetGraphicsCaps().gles.hasSamplerObjects;
        for (int i = 0; i < key.textureCount; ++i)
        {
            const DrawStateTextureGLES& texture = key.textures[i];
            const GLenum target = texture.target;
            const bool cube = target == GL_TEXTURE_CUBE_MAP;
            // Bit 0 of the shape stands for a power-of-two width, bit 1 for such a height and bit
            // 2 for mip levels. Shape 5 on a 2D texture gives 4 x 3 with mips. Cube faces must be
            // square, so a cube map is 4 x 4 whatever its bits.
            const int width = StandInSide(cube || (texture.shape & 1));
            const int height = cube ? width : StandInSide(texture.shape & 2);
            const int levels = (texture.shape & 4) ? CalculateMipMapCount3D(width, height, 1) : 1;
            textures[i] = api.CreateTexture(target, StorableFormat(api, texture.format), levels, 1, width, height, 1);
            api.BindTexture(texture.unit, textures[i], target);
            // A sampler object bound to the unit would override the texture's own parameters set
            // below, so the unit is cleared first.
            if (samplerObjects)
                api.BindSampler(texture.unit, 0);
            // glTexParameteri changes the texture bound to the active unit, so this unit must be
            // active before the calls.
            api.SetActiveTextureUnit(texture.unit);
            const GLESEntryPoints& gl = api.gl;
            gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, texture.minFilter);
            gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, texture.magFilter);
            gl.glTexParameteri(target, GL_TEXTURE_WRAP_S, texture.wrapS);
            gl.glTexParameteri(target, GL_TEXTURE_WRAP_T, texture.wrapT);
            gl.glTexParameteri(target, GL_TEXTURE_WRAP_R, texture.wrapR);
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, texture.compareMode);
        }
    }

    // One buffer a stream, its vertices spread over the unit square so that the triangle has an area.
    void MakeVertexStreams(GLESApi& api, const DrawStateKeyGLES& key)
    {
        // Attributes of one stream may name different strides; the largest decides how big the
        // stream's buffer gets.
        int strides[DrawStateKeyGLES::kMaxAttributes] = {};
        uint32_t used = 0;
        for (int i = 0; i < key.attributeCount; ++i)
        {
            const DrawStateAttributeGLES& attribute = key.attributes[i];
            strides[attribute.stream] = std::max(strides[attribute.stream], attribute.stride);
            used |= 1u << attribute.location;
        }
        for (int stream = 0; stream < DrawStateKeyGLES::kMaxAttributes; ++stream)
        {
            // A stream that no attribute gave a stride gets no buffer and keeps its 0.
            if (strides[stream] == 0)
                continue;
            // The array has room for three vertices of up to 1024 bytes plus the padding, which is
            // 784 floats. A larger stride would not fit.
            float vertices[(kTriangleVertices * 1024 + kStreamPadding) / sizeof(float)];
            // A stride of 32 gives (3 * 32 + 64) / 4 = 40 floats.
            const size_t floats = (size_t(kTriangleVertices * strides[stream]) + kStreamPadding) / sizeof(float);
            // The values repeat every five floats as 0, 0.5, 1, 0.25, 0.75, so neighbouring
            // vertices differ unless their distance is a multiple of five floats.
            for (size_t f = 0; f < floats; ++f)
                vertices[f] = float((f * 7) % 5) * 0.25f;
            buffers[stream] = api.CreateBuffer(kGLESBindArray, floats * sizeof(float), vertices, GL_STATIC_DRAW);
        }
        // Arrays still enabled by an earlier draw would be fetched from buffers that have nothing
        // to do with this key, so those the key does not use are switched off.
        for (int location = 0; location < kGLESMaxVertexAttributes; ++location)
            if ((api.enabledVertexAttribs & (1u << location)) && !(used & (1u << location)))
                api.DisableVertexAttrib(location);
        for (int i = 0; i < key.attributeCount; ++i)
        {
            const DrawStateAttributeGLES& attribute = key.attributes[i];
            api.SetVertexAttrib(attribute.location, buffers[attribute.stream], attribute.format, attribute.components,
                                attribute.stride, size_t(attribute.offset));
        }
    }

    // There is no destructor, so the owner has to call this once the draws are done. The
    // framebuffer goes last, together with the name of the one that was bound before the warm-up.
    void Release(GLESApi& api, GLESContextName restoredFramebuffer)
    {
        for (uint32_t& texture : textures)
            if (texture != 0)
                api.DeleteTexture(texture);
        for (uint32_t& buffer : buffers)
            if (buffer != 0)
                api.DeleteBuffer(buffer);
        for (int i = 0; i < renderbufferCount; ++i)
            api.DeleteRenderbuffer(renderbuffers[i]);
        api.DeleteFramebuffer(framebuffer, restoredFramebuffer);
    }
};
}  // namespace

void GfxDeviceGLES::RegisterProgram(GlslGpuProgramGLES& program)
{
    // Programs with identical text share a hash, and each keeps its own entry. The map holds a
    // bare pointer, so a program must be unregistered while it still exists and its hash is
    // unchanged.
    m_ProgramsByText.emplace(program.GetTextHash(), &program);
}

void GfxDeviceGLES::UnregisterProgram(GlslGpuProgramGLES& program)
{
    const auto [first, last] = m_ProgramsByText.equal_range(program.GetTextHash());
    // The hash can match several programs, so the pointer picks the entry. Erasing invalidates the
    // iterator, which is why the search ends there.
    for (auto it = first; it != last; ++it)
        if (it->second == &program)
        {
            m_ProgramsByText.erase(it);
            return;
        }
}

void GfxDeviceGLES::WarmUpDrawStates()
{
    if (!m_DrawStateListRead)
    {
        // Set before the file is touched, so a missing or unreadable list is not looked for again
        // on later calls.
        m_DrawStateListRead = true;
        const core::string path = AppendPathName(GetPlayerDataFolder(), kDrawStateListFileName);
        core::string list;
        // A data folder without a list has no draw states to warm up.
        if (!IsExistingFile(path))
            return;
        if (!ReadTextFile(list, path))
        {
            ErrorString(FormatString("The draw state list %s cannot be read", path.c_str()));
            return;
        }
        AddDrawStates(list.c_str());
    }
    // Without pending keys the GL state queries and the cache reset are avoided.
    if (!m_PendingDrawStates.empty())
        DrawPendingDrawStates();
}

// One faulty line makes the result false but does not stop the loop, so the readable lines around
// it are still queued. The list must be a zero-terminated string; an empty one adds nothing and
// returns true.
bool GfxDeviceGLES::AddDrawStates(const char* list)
{
    bool readable = true;
    int lineNumber = 0;
    for (const char* line = list; *line != '\0';)
    {
        const char* end = line;
        while (*end != '\0' && *end != '\n')
            ++end;
        // Counted before blank and comment lines are skipped, so the number in the message is the
        // line's place in the list.
        ++lineNumber;
        const core::string entry(line, size_t(end - line), kMemTempAlloc);
        // Steps over the newline, or stays on the terminating zero so that the loop ends after a
        // last line without a newline.
        line = *end == '\n' ? end + 1 : end;
        if (entry.empty() || entry[0] == '#')
            continue;
        DrawStateKeyGLES key;
        if (!ParseDrawStateKey(entry.c_str(), key))
        {
            ErrorString(FormatString("Line %d of the draw state list is not a draw state: %s", lineNumber,
                                     entry.c_str()));
            readable = false;
            continue;
        }
        m_PendingDrawStates.push_back(key);
    }
    return readable;
}

bool GfxDeviceGLES::DrawPendingDrawStates()
{
    // Read before any key binds its own target, so that each key's Release gets the original
    // binding.
    const GLESContextName restoredFramebuffer = m_Api.GetFramebufferBinding(0);
    SavedStateGLES saved;
    saved.Save(m_Api.gl);
    // The predicate returns false for a key without a registered program, and that key stays in
    // the list.
    std::erase_if(m_PendingDrawStates,
                  [&](const DrawStateKeyGLES& key) { return DrawWarmUpState(key, restoredFramebuffer); });
    // A negative reference in the device state is replaced by 0 for the restore.
    saved.Restore(m_Api.gl, std::max(m_DeviceState.stencilRef, 0));
    // The warm-up has put other programs in use, so the current one must select its variant again
    // at the next draw.
    if (m_CurrentProgram != nullptr)
        m_CurrentProgram->MarkVariantDirty();
    InvalidateState();
    return m_Api.CheckError("draw state warm-up", __FILE__, __LINE__);
}

bool GfxDeviceGLES::DrawWarmUpState(const DrawStateKeyGLES& key, GLESContextName restoredFramebuffer)
{
    const auto [first, last] = m_ProgramsByText.equal_range(key.program);
    // Leaves before any GL object is made, so waiting keys cost only a map lookup.
    if (first == last)
        return false;
    WarmUpObjectsGLES objects;
    objects.MakeTarget(m_Api, key);
    objects.MakeTextures(m_Api, key);
    objects.MakeVertexStreams(m_Api, key);
    SetFixedFunction(m_Api, key);
    // All programs with this text are drawn with the same objects and fixed-function state; only
    // the program changes between draws.
    for (auto it = first; it != last; ++it)
    {
        GlslGpuProgramGLES& program = *it->second;
        program.SelectInstancingVariant(key.instancingArraySize);
        const GlslProgramVariant* variant = program.GetCurrentVariant();
        // The selection may not yield the array size asked for, and drawing another size would
        // warm up a state the key does not describe.
        if (variant == nullptr || variant->glProgram == 0 || variant->instancingArraySize != key.instancingArraySize)
            continue;
        m_Api.UseProgram(variant->glProgram, false);
        // Drivers may finish compiling a program only at its first draw with a given state, so a
        // real draw is made and not just a bind.
        m_Api.DrawArrays(kTriangleTopology, 0, kTriangleVertices, 1);
        // The variant was chosen for the key, so a later real draw has to choose its own.
        program.MarkVariantDirty();
    }
    objects.Release(m_Api, restoredFramebuffer);
    // True means that a program with the text was found, even if no variant qualified, and the key
    // is then dropped.
    return true;
}
