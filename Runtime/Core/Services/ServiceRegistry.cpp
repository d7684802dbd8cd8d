/*
 * Formats the missing-service message into a 192-byte stack buffer, where snprintf cuts a longer
 * text, and reports it as an error.
 */
#include "Runtime/Core/Services/ServiceRegistry.h"

#include "Runtime/Core/Logging/LogAssert.h"

#include <cstdio>

namespace ServiceRegistry::Detail
{
void ReportMissingService(const char* serviceName)
{
    char message[192];
    std::snprintf(message, sizeof(message), "%s is not installed: its calls do nothing until the start-up installs it",
                  serviceName);
    ErrorString(message);
}
} // namespace ServiceRegistry::Detail
