#pragma once

// The engine messages that the object system itself sends.

#include "Runtime/Objects/EngineMessage.h"

// A game object's layer or tag changed; no parameter.
extern RegisteredEngineMessage kLayersChangedMessage;
// The scene culling mask of a game object changed; no parameter.
extern RegisteredEngineMessage kCullSceneChangedMessage;
// A component was added to the game object; parameter: the component.
extern RegisteredEngineMessage kDidAddComponentMessage;
// A component was removed from the game object; parameter: the component.
extern RegisteredEngineMessage kDidRemoveComponentMessage;
// A scene was loaded in single mode; parameter: its build index.
extern RegisteredEngineMessage kLevelWasLoadedMessage;
