#pragma once

// The OpenGL ES block of the capability record: the context level the device
// settled on, the GL versions and the flags the OpenGL ES back end tests.

#include <cstdint>

struct GraphicsCapsGLES
{
    // The context level, 1 (OpenGL ES 2.0) to 12 (OpenGL 4.5).
    int32_t glesLevel = 0;
    int32_t glMajorVersion = 0;
    int32_t glMinorVersion = 0;
    // The major version the version string names ("OpenGL ES 3.2 ..." gives 3), else 0.
    int32_t glesMajorVersion = 0;
    bool forceClamped = false;
    // GL_FRAMEBUFFER, or GL_DRAW_FRAMEBUFFER where attachments need the draw target.
    uint32_t drawFramebufferTarget = 0;
    // 1 array target, 2 copy-write target.
    int32_t bufferUploadTarget = 0;

    // GPU families.
    bool isVideoCore = false;
    bool isPowerVR = false;
    bool isMali = false;
    bool isAdreno = false;
    bool isTegra = false;
    bool isIntel = false;
    bool isNVIDIA = false;
    bool isAMD = false;
    bool isVivante = false;
    bool isLegacyES2GPU = false;
    bool isPowerVROrMali = false;
    bool isAdrenoModern = false;

    // Context kind.
    bool isDesktopGL = false;
    bool isESContext = false;
    bool isES3OrLater = false;
    bool isES31OrLater = false;
    bool useDesktopContextFeatures = false;

    bool hasFboRenderMipmap = false;
    bool hasStereo = false;
    bool hasDebugLabel = false;
    bool hasKHRDebug = false;
    bool hasNVDepthNonlinear = false;
    bool hasNVCoverageSample = false;
    bool hasDrawIndirect = false;
    bool hasDrawElementsBaseVertex = false;
    bool hasMultisampledRenderToTexture = false;
    bool hasSRGBDecode = false;
    bool hasTextureView = false;
    bool hasBaseLevel = false;
    bool hasTextureStorage = false;
    bool hasTextureStorageES2 = false;
    bool hasTextureSwizzle = false;
    bool hasDirectStateAccess = false;
    bool hasHalfFloatLinear = false;
    bool hasFloatLinear = false;
    bool hasSamplerObjects = false;
    bool hasInternalFormatQuery = false;
    bool hasVertexTextures = false;
    bool has3DAnd2DArray = false;
    bool adrenoES2DepthQuirk = false;
    bool hasRenderableDepthStencilTextures = false;
    bool hasInvalidateFramebuffer = false;
    bool hasBlitFramebuffer = false;
    bool hasReadDrawFramebuffer = false;
    bool hasScaledResolve = false;
    bool lacksES2Compatibility = false;
    bool hasMRT = false;
    bool hasDepth24 = false;
    bool hasES2Compatibility = false;
    bool hasClearDepthf = false;
    bool hasShadowSamplers = false;
    bool hasMapBuffer = false;
    bool hasMapBufferRange = false;
    bool hasCopyBuffer = false;
    bool hasVertexArrayObjects = false;
    bool hasES3Compatibility = false;
    bool hasES31Compatibility = false;
    bool hasHighpFragment = false;
    bool hasShaderTextureLod = false;
    bool hasMultiview = false;
    bool hasMultiviewMSAA = false;
    bool hasLayeredRendering = false;
    bool hasMaxLevelControl = false;
    bool hasUniformBuffers = false;
    bool useOwnBufferTarget = false;
    bool hasBlendMinMax = false;
    bool hasAdvancedBlend = false;
    bool hasAdvancedBlendCoherent = false;
    bool hasDisjointTimerQuery = false;
    bool hasClipDistance = false;
    bool hasDepthClamp = false;
    bool hasTextureMultisample = false;
    // Always false here: the detection does not look for them.
    bool hasFramebufferSRGBControl = false;
    bool hasRetrievableProgramBinary = false;
    bool hasTransformFeedbackBuffers = false;
    bool msaaDisabledForGPU = false;
    bool hasSeamlessCubeMap = false;
    bool hasSyncObjects = false;
    // Buffers can be written in ranges while earlier ranges stay valid, so the
    // dynamic vertex buffer appends its chunks into shared buffers.
    bool useSharedDynamicBuffers = false;
    // Driver workarounds no detected GPU sets so far: a colour mask of all
    // zeros is replaced by blending that keeps the destination; programs are
    // bound anew when selected again; sRGB writing ignores linear render targets.
    bool avoidZeroColorMask = false;
    bool rebindProgramOnReuse = false;
    bool srgbWriteFollowsRenderTarget = false;
    // Render targets: don't-care loads invalidate the attachments, or clear them;
    // a depth texture gets no stencil attachment; a framebuffer without colour
    // sets its draw buffer to GL_NONE.
    bool invalidateDontCareLoads = false;
    bool clearDontCareLoads = false;
    bool noStencilOnDepthTextures = false;
    bool drawBufferNoneWithoutColor = false;
};
