#pragma once

// A player's log as two runs of the same input must repeat it: the values
// that differ by design are left out: the GL context's native handle (an
// address, which address-space randomisation moves) and the thread ids of
// the GI solver's worker lines. Those workers print as they start, between
// the main thread's lines wherever the scheduler puts them: their lines are
// compared as a sorted block at the end.

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace repeatable_log
{
// Erases the run of the given digits after each occurrence of the prefix.
inline void EraseAfter(std::string& log, const std::string& prefix, const char* digits)
{
    for (size_t at = log.find(prefix); at != std::string::npos; at = log.find(prefix, at + prefix.size()))
    {
        const size_t first = at + prefix.size();
        const size_t end = log.find_first_not_of(digits, first);
        log.erase(first, (end == std::string::npos ? log.size() : end) - first);
    }
}
}  // namespace repeatable_log

inline std::string RepeatableLog(const std::string& output)
{
    std::string log = output;
    repeatable_log::EraseAfter(log, "Context handle ", "0123456789");
    repeatable_log::EraseAfter(log, "Thread -> id: ", "0123456789abcdef");
    std::istringstream lines(log);
    std::string ordered, line;
    std::vector<std::string> workerLines;
    while (std::getline(lines, line))
    {
        if (line.find("Thread -> id: ") != std::string::npos)
            workerLines.push_back(line);
        else
            ordered += line + '\n';
    }
    std::sort(workerLines.begin(), workerLines.end());
    for (const std::string& worker : workerLines)
        ordered += worker + '\n';
    return ordered;
}
