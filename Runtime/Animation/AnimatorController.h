#pragma once

// The animator controller asset: the compiled controller constant as stored,
// read into a chained allocator of its own and released in one step; the
// names of the IDs the constant uses; the clips its blend tree leaves index;
// and the state machine behaviours of its states. On awake it registers with
// its clips and builds their animation set bindings into the same allocator;
// when a clip changes or goes it tells its own users.

#include <cstdint>

#include "Runtime/Animation/Director/ControllerConstant.h"
#include "Runtime/Animation/Director/KinetraMemory.h"
#include "Runtime/Animation/Director/NameTable.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"

class AnimatorController : public RuntimeAnimatorController
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    static constexpr int16_t kClassVersion = 5;

    AnimatorController(MemLabelId label, ObjectCreationMode mode);
    ~AnimatorController() override;

    // Releases the constant and the lists; the object is as created (its name apart).
    void CleanupBeforeDestroy() override;
    // Registers with the clips and builds their bindings, once.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // Non-finite stored state speeds, cycle offsets and transition times take their defaults (logged).
    void CheckConsistency() override;
    // Registers the clip message handlers.
    static void InitializeClass();

    const kinetra::ControllerConstant* GetControllerConstant() const override { return m_Controller; }
    // Built from the clips that are there when first asked for after loading or after a clip changed.
    const AnimationSetBindings* GetAnimationSetBindings() const override;
    // A clip changed or is going away: the users let go of what they built from the clips, then the animation
    // set goes.
    void DropAnimationSet();
    const dynamic_array<PPtr<AnimationClip>>& GetAnimationClips() const override { return m_AnimationClips; }
    core::string StringFromID(uint32_t id) const override;
    const dynamic_array<PPtr<ScriptBehaviour>>& GetStateMachineBehaviours() const override
    {
        return m_StateMachineBehaviours;
    }
    const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const override
    {
        return m_StateMachineBehaviourVectorDescription;
    }
    bool GetMultiThreadedStateMachine() const override { return m_MultiThreadedStateMachine; }
    dynamic_array<PPtr<AnimationClip>> GetReferencedClips() const override;

    uint32_t GetControllerSize() const { return m_ControllerSize; }
    const kinetra::NameTable& GetNames() const { return m_TOS; }

    FENRA_DECLARE_OBJECT_TRANSFERS;

private:
    template<typename TransferFunction>
    void TransferConstant(TransferFunction& transfer);
    template<typename TransferFunction>
    void TransferBehaviourRanges(TransferFunction& transfer);
    // Stored size reserved first, then a default constant.
    kinetra::ControllerConstant& EditController();

    dynamic_array<PPtr<AnimationClip>> m_AnimationClips{kMemAnimation};
    kinetra::memory::ChainedAllocator m_Allocator;
    kinetra::ControllerConstant* m_Controller = nullptr;
    uint32_t m_ControllerSize = 0;
    AnimationSetBindings* m_AnimationSetBindings = nullptr;
    kinetra::NameTable m_TOS;
    bool m_MultiThreadedStateMachine = true;
    StateMachineBehaviourVectorDescription m_StateMachineBehaviourVectorDescription;
    dynamic_array<PPtr<ScriptBehaviour>> m_StateMachineBehaviours{kMemAnimation};
};
