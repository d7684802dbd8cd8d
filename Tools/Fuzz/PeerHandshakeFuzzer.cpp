// Feeds arbitrary handshake messages to a listening peer from a raw ENet
// link: each input is a series of messages (a length byte, then that many
// bytes) sent in order on the handshake channel of a fresh link, followed by
// a well-formed connection request. The peer must answer that request (an
// acceptance, a refusal or a dropped link) or stay silent where the messages
// left the link refused or taken by another guid, and never crash, hang or
// read past a message.

#include <enet/enet.h>

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <string>

#include "Platform/PeerTransport/RakPeer.h"
#include "Tools/Fuzz/FuzzSupport.h"

namespace
{
constexpr uint8_t kHandshakeChannel = 1;
constexpr uint64_t kAnswerWaitMs = 200;
// Long enough for the peer's worker, which sleeps 1 ms between passes, to drop a closed link.
constexpr uint64_t kCloseWaitMs = 5;
const char kPassword[] = "fuzz";

RakPeer* s_Server = nullptr;
ENetHost* s_Client = nullptr;
ENetAddress s_ServerAddress;

// Serves the client host until an event ends the wait or the time is up, emptying the server's queue.
template<typename OnEvent>
void ServeClient(uint64_t waitMs, OnEvent onEvent)
{
    const uint64_t end = RakNetMilliseconds() + waitMs;
    while (RakNetMilliseconds() < end)
    {
        while (Packet* packet = s_Server->TakeRawPacket())
            s_Server->ReleasePacket(packet);
        ENetEvent event;
        while (enet_host_service(s_Client, &event, 1) > 0)
        {
            const bool done = onEvent(event);
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
            if (done)
                return;
        }
    }
}

std::string ValidRequest()
{
    std::string request(1, '\x01');
    request.append(8, '\x42');
    request += char(sizeof(kPassword) - 1);
    request += kPassword;
    return request;
}
}

void FuzzTargetInitialize()
{
    s_Server = RakNetworkFactory::CreatePeer();
    if (!s_Server->Open(4, 1, 0, 0))
        __builtin_trap();
    s_Server->SetAcceptPassword(kPassword, sizeof(kPassword) - 1);
    enet_address_set_host(&s_ServerAddress, "127.0.0.1");
    s_ServerAddress.port = s_Server->GetOwnAddress().port;
    s_Client = enet_host_create(nullptr, 1, 2, 0, 0);
    if (s_Client == nullptr)
        __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    ENetPeer* link = enet_host_connect(s_Client, &s_ServerAddress, 2, 0);
    if (link == nullptr)
        __builtin_trap();
    bool connected = false;
    ServeClient(kAnswerWaitMs, [&](const ENetEvent& event) { return connected = event.type == ENET_EVENT_TYPE_CONNECT; });
    if (!connected)
        __builtin_trap();  // the loopback link itself failed: no input is to blame

    for (size_t at = 0; at < size;)
    {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        enet_peer_send(link, kHandshakeChannel, enet_packet_create(data + at + 1, length, ENET_PACKET_FLAG_RELIABLE));
        at += 1 + length;
    }
    const std::string request = ValidRequest();
    enet_peer_send(link, kHandshakeChannel, enet_packet_create(request.data(), request.size(), ENET_PACKET_FLAG_RELIABLE));
    ServeClient(kAnswerWaitMs, [](const ENetEvent& event) {
        return event.type == ENET_EVENT_TYPE_DISCONNECT ||
               (event.type == ENET_EVENT_TYPE_RECEIVE && event.channelID == kHandshakeChannel);
    });

    // The link goes, and the server forgets it, before the next input.
    enet_peer_disconnect_now(link, 0);
    ServeClient(kCloseWaitMs, [](const ENetEvent&) { return false; });
    return 0;
}
