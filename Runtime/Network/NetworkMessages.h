#pragma once

// The engine messages of legacy networking; each goes with one int argument
// (or none) to every active game object.

#include "Runtime/Objects/EngineMessage.h"

extern RegisteredEngineMessage kOnServerInitializedMessage;
extern RegisteredEngineMessage kOnPlayerConnectedMessage;
extern RegisteredEngineMessage kOnConnectedToServerMessage;
extern RegisteredEngineMessage kOnPlayerDisconnectedMessage;
extern RegisteredEngineMessage kOnDisconnectedFromServerMessage;
extern RegisteredEngineMessage kOnFailedToConnectMessage;
extern RegisteredEngineMessage kOnFailedToConnectToMasterServerMessage;
extern RegisteredEngineMessage kOnDisconnectedFromMasterServerMessage;
extern RegisteredEngineMessage kOnMasterServerEventMessage;
