// Legacy networking in the running player: the player's network manager
// (global manager 13, from the real start-up) is a server on the loopback
// address, a second manager in this process is its client. They connect
// through the handshake, the engine's remote calls hand out a view-id batch
// and instantiate a prefab with its views, a scene view's transform follows
// the server's at the send rate, and the disconnect reaches scripts on both
// sides. A hostile peer's malformed packets are logged and change nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Platform/PeerTransport/InterfaceAddresses.h"
#include "Platform/PeerTransport/LightweightDatabase.h"
#include "Platform/PeerTransport/NatPlugins.h"
#include "Platform/PeerTransport/RakPeer.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Vector.h"
#include "Runtime/Export/Network/NetworkClasses.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/PingJob.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace network_player_test
{
namespace
{
// Runs a server and a client network manager in one process and checks what each of them logs,
// stores and tells its scripts. The fixture builds one scene with paired views, and RunUntil steps
// the player, then the client, then whatever peers a test has added, until a condition holds.
// Script messages end up as strings in s_Events, which all probes share, so tests clear it before
// a step and compare it afterwards. Tests that need a session call Connect first; others work on
// the server alone or hand data straight to a manager. Further bare peers play the master server,
// tester, proxy, facilitator or a misbehaving client.
std::vector<std::string> s_Events;
::ScriptBehaviour* s_Probe = nullptr;

// Records the network messages; its Scored method takes a remote call's arguments.
class NetworkProbe : public FenraEngine::ScriptBehaviour
{
public:
    // The first probe to wake claims s_Probe and later ones leave it alone. SetUp resets it to
    // null before the scene starts, since a pointer left from an earlier scene would keep each new
    // probe from recording broadcasts.
    void Awake()
    {
        if (s_Probe == nullptr)
            s_Probe = static_cast<::ScriptBehaviour*>(GetCachedPtr());
    }
    // Messages go to every active object: only the first probe keeps them.
    bool IsFirst() const { return GetCachedPtr() == s_Probe; }
    void OnPlayerConnected(int32_t player) { if (IsFirst()) s_Events.push_back("connected " + std::to_string(player)); }
    void OnConnectedToServer() { if (IsFirst()) s_Events.push_back("connected to server"); }
    void OnPlayerDisconnected(int32_t player) { if (IsFirst()) s_Events.push_back("disconnected " + std::to_string(player)); }
    void OnDisconnectedFromServer(int32_t reason) { if (IsFirst()) s_Events.push_back("lost server " + std::to_string(reason)); }
    void OnFailedToConnect(int32_t error) { if (IsFirst()) s_Events.push_back("failed " + std::to_string(error)); }
    void OnMasterServerEvent(int32_t event) { if (IsFirst()) s_Events.push_back("master event " + std::to_string(event)); }
    // Has no IsFirst check, unlike the broadcasts above: the receiver is the probe on the fresh
    // clone, which is not the first one. The time stamp is mentioned only when it is greater than
    // zero.
    void OnNetworkInstantiate(FenraEngine::NetworkMessageInfo info)
    {
        s_Events.push_back("instantiated by " + std::to_string(info.m_Sender.index) + " for view " +
                           std::to_string(info.m_ViewID.b) + (info.m_TimeStamp > 0.0 ? " with a time stamp" : ""));
    }
    // The five parameters cover an integer, a float, a boolean, a string and a vector.
    // std::to_string prints floats with six decimals, so 0.5 is recorded as "0.500000"; of the
    // vector just y is kept, which shows whether the components arrived in order.
    void Scored(int32_t points, float ratio, bool flag, orrery::String* name, FenraEngine::Vector3 where)
    {
        s_Events.push_back("scored " + std::to_string(points) + " " + std::to_string(ratio) + " " +
                           (flag ? "on " : "off ") + name->ToUtf8() + " " + std::to_string(where.y));
    }
    // Exists to be refused: a plain object reference has no form in a remote call, so its event
    // must not show up in s_Events.
    void Unsupported(orrery::Object*) { s_Events.push_back("unsupported"); }
    // An observed probe sends its points; the receiving one reports them.
    void OnSerializeNetworkView(FenraEngine::BitStream* stream, FenraEngine::NetworkMessageInfo info)
    {
        // One call serves both directions, which is why it takes a pointer: when sending it writes
        // points to the stream, when reading it overwrites points. The event is recorded after it,
        // so it shows the received value.
        stream->SerializeInt(&points);
        if (stream->get_isReading())
            s_Events.push_back("read " + std::to_string(points) + " from " + std::to_string(info.m_Sender.index));
    }
    int32_t points = 0;
};
// The runtime knows the methods through this table; "Scored" and "Unsupported" are looked up by
// name in it later, and a handler left out could not be found that way.
const orrery::MethodDefinition kProbeMethods[] = {
    ORRERY_METHOD(NetworkProbe, Awake),
    ORRERY_METHOD(NetworkProbe, OnPlayerConnected),
    ORRERY_METHOD(NetworkProbe, OnConnectedToServer),
    ORRERY_METHOD(NetworkProbe, OnPlayerDisconnected),
    ORRERY_METHOD(NetworkProbe, OnDisconnectedFromServer),
    ORRERY_METHOD(NetworkProbe, OnFailedToConnect),
    ORRERY_METHOD(NetworkProbe, OnMasterServerEvent),
    ORRERY_METHOD(NetworkProbe, OnNetworkInstantiate),
    ORRERY_METHOD(NetworkProbe, Scored),
    ORRERY_METHOD(NetworkProbe, Unsupported),
    ORRERY_METHOD(NetworkProbe, OnSerializeNetworkView)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "NetworkProbe", ORRERY_CLASS(NetworkProbe),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .methods = kProbeMethods}};
// SetUp and the scene's script references name this assembly with ".dll" added, so a rename has to
// be made in each of those places.
const orrery::AssemblyDefinition kAssembly{"NetworkPlayerTests", kClasses};

constexpr const char* kPassword = "pw";

// A scene view observing a component of its object (its transform), reliable delta compressed.
std::string SceneView(int64_t observed, int id = 1)
{
    // The observed object's id is spliced in as a reference, so it must already be known when the
    // text is made. Two views given the same id form a pair, one end for the server and one for
    // the client.
    return R"({"class": "NetworkView", "fields": {"m_StateSynchronization": 1, "m_Observed": )" +
           SceneDocument::Reference(observed) + R"(, "m_ViewID": {"m_LevelPrefix": 0, "m_ID": )" + std::to_string(id) +
           R"(, "m_Type": 1}}})";
}

// Walks the manager's views, not the scene, so an object without a NetworkView is not found even
// if it exists. The first match wins, and null is returned when there is none; callers assert on
// that.
GameObject* FindByName(NetworkManager& manager, const char* name)
{
    for (NetworkView* view : manager.GetAllViews())
        if (std::strcmp(view->GetGameObjectPtr()->GetName(), name) == 0)
            return view->GetGameObjectPtr();
    return nullptr;
}

// Dereferences the query's result directly, so the object must have a transform.
Transform& TransformOf(GameObject& gameObject)
{
    return *static_cast<Transform*>(gameObject.QueryComponentByType(Transform::s_ClassTypeRecord));
}

class NetworkPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The assembly is registered and the shared state cleared before anything is built,
        // because Awake already runs while the game starts and writes s_Probe.
        orrery::RegisterAssembly(kAssembly);
        s_Events.clear();
        s_Probe = nullptr;
        m_Game = std::make_unique<GameTestScene>(std::vector<std::string>{"NetworkPlayerTests.dll"});
        // Manager fields go in before Build, since they are part of the data the player starts
        // from. The send rate of 15 is what the 1/15 s check in the send-rate test relies on.
        m_Game->SetManagerFields("NetworkManager", R"({"m_DebugLevel": 0, "m_Sendrate": 15})");
        SceneDocument scene;
        scene.AddGameObject("Probe", {SceneDocument::Script("NetworkPlayerTests.dll:NetworkProbe")});
        // The server's view and, with the same scene id, the client's.
        scene.AddGameObject("Synced", {SceneView(scene.NextID() + 1)});
        // The argument is evaluated before the object is added, so NextID is the id the game
        // object itself will get. If that is 10, the transform is 11, the view 12 and a script
        // after the view 13; hence + 1 to observe the transform and + 3 to observe the script.
        scene.AddGameObject("Mirror", {SceneView(scene.NextID() + 1)});
        // Views observing a probe (the script after the view), on the server and on the client.
        for (const char* name : {"Keeper", "KeeperMirror"})
            scene.AddGameObject(name, {SceneView(scene.NextID() + 3, 3), SceneDocument::Script("NetworkPlayerTests.dll:NetworkProbe")});
        // What the instantiate calls clone: a view and a probe.
        scene.AddGameObject("Ball", {SceneView(scene.NextID() + 1, 2), SceneDocument::Script("NetworkPlayerTests.dll:NetworkProbe")});
        ASSERT_TRUE(m_Game->Build(scene.Text()));
        ASSERT_TRUE(m_Game->Start());
        // Borrowed from the running player, which created it at start-up; the fixture must not
        // destroy it.
        m_Server = GetNetworkManager();
        ASSERT_NE(m_Server, nullptr);
        // The second manager is made by hand and is not one of the player's global managers.
        // Nothing else steps or destroys it, so RunUntil calls its FrameUpdate and TearDown
        // deletes it.
        m_Client = static_cast<NetworkManager*>(Object::ProduceObject(
            NetworkManager::s_ClassTypeRecord, &NetworkManager::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(m_Client, nullptr);
        GameObject* mirror = FindByName(*m_Server, "Mirror");
        ASSERT_NE(mirror, nullptr);
        // The mirror was loaded with the player's scene, so its view is listed by the server's
        // manager. Adding it to the client's list lets the client find a view when state for that
        // scene id arrives.
        m_Client->AddView(*static_cast<NetworkView*>(mirror->QueryComponentByType(NetworkView::s_ClassTypeRecord)));
        GameObject* keeperMirror = FindByName(*m_Server, "KeeperMirror");
        ASSERT_NE(keeperMirror, nullptr);
        m_Client->AddView(*static_cast<NetworkView*>(keeperMirror->QueryComponentByType(NetworkView::s_ClassTypeRecord)));
    }
    void TearDown() override
    {
        // The client goes first, while the engine it was made in is still running; resetting the
        // game takes that away. The pointer is null when SetUp stopped early.
        if (m_Client != nullptr)
            DestroyObjectImmediate(m_Client, true);
        m_Game.reset();
    }
    // Frames of the player, the client stepped after each (it is not in the player loop).
    bool RunUntil(const std::function<bool()>& condition, int limit = 2000)
    {
        // The limit counts frames, not time. The condition is tested after the player, the client
        // and the pumps have had their turn, so it sees what the whole round did, and at least one
        // frame runs even if it was true from the start.
        for (int frame = 0; frame < limit; ++frame)
        {
            m_Game->RunFrames(1);
            m_Client->FrameUpdate();
            for (const auto& pump : m_Pumps)
                pump();
            if (condition())
                return true;
            // Packets, the send rate and the timeouts run on real time, so each round lets some of
            // it pass.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    void Connect()
    {
        // Port 0 leaves the choice of a free port to the system, which keeps runs from colliding;
        // the real number is read back from the peer afterwards and kept in m_Port.
        ASSERT_TRUE(m_Server->InitializeServer(4, 0, kPassword));
        m_Port = m_Server->GetPeer().GetOwnAddress().port;
        ASSERT_EQ(m_Client->ConnectTo("127.0.0.1", m_Port, kPassword), 0);
        // Both ends are awaited because they finish the handshake at different moments: the client
        // may know its role before the server lists the player, or the other way round.
        ASSERT_TRUE(RunUntil([&] { return m_Client->GetPeerType() == kNetworkClient && m_Server->GetPlayers().size() == 1; }));
    }

    // Services of the test's own (a master server, a connection tester), stepped with every frame.
    std::vector<std::function<void()>> m_Pumps;
    std::unique_ptr<GameTestScene> m_Game;
    NetworkManager* m_Server = nullptr;
    NetworkManager* m_Client = nullptr;
    uint16_t m_Port = 0;
};
}

TEST_F(NetworkPlayerTest, AClientConnectsGetsItsBatchesAndTheDisconnectReachesBothSides)
{
    // Without a first probe each broadcast would be dropped by IsFirst, and the event checks below
    // would fail for the wrong reason.
    ASSERT_NE(s_Probe, nullptr);
    Connect();
    EXPECT_EQ(m_Server->GetPeerType(), kNetworkServer);
    EXPECT_EQ(m_Client->GetPlayerId(), 1) << "the first client is the previous id + 1";
    EXPECT_EQ(m_Server->GetPlayers()[0].playerId, 1);
    ASSERT_EQ(m_Client->GetPlayers().size(), 1u);
    EXPECT_EQ(m_Client->GetPlayers()[0].playerId, 0) << "a client's list holds only the server";
    // The default allotment of 100 comes as two batches of 50.
    ASSERT_EQ(m_Client->GetViewIdAllocator().GetFreeRanges().size(), 2u);
    EXPECT_EQ(m_Client->GetViewIdAllocator().GetFreeRanges()[0].count, 50u);
    // An id made from the first number of the client's first batch. Both managers are asked for
    // its owner, because each keeps its own record of who was given which range.
    const NetworkViewID own = {0, m_Client->GetViewIdAllocator().GetFreeRanges()[0].first, NetworkViewID::kAllocatedKind};
    EXPECT_EQ(m_Client->GetViewIdAllocator().OwnerOf(own), 1);
    EXPECT_EQ(m_Server->GetViewIdAllocator().OwnerOf(own), 1);
    EXPECT_EQ(m_Client->GetViewIdAllocator().OwnerOf({0, 1, NetworkViewID::kSceneKind}), 0) << "scene views are the server's";
    // The two events come from different ends, so they are searched for one by one and no order
    // between them is required.
    EXPECT_NE(std::find(s_Events.begin(), s_Events.end(), "connected 1"), s_Events.end());
    EXPECT_NE(std::find(s_Events.begin(), s_Events.end(), "connected to server"), s_Events.end());

    // "__RPCRequestViewIDBatch" reaches the server, whose "__RPCReceiveViewIDBatch" brings the client a third batch.
    ASSERT_TRUE(m_Client->RequestViewIDBatch());
    // The request is counted as pending at once; it can't be answered until frames have run on
    // both sides.
    EXPECT_EQ(m_Client->GetViewIdAllocator().GetPendingRequests(), 1);
    ASSERT_TRUE(RunUntil([&] { return m_Client->GetViewIdAllocator().GetPendingRequests() == 0; }));
    // The new batch is kept as a range of its own beside the first two and is not merged with
    // them.
    EXPECT_EQ(m_Client->GetViewIdAllocator().GetFreeRanges().size(), 3u);

    // The client leaves: the server's script hears of it while the player is still listed, then the list is empty.
    s_Events.clear();
    // The client's own script message comes from within this call, before any frame runs. That is
    // why "lost server" stands ahead of "disconnected 1", which needs frames for the server to
    // notice.
    m_Client->Disconnect(0, true);
    EXPECT_EQ(m_Client->GetPeerType(), kNetworkDisconnected);
    ASSERT_TRUE(RunUntil([&] { return m_Server->GetPlayers().empty(); }));
    const std::vector<std::string> expected = {"lost server 19", "disconnected 1"};
    EXPECT_EQ(s_Events, expected);
    // A second disconnect while not connected tells nobody.
    s_Events.clear();
    m_Client->Disconnect(0, true);
    EXPECT_TRUE(s_Events.empty());
}

TEST_F(NetworkPlayerTest, ASceneViewsTransformFollowsTheServersAtTheSendRate)
{
    Connect();
    GameObject* synced = FindByName(*m_Server, "Synced");
    GameObject* mirror = FindByName(*m_Client, "Mirror");
    ASSERT_NE(synced, nullptr);
    ASSERT_NE(mirror, nullptr);
    // Both objects live in the same scene, but just the server's is moved; the mirror can take
    // this position solely from received state.
    TransformOf(*synced).SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    ASSERT_TRUE(RunUntil([&] { return TransformOf(*mirror).GetLocalPosition() == Vector3f(1.0f, 2.0f, 3.0f); }));
    const auto* view = static_cast<NetworkView*>(mirror->QueryComponentByType(NetworkView::s_ClassTypeRecord));
    EXPECT_TRUE(view->HasReceivedInitialState()) << "the first state a player gets is a full one";

    // Sends are at least 1/15 s of real time apart, whatever the frame rate.
    std::vector<float> sendTimes;
    // Each frame sets a new position, so there is always a change to send and the send rate is the
    // one thing holding sends back. There is no sleep here, so frames can be much shorter than the
    // interval.
    for (int frame = 0; frame < 60; ++frame)
    {
        TransformOf(*synced).SetLocalPosition(Vector3f(float(frame), 0.0f, 0.0f));
        m_Game->RunFrames(1);
        m_Client->FrameUpdate();
        // The time is stored when it differs from the last one, which leaves one entry per send
        // however many frames lie between.
        if (sendTimes.empty() || sendTimes.back() != m_Server->GetLastSendTime())
            sendTimes.push_back(m_Server->GetLastSendTime());
    }
    // Three times give two intervals, the least that shows a repeated spacing.
    ASSERT_GE(sendTimes.size(), 3u);
    // 1/15 s is about 0.0667 s; the small allowance absorbs float rounding in the difference of
    // two times.
    for (size_t i = 1; i < sendTimes.size(); ++i)
        EXPECT_GE(sendTimes[i] - sendTimes[i - 1], 1.0f / 15.0f - 1e-4f);
    // 59 is the last value the loop wrote. Positions in between may be skipped, but the final one
    // has to arrive.
    ASSERT_TRUE(RunUntil([&] { return TransformOf(*mirror).GetLocalPosition().x == 59.0f; }));

    // An observed script writes its values through the managed stream; the client's reads them with the sender.
    s_Events.clear();
    GameObject* keeper = FindByName(*m_Server, "Keeper");
    ASSERT_NE(keeper, nullptr);
    // The components are the transform at 0, the view at 1 and the script at 2, in the order in
    // which SetUp put them on the object.
    auto* script = static_cast<::ScriptBehaviour*>(keeper->GetComponentAtIndex(2));
    // The script's instance is the NetworkProbe registered in kClasses, so the cast gives direct
    // access to its points field. Setting it changes what the next OnSerializeNetworkView writes.
    auto* probe = reinterpret_cast<NetworkProbe*>(script->GetInstance());
    ASSERT_NE(probe, nullptr);
    probe->points = 42;
    // Searched for instead of compared as a whole list, because other reads may be recorded before
    // the new value arrives. The 0 is the server's player index.
    ASSERT_TRUE(RunUntil([&] { return std::find(s_Events.begin(), s_Events.end(), "read 42 from 0") != s_Events.end(); }));

    // In the delta mode nothing unchanged is sent again: the client's last state stays as it is.
    const std::vector<uint8_t> last(view->GetLastState().begin(), view->GetLastState().end());
    // A condition that never holds turns RunUntil into a plain run of 20 frames; its false result
    // is expected and ignored.
    RunUntil([] { return false; }, 20);
    EXPECT_EQ(std::vector<uint8_t>(view->GetLastState().begin(), view->GetLastState().end()), last);
}

TEST_F(NetworkPlayerTest, AnInstantiateCallClonesThePrefabGivesItsViewsTheIdsAndCallsItsScripts)
{
    Connect();
    GameObject* ball = FindByName(*m_Server, "Ball");
    ASSERT_NE(ball, nullptr);
    const GUID guid = {{1, 2, 3, 4}};
    // The receiver is the one that turns the id into a prefab, so the entry is added to the
    // client. The scene's live "Ball" object serves as the prefab.
    m_Client->AddAssetToPrefab(guid, PPtr<GameObject>(ball));
    // Writes the call's arguments by hand in the order in which the receiver reads them: the
    // prefab id's four words, a byte, three position floats and four rotation floats, then the
    // number of view ids and the ids. A value added or moved here would shift all that follows it.
    auto instantiate = [&](uint32_t viewCount) {
        BitStream arguments;
        PackUInt32(0, arguments);
        for (uint32_t word : guid.data)
            PackUInt32(word, arguments);
        const uint8_t wholeObject = 255;
        arguments.WriteBytes(&wholeObject, 1);
        for (float value : {5.0f, 6.0f, 7.0f, 0.0f, 0.0f, 0.0f, 1.0f})
            PackFloat(value, arguments);
        PackUInt32(viewCount, arguments);
        for (uint32_t i = 0; i < viewCount; ++i)
            PackViewID(m_Server->GetViewIdAllocator().AllocateViewID(), arguments);
        // Passing a time stamp is what makes the script's event end in "with a time stamp".
        const uint64_t stamp = RakNetMilliseconds();
        m_Server->SendRpcToPlayers(kRpcNetworkInstantiate, &arguments, kHighPriority, SystemAddress::Unassigned(),
                                   &stamp, 0);
    };
    s_Events.clear();
    instantiate(1);
    ASSERT_TRUE(RunUntil([&] { return !s_Events.empty(); }));
    EXPECT_EQ(s_Events, std::vector<std::string>{"instantiated by 0 for view 1 with a time stamp"});
    // The client made the clone, yet it is looked up through the server's manager: new views in
    // this process are listed by the player's own manager.
    GameObject* clone = FindByName(*m_Server, "Ball(Clone)");
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(TransformOf(*clone).GetLocalPosition(), Vector3f(5.0f, 6.0f, 7.0f));
    const auto* view = static_cast<NetworkView*>(clone->QueryComponentByType(NetworkView::s_ClassTypeRecord));
    EXPECT_EQ(view->GetViewID().kind, NetworkViewID::kAllocatedKind);
    EXPECT_EQ(view->GetViewID().id, 1u) << "the server's first free id";

    // One id fewer than the prefab has views: the mismatch is logged and the clone kept.
    LogCapture log("non-matching number of view id");
    s_Events.clear();
    // The prefab has one view and no id is sent. The wait still ends on an event, which shows that
    // the clone's script is called despite the mismatch.
    instantiate(0);
    ASSERT_TRUE(RunUntil([&] { return !s_Events.empty(); }));
    EXPECT_TRUE(log.HasMessage("Network.Instantiate received non-matching number of view id's as contained in prefab"));
}

TEST_F(NetworkPlayerTest, TheArgumentsOfACallBecomeTheScriptMethodsParameters)
{
    ASSERT_NE(s_Probe, nullptr);
    // The last argument is the parameter count; the lookup needs both it and the name to match.
    const orrery::Method* scored = orrery_api_find_method(orrery::ClassOf<NetworkProbe>(), "Scored", 5);
    ASSERT_NE(scored, nullptr);
    BitStream arguments;
    // Packed in parameter order: 7, 0.5, one bit for the boolean, the string as its length 4
    // followed by its bytes, and the vector as three floats.
    PackInt32(7, arguments);
    PackFloat(0.5f, arguments);
    arguments.WriteBit(true);
    PackInt32(4, arguments);
    arguments.WriteBytes("goal", 4);
    for (float value : {1.0f, 2.5f, 3.0f})
        PackFloat(value, arguments);
    // Calls the server's decoder directly, without a connection, so just the conversion from bits
    // to parameters is tested.
    ASSERT_TRUE(m_Server->InvokeRpcMethod(*s_Probe, const_cast<orrery::Method*>(scored), arguments, NetworkViewID(),
                                          SystemAddress(), -1.0));
    ASSERT_FALSE(s_Events.empty());
    EXPECT_EQ(s_Events.back(), "scored 7 0.500000 on goal 2.500000");

    // Too few bits, and a parameter type that cannot travel: nothing is called, the mismatch is logged.
    LogCapture log("the parameters didn't match");
    s_Events.clear();
    // Holds the integer alone, so decoding runs out of bits at the second of the five parameters.
    BitStream shortArguments;
    PackInt32(7, shortArguments);
    EXPECT_FALSE(m_Server->InvokeRpcMethod(*s_Probe, const_cast<orrery::Method*>(scored), shortArguments,
                                           NetworkViewID(), SystemAddress(), -1.0));
    const orrery::Method* unsupported = orrery_api_find_method(orrery::ClassOf<NetworkProbe>(), "Unsupported", 1);
    BitStream none;
    EXPECT_FALSE(m_Server->InvokeRpcMethod(*s_Probe, const_cast<orrery::Method*>(unsupported), none, NetworkViewID(),
                                           SystemAddress(), -1.0));
    // Checked after both refusals: a method is called with its full set of parameters or not at
    // all.
    EXPECT_TRUE(s_Events.empty());
    EXPECT_TRUE(log.HasMessage("'Scored' of 'NetworkProbe'"));
    EXPECT_TRUE(log.HasMessage("'Unsupported' of 'NetworkProbe'"));
}
}

namespace network_player_test
{
TEST_F(NetworkPlayerTest, MalformedPacketsOfAPeerAreLoggedAndChangeNothing)
{
    Connect();
    // A bare peer has no manager behind it, so it can send whatever bytes the test likes. It still
    // needs the right password to get a connection.
    RakPeer hostile;
    ASSERT_TRUE(hostile.Open(2, 30, 0, -99999));
    ASSERT_TRUE(hostile.BeginConnect("127.0.0.1", m_Port, kPassword, 2, 12, 500, 0));
    bool accepted = false;
    // Taken packets belong to the peer and are handed back after their first byte was read. The
    // "or" keeps accepted true once it has been seen, whatever packets follow.
    auto drainHostile = [&] {
        while (Packet* packet = hostile.TakeRawPacket())
        {
            accepted = accepted || packet->data[0] == kIdConnectionRequestAccepted;
            hostile.ReleasePacket(packet);
        }
    };
    ASSERT_TRUE(RunUntil([&] {
        drainHostile();
        return accepted;
    }));
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    // The first byte selects the handler, the rest is too short or names something that isn't
    // there. In the remote call, 200 announces a name of 200 characters but a single one follows.
    const Case cases[] = {
        {"client init without its version", {131, 0}, "Malformed client init"},
        {"welcome without its fields", {129, 0, 0}, "Malformed welcome"},
        {"short packet starting with 27", {27, 1, 2, 3}, "Unhandled message 27"},
        {"unknown identifier", {200}, "Unhandled message 200"},
        {"state without its view id", {127, 0}, "ends before its view id"},
        {"state of a view that does not exist", {127, 0x40, 0x09}, "but the NetworkView doesn't exist"},
        {"remote call past its end", {11, 200, 'x'}, "Remote call packet shorter than its name"},
        {"remove request without its fields", {130, 0}, "Malformed remove RPCs request"},
    };
    const SystemAddress server = LoopbackAddress(m_Port);
    for (const Case& c : cases)
    {
        // A fresh capture for each case, so that a message logged by an earlier packet can't
        // satisfy the wait.
        LogCapture log(c.logged);
        BitStream stream;
        stream.WriteBytes(c.bytes.data(), uint32_t(c.bytes.size()));
        ASSERT_TRUE(hostile.SendStream(stream, kHighPriority, kReliableOrdered, 0, server, false)) << c.name;
        EXPECT_TRUE(RunUntil([&] {
            drainHostile();
            return log.HasMessage(c.logged);
        }, 500)) << c.name;
        // Still one player: the bare peer is connected but has never completed a client init, so
        // it is not listed, and its packets don't remove the real client either.
        EXPECT_EQ(m_Server->GetPlayers().size(), 1u) << c.name;
        EXPECT_EQ(m_Server->GetPeerType(), kNetworkServer) << c.name;
    }

    // A client takes no incoming connections: the attempt is closed and logged, the client stays connected.
    LogCapture log("New incoming connection but not a server.");
    RakPeer intruder;
    ASSERT_TRUE(intruder.Open(1, 30, 0, -99999));
    // Aims at the port of the client's own peer, which a normal program would not connect to.
    ASSERT_TRUE(intruder.BeginConnect("127.0.0.1", m_Client->GetPeer().GetOwnAddress().port, "", 0, 12, 500, 0));
    EXPECT_TRUE(RunUntil([&] {
        while (Packet* packet = intruder.TakeRawPacket())
            intruder.ReleasePacket(packet);
        return log.HasMessage("New incoming connection but not a server.");
    }));
    EXPECT_EQ(m_Client->GetPeerType(), kNetworkClient);
    EXPECT_EQ(m_Client->GetPlayers().size(), 1u);
}

TEST_F(NetworkPlayerTest, TheBufferKeepsRelayedCallsForLaterPlayersAndRemovesThemByPlayerViewAndGroup)
{
    // Buffering is done by the server alone, so no client is connected here.
    ASSERT_TRUE(m_Server->InitializeServer(4, 0, kPassword));
    BitStream arguments;
    PackInt32(5, arguments);
    const SystemAddress nobody = LoopbackAddress(9);
    // Modes 0 and 3 neither relay nor buffer; 4 buffers; 6 relays and buffers.
    for (int mode : {0, 3, 4, 6})
        m_Server->RelayRpc("Hit", mode, NetworkViewID{0, 7, 0}, uint32_t(mode), nullptr, nobody, arguments);
    // Each call used its mode as its group, so the group tells which one a record came from: modes
    // 4 and 6 were kept, in that order.
    ASSERT_EQ(m_Server->GetBufferedRpcs().size(), 2u);
    EXPECT_EQ(m_Server->GetBufferedRpcs()[0].group, 4u);
    m_Server->RelayRpc("Hit", 4, NetworkViewID{0, 7, 1}, 4, nullptr, nobody, arguments);

    // A view id matches in all three words: a different kind alone keeps the record.
    // The mask selects group 4 only, so the group-6 call with the same view stays too.
    m_Server->RemoveRpcs(-1, NetworkViewID{0, 7, 0}, 1u << 4);
    // Three records were there: kind 0 in group 4, kind 0 in group 6 and kind 1 in group 4. The
    // mask 1 << 4 and the view id match the first alone, and the other two keep their order.
    ASSERT_EQ(m_Server->GetBufferedRpcs().size(), 2u);
    EXPECT_EQ(m_Server->GetBufferedRpcs()[0].group, 6u);
    EXPECT_EQ(m_Server->GetBufferedRpcs()[1].viewID.kind, 1u);
    m_Server->RemoveRpcs(3, NetworkViewID(), 0xFFFFFFFFu);
    EXPECT_EQ(m_Server->GetBufferedRpcs().size(), 2u) << "another player's calls stay";
    // Player -1, no view and every group empty the buffer.
    m_Server->SetDebugLevel(1);
    LogCapture log("RPC function were removed");
    // The debug level was raised from the fixture's 0 beforehand, since the count of removed calls
    // is expected in the log.
    m_Server->RemoveRpcs(-1, NetworkViewID(), 0xFFFFFFFFu);
    EXPECT_TRUE(m_Server->GetBufferedRpcs().empty());
    EXPECT_TRUE(log.HasMessage("2 RPC function were removed with RemoveRPC"));
}
}

namespace network_player_test
{
namespace
{
// Stands in for the machine's real interfaces, so the registered row has known addresses wherever
// the test runs.
bool TwoAddresses(dynamic_array<core::string>& addresses, size_t)
{
    addresses.push_back(core::string("10.1.2.3"));
    addresses.push_back(core::string("192.168.0.7"));
    return true;
}

// Reports success with an empty list, which is a different case from a lister that fails.
bool NoAddresses(dynamic_array<core::string>&, size_t)
{
    return true;
}

// Packets are owned by the peer until released. In the master-server test this loop is the one
// thing that steps the peer with the database plug-in.
void Drain(RakPeer& peer)
{
    while (Packet* packet = peer.TakePacket())
        peer.ReleasePacket(packet);
}

// A master server's host list answer of two rows: one without its host identifier, one with a 17-byte address cell.
BitStream MalformedHostList()
{
    // Cells are stored row after row, 13 to a row, so column c of row r is at r * 13 + c: the
    // address cell of row 1 is at 22.
    DatabaseTable table;
    for (int column = 0; column < 13; ++column)
        table.columns.push_back(core::string(std::to_string(column).c_str()));
    auto text = [](const char* value) {
        DatabaseCell cell;
        cell.kind = DatabaseCell::kText;
        cell.isEmpty = false;
        cell.data = value;
        return cell;
    };
    for (int row = 0; row < 2; ++row)
    {
        for (int column = 0; column < 13; ++column)
        {
            // Each row is filled with 13 plain cells first, so the assignments below replace cells
            // that exist and the columns not set here still count.
            DatabaseCell cell;
            cell.isEmpty = false;
            table.cells.push_back(cell);
        }
        table.cells[row * 13 + 5] = text("Slope");
        // Starts from a text cell and switches it to bytes. Row 0 gets 16 of them, row 1 gets 17,
        // one too many for the reader.
        DatabaseCell addresses = text("");
        addresses.kind = DatabaseCell::kBytes;
        addresses.data = core::string(std::string(row == 0 ? 16 : 17, 'x').c_str());
        table.cells[row * 13 + 9] = addresses;
        // Row 0 gets an untouched default cell, which counts as empty; this is the missing host
        // identifier.
        table.cells[row * 13 + 12] = row == 0 ? DatabaseCell() : text("host");
        ++table.rowCount;
    }
    BitStream stream;
    // The identifier byte goes first, so the stream looks like a packet as the peer would deliver
    // it.
    const uint8_t id = kIdDatabaseQueryReply;
    stream.WriteBytes(&id, 1);
    WriteDatabaseTable(table, stream);
    return stream;
}
}

TEST_F(NetworkPlayerTest, AHostRegistersWithTheMasterServerAndAQueryListsItsCells)
{
    MasterServerInterface* master = GetMasterServerInterface();
    ASSERT_NE(master, nullptr);
    RakPeer masterServer;
    LightweightDatabaseServer database;
    ASSERT_TRUE(masterServer.Open(8, 30, 0, -99999));
    masterServer.AddPlugin(&database);
    // The pump refers to locals of this test, so RunUntil must not be called once they are gone.
    // The same holds for the pumps of the other tests.
    m_Pumps.push_back([&] { Drain(masterServer); });
    master->SetAddress(masterServer.GetOwnAddress());
    SetInterfaceAddressLister(&TwoAddresses);

    // Nothing is registered before the host runs, nor without a game type or name.
    LogCapture refusals("aborting");
    // One refusal for each precondition: no game type, no game name, and finally valid names while
    // no server is running. Each gives its own event, so the list also shows the order of the
    // checks.
    master->RegisterHost("", "Slope", "");
    master->RegisterHost("fenra", "", "");
    master->RegisterHost("fenra", "Slope", "");
    EXPECT_EQ(s_Events, (std::vector<std::string>{"master event 0", "master event 1", "master event 2"}));
    EXPECT_TRUE(refusals.HasMessage("Empty game type given during host registration, aborting"));

    ASSERT_TRUE(m_Server->InitializeServer(4, 0, kPassword));
    s_Events.clear();
    master->RegisterHost("fenra", "Slope", "fresh snow");
    EXPECT_TRUE(master->IsRegistrationWaiting()) << "the registration waits for the connection";
    // The identifier is -1 until the master server has assigned one, so it doubles as the sign
    // that the registration was answered.
    ASSERT_TRUE(RunUntil([&] { return master->GetHostIdentifier() != -1; }));
    EXPECT_EQ(s_Events, std::vector<std::string>{"master event 3"});
    EXPECT_EQ(database.CountRows("fenra"), 1u);
    EXPECT_TRUE(master->IsRegistered());
    // Unchanged data sends nothing, and a second registration within 2 seconds is ignored.
    EXPECT_FALSE(master->BuildHostRow(core::string("Slope"), core::string("fresh snow")));
    master->RegisterHost("fenra", "Other", "");
    // Cell 1 holds the game name; it is still the first one, so the ignored call did not touch the
    // stored row.
    EXPECT_STREQ(master->GetRow()[1].data.c_str(), "Slope");

    // A query over the manager's own peer lists the host with the row's cells.
    s_Events.clear();
    master->QueryHostList("fenra");
    EXPECT_TRUE(master->IsQueryWaiting());
    master->QueryHostList("fenra");
    ASSERT_TRUE(RunUntil([&] { return !master->GetHostList().empty(); }));
    EXPECT_EQ(s_Events, std::vector<std::string>{"master event 4"}) << "a query while one waits is ignored";
    const HostData& host = master->GetHostList()[0];
    EXPECT_STREQ(host.gameType.c_str(), "fenra");
    EXPECT_STREQ(host.gameName.c_str(), "Slope");
    EXPECT_EQ(host.useNat, 0);
    EXPECT_EQ(host.connectedPlayers, 1) << "the host counts itself";
    // The 4 connections given to InitializeServer plus the host itself.
    EXPECT_EQ(host.playerLimit, 5);
    ASSERT_EQ(host.addresses.size(), 2u);
    EXPECT_STREQ(host.addresses[0].c_str(), "10.1.2.3");
    EXPECT_STREQ(host.addresses[1].c_str(), "192.168.0.7");
    EXPECT_EQ(host.port, int32_t(m_Server->GetListenPort()));
    EXPECT_TRUE(host.passwordProtected);
    EXPECT_STREQ(host.comment.c_str(), "fresh snow");
    EXPECT_FALSE(host.hostIdentifier.empty());

    // A changed row (no interface address now) goes out with an empty address cell.
    SetInterfaceAddressLister(&NoAddresses);
    LogCapture noAddress("Could not retrieve internal IP address");
    // The return value says whether the row differs from the stored one. Name and comment are as
    // before, so the lost addresses alone make it true.
    EXPECT_TRUE(master->BuildHostRow(core::string("Slope"), core::string("fresh snow")));
    EXPECT_TRUE(master->GetRow()[5].data.empty());
    EXPECT_TRUE(noAddress.HasMessage("Could not retrieve internal IP address. Host registration failed."));
    // The lister is global; passing null takes the test's function out again so that it doesn't
    // affect later tests.
    SetInterfaceAddressLister(nullptr);

    // Disconnecting unregisters the host: its row leaves the table.
    m_Server->Disconnect(0, true);
    // Back to "not registered" within the Disconnect call, before the master server has handled
    // anything.
    EXPECT_EQ(master->GetHostIdentifier(), -1);
    for (int round = 0; round < 200 && database.CountRows("fenra") != 0; ++round)
    {
        Drain(masterServer);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST_F(NetworkPlayerTest, MalformedHostListRowsAreDroppedWithTheirErrors)
{
    MasterServerInterface* master = GetMasterServerInterface();
    ASSERT_NE(master, nullptr);
    LogCapture log("alformed");
    BitStream reply = MalformedHostList();
    Packet packet;
    // No network is involved: the packet is built by hand and carries the master server's address
    // as its sender, as a real reply would.
    packet.systemAddress = master->GetAddress();
    // The packet borrows the stream's buffer, so reply has to outlive both ProcessPacket calls.
    packet.data = const_cast<uint8_t*>(reply.GetData());
    packet.length = reply.GetNumberOfBytesUsed();
    master->ProcessPacket(packet);
    EXPECT_TRUE(log.HasMessage("Received malformed data in the host list from the master server"));
    EXPECT_TRUE(log.HasMessage("Malformed data inside IP information packet. Size was 17.000000"));
    ASSERT_EQ(master->GetHostList().size(), 1u) << "the row with an identifier is listed";
    EXPECT_TRUE(master->GetHostList()[0].addresses.empty());
    // A reply cut short decodes to nothing and still ends the query.
    s_Events.clear();
    // The same bytes, but just the first 12 count. The list held one host before, so an empty list
    // shows that the old result is not kept.
    packet.length = 12;
    master->ProcessPacket(packet);
    EXPECT_TRUE(master->GetHostList().empty());
    EXPECT_EQ(s_Events, std::vector<std::string>{"master event 4"});
}

TEST_F(NetworkPlayerTest, ConnectionTestsReportTheTestersAnswers)
{
    // Started without a password, because the tester later connects back with an empty one.
    ASSERT_TRUE(m_Server->InitializeServer(4, 0, ""));
    RakPeer tester;
    ASSERT_TRUE(tester.Open(4, 30, 0, -99999));
    m_Server->SetConnectionTesterAddress(tester.GetOwnAddress());
    // The pump captures these two by reference; each case sets them before its test starts, and
    // the tester answers accordingly.
    int natType = 0;
    bool reachable = true;
    // The tester service: a NAT type for a probe; for a port request it connects back, or answers 254.
    m_Pumps.push_back([&] {
        while (Packet* packet = tester.TakePacket())
        {
            if (packet->data[0] == kIdNatTypeProbe)
            {
                const uint8_t answer[2] = {kIdNatTypeDetectionResult, uint8_t(natType)};
                tester.SendStream(BitStream(answer, 2), kHighPriority, kReliableOrdered, 0, packet->systemAddress, false);
            }
            else if (packet->data[0] == 253 && packet->length == 5)
            {
                // The last two of the five bytes are the port, high byte first: 0x30 and 0x39
                // would give 12288 + 57 = 12345.
                const uint16_t port = uint16_t((packet->data[3] << 8) | packet->data[4]);
                if (reachable)
                    tester.BeginConnect("127.0.0.1", port, "", 0, 12, 500, 0);
                else
                {
                    // A single byte tells the server that its port was not reached, in place of
                    // the connection it would otherwise see.
                    const uint8_t blocked = 254;
                    tester.SendStream(BitStream(&blocked, 1), kHighPriority, kReliableOrdered, 0, packet->systemAddress,
                                      false);
                }
            }
            // Released after the answers, since they still read the sender's address from the
            // packet.
            tester.ReleasePacket(packet);
        }
    });
    struct Case
    {
        int mode;
        int natType;
        bool reachable;
        int32_t status;
    };
    // In mode 1 the status follows from the NAT type, with 5 lying outside the known types and
    // giving -2. In mode 2 the type isn't asked for, and the status depends on whether the
    // connection back was made.
    const Case cases[] = {{1, 0, true, 2},  {1, 1, true, 7},  {1, 2, true, 8}, {1, 3, true, 5},
                          {1, 4, true, 6},  {1, 5, true, -2}, {2, 0, true, 2}, {2, 0, false, 3}};
    for (const Case& c : cases)
    {
        natType = c.natType;
        reachable = c.reachable;
        LogCapture log("invalid NAT type");
        m_Server->StartConnectionTest(c.mode);
        // -1 means that the test is still undecided, so any other value ends the wait, failures
        // included.
        EXPECT_TRUE(RunUntil([&] { return m_Server->GetConnectionTesterStatus() != -1; }, 1000))
            << c.mode << " " << c.natType;
        EXPECT_EQ(m_Server->GetConnectionTesterStatus(), c.status) << c.mode << " " << c.natType << " " << c.reachable;
        EXPECT_EQ(log.HasMessage("Connection Tester returned invalid NAT type."), c.status == -2);
        // The tester leaves the connection it made back.
        tester.DropConnection(m_Server->GetPeer().GetOwnAddress(), false, 0, kLowPriority);
    }
}
}

namespace network_player_test
{
namespace
{
// A peer of the test's own (a proxy) that keeps every packet it takes and the last sender.
struct RecordingPeer
{
    // Uses EXPECT because a constructor can't hold googletest's fatal ASSERT, which returns from
    // the function.
    RecordingPeer() { EXPECT_TRUE(peer.Open(4, 30, 0, -99999)); }
    void Pump()
    {
        while (Packet* packet = peer.TakePacket())
        {
            // The bytes are copied out because the packet's memory goes back to the peer two lines
            // further down.
            received.emplace_back(packet->data, packet->data + packet->length);
            lastSender = packet->systemAddress;
            peer.ReleasePacket(packet);
        }
    }
    RakPeer peer;
    std::vector<std::vector<uint8_t>> received;
    SystemAddress lastSender;
};
}

TEST_F(NetworkPlayerTest, PingsToAddressesThatCannotBePingedEndDoneWithoutATime)
{
    LogCapture log("");
    const char* addresses[] = {"", "not an address", "::ffff:127.0.0.1"};
    std::vector<PingRecord*> records;
    for (const char* address : addresses)
    {
        // The test keeps its own reference to each record beside the manager's queue, and gives it
        // back with Release after reading the results.
        records.push_back(PingRecord::Create(address));
        m_Server->QueuePing(records.back());
    }
    // WaitForPing lets the running ping finish before the queue is looked at. The last record is
    // checked as well, since a record can have left the queue without being done.
    ASSERT_TRUE(RunUntil([&] {
        m_Server->WaitForPing();
        return m_Server->GetQueuedPingCount() == 0 && records.back()->IsDone();
    }));
    m_Server->WaitForPing();
    for (PingRecord* record : records)
    {
        EXPECT_TRUE(record->IsDone()) << record->GetAddress().c_str();
        // -1 is the time of a ping that has no result, so being done does not by itself mean that
        // there was an answer.
        EXPECT_EQ(record->GetTime(), -1) << record->GetAddress().c_str();
        record->Release();
    }
    EXPECT_TRUE(log.HasMessage("No IP present in PingTime structure."));
    EXPECT_TRUE(log.HasMessage("Incorrectly formatted IP address."));
    EXPECT_TRUE(log.HasMessage("Ping address is IPv4 mapped to IPv6, but we do not handle mapped addresses."));
    EXPECT_FALSE(log.HasMessage("Cannot open socket")) << "no socket is opened for them";
}

TEST_F(NetworkPlayerTest, ThroughAProxyAServerGetsItsRelayPortAndRelayedMessagesReachTheirHandlers)
{
    RecordingPeer recording;
    m_Pumps.push_back([&] { recording.Pump(); });
    RakPeer& proxy = recording.peer;
    // References to the recorder's members, so they follow each packet it takes; the next line's
    // address is where the proxy has to send its answers.
    const std::vector<std::vector<uint8_t>>& received = recording.received;
    const SystemAddress& serverAtProxy = recording.lastSender;
    ASSERT_TRUE(m_Server->InitializeServer(4, 0, ""));
    m_Server->SetProxy(proxy.GetOwnAddress(), true, "");
    ASSERT_TRUE(m_Server->GetPeer().BeginConnect("127.0.0.1", proxy.GetOwnAddress().port, "", 0, 12, 500, 0));
    // The server's init (136, version 1) reaches the proxy; its answer gives the relay port.
    ASSERT_TRUE(RunUntil([&] {
        // Other packets arrive as well, so the whole record is searched. Five bytes are the
        // identifier and a four-byte version.
        for (const auto& bytes : received)
            if (bytes.size() == 5 && bytes[0] == kNetworkProxyServerInit)
                return true;
        return false;
    }));
    s_Events.clear();
    // The identifier, the version 1 in four bytes and the port in two, high byte first: 0x3039 is
    // 12345.
    const uint8_t answer[] = {kNetworkProxyServerInit, 0, 0, 0, 1, 0x30, 0x39};
    ASSERT_TRUE(proxy.SendStream(BitStream(answer, sizeof(answer)), kHighPriority, kReliableOrdered, 0, serverAtProxy, false));
    ASSERT_TRUE(RunUntil([&] { return m_Server->GetRelayPort() != 0; }));
    EXPECT_EQ(m_Server->GetRelayPort(), 12345);

    // A relayed client init makes a relayed player; a relayed call behind a time stamp is dispatched by its byte 16.
    const SystemAddress source = LoopbackAddress(40000);
    // Wraps a message as the proxy would: the relay identifier, the address of the client it came
    // from, then the client's bytes unchanged.
    auto relayed = [&](const std::vector<uint8_t>& inner) {
        BitStream stream;
        const uint8_t id = kNetworkProxyRelayed;
        stream.WriteBytes(&id, 1);
        PackAddress(source, stream);
        stream.WriteBytes(inner.data(), uint32_t(inner.size()));
        ASSERT_TRUE(proxy.SendStream(stream, kHighPriority, kReliableOrdered, 0, serverAtProxy, false));
    };
    relayed({kNetworkClientInit, 0, 0, 0, 1});
    ASSERT_TRUE(RunUntil([&] { return m_Server->GetPlayers().size() == 1; }));
    EXPECT_TRUE(m_Server->GetPlayers()[0].relayed);
    EXPECT_EQ(m_Server->GetPlayers()[0].address, source);
    LogCapture log("RPC batch");
    // The wrapper takes 1 byte and the address 6, the 27 and its time stamp another 9, which puts
    // the call's identifier 11 at index 16. The name's length and the name follow it.
    std::vector<uint8_t> call = {27, 0, 0, 0, 0, 0, 0, 0, 5, 11, uint8_t(std::strlen(kRpcRequestViewIDBatch))};
    call.insert(call.end(), kRpcRequestViewIDBatch, kRpcRequestViewIDBatch + std::strlen(kRpcRequestViewIDBatch));
    call.insert(call.end(), {0, 0, 0, 0});
    relayed(call);
    EXPECT_TRUE(RunUntil([&] { return log.HasMessage("Failed to send RPC batch to client!"); }))
        << "the batch was assigned to the relayed player (its direct answer cannot be sent)";
    relayed({200});
    LogCapture unhandled("Unhandled relayed message");
    relayed({200});
    // The logged port is that of the relayed client and not the proxy's, so the handler works with
    // the unwrapped address.
    EXPECT_TRUE(RunUntil([&] { return unhandled.HasMessage("Unhandled relayed message 200 from 127.0.0.1:40000"); }));
    // The proxy tells of the relayed client's disconnect: the player leaves the list.
    relayed({kIdDisconnectionNotification});
    EXPECT_TRUE(RunUntil([&] { return m_Server->GetPlayers().empty(); }));
}

TEST_F(NetworkPlayerTest, AClientThroughTheProxyAndAPunchThroughToAMissingTargetSayWhatTheyDo)
{
    RecordingPeer recording;
    m_Pumps.push_back([&] { recording.Pump(); });
    RakPeer& proxy = recording.peer;
    const std::vector<std::vector<uint8_t>>& received = recording.received;
    // With the proxy and no password the proxy handshake's password bit is 0 and no length follows.
    m_Client->SetProxy(proxy.GetOwnAddress(), true, "");
    ASSERT_EQ(m_Client->ConnectTo("10.0.0.9", 25000, ""), 0);
    // The client's connection goes to the proxy; the server it asked for is just named inside the
    // message and is never contacted.
    ASSERT_TRUE(RunUntil([&] { return !received.empty() && received.back()[0] == kNetworkProxyAddressedMessage; }));
    // A reference into the recorder's vector. No frame may run while it is in use, since another
    // packet could move the vector's elements.
    const std::vector<uint8_t>& init = received.back();
    // 1 + 4 + 6 bytes come first; the two bits and the 32-bit version make 34 bits, which take up
    // 5 more bytes, 16 in all.
    ASSERT_EQ(init.size(), 16u) << "132, version, address, two bits, version";
    EXPECT_EQ(init[4], 1);
    // The address starts after the identifier and the version, at byte 5, and takes four bytes
    // plus two for the port.
    BitStream address(init.data() + 5, 6);
    SystemAddress server;
    ASSERT_TRUE(UnpackAddress(server, address));
    EXPECT_EQ(server.ToString(), core::string("10.0.0.9:25000"));
    // Byte 11 is the first after the address, and the stream fills a byte from its highest bit, so
    // the two flags are the bits of 0xC0.
    EXPECT_EQ(init[11] & 0xC0, 0) << "no password, no NAT";

    // The facilitator answers that the target is not connected: the client's scripts hear of the failure.
    RakPeer facilitator;
    ASSERT_TRUE(facilitator.Open(4, 30, 0, -99999));
    m_Pumps.push_back([&] {
        while (Packet* packet = facilitator.TakePacket())
        {
            if (packet->data[0] == kIdNatPunchthroughRequest && packet->length == 9)
            {
                // The answer is the request with its first byte replaced, so it still carries the
                // target's number, which the log message below repeats.
                std::vector<uint8_t> answer(packet->data, packet->data + 9);
                answer[0] = kIdNatTargetNotConnected;
                facilitator.SendStream(BitStream(answer.data(), 9), kHighPriority, kReliableOrdered, 0,
                                       packet->systemAddress, false);
            }
            facilitator.ReleasePacket(packet);
        }
    });
    // The proxy is switched off again, or the next connection would go through it too.
    m_Client->SetProxy(SystemAddress{0, kDefaultProxyPort}, false, "");
    m_Client->SetFacilitatorAddress(facilitator.GetOwnAddress());
    s_Events.clear();
    LogCapture log("not connected to NAT facilitator");
    ASSERT_TRUE(m_Client->ConnectThroughNat(77, ""));
    ASSERT_TRUE(RunUntil([&] { return !s_Events.empty(); }));
    EXPECT_EQ(s_Events, std::vector<std::string>{"failed 69"});
    EXPECT_TRUE(log.HasMessage("NAT target 77 not connected to NAT facilitator"));
}
}

namespace network_player_test
{
TEST_F(NetworkPlayerTest, WaitingForANatTargetEndsWithItsPongOrAfterFiveSeconds)
{
    Connect();
    // The client waits; the server's pong is the first to come, and the client connects to whoever sent it.
    LogCapture log("pong");
    m_Client->WaitForNatTarget(kPassword);
    RakPeer& serverPeer = m_Server->GetPeer();
    const uint8_t pong = 28;
    // The test sends the pong itself over the connection that Connect made, so the wait is
    // answered without a NAT target being involved.
    ASSERT_TRUE(serverPeer.SendStream(BitStream(&pong, 1), kHighPriority, kReliableOrdered, 0,
                                      m_Server->GetPlayers()[0].address, false));
    ASSERT_TRUE(RunUntil([&] { return !m_Client->IsWaitingForNatTarget(); }));
    EXPECT_TRUE(log.HasMessage("Received pong from 127.0.0.1:"));

    // Without an answer the wait gives up after five seconds of the clock.
    s_Events.clear();
    LogCapture timeout("NAT target(s)");
    m_Client->WaitForNatTarget(kPassword);
    // This wait is measured by the clock and not in frames, so the limit is raised above the
    // default of 2000.
    ASSERT_TRUE(RunUntil([&] { return !s_Events.empty(); }, 3000));
    EXPECT_EQ(s_Events.back(), "failed -5");
    EXPECT_TRUE(timeout.HasMessage("Unable to connect internally to NAT target(s), no response."));
}
}
