/*
 * Runs a message peer on top of an ENet host: a worker thread services the host while the owner's
 * thread sends and takes queued packets. ServicePass turns ENet events into connection states and
 * queued packets, and a link carries data only once a request and its acceptance have crossed on
 * the control channel. m_Mutex guards the host, the connections and the receive queue; it is not
 * recursive, so the private helpers expect it to be held already. Plug-ins and remote call
 * handlers run outside it and may therefore send from inside their callbacks. CloseAll stops the
 * worker before it destroys the host.
 */
#include "Platform/PeerTransport/RakPeer.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "Platform/PeerTransport/PeerPlugin.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Channel 0 carries the owner's data, channel 1 the peers' handshake.
constexpr uint8_t kDataChannel = 0;
constexpr uint8_t kControlChannel = 1;
constexpr size_t kChannelCount = 2;

// The handshake's messages: request {guid, password length, password}, accept {guid}, and two refusals.
enum ControlMessage : uint8_t
{
    kControlRequest = 1,
    kControlAccept = 2,
    kControlNoFreeSlots = 3,
    kControlWrongPassword = 4,
};

// The disconnect's data when the other side closed on purpose.
constexpr uint32_t kNoticeData = 0x4E4F5449u;
constexpr uint32_t kPingIntervalMs = 5000;
// The length travels in one byte of the request, so 255 is the most it can express; the same holds
// for remote call names.
constexpr uint32_t kMaxPasswordLength = 255;
constexpr uint32_t kMaxRpcNameLength = 255;

void* AllocForENet(size_t size)
{
    return FENRA_MALLOC(kMemNetworkTransport, size);
}

void FreeForENet(void* memory)
{
    FENRA_FREE(kMemNetworkTransport, memory);
}

void ENetOutOfMemory()
{
    // Only logs. ENet's default handler aborts the process; with this one a failed allocation
    // comes back to ENet as null.
    ErrorString("The peer transport ran out of memory");
}

// ENet is initialised once for the process, with the engine's allocator.
bool EnsureENet()
{
    // The static runs its initialiser once even with several threads arriving together, and a
    // failure is remembered rather than tried again.
    static const bool s_Initialized = [] {
        ENetCallbacks callbacks = {&AllocForENet, &FreeForENet, &ENetOutOfMemory};
        return enet_initialize_with_callbacks(ENET_VERSION, &callbacks) == 0;
    }();
    return s_Initialized;
}

SystemAddress FromENet(const ENetAddress& address)
{
    SystemAddress result;
    result.binaryAddress = ENET_NET_TO_HOST_32(address.host);
    result.port = address.port;
    return result;
}

void WriteBigEndian(uint8_t* out, uint64_t value, int bytes)
{
    // With value 0x0102 and bytes = 2, i = 0 shifts by 8 and writes 01, then i = 1 shifts by 0 and
    // writes 02. Higher bytes that do not fit are cut off.
    for (int i = 0; i < bytes; ++i)
        out[i] = uint8_t(value >> (8 * (bytes - 1 - i)));
}

uint64_t ReadBigEndian(const uint8_t* in, int bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | in[i];
    return value;
}

uint64_t RandomGuid()
{
    std::random_device device;
    return (uint64_t(device()) << 32) ^ device() ^ uint64_t(RakNetMilliseconds());
}

uint32_t ENetFlags(int reliability)
{
    // ENet delivers reliable packets in order within a channel, so both reliable kinds share one
    // flag. All other values get flag 0, which is unreliable but sequenced: a packet that arrives
    // late is dropped.
    return reliability == kReliable || reliability == kReliableOrdered ? ENET_PACKET_FLAG_RELIABLE : 0;
}
}

// One link as this peer tracks it, owned by m_Connections until RemoveConnection or CloseAll
// deletes it. The ENet peer and the address both serve as lookup keys; guid stays 0 until the
// other side's request or acceptance brings it.
struct RakPeer::Connection
{
    // An outgoing link goes from kConnecting to kAwaitingAnswer, an incoming one starts at
    // kAwaitingRequest; both end in kEstablished or kRefused. Data is sent and accepted only in
    // kEstablished.
    enum State
    {
        // Outgoing: the transport link is being made, then the request waits for its answer.
        kConnecting,
        kAwaitingAnswer,
        // Incoming: the link is up, the request has not come.
        kAwaitingRequest,
        kEstablished,
        // Refused by the other side: its disconnect brings no further notice.
        kRefused,
    };

    ENetPeer* peer = nullptr;
    SystemAddress address;
    uint64_t guid = 0;
    State state = kConnecting;
    core::string password;
    // Outgoing: how often and how far apart the request goes out, how often it went and when last.
    int requestAttempts = 1;
    uint64_t requestIntervalMs = 1;
    int requestsSent = 0;
    uint64_t lastRequestMs = 0;
};

core::string SystemAddress::HostText() const
{
    return FormatString("%u.%u.%u.%u", binaryAddress >> 24, (binaryAddress >> 16) & 0xFF, (binaryAddress >> 8) & 0xFF,
                        binaryAddress & 0xFF);
}

core::string SystemAddress::ToString() const
{
    return FormatString("%s:%u", HostText().c_str(), unsigned(port));
}

SystemAddress LoopbackAddress(uint16_t port)
{
    SystemAddress address;
    address.binaryAddress = 0x7F000001u;
    address.port = port;
    return address;
}

RakPeer::RakPeer()
    : m_Guid(RandomGuid()), m_AcceptPassword(kMemNetworkTransport), m_Connections(kMemNetworkTransport),
      m_Received(kMemNetworkTransport), m_Rpcs(kMemNetworkTransport), m_Plugins(kMemNetworkTransport)
{
}

RakPeer::~RakPeer()
{
    CloseAll(0, 0, kLowPriority);
    // Packets before m_NextReceived were already handed out and are released by whoever took them;
    // only the rest still belongs to the queue.
    for (size_t i = m_NextReceived; i < m_Received.size(); ++i)
        ReleasePacket(m_Received[i]);
}

void* RakPeer::WorkerEntry(void* peer)
{
    static_cast<RakPeer*>(peer)->RunWorker();
    return nullptr;
}

// The lock is held for a whole service pass and given up only during the wait, which is when the
// owner's calls get their turn. The predicate ends the wait as soon as a stop is asked for,
// instead of after the full sleep.
void RakPeer::RunWorker()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    while (!m_StopWorker)
    {
        ServicePass();
        m_WorkerWake.wait_for(lock, std::chrono::milliseconds(m_WorkerSleepMs), [this] { return m_StopWorker; });
    }
}

// Must be called without m_Mutex held, because the worker needs that lock to leave its wait and
// finish.
void RakPeer::StopWorker()
{
    if (!m_Worker.IsRunning())
        return;
    {
        // Setting the flag under the lock keeps the worker from testing it, missing the change and
        // then sleeping through the notification.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_StopWorker = true;
    }
    m_WorkerWake.notify_all();
    m_Worker.WaitForExit(false);
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Cleared again so that a later Open starts a worker that does not leave its loop at once.
    m_StopWorker = false;
}

bool RakPeer::Open(uint32_t maxConnections, int sleepMs, uint16_t port, int)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Host != nullptr || maxConnections == 0 || !EnsureENet())
        return false;
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = port;
    // One link more than the limit, so that a connection past it can still be told that there is no room.
    m_Host = enet_host_create(&address, maxConnections + 1, kChannelCount, 0, 0);
    if (m_Host == nullptr)
        return false;
    // Read back from the host instead of copied from the parameter, since port 0 lets the system
    // choose a free one.
    m_Port = m_Host->address.port;
    m_MaxConnections = maxConnections;
    m_WorkerSleepMs = std::max(0, sleepMs);
    m_Worker.SetName("Peer Transport");
    // Started last and with the lock held: the worker blocks on m_Mutex until Open returns and so
    // sees every field set.
    m_Worker.Run(&RakPeer::WorkerEntry, this);
    return true;
}

bool RakPeer::IsRunning() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Host != nullptr;
}

// True means that an attempt is under way, not that it succeeded; the outcome arrives later as a
// queued notification.
bool RakPeer::BeginConnect(const char* host, uint16_t port, const char* password, uint32_t passwordLength,
                           int attempts, int attemptIntervalMs, int)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Host == nullptr || host == nullptr || passwordLength > kMaxPasswordLength)
        return false;
    ENetAddress address;
    if (enet_address_set_host(&address, host) != 0)
        return false;
    address.port = port;
    const SystemAddress target = FromENet(address);
    // A connection in any state counts here, including one still being made, so one address never
    // gets two records from this call.
    if (Connection* existing = FindConnection(target))
    {
        QueueNotification(kIdAlreadyConnected, *existing);
        return true;
    }
    // The link is the transport's own connect, with its own retries and time-outs.
    ENetPeer* peer = enet_host_connect(m_Host, &address, kChannelCount, 0);
    if (peer == nullptr)
        return false;
    // The record must be in the list before the lock is released. Otherwise the worker could meet
    // the connect event first, find no record and treat our own link as an incoming one.
    Connection* connection = FENRA_NEW(Connection, kMemNetworkTransport)();
    connection->peer = peer;
    connection->address = target;
    connection->password.assign(password != nullptr ? password : "", passwordLength);
    connection->requestAttempts = std::max(1, attempts);
    connection->requestIntervalMs = uint64_t(std::max(1, attemptIntervalMs));
    m_Connections.push_back(connection);
    enet_host_flush(m_Host);
    return true;
}

// Packets already received stay queued and can still be taken afterwards. A second call finds no
// host and does nothing.
void RakPeer::CloseAll(uint32_t, uint8_t, int)
{
    // Comes before the lock below, as StopWorker takes the same mutex and waits for the worker to
    // end.
    StopWorker();
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Host == nullptr)
        return;
    enet_host_flush(m_Host);
    for (Connection* connection : m_Connections)
    {
        // ENet raises no disconnect event on this side for an immediate disconnect, so each record
        // is deleted right here. The data value lets the other side report a deliberate close
        // instead of a lost connection.
        enet_peer_disconnect_now(connection->peer, kNoticeData);
        FENRA_DELETE(connection, kMemNetworkTransport);
    }
    m_Connections.clear();
    enet_host_flush(m_Host);
    enet_host_destroy(m_Host);
    m_Host = nullptr;
    m_Port = 0;
}

RakPeer::Connection* RakPeer::FindConnection(SystemAddress address) const
{
    for (Connection* connection : m_Connections)
        if (connection->address == address)
            return connection;
    return nullptr;
}

RakPeer::Connection* RakPeer::FindConnection(ENetPeer* peer) const
{
    for (Connection* connection : m_Connections)
        if (connection->peer == peer)
            return connection;
    return nullptr;
}

// ENet reuses its peer slots, so a record left behind would be found again for the next link in
// the same slot. Erasing moves the later records down by one index.
void RakPeer::RemoveConnection(ENetPeer* peer)
{
    for (size_t i = 0; i < m_Connections.size(); ++i)
        if (m_Connections[i]->peer == peer)
        {
            FENRA_DELETE(m_Connections[i], kMemNetworkTransport);
            m_Connections.erase(m_Connections.begin() + i);
            return;
        }
}

void RakPeer::QueueData(const uint8_t* data, size_t length, const Connection& connection)
{
    // Header and payload share one allocation, with the bytes directly behind the Packet, so a
    // single free in ReleasePacket gives back both. The copy is needed because ENet's own packet
    // is destroyed after the event.
    auto* packet = static_cast<Packet*>(FENRA_MALLOC(kMemNetworkTransport, sizeof(Packet) + length));
    new (packet) Packet();
    packet->systemAddress = connection.address;
    packet->guid = connection.guid;
    packet->length = uint32_t(length);
    packet->bitSize = uint32_t(length * 8);
    packet->data = reinterpret_cast<uint8_t*>(packet + 1);
    if (length != 0)
        std::memcpy(packet->data, data, length);
    m_Received.push_back(packet);
}

void RakPeer::QueueNotification(uint8_t id, const Connection& connection)
{
    QueueData(&id, 1, connection);
}

// Called from ServicePass with the lock held. Messages with a wrong length, or in a state that
// does not expect them, are dropped without an answer.
void RakPeer::OnControlMessage(Connection& connection, const uint8_t* data, size_t length)
{
    if (length == 0)
        return;
    switch (data[0])
    {
        case kControlRequest:
        {
            // Ten bytes are the id, eight of guid and the password length; a four-letter password
            // makes exactly 14. Testing for 10 first keeps data[9] from being read beyond a short
            // message.
            if (length < 10 || length != 10u + data[9])
                return;
            // A request repeated because the acceptance was lost on its way is accepted again.
            if (connection.state == Connection::kEstablished && connection.guid == ReadBigEndian(data + 1, 8))
            {
                SendAcceptance(connection);
                return;
            }
            if (connection.state != Connection::kAwaitingRequest)
                return;
            connection.guid = ReadBigEndian(data + 1, 8);
            const core::string offered(reinterpret_cast<const char*>(data + 10), data[9]);
            const bool wrongPassword = !(offered == m_AcceptPassword);
            // With m_MaxConnections = 4 and four established, a fifth request is told that there
            // is no room. This link is not counted yet, as its state is still kAwaitingRequest. A
            // wrong password is reported ahead of a full peer.
            if (wrongPassword || CountEstablished() >= m_MaxConnections)
            {
                const uint8_t refusal = wrongPassword ? kControlWrongPassword : kControlNoFreeSlots;
                enet_peer_send(connection.peer, kControlChannel,
                               enet_packet_create(&refusal, 1, ENET_PACKET_FLAG_RELIABLE));
                connection.state = Connection::kRefused;
                // The later variant lets the queued refusal go out before the link closes; an
                // immediate disconnect could discard it.
                enet_peer_disconnect_later(connection.peer, 0);
                return;
            }
            SendAcceptance(connection);
            connection.state = Connection::kEstablished;
            if (m_PeriodicPing)
                enet_peer_ping_interval(connection.peer, kPingIntervalMs);
            QueueNotification(kIdNewIncomingConnection, connection);
            return;
        }
        case kControlAccept:
            // Nine bytes are the id and the guid. Repeated requests can bring several acceptances,
            // but after the first the state has moved on, so the owner is notified once.
            if (connection.state != Connection::kAwaitingAnswer || length != 9)
                return;
            connection.guid = ReadBigEndian(data + 1, 8);
            connection.state = Connection::kEstablished;
            if (m_PeriodicPing)
                enet_peer_ping_interval(connection.peer, kPingIntervalMs);
            QueueNotification(kIdConnectionRequestAccepted, connection);
            return;
        case kControlNoFreeSlots:
        case kControlWrongPassword:
            if (connection.state != Connection::kAwaitingAnswer)
                return;
            // The record stays until the refusing side's disconnect arrives; this state keeps that
            // event from queueing a second failure.
            connection.state = Connection::kRefused;
            QueueNotification(data[0] == kControlNoFreeSlots ? kIdNoFreeIncomingConnections : kIdInvalidPassword,
                              connection);
            return;
        default:
            return;
    }
}

void RakPeer::SendAcceptance(const Connection& connection)
{
    uint8_t acceptance[9] = {kControlAccept};
    WriteBigEndian(acceptance + 1, m_Guid, 8);
    enet_peer_send(connection.peer, kControlChannel,
                   enet_packet_create(acceptance, sizeof(acceptance), ENET_PACKET_FLAG_RELIABLE));
}

void RakPeer::SendConnectionRequest(Connection& connection)
{
    // BeginConnect limits the password to 255 bytes, so it fits the buffer and its length fits one
    // byte. Only the used part is sent: 16 bytes for a six-letter password.
    uint8_t request[10 + kMaxPasswordLength] = {kControlRequest};
    WriteBigEndian(request + 1, m_Guid, 8);
    request[9] = uint8_t(connection.password.size());
    std::memcpy(request + 10, connection.password.c_str(), connection.password.size());
    // Each attempt is a datagram of its own: the attempts are the request's retries.
    enet_peer_send(connection.peer, kControlChannel,
                   enet_packet_create(request, 10 + connection.password.size(), ENET_PACKET_FLAG_UNSEQUENCED));
    ++connection.requestsSent;
    connection.lastRequestMs = RakNetMilliseconds();
}

// With three attempts 500 ms apart, requests go out at about 0, 500 and 1000 ms after the link is
// up, and the attempt fails at about 1500 ms. The real times depend on when service passes run.
void RakPeer::RepeatConnectionRequests()
{
    const uint64_t now = RakNetMilliseconds();
    // The index does not advance after a removal, because the next record has moved into the same
    // place.
    for (size_t i = 0; i < m_Connections.size();)
    {
        Connection& connection = *m_Connections[i];
        if (connection.state != Connection::kAwaitingAnswer || now - connection.lastRequestMs < connection.requestIntervalMs)
        {
            ++i;
            continue;
        }
        if (connection.requestsSent < connection.requestAttempts)
        {
            SendConnectionRequest(connection);
            ++i;
            continue;
        }
        // Queued before the removal, since the notification copies the address and guid from the
        // record.
        QueueNotification(kIdConnectionAttemptFailed, connection);
        enet_peer_disconnect_now(connection.peer, 0);
        RemoveConnection(connection.peer);
    }
}

void RakPeer::ServicePass()
{
    if (m_Host == nullptr)
        return;
    ENetEvent event;
    // A timeout of 0 only collects what is ready, so the lock is not held while waiting for the
    // network.
    while (m_Host != nullptr && enet_host_service(m_Host, &event, 0) > 0)
    {
        switch (event.type)
        {
            case ENET_EVENT_TYPE_CONNECT:
            {
                Connection* connection = FindConnection(event.peer);
                // BeginConnect records every outgoing link beforehand, so a peer without a record
                // is an incoming one. It stays silent towards the owner until its request is
                // accepted.
                if (connection == nullptr)
                {
                    connection = FENRA_NEW(Connection, kMemNetworkTransport)();
                    connection->peer = event.peer;
                    connection->address = FromENet(event.peer->address);
                    connection->state = Connection::kAwaitingRequest;
                    m_Connections.push_back(connection);
                    break;
                }
                // Our own link reached the other side: present the request.
                connection->state = Connection::kAwaitingAnswer;
                SendConnectionRequest(*connection);
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE:
            {
                Connection* connection = FindConnection(event.peer);
                if (connection != nullptr && event.channelID == kControlChannel)
                    OnControlMessage(*connection, event.packet->data, event.packet->dataLength);
                else if (connection != nullptr && connection->state == Connection::kEstablished &&
                         event.packet->dataLength != 0)
                    QueueData(event.packet->data, event.packet->dataLength, *connection);
                // A received ENet packet belongs to the receiver and is destroyed on every path,
                // whether it was used or ignored.
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT:
            {
                Connection* connection = FindConnection(event.peer);
                if (connection == nullptr)
                    break;
                // A time-out carries no notice value and so counts as a lost connection. Refused
                // links and incoming ones that never sent a valid request end without a
                // notification.
                if (connection->state == Connection::kEstablished)
                    QueueNotification(event.data == kNoticeData ? kIdDisconnectionNotification : kIdConnectionLost,
                                      *connection);
                else if (connection->state == Connection::kConnecting || connection->state == Connection::kAwaitingAnswer)
                    QueueNotification(kIdConnectionAttemptFailed, *connection);
                RemoveConnection(event.peer);
                break;
            }
            default:
                break;
        }
    }
    if (m_Host == nullptr)
        return;
    RepeatConnectionRequests();
    enet_host_flush(m_Host);
}

Packet* RakPeer::TakeRawPacket()
{
    for (;;)
    {
        Packet* packet = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // Taking a packet only advances the index; the array is cleared once all are taken.
            // With three queued and two taken, m_NextReceived is 2 and one remains.
            if (m_NextReceived == m_Received.size())
            {
                m_Received.clear();
                m_NextReceived = 0;
                return nullptr;
            }
            packet = m_Received[m_NextReceived++];
        }
        bool handled = false;
        // Plug-ins are asked in the order they were added, and the first to claim the packet ends
        // the search. A claimed packet is released below, so a plug-in must not keep a pointer to
        // it. The list must not change during this loop.
        for (PeerPlugin* plugin : m_Plugins)
            if (!handled && plugin->OnReceive(*this, *packet))
                handled = true;
        if (!handled)
            return packet;
        ReleasePacket(packet);
    }
}

// Remote calls are run here, on the caller's thread, and never returned; the loop goes on to the
// next packet. Other packets pass to the caller, who gives them back through ReleasePacket.
Packet* RakPeer::TakePacket()
{
    while (Packet* packet = TakeRawPacket())
    {
        // Behind a timestamp (one id byte and eight of time) the real id is at index 9, so at
        // least ten bytes are needed. Reading data[0] is valid because empty payloads are not
        // queued.
        const uint8_t id = packet->length > 9 && packet->data[0] == kIdTimestamp ? packet->data[9] : packet->data[0];
        if (id != kIdRemoteProcedureCall)
            return packet;
        HandleRpcPacket(packet->data, packet->length, packet->systemAddress);
        ReleasePacket(packet);
    }
    return nullptr;
}

void RakPeer::ReleasePacket(Packet* packet)
{
    if (packet == nullptr)
        return;
    packet->~Packet();
    FENRA_FREE(kMemNetworkTransport, packet);
}

// For a broadcast, target is the one connection to leave out; otherwise it is the only one to
// reach. Links that are not established are skipped in both cases.
bool RakPeer::SendBytes(const uint8_t* data, size_t length, int reliability, SystemAddress target, bool broadcast)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Host == nullptr || length == 0)
        return false;
    bool sent = false;
    for (Connection* connection : m_Connections)
    {
        if (connection->state != Connection::kEstablished || (broadcast ? connection->address == target
                                                                         : !(connection->address == target)))
            continue;
        ENetPacket* packet = enet_packet_create(data, length, ENetFlags(reliability));
        if (packet == nullptr)
            return false;
        // On success ENet takes over the packet; on failure it still belongs to the caller and has
        // to be destroyed here.
        if (enet_peer_send(connection->peer, kDataChannel, packet) != 0)
        {
            enet_packet_destroy(packet);
            continue;
        }
        sent = true;
    }
    if (sent)
        enet_host_flush(m_Host);
    // A broadcast counts as sent even with nobody to receive it, while a directed send needs its
    // target to be connected.
    return sent || (broadcast && m_Host != nullptr);
}

// The priority and the unnamed byte after the reliability have no effect: all data shares one ENet
// channel and is ordered together.
bool RakPeer::SendStream(const BitStream& stream, int, int reliability, uint8_t, SystemAddress target, bool broadcast)
{
    return SendBytes(stream.GetData(), stream.GetNumberOfBytesUsed(), reliability, target, broadcast);
}

void RakPeer::WriteRpc(BitStream& out, const char* name, const BitStream* arguments, const uint64_t* timestamp) const
{
    if (timestamp != nullptr)
    {
        uint8_t prefix[9] = {kIdTimestamp};
        WriteBigEndian(prefix + 1, *timestamp, 8);
        out.WriteBytes(prefix, sizeof(prefix));
    }
    const size_t nameLength = std::strlen(name);
    const uint32_t bits = arguments != nullptr ? arguments->GetNumberOfBitsUsed() : 0;
    // The name goes between the two halves of this header. A call "Ping" with 12 argument bits is
    // the id, 4, the four letters, 0 0 0 12 and then the argument bytes.
    uint8_t header[6] = {kIdRemoteProcedureCall, uint8_t(nameLength)};
    WriteBigEndian(header + 2, bits, 4);
    out.WriteBytes(header, 2);
    out.WriteBytes(name, uint32_t(nameLength));
    out.WriteBytes(header + 2, 4);
    if (arguments != nullptr)
        out.WriteBytes(arguments->GetData(), arguments->GetNumberOfBytesUsed());
}

bool RakPeer::CallRpc(const char* name, const BitStream* arguments, int, int reliability, uint8_t,
                      SystemAddress target, bool broadcast, const uint64_t* timestamp)
{
    if (name == nullptr || std::strlen(name) > kMaxRpcNameLength)
        return false;
    BitStream out;
    WriteRpc(out, name, arguments, timestamp);
    return SendBytes(out.GetData(), out.GetNumberOfBytesUsed(), reliability, target, broadcast);
}

bool RakPeer::CallRpcRelayed(const char* name, const BitStream* arguments, int, int reliability, uint8_t,
                             SystemAddress relay, bool broadcast, const uint64_t* timestamp, uint8_t marker,
                             SystemAddress destination)
{
    if (name == nullptr || std::strlen(name) > kMaxRpcNameLength)
        return false;
    BitStream out;
    uint8_t wrapper[7] = {marker};
    WriteBigEndian(wrapper + 1, ~destination.binaryAddress, 4);
    WriteBigEndian(wrapper + 5, destination.port, 2);
    out.WriteBytes(wrapper, sizeof(wrapper));
    WriteRpc(out, name, arguments, timestamp);
    return SendBytes(out.GetData(), out.GetNumberOfBytesUsed(), reliability, relay, broadcast);
}

// Registering a known name again replaces its handler and user data, so a name has at most one
// entry.
void RakPeer::RegisterRpc(const char* name, RpcHandler handler, void* userData)
{
    for (RpcEntry& entry : m_Rpcs)
        if (entry.name == name)
        {
            entry.handler = handler;
            entry.userData = userData;
            return;
        }
    m_Rpcs.push_back(RpcEntry{core::string(name, kMemNetworkTransport), handler, userData});
}

// Returns null once the handler has run, otherwise a fixed text with the reason. Each length is
// checked before the bytes it covers are read.
const char* RakPeer::HandleRpcPacket(const uint8_t* data, uint32_t length, SystemAddress sender)
{
    RpcParameters parameters;
    parameters.sender = sender;
    parameters.recipient = this;
    uint32_t offset = 0;
    if (length >= 9 && data[0] == kIdTimestamp)
    {
        parameters.hasTimestamp = true;
        parameters.remoteTimestamp = ReadBigEndian(data + 1, 8);
        offset = 9;
    }
    if (length < offset + 2 || data[offset] != kIdRemoteProcedureCall)
        return "Remote call packet without its identifier";
    const uint32_t nameLength = data[offset + 1];
    offset += 2;
    if (length < offset + nameLength + 4)
        return "Remote call packet shorter than its name and argument length";
    const core::string name(reinterpret_cast<const char*>(data + offset), nameLength);
    offset += nameLength;
    const uint64_t bits = ReadBigEndian(data + offset, 4);
    offset += 4;
    // Bits are rounded up to whole bytes, so 12 bits need (12 + 7) / 8 = 2. The sum is done in 64
    // bits and cannot wrap, and the check above keeps length - offset from going below zero.
    if ((bits + 7) / 8 > length - offset)
        return "Remote call packet shorter than its arguments";
    for (const RpcEntry& entry : m_Rpcs)
        if (entry.name == name)
        {
            // Points into the packet itself, so a handler that needs the arguments after it
            // returns has to copy them.
            parameters.input = bits != 0 ? data + offset : nullptr;
            parameters.numberOfBitsOfData = uint32_t(bits);
            parameters.functionName = entry.name.c_str();
            parameters.userData = entry.userData;
            entry.handler(parameters);
            return nullptr;
        }
    return "Remote call to a function that is not registered";
}

// Without notify the link is reset silently and the other side learns of it only through its own
// time-out. Neither way queues a notification here.
void RakPeer::DropConnection(SystemAddress address, bool notify, uint8_t, int)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    Connection* connection = FindConnection(address);
    if (connection == nullptr)
        return;
    if (notify)
    {
        enet_peer_disconnect_now(connection->peer, kNoticeData);
        enet_host_flush(m_Host);
    }
    else
        enet_peer_reset(connection->peer);
    RemoveConnection(connection->peer);
}

bool RakPeer::HasConnection(SystemAddress address, bool includeInProgress, bool) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const Connection* connection = FindConnection(address);
    return connection != nullptr && (connection->state == Connection::kEstablished ||
                                     (includeInProgress && connection->state != Connection::kRefused));
}

// The address is always loopback with the bound port, not one that other machines could use; a
// closed peer returns the unassigned address.
SystemAddress RakPeer::GetOwnAddress(int) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Host != nullptr ? LoopbackAddress(m_Port) : SystemAddress::Unassigned();
}

void RakPeer::SetAcceptPassword(const char* password, uint32_t length)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Cut to 255 bytes, the longest password a request can carry. Links already established are
    // not checked again.
    m_AcceptPassword.assign(password != nullptr ? password : "", std::min(length, kMaxPasswordLength));
}

core::string RakPeer::GetAcceptPassword() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_AcceptPassword;
}

uint32_t RakPeer::CountConnections() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return CountEstablished();
}

// Expects the lock to be held. OnControlMessage runs under it and would deadlock if it called
// CountConnections.
uint32_t RakPeer::CountEstablished() const
{
    uint32_t count = 0;
    for (const Connection* connection : m_Connections)
        count += connection->state == Connection::kEstablished ? 1 : 0;
    return count;
}

void RakPeer::EnablePeriodicPing(bool enabled)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Read only at the moment a link becomes established, so a change does not affect existing
    // connections.
    m_PeriodicPing = enabled;
}

void RakPeer::AddPlugin(PeerPlugin* plugin)
{
    // Ignoring a repeated plug-in keeps OnAttach to one call and stops it from seeing each packet
    // twice. The peer does not own its plug-ins.
    if (plugin == nullptr || std::find(m_Plugins.begin(), m_Plugins.end(), plugin) != m_Plugins.end())
        return;
    m_Plugins.push_back(plugin);
    plugin->OnAttach(*this);
}

void RakPeer::RemovePlugin(PeerPlugin* plugin)
{
    auto found = std::find(m_Plugins.begin(), m_Plugins.end(), plugin);
    if (found == m_Plugins.end())
        return;
    m_Plugins.erase(found);
    plugin->OnDetach(*this);
}

RakPeer* RakNetworkFactory::CreatePeer()
{
    return FENRA_NEW(RakPeer, kMemNetworkTransport)();
}

// Counterpart of CreatePeer with the same memory label; the destructor closes the host and frees
// the packets not yet taken.
void RakNetworkFactory::DestroyPeer(RakPeer* peer)
{
    FENRA_DELETE(peer, kMemNetworkTransport);
}

// A steady clock never runs backwards, so the unsigned differences in RepeatConnectionRequests
// cannot wrap. Its start is arbitrary and is not the time of day.
uint64_t RakNetMilliseconds()
{
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void RakNetSleep(uint32_t milliseconds)
{
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
