#pragma once

// The managed classes native animation code hands objects to or compares
// with (animation events, playables, animator records, state machine
// behaviours), found once by name and kept in one record. The record is
// built on first use and rebuilt and cleared with the scripting bridge's
// class caches; a class that could not be found is null.

#include "Runtime/Scripting/Backend/ScriptingTypes.h"

struct AnimationScriptingClasses
{
    ScriptingClassPtr animationEvent;
    ScriptingClassPtr animationClipPlayable;
    ScriptingClassPtr animationLayerMixerPlayable;
    ScriptingClassPtr animationMixerPlayable;
    ScriptingClassPtr animationMotionXToDeltaPlayable;
    ScriptingClassPtr animationOffsetPlayable;
    ScriptingClassPtr animationPlayableOutput;
    ScriptingClassPtr animatorControllerPlayable;
    ScriptingClassPtr animationState;
    ScriptingClassPtr animator;
    ScriptingClassPtr animatorClipInfo;
    ScriptingClassPtr animatorControllerParameter;
    ScriptingClassPtr animatorStateInfo;
    ScriptingClassPtr animatorTransitionInfo;
    ScriptingClassPtr humanBone;
    ScriptingClassPtr sharedBetweenAnimatorsAttribute;
    ScriptingClassPtr skeletonBone;
    ScriptingClassPtr stateMachineBehaviour;
};

// The cached record, built (and its rebuild and clear registered with the bridge) on the first call.
AnimationScriptingClasses* GetAnimationScriptingClasses();
// A fresh record from the lookups, published as the cached one.
void BuildAnimationScriptingClasses();
// Frees the record; the next call of the getter or the bridge's rebuild makes it again.
void ClearAnimationScriptingClasses();
