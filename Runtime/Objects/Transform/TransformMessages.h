#pragma once

// The engine messages that transform tree changes send to game objects; none has a parameter.

#include "Runtime/Objects/EngineMessage.h"

// To the subtree of a Transform whose parent is about to change.
extern RegisteredEngineMessage kBeforeTransformParentChangedMessage;
// To the subtree of a Transform whose parent changed.
extern RegisteredEngineMessage kTransformParentChangedMessage;
// To the game object of a Transform whose children changed.
extern RegisteredEngineMessage kTransformChildrenChangedMessage;
