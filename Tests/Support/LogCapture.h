#pragma once

// Records the log while it lives: every entry that reaches the log listeners,
// and the console text, which it keeps off the standard output. With a filter
// it records only entries and lines that contain the filter text, so that
// what the engine logs on its own meanwhile (an allocator's report) is left out.

#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"

struct LogEntry;

class LogCapture
{
public:
    struct Entry
    {
        std::string message;
        std::string processedStackTrace;
        int mode;
        LogType logType;
        int instanceID;
        bool onMainThread;
    };
    struct ConsoleLine
    {
        int level;
        std::string text;
    };

    explicit LogCapture(std::string filter = {});
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Entry>& GetEntries() const { return m_Entries; }
    const std::vector<ConsoleLine>& GetConsoleLines() const { return m_ConsoleLines; }
    // Every console line, one after the other.
    std::string GetConsoleText() const;
    // Whether some entry's message contains the text.
    bool HasMessage(const std::string& text) const;
    void Clear();

private:
    static void OnLogEntry(void* self, const LogEntry& entry, LogType logType, bool onMainThread);
    static int OnConsoleLine(int level, const char* format, va_list arguments);

    std::string m_Filter;
    std::vector<Entry> m_Entries;
    std::vector<ConsoleLine> m_ConsoleLines;
    LogCapture* m_Previous;
    // Lines come from any thread (the loading thread prints too).
    std::mutex m_Mutex;
};
