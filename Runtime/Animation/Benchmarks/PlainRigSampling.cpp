/*
 * Samples both clips afresh for every rig, blends and normalises each bone's quaternion, and
 * stores it in the bones when these are set.
 */
#include "Runtime/Animation/Benchmarks/PlainRigSampling.h"

#include <cmath>

#include "Runtime/Objects/Transform/Transform.h"

void PlainRigSampling::Run(float t)
{
    const size_t curves = size_t(m_CurveCount);
    for (int r = 0; r < m_RigCount; ++r)
    {
        for (size_t c = 0; c < 2; ++c)
            kinetra::clip::SampleDenseClip(*m_Clips[c], m_Sampled.data() + c * curves, t);
        float* out = m_Blended.data() + size_t(r) * curves;
        for (size_t i = 0; i < curves; i += 4)
        {
            float q[4];
            for (size_t k = 0; k < 4; ++k)
                q[k] = m_Weights[0] * m_Sampled[i + k] + m_Weights[1] * m_Sampled[curves + i + k];
            // The blended quaternion must not be zero, as its length is the divisor.
            const float scale = 1.0f / std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
            for (size_t k = 0; k < 4; ++k)
                out[i + k] = q[k] * scale;
        }
        // With 80 curves, rig 2 and i = 12 select bone 40 + 3 = 43, so the list needs every rig's
        // full set.
        if (!m_Bones.empty())
            for (size_t i = 0; i < curves; i += 4)
                m_Bones[size_t(r) * curves / 4 + i / 4]->SetLocalRotation(
                    Quaternionf(out[i], out[i + 1], out[i + 2], out[i + 3]));
        benchmark::DoNotOptimize(out[3]);
    }
}
