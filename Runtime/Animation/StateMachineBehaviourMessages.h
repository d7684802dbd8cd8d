#pragma once

// State machine behaviour messages: the seven script methods a behaviour of a
// controller's state or state machine may implement, found once per script
// class through the method cache, and the sending of each message to the
// behaviours of a state (by its full-path hash and layer) or of a state
// machine (by its path hash). The animator dispatches the state messages a
// state machine step recorded at three points of its passes.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"

class Animator;
class AnimatorControllerPlayable;
struct AnimatorStateInfo;

// The message masks of the animator's dispatch points.
inline constexpr uint32_t kStateMessagesOfFirstPass = 1 | 2 | 4;
inline constexpr uint32_t kStateMoveMessage = 8;
inline constexpr uint32_t kStateIKMessage = 16;

// Registers the methods in the script method cache; call before any script class is cached.
void RegisterStateMachineBehaviourMessages();

// True when at least one behaviour received the message.
bool SendStateMessage(AnimatorControllerPlayable& sender, Animator& animator, const AnimatorStateInfo& state,
                      int32_t layer, uint32_t bit);
bool SendStateMachineMessage(AnimatorControllerPlayable& sender, Animator& animator, uint32_t pathHash,
                             int32_t value, uint32_t bit);
// Sends the recorded state messages of the mask for each playable in order; true when any was delivered.
bool DispatchStateMessages(Animator& animator, const dynamic_array<AnimatorControllerPlayable*>& playables,
                           uint32_t mask);
