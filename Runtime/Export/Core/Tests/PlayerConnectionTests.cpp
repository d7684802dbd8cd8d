// FenraEngine.Networking.PlayerConnection as the transport would call it: the
// singleton, peers connecting and disconnecting with their events, and
// messages handed to the subscriptions of their GUID or logged as unhandled.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/PlayerConnection.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Export/Core/Tests/SceneClasses.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Tests/Support/LogCapture.h"

namespace export_test
{
namespace
{
using namespace FenraEngine::Networking::PlayerConnection;
using FenraEngine::Events::FenraAction;

// Written in lower case without braces. One test sends the same GUID in capitals and braces, and
// the error message is searched for this spelling.
constexpr const char* kMessageId = "5ca1ab1e-0000-4000-8000-00000000beef";

// What the listener's methods were called with, in order. It outlives a test, so SetUp clears it.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> s_Heard;
    return s_Heard;
}

// Its methods are static, so the delegates made from them need no target object.
class ConnectionListener : public orrery::Object
{
public:
    static void Connected(int32_t id) { Heard().push_back("connected " + std::to_string(id)); }
    static void Disconnected(int32_t id) { Heard().push_back("disconnected " + std::to_string(id)); }
    static void Message(ConnectionMessage* message)
    {
        // Keeps missing data apart from an empty array: "null" against "0 bytes". The bytes 1, 2,
        // 250 become "3 bytes 1 2 250".
        std::string bytes = message->data == nullptr ? "null" : std::to_string(message->data->GetLength()) + " bytes";
        if (message->data != nullptr)
            for (uint8_t byte : *message->data)
                bytes += " " + std::to_string(byte);
        Heard().push_back("message from " + std::to_string(message->playerId) + ": " + bytes);
    }
};

const orrery::MethodDefinition kListenerMethods[] = {
    ORRERY_METHOD(ConnectionListener, Connected),
    ORRERY_METHOD(ConnectionListener, Disconnected),
    ORRERY_METHOD(ConnectionListener, Message),
};
const orrery::ClassDefinition kPlayerConnectionClasses[] = {
    {.namespaceName = "PlayerConnectionTests", .name = "ConnectionListener", ORRERY_CLASS(ConnectionListener),
     .parent = &orrery::ClassOf<orrery::Object>, .methods = kListenerMethods},
};
const orrery::AssemblyDefinition kPlayerConnectionAssembly{"PlayerConnectionTests", kPlayerConnectionClasses};

// Looks the method up by name, so the name has to be listed in kListenerMethods. Nothing here
// compares T with the method's parameters, as the static_cast checks nothing: the caller has to
// pass matching types.
template<class... T>
FenraAction<T...>* ActionOf(const char* name)
{
    const orrery::Method* method = orrery_api_find_method(orrery::ClassOf<ConnectionListener>(), name, -1);
    return static_cast<FenraAction<T...>*>(orrery::Delegate::Create(orrery::ClassOf<FenraAction<T...>>(), nullptr, method));
}

class PlayerConnectionTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        orrery::RegisterAssembly(kPlayerConnectionAssembly);
        ManagedApiTest::SetUp();
        // The singleton is a scriptable object: script behaviours back it.
        StartSceneClasses();
        // Comes after the scene classes and is undone before them in TearDown.
        CreateBehaviourManagers();
        Heard().clear();
    }
    void TearDown() override
    {
        // Reads the static field directly, because get_instance would make a new singleton just to
        // have it destroyed. The object has to go while the behaviour managers and the domain
        // still exist.
        if (PlayerConnection* connection = ConnectionStatics().s_Instance)
            FenraEngine::Object::DestroyImmediate(connection);
        DestroyBehaviourManagers();
        StopSceneClasses();
        ManagedApiTest::TearDown();
    }
    // The statics belong to the class in the current domain, so the reference is fetched anew and
    // not kept from one test to the next.
    static PlayerConnection::Statics& ConnectionStatics()
    {
        return *static_cast<PlayerConnection::Statics*>(orrery_api_class_static_data(orrery::ClassOf<PlayerConnection>()));
    }
    // Subscriptions have no public member: the list is filled as a subscriber would have it.
    static void Subscribe(PlayerConnection* connection, const char* messageId)
    {
        auto* subscription = orrery::New<MessageSubscription>();
        // Called by hand, since New is followed by an explicit construction here; messageCallback
        // is used right after it.
        subscription->Construct();
        subscription->m_messageTypeId = orrery::String::New(messageId);
        subscription->messageCallback->AddListener(ActionOf<ConnectionMessage*>("Message"));
        connection->m_PlayerEditorConnectionEvents->messageTypeSubscribers->Add(subscription);
    }
    static std::vector<int32_t> Peers()
    {
        // Goes through get_instance, so asking for the peers makes the singleton if there is none.
        orrery::List<int32_t>* peers = PlayerConnection::get_instance()->m_connectedPlayers;
        // Leaves the item array untouched when the list is empty.
        if (peers->get_Count() == 0)
            return {};
        // Copies as many items as the list counts, since its array can be longer than that.
        return std::vector<int32_t>(peers->m_Items->Data(), peers->m_Items->Data() + peers->get_Count());
    }
};

TEST_F(PlayerConnectionTest, TheSingletonIsMadeOnFirstUseAndAgainAfterItsDestruction)
{
    PlayerConnection* first = PlayerConnection::get_instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(PlayerConnection::get_instance(), first);
    EXPECT_EQ(int32_t(first->get_hideFlags()), 61);
    EXPECT_TRUE(Peers().empty());
    FenraEngine::Object::DestroyImmediate(first);
    // The destroyed singleton must not be handed out again: get_instance has to notice the
    // destruction and make another.
    PlayerConnection* second = PlayerConnection::get_instance();
    EXPECT_NE(second, first);
    // Converts to true for a living object, so the second one is really alive and not just a
    // different pointer.
    EXPECT_TRUE(FenraEngine::Object::op_Implicit(second));
}

TEST_F(PlayerConnectionTest, PeersComeAndGoWithTheirEventsAndATwiceConnectedIdIsRemovedOnce)
{
    ConnectionEvents* events = PlayerConnection::get_instance()->m_PlayerEditorConnectionEvents;
    events->connectionEvent->AddListener(ActionOf<int32_t>("Connected"));
    events->disconnectionEvent->AddListener(ActionOf<int32_t>("Disconnected"));

    // The transport reaches the entry points by name through the core class table.
    ScriptingInvocation connect(GetCoreScriptingClasses()->playerConnectionConnectedCallbackInternal);
    // The first connect and the disconnect go through the class table, the other two connects are
    // direct calls; both ways must reach the same singleton.
    connect.AddInt(3);
    connect.Invoke();
    PlayerConnection::ConnectedCallbackInternal(3);
    PlayerConnection::ConnectedCallbackInternal(8);
    ScriptingInvocation disconnect(GetCoreScriptingClasses()->playerConnectionDisconnectedCallback);
    disconnect.AddInt(3);
    disconnect.Invoke();
    // The list held 3, 3, 8 and the disconnect took out a single 3. The event is raised for the
    // repeated connect as well, which is why "connected 3" is heard twice.
    EXPECT_EQ(Peers(), (std::vector<int32_t>{3, 8}));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"connected 3", "connected 3", "connected 8", "disconnected 3"}));
}

TEST_F(PlayerConnectionTest, AMessageGoesToTheSubscriptionsOfItsGuidWithNullDataWhenEmpty)
{
    Subscribe(PlayerConnection::get_instance(), kMessageId);
    // A second subscription with the same listener but another GUID: if it were called too, each
    // message would be heard twice.
    Subscribe(PlayerConnection::get_instance(), "00000000-0000-0000-0000-000000000001");
    const uint8_t bytes[3] = {1, 2, 250};
    PlayerConnection::MessageCallbackInternal(const_cast<uint8_t*>(bytes), 3, 4, orrery::String::New(kMessageId));
    ScriptingInvocation message(GetCoreScriptingClasses()->playerConnectionMessageCallbackInternal);
    // The arguments are added in the order of the direct call above: data, size, player id,
    // message id. A null pointer with size 0 is accepted and arrives as null data.
    message.AddPointerValue(nullptr);
    message.AddInt64(0);
    message.AddInt(5);
    // Braces and capitals do not matter: the ids are compared as GUIDs, not as text.
    message.AddString("{5CA1AB1E-0000-4000-8000-00000000BEEF}");
    message.Invoke();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"message from 4: 3 bytes 1 2 250", "message from 5: null"}));
}

TEST_F(PlayerConnectionTest, AMessageWithoutSubscriptionLogsOneErrorNamingItsGuid)
{
    LogCapture log("5ca1ab1e");
    PlayerConnection::MessageCallbackInternal(nullptr, 0, 1, orrery::String::New(kMessageId));
    PlayerConnection::MessageCallbackInternal(nullptr, 0, 1, orrery::String::New(kMessageId));
    // Two messages and two entries, so an unhandled message logs one error and the second is not
    // swallowed as a repeat.
    ASSERT_EQ(log.GetEntries().size(), 2u);
    EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeError);
    EXPECT_NE(log.GetEntries()[0].message.find(kMessageId), std::string::npos);
}

TEST_F(PlayerConnectionTest, AMalformedIdOrSizeRaisesAndDeliversNothing)
{
    // With a matching subscription in place, a delivery would be heard, which gives the empty list
    // at the end its meaning.
    Subscribe(PlayerConnection::get_instance(), kMessageId);
    const uint8_t byte = 9;
    EXPECT_EQ(RaisedMessage([&] {
                  PlayerConnection::MessageCallbackInternal(const_cast<uint8_t*>(&byte), 1, 1, orrery::String::New("beef"));
              }),
              "FormatException: Unrecognized Guid format.");
    EXPECT_EQ(RaisedMessage([&] {
                  // 2 to the power of 63 is one more than the largest int64. The exception has to
                  // come before any copying, as there is a single byte behind the pointer.
                  PlayerConnection::MessageCallbackInternal(const_cast<uint8_t*>(&byte), uint64_t(1) << 63, 1,
                                                           orrery::String::New(kMessageId));
              }).rfind("OverflowException", 0),
              0u);
    // Null data is refused once the size is not zero, unlike the empty message with size 0.
    EXPECT_EQ(RaisedMessage([&] { PlayerConnection::MessageCallbackInternal(nullptr, 4, 1, orrery::String::New(kMessageId)); })
                  .rfind("ArgumentNullException", 0),
              0u);
    EXPECT_TRUE(Heard().empty());
}
}
}
