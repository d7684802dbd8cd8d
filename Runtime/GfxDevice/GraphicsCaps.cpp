/*
 * Holds the shared capability record and draws conclusions from it. The record's fields are filled
 * while the device is created; UpdateDeferredSupport then derives the deferred flags and runs the
 * set-up callbacks, so it has to come after the fields it reads are set. CheckGPUSupported turns
 * the recorded GL version and the linear-rendering flag into an empty string or a reason for
 * refusal. The format queries combine the record's usage words with the fallback links of the
 * format table.
 */
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Initialization/RuntimeStatic.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Math/ColorSpace.h"

namespace
{
RuntimeStatic<GraphicsCaps> gGraphicsCaps(kMemGfxDevice, "GraphicsCaps", "gGraphicsCaps",
                                          kRuntimeStaticCreateOnRuntimeInitialize, 0, 16);

// Deferred shading needs more than this much physical memory (an unknown size counts as enough).
constexpr int kDeferredMemoryThresholdMB = 449;

PhysicalMemoryQuery gPhysicalMemoryQuery = nullptr;
}

void SetPhysicalMemoryQuery(PhysicalMemoryQuery query)
{
    gPhysicalMemoryQuery = query;
}

GraphicsCaps::GraphicsCaps()
    : rendererString(kMemGfxDevice), vendorString(kMemGfxDevice), versionString(kMemGfxDevice),
      fixedVersionString(kMemGfxDevice), driverVersionDetail(kMemGfxDevice)
{
    // Every sample count until a back end says otherwise.
    for (uint64_t& counts : renderTextureSampleCounts)
        counts = ~uint64_t(0);
    for (uint64_t& counts : renderTextureSampleCountsSRGB)
        counts = ~uint64_t(0);
    for (uint64_t& counts : depthSampleCounts)
        counts = ~uint64_t(0);
}

GraphicsCaps& GetGraphicsCaps()
{
    return gGraphicsCaps.Get();
}

int GetRunningRenderer()
{
    // The device is asked only once it exists. The null renderer given otherwise skips the linear
    // and version checks of CheckGPUSupported.
    return IsGfxDeviceCreated() ? GetGfxDevice().GetRenderer() : kGfxRendererNull;
}

core::string GraphicsCaps::CheckGPUSupported() const
{
    return CheckGPUSupported(GetRunningRenderer());
}

core::string GraphicsCaps::CheckGPUSupported(int renderer) const
{
    const char* gpu = rendererString.c_str();
    if (!hasLinearRendering && renderer != kGfxRendererNull && GetActiveColorSpace() == kLinearColorSpace)
        return FormatString("Your GPU (%s) or driver doesn't support linear rendering", gpu);
    const int major = gles.glMajorVersion;
    const int minor = gles.glMinorVersion;
    // Folds the version into one number that a single comparison can order: 3.1 becomes 31. This
    // holds while the minor version stays below 10.
    const int version = major * 10 + minor;
    if (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x)
    {
        // The level chooses the minimum version. Levels 3 and 4 share the 3.1 limit, and levels
        // not listed pass.
        switch (gles.glesLevel)
        {
            case 1:
                if (version > 19)
                    return core::string();
                return FormatString("OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i",
                                    gpu, major, minor);
            case 2:
                // With no version recorded, the message leaves out numbers that would read 0.0.
                if (version == 0)
                    return FormatString("Your GPU (%s) or driver doesn't support OpenGL ES 3", gpu);
                if (version > 29)
                    return core::string();
                return FormatString("OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i",
                                    gpu, major, minor);
            case 3:
            case 4:
                if (version > 30)
                    return core::string();
                return FormatString("OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i",
                                    gpu, major, minor);
            default:
                return core::string();
        }
    }
    if (renderer == kGfxRendererOpenGLCore && version < 32)
        return FormatString("OpenGL 3.2 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i", gpu,
                            major, minor);
    return core::string();
}

void GraphicsCaps::UpdateDeferredSupport()
{
    UpdateDeferredSupport(gPhysicalMemoryQuery != nullptr ? gPhysicalMemoryQuery() : 0, GetRunningRenderer());
}

void GraphicsCaps::UpdateDeferredSupport(int physicalMemoryMB, int renderer)
{
    // Cleared first, so a repeated call leaves no earlier result when the conditions below fail.
    hasDeferredMemory = false;
    hasDeferred = false;
    if ((shaderCaps & kGfxCapsDeferredCondition) != 0 && hasDeferredCondition)
    {
        // The limit is exclusive: 449 MB fails, 450 MB passes.
        hasDeferredMemory = physicalMemoryMB == 0 || physicalMemoryMB > kDeferredMemoryThresholdMB;
        // Deferred shading needs at least four simultaneous render targets.
        hasDeferred = hasDeferredMemory && maxMRTs > 3;
    }
    // Metal can only withdraw the support found above; hasDeferredMemory keeps its value.
    if (renderer == kGfxRendererMetal)
        hasDeferred = hasDeferred && hasMetalDeferredCondition;
    // Runs last, and also when deferred shading is refused, so the callbacks see the final flags.
    GlobalCallbacks::Get().graphicsCapsSetUp.Invoke();
}

void GraphicsCaps::ClearStrings()
{
    for (core::string* text : {&rendererString, &vendorString, &versionString, &fixedVersionString, &driverVersionDetail})
        text->clear();
}

uint32_t GraphicsCaps::FindFormatWithUsage(uint32_t format, int usageBit) const
{
    // usageBit is an index, not a mask: 1 gives 2, which is kFormatUsageSample.
    const uint32_t bit = 1u << usageBit;
    // A chain visits each format at most once; the bound keeps a faulty table from looping.
    for (int step = 0; format != kGfxFormatNone && format < kGraphicsFormatCount && step < kGraphicsFormatCount; ++step)
    {
        if ((formatUsage[format] & bit) != 0)
            return format;
        format = GetGfxFormatDesc(format).fallbackFormat;
    }
    return kGfxFormatNone;
}

bool GraphicsCaps::IsFormatUsageSupported(uint32_t format, int mode, int usageBit) const
{
    // The range test comes first because it guards the array read.
    if (format < kGraphicsFormatCount && (formatUsage[format] & (1u << usageBit)) != 0)
        return true;
    // Any mode other than 1 accepts the exact format alone.
    return mode == 1 && FindFormatWithUsage(format, usageBit) != kGfxFormatNone;
}
