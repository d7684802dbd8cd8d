/*
 * Turns the observed component of a view into network messages and back. SendState sorts the
 * manager's players into those due a full state and those due an update, and PackState builds the
 * message for either group. UnpackState reads such a message on the receiving side. Both
 * directions run through SerializeObserved, so a value is read in the position it was written.
 * m_LastState is the shared baseline for delta compression, replaced after a send or a good
 * receive. The manager's lists hold plain pointers to views, so a view leaves them before it dies
 * or changes what decides its list.
 */
#include "Runtime/Network/NetworkView.h"

#include "Platform/PeerTransport/RakPeer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Modules/IAnimationStateNetworkProvider.h"
#include "Runtime/Objects/Modules/IPhysics.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Utilities/StringFormat.h"

// constinit makes this record ready before any dynamic initializer runs, so static registration
// code elsewhere can point at it in any order.
constinit ClassTypeRecord NetworkView::s_ClassTypeRecord{.base = &Behaviour::s_ClassTypeRecord,
                                                         .factory = &ObjectFactory<NetworkView>,
                                                         .className = "NetworkView",
                                                         .module = "Core",
                                                         .persistentTypeID = kNetworkViewClassID,
                                                         .size = sizeof(NetworkView)};

void RegisterClass_NetworkView(ClassTypeRegistry& registry)
{
    registry.RegisterClass(ClassRegistration{&NetworkView::s_ClassTypeRecord, nullptr, nullptr, nullptr});
}

namespace
{
// Null until SetNetworkScriptSerializer is called; an observed script then counts as supported but
// puts nothing in the message.
NetworkScriptSerializer s_ScriptSerializer = nullptr;

// Precisions handed to the packer: the first serves positions, velocities, angular velocities and
// scales, the second rotations, the third animation times and weights. Sender and receiver must be
// built with equal values.
constexpr float kVectorPrecision = 1e-5f;
constexpr float kRotationPrecision = 1e-4f;
constexpr float kAnimationPrecision = 0.01f;

// Walks the base chain, so a class derived from the named one matches too. A null record gives
// false.
bool IsClassNamed(const ClassTypeRecord* record, const char* name)
{
    for (; record != nullptr; record = record->base)
        if (std::strcmp(record->className, name) == 0)
            return true;
    return false;
}

// Only lengthens: bits already there keep their values, and a count at or below the present size
// changes nothing. From size 2, a count of 5 appends three bits.
void Grow(dynamic_array<bool>& bits, size_t count, bool value)
{
    while (bits.size() < count)
        bits.push_back(value);
}

bool IsScript(const Component& component)
{
    return IsClassNamed(component.GetClassTypeRecord(), "ScriptBehaviour");
}
}

// The kind picks the wording: kind 1 prints id and level prefix, any other kind prints the id
// alone, so the prefix of an allocated id does not show in logs.
core::string NetworkViewIDText(const NetworkViewID& viewID)
{
    return viewID.kind == NetworkViewID::kSceneKind
               ? FormatString("SceneID: %u Level Prefix: %u", viewID.id, viewID.levelPrefix)
               : FormatString("AllocatedID: %u", viewID.id);
}

void SetNetworkScriptSerializer(NetworkScriptSerializer serializer)
{
    s_ScriptSerializer = serializer;
}

NetworkView::NetworkView(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode)
{
}

// The manager keeps raw pointers to its views, so one destroyed while still attached would leave
// them dangling. A view already removed has a null m_Manager and skips this.
NetworkView::~NetworkView()
{
    if (m_Manager != nullptr)
        m_Manager->RemoveView(*this);
}

// Mode, observed component and view id are the fields carried by serialization. Group, owner
// address, scope and last state are not, so a loaded view starts with their defaults.
template<typename TransferFunction>
void NetworkView::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
    transfer.Transfer(m_ViewID, "m_ViewID");
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(NetworkView, Behaviour)

void NetworkView::AddToManager()
{
    // Without a network manager the view stays unattached, and SendState then returns at once.
    if (NetworkManager* manager = GetNetworkManager())
        manager->AddView(*this);
}

void NetworkView::RemoveFromManager()
{
    if (m_Manager != nullptr)
        m_Manager->RemoveView(*this);
}

// The manager files a view as synchronized or not when it is added, and the observed component
// decides which. Removing the view first and adding it again puts it in the right list.
void NetworkView::SetObserved(Component* observed)
{
    // Kept in a local because RemoveView sets m_Manager to null; testing the member again below
    // would never add the view back.
    NetworkManager* manager = m_Manager;
    if (manager != nullptr)
        manager->RemoveView(*this);
    m_Observed = observed;
    if (manager != nullptr)
        manager->AddView(*this);
}

// Follows the same remove, change, add order as SetObserved, since switching to or from
// kNetworkSyncOff moves the view between the manager's lists.
void NetworkView::SetStateSynchronization(int32_t mode)
{
    NetworkManager* manager = m_Manager;
    if (manager != nullptr)
        manager->RemoveView(*this);
    m_StateSynchronization = mode;
    if (manager != nullptr)
        manager->AddView(*this);
}

void NetworkView::SetViewID(const NetworkViewID& viewID)
{
    // A view that is not attached, such as one in an inactive object, still gets its owner worked
    // out through the global manager.
    NetworkManager* manager = m_Manager != nullptr ? m_Manager : GetNetworkManager();
    if (manager == nullptr)
    {
        // With no manager there is nobody to ask for an owner, so the id alone is stored and the
        // owner address stays as it was.
        m_ViewID = viewID;
        return;
    }
    manager->NetworkVerbose(FormatString("Assigning a view ID: old view ID '%s', new view ID '%s'\n",
                                         NetworkViewIDText(m_ViewID).c_str(), NetworkViewIDText(viewID).c_str()));
    // The allocator maps the id to a player id, and three cases follow: this machine owns it, a
    // server looks the owner up in its player list, or a client records address {0, 0} for an
    // owner other than itself. ReceiveState later compares this address with the peer's own to
    // refuse updates for views owned here.
    const int32_t owner = manager->GetViewIdAllocator().OwnerOf(viewID);
    if (owner == manager->GetPlayerId())
        m_OwnerAddress = manager->GetPeer().GetOwnAddress();
    else if (manager->GetPeerType() == kNetworkServer)
    {
        const NetworkPlayerRecord* player = manager->FindPlayerById(owner);
        m_OwnerAddress = player != nullptr ? player->address : SystemAddress::Unassigned();
    }
    else
        m_OwnerAddress = SystemAddress{0, 0};
    GrowScope(manager->GetInitialIndexCount());
    m_ViewID = viewID;
}

// New bits start in scope, so players the view has not been told about receive its state by
// default.
void NetworkView::GrowScope(uint32_t count)
{
    Grow(m_Scope, count, true);
}

void NetworkView::ClearNetworkState()
{
    // With the bits gone, IsInitialStateSent is false for each index, so the next send gives
    // players a full state again. Scope bits are kept.
    m_InitialStateSent.clear();
    m_OwnerAddress = SystemAddress::Unassigned();
}

// Negative indices are ignored. An index past the end first extends the bits, filling the gap with
// out of scope: with size 2, setting index 4 leaves 2 and 3 false and gives 4 the requested value.
void NetworkView::SetScope(int32_t index, bool inScope)
{
    if (index < 0)
        return;
    const char* word = inScope ? "in" : "out of";
    if (size_t(index) >= m_Scope.size())
    {
        Grow(m_Scope, size_t(index) + 1, false);
        m_Scope[size_t(index)] = inScope;
        if (m_Manager != nullptr)
            m_Manager->NetworkInfo(FormatString("New scope index %d is now %s scope for %s", index, word,
                                                NetworkViewIDText(m_ViewID).c_str()));
        return;
    }
    m_Scope[size_t(index)] = inScope;
    if (m_Manager != nullptr)
        m_Manager->NetworkInfo(
            FormatString("Scope index %d is now %s scope for %s", index, word, NetworkViewIDText(m_ViewID).c_str()));
}

// Not const, because asking about an unknown index records it as in scope. With size 2, asking for
// index 4 appends false for 2, 3 and 4, then sets 4 to true and returns true. A negative index is
// never in scope.
bool NetworkView::IsInScope(int32_t index)
{
    if (index < 0)
        return false;
    if (size_t(index) >= m_Scope.size())
    {
        Grow(m_Scope, size_t(index) + 1, false);
        m_Scope[size_t(index)] = true;
        return true;
    }
    return m_Scope[size_t(index)];
}

void NetworkView::SetInitialStateSent(int32_t index, bool sent)
{
    if (index < 0)
        return;
    if (size_t(index) >= m_InitialStateSent.size())
    {
        // A missing bit already reads as not sent, so clearing one past the end needs no storage.
        if (!sent)
            return;
        Grow(m_InitialStateSent, size_t(index) + 1, false);
    }
    m_InitialStateSent[size_t(index)] = sent;
    if (sent && m_Manager != nullptr)
        m_Manager->NetworkInfo(FormatString("Initial state being sent to index %d", index));
}

bool NetworkView::IsInitialStateSent(int32_t index) const
{
    return index >= 0 && size_t(index) < m_InitialStateSent.size() && m_InitialStateSent[size_t(index)];
}

// Reads or writes depending on how the packer was made. The order of the calls in each branch is
// the message layout, so changing one changes what both ends must agree on. The observed component
// must not be null; PackState and UnpackState check that first. True means the kind is supported,
// even when no value was packed.
bool NetworkView::SerializeObserved(BitstreamPacker& packer, double timestamp, int32_t sender)
{
    Component* observed = m_Observed;
    const ClassTypeRecord* record = observed->GetClassTypeRecord();
    if (IsClassNamed(record, "Rigidbody"))
    {
        IPhysics* physics = GetIPhysics();
        if (physics == nullptr)
            return true;
        PhysicsBodyState state;
        auto& body = *reinterpret_cast<Rigidbody*>(observed);
        // The body is queried for writing only; when reading, the state starts from its defaults
        // and is filled by the packer.
        if (!packer.IsReading())
            physics->GetBodyState(body, state);
        packer.SerializeVector(state.position, kVectorPrecision);
        packer.SerializeQuaternion(state.rotation, kRotationPrecision);
        packer.SerializeVector(state.velocity, kVectorPrecision);
        packer.SerializeVector(state.angularVelocity, kVectorPrecision);
        // The values are applied together and only if the whole message could be read, so a
        // truncated one leaves the body as it was.
        if (packer.IsReading() && packer.IsOk())
            physics->SetBodyState(body, state);
        return true;
    }
    if (observed->IsDerivedFrom(Transform::s_ClassTypeRecord))
    {
        auto& transform = static_cast<Transform&>(*observed);
        Vector3f position = transform.GetLocalPosition();
        Quaternionf rotation = transform.GetLocalRotation();
        Vector3f scale = transform.GetLocalScale();
        packer.SerializeVector(position, kVectorPrecision);
        packer.SerializeQuaternion(rotation, kRotationPrecision);
        packer.SerializeVector(scale, kVectorPrecision);
        // Position, rotation and scale are local to the parent, so both machines need matching
        // parents to show the same world pose.
        if (packer.IsReading() && packer.IsOk())
            transform.SetLocalTRS(position, rotation, scale);
        return true;
    }
    if (IsClassNamed(record, "Animation"))
    {
        IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
        if (provider == nullptr)
            return true;
        // The count comes from the local component and is not in the message. Both ends must have
        // the same number of states in the same order: a sender with 3 writes 3 records, and the
        // receiver reads as many as it has itself.
        const int count = provider->GetStateCount(*observed);
        if (count <= 0)
            return true;
        dynamic_array<AnimationStateNetworkRecord> states(kMemNetworkTransport);
        states.resize_fill(size_t(count), AnimationStateNetworkRecord{});
        provider->GetStates(*observed, states.data(), count);
        for (AnimationStateNetworkRecord& state : states)
        {
            // The record does not hold a bool, so the flag passes through one and is written back
            // as 1 or 0 for SetStates.
            bool enabled = state.enabled != 0;
            packer.SerializeBool(enabled);
            packer.SerializeFloat(state.time, kAnimationPrecision);
            packer.SerializeFloat(state.weight, kAnimationPrecision);
            state.enabled = enabled ? 1 : 0;
        }
        if (packer.IsReading() && packer.IsOk())
            provider->SetStates(*observed, states.data(), count);
        return true;
    }
    if (IsScript(*observed))
    {
        GameObject* gameObject = observed->GetGameObjectPtr();
        // A script in an inactive object is skipped without an error, as is one with no serializer
        // installed.
        if (s_ScriptSerializer != nullptr && gameObject != nullptr && gameObject->IsActiveInHierarchy())
            s_ScriptSerializer(*observed, packer, timestamp, sender, m_ViewID);
        return true;
    }
    return false;
}

// Layout: an optional proxy marker, the timestamp identifier with 8 bytes of time, the message
// identifier, the view id, then the observed values. newState is cleared before packing, so it
// must not be the same array as previous.
bool NetworkView::PackState(BitStream& stream, uint8_t identifier, const dynamic_array<uint8_t>* previous,
                            dynamic_array<uint8_t>& newState)
{
    // Starting from an empty stream lets SendState use one stream for the update and then the
    // initial state.
    stream = BitStream();
    if (m_Manager != nullptr && m_Manager->GetPeerType() == kNetworkClient && m_Manager->IsUsingProxy())
    {
        const uint8_t marker = kNetworkProxyClientInit;
        stream.WriteBytes(&marker, 1);
    }
    uint8_t prefix[9] = {kIdTimestamp};
    const uint64_t now = RakNetMilliseconds();
    // Writes the time with its highest byte first, whatever the machine's byte order: i = 0 shifts
    // by 56, i = 7 by 0. A time of 258 ends in the bytes 1, 2, and ReceiveState rebuilds it in
    // that order.
    for (int i = 0; i < 8; ++i)
        prefix[1 + i] = uint8_t(now >> (56 - 8 * i));
    stream.WriteBytes(prefix, sizeof(prefix));
    stream.WriteBytes(&identifier, 1);
    PackViewID(m_ViewID, stream);
    newState.clear();
    Component* observed = m_Observed;
    if (observed == nullptr)
        return false;
    BitstreamPacker packer(stream, &newState, previous != nullptr ? previous->data() : nullptr,
                           previous != nullptr ? int32_t(previous->size()) : 0, false);
    if (!SerializeObserved(packer, -1.0, -1))
    {
        ErrorString(FormatString(
            "Network View synchronization of  %s is not supported. Pack the state manually from a script.",
            observed->GetClassTypeRecord()->className));
        return false;
    }
    return packer.HasChanged();
}

void NetworkView::SendState(SystemAddress target, bool broadcast)
{
    NetworkManager* manager = m_Manager;
    if (manager == nullptr)
        return;
    // A copy, so the pointers gathered in the two lists below stay valid even if packing runs
    // script code that changes the manager's players.
    const dynamic_array<NetworkPlayerRecord> players(manager->GetPlayers());
    const bool isClient = manager->GetPeerType() == kNetworkClient;
    dynamic_array<const NetworkPlayerRecord*> updates(kMemNetworkTransport);
    dynamic_array<const NetworkPlayerRecord*> initials(kMemNetworkTransport);
    for (const NetworkPlayerRecord& player : players)
    {
        // The group is a bit number: group 3 tests mask 8. A client skips both the group and the
        // address test and sends to the players in its list, subject to scope. Scope is tested
        // last because IsInScope may record a new index.
        const bool inGroup = (player.sendGroups & (1u << m_Group)) != 0;
        const bool addressed = broadcast ? !(player.address == target) : player.address == target;
        if (!((inGroup && addressed) || isClient) || !IsInScope(player.initialIndex))
            continue;
        if (IsInitialStateSent(player.initialIndex))
            updates.push_back(&player);
        else
        {
            initials.push_back(&player);
            SetInitialStateSent(player.initialIndex, true);
        }
    }
    RakPeer& peer = manager->GetPeer();
    const char* broadcastWord = broadcast ? "on" : "off";
    // A relayed player is reached through the proxy: forward marker, the player's address, then
    // the finished message unchanged. Others get the message directly. A failed send is logged and
    // the loop goes on to the next player.
    auto sendTo = [&](const NetworkPlayerRecord& player, BitStream& stream, int reliability, const char* failure,
                      const char* relayFailure, const char* relayLine) {
        if (player.relayed)
        {
            BitStream relayed;
            const uint8_t marker = kNetworkProxyForward;
            relayed.WriteBytes(&marker, 1);
            PackAddress(player.address, relayed);
            relayed.WriteBytes(stream.GetData(), stream.GetNumberOfBytesUsed());
            manager->NetworkVerbose(FormatString(relayLine, player.address.ToString().c_str()));
            if (!peer.SendStream(relayed, kHighPriority, reliability, 0, manager->GetProxyAddress(), false))
                ErrorString(relayFailure);
        }
        else if (!peer.SendStream(stream, kHighPriority, reliability, 0, player.address, false))
            ErrorString(failure);
    };
    BitStream stream;
    dynamic_array<uint8_t> newState(kMemNetworkTransport);
    if (!updates.empty())
    {
        const bool delta = m_StateSynchronization == kNetworkSyncReliableDeltaCompressed;
        // When nothing changed, no message goes out and m_LastState stays, so the next comparison
        // is still with the state last sent.
        if (PackState(stream, kNetworkStateUpdate, delta ? &m_LastState : nullptr, newState))
        {
            // A delta makes sense only on top of the message before it, so it must arrive and in
            // order. The other mode packs without a previous state, so a lost message is made good
            // by the next.
            const int reliability = delta ? kReliableOrdered : kUnreliableSequenced;
            for (const NetworkPlayerRecord* player : updates)
                sendTo(*player, stream, reliability, "Failed to send state update", "Failed to send relayed state update",
                       "Sending state update relay message through proxy, destination is %s");
            manager->NetworkVerbose(FormatString("Sending generic state update, broadcast %s, view ID '%s'\n",
                                                 broadcastWord, NetworkViewIDText(m_ViewID).c_str()));
            m_LastState = newState;
        }
    }
    if (!initials.empty())
    {
        // Packed against no previous state, so a receiver can read it with nothing stored. It goes
        // reliably in either mode, because later deltas build on it.
        PackState(stream, kNetworkInitialState, nullptr, newState);
        for (const NetworkPlayerRecord* player : initials)
            sendTo(*player, stream, kReliableOrdered, "Failed to send initial update",
                   "Failed to send relayed initial update",
                   "Sending initial state relay message through proxy, destination is %s");
        manager->NetworkVerbose(FormatString("Sending generic initial state update, broadcast %s, view ID '%s'\n",
                                             broadcastWord, NetworkViewIDText(m_ViewID).c_str()));
        m_LastState = newState;
    }
}

void NetworkView::UnpackState(BitStream& stream, uint8_t identifier, int32_t senderPlayerId, double timestamp)
{
    const bool delta = m_StateSynchronization == kNetworkSyncReliableDeltaCompressed;
    if (identifier == kNetworkInitialState)
    {
        // An initial state restarts the baseline: the old one is dropped before reading, and
        // updates in delta mode are accepted from here on.
        m_InitialStateReceived = true;
        m_LastState.clear();
    }
    else if (delta && !m_InitialStateReceived)
    {
        ErrorString(FormatString(
            "Received state update for view ID %s but no initial state has ever been sent. Ignoring message.\n",
            NetworkViewIDText(m_ViewID).c_str()));
        return;
    }
    Component* observed = m_Observed;
    if (observed == nullptr)
    {
        ErrorString("Receiving state for an object whose network view exists but the observed object no longer exists");
        return;
    }
    dynamic_array<uint8_t> newState(kMemNetworkTransport);
    // Must mirror the choice SendState made: only an update in the delta mode was packed against a
    // previous state. Both ends therefore need the same synchronization mode.
    const bool useLast = delta && identifier == kNetworkStateUpdate;
    BitstreamPacker packer(stream, &newState, useLast ? m_LastState.data() : nullptr,
                           useLast ? int32_t(m_LastState.size()) : 0, true);
    if (!SerializeObserved(packer, timestamp, senderPlayerId))
    {
        ErrorString("Network View synchronization error. Received packet but the observed class is not supported as a "
                    "synchronization type");
        return;
    }
    // Returning here keeps the incomplete newState from becoming the baseline for the next delta.
    if (!packer.IsOk())
    {
        ErrorString(FormatString("Received state for view ID %s that ended before its values. Ignoring message.",
                                 NetworkViewIDText(m_ViewID).c_str()));
        return;
    }
    if (m_Manager != nullptr)
        m_Manager->NetworkVerbose(
            FormatString("Received state update for view ID %s\n", NetworkViewIDText(m_ViewID).c_str()));
    // Stored last, since the packer reads from m_LastState while it fills newState.
    m_LastState = newState;
}
