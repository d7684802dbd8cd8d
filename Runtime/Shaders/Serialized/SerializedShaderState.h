#pragma once

// The fixed-function render state of a pass in a shader's parsed form. Every
// numeric setting is a value record: fixed (property id -1, stored with the
// name "<noninit>") or taken from the material property it names when the
// pass is applied.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Serialization/RecordTransfers.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Serialized/SerializedTagMap.h"

struct SerializedShaderFloatValue
{
    FENRA_DECLARE_RECORD_TRANSFERS("SerializedShaderFloatValue")
    // The value and an empty name.
    static constexpr uint64_t kMinimumStoredSize = 8;

    SerializedShaderFloatValue() = default;
    explicit SerializedShaderFloatValue(float value) : val(value) {}
    bool IsFixed() const { return !name.IsValid(); }

    float val = 0.0f;
    FastPropertyName name;
};

struct SerializedShaderVectorValue
{
    FENRA_DECLARE_RECORD_TRANSFERS("SerializedShaderVectorValue")
    static constexpr uint64_t kMinimumStoredSize = 4 * SerializedShaderFloatValue::kMinimumStoredSize + 4;

    SerializedShaderFloatValue x, y, z, w;
    FastPropertyName name;
};

struct SerializedShaderRTBlendState
{
    FENRA_DECLARE_RECORD_TRANSFERS("SerializedShaderRTBlendState")
    static constexpr uint64_t kMinimumStoredSize = 7 * SerializedShaderFloatValue::kMinimumStoredSize;

    SerializedShaderFloatValue srcBlend{1.0f};
    SerializedShaderFloatValue destBlend{0.0f};
    SerializedShaderFloatValue srcBlendAlpha{1.0f};
    SerializedShaderFloatValue destBlendAlpha{0.0f};
    SerializedShaderFloatValue blendOp{0.0f};
    SerializedShaderFloatValue blendOpAlpha{0.0f};
    SerializedShaderFloatValue colMask{15.0f};
};

struct SerializedStencilOp
{
    FENRA_DECLARE_RECORD_TRANSFERS("SerializedStencilOp")
    static constexpr uint64_t kMinimumStoredSize = 4 * SerializedShaderFloatValue::kMinimumStoredSize;

    SerializedShaderFloatValue pass;
    SerializedShaderFloatValue fail;
    SerializedShaderFloatValue zFail;
    SerializedShaderFloatValue comp;
};

// Serialization version 2; version 1 held one blend state directly in the state.
struct SerializedShaderState
{
    FENRA_DECLARE_RECORD_TRANSFERS("SerializedShaderState")
    static constexpr int kRenderTargetCount = 8;
    static constexpr uint64_t kMinimumStoredSize = 4 + kRenderTargetCount * SerializedShaderRTBlendState::kMinimumStoredSize +
                                                   4 + 13 * SerializedShaderFloatValue::kMinimumStoredSize +
                                                   3 * SerializedStencilOp::kMinimumStoredSize +
                                                   SerializedShaderVectorValue::kMinimumStoredSize + 4 + 4 +
                                                   SerializedTagMap::kMinimumStoredSize + 4 + 4;

    core::string m_Name;
    SerializedShaderFloatValue zClip;
    SerializedShaderFloatValue zTest;
    SerializedShaderFloatValue zWrite;
    SerializedShaderFloatValue culling;
    SerializedShaderFloatValue offsetFactor;
    SerializedShaderFloatValue offsetUnits;
    SerializedShaderFloatValue alphaToMask;
    SerializedShaderRTBlendState rtBlend[kRenderTargetCount];
    SerializedStencilOp stencilOp;
    SerializedStencilOp stencilOpFront;
    SerializedStencilOp stencilOpBack;
    SerializedShaderFloatValue stencilReadMask;
    SerializedShaderFloatValue stencilWriteMask;
    SerializedShaderFloatValue stencilRef;
    SerializedShaderFloatValue fogStart;
    SerializedShaderFloatValue fogEnd;
    SerializedShaderFloatValue fogDensity;
    SerializedShaderVectorValue fogColor;
    int32_t fogMode = -1;
    int32_t gpuProgramID = -1;
    SerializedTagMap m_Tags;
    int32_t m_LOD = 0;
    bool lighting = false;
    bool rtSeparateBlend = false;
};
