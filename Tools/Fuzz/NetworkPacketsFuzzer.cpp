// Feeds arbitrary bytes as one packet from a connected client to a network
// manager running as a server, over the peer transport on the loopback
// address: the server's peer queues it and the manager handles it (client
// init, state, remote calls through the peer's call reader to the manager's
// handlers, ...). A marker call sent after each packet on the same ordered
// channel tells that the packet was handled. Every input must be handled or
// refused, never crash, hang or read past the packet.

#include <cstddef>
#include <cstdint>

#include "Platform/PeerTransport/RakPeer.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Tools/Fuzz/FuzzSupport.h"

namespace
{
constexpr const char* kMarkerCall = "FuzzPacketHandled";
constexpr uint64_t kWaitMs = 5000;

NetworkManager* s_Server = nullptr;
RakPeer* s_Client = nullptr;
SystemAddress s_ServerAddress;
bool s_MarkerSeen = false;

void OnMarker(RpcParameters&)
{
    s_MarkerSeen = true;
}

// Runs the server's frame and empties the client's queue until the condition holds or the wait ends.
template<typename Condition>
bool PumpUntil(Condition condition)
{
    const uint64_t end = RakNetMilliseconds() + kWaitMs;
    while (!condition())
    {
        if (RakNetMilliseconds() > end)
            return false;
        s_Server->FrameUpdate();
        while (Packet* packet = s_Client->TakeRawPacket())
            s_Client->ReleasePacket(packet);
        RakNetSleep(1);
    }
    return true;
}

// A client connected to the server (again, when a packet made the server drop it).
bool Connect()
{
    if (s_Client != nullptr && s_Client->HasConnection(s_ServerAddress, false, false))
        return true;
    if (s_Client != nullptr)
        RakNetworkFactory::DestroyPeer(s_Client);
    s_Client = RakNetworkFactory::CreatePeer();
    return s_Client->Open(1, 1, 0, -99999) && s_Client->BeginConnect("127.0.0.1", s_ServerAddress.port, "", 0, 10, 100, 0) &&
           PumpUntil([] { return s_Client->HasConnection(s_ServerAddress, false, false); });
}
}

void FuzzTargetInitialize()
{
    RegisterAllClasses();
    GetClassTypeRegistry().AssignRuntimeTypeIndices();
    s_Server = static_cast<NetworkManager*>(Object::ProduceObject(
        NetworkManager::s_ClassTypeRecord, &NetworkManager::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    SetGameManagerAt(kNetworkManagerSlot, s_Server);
    if (!s_Server->InitializeServer(4, 0, ""))
        __builtin_trap();
    s_Server->GetPeer().RegisterRpc(kMarkerCall, &OnMarker, nullptr);
    s_ServerAddress = s_Server->GetPeer().GetOwnAddress();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 65536)
        return 0;
    if (!Connect())
        __builtin_trap();  // the loopback connection itself failed: no input is to blame
    s_MarkerSeen = false;
    const BitStream packet(data, static_cast<uint32_t>(size));
    s_Client->SendStream(packet, kHighPriority, kReliableOrdered, 0, s_ServerAddress, false);
    s_Client->CallRpc(kMarkerCall, nullptr, kHighPriority, kReliableOrdered, 0, s_ServerAddress, false, nullptr);
    // A packet that made the server drop the client leaves no marker to wait for.
    PumpUntil([] { return s_MarkerSeen || !s_Client->HasConnection(s_ServerAddress, false, false); });
    return 0;
}
