#pragma once

// A batch of analytics events that share one session header and one delivery
// form (the group tag), in memory while it fills and saved as a folder of
// the archive: "<identifier>.<header hash>" holding "s" (the header), "g"
// (the tag, when there is one), "e" (one event a line, "(<flags>)" before
// the text of an event with flags) and "d" (an empty marker: sent, but the
// folder could not be removed). The request bodies are built from it too.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/FenraConnect/CloudWebService/DispatchConfig.h"
#include "Runtime/FenraConnect/CloudWebService/QueuedEvent.h"

namespace FenraEngine::CloudWebService
{
class SessionContainer
{
public:
    SessionContainer() = default;
    // Releases the events.
    ~SessionContainer();
    SessionContainer(const SessionContainer&) = delete;
    SessionContainer& operator=(const SessionContainer&) = delete;

    // Survives Reset, like the slot index and the owner.
    void SetArchiveFolder(const core::string& folder) { m_ArchiveFolder = folder; }
    void SetOwner(SessionDataProducer* owner) { m_Owner = owner; }
    void SetSlotIndex(uint16_t index) { m_SlotIndex = index; }
    // Empties it: no folder, header, tag, events, identifier or flags.
    void Reset();

    // Takes a reference; the first event sets the identifier.
    void AddEvent(QueuedEvent* event);
    // Drops (and releases) the first min(n, count) events.
    void RemoveSentEvents(size_t count);

    // Writes what changed into the container's folder (made on the first save).
    bool Save();
    // Rewrites "e" when the events changed.
    bool SaveEvents();
    // Reads the archived folder folderName through the buffer; true when "e" or "s" was read.
    bool Load(const core::string& folderName, char* buffer, uint32_t bufferSize);
    bool MarkDispatched();
    bool IsDispatched() const;
    // True once the folder is gone (also for a container never saved);
    // otherwise the error-report fields say why.
    bool RemoveFolder();

    // The bodies of the first count events, only the JSON objects among them;
    // each returns the events taken and sets invalid to those skipped; with
    // none taken the body is left empty.
    uint32_t BuildGroupedBody(size_t count, const DispatchConfig& config, core::string& body, uint32_t& invalid) const;
    uint32_t BuildLineBody(size_t count, const DispatchConfig& config, core::string& body, uint32_t& invalid) const;
    // The "delete_failed" report of a folder that resisted removal, for protocol 1 or 2.
    void BuildErrorReportBody(int32_t protocol, const DispatchConfig& config, core::string& body) const;

    // The identifier and the creation time a folder name starts with (0 for none).
    static uint64_t IdentifierOfFolderName(const core::string& folderName);
    static uint32_t CreationTimeOfFolderName(const core::string& folderName);

    const core::string& GetFolderName() const { return m_FolderName; }
    // Names an archived folder to be removed without loading it.
    void SetFolderName(const core::string& folderName) { m_FolderName = folderName; }
    core::string GetFolderPath() const;
    const core::string& GetGroupTag() const { return m_GroupTag; }
    void SetGroupTag(const core::string& tag);
    const core::string& GetSessionHeader() const { return m_SessionHeader; }
    void SetSessionHeader(const core::string& header);
    size_t GetEventCount() const { return m_Events.size(); }
    const QueuedEvent& GetEvent(size_t index) const { return *m_Events[index]; }
    uint64_t GetIdentifier() const { return m_Identifier; }
    uint32_t GetCreationTime() const { return m_CreationTime; }
    uint16_t GetCounter() const { return m_Counter; }
    uint16_t GetSlotIndex() const { return m_SlotIndex; }
    SessionDataProducer* GetOwner() const { return m_Owner; }
    bool HasUnsavedEvents() const { return m_EventsChanged; }

    bool inUse = false;
    bool takenByDispatcher = false;
    bool ageTimerArmed = false;
    bool ageExpired = false;

private:
    void EnsureIdentifier();
    bool WriteEvents();
    bool LoadEvents(const core::string& path, char* buffer, uint32_t bufferSize);
    // {"<header>":HEADER,"<events>":[joinedEvents]}, the header member only with a header.
    core::string GroupedBody(const DispatchConfig& config, const core::string& joinedEvents) const;
    // {"<common>":HEADER} and a line end, nothing without a header.
    core::string CommonLine(const DispatchConfig& config) const;
    // The JSON objects among the first count events, with the number skipped.
    dynamic_array<const core::string*> ValidEvents(size_t count, uint32_t& invalid) const;

    core::string m_ArchiveFolder{kMemString};
    core::string m_FolderName{kMemString};
    SessionDataProducer* m_Owner = nullptr;
    core::string m_GroupTag{kMemString};
    core::string m_SessionHeader{kMemString};
    dynamic_array<QueuedEvent*> m_Events{kMemCloudService};
    bool m_EventsChanged = false;
    bool m_HeaderChanged = false;
    uint64_t m_Identifier = 0;
    uint16_t m_SlotIndex = 0;
    uint32_t m_CreationTime = 0;
    uint16_t m_Counter = 0;
    // What the last failed RemoveFolder found, for the error report.
    bool m_FolderLocked = false;
    bool m_EventsFileDeleted = false;
    bool m_EventsFileLocked = false;
    bool m_HeaderFileDeleted = false;
    bool m_HeaderFileLocked = false;
};
}
