// The network manager's side of network views: the view lists, received
// states, view-id batches, and instantiation and destruction on every machine.
#include <algorithm>

#include "Platform/PeerTransport/RakPeer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Objects/CloneObject.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptClassCache.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// More view ids than this cannot be in an instantiate message of the largest packet.
constexpr uint32_t kMaxInstantiateViewIDs = 65536;
// Takes the place of a component index in the instantiate message's one-byte field, so a single
// component can be named by 0 to 254.
constexpr uint8_t kWholeGameObject = 255;

// The cast is unchecked: the RPCs handled here must be registered with the manager as their user
// data.
NetworkManager& ManagerOf(const RpcParameters& parameters)
{
    return *static_cast<NetworkManager*>(parameters.userData);
}

// The length arrives in bits and is rounded up to whole bytes, so 17 bits give 3 bytes and the
// last partial byte is kept.
BitStream ArgumentsOf(const RpcParameters& parameters)
{
    return BitStream(parameters.input, (parameters.numberOfBitsOfData + 7) / 8);
}

// Milliseconds become seconds, so 2500 gives 2.5. A message without a timestamp gives -1.0.
double TimestampOf(const RpcParameters& parameters)
{
    return parameters.hasTimestamp ? double(parameters.remoteTimestamp) / 1000.0 : -1.0;
}

// Depth first from the root: each game object's components in order, then its children in order.
template<typename Visit>
void VisitHierarchy(Transform& transform, Visit&& visit)
{
    // When visit returns false, the rest of this game object's components and its children are
    // skipped, but the caller's loop still goes on to its siblings. A visitor that wants to stop
    // for good must keep answering false.
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject != nullptr)
        for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
            if (!visit(*gameObject->GetComponentAtIndex(i)))
                return;
    for (size_t i = 0; i < transform.GetChildCount(); ++i)
        VisitHierarchy(*transform.GetChild(i), visit);
}

// Gives null when the game object has no network view, which the caller must handle.
NetworkView* FirstViewOf(GameObject& gameObject)
{
    return static_cast<NetworkView*>(gameObject.QueryComponentByType(NetworkView::s_ClassTypeRecord));
}
}

void NetworkManager::AddView(NetworkView& view)
{
    // A view belongs to one manager at a time, so it leaves the lists of another before joining
    // these.
    if (view.GetManager() != nullptr && view.GetManager() != this)
        view.GetManager()->RemoveView(view);
    // Adding a view twice has no effect. RemoveView relies on this, as it erases a single entry
    // from a list.
    if (std::find(m_AllViews.begin(), m_AllViews.end(), &view) != m_AllViews.end())
        return;
    view.AttachToManager(this);
    // The view goes into the full list and into exactly one of the other two. The choice is made
    // once, here, which is why a change of mode or observed component has to remove and add the
    // view again.
    m_AllViews.push_back(&view);
    (view.IsSynchronized() ? m_SyncedViews : m_OtherViews).push_back(&view);
    view.GrowScope(GetInitialIndexCount());
}

// Tries the three lists, since the view may have changed since it was filed, and then clears its
// back pointer. Removing a view that is in none of them does no harm to the lists.
void NetworkManager::RemoveView(NetworkView& view)
{
    for (dynamic_array<NetworkView*>* list : {&m_SyncedViews, &m_OtherViews, &m_AllViews})
    {
        auto found = std::find(list->begin(), list->end(), &view);
        if (found != list->end())
            list->erase(found);
    }
    view.DetachFromManager();
}

// A linear search, synchronized views first; if two views share an id, the first one found wins. A
// miss is logged here and returns null, so callers add their own message about what they could not
// do.
NetworkView* NetworkManager::FindView(const NetworkViewID& viewID)
{
    for (const dynamic_array<NetworkView*>* list : {&m_SyncedViews, &m_OtherViews})
        for (NetworkView* view : *list)
            if (view->GetViewID() == viewID)
                return view;
    NetworkError(
        FormatString("View ID %s not found during lookup. Strange behaviour may occur", NetworkViewIDText(viewID).c_str()));
    return nullptr;
}

// Reads the header that PackState wrote from m_Scratch, checks that the sender may update this
// view, and leaves the rest of the stream to the view. A refused message is logged and dropped
// without touching the view.
void NetworkManager::ReceiveState(SystemAddress sender)
{
    uint8_t identifier = 0;
    double timestamp = -1.0;
    bool ok = m_Scratch.ReadBytes(&identifier, 1);
    // The timestamp is optional: when it comes first, the real identifier follows its 8 bytes.
    // Otherwise the byte just read is the identifier and the time stays -1.0.
    if (ok && identifier == kIdTimestamp)
    {
        uint8_t stamp[8];
        ok = m_Scratch.ReadBytes(stamp, 8) && m_Scratch.ReadBytes(&identifier, 1);
        uint64_t milliseconds = 0;
        // The highest byte comes first, so each step moves the earlier bytes up: 5 then 220 gives
        // 5 * 256 + 220 = 1500, or 1.5 seconds.
        for (uint8_t byte : stamp)
            milliseconds = (milliseconds << 8) | byte;
        timestamp = double(milliseconds) / 1000.0;
    }
    NetworkViewID viewID;
    if (!ok || !UnpackViewID(viewID, m_Scratch))
    {
        NetworkError(FormatString("Received a state update from %s that ends before its view id", sender.ToString().c_str()));
        return;
    }
    const int32_t senderId = FindPlayerId(sender);
    NetworkView* view = FindView(viewID);
    if (view == nullptr)
    {
        NetworkError(FormatString("Received state update for view id' %s' but the NetworkView doesn't exist",
                                  NetworkViewIDText(viewID).c_str()));
        return;
    }
    const NetworkPlayerRecord* player = FindPlayer(sender);
    // An unknown sender is treated like one whose group is switched off. Group 3 is tested with
    // mask 8.
    if (player == nullptr || (player->receiveGroups & (1u << view->GetGroup())) == 0)
    {
        NetworkInfo(FormatString("Received state update for view '%s' and ignored it because the channel %d is disabled.\n",
                                 NetworkViewIDText(viewID).c_str(), int(view->GetGroup())));
        return;
    }
    if (m_PeerType == kNetworkClient)
    {
        // The owner's copy is the source of the state, so accepting an update for it would
        // overwrite the local values with an echo of older ones.
        if (view->GetOwnerAddress() == m_Peer->GetOwnAddress())
        {
            NetworkError("State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        // A client takes state from one address: the proxy when it uses one, else the server.
        const SystemAddress expected = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
        if (!(sender == expected))
        {
            NetworkError(FormatString(
                "State update was received from someone else than the server. Packet was ignored. Sender was %s",
                sender.ToString().c_str()));
            return;
        }
    }
    view->UnpackState(m_Scratch, identifier, senderId, timestamp);
}

// Only a client asks. The pending request is counted after the call has been sent, so a failed
// send leaves no request waiting for an answer that cannot come.
bool NetworkManager::RequestViewIDBatch()
{
    if (m_PeerType != kNetworkClient)
        return false;
    if (!m_Peer->CallRpc(kRpcRequestViewIDBatch, nullptr, kHighPriority, kReliableOrdered, 0, m_ServerAddress, false,
                         nullptr))
    {
        ErrorString("Failed to request a view ID batch from the server");
        return false;
    }
    m_ViewIds.AddPendingRequest();
    return true;
}

// Runs on the server. The batch is assigned to the player id found from the sender's address,
// which is what later lets the allocator name the owner of an id. A sender not in the player list
// gets no batch.
void NetworkManager::OnRequestViewIDBatch(RpcParameters& parameters)
{
    NetworkManager& manager = ManagerOf(parameters);
    const int32_t playerId = manager.FindPlayerId(parameters.sender);
    if (manager.m_PeerType != kNetworkServer || playerId == -1)
    {
        ErrorString("Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    const uint32_t batch = manager.m_ViewIds.AssignBatch(playerId);
    BitStream arguments;
    PackInt32(int32_t(batch), arguments);
    if (manager.m_Peer->CallRpc(kRpcReceiveViewIDBatch, &arguments, kHighPriority, kReliableOrdered, 0,
                                parameters.sender, false, nullptr))
        manager.NetworkVerbose(
            FormatString("Sent batch %u of size %d to %d", batch, manager.m_ViewIds.GetBatchSize(), playerId));
    else
        ErrorString("Failed to send RPC batch to client!");
}

// The batch is accepted only on a client and only from the server's address. The pending request
// is answered in the same step, balancing the one counted in RequestViewIDBatch.
void NetworkManager::OnReceiveViewIDBatch(RpcParameters& parameters)
{
    NetworkManager& manager = ManagerOf(parameters);
    BitStream arguments = ArgumentsOf(parameters);
    uint32_t batch = 0;
    if (UnpackUInt32(batch, arguments) && manager.m_PeerType == kNetworkClient &&
        parameters.sender == manager.m_ServerAddress)
    {
        manager.m_ViewIds.AddBatch(batch);
        manager.m_ViewIds.AnswerPendingRequest();
        return;
    }
    ErrorString("Failed receiving RPC batch index");
}

// Checks the group, instantiates here, then passes the same arguments on through RelayRpc.
void NetworkManager::OnNetworkInstantiate(RpcParameters& parameters)
{
    NetworkManager& manager = ManagerOf(parameters);
    BitStream arguments = ArgumentsOf(parameters);
    uint32_t group = 0;
    const NetworkPlayerRecord* player = manager.FindPlayer(parameters.sender);
    // Masking with 31 keeps the shift within the 32 bits of the mask: group 33 is tested as group
    // 1. The same masked group is used for the relay.
    if (!UnpackUInt32(group, arguments) || player == nullptr || (player->receiveGroups & (1u << (group & 31))) == 0)
    {
        manager.NetworkInfo("Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    const double timestamp = TimestampOf(parameters);
    // The group has already been read above, and InstantiateFromStream expects to start from it.
    // The second reset, after that call, lets the relay start from the beginning again.
    arguments.ResetReadPointer();
    manager.InstantiateFromStream(arguments, parameters.sender, timestamp);
    arguments.ResetReadPointer();
    manager.RelayRpc(kRpcNetworkInstantiate, 6, NetworkViewID(), group & 31,
                     parameters.hasTimestamp ? &parameters.remoteTimestamp : nullptr, parameters.sender, arguments);
}

// The message holds the group, four words of asset id, the component index, position, rotation, a
// view count and that many view ids. They are read completely before anything is cloned, so a
// short message creates no object. The result is null on failure, else the root of the clone.
GameObject* NetworkManager::InstantiateFromStream(BitStream& arguments, SystemAddress sender, double timestamp)
{
    uint32_t group = 0, viewCount = 0;
    GUID guid = {};
    uint8_t componentIndex = 0;
    Vector3f position;
    Quaternionf rotation;
    // The group is read just to move past it; the caller has already tested it. After the first
    // failed read, ok stops the later ones.
    bool ok = UnpackUInt32(group, arguments);
    for (uint32_t& word : guid.data)
        ok = ok && UnpackUInt32(word, arguments);
    ok = ok && arguments.ReadBytes(&componentIndex, 1);
    for (float* value : {&position.x, &position.y, &position.z, &rotation.x, &rotation.y, &rotation.z, &rotation.w})
        ok = ok && UnpackFloat(*value, arguments);
    // The count comes from the sender, so it is checked before the ids are stored. With 100 bits
    // left, a count of 6 passes because it needs 96, and 7 fails because it needs 112.
    ok = ok && UnpackUInt32(viewCount, arguments);
    // Each view id takes at least 16 bits: a count past what is left cannot be true.
    ok = ok && viewCount <= kMaxInstantiateViewIDs && uint64_t(viewCount) * 16 <= arguments.GetNumberOfUnreadBits();
    dynamic_array<NetworkViewID> viewIDs(kMemNetworkTransport);
    for (uint32_t i = 0; ok && i < viewCount; ++i)
    {
        NetworkViewID viewID;
        ok = UnpackViewID(viewID, arguments);
        viewIDs.push_back(viewID);
    }
    if (!ok)
    {
        NetworkError(FormatString("Network.Instantiate message from %s ends before its fields", sender.ToString().c_str()));
        return nullptr;
    }
    const NetworkAssetEntry* entry = m_AssetToPrefab.Find(guid);
    if (entry == nullptr)
    {
        ErrorString("Network.Instantiate on the receiving client failed because the asset couldn't be found in the project");
        return nullptr;
    }
    GameObject* prefab = entry->second;
    if (prefab == nullptr)
    {
        ErrorString("Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* source = prefab;
    if (componentIndex != kWholeGameObject)
    {
        // An index equal to the component count is already out of range: with 3 components, 0 to 2
        // are valid.
        if (componentIndex >= prefab->GetComponentCount())
        {
            ErrorString("Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        source = prefab->GetComponentAtIndex(componentIndex);
    }
    Object* clone = CloneObjectAtPose(*source, position, rotation);
    // Cloning a component yields a component, so the new game object is reached through it;
    // cloning a game object yields the root directly.
    GameObject* root = clone == nullptr ? nullptr
                       : clone->IsDerivedFrom(GameObject::s_ClassTypeRecord)
                           ? static_cast<GameObject*>(clone)
                           : static_cast<Component*>(clone)->GetGameObjectPtr();
    Transform* rootTransform = root != nullptr ? static_cast<Transform*>(root->QueryComponentByType(Transform::s_ClassTypeRecord)) : nullptr;
    // Without a transform there is no hierarchy to walk, so the object is returned with no view
    // ids assigned and no script called.
    if (rootTransform == nullptr)
        return root;
    size_t next = 0;
    bool ranOut = false;
    // Ids are matched to views by position alone: the first id goes to the first view met in the
    // walk. The sender must therefore list them in this order, from a prefab with the same views.
    VisitHierarchy(*rootTransform, [&](Component& component) {
        if (!component.IsDerivedFrom(NetworkView::s_ClassTypeRecord))
            return true;
        if (next == viewIDs.size())
        {
            ranOut = true;
            return false;
        }
        static_cast<NetworkView&>(component).SetViewID(viewIDs[next++]);
        return true;
    });
    // Too few ids set ranOut and too many leave next short of the size. Either is logged and the
    // clone is kept: with 3 views and 2 ids, the third view keeps the id it was cloned with.
    if (ranOut || next != viewIDs.size())
        ErrorString("Network.Instantiate received non-matching number of view id's as contained in prefab");
    // A second walk, so that when the first script is called the views of the whole clone already
    // have their ids.
    VisitHierarchy(*rootTransform, [&](Component& component) {
        if (!component.IsDerivedFrom(ScriptBehaviour::s_ClassTypeRecord))
            return true;
        auto& script = static_cast<ScriptBehaviour&>(component);
        if (script.GetInstance() == nullptr)
        {
            ErrorString(FormatString("Network instantiated object, %s, has a missing script component attached",
                                     component.GetGameObjectPtr()->GetName()));
            // Returning true keeps the walk going, so one missing script does not keep the others
            // from being told.
            return true;
        }
        ScriptingMethodPtr method = script.GetMethod(kOnNetworkInstantiateMethod);
        if (method == nullptr)
            return true;
        // The script receives the id of the first view on its own game object, or an empty id when
        // there is none, and an argument stream with nothing in it.
        const NetworkView* view = FirstViewOf(*component.GetGameObjectPtr());
        BitStream none;
        InvokeRpcMethod(script, method, none, view != nullptr ? view->GetViewID() : NetworkViewID(), sender, timestamp);
        return true;
    });
    return root;
}

// Destroys the view's whole game object on this machine; a server then sends the same message on
// to players.
void NetworkManager::OnNetworkDestroy(RpcParameters& parameters)
{
    NetworkManager& manager = ManagerOf(parameters);
    BitStream arguments = ArgumentsOf(parameters);
    NetworkViewID viewID;
    if (!UnpackViewID(viewID, arguments))
    {
        manager.NetworkError("Network.Destroy message ends before its view id");
        return;
    }
    manager.NetworkVerbose(FormatString("Network destroying view ID '%s'", NetworkViewIDText(viewID).c_str()));
    uint32_t group = 0;
    if (NetworkView* view = manager.FindView(viewID))
    {
        // Read before the destruction, since the view goes away with its game object and the group
        // is still needed for sending on.
        group = view->GetGroup();
        DestroyObjectImmediate(view->GetGameObjectPtr(), false);
    }
    else
        ErrorString(FormatString(
            "Couldn't perform remote Network.Destroy because the network view '%s' could not be located.",
            NetworkViewIDText(viewID).c_str()));
    // The server sends on even when it did not find the view itself, then with group 0. The read
    // position is reset because the view id has been consumed above.
    if (manager.m_PeerType == kNetworkServer)
    {
        arguments.ResetReadPointer();
        manager.SendRpcToPlayers(kRpcNetworkDestroy, &arguments, kHighPriority, parameters.sender, nullptr, group);
    }
}
