#pragma once

// The advertising identifier's request: listeners wait in a pending list;
// the identifier and the tracking flag are read from the platform (unless a
// read is already under way, for less than 120 seconds), then every pending
// listener hears the answer once, on the calling thread, and the list empties.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Threads/Mutex.h"

namespace FenraEngine::Connect
{
class IAdsIdListener
{
public:
    virtual void OnAdsIdReceived(const core::string& adsId, bool trackingEnabled, const core::string& error) = 0;
    virtual ~IAdsIdListener() = default;
};

class AdsIdRequest
{
public:
    static AdsIdRequest& Get();
    void Request(IAdsIdListener& listener);
    // A listener that goes away before its answer.
    void Cancel(IAdsIdListener& listener);

    static constexpr double kRequestTimeoutSeconds = 120.0;

private:
    Mutex m_Lock;
    dynamic_array<IAdsIdListener*> m_Pending{kMemCloudService};
    bool m_Requesting = false;
    double m_RequestStart = 0.0;
};
}
