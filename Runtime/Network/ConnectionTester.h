#pragma once

// One connection test against a connection tester service, over a peer of
// its own: the NAT-type test (mode 1) asks which translation this machine
// sits behind; the public-port test (other modes) asks the tester to reach
// the network manager's listen port. Update, called by every frame of the
// network manager, answers the status: -2 error, -1 not determined yet,
// 2 public address reachable, 3 public address, port blocked, 5 to 8 the
// kinds of translation.

#include <cstdint>

#include "Platform/PeerTransport/NatPlugins.h"
#include "Platform/PeerTransport/SystemAddress.h"

class RakPeer;

class ConnectionTester
{
public:
    static constexpr int32_t kStatusError = -2;
    static constexpr int32_t kStatusUndetermined = -1;
    static constexpr double kTimeoutSeconds = 60.0;

    // Connects to the tester and runs the test of the mode once connected.
    ConnectionTester(SystemAddress tester, int32_t mode, uint16_t ownListenPort);
    ~ConnectionTester();
    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    int32_t Update();
    // The tester reached the listen port: the public-port test is over.
    void ReportReached();

    int32_t GetStatus() const { return m_Status; }
    int32_t GetMode() const { return m_Mode; }
    SystemAddress GetTesterAddress() const { return m_Tester; }
    RakPeer& GetPeer() { return *m_Peer; }

private:
    void StartTest();
    void Finish(int32_t status);

    int32_t m_Status = kStatusUndetermined;
    int32_t m_Mode = 0;
    RakPeer* m_Peer = nullptr;
    NatPunchthroughClient m_Punchthrough;
    NatTypeProbe* m_Detector = nullptr;
    SystemAddress m_Tester;
    double m_StartTime = 0.0;
    uint16_t m_OwnListenPort = 0;
};
