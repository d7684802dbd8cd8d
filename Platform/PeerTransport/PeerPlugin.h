#pragma once

// A plug-in of a peer: it sees every packet the peer takes before its owner
// does and may keep it. It runs on the owner's thread.

#include <cstdint>

class RakPeer;
struct Packet;

class PeerPlugin
{
public:
    virtual ~PeerPlugin() = default;
    virtual void OnAttach(RakPeer&) {}
    virtual void OnDetach(RakPeer&) {}
    // True when the plug-in handled the packet and the owner must not see it.
    virtual bool OnReceive(RakPeer&, Packet&) { return false; }
};
