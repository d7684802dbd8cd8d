/*
 * Turns each analytics call into one JSON object and appends it as a line to the events file. The
 * design and dimension calls build the object in memory and hand the finished buffer to
 * AppendLine, which opens, writes and closes the file for that one event, so nothing is held
 * between calls. A failure is logged and not reported to the caller.
 */
#include "Kits/Analytics/AnalyticsClient.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Platform/Host/DurableFiles.h"
#include "Platform/Host/PlatformFolders.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace Analytics
{
namespace
{
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void LogError(const std::string& text)
{
    ErrorString(("Analytics: " + text).c_str());
}

void AppendLine(const rapidjson::StringBuffer& buffer)
{
    const std::string path = EventsFilePath();
    if (path.empty())
    {
        LogError("no library folder; the analytics event is dropped");
        return;
    }
    // O_CREAT makes the file but not its folders, so they have to come first.
    PlatformHost::MakeParentFolders(path);
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (file < 0)
    {
        LogError("cannot open " + path + ": " + std::strerror(errno));
        return;
    }
    // The line break is joined on before writing, so a single write call carries the whole line.
    // O_APPEND places it at the end of the file even when something else has appended since the
    // open.
    const std::string line = std::string(buffer.GetString(), buffer.GetSize()) + "\n";
    if (::write(file, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        LogError("cannot write " + path + ": " + std::strerror(errno));
    ::close(file);
}

// A null pointer leaves the "value" member out, which keeps an event without a value distinct from
// one whose value is 0.
void WriteDesign(const std::string& id, const float* value)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("event");
    writer.String("design");
    writer.Key("id");
    writer.String(id.c_str(), static_cast<rapidjson::SizeType>(id.size()));
    if (value != nullptr)
    {
        writer.Key("value");
        writer.Double(*value);
    }
    writer.EndObject();
    AppendLine(buffer);
}
}

void NewDesignEvent(const std::string& id, float value)
{
    WriteDesign(id, &value);
}

void NewDesignEvent(const std::string& id)
{
    WriteDesign(id, nullptr);
}

void SetCustomDimension01(const std::string& value)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("event");
    writer.String("dimension");
    writer.Key("slot");
    writer.Int(1);
    writer.Key("value");
    writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    writer.EndObject();
    AppendLine(buffer);
}

std::string EventsFilePath()
{
    const char* library = PlatformHost::GetLibraryDirectoryPath();
    return library == nullptr || *library == '\0' ? std::string() : std::string(library) + "/Analytics/Events.jsonl";
}
}
