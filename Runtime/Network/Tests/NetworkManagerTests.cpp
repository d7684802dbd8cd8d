// The network manager's stored form, the view-id allocator's ownership rules
// and the view-id texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkTransportModule.h"
#include "Runtime/Network/PingJob.h"
#include "Runtime/Network/ViewIdAllocator.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Tests/Support/LogCapture.h"

namespace
{
std::vector<std::string> ChildNames(const TypeTreeCursor& node)
{
    std::vector<std::string> names;
    for (TypeTreeCursor child = node.FirstChild(); !child.IsEmpty(); child = child.NextSibling())
        names.push_back(child.Name());
    return names;
}
}

TEST(NetworkManagerTest, TheStoredFormRoundTripsWithTheAssetMapSortedByGuid)
{
    ScopedManager<NetworkManager> written{kNetworkManagerSlot};
    EXPECT_EQ(written->GetDebugLevel(), 0);
    EXPECT_EQ(written->GetSendRate(), 15.0f);
    written->SetDebugLevel(2);
    written->SetSendRate(30.0f);
    written->AddAssetToPrefab(GUID{{2, 0, 0, 0}}, PPtr<GameObject>(0));
    written->AddAssetToPrefab(GUID{{1, 9, 0, 0}}, PPtr<GameObject>(0));
    written->AddAssetToPrefab(GUID{{1, 2, 0, 0}}, PPtr<GameObject>(0));
    const StoredForm stored = StoreObject(*written);
    const TypeTreeCursor root = stored.tree.Root();
    EXPECT_STREQ(root.TypeName(), "NetworkManager");
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"m_DebugLevel", "m_Sendrate", "m_AssetToPrefab"}));
    EXPECT_STREQ(root.FindByPath("m_AssetToPrefab").TypeName(), "map");

    for (bool converting : {false, true})
    {
        ScopedManager<NetworkManager> read{kNetworkManagerSlot};
        if (converting)
            ConvertingReadObject(stored, *read);
        else
            EXPECT_EQ(StreamReadObject(stored, *read), stored.bytes.size());
        EXPECT_EQ(read->GetDebugLevel(), 2) << converting;
        EXPECT_EQ(read->GetSendRate(), 30.0f) << converting;
        const auto& entries = read->GetAssetToPrefab().entries;
        ASSERT_EQ(entries.size(), 3u) << converting;
        EXPECT_EQ(entries[0].first, (GUID{{1, 2, 0, 0}})) << "compared word by word";
        EXPECT_EQ(entries[1].first, (GUID{{1, 9, 0, 0}}));
        EXPECT_EQ(entries[2].first, (GUID{{2, 0, 0, 0}}));
    }
}

TEST(NetworkManagerTest, AManagerThatNeverConnectedIsDisconnectedAndQuietAtQuit)
{
    ScopedManager<NetworkManager> manager{kNetworkManagerSlot};
    EXPECT_EQ(manager->GetPeerType(), kNetworkDisconnected);
    EXPECT_EQ(manager->GetPlayerId(), -1);
    EXPECT_EQ(manager->GetLastSendTime(), -1.0f);
    EXPECT_EQ(manager->GetSendEnabledGroups(), 0u);
    EXPECT_EQ(manager->GetViewIdAllocator().GetAllotment(), 100);
    // With no players no state goes out, and the last send time stays.
    manager->FrameUpdate();
    EXPECT_EQ(manager->GetLastSendTime(), -1.0f);
}

TEST(ViewIdAllocatorTest, OwnersFollowTheBatchesOnTheServerAndOnAClient)
{
    ViewIdAllocator server;
    server.Reset(50, 100, 0, 0);
    EXPECT_EQ(server.InitialBatchCount(), 2);
    EXPECT_EQ(server.AssignBatch(0), 0u);
    EXPECT_EQ(server.AssignBatch(3), 1u);
    ViewIdAllocator client;
    client.Reset(50, 100, 0, 3);
    client.AddBatch(1);
    struct Case
    {
        NetworkViewID viewID;
        int32_t serverOwner;
        int32_t clientOwner;
    };
    const Case cases[] = {
        {{0, 7, NetworkViewID::kSceneKind}, 0, 0},        // scene ids are the server's
        {{0, 10, NetworkViewID::kAllocatedKind}, 0, 0},   // batch 0
        {{0, 60, NetworkViewID::kAllocatedKind}, 3, 3},   // batch 1, the client's
        {{0, 120, NetworkViewID::kAllocatedKind}, -1, 0}, // beyond the server's batches
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(server.OwnerOf(c.viewID), c.serverOwner) << c.viewID.id;
        EXPECT_EQ(client.OwnerOf(c.viewID), c.clientOwner) << c.viewID.id;
    }
    ViewIdAllocator zero;
    zero.Reset(0, 100, 0, 0);
    EXPECT_EQ(zero.InitialBatchCount(), 1);
    EXPECT_EQ(zero.OwnerOf({0, 99, NetworkViewID::kAllocatedKind}), -1) << "batch 0 when the batch size is 0";

    // A client's free ids come from its batches; id 0 of batch 0 would be "no view" and is skipped.
    ViewIdAllocator first;
    first.Reset(2, 100, 0, 0);
    first.AddServerBatch(first.AssignBatch(0));
    EXPECT_EQ(first.AllocateViewID().id, 1u);
    EXPECT_TRUE(first.AllocateViewID().IsNone()) << "the batch ran out";
}

TEST(NetworkViewIDTest, TextsNameSceneAndAllocatedIds)
{
    EXPECT_EQ(std::string(NetworkViewIDText({3, 7, NetworkViewID::kSceneKind}).c_str()), "SceneID: 7 Level Prefix: 3");
    EXPECT_EQ(std::string(NetworkViewIDText({0, 20000, NetworkViewID::kAllocatedKind}).c_str()), "AllocatedID: 20000");
}

TEST(NetworkTransportModuleTest, WithoutATransportThePauseNoticeSaysNothing)
{
    EXPECT_EQ(GetNetworkTransportModule(), nullptr);
    LogCapture log("Network layer will still work");
    OnNetworkTransportPause(true);
    EXPECT_FALSE(log.HasMessage("Network layer will still work after application suspends"));
    NetworkTransportModule module;
    module.transport.initialized = true;
    SetNetworkTransportModule(&module);
    OnNetworkTransportPause(false);
    EXPECT_FALSE(log.HasMessage("Network layer will still work after application suspends"));
    OnNetworkTransportPause(true);
    EXPECT_TRUE(log.HasMessage("Network layer will still work after application suspends"));
    SetNetworkTransportModule(nullptr);
}

TEST(PingJobTest, TheEchoChecksumIsTheInternetChecksum)
{
    // The example of RFC 1071: the ones' complement sum 0xddf2, complemented.
    const uint8_t bytes[] = {0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7};
    EXPECT_EQ(InternetChecksum(bytes, sizeof(bytes)), uint16_t(~0xddf2));
    const uint8_t odd[] = {0x01};
    EXPECT_EQ(InternetChecksum(odd, 1), uint16_t(~0x0100));
}
