#pragma once

// The file form of a compressed clip's rotation curves: key times as
// delta-coded hundredths of a second, each rotation in 32 bits, slopes in 6
// bits over their common range. In memory a clip always holds plain
// QuaternionCurves; this converts between the two.

#include <cstdint>

#include "Runtime/Animation/ClipCurves.h"
#include "Runtime/Graphics/Mesh/PackedBitVector.h"

struct CompressedAnimationCurve
{
    PackedBitVectorInt m_Times;
    PackedBitVectorQuat m_Values;
    PackedBitVectorFloat m_Slopes;
    int32_t m_PreInfinity = 0;
    int32_t m_PostInfinity = 0;
    core::string m_Path{kMemAnimation};

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    void CompressRotationCurve(const QuaternionCurve& source);
    // False, leaving the target unchanged, when the record's counts disagree
    // (more values or slopes than times, a slope count other than 4 or 8 per key).
    bool DecompressRotationCurve(QuaternionCurve& target) const;
};
