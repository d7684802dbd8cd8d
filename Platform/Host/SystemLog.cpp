/*
 * Sends console lines to syslog as user-level notices.
 */
#include "Platform/Host/SystemLog.h"

#include <syslog.h>

namespace PlatformHost
{
int LogLineToSystemLog(int, const char* format, va_list arguments)
{
    vsyslog(LOG_USER | LOG_NOTICE, format, arguments);
    return 1;
}
}
