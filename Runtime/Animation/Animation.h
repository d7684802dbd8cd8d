#pragma once

// The legacy animation component: a behaviour that keeps one AnimationState
// per listed legacy clip, plays, stops and queues them by name, advances them
// from the animation manager (per frame, or per fixed step when it animates
// physics) and writes their blended curves onto the transforms and properties
// of its game object and its children (AnimationBinding.cpp). With culling
// type 1 it stops updating while none of its renderers is visible. Main
// thread only.

#include <cstdint>

#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/Modules/AnimationBinding.h"
#include "Runtime/Serialization/PPtr.h"

class Renderer;
class Transform;

// Play modes: bit 4 affects every layer; 1 queues after the others.
enum AnimationPlayMode : int32_t
{
    kPlayStopSameLayer = 0,
    kPlayQueued = 1,
    kPlayStopAll = 4,
};

enum AnimationCullingType : int32_t
{
    kCullingAlwaysAnimate = 0,
    kCullingBasedOnRenderers = 1,
};

// One binding of the legacy sampler: where its blended value goes.
struct LegacyBoundCurve
{
    // The written field inside the target, or the material index for the material kinds.
    void* targetPointer = nullptr;
    uint32_t kind = 0;
    IAnimationBinding* customBinding = nullptr;
    Object* targetObject = nullptr;
    int32_t targetInstanceID = 0;
    // Bit k: active state k has a curve for it.
    uint32_t activeMask = 0;
    // The custom binding's own index (its BoundCurve word).
    int32_t customBindingIndex = -1;
};

// Value kinds of a legacy binding.
enum LegacyBindingKind : uint32_t
{
    kBindUnbound = 0,
    kBindLocalPosition = 1,
    kBindLocalRotation = 2,
    kBindLocalScale = 3,
    kBindLocalEuler = 4,
    kBindFloat = 5,
    kBindBool = 6,
    kBindGameObjectActive = 7,
    kBindInt = 10,
    kBindDiscreteInt = 11,
    kBindMaterialReference = 12,
    kBindSpriteReference = 13,
    kBindMaterialFloat = 14,
    kBindMaterialVector = 15,
    kBindMaterialScaleOffset = 16,
    // Written through the custom binding.
    kBindCustom = 20,
};

class Animation : public Behaviour
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    static constexpr int16_t kClassVersion = 3;
    static constexpr int kMaxActiveStates = 32;

    Animation(MemLabelId label, ObjectCreationMode mode);
    ~Animation() override;

    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Commands (the managed API's) --------------------------------------------
    bool Play(const core::string& name, int32_t mode);
    bool PlayDefault(int32_t mode);
    void Stop();
    void Sample();
    bool IsPlaying();
    bool IsPlaying(const core::string& name);
    int GetStateCount();
    // Null outside the states.
    AnimationState* GetStateAtIndex(int index);
    AnimationState* GetState(const core::string& name);
    AnimationState* GetState(const AnimationClip* clip);
    void CrossFade(AnimationState& target, int32_t mode, bool removeQueued, float fadeLength);
    void QueueCrossFade(AnimationState& state, int32_t queueMode, int32_t mode, float fadeLength);
    AnimationState* CloneAnimationStateForQueue(AnimationState& state);

    // Frame work -------------------------------------------------------------
    void BuildAnimationStates();
    void UpdateAnimation(double globalTime);
    void SetVisible(bool visible);
    void InitializeCulling();

    FENRA_DECLARE_OBJECT_TRANSFERS;

private:
    struct QueuedEntry
    {
        int32_t mode;
        int32_t unused;
        float fadeLength;
        AnimationState* state;
    };

    void DeleteAllStates();
    void ProcessQueue(bool& needsSample);
    void ReportStateNotAttached(const core::string& name);
    void UnregisterCullingRenderers();
    void RecheckVisibility();
    static void OnRendererEvent(void* userData, Object* sender, int eventKind);
    void ClearBoundCurves();

    // Sampling and binding (AnimationBinding.cpp).
    void SampleInternal();
    void ValidateBoundCurves();
    void RebindCurves();
    void SortStates();
    bool RebuildActiveStates();
    void BlendActiveStates();
    void BlendAllStates();
    void BlendAdditiveStates();
    void QueueAnimatedRoots();
    void BlendBinding(size_t index, const float* weights, AnimationState* const* states, size_t stateCount,
                      uint64_t transformMask, Object*& lastNotified);

    int32_t m_WrapMode = kWrapDefault;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    bool m_Visible = false;
    int32_t m_CullingType = kCullingAlwaysAnimate;
    dynamic_array<Transform*> m_AnimatedRoots{kMemAnimation};
    dynamic_array<Renderer*> m_CullingRenderers{kMemAnimation};
    dynamic_array<LegacyBoundCurve> m_BoundCurves;
    dynamic_array<AnimationState*> m_States{kMemAnimation};
    AnimationState* m_ActiveStates[kMaxActiveStates] = {};
    int m_ActiveStateCount = 0;
    int32_t m_DirtyMask = 0;
    AnimationListNode m_ManagerNode;
    dynamic_array<int32_t> m_SyncedLayers{kMemAnimation};
    PPtr<AnimationClip> m_Animation;
    dynamic_array<PPtr<AnimationClip>> m_Animations{kMemAnimation};
    dynamic_array<PPtr<Object>> m_OwnedObjects{kMemAnimation};
    dynamic_array<QueuedEntry> m_Queue{kMemAnimation};
};
