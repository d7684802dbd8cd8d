#pragma once

// One connected system of the legacy network manager: on a server each
// client, on a client only its server.

#include <cstdint>

#include "Platform/PeerTransport/SystemAddress.h"
#include "Runtime/Core/Containers/String.h"

struct NetworkPlayerRecord
{
    int32_t playerId = -1;
    // The player's bit in every view's initial-state and scope bits.
    int32_t initialIndex = 0;
    SystemAddress address;
    // Groups whose incoming view traffic from this player is accepted, and groups whose calls go to it.
    uint32_t receiveGroups = 0xFFFFFFFFu;
    uint32_t sendGroups = 0xFFFFFFFFu;
    bool disconnected = false;
    // The player talks through the proxy.
    bool relayed = false;
    // Text of the player's unique peer identifier.
    core::string identifier;
};
