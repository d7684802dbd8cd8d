#include "Runtime/Core/Initialization/LogMessageOnce.h"

#include <set>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Core/Initialization/RuntimeStatic.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
struct LoggedMessage
{
    core::string message;
    int mode;
    int instanceID;

    bool operator<(const LoggedMessage& other) const
    {
        if (instanceID != other.instanceID)
            return instanceID < other.instanceID;
        if (mode != other.mode)
            return mode < other.mode;
        return message < other.message;
    }
};

using LoggedMessageSet = std::set<LoggedMessage, std::less<LoggedMessage>, stl_allocator<LoggedMessage, kMemUtilityId>>;

RuntimeStatic<LoggedMessageSet> s_LoggedMessages(kMemUtility, "LogMessages", "", kRuntimeStaticCreateOnRuntimeInitialize);
}

void LogMessageOnce(const core::string& message, int mode, int instanceID)
{
    // Before the runtime's initialize pass there is no set, and every message is reported.
    if (LoggedMessageSet* reported = s_LoggedMessages.GetIfExists())
    {
        LoggedMessage key{core::string(message, kMemUtility), mode, instanceID};
        if (!reported->insert(std::move(key)).second)
            return;
    }
    ReportLogMessage(message.c_str(), 0, "", 0, mode, instanceID, 0, 0);
}

void ClearLoggedMessages()
{
    if (LoggedMessageSet* reported = s_LoggedMessages.GetIfExists())
        reported->clear();
}
