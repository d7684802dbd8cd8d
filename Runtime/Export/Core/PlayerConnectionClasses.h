/*
 * Describes six managed classes as constant data for registration: arrays of fields and methods,
 * then a macro that expands to one initializer per class and points at those arrays. The arrays
 * refer to C++ members directly, so a member renamed or removed in its class must be changed here
 * too, and a new one is not listed until an entry is added. The attributes state managed
 * visibility, which differs in places from the C++ access.
 */
#pragma once

// Registration tables of the player connection and its events, listed by the core module.

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/PlayerConnection.h"

namespace FenraEngine::player_connection_tables
{
namespace connection = Networking::PlayerConnection;
// Being inline, this and the tables below can be included by several source files and still have
// one definition each.
inline constexpr const char* kNamespace = "FenraEngine.Networking.PlayerConnection";
// Used by the two event classes, MessageSubscription and ConnectionEvents; ConnectionMessage and
// PlayerConnection are registered as public instead.
inline constexpr uint32_t kInternalClass = orrery::kTypeNotPublic | orrery::kTypeSerializable;

// ConnectionMessage declares no method of its own, so it has a field table only.
inline constexpr orrery::FieldDefinition kMessageFields[] = {
    ORRERY_FIELD(connection::ConnectionMessage, playerId),
    ORRERY_FIELD(connection::ConnectionMessage, data),
};
// The id text is private in managed terms although the C++ member is public; get_MessageTypeId
// gives its parsed form.
inline constexpr orrery::FieldDefinition kSubscriptionFields[] = {
    ORRERY_FIELD(connection::MessageSubscription, m_messageTypeId, orrery::kFieldPrivate),
    ORRERY_FIELD(connection::MessageSubscription, subscriberCount),
    ORRERY_FIELD(connection::MessageSubscription, messageCallback),
};
inline constexpr orrery::MethodDefinition kSubscriptionMethods[] = {
    ORRERY_CONSTRUCTOR(connection::MessageSubscription, Construct),
    ORRERY_METHOD(connection::MessageSubscription, get_MessageTypeId),
};
inline constexpr orrery::FieldDefinition kEventsFields[] = {
    ORRERY_FIELD(connection::ConnectionEvents, messageTypeSubscribers),
    ORRERY_FIELD(connection::ConnectionEvents, connectionEvent),
    ORRERY_FIELD(connection::ConnectionEvents, disconnectionEvent),
};
// Construct goes in through the constructor macro, not as an ordinary method, here and in the
// other method tables.
inline constexpr orrery::MethodDefinition kEventsMethods[] = {
    ORRERY_CONSTRUCTOR(connection::ConnectionEvents, Construct),
    ORRERY_METHOD(connection::ConnectionEvents, InvokeMessageIdSubscribers),
};
inline constexpr orrery::FieldDefinition kConnectionFields[] = {
    ORRERY_FIELD(connection::PlayerConnection, m_PlayerEditorConnectionEvents, orrery::kFieldPrivate),
    ORRERY_FIELD(connection::PlayerConnection, m_connectedPlayers, orrery::kFieldPrivate),
};
// The field is named through Statics, not through the class, because it lives in the separate
// static block whose size the class entry gives as staticSize. The attribute argument names both
// flags, private and static.
inline constexpr orrery::FieldDefinition kConnectionStaticFields[] = {ORRERY_STATIC_FIELD(
    connection::PlayerConnection::Statics, s_Instance, orrery::kFieldPrivate | orrery::kFieldStatic)};
// The three transport callbacks are private in the managed class, while get_instance keeps the
// macro's default attributes.
inline constexpr orrery::MethodDefinition kConnectionMethods[] = {
    ORRERY_CONSTRUCTOR(connection::PlayerConnection, Construct),
    ORRERY_METHOD(connection::PlayerConnection, get_instance),
    ORRERY_METHOD(connection::PlayerConnection, ConnectedCallbackInternal, orrery::kMethodPrivate),
    ORRERY_METHOD(connection::PlayerConnection, DisconnectedCallback, orrery::kMethodPrivate),
    ORRERY_METHOD(connection::PlayerConnection, MessageCallbackInternal, orrery::kMethodPrivate),
};
}

// Expands to six brace initializers with commas between them and none after the last, so the list
// that uses it adds the separator. The names are relative to FenraEngine and must be visible where
// it is expanded; the connection alias is local to the tables' namespace, hence the long paths.
// Each parent is the address of a ClassOf function, not its result, so building the table looks up
// no parent class. Designated initializers must keep the member order of the target struct. A line
// comment inside would swallow the lines joined after it.
#define FENRA_PLAYER_CONNECTION_CLASSES                                                                                \
    {.namespaceName = player_connection_tables::kNamespace, .name = "ConnectionMessage",                               \
     ORRERY_CLASS(Networking::PlayerConnection::ConnectionMessage), .parent = &orrery::ClassOf<orrery::Object>,        \
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = player_connection_tables::kMessageFields}, \
        {.namespaceName = player_connection_tables::kNamespace, .name = "PlayerIdEvent",                               \
         ORRERY_CLASS(Networking::PlayerConnection::PlayerIdEvent),                                                    \
         .parent = &orrery::ClassOf<Events::FenraEvent<int32_t>>, .typeAttributes = player_connection_tables::kInternalClass}, \
        {.namespaceName = player_connection_tables::kNamespace, .name = "ConnectionMessageEvent",                      \
         ORRERY_CLASS(Networking::PlayerConnection::ConnectionMessageEvent),                                           \
         .parent = &orrery::ClassOf<Events::FenraEvent<Networking::PlayerConnection::ConnectionMessage*>>,             \
         .typeAttributes = player_connection_tables::kInternalClass},                                                  \
        {.namespaceName = player_connection_tables::kNamespace, .name = "MessageSubscription",                         \
         ORRERY_CLASS(Networking::PlayerConnection::MessageSubscription), .parent = &orrery::ClassOf<orrery::Object>,  \
         .typeAttributes = player_connection_tables::kInternalClass,                                                   \
         .fields = player_connection_tables::kSubscriptionFields, .methods = player_connection_tables::kSubscriptionMethods}, \
        {.namespaceName = player_connection_tables::kNamespace, .name = "ConnectionEvents",                            \
         ORRERY_CLASS(Networking::PlayerConnection::ConnectionEvents), .parent = &orrery::ClassOf<orrery::Object>,     \
         .typeAttributes = player_connection_tables::kInternalClass, .fields = player_connection_tables::kEventsFields, \
         .methods = player_connection_tables::kEventsMethods},                                                         \
    {                                                                                                                  \
        .namespaceName = player_connection_tables::kNamespace, .name = "PlayerConnection",                             \
        ORRERY_CLASS(Networking::PlayerConnection::PlayerConnection), .parent = &orrery::ClassOf<ScriptableObject>,    \
        .typeAttributes = orrery::kTypePublic, .fields = player_connection_tables::kConnectionFields,                  \
        .methods = player_connection_tables::kConnectionMethods,                                                       \
        .staticSize = sizeof(Networking::PlayerConnection::PlayerConnection::Statics),                                 \
        .staticFields = player_connection_tables::kConnectionStaticFields                                              \
    }
