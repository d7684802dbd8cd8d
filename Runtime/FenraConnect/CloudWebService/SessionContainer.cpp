#include "Runtime/FenraConnect/CloudWebService/SessionContainer.h"

#include <xxhash.h>

#include <atomic>
#include <cstdlib>
#include <ctime>

#include "Modules/FenraWebRequest/Public/CloudServiceEvent.h"
#include "Runtime/FenraConnect/CloudWebService/RestFileDownloader.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"

namespace FenraEngine::CloudWebService
{
namespace
{
constexpr uint32_t kHeaderHashSeed = 0x8F37154B;
constexpr uint64_t kIdentifierTimeScale = 100000;
const char* const kHeaderFile = "s";
const char* const kTagFile = "g";
const char* const kEventsFile = "e";
const char* const kDispatchedFile = "d";

// Numbers the containers made within one second.
std::atomic<uint16_t> s_ContainerCounter{0};

// Replaces the file's content, kept out of device backups.
bool WriteWholeFile(const core::string& path, const core::string& text)
{
    FileAccessor file;
    if (!file.Open(path.c_str(), kFilePermissionWrite))
        return false;
    uint64_t written = 0;
    const bool ok = text.empty() || (file.Write(text.size(), text.data(), &written) && written == text.size());
    file.Close();
    SetFileFlags(path, kCloudFileFlags, kCloudFileFlags);
    return ok;
}

bool IsJsonObjectText(const core::string& text)
{
    return !text.empty() && text.front() == '{' && text.back() == '}';
}

// One line of "e": "(<flags>)<text>" or the text alone.
QueuedEvent* ParseEventLine(const char* line, size_t length)
{
    QueuedEvent* event = QueuedEvent::Create();
    size_t digits = 0;
    while (1 + digits < length && line[1 + digits] >= '0' && line[1 + digits] <= '9')
        ++digits;
    if (length > 0 && line[0] == '(' && digits > 0 && 1 + digits < length && line[1 + digits] == ')')
    {
        event->flags = int32_t(std::strtoul(line + 1, nullptr, 10));
        event->eventText.assign(line + 2 + digits, length - 2 - digits);
    }
    else
    {
        event->eventText.assign(line, length);
    }
    return event;
}
}

SessionContainer::~SessionContainer()
{
    Reset();
}

void SessionContainer::Reset()
{
    m_FolderName.clear();
    m_SessionHeader.clear();
    m_GroupTag.clear();
    for (QueuedEvent* event : m_Events)
        event->Release();
    m_Events.clear();
    m_Identifier = 0;
    m_CreationTime = 0;
    m_Counter = 0;
    inUse = takenByDispatcher = ageTimerArmed = ageExpired = false;
    m_EventsChanged = m_HeaderChanged = false;
    m_FolderLocked = m_EventsFileDeleted = m_EventsFileLocked = m_HeaderFileDeleted = m_HeaderFileLocked = false;
}

void SessionContainer::SetGroupTag(const core::string& tag)
{
    m_GroupTag = tag;
    m_HeaderChanged = true;
}

void SessionContainer::SetSessionHeader(const core::string& header)
{
    m_SessionHeader = header;
    m_HeaderChanged = true;
}

void SessionContainer::EnsureIdentifier()
{
    if (m_Identifier != 0)
        return;
    m_CreationTime = uint32_t(std::time(nullptr));
    m_Counter = s_ContainerCounter.fetch_add(1, std::memory_order_relaxed);
    m_Identifier = uint64_t(m_CreationTime) * kIdentifierTimeScale + m_Counter;
}

void SessionContainer::AddEvent(QueuedEvent* event)
{
    event->Retain();
    m_Events.push_back(event);
    EnsureIdentifier();
    m_EventsChanged = true;
}

void SessionContainer::RemoveSentEvents(size_t count)
{
    if (m_Events.empty())
        return;
    const size_t removed = count < m_Events.size() ? count : m_Events.size();
    for (size_t index = 0; index < removed; ++index)
        m_Events[index]->Release();
    m_Events.erase(m_Events.begin(), m_Events.begin() + removed);
    m_EventsChanged = true;
}

core::string SessionContainer::GetFolderPath() const
{
    return AppendPathName(m_ArchiveFolder, m_FolderName);
}

uint64_t SessionContainer::IdentifierOfFolderName(const core::string& folderName)
{
    return std::strtoull(folderName.c_str(), nullptr, 10);
}

uint32_t SessionContainer::CreationTimeOfFolderName(const core::string& folderName)
{
    return uint32_t(IdentifierOfFolderName(folderName) / kIdentifierTimeScale);
}

bool SessionContainer::WriteEvents()
{
    core::string text(kMemString);
    for (const QueuedEvent* event : m_Events)
    {
        if (event->flags != 0)
            text += FormatString("(%u)%s\n", uint32_t(event->flags), event->eventText.c_str());
        else
        {
            text += event->eventText;
            text += '\n';
        }
    }
    return WriteWholeFile(AppendPathName(GetFolderPath(), core::string(kEventsFile)), text);
}

bool SessionContainer::Save()
{
    if (m_FolderName.empty())
    {
        EnsureIdentifier();
        const uint32_t hash = XXH32(m_SessionHeader.data(), m_SessionHeader.size(), kHeaderHashSeed);
        m_FolderName = FormatString("%llu.%08x", static_cast<unsigned long long>(m_Identifier), hash);
    }
    const core::string folder = GetFolderPath();
    if (!IsDirectoryCreated(folder) && !CreateDirectory(folder))
        return false;
    bool headerOk = true;
    if (m_HeaderChanged)
    {
        headerOk = WriteWholeFile(AppendPathName(folder, core::string(kHeaderFile)), m_SessionHeader);
        if (!m_GroupTag.empty())
            WriteWholeFile(AppendPathName(folder, core::string(kTagFile)), m_GroupTag);
    }
    const bool eventsOk = WriteEvents();
    if (!headerOk && !eventsOk)
        return false;
    m_HeaderChanged = m_EventsChanged = false;
    return true;
}

bool SessionContainer::SaveEvents()
{
    if (!m_EventsChanged)
        return true;
    if (!WriteEvents())
        return false;
    m_EventsChanged = false;
    return true;
}

bool SessionContainer::LoadEvents(const core::string& path, char* buffer, uint32_t bufferSize)
{
    FileAccessor file;
    if (bufferSize == 0 || !file.Open(path.c_str(), kFilePermissionRead))
        return false;
    // A line longer than the buffer is carried over between reads.
    core::string partial(kMemString);
    bool readAny = false;
    for (;;)
    {
        uint64_t read = 0;
        if (!file.Read(bufferSize, buffer, &read) || read == 0)
            break;
        readAny = true;
        size_t lineStart = 0;
        for (size_t index = 0; index < read; ++index)
        {
            if (buffer[index] != '\n')
                continue;
            partial.append(buffer + lineStart, index - lineStart);
            if (!partial.empty())
                m_Events.push_back(ParseEventLine(partial.c_str(), partial.size()));
            partial.clear();
            lineStart = index + 1;
        }
        partial.append(buffer + lineStart, size_t(read) - lineStart);
    }
    file.Close();
    return readAny;
}

bool SessionContainer::Load(const core::string& folderName, char* buffer, uint32_t bufferSize)
{
    Reset();
    m_FolderName = folderName;
    m_Identifier = IdentifierOfFolderName(folderName);
    m_CreationTime = uint32_t(m_Identifier / kIdentifierTimeScale);
    m_Counter = uint16_t(m_Identifier % kIdentifierTimeScale);
    const core::string folder = GetFolderPath();
    const bool eventsOk = LoadEvents(AppendPathName(folder, core::string(kEventsFile)), buffer, bufferSize);
    const bool headerOk = ReadTextFile(m_SessionHeader, AppendPathName(folder, core::string(kHeaderFile)));
    ReadTextFile(m_GroupTag, AppendPathName(folder, core::string(kTagFile)));
    if (!eventsOk && !headerOk)
        return false;
    m_HeaderChanged = m_EventsChanged = false;
    return true;
}

bool SessionContainer::MarkDispatched()
{
    if (m_FolderName.empty())
        return false;
    return WriteWholeFile(AppendPathName(GetFolderPath(), core::string(kDispatchedFile)), core::string());
}

bool SessionContainer::IsDispatched() const
{
    return !m_FolderName.empty() && IsExistingFile(AppendPathName(GetFolderPath(), core::string(kDispatchedFile)));
}

bool SessionContainer::RemoveFolder()
{
    m_FolderLocked = m_EventsFileDeleted = m_EventsFileLocked = m_HeaderFileDeleted = m_HeaderFileLocked = false;
    // Without a name the path would be the archive itself.
    if (m_FolderName.empty())
        return true;
    const core::string folder = GetFolderPath();
    DeleteFileOrDirectory(folder, true);
    if (IsFileOrDirectoryCreated(folder))
        DeleteFileOrDirectory(folder, true);
    if (!IsFileOrDirectoryCreated(folder))
        return true;
    m_FolderLocked = IsFileInUse(folder);
    // Emptying a file's first byte can free it where deleting it alone could not.
    auto retryFile = [](const core::string& path, bool& deleted, bool& locked) {
        deleted = true;
        if (!IsExistingFile(path) || DeleteFileOrDirectory(path, false))
            return;
        locked = IsFileInUse(path);
        FileAccessor file;
        if (file.Open(path.c_str(), kFilePermissionReadWrite))
        {
            uint64_t written = 0;
            file.WriteAt(0, 1, "\n", &written);
            file.Close();
        }
        deleted = DeleteFileOrDirectory(path, false) || !IsExistingFile(path);
    };
    retryFile(AppendPathName(folder, core::string(kEventsFile)), m_EventsFileDeleted, m_EventsFileLocked);
    retryFile(AppendPathName(folder, core::string(kHeaderFile)), m_HeaderFileDeleted, m_HeaderFileLocked);
    DeleteFileOrDirectory(folder, true);
    return !IsFileOrDirectoryCreated(folder);
}

dynamic_array<const core::string*> SessionContainer::ValidEvents(size_t count, uint32_t& invalid) const
{
    dynamic_array<const core::string*> valid(kMemTempAlloc);
    invalid = 0;
    const size_t end = count < m_Events.size() ? count : m_Events.size();
    for (size_t index = 0; index < end; ++index)
    {
        if (IsJsonObjectText(m_Events[index]->eventText))
            valid.push_back(&m_Events[index]->eventText);
        else
            ++invalid;
    }
    return valid;
}

core::string SessionContainer::GroupedBody(const DispatchConfig& config, const core::string& joinedEvents) const
{
    core::string body(kMemString);
    body += '{';
    if (!m_SessionHeader.empty())
        body += FormatString("\"%s\":%s,", config.headerKey.c_str(), m_SessionHeader.c_str());
    body += FormatString("\"%s\":[", config.eventsKey.c_str());
    body += joinedEvents;
    body += "]}";
    return body;
}

core::string SessionContainer::CommonLine(const DispatchConfig& config) const
{
    if (m_SessionHeader.empty())
        return core::string(kMemString);
    return FormatString("{\"%s\":%s}\n", config.commonKey.c_str(), m_SessionHeader.c_str());
}

uint32_t SessionContainer::BuildGroupedBody(size_t count, const DispatchConfig& config, core::string& body,
                                            uint32_t& invalid) const
{
    body.clear();
    const dynamic_array<const core::string*> valid = ValidEvents(count, invalid);
    if (valid.empty())
        return 0;
    core::string events(kMemString);
    for (size_t index = 0; index < valid.size(); ++index)
    {
        if (index != 0)
            events += ',';
        events += *valid[index];
    }
    body = GroupedBody(config, events);
    return uint32_t(valid.size());
}

uint32_t SessionContainer::BuildLineBody(size_t count, const DispatchConfig& config, core::string& body,
                                         uint32_t& invalid) const
{
    body.clear();
    const dynamic_array<const core::string*> valid = ValidEvents(count, invalid);
    if (valid.empty())
        return 0;
    body = CommonLine(config);
    for (const core::string* event : valid)
    {
        body += *event;
        body += '\n';
    }
    return uint32_t(valid.size());
}

void SessionContainer::BuildErrorReportBody(int32_t protocol, const DispatchConfig& config, core::string& body) const
{
    DataErrorEvent report;
    report.path = m_ArchiveFolder;
    report.folder = m_FolderName;
    report.files[0].name.assign(kEventsFile);
    report.files[0].result = m_EventsFileDeleted;
    report.files[0].locked = m_EventsFileLocked;
    report.files[1].name.assign(kHeaderFile);
    report.files[1].result = m_HeaderFileDeleted;
    report.files[1].locked = m_HeaderFileLocked;
    core::string event(kMemString);
    report.ToJson(event, 0, nullptr);
    body = protocol == kEventFormatGrouped ? GroupedBody(config, event) : CommonLine(config) + event;
}
}
