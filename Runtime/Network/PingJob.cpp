#include "Runtime/Network/PingJob.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "Platform/PeerTransport/RakPeer.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
constexpr size_t kEchoSize = 64;
constexpr int kReceiveBufferBytes = 61440;

// The address as IPv4 or IPv6; false for text that is neither.
bool ParseAddress(const char* text, sockaddr_storage& address, socklen_t& length)
{
    std::memset(&address, 0, sizeof(address));
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    if (inet_pton(AF_INET, text, &v4->sin_addr) == 1)
    {
        v4->sin_family = AF_INET;
        length = sizeof(sockaddr_in);
        return true;
    }
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    if (inet_pton(AF_INET6, text, &v6->sin6_addr) == 1)
    {
        v6->sin6_family = AF_INET6;
        length = sizeof(sockaddr_in6);
        return true;
    }
    return false;
}
}

uint16_t InternetChecksum(const uint8_t* bytes, size_t length)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        sum += uint32_t(bytes[i] << 8 | bytes[i + 1]);
    if (length % 2 != 0)
        sum += uint32_t(bytes[length - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return uint16_t(~sum);
}

PingRecord* PingRecord::Create(const char* address)
{
    PingRecord* record = FENRA_NEW(PingRecord, kMemNetworkTransport)();
    record->m_Address.assign(address != nullptr ? address : "");
    return record;
}

void PingRecord::Release()
{
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
        FENRA_DELETE(this, kMemNetworkTransport);
}

int32_t PingRecord::GetTime()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Time;
}

bool PingRecord::IsDone()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Done;
}

core::string PingRecord::GetAddress()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Address;
}

void PingRecord::Finish(int32_t time)
{
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Time = time;
        m_Done = true;
    }
    Release();
}

void PingRecord::Run(void* userData)
{
    auto* record = static_cast<PingRecord*>(userData);
    core::string text;
    {
        Mutex::AutoLock lock(record->m_Mutex);
        record->m_Time = -1;
        record->m_Done = false;
        text = record->m_Address;
    }
    if (text.empty())
    {
        ErrorString("No IP present in PingTime structure.");
        return record->Finish(-1);
    }
    sockaddr_storage address;
    socklen_t addressLength = 0;
    if (!ParseAddress(text.c_str(), address, addressLength))
    {
        ErrorString("Incorrectly formatted IP address.");
        return record->Finish(-1);
    }
    const bool v6 = address.ss_family == AF_INET6;
    if (v6 && IN6_IS_ADDR_V4MAPPED(&reinterpret_cast<sockaddr_in6*>(&address)->sin6_addr))
    {
        ErrorString("Ping address is IPv4 mapped to IPv6, but we do not handle mapped addresses.");
        return record->Finish(-1);
    }
    const int protocol = v6 ? int(IPPROTO_ICMPV6) : int(IPPROTO_ICMP);
    const int handle = socket(v6 ? AF_INET6 : AF_INET, SOCK_DGRAM, protocol);
    if (handle < 0)
    {
        ErrorString("Cannot open socket");
        return record->Finish(-1);
    }
    const timeval timeout = {1, 0};
    if (setsockopt(handle, SOL_SOCKET, SO_RCVBUF, &kReceiveBufferBytes, sizeof(kReceiveBufferBytes)) != 0 ||
        setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0)
    {
        ErrorString("Ping: Error setting socket options");
        close(handle);
        return record->Finish(-1);
    }
    if (connect(handle, reinterpret_cast<sockaddr*>(&address), addressLength) != 0)
    {
        std::fprintf(stderr, "Ping: Error during connect\n");
        close(handle);
        return record->Finish(-1);
    }
    uint8_t echo[kEchoSize] = {};
    echo[0] = v6 ? 128 : 8;
    std::memset(echo + 8, 'X', kEchoSize - 9);
    if (!v6)
    {
        const uint16_t checksum = InternetChecksum(echo, kEchoSize);
        echo[2] = uint8_t(checksum >> 8);
        echo[3] = uint8_t(checksum);
    }
    const uint64_t sent = RakNetMilliseconds();
    int32_t time = -1;
    if (send(handle, echo, kEchoSize, 0) != ssize_t(kEchoSize))
        std::fprintf(stderr, "Ping: Error sending ICMP packet\n");
    else
    {
        uint8_t answer[kEchoSize];
        const ssize_t received = recv(handle, answer, sizeof(answer), 0);
        if (received < 0)
            std::fprintf(stderr, "Ping: Error receiving ICMP packet response. Possibly a timeout.\n");
        else if (received == 0)
            std::fprintf(stderr, "Ping: Nothing to receive\n");
        else
            time = int32_t(RakNetMilliseconds() - sent);
    }
    if (close(handle) != 0)
        std::fprintf(stderr, "Ping: Error closing socket\n");
    record->Finish(time);
}
