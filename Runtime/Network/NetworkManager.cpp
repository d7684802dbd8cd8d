/*
 * Runs the engine's peer-to-peer networking: it opens the transport peer as server or client,
 * connects directly, through a proxy or through NAT punchthrough, and keeps the list of connected
 * players. FrameUpdate drives it all, passing each packet by its identifier to ProcessPacket,
 * whose handlers change the role in m_PeerType and report to game objects through
 * SendNetworkMessage. A client becomes one only after the server answers its init with a welcome
 * carrying player and view ids. Handlers share the current packet in m_Packet and one work stream,
 * m_Scratch, so neither outlives the handling of a packet.
 */
#include "Runtime/Network/NetworkManager.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>

#include "Platform/Host/Clock.h"
#include "Platform/PeerTransport/NatPlugins.h"
#include "Platform/PeerTransport/RakPeer.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Misc/InputManager.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/PingJob.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Serialization/GUIDTransfer.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Utilities/StringFormat.h"

// Being constinit, the record is filled in before any dynamic initialiser runs, so code that
// registers or looks up classes at start-up can take its address whatever the initialisation
// order.
constinit ClassTypeRecord NetworkManager::s_ClassTypeRecord{.base = &GlobalGameManager::s_ClassTypeRecord,
                                                            .factory = &ObjectFactory<NetworkManager>,
                                                            .className = "NetworkManager",
                                                            .module = "Core",
                                                            .persistentTypeID = 149,
                                                            .size = sizeof(NetworkManager)};

void RegisterClass_NetworkManager(ClassTypeRegistry& registry)
{
    registry.RegisterClass(ClassRegistration{&NetworkManager::s_ClassTypeRecord, nullptr, nullptr, nullptr});
}

namespace
{
// Sent by a client in its init message. AcceptClient reads it and logs it.
constexpr uint32_t kProtocolVersion = 1;
// One bit for each of the groups 0 to 31, all set.
constexpr uint32_t kAllGroups = 0xFFFFFFFFu;
// How long FrameUpdate lets a wait begun by WaitForNatTarget run before it reports failure.
constexpr double kNatTargetWaitSeconds = 5.0;

// Orders GUIDs by their four words, the first differing word deciding, so {1,9,0,0} comes before
// {2,0,0,0}. Equal GUIDs give false both ways, which std::lower_bound needs and which Insert and
// Find use as their test for equality.
bool GuidLess(const GUID& a, const GUID& b)
{
    for (int i = 0; i < 4; ++i)
        if (a.data[i] != b.data[i])
            return a.data[i] < b.data[i];
    return false;
}

core::string GuidText(uint64_t guid)
{
    return FormatString("%" PRIu64, guid);
}

// Passes on the stream's own result, so that reads can be chained with || and stop at the first
// one that fails.
bool ReadByte(BitStream& stream, uint8_t& value)
{
    return stream.ReadBytes(&value, 1);
}

void WriteByte(BitStream& stream, uint8_t value)
{
    stream.WriteBytes(&value, 1);
}
}

template<typename TransferFunction>
void NetworkAssetEntry::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(first, "first");
    transfer.Transfer(second, "second");
}

NetworkManager* GetNetworkManager()
{
    // The cast is unchecked: the slot must hold a NetworkManager or null.
    return static_cast<NetworkManager*>(GetGameManagerAt(kNetworkManagerSlot));
}

// Reaches the active game objects only. The argument is dropped when the message declares no
// parameter class, so callers pass any filler value, such as 0, for those messages.
void SendNetworkMessage(const EngineMessage& message, int32_t argument)
{
    MessageData data;
    if (message.parameterClass != nullptr)
        data.SetData<int32_t>(argument, &PlainType::Int);
    SendMessageToAllActiveGameObjects(message, data);
}

// The order matters. The peer has to exist before the RPCs are registered on it and before
// Disconnect, which returns at once without a peer and is used here to bring the session fields to
// their idle values through ResetAfterDisconnect.
NetworkManager::NetworkManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    m_Peer = RakNetworkFactory::CreatePeer();
    m_NatPunchthrough = FENRA_NEW(NatPunchthroughClient, kMemNetworkTransport)();
    RegisterEngineRpcs();
    m_Peer->EnablePeriodicPing(true);
    // The last two arguments are the server's player id and this machine's own, so -1 means that
    // no id has been given yet.
    m_ViewIds.Reset(ViewIdAllocator::kDefaultBatchSize, ViewIdAllocator::kDefaultAllotment, 0, -1);
    Disconnect(0, true);
    m_ServerAddress = SystemAddress::Unassigned();
    m_ServerPassword.clear();
    // A binary address of 0 with a real port means "not resolved yet". ResolveDefaultHost looks
    // for that zero before it fills in a default host.
    m_FacilitatorAddress = SystemAddress{0, kDefaultFacilitatorPort};
    m_ConnectionTesterAddress = SystemAddress{0, kDefaultConnectionTesterPort};
    m_ConnectionTesterStatus = -1;
    m_ProxyAddress = SystemAddress{0, kDefaultProxyPort};
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

// Also runs after CleanupBeforeDestroy, which leaves m_Peer null, hence the check below. The
// buffered RPCs' argument streams are owned here and freed by hand.
NetworkManager::~NetworkManager()
{
    for (BufferedRpc& call : m_BufferedRpcs)
        FENRA_DELETE(call.arguments, kMemNetworkTransport);
    DestroyConnectionTester();
    // The running ping job is waited for, so none is left working once the manager is gone.
    // Records still in the queue were never handed to a job, so the queue's own hold on them is
    // released here.
    WaitForPing();
    for (PingRecord* record : m_PingQueue)
        record->Release();
    if (m_Peer != nullptr)
        RakNetworkFactory::DestroyPeer(m_Peer);
    // Deleted after the peer, because the peer may still have it attached as a plugin until it is
    // destroyed.
    FENRA_DELETE(m_NatPunchthrough, kMemNetworkTransport);
}

// The queue takes its own hold on the record, so the caller may release its own right after the
// call. FrameUpdate starts the records in the order they were queued. A null record is ignored.
void NetworkManager::QueuePing(PingRecord* record)
{
    if (record == nullptr)
        return;
    record->Retain();
    m_PingQueue.push_back(record);
}

void NetworkManager::WaitForPing()
{
    WaitForJob(m_PingJob);
}

void NetworkManager::DestroyConnectionTester()
{
    FENRA_DELETE(m_ConnectionTester, kMemNetworkTransport);
    // Cleared so that FrameUpdate stops polling the tester and a second call does not delete it
    // again.
    m_ConnectionTester = nullptr;
}

// Each handler gets this manager as its context pointer, so the peer must not deliver RPCs after
// the manager is gone.
void NetworkManager::RegisterEngineRpcs()
{
    m_Peer->RegisterRpc(kRpcNetworkInstantiate, &OnNetworkInstantiate, this);
    m_Peer->RegisterRpc(kRpcReceiveViewIDBatch, &OnReceiveViewIDBatch, this);
    m_Peer->RegisterRpc(kRpcRequestViewIDBatch, &OnRequestViewIDBatch, this);
    m_Peer->RegisterRpc(kRpcNetworkDestroy, &OnNetworkDestroy, this);
}

void NetworkManager::ResetToDefaults()
{
    m_DebugLevel = 0;
    // State sends per second: 15 gives about 67 ms between two sends.
    m_Sendrate = 15.0f;
    m_AssetToPrefab.entries.clear();
    m_PrefabToAsset.clear();
}

// m_PrefabToAsset is left out because AwakeAfterLoad rebuilds it from m_AssetToPrefab. A new field
// has to be added here to be stored.
template<typename TransferFunction>
void NetworkManager::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
    transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab");
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(NetworkManager, GlobalGameManager)

template<typename TransferFunction>
void NetworkAssetMap::Transfer(TransferFunction& transfer)
{
    // Stored entries may come in any order or repeat a GUID, while Find needs them sorted and
    // unique. Reading therefore goes through a temporary array and Insert, and for a repeated GUID
    // the later entry wins. Writing can hand over the sorted array as it is.
    if constexpr (TransferFunction::IsReading())
    {
        dynamic_array<NetworkAssetEntry> stored(kMemNetworkTransport);
        transfer.TransferSTLStyleArray(stored);
        entries.clear();
        for (const NetworkAssetEntry& entry : stored)
            Insert(entry.first, entry.second);
    }
    else
        transfer.TransferSTLStyleArray(entries);
}

// Keeps the entries sorted by GUID with no duplicates. The binary search gives the first entry
// that is not less than the key. If the key is not less than that entry either, the two are equal
// and the prefab is replaced, otherwise the new entry goes in at that place.
void NetworkAssetMap::Insert(const GUID& guid, PPtr<GameObject> prefab)
{
    auto at = std::lower_bound(entries.begin(), entries.end(), guid,
                               [](const NetworkAssetEntry& entry, const GUID& key) { return GuidLess(entry.first, key); });
    if (at != entries.end() && !GuidLess(guid, at->first))
        at->second = prefab;
    else
        entries.insert(at, NetworkAssetEntry{guid, prefab});
}

// Returns null when the GUID is absent. The pointer leads into the array itself, so the next
// Insert or reload may leave it dangling.
const NetworkAssetEntry* NetworkAssetMap::Find(const GUID& guid) const
{
    auto at = std::lower_bound(entries.begin(), entries.end(), guid,
                               [](const NetworkAssetEntry& entry, const GUID& key) { return GuidLess(entry.first, key); });
    return at != entries.end() && !GuidLess(guid, at->first) ? at : nullptr;
}

// AwakeAfterLoad is called to rebuild the reverse list, which would otherwise lack the new pair.
// That costs a pass over all entries for each added asset.
void NetworkManager::AddAssetToPrefab(const GUID& guid, PPtr<GameObject> prefab)
{
    m_AssetToPrefab.Insert(guid, prefab);
    AwakeAfterLoad(kAwakeAfterLoad);
}

// Builds the reverse list, from prefab instance id to GUID. It is cleared first because this runs
// again after each AddAssetToPrefab and would otherwise pile up copies.
void NetworkManager::AwakeAfterLoad(AwakeFromLoadMode)
{
    m_PrefabToAsset.clear();
    for (const NetworkAssetEntry& entry : m_AssetToPrefab.entries)
        m_PrefabToAsset.push_back({entry.second.GetInstanceID(), entry.first});
}

// A linear search, since the reverse list follows GUID order and not instance id order. If two
// GUIDs name the same prefab, the lower GUID is returned. On failure guid is left untouched.
bool NetworkManager::FindAssetGUID(int32_t prefabInstanceID, GUID& guid) const
{
    for (const auto& [instanceID, assetGuid] : m_PrefabToAsset)
        if (instanceID == prefabInstanceID)
        {
            guid = assetGuid;
            return true;
        }
    return false;
}

// Takes the manager out of use before its destructor runs. Afterwards m_Peer is null, which is
// what FrameUpdate, Disconnect, InitializeServer and StartClient test for.
void NetworkManager::CleanupBeforeDestroy()
{
    DestroyConnectionTester();
    if (m_Peer != nullptr)
    {
        // The plugin belongs to the manager and is deleted in the destructor, so it is detached
        // before the peer goes.
        m_Peer->RemovePlugin(m_NatPunchthrough);
        m_Peer->CloseAll(0, 0, kLowPriority);
        RakNetworkFactory::DestroyPeer(m_Peer);
        m_Peer = nullptr;
    }
    // Views can outlive the manager, so each is told to let go of it before the lists are emptied.
    for (NetworkView* view : m_AllViews)
        view->DetachFromManager();
    m_SyncedViews.clear();
    m_OtherViews.clear();
    m_AllViews.clear();
    GlobalGameManager::CleanupBeforeDestroy();
}

// The three log helpers share one scale in m_DebugLevel: below 0 nothing is logged through them, 0
// lets errors through, 1 adds information and 2 adds verbose text. Direct calls to ErrorString and
// LogString are not filtered.
void NetworkManager::NetworkError(const core::string& text) const
{
    if (m_DebugLevel >= 0)
        ErrorString(text);
}

void NetworkManager::NetworkInfo(const core::string& text) const
{
    if (m_DebugLevel >= 1)
        LogString(text);
}

void NetworkManager::NetworkVerbose(const core::string& text) const
{
    if (m_DebugLevel >= 2)
        LogString(text);
}

// Starts only from the disconnected state, so an active client or server has to call Disconnect
// first. On failure the role, the player id and the view ids stay as they were.
bool NetworkManager::InitializeServer(int32_t maxConnections, uint16_t listenPort, const char* password)
{
    if (m_Peer == nullptr || maxConnections <= 0 || m_PeerType != kNetworkDisconnected)
    {
        ErrorString("Failed to initialize network interface. Is the listen port already in use?");
        return false;
    }
    // A peer that already runs, for instance from an earlier StartClient, is not opened again and
    // keeps its port. That is why the success text below asks the peer for its port and does not
    // print listenPort.
    if (!m_Peer->IsRunning() && !m_Peer->Open(uint32_t(maxConnections), 30, listenPort, -99999))
    {
        ErrorString(FormatString("Failed to initialize network interface on port %u. Is the listen port already in use?",
                                 unsigned(listenPort)));
        return false;
    }
    const size_t passwordLength = password != nullptr ? std::strlen(password) : 0;
    m_Peer->SetAcceptPassword(password, uint32_t(passwordLength));
    m_PeerType = kNetworkServer;
    // The server is player 0. AcceptClient raises m_HighestPlayerId before using it, so the first
    // client becomes player 1.
    m_PlayerId = 0;
    m_HighestPlayerId = 0;
    m_MaxConnections = maxConnections;
    m_SendEnabledGroups = kAllGroups;
    // Batch size and allotment are kept from earlier settings, only the ids start over. The server
    // then takes its first batches directly from the allocator, while a client receives its own in
    // the welcome message.
    m_ViewIds.Reset(m_ViewIds.GetBatchSize(), m_ViewIds.GetAllotment(), 0, 0);
    for (int32_t batch = 0; batch < m_ViewIds.InitialBatchCount(); ++batch)
        m_ViewIds.AddServerBatch(m_ViewIds.AssignBatch(0));
    NetworkInfo(FormatString("Server initialized on port %u", unsigned(m_Peer->GetOwnAddress().port)));
    return true;
}

// Returns true without doing anything when the peer is already running, so localPort counts only
// for the first opening.
bool NetworkManager::StartClient(uint16_t localPort)
{
    if (m_Peer == nullptr)
        return false;
    // Room for the server, the facilitator and the proxy.
    if (!m_Peer->IsRunning() && !m_Peer->Open(3, 30, localPort, -99999))
    {
        ErrorString("Failed to initialize network interface. Is the listen port already in use?");
        return false;
    }
    return true;
}

// Returns 0 when a connection request was started, -2 when the request to the proxy could not be
// and -3 when the peer would not open or the direct request failed. 0 does not mean connected: the
// outcome arrives later as a packet in ProcessPacket, and m_PeerType stays disconnected until
// ReceiveWelcome.
int32_t NetworkManager::ConnectTo(const char* host, uint16_t port, const char* password)
{
    // While the plugin is marked as attached, OnConnectionAccepted answers the facilitator with a
    // punch request. A plain connection must not inherit that from an earlier ConnectThroughNat.
    if (m_NatPluginAttached)
    {
        m_Peer->RemovePlugin(m_NatPunchthrough);
        m_NatPluginAttached = false;
    }
    if (!StartClient(0))
        return -3;
    // Copied first because the caller's pointer may lead into m_ServerPassword, which is assigned
    // below.
    const core::string givenPassword(password != nullptr ? password : "");
    if (m_UseProxy)
    {
        ResolveDefaultHost(m_ProxyAddress, kDefaultProxyHost,
                           "Cannot resolve proxy address, make sure you are connected to the internet before connecting "
                           "to a server.");
        if (!m_Peer->BeginConnect(m_ProxyAddress.HostText().c_str(), m_ProxyAddress.port, m_ProxyPassword.c_str(),
                                  uint32_t(m_ProxyPassword.size()), 12, 500, 0))
        {
            ErrorString(FormatString("Failed to connect to proxy server at %s\n", m_ProxyAddress.ToString().c_str()));
            return -2;
        }
        NetworkInfo(FormatString("Sent connect request to proxy at %s\n", m_ProxyAddress.ToString().c_str()));
        uint32_t binary = 0;
        // With a proxy the peer connects to the proxy alone. The real server's address is only
        // remembered here, for SendProxyClientInit to pass on, and is 0 with the given port if the
        // host name does not resolve.
        m_ServerAddress = SystemAddress{RakNetResolveHostName(host, binary) ? binary : 0, port};
        // On this path an empty password keeps the one already stored, whereas the direct path
        // below always overwrites it.
        if (!givenPassword.empty())
            m_ServerPassword = givenPassword;
    }
    else
    {
        m_ServerPassword = givenPassword;
        if (!m_Peer->BeginConnect(host, port, m_ServerPassword.c_str(), uint32_t(m_ServerPassword.size()), 12, 500, 0))
        {
            ErrorString("Failed to connect. This is caused by an incorrect parameters, internal error or too many "
                        "existing connections.");
            return -3;
        }
    }
    NetworkInfo("Running as client. No player ID set yet.");
    return 0;
}

// Gives 0 when there is no running peer.
uint16_t NetworkManager::GetListenPort() const
{
    return m_Peer != nullptr && m_Peer->IsRunning() ? m_Peer->GetOwnAddress().port : 0;
}

// Fills in a default host only if no address is set, and leaves the port alone in each case. On
// failure the address stays 0, so the next call tries again.
bool NetworkManager::ResolveDefaultHost(SystemAddress& address, const char* defaultHost, const char* error) const
{
    if (address.binaryAddress != 0)
        return true;
    uint32_t binary = 0;
    if (!RakNetResolveHostName(defaultHost, binary))
    {
        ErrorString(error);
        return false;
    }
    address.binaryAddress = binary;
    return true;
}

void NetworkManager::SetProxy(SystemAddress address, bool use, const char* password)
{
    m_ProxyAddress = address;
    m_UseProxy = use;
    m_ProxyPassword.assign(password != nullptr ? password : "");
}

void NetworkManager::ChangeFacilitator(SystemAddress address)
{
    m_Peer->DropConnection(m_FacilitatorAddress, true, 0, kLowPriority);
    m_PreviousFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    if (m_Peer->HasConnection(m_PreviousFacilitatorAddress, false, false) &&
        !m_Peer->BeginConnect(address.HostText().c_str(), address.port, "", 0, 12, 500, 0))
        ErrorString("Internal problem connecting to new facilitator address");
}

// The first step of a longer chain: once the facilitator accepts, OnConnectionAccepted requests
// the punch, and on success ProcessNatResult connects to the address that answered, with the
// password stored here. The result only tells whether the request to the facilitator was started.
bool NetworkManager::ConnectThroughNat(uint64_t targetGuid, const char* password)
{
    if (!StartClient(0))
        return false;
    m_NatTargetGuid = targetGuid;
    m_ServerPassword.assign(password != nullptr ? password : "");
    m_Peer->AddPlugin(m_NatPunchthrough);
    m_NatPluginAttached = true;
    return m_Peer->BeginConnect(m_FacilitatorAddress.HostText().c_str(), m_FacilitatorAddress.port, "", 0, 12, 500, 0);
}

// Only starts the wait and sends nothing itself. A pong reaching ProcessPacket ends it by
// connecting to the sender with this password, and FrameUpdate ends it with an error after
// kNatTargetWaitSeconds.
void NetworkManager::WaitForNatTarget(const char* password)
{
    m_ServerPassword.assign(password != nullptr ? password : "");
    m_WaitingForNatTarget = true;
    m_NatWaitStart = PlatformHost::GetTimeSinceStartup();
}

// An earlier test is dropped first, so at most one tester exists. FrameUpdate then polls the new
// one and copies its result to m_ConnectionTesterStatus.
void NetworkManager::StartConnectionTest(int32_t mode)
{
    DestroyConnectionTester();
    m_ConnectionTesterStatus = ConnectionTester::kStatusUndetermined;
    m_ConnectionTester = FENRA_NEW(ConnectionTester, kMemNetworkTransport)(m_ConnectionTesterAddress, mode, GetListenPort());
}

void NetworkManager::FrameUpdate()
{
    if (m_Peer == nullptr)
        return;
    // While the message queue is paused, packets stay in the peer. The timers, the tester and the
    // ping jobs below still run.
    Packet* packet = m_MessageQueueRunning ? m_Peer->TakeRawPacket() : nullptr;
    if (m_WaitingForNatTarget && PlatformHost::GetTimeSinceStartup() - m_NatWaitStart > kNatTargetWaitSeconds)
    {
        m_WaitingForNatTarget = false;
        ErrorString("Unable to connect internally to NAT target(s), no response.");
        SendNetworkMessage(kOnFailedToConnectMessage, -5);
    }
    if (m_ConnectionTester != nullptr)
        m_ConnectionTesterStatus = m_ConnectionTester->Update();
    // One ping job runs at a time, and at most one is started in a frame.
    if (!m_PingQueue.empty() && IsJobCompleted(m_PingJob))
    {
        // The queue's hold passes to the job, which releases it when done.
        PingRecord* record = m_PingQueue.front();
        m_PingQueue.erase(m_PingQueue.begin());
        ScheduleJob(m_PingJob, &PingRecord::Run, record);
    }
    MasterServerInterface* masterServer = GetMasterServerInterface();
    while (packet != nullptr)
    {
        m_Packet = packet;
        uint8_t identifier = packet->data[0];
        // A time-stamped message has the stamp's id in byte 0, eight bytes of time in bytes 1 to 8
        // and the real id in byte 9. Reading that byte takes a length of at least 10.
        if (identifier == kIdTimestamp && packet->length >= 10)
            identifier = packet->data[9];
        // The master server shares this peer, so its packets are told apart by their address and
        // never reach ProcessPacket.
        if (masterServer != nullptr && packet->systemAddress == masterServer->GetAddress())
            masterServer->ProcessPacket(*packet);
        else
            ProcessPacket(identifier);
        m_Packet = nullptr;
        // Each packet goes back to the peer after handling, so no handler may keep a pointer into
        // its data.
        m_Peer->ReleasePacket(packet);
        // The flag is read again for each packet because a handler may pause the queue, and the
        // remaining packets must then wait.
        packet = m_MessageQueueRunning ? m_Peer->TakeRawPacket() : nullptr;
    }
    if (!m_Peer->IsRunning())
        return;
    SendStateUpdates();
    RakNetSleep(0);
}

// Sends the synchronized views' state at most m_Sendrate times a second. Frames set the upper
// limit: a rate above the frame rate gives one send per frame.
void NetworkManager::SendStateUpdates()
{
    const TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr || m_Sendrate <= 0.0f)
        return;
    const float now = float(time->GetRealtimeSinceStartup());
    // At 15 sends a second and a last send at 2.0 s, the next one goes out in the first frame
    // after about 2.067 s. The time is not moved on while there are no players, so the first
    // player does not have to wait out an interval.
    if (!(now > m_LastSendTime + 1.0f / m_Sendrate) || m_Players.empty())
        return;
    const SystemAddress own = m_Peer->GetOwnAddress();
    // A view may leave the list while its state is sent (a script destroying it).
    dynamic_array<NetworkView*> views(m_SyncedViews);
    for (NetworkView* view : views)
    {
        // The mask keeps the shift between 0 and 31, as shifting a 32-bit value further is
        // undefined. Group 35 therefore shares bit 3 with group 3.
        if ((m_SendEnabledGroups & (1u << (view->GetGroup() & 31))) == 0)
            continue;
        if (m_PeerType == kNetworkClient)
        {
            // A client sends only the views it owns. The server goes through them all and passes
            // the owner's address along.
            if (view->GetOwnerAddress() == own)
                view->SendState(m_ServerAddress, false);
        }
        else if (m_PeerType == kNetworkServer)
            view->SendState(view->GetOwnerAddress(), true);
    }
    m_LastSendTime = now;
}

void NetworkManager::SendFailureEvent(int32_t identifier)
{
    SendNetworkMessage(kOnFailedToConnectMessage, identifier);
}

// Handles one packet, with m_Packet set by FrameUpdate. The identifier is the real one, already
// taken from behind a time stamp where there was one, so it can differ from the packet's first
// byte.
void NetworkManager::ProcessPacket(uint8_t identifier)
{
    const SystemAddress sender = m_Packet->systemAddress;
    const core::string senderText = sender.ToString();
    switch (identifier)
    {
        case 1:
            return;
        case kIdRemoteProcedureCall:
            if (const char* error = m_Peer->HandleRpcPacket(m_Packet->data, m_Packet->length, sender))
                NetworkError(FormatString("%s", error));
            return;
        case kIdConnectionRequestAccepted:
            OnConnectionAccepted(sender);
            return;
        case kIdConnectionAttemptFailed:
            ErrorString(FormatString(
                "The connection request to %s failed. Are you sure the server can be connected to?", senderText.c_str()));
            SendFailureEvent(identifier);
            return;
        case kIdAlreadyConnected:
            ErrorString(FormatString(
                "Failed to connect to %s because this system is already connected. This can occur when the network "
                "connection is disconnected too quickly for the remote system to receive the disconnect "
                "notification, for example when using Network.Disconnect(0).",
                senderText.c_str()));
            SendFailureEvent(identifier);
            return;
        case kIdNewIncomingConnection:
            // Checked before the server case, so that a connection made by the tester is counted
            // as proof of being reachable and not logged as a new client.
            if (sender == m_ConnectionTesterAddress)
            {
                m_ConnectionTesterStatus = 2;
                if (m_ConnectionTester != nullptr)
                    m_ConnectionTester->ReportReached();
            }
            else if (m_PeerType == kNetworkServer)
                NetworkInfo(FormatString("New connection established (%s)", senderText.c_str()));
            else
            {
                m_Peer->DropConnection(sender, true, 0, kLowPriority);
                ErrorString("New incoming connection but not a server.");
            }
            return;
        case kIdNoFreeIncomingConnections:
            ErrorString("The system we attempted to connect to is not accepting new connections.");
            SendFailureEvent(identifier);
            return;
        // A proper goodbye and a timeout take the same path. The identifier goes along as the
        // reason that game objects receive.
        case kIdDisconnectionNotification:
        case kIdConnectionLost:
            OnConnectionLost(sender, identifier);
            return;
        case 21:
            ErrorString("We preset an RSA public key which does not match what the system we connected to is using.");
            SendFailureEvent(identifier);
            return;
        case 22:
            ErrorString("We are banned from the system we attempted to connect to.");
            SendFailureEvent(identifier);
            return;
        case kIdInvalidPassword:
            ErrorString(sender == m_ProxyAddress
                            ? "The proxy server is using a password and has refused our connection because we did not "
                              "set it correctly."
                            : "The remote system is using a password and has refused our connection because we did "
                              "not set the correct password.");
            SendFailureEvent(identifier);
            return;
        case 26:
            ErrorString("A packet has been tampered with in transit.");
            return;
        case 28:
            LogString(FormatString("Received pong from %s", senderText.c_str()));
            if (m_WaitingForNatTarget)
            {
                m_WaitingForNatTarget = false;
                // ConnectTo assigns m_ServerPassword, so it is given the text of a separate copy.
                const core::string password = m_ServerPassword;
                ConnectTo(sender.HostText().c_str(), sender.port, password.c_str());
            }
            return;
        case kIdNatTargetNotConnected:
        case kIdNatConnectionToTargetLost:
        case kIdNatPunchthroughFailed:
        case kIdNatPunchthroughSucceeded:
            ProcessNatResult(identifier);
            return;
        case kNetworkProxyRelayed:
            ProcessRelayed();
            return;
        case kNetworkProxyServerInit:
            ProcessProxyServerInit();
            return;
        case kNetworkStateUpdate:
        case kNetworkInitialState:
            // The stream starts at byte 0, so each reader of m_Scratch has to take the id byte off
            // first.
            m_Scratch = BitStream(m_Packet->data, m_Packet->length);
            ReceiveState(sender);
            return;
        case kNetworkClientWelcome:
            m_Scratch = BitStream(m_Packet->data, m_Packet->length);
            ReceiveWelcome();
            return;
        case kNetworkRemoveRpcsRequest:
        {
            m_Scratch = BitStream(m_Packet->data, m_Packet->length);
            uint8_t id = 0;
            uint32_t playerId = 0, groupMask = 0;
            NetworkViewID viewID;
            // The reads follow the order of the fields in the message, and || stops at the first
            // that fails, so no half-read request is carried out.
            if (!ReadByte(m_Scratch, id) || !UnpackUInt32(playerId, m_Scratch) || !UnpackViewID(viewID, m_Scratch) ||
                !UnpackUInt32(groupMask, m_Scratch))
            {
                NetworkError(FormatString("Malformed remove RPCs request from %s", senderText.c_str()));
                return;
            }
            if (m_PeerType == kNetworkServer)
                RemoveRpcs(int32_t(playerId), viewID, groupMask);
            return;
        }
        case kNetworkClientInit:
            m_Scratch = BitStream(m_Packet->data, m_Packet->length);
            // An unassigned address tells AcceptClient that the client is connected directly and
            // that the packet's own address is the player's.
            AcceptClient(SystemAddress::Unassigned());
            return;
        default:
            NetworkError(FormatString("Unhandled message %d from %s", int(m_Packet->data[0]), senderText.c_str()));
            return;
    }
}

// Decides by address what kind of peer has accepted: the facilitator, the proxy or, when neither
// matches, the game server. The order matters, because the last part takes any sender for the
// server and stores it in m_ServerAddress.
void NetworkManager::OnConnectionAccepted(SystemAddress sender)
{
    if (sender == m_FacilitatorAddress && m_NatPluginAttached && m_PeerType != kNetworkServer)
    {
        NetworkInfo(FormatString("Connected to facilitator at %s\n", sender.ToString().c_str()));
        NetworkInfo(FormatString("Doing NAT punch through to %" PRIu64 " using %s\n", m_NatTargetGuid,
                                 sender.ToString().c_str()));
        // The punch is only requested here. Its result comes back as a packet for
        // ProcessNatResult.
        m_NatPunchthrough->RequestPunch(m_NatTargetGuid, sender);
        return;
    }
    if (sender == m_FacilitatorAddress && m_PeerType == kNetworkServer)
    {
        NetworkInfo(FormatString("Connected to facilitator at %s\n", sender.ToString().c_str()));
        return;
    }
    if (sender == m_ProxyAddress && m_PeerType == kNetworkServer)
    {
        if (!m_UseProxy)
        {
            ErrorString("Connected to proxy server but proxy support not enabled.");
            return;
        }
        m_Scratch = BitStream();
        WriteByte(m_Scratch, kNetworkProxyServerInit);
        PackUInt32(1, m_Scratch);
        if (!m_Peer->SendStream(m_Scratch, kHighPriority, kReliableOrdered, 0, sender, false))
            ErrorString("Failed to send server init to proxy server.");
        else
            NetworkInfo(FormatString("Sending init req. to proxy server at %s", sender.ToString().c_str()));
        return;
    }
    if (m_UseProxy && sender == m_ProxyAddress)
    {
        SendProxyClientInit(sender);
        NetworkInfo(FormatString("Connected to %s\n", sender.ToString().c_str()));
        return;
    }
    m_Scratch = BitStream();
    WriteByte(m_Scratch, kNetworkClientInit);
    PackUInt32(kProtocolVersion, m_Scratch);
    // ReceiveWelcome compares the welcome's sender with this address, so it has to be set before
    // the answer can arrive.
    m_ServerAddress = sender;
    if (!m_Peer->SendStream(m_Scratch, kHighPriority, kReliableOrdered, 0, sender, false))
        ErrorString("Failed to send client init to server.");
    NetworkInfo(FormatString("Connected to %s\n", sender.ToString().c_str()));
}

// Turns a client init into a player: it checks the message, gives out an id and an initial-state
// index, and answers with a welcome that includes the client's first view id batches. Expects
// m_Scratch at the start of the init message. relayedAddress is the client behind a proxy, or
// unassigned for a direct one.
void NetworkManager::AcceptClient(SystemAddress relayedAddress)
{
    uint8_t id = 0;
    uint32_t version = 0;
    if (!ReadByte(m_Scratch, id) || !UnpackUInt32(version, m_Scratch))
    {
        NetworkError(FormatString("Malformed client init from %s", m_Packet->systemAddress.ToString().c_str()));
        return;
    }
    if (m_PeerType != kNetworkServer)
    {
        NetworkError(FormatString("Client init from %s but this is not a server",
                                  m_Packet->systemAddress.ToString().c_str()));
        return;
    }
    // A repeated init would otherwise add a second record for the same address and use up another
    // id and more batches.
    if (FindPlayerId(relayedAddress.IsUnassigned() ? m_Packet->systemAddress : relayedAddress) != -1)
    {
        NetworkError(FormatString("Repeated client init from %s ignored", m_Packet->systemAddress.ToString().c_str()));
        return;
    }
    // Player ids are not reused within a session, but initial indices are. If clients 1 and 2 hold
    // indices 0 and 1 and client 1 leaves, the next client becomes player 3 with index 0.
    const int32_t playerId = ++m_HighestPlayerId;
    NetworkVerbose(FormatString("Network protocol version %d connected", int(version)));
    NetworkPlayerRecord record;
    record.playerId = playerId;
    record.initialIndex = AllocateInitialIndex();
    record.identifier = GuidText(m_Packet->guid);
    m_Scratch = BitStream();
    // A relayed client is reached through the proxy, so the forward id and the client's address go
    // in front of the welcome in the same stream. The stream itself is always sent to
    // m_Packet->systemAddress, which is the proxy in that case.
    if (!relayedAddress.IsUnassigned())
    {
        record.address = relayedAddress;
        record.relayed = true;
        NetworkInfo(FormatString("Registering new proxied client %s", relayedAddress.ToString().c_str()));
        WriteByte(m_Scratch, kNetworkProxyForward);
        PackAddress(relayedAddress, m_Scratch);
    }
    else
    {
        record.address = m_Packet->systemAddress;
        record.relayed = false;
    }
    m_Players.push_back(record);

    const int32_t batchCount = m_ViewIds.InitialBatchCount();
    // ReceiveWelcome reads these fields in exactly this order, so both have to change together.
    // The batch count has to come before the batches because it tells the client how many to read.
    WriteByte(m_Scratch, kNetworkClientWelcome);
    PackUInt32(1, m_Scratch);
    PackUInt32(uint32_t(m_PlayerId), m_Scratch);
    PackUInt32(uint32_t(playerId), m_Scratch);
    PackUInt32(uint32_t(m_ViewIds.GetBatchSize()), m_Scratch);
    PackUInt32(uint32_t(batchCount), m_Scratch);
    for (int32_t i = 0; i < batchCount; ++i)
        PackUInt32(m_ViewIds.AssignBatch(playerId), m_Scratch);
    NetworkVerbose(FormatString("Allocated %d batches of size %d for player %d", batchCount, m_ViewIds.GetBatchSize(),
                                playerId));
    if (m_Peer->SendStream(m_Scratch, kHighPriority, kReliableOrdered, 0, m_Packet->systemAddress, false))
        NetworkInfo(FormatString("Sent initalization to player %d", playerId));
    else
        ErrorString("Failed to send initialization message to new client");
    // Sent after the welcome, so that the client has its ids first, and before the message below,
    // whose receivers may change m_Players and move the record.
    SendBufferedRpcs(m_Players.back());
    SendNetworkMessage(kOnPlayerConnectedMessage, playerId);
}

void NetworkManager::ReceiveWelcome()
{
    uint8_t id = 0;
    uint32_t ignored = 0, serverId = 0, ownId = 0, batchSize = 0, batchCount = 0;
    // The count is checked against the bits left before the loop below relies on it. The product
    // is taken in 64 bits because a count of 0x08000000 times 32 would wrap to 0 in 32 bits and
    // pass. The batch size must fit the signed type it is cast to.
    if (!ReadByte(m_Scratch, id) || !UnpackUInt32(ignored, m_Scratch) || !UnpackUInt32(serverId, m_Scratch) ||
        !UnpackUInt32(ownId, m_Scratch) || !UnpackUInt32(batchSize, m_Scratch) || !UnpackUInt32(batchCount, m_Scratch) ||
        uint64_t(batchCount) * 32 > m_Scratch.GetNumberOfUnreadBits() || batchSize > 0x7FFFFFFFu)
    {
        NetworkError(FormatString("Malformed welcome from %s", m_Packet->systemAddress.ToString().c_str()));
        return;
    }
    // Only the first welcome counts, as m_PeerType is kNetworkClient afterwards, and it has to
    // come from the address stored in m_ServerAddress.
    if (m_PeerType != kNetworkDisconnected || !(m_Packet->systemAddress == m_ServerAddress))
    {
        NetworkError(FormatString("Welcome from %s ignored: it is not the server this client connected to",
                                  m_Packet->systemAddress.ToString().c_str()));
        return;
    }
    // Done before the batches are added, since they belong to the server's batch size and to the
    // new player id. The allotment remains the local setting.
    m_ViewIds.Reset(int32_t(batchSize), m_ViewIds.GetAllotment(), int32_t(serverId), int32_t(ownId));
    for (uint32_t i = 0; i < batchCount; ++i)
    {
        uint32_t batch = 0;
        UnpackUInt32(batch, m_Scratch);
        m_ViewIds.AddBatch(batch);
    }
    m_PlayerId = int32_t(ownId);
    NetworkPlayerRecord server;
    server.playerId = int32_t(serverId);
    server.initialIndex = 0;
    server.address = m_Packet->systemAddress;
    // On a client the server is the first entry in the player list. SendStateUpdates sends nothing
    // while this list is empty.
    m_Players.push_back(server);
    m_PeerType = kNetworkClient;
    m_SendEnabledGroups = kAllGroups;
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    // Comes after the role, id and player list are set, so that receivers of the message already
    // find a working client.
    SendNetworkMessage(kOnConnectedToServerMessage, 0);
    NetworkInfo(FormatString("Set player ID to %d\n", m_PlayerId));
}

// Sorts out the helper connections first, since losing one of them must not be taken for losing a
// player or the game server. Only what is left over reaches RemovePlayer or LoseServer.
void NetworkManager::OnConnectionLost(SystemAddress sender, uint8_t identifier)
{
    // A server that has moved to another facilitator or master server expects to lose the old one,
    // so that loss is ignored.
    if ((sender == m_PreviousMasterServerAddress || sender == m_PreviousFacilitatorAddress) &&
        m_PeerType == kNetworkServer)
        return;
    if (sender == m_ConnectionTesterAddress)
        return;
    // A server depends on the facilitator to be found by NAT clients, so it connects again at once
    // and keeps its players.
    if (sender == m_FacilitatorAddress && m_PeerType == kNetworkServer)
    {
        if (m_Peer->BeginConnect(m_FacilitatorAddress.HostText().c_str(), m_FacilitatorAddress.port, "", 0, 12, 500, 0))
            LogString("Connection lost to NAT facilitator, reconnecting.\n");
        else
            ErrorString(FormatString("Failed to reconnect to NAT facilitator at %s\n", sender.ToString().c_str()));
        return;
    }
    if (sender == m_ProxyAddress)
    {
        NetworkVerbose(FormatString("Lost connection to proxy server at %s", sender.ToString().c_str()));
        if (m_PeerType == kNetworkClient)
            SendNetworkMessage(kOnDisconnectedFromServerMessage, identifier);
        return;
    }
    if (m_PeerType == kNetworkServer)
    {
        NetworkInfo(FormatString("A client has disconnected from this server. Player ID %d, IP %s", FindPlayerId(sender),
                                 sender.ToString().c_str()));
        RemovePlayer(sender);
    }
    else if (m_PeerType == kNetworkClient)
    {
        LogString("The server has disconnected from the client. Most likely the server has shut down.");
        LoseServer(identifier);
    }
}

void NetworkManager::RemovePlayer(SystemAddress address)
{
    const int32_t playerId = FindPlayerId(address);
    if (playerId == -1)
    {
        ErrorString("A client which was not in the connected player list disconnected. ???");
        return;
    }
    // Set before the message goes out, so that the record is still in the list for its receivers
    // but already marked as gone.
    FindPlayer(address)->disconnected = true;
    SendNetworkMessage(kOnPlayerDisconnectedMessage, playerId);
    // The message's receivers may have changed the list: look the record up again.
    for (size_t i = 0; i < m_Players.size(); ++i)
        if (m_Players[i].address == address)
        {
            const int32_t index = m_Players[i].initialIndex;
            // Frees the index for AllocateInitialIndex to give to the next client. The range check
            // covers a record whose index is not in the list.
            if (index >= 0 && size_t(index) < m_InitialIndices.size())
                m_InitialIndices[size_t(index)] = false;
            m_Players.erase(m_Players.begin() + i);
            return;
        }
}

// The message goes out first, while the role and the player list still describe the lost session.
void NetworkManager::LoseServer(int32_t reason)
{
    SendNetworkMessage(kOnDisconnectedFromServerMessage, reason);
    m_PeerType = kNetworkDisconnected;
    m_Players.clear();
}

// Returns -1 for an unknown address. This cannot be mistaken for a player, as the server is 0 and
// clients start at 1.
int32_t NetworkManager::FindPlayerId(SystemAddress address) const
{
    for (const NetworkPlayerRecord& player : m_Players)
        if (player.address == address)
            return player.playerId;
    return -1;
}

// Returns null when the address is unknown. The pointer leads into m_Players and is good only
// until a player is added or removed.
NetworkPlayerRecord* NetworkManager::FindPlayer(SystemAddress address)
{
    for (NetworkPlayerRecord& player : m_Players)
        if (player.address == address)
            return &player;
    return nullptr;
}

NetworkPlayerRecord* NetworkManager::FindPlayerById(int32_t playerId)
{
    for (NetworkPlayerRecord& player : m_Players)
        if (player.playerId == playerId)
            return &player;
    return nullptr;
}

// The group is reduced to 0 to 31, so group 33 tests bit 1. An address that is not in the list
// counts as being in no group.
bool NetworkManager::IsPlayerInSendGroup(SystemAddress address, uint32_t group) const
{
    for (const NetworkPlayerRecord& player : m_Players)
        if (player.address == address)
            return (player.sendGroups & (1u << (group & 31))) != 0;
    NetworkInfo(FormatString("NetworkPlayer instance not found for address %s, probably not connected",
                             address.ToString().c_str()));
    return false;
}

// Takes the lowest free index, which views use to remember per player whether the initial state
// was sent. With {true, false, true} it returns 1, and with {true, true} the list grows and it
// returns 2.
int32_t NetworkManager::AllocateInitialIndex()
{
    size_t index = 0;
    while (index < m_InitialIndices.size() && m_InitialIndices[index])
        ++index;
    const bool grew = index == m_InitialIndices.size();
    if (grew)
        m_InitialIndices.push_back(true);
    else
        m_InitialIndices[index] = true;
    for (NetworkView* view : m_AllViews)
    {
        // A reused index still carries the marks of the player who had it before. Unless they are
        // cleared, the new player would be taken to have the initial state already.
        if (!grew)
            view->SetInitialStateSent(int32_t(index), false);
        view->SetScope(int32_t(index), true);
    }
    return int32_t(index);
}

// Ends the session and tells game objects, but only if there was one, so the constructor's call
// sends no message. noticeWaitMs is handed to the peer for closing its connections.
void NetworkManager::Disconnect(uint32_t noticeWaitMs, bool resetSecurity)
{
    if (m_Peer == nullptr)
        return;
    if (MasterServerInterface* masterServer = GetMasterServerInterface())
        masterServer->OnNetworkDisconnect();
    m_Peer->CloseAll(noticeWaitMs, 0, kLowPriority);
    // Sent before ResetAfterDisconnect, so that receivers can still read the old role, player id
    // and player list.
    if (m_PeerType == kNetworkServer || m_PeerType == kNetworkClient)
        SendNetworkMessage(kOnDisconnectedFromServerMessage, kIdDisconnectionNotification);
    // The accept password outlives an ordinary disconnect and is cleared only on request.
    if (resetSecurity)
    {
        m_Peer->TurnOffEncryption();
        m_Peer->SetAcceptPassword("", 0);
    }
    ResetAfterDisconnect();
}

// Clears what belongs to one session. The view id allocator and the facilitator, proxy and tester
// settings are kept, and InitializeServer or ReceiveWelcome later restarts the ids.
void NetworkManager::ResetAfterDisconnect()
{
    m_Players.clear();
    m_PeerType = kNetworkDisconnected;
    m_MessageQueueRunning = true;
    m_SendEnabledGroups = 0;
    // The argument streams are owned by the buffered calls, so they have to be deleted before the
    // list forgets them.
    for (BufferedRpc& call : m_BufferedRpcs)
        FENRA_DELETE(call.arguments, kMemNetworkTransport);
    m_BufferedRpcs.clear();
    m_ServerAddress = SystemAddress::Unassigned();
    m_ServerPassword.clear();
    m_PlayerId = -1;
    // Lies before any real time, so the first send of the next session is not held back by the
    // last one of this session.
    m_LastSendTime = -1.0f;
    m_WaitingForNatTarget = false;
    m_InitialIndices.clear();
    for (NetworkView* view : m_AllViews)
        view->ClearNetworkState();
}

// Acts only if a quit or a stop was requested. It ends the session and also returns the
// facilitator, tester and proxy settings to their defaults, so a later run does not start with
// values set by scripts.
void NetworkManager::ApplicationQuit()
{
    const InputManager* input = GetInputManagerPtr();
    if (input == nullptr || (!input->GetQuitRequest() && !input->GetStopRequest()))
        return;
    Disconnect(100, true);
    m_ViewIds.SetAllotment(ViewIdAllocator::kDefaultAllotment);
    if (m_NatPluginAttached)
    {
        m_Peer->RemovePlugin(m_NatPunchthrough);
        m_NatPluginAttached = false;
    }
    DestroyConnectionTester();
    m_FacilitatorAddress = SystemAddress{0, kDefaultFacilitatorPort};
    m_ConnectionTesterAddress = SystemAddress{0, kDefaultConnectionTesterPort};
    m_ConnectionTesterStatus = -1;
    m_MaxConnections = 0;
    WaitForPing();
    m_ProxyAddress = SystemAddress{0, kDefaultProxyPort};
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

// Asks the proxy to pass this client on to m_ServerAddress, which ConnectTo stored earlier. It
// takes the place of the plain client init that OnConnectionAccepted sends on a direct connection.
void NetworkManager::SendProxyClientInit(SystemAddress proxy)
{
    m_Scratch = BitStream();
    WriteByte(m_Scratch, kNetworkProxyAddressedMessage);
    PackUInt32(1, m_Scratch);
    PackAddress(m_ServerAddress, m_Scratch);
    // This bit tells the reader whether a password follows. If so, its 64-bit length comes first
    // as two 32-bit halves, the high one first: a password of 5 bytes writes 0, then 5, then the
    // bytes.
    m_Scratch.WriteBit(!m_ServerPassword.empty());
    if (!m_ServerPassword.empty())
    {
        const uint64_t length = m_ServerPassword.size();
        PackUInt32(uint32_t(length >> 32), m_Scratch);
        PackUInt32(uint32_t(length), m_Scratch);
        m_Scratch.WriteBytes(m_ServerPassword.c_str(), uint32_t(length));
    }
    m_Scratch.WriteBit(m_NatPluginAttached);
    PackUInt32(1, m_Scratch);
    NetworkInfo(FormatString("Sending init req. to %s, relayed through proxy", m_ServerAddress.ToString().c_str()));
    if (!m_Peer->SendStream(m_Scratch, kHighPriority, kReliableOrdered, 0, proxy, false))
        ErrorString("Failed to send client init to server.");
}

void NetworkManager::ProcessProxyServerInit()
{
    BitStream stream(m_Packet->data, m_Packet->length);
    uint8_t id = 0;
    uint32_t version = 0;
    uint8_t port[2];
    if (!ReadByte(stream, id) || !UnpackUInt32(version, stream) || !stream.ReadBytes(port, 2))
    {
        NetworkError(FormatString("Malformed proxy answer from %s", m_Packet->systemAddress.ToString().c_str()));
        return;
    }
    NetworkVerbose(FormatString("Proxy version %d", int(version)));
    // The port arrives with its high byte first, so the bytes 0x1F and 0x90 give 0x1F90, or 8080.
    // Port 0 means that the proxy had none to give.
    const uint16_t relayPort = uint16_t((port[0] << 8) | port[1]);
    if (relayPort != 0)
    {
        m_RelayPort = relayPort;
        NetworkVerbose(FormatString(
            "Successfully initialized relay service from proxy server. Using port %u.", unsigned(relayPort)));
        // The argument tells receivers how the relay went: -2 for success and -1 for failure.
        SendNetworkMessage(kOnServerInitializedMessage, -2);
    }
    else
    {
        NetworkVerbose("Failed to initialize relay service from proxy server. No available ports reported.");
        SendNetworkMessage(kOnServerInitializedMessage, -1);
    }
}

// Unwraps a message that the proxy passed on and handles it as if the client itself had sent it.
// source is the client's address and identifies the player, while m_Packet->systemAddress is the
// proxy.
void NetworkManager::ProcessRelayed()
{
    // The wrapper is the id byte and the client's address, and the wrapped message begins right
    // after them. The length check below makes sure that at least its first byte exists.
    constexpr uint32_t kInnerStart = 7;
    BitStream stream(m_Packet->data, m_Packet->length);
    uint8_t id = 0;
    SystemAddress source;
    if (!ReadByte(stream, id) || !UnpackAddress(source, stream) || m_Packet->length <= kInnerStart)
    {
        NetworkError(FormatString("Malformed relayed message from %s", m_Packet->systemAddress.ToString().c_str()));
        return;
    }
    m_ProxyAddress = m_Packet->systemAddress;
    const uint8_t* inner = m_Packet->data + kInnerStart;
    const uint32_t innerLength = m_Packet->length - kInnerStart;
    uint8_t innerId = inner[0];
    if (innerId == kIdTimestamp)
    {
        // The wrapped message can have a time stamp of its own, with the real id again in byte 9,
        // so at least 10 bytes are needed.
        if (innerLength <= 9)
        {
            NetworkError("Malformed relayed message: the time stamp has no message after it");
            return;
        }
        innerId = inner[9];
    }
    switch (innerId)
    {
        case kIdRemoteProcedureCall:
            if (const char* error = m_Peer->HandleRpcPacket(inner, innerLength, source))
                NetworkError(FormatString("Error receiving proxy RPC: %s", error));
            return;
        case kIdDisconnectionNotification:
            NetworkInfo(FormatString("A proxied client has disconnected from this server. Player ID %d, IP %s",
                                     FindPlayerId(source), source.ToString().c_str()));
            RemovePlayer(source);
            return;
        case kNetworkStateUpdate:
        case kNetworkInitialState:
            NetworkVerbose(FormatString("State update from client %s, through proxy", source.ToString().c_str()));
            m_Scratch = BitStream(inner, innerLength);
            ReceiveState(source);
            return;
        case kNetworkClientInit:
        {
            // Read through a stream of its own, just for the log, because AcceptClient reads
            // m_Scratch from the id byte onwards.
            BitStream init(inner, innerLength);
            uint8_t skipped = 0;
            uint32_t version = 0;
            if (ReadByte(init, skipped) && UnpackUInt32(version, init))
                NetworkVerbose(FormatString("Proxy version %d", int(version)));
            m_Scratch = BitStream(inner, innerLength);
            AcceptClient(source);
            return;
        }
        default:
            NetworkError(FormatString("Unhandled relayed message %d from %s", int(innerId), source.ToString().c_str()));
            return;
    }
}

void NetworkManager::ProcessNatResult(uint8_t identifier)
{
    BitStream stream(m_Packet->data, m_Packet->length);
    uint8_t id = 0;
    ReadByte(stream, id);
    const core::string facilitator = m_FacilitatorAddress.ToString();
    // Puts eight bytes together with the highest first, independent of the machine's byte order:
    // {0,0,0,0,0,0,1,2} gives 258. It reads on from the shared stream, so it has to be called
    // once, right after the id byte.
    auto readGuid = [&]() {
        uint8_t bytes[8] = {};
        stream.ReadBytes(bytes, 8);
        uint64_t guid = 0;
        for (uint8_t byte : bytes)
            guid = (guid << 8) | byte;
        return GuidText(guid);
    };
    switch (identifier)
    {
        case kIdNatTargetNotConnected:
            ErrorString(FormatString("NAT target %s not connected to NAT facilitator %s\n", readGuid().c_str(),
                                     facilitator.c_str()));
            SendFailureEvent(identifier);
            return;
        case kIdNatConnectionToTargetLost:
            ErrorString(FormatString("Connection to target %s lost\n", readGuid().c_str()));
            SendFailureEvent(identifier);
            return;
        case kIdNatPunchthroughFailed:
        {
            bool initiated = false;
            // Both sides of a failed punch get this packet. Only the side that started it reports
            // a failed connection to game objects, the other one just logs it.
            stream.ReadBit(initiated);
            const core::string source = GuidText(m_Packet->guid);
            if (initiated)
            {
                ErrorString(FormatString("Initiating NAT punchthrough attempt to target %s failed\n", source.c_str()));
                SendFailureEvent(identifier);
            }
            else
                ErrorString(FormatString("Receiving NAT punchthrough attempt from target %s failed\n", source.c_str()));
            return;
        }
        // Stands for kIdNatPunchthroughSucceeded, the last of the four ids that ProcessPacket
        // sends here. In this packet the flag is a whole byte and not a single bit.
        default:
        {
            uint8_t initiated = 0;
            ReadByte(stream, initiated);
            const SystemAddress sender = m_Packet->systemAddress;
            // The side that was called only logs the success and waits, and the side that asked
            // opens the connection.
            if (initiated == 0)
            {
                NetworkInfo(FormatString("Successfully accepted NAT punchthrough connection from %s\n",
                                         sender.ToString().c_str()));
                return;
            }
            NetworkInfo(FormatString("Successfully performed NAT punchthrough to %s\n", sender.ToString().c_str()));
            // The punch has only opened the way, so a normal connection follows. When it is
            // accepted, OnConnectionAccepted sends the client init to this address.
            m_ServerAddress = sender;
            if (!m_Peer->BeginConnect(sender.HostText().c_str(), sender.port, m_ServerPassword.c_str(),
                                      uint32_t(m_ServerPassword.size()), 12, 500, 0))
                ErrorString("Failed to connect. This is caused by an incorrect parameters, internal error or too many "
                            "existing connections.");
            return;
        }
    }
}
