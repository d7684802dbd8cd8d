#pragma once

// The animation asset. One clip carries the same motion twice: keyframed
// curves addressed by transform path and property (for the legacy component
// and curve binding), and a compiled muscle clip carved from the clip's own
// chained allocator (for the animator). The clip is a Motion; it tells its
// users when it is modified, renamed or destroyed, keeps the legacy states
// that play it in step through one clip-changed callback, and fires its
// events in an animator's time window. Main thread only.

#include <cstdint>

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/ClipCurves.h"
#include "Runtime/Animation/CompressedAnimationCurve.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Director/KinetraMemory.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Core/Containers/IntrusiveListNode.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Objects/EngineMessage.h"

class AnimationClip;

extern RegisteredEngineMessage kDidModifyMotion;
extern RegisteredEngineMessage kDidDeleteMotion;

// The transfer option that leaves a compressed clip's compressed rotation curves out of every transfer.
inline constexpr uint32_t kTransferSkipCompressedRotationCurves = 1u << 25;

// A node of the list of legacy states that play a clip; it lives in the state.
using ClipStateNode = IntrusiveListNode<AnimationState>;

// The list head: empty when it points to itself.
class ClipStateList
{
public:
    ClipStateList() { m_Head.MakeEmptyHead(); }
    ~ClipStateList() { Clear(); }
    ClipStateList(const ClipStateList&) = delete;
    ClipStateList& operator=(const ClipStateList&) = delete;

    bool IsEmpty() const { return m_Head.IsEmptyHead(); }
    void PushBack(ClipStateNode& node) { m_Head.Append(node); }
    // Calls function with every state in list order; it must not unlink nodes.
    template<typename Function>
    void ForEachState(Function function)
    {
        for (ClipStateNode* node = m_Head.next; node != &m_Head; node = node->next)
            if (node->owner != nullptr)
                function(*node->owner);
    }
    // Unlinks every node (its links cleared).
    void Clear() { m_Head.UnlinkAll(); }

private:
    ClipStateNode m_Head;
};

// Called with the clip when it was loaded or set up, with null when it is being destroyed.
using ClipChangedCallback = void (*)(AnimationClip* clip, ClipStateList& states);

// An animator's time window over one clip. Only the sign of the speed is read;
// the two records go to the event dispatch unchanged.
struct AnimatorEventWindow
{
    float currentTime = 0.0f;
    float previousTime = 0.0f;
    float speed = 1.0f;
    // Events at time 0 fire on the last of several loops too.
    bool fireTimeZeroOnLastLoop = false;
    const AnimatorStateInfo* stateInfo = nullptr;
    const AnimatorClipInfo* clipInfo = nullptr;
};

// A clip and the clip that replaces it, as override controllers pair them.
struct AnimationClipOverride
{
    PPtr<AnimationClip> originalClip;
    PPtr<AnimationClip> overrideClip;

    int GetOverrideID() const { return overrideClip.GetInstanceID(); }
    // The override's id when it resolves to a live clip (loading it if needed), else the original's.
    int GetEffectiveClip() const;

    static constexpr uint64_t kMinimumStoredSize = 24;
    static const char* GetTypeString() { return "AnimationClipOverride"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(originalClip, "m_OriginalClip");
        transfer.Transfer(overrideClip, "m_OverrideClip");
    }
};

class AnimationClip : public Motion
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    static constexpr int16_t kClassVersion = 6;

    AnimationClip(MemLabelId label, ObjectCreationMode mode);
    ~AnimationClip() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    // The users hear of a new name.
    void SetName(const char* name) override;

    float GetDuration() const override;
    float GetAngularSpeed() const override;
    Vector3f GetVelocity() const override;
    // |velocity| * (1 + (angular speed / 2)^2).
    float GetApparentSpeed() const override;
    bool IsHumanMotion() const override;
    bool IsLooping() const override;
    bool IsLegacy() const override { return m_Legacy; }
    dynamic_array<int32_t> GetClipInstanceIDs() const override;

    // The time range of all content, computed once after each awakening; (0, 1) for an empty clip.
    CurveRange GetRange();
    // Fires the events inside the window, on the animator's game object.
    void FireAnimationEvents(const AnimatorEventWindow& window, Object& animator) const;

    bool HasMuscleClip() const { return m_MuscleClip != nullptr && m_MuscleClipSize != 0; }
    const kinetra::clip::ClipMuscleConstant* GetMuscleClip() const { return HasMuscleClip() ? m_MuscleClip : nullptr; }
    // The muscle clip in place, a default one when the clip has none. A clip edited so has a muscle clip for
    // the animator, also when no stored size was read.
    kinetra::clip::ClipMuscleConstant& EditMuscleClip();

    static void SetClipChangedCallback(ClipChangedCallback callback);
    // Registers the renamed fields of older stored clips.
    static void InitializeClass();

    // Compressed rotation curves of the clip's rotation curves, one per curve (logs negative key times once).
    void CompressRotationCurves(dynamic_array<CompressedAnimationCurve>& compressed) const;
    // The clip's rotation curves from compressed ones; a damaged record is logged and gives a curve without keys.
    void DecompressRotationCurves(const dynamic_array<CompressedAnimationCurve>& compressed);

    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    bool IsCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    void SetLegacy(bool legacy) { m_Legacy = legacy; }
    int32_t GetWrapMode() const { return m_WrapMode; }

    dynamic_array<QuaternionCurve>& GetRotationCurves() { return m_RotationCurves; }
    dynamic_array<Vector3Curve>& GetEulerCurves() { return m_EulerCurves; }
    dynamic_array<Vector3Curve>& GetPositionCurves() { return m_PositionCurves; }
    dynamic_array<Vector3Curve>& GetScaleCurves() { return m_ScaleCurves; }
    dynamic_array<FloatCurve>& GetFloatCurves() { return m_FloatCurves; }
    dynamic_array<PPtrCurve>& GetPPtrCurves() { return m_PPtrCurves; }
    dynamic_array<AnimationEvent>& GetEvents() { return m_Events; }
    AnimationClipBindingConstant& GetBindingConstant() { return m_ClipBindingConstant; }
    ClipStateList& GetAnimationStates() { return m_AnimationStates; }

    FENRA_DECLARE_OBJECT_TRANSFERS;

private:
    template<typename TransferFunction>
    void TransferRotationCurves(TransferFunction& transfer);
    template<typename TransferFunction>
    void TransferMuscleClip(TransferFunction& transfer);
    // The muscle clip in place, made in a block of the stored size when missing.
    kinetra::clip::ClipMuscleConstant& MuscleClipInPlace();
    // Stored version 4 and lower named the root curves of generic clips "Motion".
    void RenameMotionCurvesToRoot();
    bool HasHumanFloatCurves() const;
    bool MuscleClipCoversItsBindings() const;

    kinetra::memory::ChainedAllocator m_ClipAllocator;
    ClipStateList m_AnimationStates;
    float m_SampleRate = 60.0f;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    int32_t m_WrapMode = 0;
    dynamic_array<QuaternionCurve> m_RotationCurves{kMemAnimation};
    dynamic_array<Vector3Curve> m_EulerCurves{kMemAnimation};
    dynamic_array<Vector3Curve> m_PositionCurves{kMemAnimation};
    dynamic_array<Vector3Curve> m_ScaleCurves{kMemAnimation};
    dynamic_array<FloatCurve> m_FloatCurves{kMemAnimation};
    dynamic_array<PPtrCurve> m_PPtrCurves{kMemAnimation};
    dynamic_array<AnimationEvent> m_Events{kMemAnimation};
    bool m_Legacy = false;
    kinetra::clip::ClipMuscleConstant* m_MuscleClip = nullptr;
    uint32_t m_MuscleClipSize = 0;
    AnimationClipBindingConstant m_ClipBindingConstant;
    CurveRange m_CachedRange{0.0f, 0.0f};
    AABB m_Bounds{Vector3f::zero, Vector3f::zero};
};
