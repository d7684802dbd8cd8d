#pragma once

// The captured log lines of one type that start with a prefix, in order.

#include <string>
#include <vector>

#include "Tests/Support/LogCapture.h"

namespace Game
{
inline std::vector<std::string> LogLinesStartingWith(const LogCapture& log, LogType type, const std::string& prefix)
{
    std::vector<std::string> lines;
    for (const LogCapture::Entry& entry : log.GetEntries())
        if (entry.logType == type && entry.message.rfind(prefix, 0) == 0)
            lines.push_back(entry.message);
    return lines;
}
}
