/*
 * Ties a playable output to one animator and requests the phases in which that animator's two
 * passes run. A change of source, port or target follows one path: note that the pass inputs
 * changed, take the output off the animator under the old state, change the state, then add it
 * again. Destruction of the target and release stop after the removal.
 */
#include "Runtime/Animation/Playables/AnimationPlayableOutput.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"

namespace
{
// The director phases of the animator's passes.
constexpr uint32_t kPhaseFixedUpdate = 0;
constexpr uint32_t kPhaseAfterPhysics = 1;
constexpr uint32_t kPhaseAfterUpdate = 2;
constexpr uint32_t kPhaseBeforeAnimation = 3;
constexpr uint32_t kPhaseAfterAnimation = 4;
constexpr uint32_t kPhaseAfterLateUpdate = 5;
}

ScriptingClassPtr AnimationPlayableOutput::GetManagedType() const
{
    return FindScriptingClass(kAnimationModuleAssembly, "FenraEngine.Animations", "AnimationPlayableOutput");
}

bool AnimationPlayableOutput::IsOfManagedType(ScriptingClassPtr klass) const
{
    return klass != nullptr && (klass == GetManagedType() || PlayableOutput::IsOfManagedType(klass));
}

void AnimationPlayableOutput::GetEvaluationCallbacks(dynamic_array<OutputCallbackRequest>& requests) const
{
    uint32_t first = kPhaseBeforeAnimation;
    uint32_t second = kPhaseAfterAnimation;
    // A world that is not playing gets phases 2 and 5 whatever the update mode. While it plays, a
    // target in physics mode gets 0 and 1, and an output without a target keeps 3 and 4.
    if (!IsWorldPlayingThisFrame())
        first = kPhaseAfterUpdate, second = kPhaseAfterLateUpdate;
    else if (m_Target != nullptr && m_Target->GetUpdateMode() == kAnimatorUpdateAnimatePhysics)
        first = kPhaseFixedUpdate, second = kPhaseAfterPhysics;
    requests.push_back({&Animator::RunStateMachinePass, first});
    requests.push_back({&Animator::RunPosePass, second});
}

void AnimationPlayableOutput::ReleaseHook()
{
    Animator::NotePassInputsChanged();
    Unbind();
}

void AnimationPlayableOutput::Unbind()
{
    if (GetSourceHandle().IsValid() && m_Target != nullptr)
        m_Target->RemoveOutput(*this);
}

void AnimationPlayableOutput::Rebind()
{
    if (GetUsableSource() != nullptr && m_Target != nullptr)
        m_Target->AddOutput(*this);
}

bool AnimationPlayableOutput::SetSourcePlayable(Playable* playable)
{
    Animator::NotePassInputsChanged();
    // Unbind tests the source handle, so it has to run while the old source is still set.
    Unbind();
    const bool accepted = PlayableOutput::SetSourcePlayable(playable);
    Rebind();
    return accepted;
}

void AnimationPlayableOutput::TargetDestroyed(Object* object)
{
    if (object == nullptr || object != static_cast<Object*>(m_Target))
        return;
    Animator::NotePassInputsChanged();
    Unbind();
    m_Target = nullptr;
}

void AnimationPlayableOutput::SetSourceOutputPort(int port)
{
    Animator::NotePassInputsChanged();
    Unbind();
    PlayableOutput::SetSourceOutputPort(port);
    Rebind();
}

void AnimationPlayableOutput::SetTarget(Animator* animator)
{
    Animator::NotePassInputsChanged();
    Unbind();
    // Unbind above worked on the old animator and Rebind works on the new one; null just leaves
    // the output unbound.
    m_Target = animator;
    Rebind();
}

void AnimationPlayableOutput::ChangedNotification()
{
    if (m_Target != nullptr)
        if (Playable* source = GetUsableSource())
            m_Target->SourceChanged(*source, GetSourceOutputPort());
}
