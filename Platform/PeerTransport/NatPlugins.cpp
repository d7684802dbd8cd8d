/*
 * Sends the one-packet messages that start a punch-through or a type probe through the attached
 * peer, and resolves host names with ENet.
 */
#include "Platform/PeerTransport/NatPlugins.h"

#include <enet/enet.h>

#include "Platform/PeerTransport/RakPeer.h"

bool NatPunchthroughClient::RequestPunch(uint64_t targetGuid, SystemAddress facilitator)
{
    if (m_Peer == nullptr || !m_Peer->HasConnection(facilitator, false, false))
        return false;
    uint8_t request[9] = {kIdNatPunchthroughRequest};
    // Most significant byte first: i = 0 shifts by 56 and i = 7 by 0, so the identifier fills
    // bytes 1 to 8 behind the message id.
    for (int i = 0; i < 8; ++i)
        request[1 + i] = uint8_t(targetGuid >> (56 - 8 * i));
    BitStream stream(request, sizeof(request));
    return m_Peer->SendStream(stream, kHighPriority, kReliableOrdered, 0, facilitator, false);
}

bool NatTypeProbe::Start(SystemAddress tester)
{
    if (m_Peer == nullptr)
        return false;
    const uint8_t probe = kIdNatTypeProbe;
    BitStream stream(&probe, 1);
    return m_Peer->SendStream(stream, kHighPriority, kReliableOrdered, 0, tester, false);
}

bool RakNetResolveHostName(const char* host, uint32_t& binaryAddress)
{
    ENetAddress address;
    if (host == nullptr || enet_address_set_host(&address, host) != 0)
        return false;
    binaryAddress = ENET_NET_TO_HOST_32(address.host);
    return true;
}
