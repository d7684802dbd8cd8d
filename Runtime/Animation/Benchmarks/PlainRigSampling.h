#pragma once

// The anchor of the animator benchmarks: a plain loop that samples two dense
// clips of a rig's rotation curves and blends them by two weights into one
// normalised quaternion per bone, for each of a number of rigs, and, given the
// rigs' bones, sets each bone's local rotation to it.

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "Runtime/Animation/Director/ClipEvaluation.h"

class Transform;

class PlainRigSampling
{
public:
    PlainRigSampling(const kinetra::clip::DenseClip& first, const kinetra::clip::DenseClip& second, int curveCount,
                     int rigCount, const float (&weights)[2])
        : m_Clips{&first, &second}, m_CurveCount(curveCount), m_RigCount(rigCount), m_Weights{weights[0], weights[1]},
          m_Sampled(size_t(curveCount) * 2), m_Blended(size_t(curveCount) * size_t(rigCount))
    {
    }

    // The bones written, rig after rig, one per four curves; without them the rotations stay in the loop's array.
    void SetBones(std::vector<Transform*> bones) { m_Bones = std::move(bones); }

    // Every rig at time t, in seconds of the clips. Compiled on its own, so that the loop's code does not
    // change with the benchmarks around it.
    void Run(float t);

private:
    const kinetra::clip::DenseClip* m_Clips[2];
    int m_CurveCount;
    int m_RigCount;
    float m_Weights[2];
    std::vector<float> m_Sampled;
    std::vector<float> m_Blended;
    std::vector<Transform*> m_Bones;
};
