#pragma once

// Global manager 14: the master server client. A running server registers
// itself as a host under a game type (one row of eight cells in the master
// server's table of that game type) over the network manager's peer, and
// keeps the row up to date; clients ask for a game type's hosts over this
// manager's own peer, opened on demand and closed when idle. Results reach
// scripts as "OnMasterServerEvent", "OnFailedToConnectToMasterServer" and
// "OnDisconnectedFromMasterServer".

#include <cstdint>

#include "Platform/PeerTransport/LightweightDatabase.h"
#include "Platform/PeerTransport/SystemAddress.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Objects/GameManager.h"

class RakPeer;
struct Packet;

inline constexpr uint16_t kDefaultMasterServerPort = 23466;

// One host of a host list.
struct HostData
{
    int32_t useNat = 0;
    core::string gameType;
    core::string gameName;
    int32_t connectedPlayers = 0;
    int32_t playerLimit = 0;
    dynamic_array<core::string> addresses{kMemNetworkTransport};
    int32_t port = 0;
    bool passwordProtected = false;
    core::string comment;
    core::string hostIdentifier;
};

// The results scripts receive with "OnMasterServerEvent".
enum MasterServerEvent : int32_t
{
    kRegistrationFailedGameType = 0,
    kRegistrationFailedGameName = 1,
    kRegistrationFailedNoServer = 2,
    kRegistrationSucceeded = 3,
    kHostListReceived = 4,
};

class MasterServerInterface : public GlobalGameManager
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    static constexpr int kCellCount = 8;

    MasterServerInterface(MemLabelId label, ObjectCreationMode mode);
    ~MasterServerInterface() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    void FrameUpdate() override;
    void ApplicationQuit() override;

    void RegisterHost(const char* gameType, const char* gameName, const char* comment);
    void SendHostUpdate();
    void UnregisterHost();
    void QueryHostList(const char* gameType);
    void ProcessPacket(Packet& packet);
    bool BuildHostRow(const core::string& gameName, const core::string& comment);
    bool EnsureNetworkPeerConnected();

    // The network manager's disconnect: unregister, close the own peer (200 ms), detach the registration plug-in.
    void OnNetworkDisconnect();

    SystemAddress GetAddress() const { return m_Address; }
    void SetAddress(SystemAddress address) { m_Address = address; }
    const dynamic_array<HostData>& GetHostList() const { return m_Hosts; }
    int32_t GetHostIdentifier() const { return m_HostIdentifier; }
    bool IsRegistered() const { return m_Registered; }
    bool IsQueryWaiting() const { return m_QueryWaiting; }
    bool IsRegistrationWaiting() const { return m_RegistrationWaiting; }
    const DatabaseCell* GetRow() const { return m_Row; }
    int32_t GetUpdateInterval() const { return m_UpdateInterval; }
    void SetUpdateInterval(int32_t seconds) { m_UpdateInterval = seconds; }
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }
    RakPeer& GetPeer() { return *m_Peer; }

private:
    bool ResolveAddress();
    bool SendRow();
    void ReadHostList(BitStream& stream);
    void Redirect(BitStream& stream);

    RakPeer* m_Peer = nullptr;
    LightweightDatabaseClient m_QueryClient;
    LightweightDatabaseClient* m_RegistrationClient = nullptr;
    bool m_RegistrationWaiting = false;
    bool m_QueryWaiting = false;
    bool m_HostUpdateWaiting = false;
    core::string m_GameType{kMemNetworkTransport};
    core::string m_GameName{kMemNetworkTransport};
    core::string m_Comment{kMemNetworkTransport};
    dynamic_array<HostData> m_Hosts{kMemNetworkTransport};
    int32_t m_HostIdentifier = -1;
    bool m_Registered = false;
    double m_LastUpdateTime = -1000.0;
    SystemAddress m_Address{0, kDefaultMasterServerPort};
    uint8_t m_Header[3] = {2, 0, 0};
    int32_t m_UpdateInterval = 10;
    DatabaseCell m_Row[kCellCount];
    bool m_DedicatedServer = false;
    double m_LastQueryTime = 0.0;
};

// The manager at table slot 14, or null.
MasterServerInterface* GetMasterServerInterface();
void RegisterClass_MasterServerInterface(class ClassTypeRegistry& registry);
