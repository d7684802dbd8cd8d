#pragma once

// The delivery of an animation event to the script behaviours of the
// component's game object, by method name: no argument, or the event's
// float, int, string or object parameter as the method's one parameter asks.

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

bool DispatchAnimationEvent(const AnimationEvent& event, Object& component, AnimationState* state,
                            const AnimatorStateInfo* stateInfo, const AnimatorClipInfo* clipInfo);
// The managed AnimationEvent handed to a method that takes one; null without the managed class.
ScriptingObjectPtr CreateManagedAnimationEvent(const AnimationEvent& event);
// Makes the dispatch the one clips and legacy states use.
void InstallAnimationEventDispatch();
