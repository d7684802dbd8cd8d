// Two network managers on the loopback address, a host and its client,
// talking through a relay that loses a fifth of the datagrams each way.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <thread>

#include "Platform/PeerTransport/RakPeer.h"
#include "Platform/PeerTransport/Tests/LossyRelay.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A second manager, outside the manager table, for the other player.
class OtherPlayer
{
public:
    OtherPlayer()
        : m_Manager(static_cast<NetworkManager*>(Object::ProduceObject(NetworkManager::s_ClassTypeRecord,
                                                                       &NetworkManager::s_ClassTypeRecord, 0,
                                                                       kMemBaseObject, kCreateObjectDefault)))
    {
    }
    ~OtherPlayer() { DestroyAndFreeObject(m_Manager); }
    OtherPlayer(const OtherPlayer&) = delete;
    OtherPlayer& operator=(const OtherPlayer&) = delete;
    NetworkManager* operator->() const { return m_Manager; }

private:
    NetworkManager* m_Manager;
};

// Runs the given managers' network updates, frame after frame, until the condition holds (bounded).
bool RunFramesUntil(std::initializer_list<NetworkManager*> managers, const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline)
    {
        for (NetworkManager* manager : managers)
            manager->FrameUpdate();
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}
}

TEST(NetworkPlayersTest, AClientJoinsThroughLossAHostWhoseMainThreadStallsAndBothKeepEachOther)
{
    ScopedManager<NetworkManager> host{kNetworkManagerSlot};
    OtherPlayer client;
    LogCapture log;
    ASSERT_TRUE(host->InitializeServer(4, 0, ""));
    LossyRelay relay(host->GetListenPort(), 0.2, 7);
    const SystemAddress hostAddress = LoopbackAddress(relay.Port());
    ASSERT_EQ(client->ConnectTo("127.0.0.1", relay.Port(), ""), 0);

    // The host's main thread is stalled: only the client runs frames until its link is accepted and its
    // handshake is on its way to the host.
    ASSERT_TRUE(RunFramesUntil({client.operator->()}, [&] { return client->GetServerAddress() == hostAddress; }));
    EXPECT_TRUE(host->GetPlayers().empty());
    EXPECT_EQ(client->GetPeerType(), kNetworkDisconnected);

    // The host's frames resume and the handshake completes on both sides.
    ASSERT_TRUE(RunFramesUntil({host.Get(), client.operator->()}, [&] {
        return client->GetPeerType() == kNetworkClient && host->GetPlayers().size() == 1;
    }));
    EXPECT_EQ(client->GetPlayerId(), 1);
    ASSERT_EQ(client->GetPlayers().size(), 1u);
    EXPECT_EQ(client->GetPlayers()[0].playerId, 0);
    EXPECT_EQ(host->GetPlayers()[0].playerId, 1);
    EXPECT_TRUE(host->GetPeer().HasConnection(host->GetPlayers()[0].address, false, false));
    EXPECT_TRUE(client->GetPeer().HasConnection(hostAddress, false, false));
    EXPECT_FALSE(log.HasMessage("The server has disconnected from the client"));
    EXPECT_FALSE(log.HasMessage("The connection request to"));
}
