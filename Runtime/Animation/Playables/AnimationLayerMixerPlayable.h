#pragma once

// Stacks animation layers, one per input: each layer has a weight, an
// override or additive mode, an optional skeleton mask that narrows which
// bindings it animates and a human mask. Layers are blended in input order
// over the layers below.

#include <algorithm>

#include "Runtime/Animation/Director/ControllerConstant.h"
#include "Runtime/Animation/Director/HumanPose.h"
#include "Runtime/Animation/Playables/AnimationPlayable.h"

struct AnimationLayer
{
    // Owned; null animates every binding.
    kinetra::SkeletonMask* skeletonMask = nullptr;
    uint64_t humanMaskLow = ~uint64_t(0);
    uint32_t humanMaskHigh = 0x7FFFFu;
    float weight = 0.0f;
    uint8_t reserved = 0;
    uint8_t additive = 0;

    // The 83 bits of the human mask in the pose's word order.
    kinetra::human::HumanPoseMask HumanMask() const
    {
        return {uint32_t(humanMaskLow), uint32_t(humanMaskLow >> 32), humanMaskHigh};
    }
};

class AnimationLayerMixerPlayable : public AnimationPlayable
{
public:
    ScriptingClassPtr GetManagedType() const override { return AnimationPlayableManagedType("AnimationLayerMixerPlayable"); }
    bool IsOfManagedType(ScriptingClassPtr klass) const override { return klass != nullptr && klass == GetManagedType(); }
    ~AnimationLayerMixerPlayable() override;

    void SetInputCount(int count) override;
    void SetInputWeight(int port, float weight) override;
    void Release() override;
    bool SetInput(Playable* source, int port, int sourcePort) override;
    void EvaluateRootMotion(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output) override;
    void EvaluateSampleTimes(const AnimationEvaluationConstant& constant) override;
    // Whether the layer's input (its animation playable source) takes the first pass of sample times, as LayerMix
    // evaluates it in the first pass.
    bool TakesSampleTimesOfLayer(int layer, const AnimationPlayable& source) const
    {
        const int count = std::min(GetInputCount(), std::min(GetLayerCount(), int(m_LayerOutputs.size())));
        if (count == 1 && GetInputCount() == 1 && m_Layers[0].additive == 0 && m_LayerOutputs[0] != nullptr)
            return layer == 0;
        return layer >= 0 && layer < count && GetInput(layer).weight > 0.0f && !(source.GetDelay() > 0.0) &&
               m_LayerOutputs[size_t(layer)] != nullptr;
    }
    void EvaluatePose(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output) override;
    void CollectAnimationEvents(dynamic_array<AnimationEventRecord>& events, float weight) override;
    void Bind(const AnimationEvaluationConstant& constant) override;
    void Unbind() override;

    int GetLayerCount() const { return int(m_Layers.size()); }
    // What the layer's input evaluated into at the latest pass; null while unbound, and for the first layer when the
    // latest pose pass evaluated it straight into the output the mixer mixes into.
    AnimationEvaluationOutput* GetLayerOutput(int index) const
    {
        if (index == 0 && m_FirstLayerEvaluatedInPlace)
            return nullptr;
        return index >= 0 && size_t(index) < m_LayerOutputs.size() ? m_LayerOutputs[size_t(index)] : nullptr;
    }
    // Whether the mixer's pose is its one layer's pose copied whole: one input, not additive, unmasked, bound.
    bool PlaysOneOverrideLayer() const
    {
        return GetInputCount() == 1 && GetLayerCount() == 1 && m_Layers[0].additive == 0 && m_LayerMaskCount == 1 &&
               m_LayerMasks[0] == nullptr && m_LayerOutputs.size() == 1 && m_LayerOutputs[0] != nullptr;
    }
    // The latest pose pass evaluated the one layer into the mixer's output without the mixer: its layer output
    // holds an older pose (FlatPosePass).
    void SetFirstLayerEvaluatedInPlace() { m_FirstLayerEvaluatedInPlace = true; }
    // Moves whenever a layer mixer's first layer stops being evaluated in place: a flag set while the count stays
    // is still set.
    static uint32_t GetInPlaceClearCount() { return __atomic_load_n(&s_InPlaceClears, __ATOMIC_ACQUIRE); }
    const AnimationLayer* GetLayer(int index) const;
    void SetLayerWeight(int index, float weight);
    float GetLayerWeight(int index) const;
    void SetLayerAdditive(int index, bool additive);
    // mask may be null (every binding).
    void SetLayerMask(int index, uint64_t humanMaskLow, uint32_t humanMaskHigh, const kinetra::SkeletonMask* mask);
    // Moves with every change of the input weights and of the layers' count, weights and blending: a count found
    // where it was left finds them as they were.
    uint32_t GetLayerChangeCount() const { return m_LayerChanges; }
    // Moves whenever the layer change count of any layer mixer moves.
    static uint32_t GetAnyLayerChangeCount() { return __atomic_load_n(&s_AnyLayerChanges, __ATOMIC_ACQUIRE); }

private:
    static inline uint32_t s_InPlaceClears = 0;
    static inline uint32_t s_AnyLayerChanges = 0;

    void CountLayerChange();
    void ClearFirstLayerEvaluatedInPlace();
    void SyncLayers();
    void LayerMix(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output, EvaluationPass pass);
    void FreeLayerOutputs();
    void FreeSkeletonMask(AnimationLayer& layer);

    dynamic_array<AnimationEvaluationOutput*> m_LayerOutputs{kMemDynamicArray};
    kinetra::ValueArrayMask** m_LayerMasks = nullptr;
    int32_t m_LayerMaskCount = 0;
    uint8_t* m_LayerRootFlags = nullptr;
    dynamic_array<AnimationLayer> m_Layers{kMemDynamicArray};
    bool m_FirstLayerEvaluatedInPlace = false;
    uint32_t m_LayerChanges = 0;
};
