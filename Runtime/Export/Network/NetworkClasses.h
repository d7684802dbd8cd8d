/*
 * Declares the value types that carry a network message's origin to scripts, and the tables that
 * register them and BitStream with the managed runtime. SerializeScript builds a
 * NetworkMessageInfo from them and passes its address to the script's callback. The field tables
 * describe each struct member by member, and FENRA_NETWORK_CLASSES joins the tables into class
 * entries, so a changed struct needs its table changed too.
 */
#pragma once

// The managed value types of legacy networking that scripts receive: a
// player (its id), a view id (three words) and the message information of a
// remote call or instantiation (time stamp in seconds, sender, view). Their
// layouts are the ones the network manager fills in.

#include <cstdint>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Network/BitStream.h"

namespace FenraEngine
{
struct NetworkPlayer
{
    int32_t index;
};

// SerializeScript fills the three words by position from the native id's levelPrefix, id and kind,
// so their order matters.
struct NetworkViewID
{
    uint32_t a;
    uint32_t b;
    uint32_t c;
};

// Built by aggregate initialization in the order time stamp, sender, view; reordering the members
// would break that initializer. The nested structs are stored inline, not as references.
struct NetworkMessageInfo
{
    double m_TimeStamp;
    NetworkPlayer m_Sender;
    NetworkViewID m_ViewID;
};

namespace network_tables
{
inline const orrery::FieldDefinition kNetworkPlayerFields[] = {ORRERY_FIELD(NetworkPlayer, index, orrery::kFieldPrivate)};
inline const orrery::FieldDefinition kNetworkViewIDFields[] = {ORRERY_FIELD(NetworkViewID, a, orrery::kFieldPrivate),
                                                               ORRERY_FIELD(NetworkViewID, b, orrery::kFieldPrivate),
                                                               ORRERY_FIELD(NetworkViewID, c, orrery::kFieldPrivate)};
inline const orrery::FieldDefinition kNetworkMessageInfoFields[] = {
    ORRERY_FIELD(NetworkMessageInfo, m_TimeStamp, orrery::kFieldPrivate),
    ORRERY_FIELD(NetworkMessageInfo, m_Sender, orrery::kFieldPrivate),
    ORRERY_FIELD(NetworkMessageInfo, m_ViewID, orrery::kFieldPrivate)};
// The C++ methods have distinct names, so no casts are needed to pick one; scripts see five
// overloads of "Serialize" told apart by their parameters. m_Packer is in no field table, so it
// stays on the native side.
inline const orrery::MethodDefinition kBitStreamMethods[] = {
    ORRERY_METHOD(BitStream, get_isReading),
    ORRERY_METHOD(BitStream, get_isWriting),
    ORRERY_METHOD_NAMED("Serialize", &BitStream::SerializeBool),
    ORRERY_METHOD_NAMED("Serialize", &BitStream::SerializeInt),
    ORRERY_METHOD_NAMED("Serialize", &BitStream::SerializeFloat),
    ORRERY_METHOD_NAMED("Serialize", &BitStream::SerializeVector3),
    ORRERY_METHOD_NAMED("Serialize", &BitStream::SerializeQuaternion)};
}
}

// Expands to comma-separated entries without a trailing comma. The names are relative to
// FenraEngine, so the expansion must be where that namespace is visible.
#define FENRA_NETWORK_CLASSES                                                                                         \
    {.namespaceName = "FenraEngine", .name = "NetworkPlayer", ORRERY_CLASS(NetworkPlayer),                            \
     .parent = &orrery::ClassOf<orrery::ValueType>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,      \
     .fields = network_tables::kNetworkPlayerFields},                                                                \
        {.namespaceName = "FenraEngine", .name = "NetworkViewID", ORRERY_CLASS(NetworkViewID),                        \
         .parent = &orrery::ClassOf<orrery::ValueType>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,  \
         .fields = network_tables::kNetworkViewIDFields},                                                            \
        {.namespaceName = "FenraEngine", .name = "NetworkMessageInfo", ORRERY_CLASS(NetworkMessageInfo),              \
         .parent = &orrery::ClassOf<orrery::ValueType>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,  \
         .fields = network_tables::kNetworkMessageInfoFields},                                                       \
        {.namespaceName = "FenraEngine", .name = "BitStream", ORRERY_CLASS(BitStream),                                \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,     \
         .methods = network_tables::kBitStreamMethods}
