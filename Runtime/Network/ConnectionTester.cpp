/*
 * Runs one test against a remote tester over a private peer and reduces the outcome to a status
 * number. The constructor begins connecting, and the packets that Update takes then drive the
 * rest: an accepted connection leads to StartTest, and a result or a failure leads to Finish.
 * m_Mode doubles as the running flag, so once it is 0 Update just repeats the stored status.
 * Success of the port test comes in from outside through ReportReached.
 */
#include "Runtime/Network/ConnectionTester.h"

#include "Platform/Host/Clock.h"
#include "Platform/PeerTransport/RakPeer.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr uint8_t kIdPublicPortTestRequest = 253;
constexpr uint8_t kIdPublicPortBlocked = 254;

// The tester's NAT types to statuses.
int32_t StatusOfNatType(uint8_t type)
{
    // Indexed by the type byte of the reply: type 0 gives 2, type 1 gives 7 and type 3 gives 5. A
    // byte of 5 or more has no entry and becomes kStatusError.
    constexpr int32_t kStatuses[] = {2, 7, 8, 5, 6};
    return type < 5 ? kStatuses[type] : ConnectionTester::kStatusError;
}
}

ConnectionTester::ConnectionTester(SystemAddress tester, int32_t mode, uint16_t ownListenPort)
    : m_Mode(mode), m_Tester(tester), m_StartTime(PlatformHost::GetTimeSinceStartup()), m_OwnListenPort(ownListenPort)
{
    m_Peer = RakNetworkFactory::CreatePeer();
    m_Detector = FENRA_NEW(NatTypeProbe, kMemNetworkTransport)();
    m_Peer->AddPlugin(m_Detector);
    if (!m_Peer->Open(1, 30, 0, -99999) ||
        !m_Peer->BeginConnect(tester.HostText().c_str(), tester.port, "", 0, 12, 500, 0))
    {
        ErrorString(FormatString("Failed to connect to connection tester at %s", tester.ToString().c_str()));
        // Mode 0 marks the test as over, so Update reports the error at once instead of waiting
        // for the timeout.
        m_Status = kStatusError;
        m_Mode = 0;
    }
}

ConnectionTester::~ConnectionTester()
{
    // The peer still refers to the detector, so it is detached before being deleted, and the peer
    // goes last.
    m_Peer->RemovePlugin(m_Detector);
    FENRA_DELETE(m_Detector, kMemNetworkTransport);
    RakNetworkFactory::DestroyPeer(m_Peer);
}

void ConnectionTester::StartTest()
{
    if (m_Mode == 1)
    {
        LogString("Starting NAT connection test.");
        m_Detector->Start(m_Tester);
        return;
    }
    // The request is the id byte followed by the packed listen port of the network manager, not
    // the port of this peer.
    BitStream request;
    request.WriteBytes(&kIdPublicPortTestRequest, 1);
    PackUInt32(m_OwnListenPort, request);
    m_Peer->SendStream(request, kHighPriority, kReliable, 0, m_Tester, false);
    LogString(FormatString("Connection Tester requesting test on external IP and port %d", int(m_OwnListenPort)));
}

void ConnectionTester::Finish(int32_t status)
{
    m_Status = status;
    m_Mode = 0;
    m_Peer->CloseAll(200, 0, kLowPriority);
}

void ConnectionTester::ReportReached()
{
    Finish(2);
}

int32_t ConnectionTester::Update()
{
    // The 60 seconds run from construction, so connecting counts towards them. The check comes
    // before the packet loop, so a reply still queued after that time is not read.
    if (m_Mode > 0 && PlatformHost::GetTimeSinceStartup() - m_StartTime > kTimeoutSeconds)
    {
        LogString("Timeout during connection test");
        m_Status = kStatusError;
        m_Mode = 0;
        return m_Status;
    }
    if (!m_Peer->IsRunning() || m_Mode <= 0)
        return m_Status;
    // The running state is tested again on each pass because a handler may have closed the peer
    // through Finish.
    while (m_Peer->IsRunning())
    {
        Packet* packet = m_Peer->TakePacket();
        if (packet == nullptr)
            break;
        const uint8_t id = packet->data[0];
        const core::string sender = packet->systemAddress.ToString();
        switch (id)
        {
            case kIdConnectionRequestAccepted:
                StartTest();
                break;
            case kIdAlreadyConnected:
                LogString("Already connected to connection tester, attempting to trigger new test.");
                StartTest();
                break;
            case kIdConnectionAttemptFailed:
                LogString(FormatString("Failed to connect to connection tester at %s", sender.c_str()));
                Finish(kStatusError);
                break;
            case kIdNoFreeIncomingConnections:
                ErrorString("The connection tester is not accepting new connections, test finished.");
                Finish(kStatusError);
                break;
            case kIdDisconnectionNotification:
                LogString("Disconnected from connection tester.");
                Finish(kStatusError);
                break;
            case kIdConnectionLost:
                ErrorString("Lost connection to connection tester.");
                Finish(kStatusError);
                break;
            case 22:
                LogString("The connection tester has banned this connection.");
                Finish(kStatusError);
                break;
            case kIdNatTypeDetectionResult:
            {
                // The type is the second byte, so a one-byte packet counts as an error instead of
                // being read past its end.
                const int32_t status = packet->length >= 2 ? StatusOfNatType(packet->data[1]) : kStatusError;
                if (status == kStatusError)
                    ErrorString("Connection Tester returned invalid NAT type.");
                Finish(status);
                break;
            }
            case kIdPublicPortBlocked:
                Finish(3);
                break;
            default:
                LogString(FormatString("Received invalid message type %d from connection tester at %s", int(id),
                                       sender.c_str()));
                break;
        }
        // The cases leave the switch with break, not return, so that control reaches this release.
        m_Peer->ReleasePacket(packet);
    }
    return m_Status;
}
