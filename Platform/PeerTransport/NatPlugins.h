#pragma once

// The kit's address-translation helpers as plug-ins of a peer:
//  - NatPunchthroughClient asks a facilitator to broker a punch-through to
//    a target peer; the results arrive as packets 69 (target not
//    connected), 71 (connection to the target lost), 73 (attempt failed; a
//    bit: this side initiated) and 74 (succeeded; a byte: this side
//    initiated), each with the target's identifier or the initiator flag.
//  - NatTypeProbe asks a connection tester which kind of translation this
//    machine sits behind; the answer arrives as packet 108 with the type.
// The facilitator's and tester's own exchanges are the kit's: 106 is the
// punch-through request (target identifier), 107 the type probe.

#include <cstdint>

#include "Platform/PeerTransport/PeerPlugin.h"
#include "Platform/PeerTransport/SystemAddress.h"

enum NatMessageId : uint8_t
{
    kIdNatTargetNotConnected = 69,
    kIdNatTargetUnresponsive = 70,
    kIdNatConnectionToTargetLost = 71,
    kIdNatAlreadyInProgress = 72,
    kIdNatPunchthroughFailed = 73,
    kIdNatPunchthroughSucceeded = 74,
    kIdNatPunchthroughRequest = 106,
    kIdNatTypeProbe = 107,
    kIdNatTypeDetectionResult = 108,
};

class NatPunchthroughClient : public PeerPlugin
{
public:
    void OnAttach(RakPeer& peer) override { m_Peer = &peer; }
    void OnDetach(RakPeer&) override { m_Peer = nullptr; }
    // False when not attached or not connected to the facilitator.
    bool RequestPunch(uint64_t targetGuid, SystemAddress facilitator);

private:
    RakPeer* m_Peer = nullptr;
};

class NatTypeProbe : public PeerPlugin
{
public:
    void OnAttach(RakPeer& peer) override { m_Peer = &peer; }
    void OnDetach(RakPeer&) override { m_Peer = nullptr; }
    bool Start(SystemAddress tester);

private:
    RakPeer* m_Peer = nullptr;
};

// A host name or dotted text as an IPv4 address in host byte order; false when it does not resolve.
bool RakNetResolveHostName(const char* host, uint32_t& binaryAddress);
