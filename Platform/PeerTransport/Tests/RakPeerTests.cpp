// Two peers on the loopback address: the handshake with its password and
// limit, data and remote calls both ways, the disconnection notice, remote
// calls that a peer shaped wrongly, a host whose owner does not take its
// packets, and links through a relay that loses datagrams or goes dark.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/PeerTransport/RakPeer.h"
#include "Platform/PeerTransport/Tests/LossyRelay.h"

namespace
{
// A copy of one taken packet. It owns its bytes, so it stays valid after the peer's Packet is
// released.
struct Received
{
    std::vector<uint8_t> bytes;
    SystemAddress sender;
};

// Each test gets a fresh server and client and two lists holding every packet taken so far. The
// lists are not cleared between waits, so a condition also sees packets from earlier steps of the
// same test.
class TwoPeers : public testing::Test
{
protected:
    void SetUp() override
    {
        // Port 0 lets the system choose, so tests do not fight over a fixed port; ServerPort()
        // asks for the result afterwards.
        ASSERT_TRUE(m_Server.Open(2, 30, 0, -99999));
        ASSERT_TRUE(m_Client.Open(4, 30, 0, -99999));
    }
    uint16_t ServerPort() const { return m_Server.GetOwnAddress().port; }
    // Takes both peers' packets, keeping them, until the condition holds (bounded).
    bool PumpUntil(const std::function<bool()>& condition) { return PumpUntil(condition, true); }
    // With serverTakes false the server's packets stay in its own queue, which plays an owner too
    // busy to call TakePacket. The condition is checked after the draining, so it sees what has
    // just arrived. After 30 seconds without success the result is false, so a broken handshake
    // fails the test and does not hang it.
    bool PumpUntil(const std::function<bool()>& condition, bool serverTakes)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (serverTakes)
                Drain(m_Server, m_ServerPackets);
            Drain(m_Client, m_ClientPackets);
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // TakePacket runs remote calls itself and does not hand them out, so handlers run in here, on
    // the test's thread, and calls never show up in the list. The bytes are copied before
    // ReleasePacket because the packet must not be used after it.
    static void Drain(RakPeer& peer, std::vector<Received>& into)
    {
        while (Packet* packet = peer.TakePacket())
        {
            into.push_back({std::vector<uint8_t>(packet->data, packet->data + packet->length), packet->systemAddress});
            peer.ReleasePacket(packet);
        }
    }
    static bool Has(const std::vector<Received>& packets, uint8_t id) { return Count(packets, id) != 0; }
    // The first byte is taken as the identifier, for notifications and data alike. Test data
    // therefore starts with values such as 200 or 150 to 199, which match none of the notification
    // identifiers.
    static size_t Count(const std::vector<Received>& packets, uint8_t id)
    {
        size_t count = 0;
        for (const Received& packet : packets)
            count += !packet.bytes.empty() && packet.bytes[0] == id ? 1 : 0;
        return count;
    }
    // Port 0 means the fixture's server; a test that goes through a relay passes the relay's port.
    // The defaults allow 12 requests 500 ms apart, about 6 seconds, well inside PumpUntil's 30.
    bool Connect(const char* password, uint16_t port = 0, int attempts = 12, int intervalMs = 500)
    {
        return m_Client.BeginConnect("127.0.0.1", port != 0 ? port : ServerPort(), password,
                                     uint32_t(std::strlen(password)), attempts, intervalMs, 0);
    }
    bool SendByte(uint8_t value, SystemAddress target)
    {
        BitStream data;
        data.WriteBytes(&value, 1);
        return m_Client.SendStream(data, kHighPriority, kReliableOrdered, 0, target, false);
    }

    RakPeer m_Server;
    RakPeer m_Client;
    std::vector<Received> m_ServerPackets;
    std::vector<Received> m_ClientPackets;
};

// Shared by all tests in this file, so each test that looks at it clears it first. It needs no
// lock because the handler runs on the thread that takes the packets.
std::vector<std::string> s_Calls;
void RecordCall(RpcParameters& parameters)
{
    // The size arrives in bits and is rounded up to whole bytes: 32 bits give (32 + 7) / 8 = 4.
    BitStream arguments(parameters.input, (parameters.numberOfBitsOfData + 7) / 8);
    int32_t value = 0;
    arguments.ReadBytes(&value, 4);
    // Gives "Ping:7" for a call without a time stamp and "Ping:42:123456789" for one with it, so
    // one comparison checks name, argument and stamp.
    s_Calls.push_back(std::string(parameters.functionName) + ":" + std::to_string(value) +
                      (parameters.hasTimestamp ? ":" + std::to_string(parameters.remoteTimestamp) : ""));
}
}

TEST_F(TwoPeers, AClientWithThePasswordConnectsExchangesDataAndCallsAndIsToldOfTheClose)
{
    m_Server.SetAcceptPassword("secret", 6);
    ASSERT_TRUE(Connect("secret"));
    // The two sides learn of the connection at different moments, so the wait needs both
    // notifications before either side is examined.
    ASSERT_TRUE(PumpUntil([&] { return Has(m_ClientPackets, kIdConnectionRequestAccepted) &&
                                       Has(m_ServerPackets, kIdNewIncomingConnection); }));
    EXPECT_EQ(m_Server.CountConnections(), 1u);
    EXPECT_TRUE(m_Client.HasConnection(LoopbackAddress(ServerPort()), false, false));
    EXPECT_EQ(m_ClientPackets.back().sender, LoopbackAddress(ServerPort()));
    // The client was opened on port 0, so the server learns its address only from the packet that
    // announced it.
    const SystemAddress clientAddress = m_ServerPackets.back().sender;

    BitStream data;
    const uint8_t bytes[] = {200, 1, 2, 3};
    data.WriteBytes(bytes, sizeof(bytes));
    ASSERT_TRUE(m_Client.SendStream(data, kHighPriority, kReliableOrdered, 0, LoopbackAddress(ServerPort()), false));
    ASSERT_TRUE(PumpUntil([&] { return Has(m_ServerPackets, 200); }));
    EXPECT_EQ(m_ServerPackets.back().bytes, std::vector<uint8_t>(bytes, bytes + 4));

    // A remote call reaches its handler with its arguments and time stamp; TakePacket runs it.
    s_Calls.clear();
    m_Client.RegisterRpc("Ping", &RecordCall, nullptr);
    BitStream arguments;
    const int32_t value = 42;
    arguments.WriteBytes(&value, 4);
    const uint64_t stamp = 123456789;
    ASSERT_TRUE(m_Server.CallRpc("Ping", &arguments, kHighPriority, kReliableOrdered, 0, clientAddress, false, &stamp));
    // The call is not handed out as a packet, so the wait watches the handler's record. The
    // handler was registered before any draining that could run the call.
    ASSERT_TRUE(PumpUntil([&] { return !s_Calls.empty(); }));
    EXPECT_EQ(s_Calls[0], "Ping:42:123456789");

    m_Client.CloseAll(0, 0, kLowPriority);
    EXPECT_FALSE(m_Client.IsRunning());
    ASSERT_TRUE(PumpUntil([&] { return Has(m_ServerPackets, kIdDisconnectionNotification); }));
    EXPECT_EQ(m_Server.CountConnections(), 0u);
}

TEST_F(TwoPeers, AWrongPasswordAndAFullServerAreRefusedAndNoDataPassesBeforeTheHandshake)
{
    m_Server.SetAcceptPassword("secret", 6);
    ASSERT_TRUE(Connect("guess"));
    ASSERT_TRUE(PumpUntil([&] { return Has(m_ClientPackets, kIdInvalidPassword); }));
    EXPECT_FALSE(Has(m_ServerPackets, kIdNewIncomingConnection));
    // Checked only once the refusal has arrived.
    EXPECT_FALSE(Has(m_ClientPackets, kIdConnectionAttemptFailed)) << "a refusal is reported once";

    // A server with no room left answers with no free slots.
    RakPeer full;
    // Room for one connection only, which the peer below takes up before the fixture's client
    // tries.
    ASSERT_TRUE(full.Open(1, 30, 0, -99999));
    RakPeer first;
    ASSERT_TRUE(first.Open(1, 30, 0, -99999));
    ASSERT_TRUE(first.BeginConnect("127.0.0.1", full.GetOwnAddress().port, "", 0, 12, 500, 0));
    std::vector<Received> fullPackets, firstPackets;
    // PumpUntil drains only the fixture's two peers, so the condition has to drain the additional
    // ones itself.
    ASSERT_TRUE(PumpUntil([&] {
        Drain(full, fullPackets);
        Drain(first, firstPackets);
        return Has(firstPackets, kIdConnectionRequestAccepted);
    }));
    ASSERT_TRUE(m_Client.BeginConnect("127.0.0.1", full.GetOwnAddress().port, "", 0, 12, 500, 0));
    ASSERT_TRUE(PumpUntil([&] {
        Drain(full, fullPackets);
        Drain(first, firstPackets);
        return Has(m_ClientPackets, kIdNoFreeIncomingConnections);
    }));
    // Connecting again to a peer this one is connected to is reported at once.
    ASSERT_TRUE(first.BeginConnect("127.0.0.1", full.GetOwnAddress().port, "", 0, 12, 500, 0));
    // A single drain without waiting: the notification must already be queued when BeginConnect
    // returns, and that call still returns true.
    Drain(first, firstPackets);
    EXPECT_TRUE(Has(firstPackets, kIdAlreadyConnected));
}

TEST(RakPeerRpc, CallsShapedWronglyAreRefusedWithAReason)
{
    // Never opened: handling a call needs only the registered handlers and the bytes, not a
    // network.
    RakPeer peer;
    s_Calls.clear();
    peer.RegisterRpc("Ping", &RecordCall, nullptr);
    const SystemAddress sender = LoopbackAddress(1);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // A call is 11, the name's length, the name, the argument size in bits as four bytes with the
    // most significant first, then the arguments. In "arguments past the end" the size 0, 0, 1, 0
    // is 256 bits, or 32 bytes, but two follow. The empty case may pass a null pointer with length
    // 0, so the length has to be looked at before the data.
    const Case cases[] = {
        {"empty", {}},
        {"not a call", {12, 4, 'P', 'i', 'n', 'g', 0, 0, 0, 0}},
        {"name past the end", {11, 200, 'P', 'i'}},
        {"arguments past the end", {11, 4, 'P', 'i', 'n', 'g', 0, 0, 1, 0, 1, 2}},
        {"unregistered", {11, 4, 'P', 'o', 'n', 'g', 0, 0, 0, 0}},
        {"time stamp without a call", {27, 0, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases)
        EXPECT_NE(peer.HandleRpcPacket(c.bytes.data(), uint32_t(c.bytes.size()), sender), nullptr) << c.name;
    EXPECT_TRUE(s_Calls.empty());
    // The size 0, 0, 0, 32 is 32 bits, matched by the four bytes after it, which the handler reads
    // as the integer 7 on a little-endian machine.
    const std::vector<uint8_t> good = {11, 4, 'P', 'i', 'n', 'g', 0, 0, 0, 32, 7, 0, 0, 0};
    EXPECT_EQ(peer.HandleRpcPacket(good.data(), uint32_t(good.size()), sender), nullptr);
    ASSERT_EQ(s_Calls.size(), 1u);
    EXPECT_EQ(s_Calls[0], "Ping:7");
}

TEST_F(TwoPeers, AHostWhoseOwnerTakesNoPacketsStillAcceptsAClientAndKeepsItsDataInOrder)
{
    // The host's owner is busy: only the client's packets are taken until the client is in and has sent.
    ASSERT_TRUE(Connect(""));
    // The server's packets are left alone here, so the acceptance can come only from its worker
    // thread.
    ASSERT_TRUE(PumpUntil([&] { return Has(m_ClientPackets, kIdConnectionRequestAccepted); }, false));
    const SystemAddress server = LoopbackAddress(ServerPort());
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(SendByte(uint8_t(150 + i), server));
    EXPECT_TRUE(m_ServerPackets.empty());

    // The server is drained from here on. Delivery is reliable and ordered, so once the last
    // value, 150 + 49 = 199, is in, everything before it must be too.
    ASSERT_TRUE(PumpUntil([&] { return Count(m_ServerPackets, 199) == 1; }));
    // One notification of the new connection, then the 50 data packets.
    ASSERT_EQ(m_ServerPackets.size(), 51u);
    EXPECT_EQ(m_ServerPackets[0].bytes[0], kIdNewIncomingConnection);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(m_ServerPackets[1 + i].bytes[0], 150 + i);
    EXPECT_FALSE(Has(m_ClientPackets, kIdConnectionLost));
}

TEST_F(TwoPeers, AnEstablishedLinkOutlivesTheBoundOfItsConnectionRequests)
{
    // Requests at most 2 x 50 ms; the link then goes dark for ten times as long with data on its way.
    LossyRelay relay(ServerPort(), 0.0, 1);
    // The client knows the server by the relay's address, so sends and connection look-ups must
    // use that one.
    const SystemAddress server = LoopbackAddress(relay.Port());
    ASSERT_TRUE(Connect("", relay.Port(), 2, 50));
    ASSERT_TRUE(PumpUntil([&] { return Has(m_ClientPackets, kIdConnectionRequestAccepted) &&
                                       Has(m_ServerPackets, kIdNewIncomingConnection); }));
    relay.SetBlackout(true);
    // Sent while nothing gets through. It is reliable, so the transport has to resend it until the
    // link is back.
    ASSERT_TRUE(SendByte(200, server));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    relay.SetBlackout(false);
    // A lost connection also ends the wait, so that failure shows in the checks below without
    // running out the 30 seconds.
    ASSERT_TRUE(PumpUntil([&] { return Has(m_ServerPackets, 200) || Has(m_ClientPackets, kIdConnectionLost); }));
    EXPECT_TRUE(Has(m_ServerPackets, 200));
    EXPECT_FALSE(Has(m_ClientPackets, kIdConnectionLost));
    EXPECT_TRUE(m_Client.HasConnection(server, false, false));
    // Shows that the blackout really swallowed datagrams; otherwise the test would prove nothing.
    EXPECT_GT(relay.DroppedCount(), 0u);
}

namespace
{
constexpr double kLossShare = 0.2;
// Each seed fixes which datagrams of a direction are lost, by their order, so the same patterns
// meet both kinds of connect.
constexpr uint32_t kLossSeeds[] = {1, 2, 3, 4, 5, 6};

// The transport's own connect between two bare hosts through the relay: true when both sides saw it made.
bool PlainLinkConnects(uint32_t seed)
{
    ENetAddress any = {ENET_HOST_ANY, 0};
    ENetHost* server = enet_host_create(&any, 2, 2, 0, 0);
    ENetHost* client = enet_host_create(nullptr, 1, 2, 0, 0);
    // ENet stores the port the system chose in the host's address when it binds, so it can be read
    // here.
    LossyRelay relay(server->address.port, kLossShare, seed);
    ENetAddress target;
    enet_address_set_host(&target, "127.0.0.1");
    target.port = relay.Port();
    enet_host_connect(client, &target, 2, 0);
    bool serverSaw = false, clientSaw = false, failed = false;
    ENetEvent event;
    // There is no deadline here: a failed connect ends the loop through the disconnect event ENet
    // raises on the client when its own retries run out.
    while (!(serverSaw && clientSaw) && !failed)
    {
        // ENet sends, resends and receives only while a host is serviced, so both hosts must be
        // serviced in turn on this one thread.
        while (enet_host_service(server, &event, 0) > 0)
            serverSaw |= event.type == ENET_EVENT_TYPE_CONNECT;
        while (enet_host_service(client, &event, 0) > 0)
        {
            clientSaw |= event.type == ENET_EVENT_TYPE_CONNECT;
            failed |= event.type == ENET_EVENT_TYPE_DISCONNECT;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    enet_host_destroy(client);
    enet_host_destroy(server);
    return serverSaw && clientSaw;
}
}

TEST_F(TwoPeers, ConnectsThroughAFifthLostEachWaySucceedAtLeastAsOftenAsTheTransportsOwn)
{
    int plain = 0, ours = 0;
    for (uint32_t seed : kLossSeeds)
    {
        plain += PlainLinkConnects(seed) ? 1 : 0;
        // New peers and a new relay for every seed, so no connection or position in the loss
        // pattern carries over.
        RakPeer server, client;
        ASSERT_TRUE(server.Open(2, 30, 0, -99999));
        ASSERT_TRUE(client.Open(1, 30, 0, -99999));
        LossyRelay relay(server.GetOwnAddress().port, kLossShare, seed);
        ASSERT_TRUE(client.BeginConnect("127.0.0.1", relay.Port(), "", 0, 12, 500, 0));
        std::vector<Received> serverPackets, clientPackets;
        ASSERT_TRUE(PumpUntil([&] {
            Drain(server, serverPackets);
            Drain(client, clientPackets);
            return (Has(clientPackets, kIdConnectionRequestAccepted) && Has(serverPackets, kIdNewIncomingConnection)) ||
                   Has(clientPackets, kIdConnectionAttemptFailed);
        }));
        EXPECT_FALSE(Has(clientPackets, kIdConnectionAttemptFailed)) << "seed " << seed;
        // The wait ended with either both sides connected or a reported failure, so no failure
        // means success.
        ours += Has(clientPackets, kIdConnectionAttemptFailed) ? 0 : 1;
    }
    EXPECT_GE(ours, plain);
    EXPECT_EQ(ours, int(std::size(kLossSeeds)));
}
