#pragma once

// The peer of the transport kit, over ENet: one UDP host that connects out to
// other peers and takes incoming connections, with a password and a limit on
// what it accepts. Connection events come out as one-byte packets with the
// notification identifiers (14 accepted, 15 attempt failed, 16 already
// connected, 17 new incoming, 18 no free incoming slots, 19 disconnection
// notice, 20 connection lost, 23 invalid password); data goes out reliable
// and ordered or unreliable and sequenced on channel 0. Remote calls travel
// as identifier 11 with their name, argument bits and an optional time stamp
// (identifier 27 and eight bytes first).
//
// Open starts the peer's worker thread, which reads the network, answers the
// other side and resends what went unanswered, then sleeps between passes;
// the owner takes and releases packets on its own thread, so a busy owner
// does not keep the peer from answering. Every call locks the peer against
// its worker; plug-ins and remote-call handlers run on the owner's thread.
//
// A connection is made in two steps: the transport's own link, with its own
// retries and time-outs, then the connection request, sent again every
// interval until the other side answers; no answer one interval after the
// last attempt fails the connection. An established link keeps the
// transport's own time-out.
//
// A remote peer is untrusted: control messages and remote calls are checked
// against their lengths, and data from a peer that has not passed the
// handshake is dropped.

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "Platform/PeerTransport/BitStream.h"
#include "Platform/PeerTransport/SystemAddress.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Threads/Thread.h"

struct _ENetHost;
struct _ENetPeer;
class PeerPlugin;

enum PeerMessageId : uint8_t
{
    kIdRemoteProcedureCall = 11,
    kIdConnectionRequestAccepted = 14,
    kIdConnectionAttemptFailed = 15,
    kIdAlreadyConnected = 16,
    kIdNewIncomingConnection = 17,
    kIdNoFreeIncomingConnections = 18,
    kIdDisconnectionNotification = 19,
    kIdConnectionLost = 20,
    kIdInvalidPassword = 23,
    kIdTimestamp = 27,
};

// 0 is reserved for the peer itself; 1 is above 3.
enum PacketPriority : int
{
    kSystemPriority = 0,
    kHighPriority = 1,
    kMediumPriority = 2,
    kLowPriority = 3,
};

enum PacketReliability : int
{
    kUnreliable = 0,
    kUnreliableSequenced = 1,
    kReliable = 2,
    kReliableOrdered = 3,
};

struct Packet
{
    SystemAddress systemAddress;
    // The sending peer's unique identifier (0 for the peer's own notifications of unknown peers).
    uint64_t guid = 0;
    uint32_t length = 0;
    uint32_t bitSize = 0;
    uint8_t* data = nullptr;
};

class RakPeer;

// What a registered remote call's handler receives.
struct RpcParameters
{
    const uint8_t* input = nullptr;
    uint32_t numberOfBitsOfData = 0;
    SystemAddress sender;
    bool hasTimestamp = false;
    uint64_t remoteTimestamp = 0;
    const char* functionName = nullptr;
    RakPeer* recipient = nullptr;
    void* userData = nullptr;
};
using RpcHandler = void (*)(RpcParameters& parameters);

class RakPeer
{
public:
    RakPeer();
    ~RakPeer();
    RakPeer(const RakPeer&) = delete;
    RakPeer& operator=(const RakPeer&) = delete;

    // Binds the host to the port (0: any free one) on every interface and
    // starts the worker, which sleeps sleepMs between its passes (the thread
    // keeps the engine's default priority). False when it is open already or
    // the port cannot be bound.
    bool Open(uint32_t maxConnections, int sleepMs, uint16_t port, int threadPriority);
    // Starts a connection; its outcome arrives as a packet. False when not
    // open, the host does not resolve or no slot is free. Once the link is
    // up, the request goes out at most `attempts` times, attemptIntervalMs
    // apart. Every caller passes a time-out of 0, the transport's own.
    bool BeginConnect(const char* host, uint16_t port, const char* password, uint32_t passwordLength, int attempts,
                      int attemptIntervalMs, int timeoutMs);
    // Stops the worker, tells every connected peer and closes the host; the peer is inactive afterwards.
    void CloseAll(uint32_t waitMs, uint8_t channel, int priority);
    bool IsRunning() const;

    // False when not queued (not open, no such connection, an empty stream).
    bool SendStream(const BitStream& stream, int priority, int reliability, uint8_t channel, SystemAddress target,
                    bool broadcast);
    bool CallRpc(const char* name, const BitStream* arguments, int priority, int reliability, uint8_t channel,
                 SystemAddress target, bool broadcast, const uint64_t* timestamp);
    // The call wrapped for a relay: marker, destination (the address's four bytes inverted, then two port bytes,
    // most significant first), the call.
    bool CallRpcRelayed(const char* name, const BitStream* arguments, int priority, int reliability, uint8_t channel,
                        SystemAddress relay, bool broadcast, const uint64_t* timestamp, uint8_t marker,
                        SystemAddress destination);

    // The next packet, or null; each packet is released once.
    Packet* TakeRawPacket();
    // The same, but remote calls are run and not handed out.
    Packet* TakePacket();
    void ReleasePacket(Packet* packet);
    // Runs the handler registered under the call's name; null, or the reason it could not.
    const char* HandleRpcPacket(const uint8_t* data, uint32_t length, SystemAddress sender);
    void RegisterRpc(const char* name, RpcHandler handler, void* userData);

    void DropConnection(SystemAddress address, bool notify, uint8_t channel, int priority);
    bool HasConnection(SystemAddress address, bool includeInProgress, bool includeDisconnecting) const;
    // The loopback address with the bound port; unassigned when not open.
    SystemAddress GetOwnAddress(int index = 0) const;
    uint64_t GetGuid() const { return m_Guid; }

    // At most 255 bytes.
    void SetAcceptPassword(const char* password, uint32_t length);
    core::string GetAcceptPassword() const;
    // Connections that passed the handshake.
    uint32_t CountConnections() const;
    uint32_t GetPeerLimit() const { return m_MaxConnections; }
    // Keep-alive pings every 5000 ms on every connection.
    void EnablePeriodicPing(bool enabled);
    // Nothing travels encrypted here: there is nothing to turn off.
    void TurnOffEncryption() {}

    void AddPlugin(PeerPlugin* plugin);
    void RemovePlugin(PeerPlugin* plugin);

private:
    struct Connection;
    struct RpcEntry
    {
        core::string name;
        RpcHandler handler;
        void* userData;
    };

    static void* WorkerEntry(void* peer);
    void RunWorker();
    void StopWorker();
    // The worker's pass, under the lock: network events into the packet queue, then the requests due again.
    void ServicePass();
    void SendConnectionRequest(Connection& connection);
    void SendAcceptance(const Connection& connection);
    void RepeatConnectionRequests();
    uint32_t CountEstablished() const;

    Connection* FindConnection(SystemAddress address) const;
    Connection* FindConnection(_ENetPeer* peer) const;
    void RemoveConnection(_ENetPeer* peer);
    void QueueNotification(uint8_t id, const Connection& connection);
    void QueueData(const uint8_t* data, size_t length, const Connection& connection);
    void OnControlMessage(Connection& connection, const uint8_t* data, size_t length);
    bool SendBytes(const uint8_t* data, size_t length, int reliability, SystemAddress target, bool broadcast);
    void WriteRpc(BitStream& out, const char* name, const BitStream* arguments, const uint64_t* timestamp) const;

    // Guards everything below that the worker touches: the host, the connections, the queue, the settings.
    mutable std::mutex m_Mutex;
    std::condition_variable m_WorkerWake;
    bool m_StopWorker = false;
    int m_WorkerSleepMs = 30;
    Thread m_Worker;

    _ENetHost* m_Host = nullptr;
    uint16_t m_Port = 0;
    uint32_t m_MaxConnections = 0;
    uint64_t m_Guid = 0;
    bool m_PeriodicPing = false;
    core::string m_AcceptPassword;
    dynamic_array<Connection*> m_Connections;
    dynamic_array<Packet*> m_Received;
    size_t m_NextReceived = 0;
    dynamic_array<RpcEntry> m_Rpcs;
    dynamic_array<PeerPlugin*> m_Plugins;
};

struct RakNetworkFactory
{
    static RakPeer* CreatePeer();
    static void DestroyPeer(RakPeer* peer);
};

// Milliseconds of the monotonic clock.
uint64_t RakNetMilliseconds();
void RakNetSleep(uint32_t milliseconds);
