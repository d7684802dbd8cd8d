#pragma once

// The services client's own configuration, the "connect" section of the
// remote configuration, with its defaults: on or off, the endpoints, the
// event format, the running-report intervals and the batching limits.
// The endpoints are settings: empty until a configuration names them.
// Read from JSON by Transfer with the configuration's rules: a missing member
// keeps its value, a list keeps its values unless it brings a non-zero entry
// among its first 20 (then those entries replace it), and a zero resume
// timeout keeps the stored one.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"

class JsonReadTransfer;

namespace FenraEngine::Connect
{
struct GroupingConfig
{
    uint32_t max_num_in_queue = 300;
    uint32_t max_num_in_group = 30;
    uint32_t min_wait_num_in_group = 1;
    uint32_t max_timeout_in_sec = 300;
    uint32_t archived_session_expiry_time_in_sec = 2592000;
    uint32_t max_continuous_request = 20;
    uint32_t max_continuous_request_timeout_in_sec = 60;

    static const char* GetTypeString() { return "GroupingConfig"; }
    void Transfer(JsonReadTransfer& transfer);
};

struct SessionConfig
{
    int32_t resume_timeout_in_sec = 1800;
    dynamic_array<int32_t> dispatch_retry_in_sec{{1, 2, 30, 60, 120, 300}, kMemCloudService};
    GroupingConfig grouping;

    static const char* GetTypeString() { return "SessionConfig"; }
    void Transfer(JsonReadTransfer& transfer);
};

struct ConfigValue
{
    bool enabled = true;
    bool limit_user_tracking = false;
    core::string config_end_point{kMemString};
    core::string events_end_point{kMemString};
    core::string events_new_end_point{kMemString};
    // Replaces the client's event format version when 0 or more.
    int32_t protocol_version = -1;
    dynamic_array<int32_t> app_running_timeout_in_sec{{60, 120, 120, 300, 600, 900}, kMemCloudService};
    SessionConfig session;

    static const char* GetTypeString() { return "ConfigValue"; }
    void Transfer(JsonReadTransfer& transfer);
};

// The most entries of a configured list.
inline constexpr size_t kMaxConfigListEntries = 20;
}
