#pragma once

// The sampler record every texture carries: filter, anisotropy, mip bias and
// the three wrap modes, with its serialized form ("GLTextureSettings").

#include <cstdint>
#include <type_traits>

#include "Runtime/GfxDevice/GfxRenderStateDesc.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"

struct GLTextureSettings
{
    int32_t m_FilterMode = kTexFilterBilinear;
    // 0 means none.
    int32_t m_Aniso = 1;
    float m_MipBias = 0.0f;
    int32_t m_WrapU = kTexWrapRepeat;
    int32_t m_WrapV = kTexWrapRepeat;
    int32_t m_WrapW = kTexWrapRepeat;

    // Clamps the filter to 0..2 and each wrap mode to 0..3.
    void CheckConsistency();

    static const char* GetTypeString() { return "GLTextureSettings"; }

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_FilterMode, "m_FilterMode");
        transfer.Transfer(m_Aniso, "m_Aniso");
        transfer.Transfer(m_MipBias, "m_MipBias");
        if constexpr (std::is_same_v<TransferFunction, ConvertingReadTransfer>)
        {
            // Version 1 kept one wrap mode for all axes.
            if (transfer.IsVersionAtMost(1))
            {
                int32_t wrapMode = m_WrapU;
                transfer.Transfer(wrapMode, "m_WrapMode");
                m_WrapU = m_WrapV = m_WrapW = wrapMode;
                return;
            }
        }
        transfer.Transfer(m_WrapU, "m_WrapU");
        transfer.Transfer(m_WrapV, "m_WrapV");
        transfer.Transfer(m_WrapW, "m_WrapW");
    }
};
