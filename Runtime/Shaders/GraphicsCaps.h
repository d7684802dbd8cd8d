#pragma once

// The capabilities of the running graphics device: one process-wide record
// that the back ends fill while the device is created and everyone reads.
// So far it holds what the device layer itself reads.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"

// Capability flag bits.
enum GraphicsCapsFlags : uint32_t
{
    kGfxCapsBase = 1u << 0,
};

struct GraphicsCaps
{
    GraphicsCaps();

    core::string rendererString;
    core::string vendorString;
    core::string versionString;
    core::string fixedVersionString;
    core::string driverVersionDetail;

    uint32_t shaderCaps = kGfxCapsBase;
    // The GPU program kind the device accepts.
    int32_t gpuProgramKind = 2;
    // Compared with the parameter counts of a GPU program.
    int32_t programResourceLimits[2] = {8, 0};
    // Simultaneous render targets.
    int32_t maxMRTs = 1;
    int32_t maxRenderTextureSize = 0;
    // The field the device's SetCapsFlag writes.
    int32_t deviceCapsFlag = 0;

    // Clip-space depth runs from -1 to 1 (else from 0 to 1).
    bool usesMinusOneToOneClipDepth = false;
    // The depth buffer is reversed (far at 0).
    bool usesReverseZ = false;
    // The display can use the wide-colour format.
    bool supportsWideColor = false;
    // Surfaces created with kSurfaceFormatOverride take the override format.
    bool hasSurfaceFormatOverride = false;
};

// The record; created by the runtime initialisations (or on first use).
GraphicsCaps& GetGraphicsCaps();
