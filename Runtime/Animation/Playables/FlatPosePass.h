#pragma once

// The pose pass of an animator controller's common tree run without walking
// it: the controller's one layer, unmasked and not additive, over its
// state-machine mixer, which plays one place at full weight, whose active
// inputs are clip playables that read their dense clips' rows. What holds
// between frames is kept flat: the tree's shape, each clip's rows lookup and
// maps, and whether a pair of clips writes every rotation; it is found again
// whenever the playables change (the playable change count moves). Each pass
// then reads only the weights, the clips' times and their rows, and
// accumulates them straight into the animator's output, as the tree's mixers
// would into the layer's output that the layer mixer copies. What the place's
// active inputs ask of a pass (which clips it reads, how it blends them) is
// kept with them while the playable weight count stays: for a pair, whether
// its clips are timed alike (sampled at one time, they share the frames found
// once) and where the common rig's rotations are written: into the output,
// or straight into the bones where the pose rig's run takes every rotation
// and nothing reads the output's rotations afterwards. Any other shape or
// state leaves the pass to the tree.

#include <cstdint>

#include "Runtime/Animation/Director/ClipEvaluation.h"
#include "Runtime/Animation/Director/ValueArrayBlend.h"
#include "Runtime/Animation/Director/ValueBindings.h"
#include "Runtime/Animation/Playables/AnimationEvaluation.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/Transform/TransformRotationStore.h"

class AnimationClipPlayable;
class AnimationLayerMixerPlayable;
class AnimationMixerPlayable;
class AnimationPlayable;
class AnimatorControllerPlayable;
struct PortEntry;

class FlatPosePass
{
public:
    // True when it evaluated the source's pose into output, which it prepares for the pose pass itself; false
    // leaves output as it was, for the pass to be prepared and the tree to evaluate. bones, where given, are the
    // pose rig's run of every rotation of the output, which the pose batch writes right after the pass: the
    // common pair stores its rotations there instead of in the output when nothing reads the output's rotations
    // afterwards (a later interruption's captured pose, while the controller's layer is in a transition), and then
    // leaves the output's rotations, their flags and their weights as they were.
    bool Run(AnimationPlayable& source, const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output,
             const TransformRotationRun& bones = {});
    // True once after a Run that stored the rotations in the bones: stored has bit i set for each rotation i stored,
    // which the pose batch marks (TransformPoseBatch::MarkRotationRunStored) rather than storing the values.
    bool TakeRotationsStoredInBones(uint64_t& stored)
    {
        stored = m_StoredInBones;
        const bool taken = m_RotationsInBones;
        m_RotationsInBones = false;
        return taken;
    }

    // Asks for what a later Run reads, one stage a call, each through the lines the stage before asked for: the
    // played records and the layer's transition flag, then the played clips' lines, their weights and the rotation
    // map. Called kPrefetchStages - stage animators ahead, what the pass reads lies in the cache when it runs.
    static constexpr int kPrefetchStages = 2;
    void Prefetch(int stage) const;

    // Off, every pose pass walks the tree (the tests compare both ways).
    static void SetEnabled(bool enabled);
    // Off, no pass stores rotations in the bones (the tests compare both ways).
    static void SetStoreInBonesAllowed(bool allowed);

private:
    // A leaf of a place as the pass reads it.
    struct Clip
    {
        AnimationClipPlayable* playable;
        // Without samples where the pass may not read the clip's rows.
        kinetra::clip::DenseClipRows rows;
        // A copy of the playable's maps, read without going through the playable; clips of one place whose
        // quaternion maps are equal read the first one's.
        kinetra::ClipBindings maps;
        // Every rotation of the output is read from the clip: a pair of such clips writes each rotation without
        // reading its flag.
        bool mapsEveryRotation;
        int32_t poseFlags;
    };
    // An active input of the full place, whose weight the pass reads each time, with what a pass reads of its clip
    // copied from the clips found (which stay while the played ones are kept), in one line.
    struct alignas(64) Played
    {
        AnimationClipPlayable* playable;
        kinetra::clip::DenseClipRows rows;
        const kinetra::ClipBindings* maps;
        const int16_t* rotationMap;
        const PortEntry* input;
        bool mapsEveryRotation;
    };
    static_assert(sizeof(Played) == 64);
    // How a pass blends the full place's active inputs.
    enum class Blend : uint8_t
    {
        kLeftToTheTree,
        kPair,
        kInPairs,
    };
    // An input of the state-machine mixer: the place mixer it plays (null for another kind), whose inputs are the
    // clips from firstClip on, one per input.
    struct Place
    {
        const AnimationMixerPlayable* mixer;
        // The mixer's port entries, which stay where they are until the playable change count moves.
        const PortEntry* inputs;
        uint32_t firstClip;
        uint32_t clipCount;
    };

    void Build(AnimationPlayable& source, const AnimationEvaluationConstant& constant,
               const AnimationEvaluationOutput& output);
    // The input of the state-machine mixer that plays alone at full weight, or -1.
    int FindFullPlace() const;
    // The blend of FindFullPlace's active inputs, found with them: both read only which inputs weigh above 0 or
    // exactly 1 and the delays, so they hold while the playable change and weight counts stay. Left to the tree
    // also when the place's mixer has other inputs than the clips found, or a clip without rows to read.
    Blend KeptBlend();
    // KeptBlend's finding: the blend with the played clips and what they bring to the output.
    void FindPlayed();
    // The played clip's rows at its time, false when it leaves none to read.
    static bool ReadRows(const Played& played, kinetra::DenseRowsSource& rows);
    static kinetra::DenseRowsSource RowsAt(const Played& played, const kinetra::clip::DenseFramePair& frames);
    // Prefetch's stage for the first count played records.
    void PrefetchPlayed(size_t count, int stage) const;
    // Both end their clips' first passes; FinishPass does what the tree's output and layer mixer take from them.
    bool RunPair(const AnimationEvaluationConstant& constant, const TransformRotationRun& bones);
    // Whether anything may read the output's rotations before the next pose pass writes them.
    bool RotationsReadAfterPass() const;
    bool RunInPairs(const AnimationEvaluationConstant& constant);
    void FinishPass(AnimationEvaluationOutput& output);

    // What a steady pass of the common pair reads comes first, together in the object's first two lines.
    static constexpr uint32_t kNeverBuilt = UINT32_MAX;
    alignas(64) uint32_t m_BuiltAt = kNeverBuilt;
    uint32_t m_BlendAtWeights = 0;
    // Dropped by Build.
    bool m_BlendKept = false;
    Blend m_Blend = Blend::kLeftToTheTree;
    // The layer mixer holds the flag this pass set (m_LayersMarkedInPlace), unless the mixers' in-place clear count
    // moved since this one.
    uint32_t m_LayersMarkedAt = 0;
    // The pair's clips find the same frames at the same time: sampled at one time, the second takes the first's.
    bool m_PairTimedAlike = false;
    // The common rig: values of rotations alone, which the pair reads through one map with every rotation, written
    // where the target says.
    bool m_PairRotationsThroughOneMap = false;
    // The bones of the run found by m_BonesCheckedFor follow the pair's curves (kinetra::BonesFollowCurves).
    bool m_BonesFollowCurves = false;
    uint64_t m_BonesCheckedFor = 0;
    // The latest pass stored the rotations in the bones, these bits of them (TakeRotationsStoredInBones).
    bool m_RotationsInBones = false;
    bool m_LayersMarkedInPlace = false;
    int32_t m_PlayedPoseFlags = 0;
    uint64_t m_StoredInBones = 0;
    const AnimationPlayable* m_Source = nullptr;
    const AnimationEvaluationOutput* m_Output = nullptr;
    AnimationLayerMixerPlayable* m_Layers = nullptr;
    // Whether the controller's one layer is in a transition: its state machine's memory, which stays where it is
    // until the playable change count moves. Null where unknown.
    const bool* m_LayerInTransition = nullptr;
    kinetra::DenseRotationPairTarget m_PairTarget{};
    // The default rotations of the defaults the pass was built with, read without going through them.
    const kinetra::ValueArray* m_Defaults = nullptr;
    const kinetra::math::float4* m_DefaultRotations = nullptr;
    // The full place's active inputs, in input order, and what they bring to the output. A pair's pass reads only
    // where they lie, not how many there are.
    dynamic_array<Played> m_Played{kMemAnimation};
    // Whether the output takes a pose the pass writes: no human pose, not additive (an output keeps both while it
    // stays), and its arrays, read without going through it.
    bool m_OutputTakesPose = false;
    // Values other than rotations, whose flags each pass clears.
    bool m_OutputHasOtherKinds = false;
    // A pair both of whose clips read every rotation leaves the rotations' flags to the pass.
    bool m_PairOverwritesRotations = false;
    kinetra::ValueArray* m_Values = nullptr;
    kinetra::ValueArrayMask* m_Written = nullptr;
    kinetra::ValueArrayWeight* m_Weights = nullptr;
    // Null when the source's tree has another shape.
    const AnimationMixerPlayable* m_StateMachine = nullptr;
    dynamic_array<Place> m_Places{kMemAnimation};
    dynamic_array<Clip> m_Clips{kMemAnimation};
};
