#pragma once

// The output through which a tree of animation playables drives an
// Animator. It keeps the animator's list of bound outputs true whenever its
// source, port or target changes, and schedules the animator's two passes
// into the director phases of the animator's update mode.

#include "Runtime/Director/Core/PlayableOutput.h"

class Animator;

class AnimationPlayableOutput final : public PlayableOutput
{
public:
    using PlayableOutput::PlayableOutput;

    ScriptingClassPtr GetManagedType() const override;
    bool IsOfManagedType(ScriptingClassPtr klass) const override;
    int32_t GetKind() const override { return 0; }
    void GetEvaluationCallbacks(dynamic_array<OutputCallbackRequest>& requests) const override;
    bool SetSourcePlayable(Playable* playable) override;
    void TargetDestroyed(Object* object) override;
    void SetSourceOutputPort(int port) override;
    void ChangedNotification() override;
    void ReleaseHook() override;

    Animator* GetTarget() const { return m_Target; }
    void SetTarget(Animator* animator);

private:
    void Unbind();
    void Rebind();

    Animator* m_Target = nullptr;
};
