#include "Modules/FenraWebRequest/Public/CloudServiceEvent.h"

#include "Runtime/Serialization/JsonTransfer.h"
#include "Runtime/Utilities/StringFormat.h"

namespace FenraEngine::CloudWebService
{
namespace
{
// A nested object whose members an event writes.
struct EventMembers
{
    const CloudServiceEvent& event;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        event.WriteMembers(transfer);
    }
};

struct DeleteFailedParams
{
    core::string path;
    core::string folder;
    dynamic_array<DataErrorEvent::FileResult> files;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(path, "path");
        transfer.Transfer(folder, "folder");
        transfer.Transfer(files, "files");
    }
};
}

CloudServiceEvent::CloudServiceEvent(const char* name, int32_t containerFlags) : m_ContainerFlags(containerFlags)
{
    m_Name.assign(name);
}

void CloudServiceEvent::WriteMembers(JsonWriteTransfer& transfer) const
{
    uint64_t timestamp = m_Timestamp;
    transfer.Transfer(timestamp, "ts");
    if (m_TimeSinceStart != 0)
    {
        uint64_t timeSinceStart = m_TimeSinceStart;
        transfer.Transfer(timeSinceStart, "t_since_start");
    }
}

void CloudServiceEvent::ToJson(core::string& text, uint32_t version, const char* serviceName) const
{
    JsonWriteTransfer transfer(0);
    if (version == 0)
    {
        core::string type = m_Name;
        transfer.Transfer(type, "type");
        WriteMembers(transfer);
    }
    else
    {
        core::string type = serviceName != nullptr ? FormatString("%s.%s.v%u", serviceName, m_Name.c_str(), version)
                                                   : FormatString("%s.v%u", m_Name.c_str(), version);
        transfer.Transfer(type, "type");
        EventMembers members{*this};
        transfer.Transfer(members, "msg");
    }
    transfer.OutputToString(text, false);
}

DataErrorEvent::DataErrorEvent() : CloudServiceEvent("error", kCloseContainer)
{
    files.resize_fill(2);
}

void DataErrorEvent::WriteMembers(JsonWriteTransfer& transfer) const
{
    CloudServiceEvent::WriteMembers(transfer);
    core::string name("delete_failed");
    transfer.Transfer(name, "name");
    DeleteFailedParams params{path, folder, files};
    transfer.Transfer(params, "custom_params");
}
}
