#pragma once

// A layer mask as stored data: "BitField" (version 2) holding "m_Bits", one
// bit per layer 0-31. Older data may hold a mask as a plain integer; its
// converting read goes through the layer-mask reader registered below.

#include <cstdint>

struct BitField
{
    static constexpr int16_t kVersion = 2;
    static constexpr uint32_t kBitsMetaFlags = 0x400001u;

    static const char* GetTypeString() { return "BitField"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (requires { transfer.SetVersion(kVersion); })
            transfer.SetVersion(kVersion);
        transfer.Transfer(m_Bits, "m_Bits", kBitsMetaFlags);
    }

    bool IsSet(int layer) const { return (m_Bits & (1u << (layer & 31))) != 0; }

    uint32_t m_Bits = 0;
};

// Lets a mask stored as "unsigned int" or "int" be read where a "BitField" is asked for; once at start-up.
void RegisterLayerMaskConversions();
