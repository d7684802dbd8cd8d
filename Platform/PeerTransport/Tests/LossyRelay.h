#pragma once

// A UDP relay on the loopback address between one client and a server: what
// the client sends to Port() goes on to the server, and the server's answers
// go back to the client. Each direction drops a share of its datagrams in a
// pattern drawn from a seed (the n-th datagram of a direction meets the same
// fate in every run), and a blackout drops everything while it lasts.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <thread>

class LossyRelay
{
public:
    LossyRelay(uint16_t serverPort, double dropShare, uint32_t seed)
        : m_DropBelow(uint32_t(dropShare * 4294967295.0)), m_ToServerFates(seed), m_ToClientFates(seed ^ 0x9E3779B9u)
    {
        m_ClientSide = OpenSocket();
        m_ServerSide = OpenSocket();
        m_Server.sin_family = AF_INET;
        m_Server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_Server.sin_port = htons(serverPort);
        sockaddr_in bound = {};
        socklen_t length = sizeof(bound);
        getsockname(m_ClientSide, reinterpret_cast<sockaddr*>(&bound), &length);
        m_Port = ntohs(bound.sin_port);
        m_Thread = std::thread([this] { Run(); });
    }
    ~LossyRelay()
    {
        m_Stop = true;
        m_Thread.join();
        close(m_ClientSide);
        close(m_ServerSide);
    }
    LossyRelay(const LossyRelay&) = delete;
    LossyRelay& operator=(const LossyRelay&) = delete;

    uint16_t Port() const { return m_Port; }
    void SetBlackout(bool dark) { m_Blackout = dark; }
    uint32_t DroppedCount() const { return m_Dropped; }

private:
    static int OpenSocket()
    {
        const int handle = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        return handle;
    }
    bool Passes(std::mt19937& fates)
    {
        const bool dropped = fates() < m_DropBelow || m_Blackout;
        m_Dropped += dropped ? 1 : 0;
        return !dropped;
    }
    void Run()
    {
        uint8_t buffer[2048];
        sockaddr_in client = {};
        bool knowsClient = false;
        while (!m_Stop)
        {
            pollfd handles[2] = {{m_ClientSide, POLLIN, 0}, {m_ServerSide, POLLIN, 0}};
            if (poll(handles, 2, 5) <= 0)
                continue;
            if (handles[0].revents & POLLIN)
            {
                socklen_t length = sizeof(client);
                const ssize_t size =
                    recvfrom(m_ClientSide, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&client), &length);
                knowsClient = size >= 0;
                if (size > 0 && Passes(m_ToServerFates))
                    sendto(m_ServerSide, buffer, size_t(size), 0, reinterpret_cast<const sockaddr*>(&m_Server),
                           sizeof(m_Server));
            }
            if (handles[1].revents & POLLIN)
            {
                const ssize_t size = recv(m_ServerSide, buffer, sizeof(buffer), 0);
                if (size > 0 && knowsClient && Passes(m_ToClientFates))
                    sendto(m_ClientSide, buffer, size_t(size), 0, reinterpret_cast<const sockaddr*>(&client),
                           sizeof(client));
            }
        }
    }

    const uint32_t m_DropBelow;
    std::mt19937 m_ToServerFates;
    std::mt19937 m_ToClientFates;
    int m_ClientSide = -1;
    int m_ServerSide = -1;
    sockaddr_in m_Server = {};
    uint16_t m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::atomic<bool> m_Blackout{false};
    std::atomic<uint32_t> m_Dropped{0};
    std::thread m_Thread;
};
