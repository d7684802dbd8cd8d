/*
 * Mixes the animation of its inputs as a stack of layers, each blended over the result of those
 * before it. SyncLayers keeps the layer settings in step with the inputs. Bind turns the layers'
 * skeleton masks into value masks and root flags and gives each input an output of its own, which
 * Unbind gives back. Both evaluation passes go through LayerMix, which evaluates an input into its
 * layer output and then copies or blends that into the result. Changes that affect the masks or
 * the number of layers mark the bindings dirty.
 */
#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"

#include <algorithm>

#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"

using namespace kinetra;

namespace
{
// Whether the mask keeps the path: an entry of positive weight with its hash (a hash of 0 matches any entry).
bool MaskKeeps(const SkeletonMask& mask, uint32_t pathHash)
{
    for (uint32_t i = 0; i < mask.m_ElementCount; ++i)
    {
        const SkeletonMaskElement& element = mask.m_Data[i];
        if (element.m_Weight > 0.0f && (pathHash == 0 || element.m_PathHash == pathHash))
            return true;
    }
    return false;
}

// Null for an index past the mask's count or a value type not listed here; Bind then leaves that
// binding alone.
bool* MaskEntry(ValueArrayMask& mask, const EvaluationGenericBinding& binding)
{
    switch (binding.valueType)
    {
    case kValueTypePosition: return binding.index < mask.m_PositionCount ? &mask.m_PositionValues[binding.index] : nullptr;
    case kValueTypeQuaternion:
        return binding.index < mask.m_QuaternionCount ? &mask.m_QuaternionValues[binding.index] : nullptr;
    case kValueTypeScale: return binding.index < mask.m_ScaleCount ? &mask.m_ScaleValues[binding.index] : nullptr;
    case kValueTypeFloat: return binding.index < mask.m_FloatCount ? &mask.m_FloatValues[binding.index] : nullptr;
    case kValueTypeInt: return binding.index < mask.m_IntCount ? &mask.m_IntValues[binding.index] : nullptr;
    default: return nullptr;
    }
}
}

void AnimationLayerMixerPlayable::ClearFirstLayerEvaluatedInPlace()
{
    // Only a flag that was set moves the count, which the flat passes of steady frames leave alone.
    if (!m_FirstLayerEvaluatedInPlace)
        return;
    m_FirstLayerEvaluatedInPlace = false;
    __atomic_add_fetch(&s_InPlaceClears, 1, __ATOMIC_ACQ_REL);
}

void AnimationLayerMixerPlayable::CountLayerChange()
{
    // The mixer's own count first, so that the shared one moves after it.
    ++m_LayerChanges;
    __atomic_add_fetch(&s_AnyLayerChanges, 1, __ATOMIC_ACQ_REL);
}

AnimationLayerMixerPlayable::~AnimationLayerMixerPlayable()
{
    // Unbind frees the layer outputs only while bound, so FreeLayerOutputs runs below as well;
    // once the list is empty it does nothing.
    Unbind();
    for (AnimationLayer& layer : m_Layers)
        FreeSkeletonMask(layer);
    FreeLayerOutputs();
}

const AnimationLayer* AnimationLayerMixerPlayable::GetLayer(int index) const
{
    return index >= 0 && index < GetLayerCount() ? &m_Layers[index] : nullptr;
}

void AnimationLayerMixerPlayable::SyncLayers()
{
    if (GetLayerCount() == GetInputCount())
        return;
    // Layers own their masks by plain pointer, so those past the last input are freed before the
    // resize drops them. With 4 layers and 2 inputs, layers 2 and 3 lose theirs; when inputs were
    // added the loop does not run.
    for (int i = GetInputCount(); i < GetLayerCount(); ++i)
        FreeSkeletonMask(m_Layers[i]);
    m_Layers.resize_fill(size_t(GetInputCount()), AnimationLayer(), true);
    CountLayerChange();
    // Bind sizes the outputs and masks by the input count, so a new count calls for binding again.
    MarkBindingsDirty(*this);
}

void AnimationLayerMixerPlayable::SetInputCount(int count)
{
    AnimationPlayable::SetInputCount(count);
    SyncLayers();
}

void AnimationLayerMixerPlayable::SetInputWeight(int port, float weight)
{
    SyncLayers();
    AnimationPlayable::SetInputWeight(port, weight);
    // Synced again so that the port is checked against the input count as it stands after the base
    // call.
    SyncLayers();
    CountLayerChange();
    if (port >= 0 && port < GetLayerCount())
        m_Layers[port].weight = weight;
}

void AnimationLayerMixerPlayable::Release()
{
    for (AnimationLayer& layer : m_Layers)
        FreeSkeletonMask(layer);
    Unbind();
    AnimationPlayable::Release();
}

bool AnimationLayerMixerPlayable::SetInput(Playable* source, int port, int sourcePort)
{
    const bool connected = AnimationPlayable::SetInput(source, port, sourcePort);
    if (connected)
        SyncLayers();
    return connected;
}

void AnimationLayerMixerPlayable::SetLayerWeight(int index, float weight)
{
    SyncLayers();
    CountLayerChange();
    if (index >= 0 && index < GetLayerCount())
        m_Layers[index].weight = weight;
}

float AnimationLayerMixerPlayable::GetLayerWeight(int index) const
{
    return index >= 0 && index < GetLayerCount() ? m_Layers[index].weight : 0.0f;
}

void AnimationLayerMixerPlayable::SetLayerAdditive(int index, bool additive)
{
    SyncLayers();
    if (index < 0 || index >= GetLayerCount() || (m_Layers[index].additive != 0) == additive)
        return;
    CountLayerChange();
    m_Layers[index].additive = additive ? 1 : 0;
    // Forms kept of the tree's shape are found again (FlatPosePass).
    CountPlayableChange();
}

void AnimationLayerMixerPlayable::FreeSkeletonMask(AnimationLayer& layer)
{
    if (layer.skeletonMask == nullptr)
        return;
    if (!layer.skeletonMask->m_Data.IsNull())
        m_Allocator.Deallocate(layer.skeletonMask->m_Data.Get());
    m_Allocator.Deallocate(layer.skeletonMask);
    // Cleared so that a second call, such as the destructor's after Release, finds nothing to
    // free.
    layer.skeletonMask = nullptr;
}

void AnimationLayerMixerPlayable::SetLayerMask(int index, uint64_t humanMaskLow, uint32_t humanMaskHigh,
                                               const SkeletonMask* mask)
{
    SyncLayers();
    if (index < 0 || index >= GetLayerCount())
        return;
    AnimationLayer& layer = m_Layers[index];
    layer.humanMaskLow = humanMaskLow;
    layer.humanMaskHigh = humanMaskHigh;
    FreeSkeletonMask(layer);
    if (mask != nullptr)
    {
        layer.skeletonMask = m_Allocator.Construct<SkeletonMask>();
        if (layer.skeletonMask != nullptr && mask->m_ElementCount > 0)
        {
            // The elements are copied, so the caller keeps its own mask. Count and data are set
            // together, and only once the copy is made, so a failed allocation does not leave a
            // count without elements.
            auto* elements = static_cast<SkeletonMaskElement*>(
                m_Allocator.Allocate(sizeof(SkeletonMaskElement) * mask->m_ElementCount, alignof(SkeletonMaskElement)));
            if (elements != nullptr)
            {
                for (uint32_t i = 0; i < mask->m_ElementCount; ++i)
                    elements[i] = mask->m_Data[i];
                layer.skeletonMask->m_ElementCount = mask->m_ElementCount;
                layer.skeletonMask->m_Data.Set(elements);
            }
        }
    }
    // The value masks are derived from the skeleton mask in Bind, so they have to be built again.
    MarkBindingsDirty(*this);
}

void AnimationLayerMixerPlayable::FreeLayerOutputs()
{
    for (AnimationEvaluationOutput* output : m_LayerOutputs)
        DestroyEvaluationOutput(output, m_Allocator);
    m_LayerOutputs.clear();
}

void AnimationLayerMixerPlayable::Bind(const AnimationEvaluationConstant& constant)
{
    if (IsBound())
        return;
    SyncLayers();
    FreeLayerOutputs();
    const int count = GetInputCount();
    // An output that could not be created stays in the list as null, so that output and input
    // indices still match; LayerMix skips it.
    for (int i = 0; i < count; ++i)
        m_LayerOutputs.push_back(CreateEvaluationOutput(constant, m_Allocator));
    const ValueArrayConstant* layout = constant.GetValueConstant();
    if (count > 0 && layout != nullptr)
    {
        m_LayerMasks = static_cast<ValueArrayMask**>(m_Allocator.Allocate(sizeof(ValueArrayMask*) * count, 8));
        m_LayerRootFlags = static_cast<uint8_t*>(m_Allocator.Allocate(uint64_t(count), 1));
        // If either array is missing the count is 0, and LayerMix then treats the layers as
        // unmasked and their root flags as set.
        m_LayerMaskCount = m_LayerMasks != nullptr && m_LayerRootFlags != nullptr ? count : 0;
        for (int i = 0; i < m_LayerMaskCount; ++i)
        {
            // PrepareForPass clears flags but not values, so the defaults are put into the values
            // once here.
            if (m_LayerOutputs[i] != nullptr)
                WriteDefaultValues(constant, *m_LayerOutputs[i]);
            const SkeletonMask* skeleton = m_Layers[i].skeletonMask;
            const bool masked = skeleton != nullptr && skeleton->m_ElementCount > 0;
            // An unmasked layer keeps no value mask: a null mask passes every value.
            ValueArrayMask* mask = masked ? CreateValueArrayMask(*layout, m_Allocator) : nullptr;
            m_LayerMasks[i] = mask;
            if (mask != nullptr)
            {
                // Every value passes at first, so one that no generic binding reaches stays
                // unmasked. Bindings of kind 1 keep this flag too, whatever the skeleton mask
                // holds for their path.
                ValueArrayMaskFill(*mask, true);
                for (uint32_t b = 0; b < constant.genericBindingCount; ++b)
                {
                    const EvaluationGenericBinding& binding = constant.genericBindings[b];
                    if (binding.kind == 1)
                        continue;
                    if (bool* entry = MaskEntry(*mask, binding))
                        *entry = MaskKeeps(*skeleton, binding.pathHash);
                }
            }
            bool root = true;
            // Layer 0 always gets the flag. A masked layer above it must keep the avatar's root
            // node, and the hash is tested against 0 first because MaskKeeps matches 0 with any
            // entry of positive weight: without a root node, such a mask gives 0 here rather than
            // 1.
            if (i > 0 && masked)
                root = constant.avatarRootNode != 0 && MaskKeeps(*skeleton, constant.avatarRootNode);
            m_LayerRootFlags[i] = root ? 1 : 0;
        }
    }
    AnimationPlayable::Bind(constant);
}

void AnimationLayerMixerPlayable::Unbind()
{
    if (IsBound())
    {
        // The masks go before the array that holds their pointers. The two arrays are tested
        // separately below, since Bind may have got only one of them.
        for (int i = 0; i < m_LayerMaskCount; ++i)
            DestroyValueArrayMask(m_LayerMasks[i], m_Allocator);
        if (m_LayerMasks != nullptr)
            m_Allocator.Deallocate(m_LayerMasks);
        if (m_LayerRootFlags != nullptr)
            m_Allocator.Deallocate(m_LayerRootFlags);
        m_LayerMasks = nullptr;
        m_LayerRootFlags = nullptr;
        m_LayerMaskCount = 0;
        FreeLayerOutputs();
    }
    ClearFirstLayerEvaluatedInPlace();
    AnimationPlayable::Unbind();
}

void AnimationLayerMixerPlayable::EvaluateRootMotion(const AnimationEvaluationConstant& constant,
                                                     AnimationEvaluationOutput& output)
{
    LayerMix(constant, output, EvaluationPass::kRootMotion);
}

void AnimationLayerMixerPlayable::EvaluateSampleTimes(const AnimationEvaluationConstant& constant)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* source = AnimationInput(*this, i); source != nullptr && TakesSampleTimesOfLayer(i, *source))
            source->EvaluateSampleTimes(constant);
}

void AnimationLayerMixerPlayable::EvaluatePose(const AnimationEvaluationConstant& constant,
                                               AnimationEvaluationOutput& output)
{
    LayerMix(constant, output, EvaluationPass::kPose);
}

void AnimationLayerMixerPlayable::LayerMix(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output,
                                           EvaluationPass pass)
{
    if (pass == EvaluationPass::kPose)
        ClearFirstLayerEvaluatedInPlace();
    // The smallest count wins, so an index fits all three lists. Before Bind there are no outputs:
    // 3 inputs, 3 layers and 0 outputs give 0, and nothing is blended.
    const int count = std::min(GetInputCount(), std::min(GetLayerCount(), int(m_LayerOutputs.size())));
    auto layerMask = [&](int i) { return i < m_LayerMaskCount ? m_LayerMasks[i] : nullptr; };
    // A lone layer that is not additive is copied instead of blended, and its input weight is not
    // read. GetInputCount is tested as well, because count can be 1 while more inputs are present.
    if (count == 1 && GetInputCount() == 1 && m_Layers[0].additive == 0 && m_LayerOutputs[0] != nullptr)
    {
        AnimationPlayable* source = AnimationInput(*this, 0);
        if (source == nullptr)
        {
            WriteDefaultValues(constant, output);
            return;
        }
        AnimationEvaluationOutput& layer = *m_LayerOutputs[0];
        layer.additive = false;
        PrepareForPass(constant, layer, pass);
        EvaluateAnimationPass(*source, constant, layer, pass);
        // CopyOutput replaces the flags of output, which is why this path does not prepare it
        // first.
        CopyOutput(layer, layerMask(0), m_Layers[0].HumanMask(), output, pass);
        return;
    }
    PrepareForPass(constant, output, pass);
    // Layers blend over the standing pose.
    if (pass == EvaluationPass::kPose)
        WriteDefaultHumanPose(constant, output);
    for (int i = 0; i < count; ++i)
    {
        const float weight = GetInput(i).weight;
        AnimationPlayable* source = AnimationInput(*this, i);
        // The negated comparison also skips a NaN weight. A skipped layer leaves the result of the
        // layers below it as it is.
        if (!(weight > 0.0f) || source == nullptr || source->GetDelay() > 0.0 || m_LayerOutputs[i] == nullptr)
            continue;
        AnimationEvaluationOutput& layer = *m_LayerOutputs[i];
        const bool additive = m_Layers[i].additive != 0;
        // Set before the input is evaluated, since mixers below it take from this flag whether to
        // fill in missing weight.
        layer.additive = additive;
        PrepareForPass(constant, layer, pass);
        EvaluateAnimationPass(*source, constant, layer, pass);
        // Asks for rootMotion alone rather than BlendsMotion, so with only a human pose the motion
        // of output stays as PrepareForPass set it.
        const bool root = constant.rootMotion && (i >= m_LayerMaskCount || m_LayerRootFlags[i] != 0);
        BlendLayerOutput(constant, layer, layerMask(i), m_Layers[i].HumanMask(), additive, weight, root, output, pass);
    }
}

void AnimationLayerMixerPlayable::CollectAnimationEvents(dynamic_array<AnimationEventRecord>& events, float weight)
{
    for (int i = 0; i < GetInputCount(); ++i)
    {
        if (GetInput(i).playable == nullptr || !(GetLayerWeight(i) > 0.0f))
            continue;
        // Weights multiply on the way down: an input at 0.5 under a mixer called with 0.5 collects
        // its events at 0.25.
        if (AnimationPlayable* input = AnimationInput(*this, i))
            input->CollectAnimationEvents(events, GetInput(i).weight * weight);
    }
}
