/*
 * Receives connection, disconnection and message notices in static callbacks and passes them to
 * the events of a singleton created on first use. Peer notices update the list of ids and then
 * raise an event. A message is copied into a managed array, its id is parsed, and the
 * subscriptions are compared with that id one by one. The events and lists are built in the
 * Construct methods, which have to run before a callback touches them.
 */
#include "Runtime/Export/Core/PlayerConnection.h"

#include <cstring>
#include <limits>

#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/Debug.h"

namespace FenraEngine::Networking::PlayerConnection
{
namespace
{
// The scriptable object's hide flags: not shown, not saved.
constexpr HideFlags kInstanceHideFlags = HideFlags(61);

PlayerConnection::Statics& ConnectionStatics()
{
    return *static_cast<PlayerConnection::Statics*>(orrery_api_class_static_data(orrery::ClassOf<PlayerConnection>()));
}

template<class E>
E* NewEvent()
{
    auto* event = orrery::New<E>();
    event->Construct();
    return event;
}
}

void MessageSubscription::Construct()
{
    subscriberCount = 0;
    messageCallback = NewEvent<ConnectionMessageEvent>();
}

orrery::Guid MessageSubscription::get_MessageTypeId()
{
    return orrery::Guid::Parse(m_messageTypeId);
}

void ConnectionEvents::Construct()
{
    messageTypeSubscribers = orrery::List<MessageSubscription*>::New();
    connectionEvent = NewEvent<PlayerIdEvent>();
    disconnectionEvent = NewEvent<PlayerIdEvent>();
}

void ConnectionEvents::InvokeMessageIdSubscribers(orrery::Guid messageId, orrery::ArrayOf<uint8_t>* data, int32_t playerId)
{
    // Matches are gathered first, so a callback that changes messageTypeSubscribers cannot disturb
    // the loop that invokes them.
    auto* selected = orrery::List<MessageSubscription*>::New();
    for (int32_t i = 0; i < messageTypeSubscribers->get_Count(); ++i)
    {
        MessageSubscription* subscription = messageTypeSubscribers->get_Item(i);
        if (subscription->get_MessageTypeId() == messageId)
            selected->Add(subscription);
    }
    if (selected->get_Count() == 0)
    {
        const std::string text = "PlayerConnection: no subscription handles the message " + messageId.ToString()->ToUtf8();
        Debug::LogError(orrery::String::New(text.c_str()));
        return;
    }
    // One message object serves all the selected subscriptions: a change that one callback makes
    // to it or its data is seen by the next.
    auto* message = orrery::New<ConnectionMessage>();
    message->playerId = playerId;
    message->data = data;
    for (int32_t i = 0; i < selected->get_Count(); ++i)
        selected->get_Item(i)->messageCallback->Invoke(message);
}

PlayerConnection* PlayerConnection::get_instance()
{
    Statics& statics = ConnectionStatics();
    if (Object::op_Equality(statics.s_Instance, nullptr))
    {
        statics.s_Instance = ScriptableObject::CreateInstance<PlayerConnection>();
        statics.s_Instance->set_hideFlags(kInstanceHideFlags);
    }
    return statics.s_Instance;
}

void PlayerConnection::Construct()
{
    m_PlayerEditorConnectionEvents = orrery::New<ConnectionEvents>();
    m_PlayerEditorConnectionEvents->Construct();
    m_connectedPlayers = orrery::List<int32_t>::New();
    ScriptableObject::Construct();
}

void PlayerConnection::ConnectedCallbackInternal(int32_t playerId)
{
    PlayerConnection* connection = get_instance();
    // The list changes before the event is raised, so a listener already finds the new id in it.
    connection->m_connectedPlayers->Add(playerId);
    connection->m_PlayerEditorConnectionEvents->connectionEvent->Invoke(playerId);
}

void PlayerConnection::DisconnectedCallback(int32_t playerId)
{
    PlayerConnection* connection = get_instance();
    // Removal comes before the event, so the list is already up to date when listeners run.
    connection->m_connectedPlayers->Remove(playerId);
    connection->m_PlayerEditorConnectionEvents->disconnectionEvent->Invoke(playerId);
}

void PlayerConnection::MessageCallbackInternal(void* data, uint64_t size, int32_t playerId, orrery::String* messageId)
{
    orrery::ArrayOf<uint8_t>* bytes = nullptr;
    // A size of 0 leaves bytes null and skips both checks, so a null data pointer is accepted with
    // it. A size of 2147483647 passes the limit, 2147483648 raises.
    if (size != 0)
    {
        // Managed arrays here have 32-bit lengths: a larger size overflows as one beyond 64 bits would.
        if (size > uint64_t(std::numeric_limits<int32_t>::max()))
            orrery::ThrowNew<orrery::OverflowException>("Arithmetic operation resulted in an overflow.");
        if (data == nullptr)
            orrery::Throw(orrery::MakeArgumentNullException("data"));
        bytes = orrery::ArrayOf<uint8_t>::New(int32_t(size));
        // Copied, so the array does not depend on the native buffer once this call is over.
        std::memcpy(bytes->Data(), data, size_t(size));
    }
    // Parsed before get_instance, so a malformed id raises without creating the singleton or
    // reaching a subscription.
    const orrery::Guid id = orrery::Guid::Parse(messageId);
    get_instance()->m_PlayerEditorConnectionEvents->InvokeMessageIdSubscribers(id, bytes, playerId);
}
}
