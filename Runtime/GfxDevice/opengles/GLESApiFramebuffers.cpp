// The GL layer's framebuffer operations: context-tagged framebuffer names,
// cached binding, blits with an intermediate resolve, draw buffers,
// renderbuffers and clears.

#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/GfxDevice/opengles/GLESTranslation.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
constexpr GLenum kGLScaledResolveNicest = 0x90BB;
// The default binding a deleted framebuffer hands over to.
constexpr GLESContextName kNoBlitFramebuffer = {0, ~0ull};

// Both parts must match, as two contexts can each have a framebuffer of the same number. Name 0
// under different tags doesn't match here, so BindFramebuffer tests for it separately.
bool SameName(const GLESContextName& a, const GLESContextName& b)
{
    return a.name == b.name && a.context == b.context;
}

GLenum ReadBufferEnum(int index)
{
    if (index == kGLESReadBufferBack)
        return GL_BACK;
    // Value 5, for example, gives 5 - 3 = 2, colour attachment 2. Values above 10 fall through to
    // GL_NONE.
    if (index >= kGLESReadBufferColor0 && index < kGLESReadBufferColor0 + 8)
        return GL_COLOR_ATTACHMENT0 + GLenum(index - kGLESReadBufferColor0);
    return GL_NONE;
}

GLbitfield BlitMaskBits(int mask)
{
    switch (mask)
    {
    case kGLESBlitDepth: return GL_DEPTH_BUFFER_BIT;
    case kGLESBlitStencil: return GL_STENCIL_BUFFER_BIT;
    case kGLESBlitColorDepth: return GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    default: return GL_COLOR_BUFFER_BIT;
    }
}
} // namespace

GLESContextName GLESApi::GenFramebuffer()
{
    GLuint name = 0;
    gl.glGenFramebuffers(1, &name);
    // Framebuffer objects belong to one context, so the name carries its owner's handle for the
    // checks in BindFramebuffer and DeleteFramebuffer.
    return {name, contextHandle};
}

void GLESApi::BindFramebuffer(int point, GLESContextName framebuffer)
{
    GLESContextName& recorded = framebufferBinding[point];
    // Skipped even with the cache off.
    if ((framebuffer.name == 0 && recorded.name == 0) || SameName(framebuffer, recorded))
        return;
    const GLenum target = translation->GetFramebufferTarget(point);
    // When the translation gives the combined target, one bind moves both the draw and the read
    // point, so both records have to follow.
    if (target == GL_FRAMEBUFFER)
        framebufferBinding[0] = framebufferBinding[1] = framebuffer;
    else
        recorded = framebuffer;
    // A name from another context is replaced, so that it can't select this context's object of
    // the same number.
    const bool foreign = framebuffer.name != 0 && framebuffer.context != contextHandle;
    gl.glBindFramebuffer(target, foreign ? kGLESNoName : GLuint(framebuffer.name));
}

void GLESApi::DeleteFramebuffer(GLESContextName& framebuffer, GLESContextName fallback)
{
    if (framebuffer.name == 0 || (framebuffer.name == kGLESNoName && framebuffer.context == kGLESNoContext))
        return;
    // Falling back to the framebuffer being deleted would leave it bound and recorded, so the
    // default one takes its place.
    if (SameName(fallback, framebuffer))
        fallback = kNoBlitFramebuffer;
    // Rebinding comes before the delete. GL would drop a deleted framebuffer's binding to 0 by
    // itself, and the records would then still name it.
    if (SameName(framebufferBinding[0], framebuffer))
        BindFramebuffer(0, fallback);
    if (SameName(framebufferBinding[1], framebuffer))
        BindFramebuffer(1, fallback);
    // GL ignores names it doesn't know in a delete, so a foreign framebuffer leaves this context's
    // objects untouched.
    const GLuint name = framebuffer.context == contextHandle ? GLuint(framebuffer.name) : kGLESNoName;
    gl.glDeleteFramebuffers(1, &name);
    framebuffer = {kGLESNoName, kGLESNoContext};
}

void GLESApi::BlitFramebuffer(GLESContextName source, int readBuffer, GLESContextName destination,
                              GLESContextName intermediate, const RectInt& from, const RectInt& to, int mask)
{
    const GLESContextName savedDraw = framebufferBinding[0];
    const GLESContextName savedRead = framebufferBinding[1];

    // GL_SAMPLE_BUFFERS describes the draw framebuffer, so the source is bound there for a moment
    // just to learn whether it is multisampled.
    BindFramebuffer(0, source);
    const bool multisampled = GetInteger(GL_SAMPLE_BUFFERS) != 0;
    const bool sameSize = from.width == to.width && from.height == to.height;
    const GLenum filter = sameSize ? GL_NEAREST : (multisampled ? kGLScaledResolveNicest : GL_LINEAR);

    // With separate draw and read targets, the earlier read framebuffer is still bound here, and
    // the value is its read buffer. The query therefore comes before the source is bound for
    // reading.
    const GLint savedReadBuffer = GetInteger(GL_READ_BUFFER);
    BindFramebuffer(1, source);
    const bool changeReadBuffer = readBuffer != kGLESReadBufferKeep;
    // The default framebuffer has no colour attachments, so a source named 0 reads the back buffer
    // whatever index was passed.
    if (changeReadBuffer)
        gl.glReadBuffer(source.name == 0 ? GL_BACK : ReadBufferEnum(readBuffer));

    const GLbitfield bits = BlitMaskBits(mask);
    // Resolving and scaling in one blit needs the scaled-resolve capability. A multisampled
    // 1920x1080 source going to 960x540 without it takes the two-step path; at equal sizes, or
    // with a single-sampled source, one blit is enough.
    if (sameSize || GetGraphicsCaps().gles.hasScaledResolve || !multisampled)
    {
        BindFramebuffer(0, destination);
        gl.glBlitFramebuffer(from.x, from.y, from.x + from.width, from.y + from.height, to.x, to.y, to.x + to.width,
                             to.y + to.height, bits, filter);
    }
    else
    {
        // Resolve at the source size first, then scale the single-sampled copy.
        BindFramebuffer(0, intermediate);
        // The resolve writes to the same coordinates it reads, so the intermediate must be
        // single-sampled and large enough to contain the source rectangle.
        gl.glBlitFramebuffer(from.x, from.y, from.x + from.width, from.y + from.height, from.x, from.y,
                             from.x + from.width, from.y + from.height, bits, GL_NEAREST);
        BindFramebuffer(1, intermediate);
        BindFramebuffer(0, destination);
        gl.glBlitFramebuffer(from.x, from.y, from.x + from.width, from.y + from.height, to.x, to.y, to.x + to.width,
                             to.y + to.height, bits, GL_LINEAR);
    }

    // The read buffer is state of the framebuffer bound for reading, so the saved framebuffer goes
    // back first and then receives its saved value.
    BindFramebuffer(1, savedRead);
    if (changeReadBuffer)
        gl.glReadBuffer(GLenum(savedReadBuffer));
    BindFramebuffer(0, savedDraw);
}

void GLESApi::BlitFramebufferIfSupported(GLESContextName source, int readBuffer, GLESContextName destination,
                                         int width, int height, int mask)
{
    if (!GetGraphicsCaps().gles.hasBlitFramebuffer)
        return;
    const RectInt rect = {0, 0, width, height};
    // Both rectangles are the same, so BlitFramebuffer takes the single-blit path and the
    // placeholder intermediate is never bound.
    BlitFramebuffer(source, readBuffer, destination, kNoBlitFramebuffer, rect, rect, mask);
}

void GLESApi::SetDrawBuffers(int count, const GLenum* buffers)
{
    // OpenGL ES has no glDrawBuffer, so even a single buffer goes through the list form there. On
    // the other path a count of 0 makes no GL call.
    if (count > 1 || IsGfxLevelES(GetGraphicsCaps().gles.glesLevel) || !gl.glDrawBuffer)
        gl.glDrawBuffers(count, buffers);
    else if (count == 1)
        gl.glDrawBuffer(buffers[0]);
}

uint32_t GLESApi::CreateRenderbuffer(int samples, GfxFormat format, int width, int height)
{
    const GLenum internal = translation->GetFormatDesc(format).internalFormat;
    GLuint name = 0;
    gl.glGenRenderbuffers(1, &name);
    // Renderbuffer bindings aren't cached, so this binds directly and puts 0 back once the storage
    // is allocated.
    gl.glBindRenderbuffer(GL_RENDERBUFFER, name);
    if (samples > 1 && GetGraphicsCaps().hasMSAA)
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internal, width, height);
    else
        gl.glRenderbufferStorage(GL_RENDERBUFFER, internal, width, height);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return name;
}

void GLESApi::DeleteRenderbuffer(uint32_t& name)
{
    if (name == 0 || name == kGLESNoName)
        return;
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.glDeleteRenderbuffers(1, &name);
    // The marker makes a repeated delete of this variable return early.
    name = kGLESNoName;
}

void GLESApi::Clear(GLbitfield mask, const float color[4], bool alphaOnly, int stencil, float depth)
{
    if (mask == 0)
        return;
    // glClear obeys the colour mask, so masking red, green and blue leaves those channels as they
    // are.
    if (alphaOnly)
        gl.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    if (mask & GL_COLOR_BUFFER_BIT)
        gl.glClearColor(color[0], color[1], color[2], color[3]);
    if (mask & GL_DEPTH_BUFFER_BIT)
    {
        // glClearDepth takes a double and is a desktop GL entry point; the float form is used
        // where the capability is set or the desktop one wasn't loaded.
        if (GetGraphicsCaps().gles.hasClearDepthf || !gl.glClearDepth)
            gl.glClearDepthf(depth);
        else
            gl.glClearDepth(depth);
    }
    if (mask & GL_STENCIL_BUFFER_BIT)
        gl.glClearStencil(stencil);
    gl.glClear(mask);
    // All channels are writable afterwards, whatever mask was set before the call.
    if (alphaOnly)
        gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}
