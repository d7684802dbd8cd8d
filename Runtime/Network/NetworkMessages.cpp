/*
 * Defines the global message objects with which networking reports its events to scripts. Each
 * definition gives the script method's name, marks the message for scripts and states the
 * argument: its plain type and the managed type name that scripts see for it. The objects live for
 * the whole program and are built during static initialisation, whose order between source files
 * is not fixed, so other static initialisers should not depend on them.
 */
#include "Runtime/Network/NetworkMessages.h"

#include "Runtime/Objects/PlainTypes.h"

RegisteredEngineMessage kOnServerInitializedMessage("OnServerInitialized", kMessageForScripts, &PlainType::Int,
                                                    "NetworkPlayer");
RegisteredEngineMessage kOnPlayerConnectedMessage("OnPlayerConnected", kMessageForScripts, &PlainType::Int,
                                                  "NetworkPlayer");
// The one message without an argument: the type is null and no managed type name follows.
RegisteredEngineMessage kOnConnectedToServerMessage("OnConnectedToServer", kMessageForScripts, nullptr);
RegisteredEngineMessage kOnPlayerDisconnectedMessage("OnPlayerDisconnected", kMessageForScripts, &PlainType::Int,
                                                     "NetworkPlayer");
RegisteredEngineMessage kOnDisconnectedFromServerMessage("OnDisconnectedFromServer", kMessageForScripts,
                                                         &PlainType::Int, "NetworkDisconnection");
RegisteredEngineMessage kOnFailedToConnectMessage("OnFailedToConnect", kMessageForScripts, &PlainType::Int,
                                                  "NetworkConnectionError");
RegisteredEngineMessage kOnFailedToConnectToMasterServerMessage("OnFailedToConnectToMasterServer", kMessageForScripts,
                                                                &PlainType::Int, "NetworkConnectionError");
RegisteredEngineMessage kOnDisconnectedFromMasterServerMessage("OnDisconnectedFromMasterServer", kMessageForScripts,
                                                               &PlainType::Int, "NetworkDisconnection");
RegisteredEngineMessage kOnMasterServerEventMessage("OnMasterServerEvent", kMessageForScripts, &PlainType::Int,
                                                    "MasterServerEvent");
