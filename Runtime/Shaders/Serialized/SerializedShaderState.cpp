#include "Runtime/Shaders/Serialized/SerializedShaderState.h"

#include <cstdio>

#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Shaders/Serialized/SerializedFieldTransfers.h"

namespace
{
constexpr const char* kRenderTargetBlendNames[SerializedShaderState::kRenderTargetCount] = {
    "rtBlend0", "rtBlend1", "rtBlend2", "rtBlend3", "rtBlend4", "rtBlend5", "rtBlend6", "rtBlend7"};
}

template<typename TransferFunction>
void SerializedShaderFloatValue::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(val, "val");
    transfer.Transfer(name, "name");
}
FENRA_IMPLEMENT_RECORD_TRANSFERS(SerializedShaderFloatValue)

template<typename TransferFunction>
void SerializedShaderVectorValue::TransferFields(TransferFunction& transfer)
{
    TransferRecordField(x, "x", transfer);
    TransferRecordField(y, "y", transfer);
    TransferRecordField(z, "z", transfer);
    TransferRecordField(w, "w", transfer);
    transfer.Transfer(name, "name");
}
FENRA_IMPLEMENT_RECORD_TRANSFERS(SerializedShaderVectorValue)

template<typename TransferFunction>
void SerializedShaderRTBlendState::TransferFields(TransferFunction& transfer)
{
    TransferRecordField(srcBlend, "srcBlend", transfer);
    TransferRecordField(destBlend, "destBlend", transfer);
    TransferRecordField(srcBlendAlpha, "srcBlendAlpha", transfer);
    TransferRecordField(destBlendAlpha, "destBlendAlpha", transfer);
    TransferRecordField(blendOp, "blendOp", transfer);
    TransferRecordField(blendOpAlpha, "blendOpAlpha", transfer);
    TransferRecordField(colMask, "colMask", transfer);
}
FENRA_IMPLEMENT_RECORD_TRANSFERS(SerializedShaderRTBlendState)

template<typename TransferFunction>
void SerializedStencilOp::TransferFields(TransferFunction& transfer)
{
    TransferRecordField(pass, "pass", transfer);
    TransferRecordField(fail, "fail", transfer);
    TransferRecordField(zFail, "zFail", transfer);
    TransferRecordField(comp, "comp", transfer);
}
FENRA_IMPLEMENT_RECORD_TRANSFERS(SerializedStencilOp)

template<typename TransferFunction>
void SerializedShaderState::TransferFields(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_Name, "m_Name");
    for (int target = 0; target < kRenderTargetCount; ++target)
        TransferRecordField(rtBlend[target], kRenderTargetBlendNames[target], transfer);
    transfer.Transfer(rtSeparateBlend, "rtSeparateBlend", kAlignBytesFlag);
    if constexpr (kIsConvertingRead<TransferFunction>)
    {
        // Version 1 stored the blend state of render target 0 directly in the state.
        if (transfer.IsVersion(1))
        {
            rtBlend[0].TransferConvertingRead(transfer);
            rtSeparateBlend = false;
        }
    }
    TransferRecordField(zClip, "zClip", transfer);
    TransferRecordField(zTest, "zTest", transfer);
    TransferRecordField(zWrite, "zWrite", transfer);
    TransferRecordField(culling, "culling", transfer);
    TransferRecordField(offsetFactor, "offsetFactor", transfer);
    TransferRecordField(offsetUnits, "offsetUnits", transfer);
    TransferRecordField(alphaToMask, "alphaToMask", transfer);
    TransferRecordField(stencilOp, "stencilOp", transfer);
    TransferRecordField(stencilOpFront, "stencilOpFront", transfer);
    TransferRecordField(stencilOpBack, "stencilOpBack", transfer);
    TransferRecordField(stencilReadMask, "stencilReadMask", transfer);
    TransferRecordField(stencilWriteMask, "stencilWriteMask", transfer);
    TransferRecordField(stencilRef, "stencilRef", transfer);
    TransferRecordField(fogStart, "fogStart", transfer);
    TransferRecordField(fogEnd, "fogEnd", transfer);
    TransferRecordField(fogDensity, "fogDensity", transfer);
    TransferRecordField(fogColor, "fogColor", transfer);
    transfer.Transfer(fogMode, "fogMode");
    transfer.Transfer(gpuProgramID, "gpuProgramID");
    TransferRecordField(m_Tags, "m_Tags", transfer);
    transfer.Transfer(m_LOD, "m_LOD");
    transfer.Transfer(lighting, "lighting", kAlignBytesFlag);
}
FENRA_IMPLEMENT_RECORD_TRANSFERS(SerializedShaderState)
