#pragma once

// A player's log as two runs of the same input must repeat it: the one value
// that differs by design, the GL context's native handle (an address, which
// address-space randomisation moves), is left out.

#include <string>

inline std::string RepeatableLog(const std::string& output)
{
    static const std::string handle = "Context handle ";
    std::string log = output;
    for (size_t at = log.find(handle); at != std::string::npos; at = log.find(handle, at + handle.size()))
    {
        const size_t digits = at + handle.size();
        log.erase(digits, log.find_first_not_of("0123456789", digits) - digits);
    }
    return log;
}
