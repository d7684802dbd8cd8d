#pragma once

// A network view ties one observed component of its game object to a network
// identity, so that the machine that owns the view sends the component's
// state to the others: full states (128) to players that have none yet, then
// updates (127), delta compressed in the reliable mode. Rigid bodies,
// transforms, legacy animations and scripts ("OnSerializeNetworkView") can
// be observed. An enabled view in an active game object is known to the
// network manager.

#include <cstdint>

#include "Platform/PeerTransport/SystemAddress.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Serialization/PPtr.h"

class BitStream;
class BitstreamPacker;
class ClassTypeRegistry;
class NetworkManager;

enum NetworkStateSynchronization : int32_t
{
    kNetworkSyncOff = 0,
    kNetworkSyncReliableDeltaCompressed = 1,
    kNetworkSyncUnreliable = 2,
};

// What a script writes into or reads from a view's state; installed by the
// managed API (the packer runs in the direction it was made for). Time stamp
// -1 and sender -1 when writing.
using NetworkScriptSerializer = void (*)(Component& script, BitstreamPacker& packer, double timestamp,
                                         int32_t sender, const NetworkViewID& viewID);
void SetNetworkScriptSerializer(NetworkScriptSerializer serializer);

// The shipped class table has no network view; it takes a free id below the
// test classes' range (9000 on), so that scenes can place one.
inline constexpr int32_t kNetworkViewClassID = 87;

class NetworkView : public Behaviour
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    NetworkView(MemLabelId label, ObjectCreationMode mode);
    ~NetworkView() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    void AddToManager() override;
    void RemoveFromManager() override;

    void SetViewID(const NetworkViewID& viewID);
    const NetworkViewID& GetViewID() const { return m_ViewID; }
    Component* GetObserved() const { return m_Observed; }
    void SetObserved(Component* observed);
    int32_t GetStateSynchronization() const { return m_StateSynchronization; }
    void SetStateSynchronization(int32_t mode);
    uint32_t GetGroup() const { return m_Group; }
    void SetGroup(uint32_t group) { m_Group = group & 31; }
    SystemAddress GetOwnerAddress() const { return m_OwnerAddress; }
    // Takes part in the frame's state sends.
    bool IsSynchronized() const { return m_StateSynchronization != kNetworkSyncOff && m_Observed.GetInstanceID() != 0; }

    // Sends to the target, or with broadcast to everyone but the target.
    void SendState(SystemAddress target, bool broadcast);
    // Writes the message (identifier 127 or 128) into the stream; whether the packer wrote anything.
    bool PackState(BitStream& stream, uint8_t identifier, const dynamic_array<uint8_t>* previous,
                   dynamic_array<uint8_t>& newState);
    // The stream is positioned after the view id; the sender's player id and time stamp go to scripts.
    void UnpackState(BitStream& stream, uint8_t identifier, int32_t senderPlayerId, double timestamp);

    void SetScope(int32_t index, bool inScope);
    bool IsInScope(int32_t index);
    void SetInitialStateSent(int32_t index, bool sent);
    bool IsInitialStateSent(int32_t index) const;
    bool HasReceivedInitialState() const { return m_InitialStateReceived; }
    const dynamic_array<uint8_t>& GetLastState() const { return m_LastState; }

    // The manager forgets the view (it is being destroyed).
    void DetachFromManager() { m_Manager = nullptr; }
    NetworkManager* GetManager() const { return m_Manager; }
    void AttachToManager(NetworkManager* manager) { m_Manager = manager; }
    // After a disconnect: no initial states sent, no owner.
    void ClearNetworkState();
    // The scope bits grow to the count, new ones in scope.
    void GrowScope(uint32_t count);

private:
    // Runs the observed component's values through the packer; false when the kind is not supported.
    bool SerializeObserved(BitstreamPacker& packer, double timestamp, int32_t sender);

    int32_t m_StateSynchronization = kNetworkSyncReliableDeltaCompressed;
    PPtr<Component> m_Observed;
    NetworkViewID m_ViewID;
    uint32_t m_Group = 0;
    SystemAddress m_OwnerAddress;
    NetworkManager* m_Manager = nullptr;
    dynamic_array<uint8_t> m_LastState{kMemNetworkTransport};
    bool m_InitialStateReceived = false;
    dynamic_array<bool> m_InitialStateSent{kMemNetworkTransport};
    dynamic_array<bool> m_Scope{kMemNetworkTransport};
};

void RegisterClass_NetworkView(ClassTypeRegistry& registry);
