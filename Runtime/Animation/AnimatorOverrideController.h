#pragma once

// A controller that plays the state machines of another controller, its
// base, with some of the base's clips replaced by others. The compiled
// constant, the behaviours and the name table are the base's; the clip list
// (the base's in its order, each replaced clip swapped for its override) and
// the bindings of those clips are its own, built lazily and dropped whenever
// the base or one of its clips changes.

#include <cstdint>

#include "Runtime/Animation/Director/KinetraMemory.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"

class AnimatorOverrideController : public RuntimeAnimatorController
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    AnimatorOverrideController(MemLabelId label, ObjectCreationMode mode);
    ~AnimatorOverrideController() override;

    // Links with the base, tells the users and builds the clip bindings.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;
    // Registers the change message handlers.
    static void InitializeClass();

    const kinetra::ControllerConstant* GetControllerConstant() const override;
    // Built on first use after a change; null without a compiled base.
    const AnimationSetBindings* GetAnimationSetBindings() const override;
    const dynamic_array<PPtr<AnimationClip>>& GetAnimationClips() const override;
    core::string StringFromID(uint32_t id) const override;
    const dynamic_array<PPtr<ScriptBehaviour>>& GetStateMachineBehaviours() const override;
    const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const override;
    bool GetMultiThreadedStateMachine() const override;
    const dynamic_array<AnimationClipOverride>* GetOverrideClips() const override { return &m_Clips; }
    // Per clip of the base (sorted, each once): its override, or 0.
    dynamic_array<PPtr<AnimationClip>> GetReferencedClips() const override;

    // Rebuilds the clip list and its bindings from the base; nothing without a compiled base.
    void BuildAnimationSet();
    // Drops both clip lists and the bindings.
    void ClearCaches();

    RuntimeAnimatorController* GetBaseController() const { return m_Controller.Resolve(); }
    void SetBaseController(RuntimeAnimatorController* controller) { m_Controller = controller; }
    dynamic_array<AnimationClipOverride>& EditClips() { return m_Clips; }
    const UserList& GetBaseLink() const { return m_BaseLink; }

    FENRA_DECLARE_OBJECT_TRANSFERS;

private:
    // The base's clips sorted by instance id, each once.
    const dynamic_array<int32_t>& GetBaseClips() const;

    PPtr<RuntimeAnimatorController> m_Controller;
    dynamic_array<AnimationClipOverride> m_Clips{kMemDynamicArray};
    AnimationSetBindings* m_AnimationSetBindings = nullptr;
    kinetra::memory::KinetraAllocator m_Allocator;
    // Linked into the base's users while loaded.
    UserList m_BaseLink;
    // Both caches are empty until asked for.
    mutable dynamic_array<int32_t> m_BaseClips;
    mutable dynamic_array<PPtr<AnimationClip>> m_EffectiveClips;
};
