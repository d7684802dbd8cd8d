#pragma once

// FenraEngine.Networking.PlayerConnection: the player's end of a connection
// to a development tool. A singleton scriptable object keeps the connected
// peers' ids, raises events when a peer connects or disconnects, and hands a
// message, identified by a GUID, to the subscriptions of that GUID. The
// native transport reaches it through three static entry points; this build
// has no transport and no member that subscribes, so a message finds no
// subscription and is logged as unhandled.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Events/FenraEvent.h"
#include "Runtime/Export/Core/ScriptableObject.h"

namespace FenraEngine::Networking::PlayerConnection
{
// What a subscriber of a message type gets.
class ConnectionMessage : public orrery::Object
{
public:
    int32_t playerId;
    // Null for an empty message.
    orrery::ArrayOf<uint8_t>* data;
};

class PlayerIdEvent : public Events::FenraEvent<int32_t>
{
};
class ConnectionMessageEvent : public Events::FenraEvent<ConnectionMessage*>
{
};

class MessageSubscription : public orrery::Object
{
public:
    void Construct();
    // Parsed from the stored text each time.
    orrery::Guid get_MessageTypeId();

    orrery::String* m_messageTypeId;
    int32_t subscriberCount;
    ConnectionMessageEvent* messageCallback;
};

class ConnectionEvents : public orrery::Object
{
public:
    void Construct();
    // Invokes the message event of every subscription of the id, in order; logs an error when there is none.
    void InvokeMessageIdSubscribers(orrery::Guid messageId, orrery::ArrayOf<uint8_t>* data, int32_t playerId);

    orrery::List<MessageSubscription*>* messageTypeSubscribers;
    PlayerIdEvent* connectionEvent;
    PlayerIdEvent* disconnectionEvent;
};

class PlayerConnection : public ScriptableObject
{
public:
    // The singleton, made again when the one held was destroyed.
    static PlayerConnection* get_instance();
    // Creates the events and the peer list, then runs the scriptable object's constructor.
    void Construct();

    // The transport's entry points.
    static void ConnectedCallbackInternal(int32_t playerId);
    static void DisconnectedCallback(int32_t playerId);
    // OverflowException for a size beyond the largest array; ArgumentNullException for a size without data;
    // FormatException for an id that is no GUID.
    static void MessageCallbackInternal(void* data, uint64_t size, int32_t playerId, orrery::String* messageId);

    ConnectionEvents* m_PlayerEditorConnectionEvents;
    orrery::List<int32_t>* m_connectedPlayers;

    struct Statics
    {
        PlayerConnection* s_Instance;
    };
};
}
