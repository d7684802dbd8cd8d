#pragma once

// What the data dispatcher reads: the body form, the batch and throttling
// limits, the archive's expiry, the body keys, the two events endpoints and
// the waits between retries. The service handler keeps its own copy.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"

namespace FenraEngine::CloudWebService
{
struct DispatchConfig
{
    // 1: grouped JSON bodies, 2: one event per line.
    int32_t protocol = 1;
    // "max_num_in_group": events in one post, 0 = no limit.
    int32_t maxEventsInGroup = 1;
    // "archived_session_expiry_time_in_sec": older archived containers are dropped, 0 = never.
    int32_t archivedSessionExpirySeconds = 2592000;
    // "max_continuous_request" posts in a row, then a pause of
    // "max_continuous_request_timeout_in_sec"; either 0 = no pause.
    int32_t maxContinuousRequests = 20;
    int32_t continuousRequestTimeoutSeconds = 60;
    core::string headerKey{"header", kMemString};
    core::string commonKey{"common", kMemString};
    core::string eventsKey{"events", kMemString};
    core::string protocol1Url{kMemString};
    core::string protocol2Url{kMemString};
    // "dispatch_retry_in_sec", seconds.
    dynamic_array<int32_t> retryWaitSeconds{kMemCloudService};
};
}
