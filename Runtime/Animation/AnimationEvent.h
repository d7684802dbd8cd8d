#pragma once

// A named call stored in a clip at a point in time, with its parameters.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Serialization/PPtr.h"

class AnimationState;
class Object;
struct AnimatorStateInfo;
struct AnimatorClipInfo;

struct AnimationEvent
{
    float time = 0.0f;
    core::string functionName{kMemAnimation};
    core::string stringParameter{kMemAnimation};
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0.0f;
    int32_t intParameter = 0;
    // Stored and handed to scripts; the dispatch does not read them.
    int32_t messageOptions = 0;
    // Set only while a dispatch runs.
    AnimationState* stateSender = nullptr;
    const AnimatorStateInfo* animatorStateInfo = nullptr;
    const AnimatorClipInfo* animatorClipInfo = nullptr;

    static const char* GetTypeString() { return "AnimationEvent"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(functionName, "functionName");
        transfer.Transfer(stringParameter, "data");
        transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
        transfer.Transfer(floatParameter, "floatParameter");
        transfer.Transfer(intParameter, "intParameter");
        transfer.Transfer(messageOptions, "messageOptions");
    }
};

// Delivers one event to the behaviours of the component's game object.
// Installed by the event dispatch; while none is installed, events go nowhere.
using AnimationEventDispatch = bool (*)(const AnimationEvent& event, Object& component, AnimationState* state,
                                        const AnimatorStateInfo* stateInfo, const AnimatorClipInfo* clipInfo);
void SetAnimationEventDispatch(AnimationEventDispatch dispatch);
AnimationEventDispatch GetAnimationEventDispatch();
