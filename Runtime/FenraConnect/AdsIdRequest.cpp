/*
 * Collects waiting listeners under one mutex, reads the identifier while still holding it, and
 * calls the listeners only after the lock is gone.
 */
#include "Runtime/FenraConnect/AdsIdRequest.h"

#include <algorithm>

#include "Platform/Host/Clock.h"
#include "Runtime/FenraConnect/ConnectPlatformService.h"

namespace FenraEngine::Connect
{
AdsIdRequest& AdsIdRequest::Get()
{
    static AdsIdRequest s_Request;
    return s_Request;
}

void AdsIdRequest::Request(IAdsIdListener& listener)
{
    dynamic_array<IAdsIdListener*> answered(kMemTempAlloc);
    core::string identifier(kMemString);
    core::string error(kMemString);
    bool trackingEnabled = false;
    {
        Mutex::AutoLock lock(m_Lock);
        m_Pending.push_back(&listener);
        const double now = PlatformHost::GetTimeSinceStartup();
        if (m_Requesting && now - m_RequestStart < kRequestTimeoutSeconds)
            return;
        m_Requesting = true;
        m_RequestStart = now;
        // An error text from the platform is kept; the fallback fills in only when the read failed
        // without one.
        if (!ServiceRegistry::Get<ConnectPlatformService>().GetAdvertisingId(identifier, trackingEnabled, error) && error.empty())
            error = "The advertising identifier could not be read.";
        m_Requesting = false;
        // The swap leaves an empty list, so a listener that calls Request from its callback joins
        // a new round.
        answered.swap(m_Pending);
    }
    for (IAdsIdListener* waiting : answered)
        waiting->OnAdsIdReceived(identifier, trackingEnabled, error);
}

void AdsIdRequest::Cancel(IAdsIdListener& listener)
{
    Mutex::AutoLock lock(m_Lock);
    // Drops every entry of a listener that asked more than once.
    m_Pending.erase(std::remove(m_Pending.begin(), m_Pending.end(), &listener), m_Pending.end());
}
}
