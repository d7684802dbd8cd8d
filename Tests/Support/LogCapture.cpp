/*
 * Collects what is logged over two paths: entries arrive through the global log callback, console
 * lines through the console writer hook. Each capture registers itself for entries, but the hook
 * carries no instance, so console lines go to the capture in s_ActiveCapture alone. Nested
 * captures are chained through m_Previous and have to end in the reverse order of their creation.
 * Both callbacks append under the capture's mutex.
 */
#include "Tests/Support/LogCapture.h"

#include <cstdio>
#include <string_view>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogOutput.h"

namespace
{
// The innermost live capture receives the console lines.
LogCapture* s_ActiveCapture = nullptr;
// Set while this thread records: a line logged while recording (an allocation's) is not recorded again.
thread_local bool t_Recording = false;
}

LogCapture::LogCapture(std::string filter) : m_Filter(std::move(filter)), m_Previous(s_ActiveCapture)
{
    s_ActiveCapture = this;
    SetConsoleWriterHook(&OnConsoleLine);
    GlobalCallbacks::Get().logEntry.Register(nullptr, &OnLogEntry, this);
}

LogCapture::~LogCapture()
{
    GlobalCallbacks::Get().logEntry.Unregister(&OnLogEntry, this);
    s_ActiveCapture = m_Previous;
    // The hook is taken away only with the outermost capture; otherwise the restored one goes on
    // receiving lines.
    SetConsoleWriterHook(m_Previous != nullptr ? &OnConsoleLine : nullptr);
}

std::string LogCapture::GetConsoleText() const
{
    std::string text;
    for (const ConsoleLine& line : m_ConsoleLines)
        text += line.text;
    return text;
}

bool LogCapture::HasMessage(const std::string& text) const
{
    for (const Entry& entry : m_Entries)
    {
        if (entry.message.find(text) != std::string::npos)
            return true;
    }
    return false;
}

void LogCapture::Clear()
{
    m_Entries.clear();
    m_ConsoleLines.clear();
}

void LogCapture::OnLogEntry(void* self, const LogEntry& entry, LogType logType, bool onMainThread)
{
    LogCapture& capture = *static_cast<LogCapture*>(self);
    if (t_Recording || std::string_view(entry.message).find(capture.m_Filter) == std::string_view::npos)
        return;
    t_Recording = true;
    {
        std::lock_guard<std::mutex> lock(capture.m_Mutex);
        capture.m_Entries.push_back(
            Entry{entry.message, entry.processedStackTrace, entry.mode, logType, entry.instanceID, onMainThread});
    }
    t_Recording = false;
}

int LogCapture::OnConsoleLine(int level, const char* format, va_list arguments)
{
    LogCapture& capture = *s_ActiveCapture;
    if (t_Recording)
        return 0;
    t_Recording = true;
    va_list sizing;
    // The measuring pass uses up the list it is given, so it works on a copy and leaves the
    // original for the second pass.
    va_copy(sizing, arguments);
    int length = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // For "abc" the length is 3 and the size given is 4: the terminator lands on the string's own.
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    if (text.find(capture.m_Filter) != std::string::npos)
    {
        std::lock_guard<std::mutex> lock(capture.m_Mutex);
        capture.m_ConsoleLines.push_back(ConsoleLine{level, std::move(text)});
    }
    t_Recording = false;
    return 0;
}
