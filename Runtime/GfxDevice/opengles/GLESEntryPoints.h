/*
 * Two macro lists pair function names with pointer types, and the table struct expands both into
 * members that start as null. The loader expands the first list a second time to look up those
 * names, then fills the second list, and gaps left in the first, through hand-written calls. A
 * slot is therefore declared by adding one list entry, and the choice of list decides how it is
 * loaded. A slot still null after loading means the function was not found, so code using an
 * optional function has to test its slot before calling.
 */
#pragma once

// The GL entry-point table of the OpenGL ES device: one slot per GL function,
// filled by name at start-up. Slots carry the core name; an extension variant
// with the same arguments may fill one. Nothing links a GL function by symbol.

#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl32.h>
#include <GLES2/gl2ext.h>

// Desktop GL functions the OpenGL ES headers do not declare.
typedef void(GL_APIENTRYP PfnTexImage2DMultisample)(GLenum target, GLsizei samples, GLenum internalformat,
                                                     GLsizei width, GLsizei height, GLboolean fixedsamplelocations);
// Selects a single colour buffer by enum, where OpenGL ES offers only the array form,
// glDrawBuffers. GL_APIENTRYP supplies both the pointer star and the platform's calling
// convention; on 32-bit Windows a type without that convention would unbalance the stack at the
// call. The slot is in the core list and has no suffixed fallback, so it is null on a driver
// library that does not export the desktop name.
typedef void(GL_APIENTRYP PfnDrawBuffer)(GLenum buf);
// The desktop function takes a double, while the OpenGL ES glClearDepthf takes a float. The two
// are passed differently, so one slot could not serve both: a float function called through this
// type would read the wrong bits. That is why the table holds glClearDepth and glClearDepthf side
// by side, each resolved under its own name, and a caller has to pick the one that was found.
typedef void(GL_APIENTRYP PfnClearDepth)(double depth);
// Takes the texture's name instead of a target, so a parameter can be read without binding the
// texture and disturbing the current binding. It comes from desktop direct state access. The
// result is written through params, which must have room for as many values as pname yields; a
// swizzle query, for example, returns four integers where a filter query returns one.
typedef void(GL_APIENTRYP PfnGetTextureParameteriv)(GLuint texture, GLenum pname, GLint* params);
// Like the previous type, but for one mip level, as when asking for the width of level 2: a
// 256-texel-wide texture answers 64 there. Its slot is resolved by the core pass alone and has no
// later fallback, so finding glGetTextureParameteriv does not prove that this one was found as
// well.
typedef void(GL_APIENTRYP PfnGetTextureLevelParameteriv)(GLuint texture, GLint level, GLenum pname, GLint* params);

// X(slot, function type): the core names, each resolved unconditionally.
#define FENRA_GLES_CORE_ENTRY_POINTS(X) \
    X(glActiveTexture, PFNGLACTIVETEXTUREPROC) \
    X(glAttachShader, PFNGLATTACHSHADERPROC) \
    X(glBindAttribLocation, PFNGLBINDATTRIBLOCATIONPROC) \
    X(glBindBuffer, PFNGLBINDBUFFERPROC) \
    X(glBindFramebuffer, PFNGLBINDFRAMEBUFFERPROC) \
    X(glBindRenderbuffer, PFNGLBINDRENDERBUFFERPROC) \
    X(glBindTexture, PFNGLBINDTEXTUREPROC) \
    X(glBlendEquation, PFNGLBLENDEQUATIONPROC) \
    X(glBlendEquationSeparate, PFNGLBLENDEQUATIONSEPARATEPROC) \
    X(glBlendFuncSeparate, PFNGLBLENDFUNCSEPARATEPROC) \
    X(glBufferData, PFNGLBUFFERDATAPROC) \
    X(glBufferSubData, PFNGLBUFFERSUBDATAPROC) \
    X(glCheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC) \
    X(glClear, PFNGLCLEARPROC) \
    X(glClearColor, PFNGLCLEARCOLORPROC) \
    X(glClearDepthf, PFNGLCLEARDEPTHFPROC) \
    X(glClearStencil, PFNGLCLEARSTENCILPROC) \
    X(glColorMask, PFNGLCOLORMASKPROC) \
    X(glCompileShader, PFNGLCOMPILESHADERPROC) \
    X(glCompressedTexImage2D, PFNGLCOMPRESSEDTEXIMAGE2DPROC) \
    X(glCompressedTexImage3D, PFNGLCOMPRESSEDTEXIMAGE3DPROC) \
    X(glCompressedTexSubImage2D, PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC) \
    X(glCopyTexImage2D, PFNGLCOPYTEXIMAGE2DPROC) \
    X(glCopyTexSubImage2D, PFNGLCOPYTEXSUBIMAGE2DPROC) \
    X(glCreateProgram, PFNGLCREATEPROGRAMPROC) \
    X(glCreateShader, PFNGLCREATESHADERPROC) \
    X(glCullFace, PFNGLCULLFACEPROC) \
    X(glDeleteBuffers, PFNGLDELETEBUFFERSPROC) \
    X(glDeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC) \
    X(glDeleteProgram, PFNGLDELETEPROGRAMPROC) \
    X(glDeleteRenderbuffers, PFNGLDELETERENDERBUFFERSPROC) \
    X(glDeleteShader, PFNGLDELETESHADERPROC) \
    X(glDeleteTextures, PFNGLDELETETEXTURESPROC) \
    X(glDepthFunc, PFNGLDEPTHFUNCPROC) \
    X(glDepthMask, PFNGLDEPTHMASKPROC) \
    X(glDetachShader, PFNGLDETACHSHADERPROC) \
    X(glDisable, PFNGLDISABLEPROC) \
    X(glDisableVertexAttribArray, PFNGLDISABLEVERTEXATTRIBARRAYPROC) \
    X(glDrawArrays, PFNGLDRAWARRAYSPROC) \
    X(glDrawElements, PFNGLDRAWELEMENTSPROC) \
    X(glEnable, PFNGLENABLEPROC) \
    X(glEnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC) \
    X(glFinish, PFNGLFINISHPROC) \
    X(glFlush, PFNGLFLUSHPROC) \
    X(glFramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFERPROC) \
    X(glGetRenderbufferParameteriv, PFNGLGETRENDERBUFFERPARAMETERIVPROC) \
    X(glFramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC) \
    X(glFramebufferTexture3D, PFNGLFRAMEBUFFERTEXTURE3DOESPROC) \
    X(glFrontFace, PFNGLFRONTFACEPROC) \
    X(glGenBuffers, PFNGLGENBUFFERSPROC) \
    X(glGenerateMipmap, PFNGLGENERATEMIPMAPPROC) \
    X(glGenFramebuffers, PFNGLGENFRAMEBUFFERSPROC) \
    X(glGenRenderbuffers, PFNGLGENRENDERBUFFERSPROC) \
    X(glGenTextures, PFNGLGENTEXTURESPROC) \
    X(glGetActiveAttrib, PFNGLGETACTIVEATTRIBPROC) \
    X(glGetActiveUniform, PFNGLGETACTIVEUNIFORMPROC) \
    X(glGetAttribLocation, PFNGLGETATTRIBLOCATIONPROC) \
    X(glGetError, PFNGLGETERRORPROC) \
    X(glGetFramebufferAttachmentParameteriv, PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC) \
    X(glGetIntegerv, PFNGLGETINTEGERVPROC) \
    X(glGetProgramiv, PFNGLGETPROGRAMIVPROC) \
    X(glGetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC) \
    X(glValidateProgram, PFNGLVALIDATEPROGRAMPROC) \
    X(glGetShaderiv, PFNGLGETSHADERIVPROC) \
    X(glGetShaderSource, PFNGLGETSHADERSOURCEPROC) \
    X(glGetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC) \
    X(glGetShaderPrecisionFormat, PFNGLGETSHADERPRECISIONFORMATPROC) \
    X(glGetString, PFNGLGETSTRINGPROC) \
    X(glGetTexParameteriv, PFNGLGETTEXPARAMETERIVPROC) \
    X(glGetUniformfv, PFNGLGETUNIFORMFVPROC) \
    X(glGetUniformiv, PFNGLGETUNIFORMIVPROC) \
    X(glGetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC) \
    X(glGetVertexAttribiv, PFNGLGETVERTEXATTRIBIVPROC) \
    X(glIsEnabled, PFNGLISENABLEDPROC) \
    X(glLinkProgram, PFNGLLINKPROGRAMPROC) \
    X(glPixelStorei, PFNGLPIXELSTOREIPROC) \
    X(glPolygonOffset, PFNGLPOLYGONOFFSETPROC) \
    X(glReadPixels, PFNGLREADPIXELSPROC) \
    X(glRenderbufferStorage, PFNGLRENDERBUFFERSTORAGEPROC) \
    X(glScissor, PFNGLSCISSORPROC) \
    X(glShaderSource, PFNGLSHADERSOURCEPROC) \
    X(glStencilFuncSeparate, PFNGLSTENCILFUNCSEPARATEPROC) \
    X(glStencilMask, PFNGLSTENCILMASKPROC) \
    X(glStencilOpSeparate, PFNGLSTENCILOPSEPARATEPROC) \
    X(glTexImage2D, PFNGLTEXIMAGE2DPROC) \
    X(glTexImage2DMultisample, PfnTexImage2DMultisample) \
    X(glTexParameterf, PFNGLTEXPARAMETERFPROC) \
    X(glTexParameteri, PFNGLTEXPARAMETERIPROC) \
    X(glTexParameteriv, PFNGLTEXPARAMETERIVPROC) \
    X(glTexSubImage2D, PFNGLTEXSUBIMAGE2DPROC) \
    X(glUniform1fv, PFNGLUNIFORM1FVPROC) \
    X(glUniform1i, PFNGLUNIFORM1IPROC) \
    X(glUniform1iv, PFNGLUNIFORM1IVPROC) \
    X(glUniform1uiv, PFNGLUNIFORM1UIVPROC) \
    X(glUniform2fv, PFNGLUNIFORM2FVPROC) \
    X(glUniform2iv, PFNGLUNIFORM2IVPROC) \
    X(glUniform2uiv, PFNGLUNIFORM2UIVPROC) \
    X(glUniform3fv, PFNGLUNIFORM3FVPROC) \
    X(glUniform3iv, PFNGLUNIFORM3IVPROC) \
    X(glUniform3uiv, PFNGLUNIFORM3UIVPROC) \
    X(glUniform4fv, PFNGLUNIFORM4FVPROC) \
    X(glUniform4iv, PFNGLUNIFORM4IVPROC) \
    X(glUniform4uiv, PFNGLUNIFORM4UIVPROC) \
    X(glUniformMatrix2fv, PFNGLUNIFORMMATRIX2FVPROC) \
    X(glUniformMatrix3fv, PFNGLUNIFORMMATRIX3FVPROC) \
    X(glUniformMatrix4fv, PFNGLUNIFORMMATRIX4FVPROC) \
    X(glUseProgram, PFNGLUSEPROGRAMPROC) \
    X(glVertexAttrib4f, PFNGLVERTEXATTRIB4FPROC) \
    X(glVertexAttrib4fv, PFNGLVERTEXATTRIB4FVPROC) \
    X(glVertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC) \
    X(glViewport, PFNGLVIEWPORTPROC) \
    X(glGenQueries, PFNGLGENQUERIESPROC) \
    X(glDeleteQueries, PFNGLDELETEQUERIESPROC) \
    X(glBeginQuery, PFNGLBEGINQUERYPROC) \
    X(glEndQuery, PFNGLENDQUERYPROC) \
    X(glBindVertexArray, PFNGLBINDVERTEXARRAYPROC) \
    X(glIsVertexArray, PFNGLISVERTEXARRAYPROC) \
    X(glDeleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC) \
    X(glGenVertexArrays, PFNGLGENVERTEXARRAYSPROC) \
    X(glBeginTransformFeedback, PFNGLBEGINTRANSFORMFEEDBACKPROC) \
    X(glEndTransformFeedback, PFNGLENDTRANSFORMFEEDBACKPROC) \
    X(glTransformFeedbackVaryings, PFNGLTRANSFORMFEEDBACKVARYINGSPROC) \
    X(glBindTransformFeedback, PFNGLBINDTRANSFORMFEEDBACKPROC) \
    X(glDeleteTransformFeedbacks, PFNGLDELETETRANSFORMFEEDBACKSPROC) \
    X(glGenTransformFeedbacks, PFNGLGENTRANSFORMFEEDBACKSPROC) \
    X(glTexImage3D, PFNGLTEXIMAGE3DPROC) \
    X(glTexSubImage3D, PFNGLTEXSUBIMAGE3DPROC) \
    X(glCompressedTexSubImage3D, PFNGLCOMPRESSEDTEXSUBIMAGE3DPROC) \
    X(glTexStorage2D, PFNGLTEXSTORAGE2DPROC) \
    X(glTexStorage3D, PFNGLTEXSTORAGE3DPROC) \
    X(glBlitFramebuffer, PFNGLBLITFRAMEBUFFERPROC) \
    X(glRenderbufferStorageMultisample, PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC) \
    X(glGetStringi, PFNGLGETSTRINGIPROC) \
    X(glGetIntegeri_v, PFNGLGETINTEGERI_VPROC) \
    X(glMapBufferRange, PFNGLMAPBUFFERRANGEPROC) \
    X(glUnmapBuffer, PFNGLUNMAPBUFFERPROC) \
    X(glFlushMappedBufferRange, PFNGLFLUSHMAPPEDBUFFERRANGEPROC) \
    X(glInvalidateFramebuffer, PFNGLINVALIDATEFRAMEBUFFERPROC) \
    X(glDrawArraysInstanced, PFNGLDRAWARRAYSINSTANCEDPROC) \
    X(glDrawElementsInstanced, PFNGLDRAWELEMENTSINSTANCEDPROC) \
    X(glCopyBufferSubData, PFNGLCOPYBUFFERSUBDATAPROC) \
    X(glDrawBuffers, PFNGLDRAWBUFFERSPROC) \
    X(glReadBuffer, PFNGLREADBUFFERPROC) \
    X(glFramebufferTextureLayer, PFNGLFRAMEBUFFERTEXTURELAYERPROC) \
    X(glFramebufferTexture, PFNGLFRAMEBUFFERTEXTUREPROC) \
    X(glBindBufferBase, PFNGLBINDBUFFERBASEPROC) \
    X(glGetActiveUniformsiv, PFNGLGETACTIVEUNIFORMSIVPROC) \
    X(glGetUniformBlockIndex, PFNGLGETUNIFORMBLOCKINDEXPROC) \
    X(glGetUniformIndices, PFNGLGETUNIFORMINDICESPROC) \
    X(glGetActiveUniformBlockiv, PFNGLGETACTIVEUNIFORMBLOCKIVPROC) \
    X(glGetActiveUniformBlockName, PFNGLGETACTIVEUNIFORMBLOCKNAMEPROC) \
    X(glUniformBlockBinding, PFNGLUNIFORMBLOCKBINDINGPROC) \
    X(glUniformMatrix2x3fv, PFNGLUNIFORMMATRIX2X3FVPROC) \
    X(glUniformMatrix2x4fv, PFNGLUNIFORMMATRIX2X4FVPROC) \
    X(glUniformMatrix3x2fv, PFNGLUNIFORMMATRIX3X2FVPROC) \
    X(glUniformMatrix3x4fv, PFNGLUNIFORMMATRIX3X4FVPROC) \
    X(glUniformMatrix4x2fv, PFNGLUNIFORMMATRIX4X2FVPROC) \
    X(glUniformMatrix4x3fv, PFNGLUNIFORMMATRIX4X3FVPROC) \
    X(glVertexAttribIPointer, PFNGLVERTEXATTRIBIPOINTERPROC) \
    X(glGetProgramBinary, PFNGLGETPROGRAMBINARYPROC) \
    X(glProgramBinary, PFNGLPROGRAMBINARYPROC) \
    X(glProgramParameteri, PFNGLPROGRAMPARAMETERIPROC) \
    X(glGenSamplers, PFNGLGENSAMPLERSPROC) \
    X(glDeleteSamplers, PFNGLDELETESAMPLERSPROC) \
    X(glBindSampler, PFNGLBINDSAMPLERPROC) \
    X(glSamplerParameteri, PFNGLSAMPLERPARAMETERIPROC) \
    X(glGetInternalformativ, PFNGLGETINTERNALFORMATIVPROC) \
    X(glFenceSync, PFNGLFENCESYNCPROC) \
    X(glClientWaitSync, PFNGLCLIENTWAITSYNCPROC) \
    X(glDeleteSync, PFNGLDELETESYNCPROC) \
    X(glProgramUniform1fv, PFNGLPROGRAMUNIFORM1FVPROC) \
    X(glProgramUniform1iv, PFNGLPROGRAMUNIFORM1IVPROC) \
    X(glProgramUniform2fv, PFNGLPROGRAMUNIFORM2FVPROC) \
    X(glProgramUniform2iv, PFNGLPROGRAMUNIFORM2IVPROC) \
    X(glProgramUniform3fv, PFNGLPROGRAMUNIFORM3FVPROC) \
    X(glProgramUniform3iv, PFNGLPROGRAMUNIFORM3IVPROC) \
    X(glProgramUniform4fv, PFNGLPROGRAMUNIFORM4FVPROC) \
    X(glProgramUniform4iv, PFNGLPROGRAMUNIFORM4IVPROC) \
    X(glProgramUniformMatrix2fv, PFNGLPROGRAMUNIFORMMATRIX2FVPROC) \
    X(glProgramUniformMatrix3fv, PFNGLPROGRAMUNIFORMMATRIX3FVPROC) \
    X(glProgramUniformMatrix4fv, PFNGLPROGRAMUNIFORMMATRIX4FVPROC) \
    X(glProgramUniformMatrix2x3fv, PFNGLPROGRAMUNIFORMMATRIX2X3FVPROC) \
    X(glProgramUniformMatrix3x2fv, PFNGLPROGRAMUNIFORMMATRIX3X2FVPROC) \
    X(glProgramUniformMatrix2x4fv, PFNGLPROGRAMUNIFORMMATRIX2X4FVPROC) \
    X(glProgramUniformMatrix4x2fv, PFNGLPROGRAMUNIFORMMATRIX4X2FVPROC) \
    X(glProgramUniformMatrix3x4fv, PFNGLPROGRAMUNIFORMMATRIX3X4FVPROC) \
    X(glProgramUniformMatrix4x3fv, PFNGLPROGRAMUNIFORMMATRIX4X3FVPROC) \
    X(glProgramUniform1uiv, PFNGLPROGRAMUNIFORM1UIVPROC) \
    X(glProgramUniform2uiv, PFNGLPROGRAMUNIFORM2UIVPROC) \
    X(glProgramUniform3uiv, PFNGLPROGRAMUNIFORM3UIVPROC) \
    X(glProgramUniform4uiv, PFNGLPROGRAMUNIFORM4UIVPROC) \
    X(glBindImageTexture, PFNGLBINDIMAGETEXTUREPROC) \
    X(glDispatchCompute, PFNGLDISPATCHCOMPUTEPROC) \
    X(glDispatchComputeIndirect, PFNGLDISPATCHCOMPUTEINDIRECTPROC) \
    X(glGetProgramInterfaceiv, PFNGLGETPROGRAMINTERFACEIVPROC) \
    X(glGetProgramResourceName, PFNGLGETPROGRAMRESOURCENAMEPROC) \
    X(glGetProgramResourceiv, PFNGLGETPROGRAMRESOURCEIVPROC) \
    X(glDrawArraysIndirect, PFNGLDRAWARRAYSINDIRECTPROC) \
    X(glDrawElementsIndirect, PFNGLDRAWELEMENTSINDIRECTPROC) \
    X(glMemoryBarrier, PFNGLMEMORYBARRIERPROC) \
    X(glPatchParameteri, PFNGLPATCHPARAMETERIPROC) \
    X(glCopyImageSubData, PFNGLCOPYIMAGESUBDATAPROC) \
    X(glGetQueryObjectui64v, PFNGLGETQUERYOBJECTUI64VEXTPROC) \
    X(glDrawBuffer, PfnDrawBuffer) \
    X(glPolygonMode, PFNGLPOLYGONMODENVPROC) \
    X(glClearDepth, PfnClearDepth) \
    X(glDrawElementsBaseVertex, PFNGLDRAWELEMENTSBASEVERTEXPROC) \
    X(glDrawElementsInstancedBaseVertex, PFNGLDRAWELEMENTSINSTANCEDBASEVERTEXPROC) \
    X(glBlendFuncSeparatei, PFNGLBLENDFUNCSEPARATEIPROC) \
    X(glBlendEquationi, PFNGLBLENDEQUATIONIPROC) \
    X(glBlendEquationSeparatei, PFNGLBLENDEQUATIONSEPARATEIPROC) \
    X(glColorMaski, PFNGLCOLORMASKIPROC) \
    X(glGetTextureParameteriv, PfnGetTextureParameteriv) \
    X(glGetTextureLevelParameteriv, PfnGetTextureLevelParameteriv)

// Slots filled only from fallbacks (extension variants and desktop names).
#define FENRA_GLES_FALLBACK_ENTRY_POINTS(X) \
    X(glDebugMessageControl, PFNGLDEBUGMESSAGECONTROLPROC) \
    X(glDebugMessageCallback, PFNGLDEBUGMESSAGECALLBACKPROC) \
    X(glDebugMessageInsert, PFNGLDEBUGMESSAGEINSERTPROC) \
    X(glObjectLabel, PFNGLOBJECTLABELPROC) \
    X(glGetObjectLabel, PFNGLGETOBJECTLABELPROC) \
    X(glPushDebugGroup, PFNGLPUSHDEBUGGROUPPROC) \
    X(glPopDebugGroup, PFNGLPOPDEBUGGROUPPROC) \
    X(glPushGroupMarkerEXT, PFNGLPUSHGROUPMARKEREXTPROC) \
    X(glPopGroupMarkerEXT, PFNGLPOPGROUPMARKEREXTPROC) \
    X(glLabelObjectEXT, PFNGLLABELOBJECTEXTPROC) \
    X(glGetObjectLabelEXT, PFNGLGETOBJECTLABELEXTPROC) \
    X(glFramebufferTexture2DMultisample, PFNGLFRAMEBUFFERTEXTURE2DMULTISAMPLEEXTPROC) \
    X(glResolveMultisampleFramebuffer, PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC) \
    X(glTexBuffer, PFNGLTEXBUFFERPROC) \
    X(glTextureView, PFNGLTEXTUREVIEWOESPROC) \
    X(glMapBuffer, PFNGLMAPBUFFEROESPROC) \
    X(glTexPageCommitment, PFNGLTEXPAGECOMMITMENTEXTPROC) \
    X(glBlendBarrier, PFNGLBLENDBARRIERPROC) \
    X(glFramebufferTextureMultiview, PFNGLFRAMEBUFFERTEXTUREMULTIVIEWOVRPROC) \
    X(glFramebufferTextureMultisampleMultiview, PFNGLFRAMEBUFFERTEXTUREMULTISAMPLEMULTIVIEWOVRPROC) \
    X(glTexStorage2DMultisample, PFNGLTEXSTORAGE2DMULTISAMPLEPROC)

// Joins both lists for declaring members; the loader deliberately expands the core list alone. An
// entry added to the core list is looked up automatically, while one added to the fallback list
// stays null until LoadEntryPoints gets a matching LoadSuffixed or LoadFallback call. A name must
// not appear in both lists, since it would declare the same member twice and fail to compile. Some
// entries use an extension's pointer type, such as the OES one for glMapBuffer, because the OpenGL
// ES headers have no core type for that function.
#define FENRA_GLES_ENTRY_POINTS(X) FENRA_GLES_CORE_ENTRY_POINTS(X) FENRA_GLES_FALLBACK_ENTRY_POINTS(X)

// Plain function pointers with no ownership: copying the table copies addresses, and nothing has
// to be released. Members are named after the GL functions, so a call reads gl.glClear(mask), but
// it goes through a pointer and a null slot crashes. The name does not tell which variant is
// behind it: glInvalidateFramebuffer may hold glDiscardFramebufferEXT, and
// glRenderbufferStorageMultisample prefers the EXT function whenever its extension is listed and
// the lookup finds it. Behaviour that differs between variants therefore has to be decided from
// the extensions, not from the slot.
struct GLESEntryPoints
{
// Turns a list entry into a member declaration: X(glClear, PFNGLCLEARPROC) becomes PFNGLCLEARPROC
// glClear = nullptr. The null is needed, not just tidy. The fallback loaders skip a slot that is
// already set, and the core pass does not reset slots of the fallback list, so an indeterminate
// value there would pass for a loaded function and be called later. QueryExtension relies on it
// too when it tests glGetString before use.
#define FENRA_GLES_SLOT(name, type) type name = nullptr;
    // Members follow list order, core names first and fallback names after them. Code reaches them
    // by name, so entries can be reordered freely as long as everything that includes this header
    // is rebuilt; an object file built with the older order would call through the wrong slot. The
    // helper macro is undefined right after use so that it does not leak into files including this
    // one.
    FENRA_GLES_ENTRY_POINTS(FENRA_GLES_SLOT)
#undef FENRA_GLES_SLOT
};
