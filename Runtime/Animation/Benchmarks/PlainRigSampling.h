#pragma once

// The anchor of the animator benchmarks: a plain loop that samples two dense
// clips of a rig's rotation curves and blends them by two weights into one
// normalised quaternion per bone, for each of a number of rigs.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/Animation/Director/ClipEvaluation.h"

class PlainRigSampling
{
public:
    PlainRigSampling(const kinetra::clip::DenseClip& first, const kinetra::clip::DenseClip& second, int curveCount,
                     int rigCount, const float (&weights)[2])
        : m_Clips{&first, &second}, m_CurveCount(curveCount), m_RigCount(rigCount), m_Weights{weights[0], weights[1]},
          m_Sampled(size_t(curveCount) * 2), m_Blended(size_t(curveCount) * size_t(rigCount))
    {
    }

    // Every rig at time t, in seconds of the clips.
    void Run(float t)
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
                const float scale = 1.0f / std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
                for (size_t k = 0; k < 4; ++k)
                    out[i + k] = q[k] * scale;
            }
            benchmark::DoNotOptimize(out[3]);
        }
    }

private:
    const kinetra::clip::DenseClip* m_Clips[2];
    int m_CurveCount;
    int m_RigCount;
    float m_Weights[2];
    std::vector<float> m_Sampled;
    std::vector<float> m_Blended;
};
