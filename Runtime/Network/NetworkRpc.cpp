// The network manager's remote calls: who receives a call, relaying what
// clients send through the server, the buffer for players that join later,
// and turning a call's arguments into a script method's parameters.
#include <cstring>

#include "Platform/PeerTransport/RakPeer.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Counted in bytes, not characters. A length of exactly 4096 is accepted and 4097 is refused.
constexpr uint32_t kMaxRpcStringBytes = 4096;

// ECMA-335 element-type codes.
constexpr int kTypeBoolean = 2;
constexpr int kTypeInt32 = 8;
constexpr int kTypeSingle = 12;
constexpr int kTypeString = 14;
// This code means a one-dimensional, zero-based array. A rectangular array has another code, so a
// parameter of that type ends as a mismatch.
constexpr int kTypeArray = 29;

// The managed value types that travel in calls, with their sizes in bytes.
struct ValueKind
{
    const char* className;
    uint32_t size;
};
constexpr ValueKind kNetworkPlayer{"NetworkPlayer", 4};
// Three 32-bit words.
constexpr ValueKind kNetworkViewID{"NetworkViewID", 12};
constexpr ValueKind kVector3{"Vector3", 12};
constexpr ValueKind kQuaternion{"Quaternion", 16};

// The record a NetworkMessageInfo parameter receives.
struct MessageInfoValue
{
    // The call receives a pointer to this record, so field order and sizes must agree with the
    // managed struct: 8 + 4 + 12 = 24 bytes.
    double timestamp;
    int32_t sender;
    NetworkViewID viewID;
};

// Gives an empty string rather than null when there is no type or class, so callers can pass the
// result straight to strcmp.
const char* ClassNameOf(ScriptingTypePtr type)
{
    ScriptingClassPtr klass = type != nullptr ? ScriptingClassFromType(type) : nullptr;
    return klass != nullptr ? ScriptingClassGetName(klass) : "";
}

// The raw size of an array element that travels in calls; 0 for others.
uint32_t ArrayElementSize(ScriptingClassPtr element)
{
    if (element == nullptr)
        return 0;
    const char* name = ScriptingClassGetName(element);
    // A Boolean element takes a whole byte here, whereas a single bool argument is one bit in the
    // stream.
    for (const auto& [className, size] : {std::pair<const char*, uint32_t>{"Boolean", 1}, {"Byte", 1}, {"Int32", 4},
                                          {"Single", 4}, {kNetworkPlayer.className, kNetworkPlayer.size},
                                          {kNetworkViewID.className, kNetworkViewID.size},
                                          {kVector3.className, kVector3.size}, {kQuaternion.className, kQuaternion.size}})
        if (std::strcmp(name, className) == 0)
            return size;
    // The zero makes InvokeRpcMethod refuse the call before it reads a length or creates an array.
    return 0;
}

// On failure the floats already read stay in the output, so the caller must discard it.
bool ReadFloats(BitStream& stream, float* out, int count)
{
    for (int i = 0; i < count; ++i)
        if (!UnpackFloat(out[i], stream))
            return false;
    return true;
}

// The length-prefixed text of a string argument, at most kMaxRpcStringBytes.
bool ReadString(BitStream& stream, core::string& text)
{
    int32_t length = 0;
    // The claimed length is checked for sign, cap and remaining data before anything is allocated.
    // The product is 64-bit so that it cannot wrap. A length of 5 needs 40 unread bits; with 39
    // left the string is refused.
    if (!UnpackInt32(length, stream) || length < 0 || uint32_t(length) > kMaxRpcStringBytes ||
        uint64_t(length) * 8 > stream.GetNumberOfUnreadBits())
        return false;
    text.resize(size_t(length));
    return length == 0 || stream.ReadBytes(text.data(), uint32_t(length));
}
}

// A failed send is logged and the loop goes on, so one unreachable player does not keep the call
// from the others.
void NetworkManager::SendRpcToPlayers(const char* name, const BitStream* arguments, int priority,
                                      SystemAddress excluded, const uint64_t* timestamp, uint32_t group)
{
    for (const NetworkPlayerRecord& player : m_Players)
    {
        if (player.address == excluded || player.disconnected || !IsPlayerInSendGroup(player.address, group))
            continue;
        if (player.relayed)
        {
            // The packet goes to the proxy's address, and the player's own address travels as the
            // final target.
            if (!m_Peer->CallRpcRelayed(name, arguments, priority, kReliableOrdered, 0, m_ProxyAddress, false,
                                        timestamp, kNetworkProxyForward, player.address))
                ErrorString(FormatString("Couldn't send RPC function '%s' through proxy\n", name));
        }
        else if (!m_Peer->CallRpc(name, arguments, priority, kReliableOrdered, 0, player.address, false, timestamp))
            ErrorString(FormatString("Couldn't send RPC function '%s'\n", name));
    }
}

// The low two bits of the mode choose the receivers and bit 4 asks for buffering. Mode 2 is only
// forwarded, mode 6 is forwarded and buffered, and mode 4 is only buffered.
void NetworkManager::RelayRpc(const char* name, int32_t mode, const NetworkViewID& viewID, uint32_t group,
                              const uint64_t* timestamp, SystemAddress sender, const BitStream& arguments)
{
    NetworkVerbose(
        FormatString("Relay RPC - name: %s - mode %d - sender %s", name, int(mode & 3), sender.ToString().c_str()));
    if (m_PeerType != kNetworkServer)
        return;
    // These are the modes whose low two bits are 1 or 2, with or without bit 4. The sender is
    // passed as the excluded address, so it does not get its own call back.
    if (mode == 1 || mode == 2 || mode == 5 || mode == 6)
        SendRpcToPlayers(name, &arguments, kHighPriority, sender, timestamp, group);
    // Stored under the sender's player id, which is what lets RemoveRpcs later pick out one
    // player's calls.
    if ((mode & 4) != 0)
        BufferRpc(name, FindPlayerId(sender), viewID, group, arguments);
}

void NetworkManager::BufferRpc(const char* name, int32_t playerId, const NetworkViewID& viewID, uint32_t group,
                               const BitStream& arguments)
{
    BufferedRpc call;
    call.name.assign(name);
    call.viewID = viewID;
    call.playerId = playerId;
    // Keeps the group within 0 to 31, so that the shift by it in RemoveRpcs stays defined. Group
    // 33 becomes 1.
    call.group = group & 31;
    // The length is in bits, as arguments need not end on a byte boundary. The buffer entry owns
    // this stream, and the record has no destructor, so whoever drops an entry must delete the
    // stream.
    call.arguments = FENRA_NEW(BitStream, kMemNetworkTransport)(arguments.GetData(), arguments.GetNumberOfBytesUsed());
    m_BufferedRpcs.push_back(call);
    NetworkInfo(FormatString("Added RPC '%s' to buffer.", name));
}

void NetworkManager::SendBufferedRpcs(const NetworkPlayerRecord& player)
{
    // One send time serves all the calls; the time at which a call was first made is not kept.
    const uint64_t timestamp = RakNetMilliseconds();
    // Calls go out in the order they were buffered, on one reliable ordered channel, so a later
    // call can build on the effect of an earlier one.
    for (const BufferedRpc& call : m_BufferedRpcs)
    {
        if (player.relayed)
        {
            if (!m_Peer->CallRpcRelayed(call.name.c_str(), call.arguments, kHighPriority, kReliableOrdered, 0,
                                        m_ProxyAddress, false, &timestamp, kNetworkProxyForward, player.address))
                ErrorString("Couldn't send buffered RPCs to proxied client");
        }
        else if (!m_Peer->CallRpc(call.name.c_str(), call.arguments, kHighPriority, kReliableOrdered, 0, player.address,
                                  false, &timestamp))
            ErrorString("Couldn't send buffered RPCs to client");
    }
}

// On a client this only sends a request to the server; otherwise it filters the local buffer. A
// call goes only if all three filters accept it.
void NetworkManager::RemoveRpcs(int32_t playerId, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (m_PeerType == kNetworkClient)
    {
        // The scratch stream is shared by the manager, so leftovers must be cleared before the
        // identifier is written as the first byte.
        m_Scratch = BitStream();
        const uint8_t id = kNetworkRemoveRpcsRequest;
        m_Scratch.WriteBytes(&id, 1);
        PackInt32(playerId, m_Scratch);
        PackViewID(viewID, m_Scratch);
        // The cast only carries the bit pattern: a mask with all 32 groups set travels as -1.
        PackInt32(int32_t(groupMask), m_Scratch);
        if (m_Peer->SendStream(m_Scratch, kHighPriority, kReliableOrdered, 0, m_ServerAddress, false))
            NetworkInfo("Sent remove RPCs player command to server");
        else
            ErrorString("Failed to send remove RPCs command to network");
        return;
    }
    int removed = 0;
    for (size_t i = 0; i < m_BufferedRpcs.size();)
    {
        const BufferedRpc& call = m_BufferedRpcs[i];
        // A none view id and player id -1 act as wildcards, but the mask has none: group 3 needs
        // bit value 8 set, and a mask of 0 removes nothing.
        const bool matches = (groupMask & (1u << call.group)) != 0 && (viewID.IsNone() || viewID == call.viewID) &&
                             (playerId == -1 || playerId == call.playerId);
        if (!matches)
        {
            ++i;
            continue;
        }
        // Logged first because the reference points into the array; after the erase it would no
        // longer denote this call.
        NetworkInfo(FormatString("RPC %s with %s, player ID %d and group %d, removed from RPC buffer.",
                                 call.name.c_str(), NetworkViewIDText(call.viewID).c_str(), call.playerId,
                                 int(call.group)));
        FENRA_DELETE(call.arguments, kMemNetworkTransport);
        // Erasing moves the next call into position i, so the index does not advance here. The
        // stream had to be deleted first, while its pointer was still at hand.
        m_BufferedRpcs.erase(m_BufferedRpcs.begin() + i);
        ++removed;
    }
    NetworkInfo(FormatString("%d RPC function were removed with RemoveRPC", removed));
}

// Reads the arguments in the order of the method's parameters, with the declared types alone
// deciding how the bits are read. Returns false when the parameters do not match or the method
// throws. Bits left over after the last parameter do not fail the call.
bool NetworkManager::InvokeRpcMethod(ScriptBehaviour& behaviour, ScriptingMethodPtr method, BitStream& arguments,
                                     const NetworkViewID& viewID, SystemAddress sender, double timestamp)
{
    ScriptingObjectPtr instance = behaviour.GetInstance();
    const int count = method != nullptr ? ScriptingMethodGetParameterCount(method) : 0;
    ScriptingInvocation invocation(instance, method);
    // Values the call points at, one slot per parameter, live until it returns.
    alignas(8) uint8_t storage[ScriptingArguments::kMaxArguments][sizeof(MessageInfoValue)] = {};
    // The count is checked before the loop because storage has a fixed number of slots. A slot is
    // 24 bytes, the size of the message info record, which also holds a 16-byte quaternion and
    // keeps each slot 8-byte aligned.
    bool matched = method != nullptr && instance != nullptr && count <= ScriptingArguments::kMaxArguments;
    for (int i = 0; matched && i < count; ++i)
    {
        ScriptingTypePtr type = ScriptingMethodGetParameterType(method, i);
        const int code = type != nullptr ? ScriptingTypeGetTypeCode(type) : 0;
        const char* className = ClassNameOf(type);
        uint8_t* slot = storage[i];
        if (code == kTypeBoolean)
        {
            bool value = false;
            matched = arguments.ReadBit(value);
            // As in the branches below, the value is added even when its read failed. That does no
            // harm, since a false match ends the loop and the invocation is never run.
            invocation.AddBool(value);
        }
        else if (code == kTypeInt32 || std::strcmp(className, kNetworkPlayer.className) == 0)
        {
            // A NetworkPlayer is a single 32-bit id, so it is read and passed exactly like an int.
            int32_t value = 0;
            matched = UnpackInt32(value, arguments);
            invocation.AddInt(value);
        }
        else if (code == kTypeSingle)
        {
            float value = 0.0f;
            matched = UnpackFloat(value, arguments);
            invocation.AddFloat(value);
        }
        else if (code == kTypeString)
        {
            core::string text(kMemNetworkTransport);
            matched = ReadString(arguments, text);
            invocation.AddManagedString(ScriptingStringNewWithLength(text.c_str(), text.size()));
        }
        else if (std::strcmp(className, kNetworkViewID.className) == 0)
        {
            // Only a pointer is handed over, so the value must sit in the slot and not in a local
            // of this branch, which would be gone before the call.
            auto* value = reinterpret_cast<NetworkViewID*>(slot);
            matched = UnpackViewID(*value, arguments);
            invocation.AddValuePointer(value);
        }
        else if (std::strcmp(className, kVector3.className) == 0 || std::strcmp(className, kQuaternion.className) == 0)
        {
            const int floats = std::strcmp(className, kVector3.className) == 0 ? 3 : 4;
            auto* value = reinterpret_cast<float*>(slot);
            matched = ReadFloats(arguments, value, floats);
            invocation.AddValuePointer(value);
        }
        else if (std::strcmp(className, "NetworkMessageInfo") == 0)
        {
            // Takes nothing from the stream: it is filled from what the receiver knows about the
            // call, so the parameter may stand anywhere in the signature without shifting the
            // others.
            auto* value = reinterpret_cast<MessageInfoValue*>(slot);
            value->timestamp = timestamp;
            value->sender = FindPlayerId(sender);
            value->viewID = viewID;
            invocation.AddValuePointer(value);
        }
        else if (code == kTypeArray)
        {
            ScriptingClassPtr element = ScriptingTypeToClass(type);
            const uint32_t size = ArrayElementSize(element);
            int32_t length = 0;
            // The peer's length must be covered by the data that is really there before an array
            // of that size is created. Ten Vector3 elements need 10 * 12 * 8 = 960 unread bits. A
            // length of 0 passes and gives an empty array.
            matched = size != 0 && UnpackInt32(length, arguments) && length >= 0 &&
                      uint64_t(length) * size * 8 <= arguments.GetNumberOfUnreadBits();
            if (!matched)
                break;
            ScriptingArrayPtr array = ScriptingArrayNew(element, size, length);
            // Elements are copied as raw bytes, unlike single ints and floats, which go through
            // the unpack functions.
            for (int32_t index = 0; matched && index < length; ++index)
                matched = arguments.ReadBytes(ScriptingArrayElementAddress(array, index, size), size);
            invocation.AddArray(array);
        }
        else
            matched = false;
    }
    // Covers a null method, a missing script instance and too many parameters as well as a failed
    // read, so the names are looked up with null checks.
    if (!matched)
    {
        ScriptingClassPtr klass = method != nullptr ? ScriptingMethodGetClass(method) : nullptr;
        ErrorStringWithInstanceID(
            FormatString("Failed to invoke arriving RPC method because the parameters didn't match the function "
                         "declaration. '%s' of '%s'.",
                         method != nullptr ? ScriptingMethodGetName(method) : "",
                         klass != nullptr ? ScriptingClassGetName(klass) : ""),
            behaviour.GetInstanceID());
        return false;
    }
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&exception);
    if (exception != nullptr)
        return false;
    // Reached only when the method did not throw. The return value is passed on because a script
    // method may return a coroutine that still has to be started.
    behaviour.TryStartCoroutine(method, result);
    return true;
}
