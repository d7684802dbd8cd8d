#pragma once

// The events the cloud services send, with their JSON envelope:
//     version 0:  {"type":"<name>", <members>}
//     version v:  {"type":"<service>.<name>.v<v>", "msg":{<members>}}
// ("<name>.v<v>" without a service name). The members are the event's own,
// after "ts" and, when set, "t_since_start".

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"

class JsonWriteTransfer;

namespace FenraEngine::CloudWebService
{
class CloudServiceEvent
{
public:
    // Container flags handed to the queued event.
    static constexpr int32_t kCloseContainer = 1;
    static constexpr int32_t kSaveContainer = 2;

    CloudServiceEvent(const char* name, int32_t containerFlags);
    virtual ~CloudServiceEvent() = default;
    CloudServiceEvent(const CloudServiceEvent&) = delete;
    CloudServiceEvent& operator=(const CloudServiceEvent&) = delete;

    // The members of the event into the object being written.
    virtual void WriteMembers(JsonWriteTransfer& transfer) const;

    void ToJson(core::string& text, uint32_t version, const char* serviceName) const;

    const core::string& GetName() const { return m_Name; }
    int32_t GetContainerFlags() const { return m_ContainerFlags; }
    // Stamped by the services client before the event is sent.
    void SetTimes(uint64_t timestamp, uint64_t timeSinceStart)
    {
        m_Timestamp = timestamp;
        m_TimeSinceStart = timeSinceStart;
    }

private:
    core::string m_Name{kMemString};
    int32_t m_ContainerFlags;
    uint64_t m_Timestamp = 0;
    uint64_t m_TimeSinceStart = 0;
};

// "delete_failed": the files of an archive folder that could not be deleted.
class DataErrorEvent : public CloudServiceEvent
{
public:
    struct FileResult
    {
        core::string name{kMemString};
        int32_t result = 0;
        int32_t locked = 0;

        template<typename TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(name, "name");
            transfer.Transfer(result, "result");
            transfer.Transfer(locked, "locked");
        }
    };

    DataErrorEvent();

    void WriteMembers(JsonWriteTransfer& transfer) const override;

    core::string path{kMemString};
    core::string folder{kMemString};
    // Made with two empty entries.
    dynamic_array<FileResult> files{kMemCloudService};
};
}
