#pragma once

// Engine messages sent to every game object at once.

#include "Runtime/Objects/EngineMessage.h"

// Sends the message to every live game object that is active in the
// hierarchy. Game objects that an earlier receiver destroys or deactivates
// are skipped.
void SendMessageToAllActiveGameObjects(const EngineMessage& message, MessageData& data);
