#pragma once

// Global manager 13: the engine's legacy high-level networking over one peer
// of the transport kit. This machine is a server, the client of one server,
// or neither. The manager keeps the connected players, answers the
// connection handshake, hands out view-id batches, relays and buffers remote
// calls, synchronises network views at the send rate and tells scripts what
// happens through engine messages. It runs in the network-update phase of
// the frame and stops its connections when the application quits.
//
// Everything a peer sends is untrusted: every field is read with its length
// checked, and a message that does not read whole is refused and logged.

#include <cstdint>

#include "Platform/PeerTransport/BitStream.h"
#include "Platform/PeerTransport/SystemAddress.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Network/NetworkPlayerRecord.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/ViewIdAllocator.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Serialization/PPtr.h"
#include "Runtime/Utilities/GUID.h"

class ConnectionTester;
class GameObject;
class NatPunchthroughClient;
class NetworkView;
class PingRecord;
class RakPeer;
class ScriptBehaviour;
struct Packet;
struct RpcParameters;

enum NetworkPeerType : int32_t
{
    kNetworkDisconnected = 0,
    kNetworkServer = 1,
    kNetworkClient = 2,
};

// The manager's own packet identifiers.
enum NetworkMessageId : uint8_t
{
    kNetworkStateUpdate = 127,
    kNetworkInitialState = 128,
    kNetworkClientWelcome = 129,
    kNetworkRemoveRpcsRequest = 130,
    kNetworkClientInit = 131,
    kNetworkProxyAddressedMessage = 132,
    kNetworkProxyClientInit = 133,
    kNetworkProxyForward = 134,
    kNetworkProxyRelayed = 135,
    kNetworkProxyServerInit = 136,
};

// The names of the engine's own remote calls.
inline constexpr const char* kRpcNetworkInstantiate = "__RPCNetworkInstantiate";
inline constexpr const char* kRpcReceiveViewIDBatch = "__RPCReceiveViewIDBatch";
inline constexpr const char* kRpcRequestViewIDBatch = "__RPCRequestViewIDBatch";
inline constexpr const char* kRpcNetworkDestroy = "__RPCNetworkDestroy";

inline constexpr uint16_t kDefaultFacilitatorPort = 50005;
inline constexpr uint16_t kDefaultConnectionTesterPort = 10737;
inline constexpr uint16_t kDefaultProxyPort = 10746;
// The hosts that an unresolved (0) master-server or proxy address stands for: this machine, so that nothing
// leaves it unless a script names another service.
inline constexpr const char* kDefaultMasterServerHost = "127.0.0.1";
inline constexpr const char* kDefaultProxyHost = "127.0.0.1";

// One entry of the asset map: a prefab's GUID and the prefab.
struct NetworkAssetEntry
{
    static const char* GetTypeString() { return "pair"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    GUID first = {};
    PPtr<GameObject> second;
};

// The asset map as a "map" of pairs, kept sorted by GUID (word by word); a repeated GUID keeps its last prefab.
struct NetworkAssetMap
{
    static const char* GetTypeString() { return "map"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Insert(const GUID& guid, PPtr<GameObject> prefab);
    const NetworkAssetEntry* Find(const GUID& guid) const;

    dynamic_array<NetworkAssetEntry> entries{kMemNetworkTransport};
};

// A call the server keeps for players that join later.
struct BufferedRpc
{
    core::string name;
    NetworkViewID viewID;
    int32_t playerId = -1;
    uint32_t group = 0;
    BitStream* arguments = nullptr;
};

class NetworkManager : public GlobalGameManager
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    NetworkManager(MemLabelId label, ObjectCreationMode mode);
    ~NetworkManager() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    void ResetToDefaults() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;
    // The network-update phase; the quit path.
    void FrameUpdate() override;
    void ApplicationQuit() override;

    // Starting: a server listening on the port for at most maxConnections
    // clients, or a client peer with room for its server, the facilitator
    // and the proxy. False (logged) when the peer cannot open.
    bool InitializeServer(int32_t maxConnections, uint16_t listenPort, const char* password);
    bool StartClient(uint16_t localPort);
    // 0 when the attempt started, -2 when the proxy could not be tried, -3 when the server could not.
    int32_t ConnectTo(const char* host, uint16_t port, const char* password);
    void Disconnect(uint32_t noticeWaitMs, bool resetSecurity);

    void ProcessPacket(uint8_t identifier);
    void AcceptClient(SystemAddress relayedAddress);
    void ReceiveWelcome();
    void RemovePlayer(SystemAddress address);
    void LoseServer(int32_t reason);
    int32_t FindPlayerId(SystemAddress address) const;
    NetworkPlayerRecord* FindPlayer(SystemAddress address);
    NetworkPlayerRecord* FindPlayerById(int32_t playerId);
    bool IsPlayerInSendGroup(SystemAddress address, uint32_t group) const;
    int32_t AllocateInitialIndex();

    // Remote calls.
    void SendRpcToPlayers(const char* name, const BitStream* arguments, int priority, SystemAddress excluded,
                          const uint64_t* timestamp, uint32_t group);
    void RelayRpc(const char* name, int32_t mode, const NetworkViewID& viewID, uint32_t group,
                  const uint64_t* timestamp, SystemAddress sender, const BitStream& arguments);
    void BufferRpc(const char* name, int32_t playerId, const NetworkViewID& viewID, uint32_t group,
                   const BitStream& arguments);
    void SendBufferedRpcs(const NetworkPlayerRecord& player);
    void RemoveRpcs(int32_t playerId, const NetworkViewID& viewID, uint32_t groupMask);
    bool InvokeRpcMethod(ScriptBehaviour& behaviour, ScriptingMethodPtr method, BitStream& arguments,
                         const NetworkViewID& viewID, SystemAddress sender, double timestamp);

    // Views.
    void AddView(NetworkView& view);
    void RemoveView(NetworkView& view);
    // The view with all three words equal, searching the synchronised views first; null (logged) when none.
    NetworkView* FindView(const NetworkViewID& viewID);
    void ReceiveState(SystemAddress sender);
    // Clones a prefab of the asset map on every machine, and destroys a view's object on every machine.
    GameObject* InstantiateFromStream(BitStream& arguments, SystemAddress sender, double timestamp);
    // Asks the server for one more batch of view ids (a client).
    bool RequestViewIDBatch();

    // Connectivity aids.
    // An address with IPv4 part 0 becomes the default host's; false (the error logged) when it does not resolve.
    bool ResolveDefaultHost(SystemAddress& address, const char* defaultHost, const char* error) const;
    void ChangeFacilitator(SystemAddress address);
    void SetPreviousMasterServerAddress(SystemAddress address) { m_PreviousMasterServerAddress = address; }
    bool IsNatPluginAttached() const { return m_NatPluginAttached; }
    // The listen port of a running peer, else 0.
    uint16_t GetListenPort() const;
    void SetFacilitatorAddress(SystemAddress address) { m_FacilitatorAddress = address; }
    void SetProxy(SystemAddress address, bool use, const char* password);
    // Punch-through through the facilitator to the target peer, then connecting to it (a client).
    bool ConnectThroughNat(uint64_t targetGuid, const char* password);
    // Starts a connection test of the mode (1 NAT type, other values the public port) against the tester address.
    void StartConnectionTest(int32_t mode);
    void SetConnectionTesterAddress(SystemAddress address) { m_ConnectionTesterAddress = address; }
    int32_t GetConnectionTesterStatus() const { return m_ConnectionTesterStatus; }
    ConnectionTester* GetConnectionTester() const { return m_ConnectionTester; }
    // Waits for a pong from the NAT target for at most 5 seconds, then connects to whoever answered.
    void WaitForNatTarget(const char* password);
    bool IsWaitingForNatTarget() const { return m_WaitingForNatTarget; }
    uint16_t GetRelayPort() const { return m_RelayPort; }
    // Queues an echo to the record's address; the frame update runs one at a time on a job worker.
    void QueuePing(PingRecord* record);
    size_t GetQueuedPingCount() const { return m_PingQueue.size(); }
    // Waits for the running ping (the quit path, tests).
    void WaitForPing();

    // Logging by "m_DebugLevel": errors of this manager (suppressed below 0), level-1 and level-2 lines.
    void NetworkError(const core::string& text) const;
    void NetworkInfo(const core::string& text) const;
    void NetworkVerbose(const core::string& text) const;

    NetworkPeerType GetPeerType() const { return m_PeerType; }
    int32_t GetPlayerId() const { return m_PlayerId; }
    int32_t GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int32_t level) { m_DebugLevel = level; }
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate) { m_Sendrate = rate; }
    float GetLastSendTime() const { return m_LastSendTime; }
    bool IsMessageQueueRunning() const { return m_MessageQueueRunning; }
    void SetMessageQueueRunning(bool running) { m_MessageQueueRunning = running; }
    RakPeer& GetPeer() { return *m_Peer; }
    BitStream& GetScratchStream() { return m_Scratch; }
    const dynamic_array<NetworkPlayerRecord>& GetPlayers() const { return m_Players; }
    const dynamic_array<BufferedRpc>& GetBufferedRpcs() const { return m_BufferedRpcs; }
    const dynamic_array<NetworkView*>& GetAllViews() const { return m_AllViews; }
    ViewIdAllocator& GetViewIdAllocator() { return m_ViewIds; }
    uint32_t GetInitialIndexCount() const { return uint32_t(m_InitialIndices.size()); }
    SystemAddress GetServerAddress() const { return m_ServerAddress; }
    SystemAddress GetProxyAddress() const { return m_ProxyAddress; }
    bool IsUsingProxy() const { return m_UseProxy; }
    uint32_t GetSendEnabledGroups() const { return m_SendEnabledGroups; }
    int32_t GetMaxConnections() const { return m_MaxConnections; }
    const NetworkAssetMap& GetAssetToPrefab() const { return m_AssetToPrefab; }
    // The inverse map is rebuilt as after a load.
    void AddAssetToPrefab(const GUID& guid, PPtr<GameObject> prefab);
    // The prefab's GUID in the asset map; false when it is not there.
    bool FindAssetGUID(int32_t prefabInstanceID, GUID& guid) const;

private:
    void OnConnectionAccepted(SystemAddress sender);
    void ProcessRelayed();
    void ProcessProxyServerInit();
    void ProcessNatResult(uint8_t identifier);
    void SendProxyClientInit(SystemAddress proxy);
    void DestroyConnectionTester();
    void OnConnectionLost(SystemAddress sender, uint8_t identifier);
    void SendFailureEvent(int32_t identifier);
    void SendStateUpdates();
    void ResetAfterDisconnect();
    void RegisterEngineRpcs();

    static void OnRequestViewIDBatch(RpcParameters& parameters);
    static void OnReceiveViewIDBatch(RpcParameters& parameters);
    static void OnNetworkInstantiate(RpcParameters& parameters);
    static void OnNetworkDestroy(RpcParameters& parameters);

    bool m_MessageQueueRunning = true;
    float m_Sendrate = 15.0f;
    float m_LastSendTime = -1.0f;
    NetworkPeerType m_PeerType = kNetworkDisconnected;
    int32_t m_PlayerId = -1;
    int32_t m_HighestPlayerId = 0;
    RakPeer* m_Peer = nullptr;
    Packet* m_Packet = nullptr;
    BitStream m_Scratch;
    SystemAddress m_ServerAddress;
    core::string m_ServerPassword{kMemNetworkTransport};
    uint64_t m_NatTargetGuid = 0;
    SystemAddress m_NatTargetAddress;
    dynamic_array<BufferedRpc> m_BufferedRpcs{kMemNetworkTransport};
    dynamic_array<NetworkView*> m_SyncedViews{kMemNetworkTransport};
    dynamic_array<NetworkView*> m_OtherViews{kMemNetworkTransport};
    dynamic_array<NetworkView*> m_AllViews{kMemNetworkTransport};
    dynamic_array<NetworkPlayerRecord> m_Players{kMemNetworkTransport};
    int32_t m_DebugLevel = 0;
    ViewIdAllocator m_ViewIds;
    uint32_t m_SendEnabledGroups = 0;
    SystemAddress m_FacilitatorAddress;
    bool m_WaitingForNatTarget = false;
    double m_NatWaitStart = 0.0;
    SystemAddress m_PreviousMasterServerAddress;
    SystemAddress m_PreviousFacilitatorAddress;
    dynamic_array<bool> m_InitialIndices{kMemNetworkTransport};
    bool m_NatPluginAttached = false;
    NatPunchthroughClient* m_NatPunchthrough = nullptr;
    ConnectionTester* m_ConnectionTester = nullptr;
    int32_t m_ConnectionTesterStatus = -1;
    SystemAddress m_ConnectionTesterAddress;
    int32_t m_MaxConnections = 0;
    dynamic_array<PingRecord*> m_PingQueue{kMemNetworkTransport};
    JobWaitHandle m_PingJob;
    SystemAddress m_ProxyAddress;
    bool m_UseProxy = false;
    core::string m_ProxyPassword{kMemNetworkTransport};
    uint16_t m_RelayPort = 0;
    // The asset map and its inverse by prefab instance id.
    NetworkAssetMap m_AssetToPrefab;
    dynamic_array<std::pair<int32_t, GUID>> m_PrefabToAsset{kMemNetworkTransport};
};

// The manager at table slot 13, or null.
NetworkManager* GetNetworkManager();
// Every live game object active in the hierarchy gets the message with its int argument (or none).
void SendNetworkMessage(const struct EngineMessage& message, int32_t argument);

void RegisterClass_NetworkManager(class ClassTypeRegistry& registry);
