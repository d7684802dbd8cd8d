/*
 * Publishes a running server as a row in the master server's table and fetches other hosts' rows
 * for clients. Registration travels over the network manager's peer and queries over m_Peer, but
 * both use m_Address and m_GameType. If no connection exists, a call stores its arguments, starts
 * connecting and sets a waiting flag; ProcessPacket repeats the call once the connection is
 * accepted. FrameUpdate drives the periodic row updates, drains m_Peer and closes it when idle.
 */
#include "Runtime/Network/MasterServerInterface.h"

#include <cstring>

#include "Platform/Host/Clock.h"
#include "Platform/PeerTransport/InterfaceAddresses.h"
#include "Platform/PeerTransport/RakPeer.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Misc/InputManager.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Utilities/StringFormat.h"

// constinit makes the record a compile-time constant, so other static initialisers can refer to it
// whatever order they run in.
constinit ClassTypeRecord MasterServerInterface::s_ClassTypeRecord{.base = &GlobalGameManager::s_ClassTypeRecord,
                                                                   .factory = &ObjectFactory<MasterServerInterface>,
                                                                   .className = "MasterServerInterface",
                                                                   .module = "Core",
                                                                   .persistentTypeID = 155,
                                                                   .size = sizeof(MasterServerInterface)};

void RegisterClass_MasterServerInterface(ClassTypeRegistry& registry)
{
    registry.RegisterClass(ClassRegistration{&MasterServerInterface::s_ClassTypeRecord, nullptr, nullptr, nullptr});
}

MasterServerInterface* GetMasterServerInterface()
{
    return static_cast<MasterServerInterface*>(GetGameManagerAt(kMasterServerInterfaceSlot));
}

namespace
{
// The index here is the cell index used throughout: kCellKinds, m_Row and the numbers in
// BuildHostRow follow the same order, and a reply holds cell i in column i + 4. Reordering one
// means reordering them all.
constexpr const char* kCellNames[MasterServerInterface::kCellCount] = {
    "NAT", "Game name", "Connected players", "Player limit", "Password protected", "IP address", "Port", "Comment"};
constexpr DatabaseCell::Kind kCellKinds[MasterServerInterface::kCellCount] = {
    DatabaseCell::kNumber, DatabaseCell::kText,  DatabaseCell::kNumber, DatabaseCell::kNumber,
    DatabaseCell::kNumber, DatabaseCell::kBytes, DatabaseCell::kNumber, DatabaseCell::kText};
constexpr size_t kAddressSlot = 16;
constexpr size_t kMaxInterfaces = 10;
// Seconds that must pass after a sent row before RegisterHost acts again. m_LastUpdateTime starts
// at -1000 so that the first call is not held back.
constexpr double kMinimumUpdateGap = 2.0;
constexpr double kIdleQueryPeerSeconds = 20.0;
constexpr const char* kMasterServerResolveError =
    "Cannot resolve master server address, you must be connected to the internet before using it or set the address "
    "to something accessible to you.";

// Reply columns: 0 to 3 are the master server's, then the eight cells, then the host identifier.
enum ReplyColumn : uint32_t
{
    // The first cell, index 0, sits in column 4, so the port, cell 6, is column 10. ReadHostList
    // rejects a table with fewer than kReplyColumnCount columns, which keeps these indexes in
    // range.
    kColumnNat = 4,
    kColumnGameName = 5,
    kColumnConnectedPlayers = 6,
    kColumnPlayerLimit = 7,
    kColumnPasswordProtected = 8,
    kColumnAddresses = 9,
    kColumnPort = 10,
    kColumnComment = 11,
    kColumnHostIdentifier = 12,
    kReplyColumnCount = 13,
};

double Now()
{
    return PlatformHost::GetTimeSinceStartup();
}

void SendMasterServerEvent(const EngineMessage& message, int32_t value)
{
    SendNetworkMessage(message, value);
}

}

MasterServerInterface::MasterServerInterface(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    m_Peer = RakNetworkFactory::CreatePeer();
    m_RegistrationClient = FENRA_NEW(LightweightDatabaseClient, kMemNetworkTransport)();
    // Names and kinds are set once here. BuildHostRow starts from copies of these cells and
    // replaces just their values.
    for (int i = 0; i < kCellCount; ++i)
    {
        m_Row[i].name = kCellNames[i];
        m_Row[i].kind = kCellKinds[i];
        m_Row[i].isEmpty = false;
    }
    // Starts the idle clock of FrameUpdate at creation rather than at time 0.
    m_LastQueryTime = Now();
}

MasterServerInterface::~MasterServerInterface()
{
    // The registration client is plugged into a peer owned by the network manager, which may
    // outlive this object, so it has to be detached before it is deleted. If the network manager
    // is already gone there is no peer left to detach from.
    if (NetworkManager* network = GetNetworkManager(); network != nullptr && m_RegistrationClient->IsAttached())
        network->GetPeer().RemovePlugin(m_RegistrationClient);
    FENRA_DELETE(m_RegistrationClient, kMemNetworkTransport);
    m_Peer->RemovePlugin(&m_QueryClient);
    RakNetworkFactory::DestroyPeer(m_Peer);
}

// Deliberately empty: this class adds no fields of its own to serialization, so addresses, names
// and flags are runtime state.
template<typename TransferFunction>
void MasterServerInterface::TransferFields(TransferFunction&)
{
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(MasterServerInterface, GlobalGameManager)

bool MasterServerInterface::ResolveAddress()
{
    // Without a network manager the address cannot be resolved; callers treat false as a reason to
    // stop before connecting.
    NetworkManager* network = GetNetworkManager();
    return network != nullptr && network->ResolveDefaultHost(m_Address, kDefaultMasterServerHost, kMasterServerResolveError);
}

// Collects the current values into a scratch row, compares it with m_Row and stores it if any cell
// differs. The result says whether something changed: SendHostUpdate uses it to avoid sending an
// identical row, while RegisterHost ignores it and sends regardless.
bool MasterServerInterface::BuildHostRow(const core::string& gameName, const core::string& comment)
{
    NetworkManager* network = GetNetworkManager();
    if (network == nullptr)
        return false;
    dynamic_array<core::string> addresses(kMemNetworkTransport);
    ListInterfaceAddresses(addresses, kMaxInterfaces);
    core::string addressCell(kMemNetworkTransport);
    for (const core::string& address : addresses)
    {
        // Each address fills a whole zero-padded slot, so two addresses make a cell of 32 bytes.
        // Copying at most 15 characters into the zeroed slot guarantees a terminator, and
        // ReadHostList relies on the fixed stride to split the cell again.
        char slot[kAddressSlot] = {};
        std::strncpy(slot, address.c_str(), kAddressSlot - 1);
        addressCell.append(slot, kAddressSlot);
    }
    if (addresses.empty())
        ErrorString("Could not retrieve internal IP address. Host registration failed.");
    // A server that is not dedicated counts its own player. With 3 connected players and a limit
    // of 8 it reports 4 and 9; a dedicated one reports 3 and 8.
    const int32_t self = m_DedicatedServer ? 0 : 1;
    // In cell order. The zeros at 1, 5 and 7 are fillers for the text and byte cells, whose
    // content goes into data below.
    const double numbers[kCellCount] = {network->IsNatPluginAttached() ? 1.0 : 0.0,
                                        0.0,
                                        double(int32_t(network->GetPlayers().size()) + self),
                                        double(network->GetMaxConnections() + self),
                                        network->GetPeer().GetAcceptPassword().empty() ? 0.0 : 1.0,
                                        0.0,
                                        double(network->GetListenPort()),
                                        0.0};
    DatabaseCell now[kCellCount];
    for (int i = 0; i < kCellCount; ++i)
    {
        now[i] = m_Row[i];
        now[i].number = numbers[i];
    }
    now[1].data = gameName;
    now[5].data = addressCell;
    now[7].data = comment;
    bool changed = false;
    for (int i = 0; i < kCellCount; ++i)
        changed = changed || !now[i].SameValue(m_Row[i]);
    if (!changed)
        return false;
    // m_Row now stands for the values last prepared for sending, so a caller that gets true has to
    // send them; the next comparison will not report this change again.
    for (int i = 0; i < kCellCount; ++i)
        m_Row[i] = now[i];
    return true;
}

// True means that a row can be sent right now. False covers both failure and a connection that has
// just been started; in the latter case m_RegistrationWaiting is set and ProcessPacket carries on
// through RegisterHost with the stored names, even if the caller was SendHostUpdate.
bool MasterServerInterface::EnsureNetworkPeerConnected()
{
    NetworkManager* network = GetNetworkManager();
    if (network == nullptr || !ResolveAddress())
        return false;
    RakPeer& peer = network->GetPeer();
    if (peer.IsRunning() && peer.HasConnection(m_Address, false, false))
        return true;
    if (!peer.BeginConnect(m_Address.HostText().c_str(), m_Address.port, "", 0, 12, 500, 0))
    {
        ErrorString("Internal error while attempting to connect to master server\n");
        SendMasterServerEvent(kOnFailedToConnectToMasterServerMessage, -5);
        return false;
    }
    network->NetworkInfo(FormatString("Attempting to connect to master server at %s:%d", m_Address.HostText().c_str(),
                                      int(m_Address.port)));
    // Set after BeginConnect has succeeded, since a failed attempt would bring no packet to clear
    // it, and RegisterHost refuses to run while it is set.
    m_RegistrationWaiting = true;
    return false;
}

bool MasterServerInterface::SendRow()
{
    // While m_HostIdentifier is -1 a null pointer is passed in place of a row id. Once
    // ProcessPacket has received an identifier, later sends name that row.
    const uint32_t rowId = uint32_t(m_HostIdentifier);
    return m_RegistrationClient->PutRow(m_Header, m_GameType.c_str(), m_HostIdentifier != -1 ? &rowId : nullptr, m_Row,
                                        kCellCount, m_Address);
}

// Usually runs twice for one registration: the first call validates, stores the texts and starts
// connecting; the second, made by ProcessPacket on acceptance, finds the connection and sends the
// row. Bad arguments and a missing server are reported to scripts as events.
void MasterServerInterface::RegisterHost(const char* gameType, const char* gameName, const char* comment)
{
    // Returns without an event, so a call made while connecting, or within two seconds of the last
    // sent row, has no effect and does not replace the stored texts.
    if (m_RegistrationWaiting || Now() - m_LastUpdateTime < kMinimumUpdateGap)
        return;
    NetworkManager* network = GetNetworkManager();
    if (gameType == nullptr || gameType[0] == '\0')
    {
        ErrorString("Empty game type given during host registration, aborting");
        SendMasterServerEvent(kOnMasterServerEventMessage, kRegistrationFailedGameType);
        return;
    }
    if (gameName == nullptr || gameName[0] == '\0')
    {
        ErrorString("Empty game name given during host registration, aborting");
        SendMasterServerEvent(kOnMasterServerEventMessage, kRegistrationFailedGameName);
        return;
    }
    // A listen port of 0 is taken to mean that no server is running, as there would be nothing for
    // clients to join.
    if (network == nullptr || network->GetListenPort() == 0)
    {
        ErrorString("It's not possible to register a host until it is running.");
        SendMasterServerEvent(kOnMasterServerEventMessage, kRegistrationFailedNoServer);
        return;
    }
    // Stored before the connection is checked, because the repeated call after acceptance takes
    // its arguments from these members.
    m_GameType.assign(gameType);
    m_GameName.assign(gameName);
    m_Comment.assign(comment != nullptr ? comment : "");
    network->GetPeer().AddPlugin(m_RegistrationClient);
    if (!EnsureNetworkPeerConnected())
        return;
    // The result is ignored on purpose: an explicit registration goes out even if the row equals
    // the last one, for example after a reconnect.
    BuildHostRow(m_GameName, m_Comment);
    m_LastUpdateTime = Now();
    SendRow();
    network->NetworkVerbose(FormatString(
        "Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", %d, %d, %s, \"%s\"",
        network->IsNatPluginAttached() ? "" : "non-", m_GameName.c_str(), int(m_Row[2].number), int(m_Row[3].number),
        m_Row[4].number != 0.0 ? "password protected" : "not password protected", m_Comment.c_str()));
    // Means that a row has been sent, not that the master server has confirmed it; the identifier
    // arrives later in ProcessPacket. The periodic updates in FrameUpdate depend on this flag.
    m_Registered = true;
}

void MasterServerInterface::SendHostUpdate()
{
    NetworkManager* network = GetNetworkManager();
    if (network == nullptr)
        return;
    if (m_HostUpdateWaiting)
    {
        network->NetworkInfo("Still waiting for a master server reponse to another host update, ignoring this update.");
        return;
    }
    // The order matters. BuildHostRow overwrites m_Row, so running it without a connection would
    // record a change that was never sent. An unchanged row returns before m_LastUpdateTime moves,
    // so once the interval has passed FrameUpdate compares again every frame and a change then
    // goes out promptly.
    if (!EnsureNetworkPeerConnected() || !BuildHostRow(m_GameName, m_Comment))
        return;
    m_LastUpdateTime = Now();
    SendRow();
    network->NetworkInfo(m_HostIdentifier != -1
                             ? FormatString("Sent host update to master server with identifier %d", m_HostIdentifier)
                             : core::string("Sent new host update to master server"));
    m_Registered = true;
}

void MasterServerInterface::UnregisterHost()
{
    if (NetworkManager* network = GetNetworkManager())
    {
        RakPeer& peer = network->GetPeer();
        // Deleting the row needs the game type and the identifier, so it has to come before they
        // are reset below. Without a connection or an identifier, just the local state is cleared.
        if (peer.IsRunning() && peer.HasConnection(m_Address, false, false) && m_HostIdentifier != -1)
            m_RegistrationClient->DeleteRow(m_Header, m_GameType.c_str(), uint32_t(m_HostIdentifier), m_Address);
        if (network->GetPeerType() == kNetworkServer)
            peer.RemovePlugin(m_RegistrationClient);
    }
    // Back to -1, so that the next registration is sent without a row id instead of naming the
    // deleted row.
    m_HostIdentifier = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

void MasterServerInterface::OnNetworkDisconnect()
{
    // Comes first because the row is deleted through the registration client, which has to be
    // attached to the network manager's peer still. The detach at the end does not depend on the
    // peer type, unlike the one in UnregisterHost.
    UnregisterHost();
    m_Peer->CloseAll(200, 0, kLowPriority);
    if (NetworkManager* network = GetNetworkManager())
        network->GetPeer().RemovePlugin(m_RegistrationClient);
}

// Asks at once if m_Peer is connected to the master server; otherwise opens the peer as needed,
// starts connecting and leaves the request to ProcessPacket, which calls this again on acceptance.
// The hosts arrive later through ReadHostList.
void MasterServerInterface::QueryHostList(const char* gameType)
{
    // Stamped before the early returns, so even a call that is dropped or rejected postpones the
    // idle close in FrameUpdate.
    m_LastQueryTime = Now();
    if (m_QueryWaiting)
        return;
    if (gameType == nullptr || gameType[0] == '\0')
    {
        ErrorString("Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    // Kept for two later uses: repeating the query after connecting, and filling in the game type
    // of the received hosts, which ReadHostList takes from here and not from the reply.
    m_GameType.assign(gameType);
    if (!ResolveAddress())
        return;
    if (m_Peer->IsRunning() && m_Peer->HasConnection(m_Address, false, false))
    {
        m_QueryClient.RequestTable(m_Header, m_GameType.c_str(), m_Address);
        return;
    }
    // The peer may be running without a connection to this address, in which case it is reused and
    // not opened again.
    if (!m_Peer->IsRunning() && !m_Peer->Open(1, 30, 0, -99999))
    {
        SendMasterServerEvent(kOnFailedToConnectToMasterServerMessage, -2);
        return;
    }
    m_Peer->AddPlugin(&m_QueryClient);
    if (!m_Peer->BeginConnect(m_Address.HostText().c_str(), m_Address.port, "", 0, 12, 500, 0))
    {
        // A full peer is only logged; the other failure also sends scripts an event with the value
        // -3.
        if (m_Peer->CountConnections() >= m_Peer->GetPeerLimit())
            ErrorString("Internal error while connecting to master server. Too many connected peers.");
        else
        {
            ErrorString("Internal error while attempting to connect to master server.");
            SendMasterServerEvent(kOnFailedToConnectToMasterServerMessage, -3);
        }
        return;
    }
    // Blocks further queries until a packet handler or Redirect clears it, so it is set only when
    // a connection attempt is really under way.
    m_QueryWaiting = true;
}

// Replaces the host list with the rows of a reply. A bad row is logged and skipped without losing
// the others, and an unreadable table leaves the list empty. The event goes out in all these
// cases, so scripts receiving it may find no hosts.
void MasterServerInterface::ReadHostList(BitStream& stream)
{
    NetworkManager* network = GetNetworkManager();
    if (network != nullptr)
        network->NetworkInfo("Incoming host list query response from master server.");
    m_Hosts.clear();
    DatabaseTable table;
    if (ReadDatabaseTable(stream, table) && table.columns.size() >= kReplyColumnCount)
    {
        for (uint32_t row = 0; row < table.rowCount; ++row)
        {
            auto cell = [&](uint32_t column) -> const DatabaseCell& { return table.At(row, column); };
            const bool textName = !cell(kColumnGameName).isEmpty && cell(kColumnGameName).kind == DatabaseCell::kText;
            const bool addresses = !cell(kColumnAddresses).isEmpty && !cell(kColumnAddresses).data.empty();
            const bool port = !cell(kColumnPort).isEmpty;
            // The game name, addresses, port and host identifier are required. The name and the
            // identifier must also be of the text kind, and the address data must not be empty.
            const bool identifier =
                !cell(kColumnHostIdentifier).isEmpty && cell(kColumnHostIdentifier).kind == DatabaseCell::kText;
            if (!textName || !addresses || !port || !identifier)
            {
                ErrorString("Received malformed data in the host list from the master server\n");
                continue;
            }
            HostData host;
            host.useNat = int32_t(cell(kColumnNat).number);
            host.gameType = m_GameType;
            host.gameName = cell(kColumnGameName).data;
            host.connectedPlayers = int32_t(cell(kColumnConnectedPlayers).number);
            host.playerLimit = int32_t(cell(kColumnPlayerLimit).number);
            const core::string& list = cell(kColumnAddresses).data;
            // A valid list is a whole number of slots: 32 bytes hold two addresses, while 20 leave
            // a remainder of 4 and are refused. The host is still added in that case, with no
            // addresses.
            if (list.size() % kAddressSlot != 0)
                ErrorString(FormatString("Malformed data inside IP information packet. Size was %f", double(list.size())));
            else
                for (size_t at = 0; at < list.size() && list[at] != '\0'; at += kAddressSlot)
                    host.addresses.push_back(core::string(list.c_str() + at, strnlen(list.c_str() + at, kAddressSlot)));
            host.port = int32_t(cell(kColumnPort).number);
            host.passwordProtected = cell(kColumnPasswordProtected).number != 0.0;
            host.comment = cell(kColumnComment).isEmpty ? core::string() : cell(kColumnComment).data;
            host.hostIdentifier = cell(kColumnHostIdentifier).data;
            m_Hosts.push_back(host);
        }
    }
    else
        ErrorString("Received malformed data in the host list from the master server\n");
    SendMasterServerEvent(kOnMasterServerEventMessage, kHostListReceived);
}

// Moves to another master server and facilitator. Both addresses are unpacked before anything is
// changed, so a malformed packet leaves the current setup as it was. A server then sends its host
// data again, and any other peer type repeats its query.
void MasterServerInterface::Redirect(BitStream& stream)
{
    NetworkManager* network = GetNetworkManager();
    SystemAddress master, facilitator;
    if (network == nullptr || !UnpackAddress(master, stream) || !UnpackAddress(facilitator, stream))
    {
        ErrorString("Malformed redirect from the master server");
        return;
    }
    network->ChangeFacilitator(facilitator);
    // Has to come before m_Address is replaced, as does the copy in old, which the server branch
    // needs to drop the right connection.
    network->SetPreviousMasterServerAddress(m_Address);
    const SystemAddress old = m_Address;
    m_Address = master;
    // These flags described the exchange with the old server. A leftover waiting flag would hold
    // back SendHostUpdate or RegisterHost.
    m_RegistrationWaiting = false;
    m_HostUpdateWaiting = false;
    m_Registered = false;
    if (network->GetPeerType() == kNetworkServer)
    {
        // Drops one connection only, because this peer also carries the game's own players; the
        // other branch may close all of m_Peer.
        network->GetPeer().DropConnection(old, true, 0, kLowPriority);
        LogString(FormatString("Redirecting master server host updates to %s", master.ToString().c_str()));
        LogString(FormatString("Changing facilitator location to %s", facilitator.ToString().c_str()));
        SendHostUpdate();
    }
    else
    {
        LogString(FormatString("Redirecting master server host list queries to %s", master.ToString().c_str()));
        LogString(FormatString("Changing facilitator location to %s", facilitator.ToString().c_str()));
        m_Peer->CloseAll(200, 0, kLowPriority);
        // QueryHostList plugs the client in again when it reconnects, and it returns early while
        // m_QueryWaiting is set, so both are reset before the call.
        m_Peer->RemovePlugin(&m_QueryClient);
        m_QueryWaiting = false;
        // A copy, because QueryHostList assigns its argument to m_GameType and would otherwise be
        // reading from the string it is overwriting.
        const core::string gameType = m_GameType;
        QueryHostList(gameType.c_str());
    }
}

// Reads the id byte and acts on the rest of the stream. FrameUpdate passes in the packets of
// m_Peer; registration runs over the other peer, so branches here check flags and the peer type
// rather than assume which peer a packet came from.
void MasterServerInterface::ProcessPacket(Packet& packet)
{
    const SystemAddress sender = packet.systemAddress;
    NetworkManager* network = GetNetworkManager();
    BitStream stream(packet.data, packet.length);
    uint8_t id = 0;
    stream.ReadBytes(&id, 1);
    switch (id)
    {
        case kIdConnectionRequestAccepted:
        {
            LogString(FormatString("Connected to master server at %s", sender.ToString().c_str()));
            // The waiting flags tell what the connection was opened for. Each is cleared before
            // its call is repeated, since the repeated method would return at once if it were
            // still set.
            if (m_RegistrationWaiting)
            {
                m_RegistrationWaiting = false;
                // Copies again, as RegisterHost assigns its arguments to these same members.
                const core::string type = m_GameType, name = m_GameName, comment = m_Comment;
                RegisterHost(type.c_str(), name.c_str(), comment.c_str());
            }
            if (m_QueryWaiting)
            {
                m_QueryWaiting = false;
                const core::string type = m_GameType;
                QueryHostList(type.c_str());
            }
            if (m_HostUpdateWaiting)
            {
                m_HostUpdateWaiting = false;
                SendHostUpdate();
            }
            return;
        }
        case kIdConnectionAttemptFailed:
            ErrorString(FormatString("Failed to connect to master server at %s", sender.ToString().c_str()));
            SendMasterServerEvent(kOnFailedToConnectToMasterServerMessage, kIdConnectionAttemptFailed);
            m_RegistrationWaiting = false;
            m_HostUpdateWaiting = false;
            m_Registered = false;
            return;
        case kIdAlreadyConnected:
            ErrorString("Already connected to the master server, the server probably hasn't cleaned up because of an "
                        "abrupt disconnection.");
            SendMasterServerEvent(kOnFailedToConnectToMasterServerMessage, kIdAlreadyConnected);
            m_QueryWaiting = false;
            return;
        case kIdDisconnectionNotification:
            LogString("Disconnected from master server");
            SendMasterServerEvent(kOnDisconnectedFromMasterServerMessage, kIdDisconnectionNotification);
            m_QueryWaiting = false;
            return;
        case kIdConnectionLost:
            // A server recovers by itself: SendHostUpdate reconnects and scripts get no event.
            // Other peer types are told of the loss, and m_QueryWaiting is cleared so that a new
            // query can start.
            if (network != nullptr && network->GetPeerType() == kNetworkServer)
            {
                LogString("Lost connection to master server, reconnecting and resending host info");
                m_RegistrationWaiting = false;
                m_HostUpdateWaiting = false;
                m_Registered = false;
                SendHostUpdate();
            }
            else
            {
                ErrorString("Connection with master server lost");
                SendMasterServerEvent(kOnDisconnectedFromMasterServerMessage, kIdConnectionLost);
                m_QueryWaiting = false;
            }
            return;
        case 22:
            ErrorString("Temporarily banned from the master server");
            SendMasterServerEvent(kOnFailedToConnectToMasterServerMessage, 22);
            return;
        case kIdDatabaseQueryReply:
            ReadHostList(stream);
            return;
        case kIdDatabaseUnknownTable:
            ErrorString("Unkown game type");
            return;
        case kIdDatabaseIncorrectPassword:
            ErrorString("Incorrect master server password");
            return;
        case kIdDatabaseRowId:
        {
            uint32_t identifier = 0;
            if (!UnpackUInt32(identifier, stream))
            {
                ErrorString("Malformed identifier from the master server");
                return;
            }
            LogString(FormatString("Received identifier %u from master server", identifier));
            SendMasterServerEvent(kOnMasterServerEventMessage, kRegistrationSucceeded);
            // Stored as signed so that -1 can mean no identifier; SendRow casts it back to the
            // same unsigned value. An identifier of 4294967295 would therefore read as none.
            m_HostIdentifier = int32_t(identifier);
            return;
        }
        case 201:
            Redirect(stream);
            return;
        case 202:
        {
            uint32_t length = 0;
            // The claimed length is checked against the bits that remain before any memory is
            // reserved. The 64-bit product matters: 536870912 * 8 is 4294967296, which would wrap
            // to 0 in 32 bits and pass.
            if (!UnpackUInt32(length, stream) || uint64_t(length) * 8 > stream.GetNumberOfUnreadBits())
            {
                ErrorString("Malformed message from the master server");
                return;
            }
            if (length >= 1)
            {
                core::string text(kMemNetworkTransport);
                text.resize(length);
                stream.ReadBytes(text.data(), length);
                LogString(FormatString("Message from master server: %s", text.c_str()));
            }
            return;
        }
        default:
            ErrorString(FormatString("Unknown message from master server (%s) %d", sender.ToString().c_str(), int(id)));
            return;
    }
}

void MasterServerInterface::FrameUpdate()
{
    if (m_Peer == nullptr)
        return;
    // Comes before the check of m_Peer because host updates use the network manager's peer and
    // must go on while m_Peer is closed. An interval below 1 turns the periodic updates off, and
    // nothing is sent while a connection is still being made.
    if (m_UpdateInterval >= 1 && m_Registered && Now() - m_LastUpdateTime > m_UpdateInterval && m_GameName.size() >= 2 &&
        !m_RegistrationWaiting)
        SendHostUpdate();
    if (!m_Peer->IsRunning())
        return;
    // Closes the query peer once more than 20 seconds have passed since the last QueryHostList
    // call. A registered host, or one that is connecting, keeps it open.
    if (!m_Registered && !m_RegistrationWaiting && Now() - m_LastQueryTime > kIdleQueryPeerSeconds)
    {
        m_Peer->CloseAll(50, 0, kLowPriority);
        return;
    }
    while (Packet* packet = m_Peer->TakePacket())
    {
        ProcessPacket(*packet);
        // The packet is given back right after handling, so ProcessPacket must copy whatever it
        // wants to keep.
        m_Peer->ReleasePacket(packet);
    }
}

// Puts the address, texts, flags and settings back to the defaults declared in the class, so a
// changed default has to be changed here as well. The row on the master server is not deleted
// here; UnregisterHost does that.
void MasterServerInterface::ApplicationQuit()
{
    m_Peer->CloseAll(100, 0, kLowPriority);
    m_Hosts.clear();
    m_Address = SystemAddress{0, kDefaultMasterServerPort};
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_RegistrationWaiting = false;
    m_QueryWaiting = false;
    m_HostUpdateWaiting = false;
    m_Registered = false;
    m_HostIdentifier = -1;
    m_UpdateInterval = 10;
    m_DedicatedServer = false;
}
