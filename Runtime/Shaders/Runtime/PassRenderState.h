#pragma once

// The fixed-function state of a pass as the shader gives it: every value a
// constant or bound to a float property (read when device state objects are
// made), the device state objects made from it, and the replacement objects
// a render loop may hand to pass application.

#include <cstdint>

#include "Runtime/GfxDevice/GfxRenderStateDesc.h"

// A constant (propertyID -1) or the property the value is read from.
struct BoundStateValue
{
    float value = 0.0f;
    int32_t propertyID = -1;

    static BoundStateValue Constant(float value) { return {value, -1}; }
    bool IsConstant() const { return propertyID == -1; }
};
static_assert(sizeof(BoundStateValue) == 8);

enum BlendTargetValue
{
    kBlendSrcColor = 0,
    kBlendDstColor,
    kBlendSrcAlpha,
    kBlendDstAlpha,
    kBlendColorOp,
    kBlendAlphaOp,
    kBlendWriteMask,
    kBlendTargetValueCount,
};

enum StencilOpValue
{
    kStencilCompare = 0,
    kStencilPass,
    kStencilFail,
    kStencilDepthFail,
    kStencilOpValueCount,
};

enum StencilFaceGroup
{
    kStencilBothFaces = 0,
    kStencilFrontFaces = 1,
    kStencilBackFaces = 2,
    kStencilFaceGroupCount = 3,
};

// Defaults give the default device descriptors.
struct PassStateValues
{
    PassStateValues();

    BoundStateValue blend[kBlendTargetCount][kBlendTargetValueCount];
    BoundStateValue alphaToMask;
    // 0: only target 0 is used.
    uint8_t separateBlend = 0;
    BoundStateValue depthWrite = BoundStateValue::Constant(1.0f);
    BoundStateValue depthCompare = BoundStateValue::Constant(2.0f);
    BoundStateValue cullMode = BoundStateValue::Constant(2.0f);
    BoundStateValue offsetUnits;
    BoundStateValue offsetFactor;
    BoundStateValue depthClip = BoundStateValue::Constant(1.0f);
    BoundStateValue stencilReadMask = BoundStateValue::Constant(255.0f);
    BoundStateValue stencilWriteMask = BoundStateValue::Constant(255.0f);
    BoundStateValue stencil[kStencilFaceGroupCount][kStencilOpValueCount];
    BoundStateValue stencilRef;
};

// One cached set of device state objects and the state key it was made for.
struct DeviceStateSet
{
    int32_t key;
    const DeviceBlendState* blend;
    const DeviceDepthState* depth;
    const DeviceRasterState* raster;
    const DeviceStencilState* stencil;
};

enum DeviceStateOverrideBits : int32_t
{
    kOverrideBlend = 1 << 0,
    kOverrideRaster = 1 << 1,
    kOverrideDepth = 1 << 2,
    kOverrideStencil = 1 << 3,
};

// Objects that replace the pass's own, by mask bit (the stencil bit also takes the reference).
struct DeviceStateOverride
{
    const DeviceBlendState* blend = nullptr;
    const DeviceDepthState* depth = nullptr;
    const DeviceRasterState* raster = nullptr;
    const DeviceStencilState* stencil = nullptr;
    int32_t stencilRef = 0;
    int32_t mask = 0;
};

// A state value as an integer: NaN gives 0, values beyond int32 saturate.
inline int32_t StateValueToInt(float value)
{
    if (value != value)
        return 0;
    if (value >= 2147483648.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}
