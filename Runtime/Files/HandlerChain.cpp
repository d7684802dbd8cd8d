#include "Runtime/Files/HandlerChain.h"

HandlerChain::HandlerChain() : m_Handlers(kMemDefault)
{
}

template<typename Operation>
bool HandlerChain::AnyHandler(Operation operation)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        if (operation(*m_Handlers[i]))
            return true;
    }
    return false;
}

FileSystemHandler* HandlerChain::FirstHolding(FileSystemEntry& entry)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        if (m_Handlers[i]->Exists(entry))
            return m_Handlers[i];
    }
    return nullptr;
}

bool HandlerChain::Open(FileSystemEntry& entry, FilePermission permission, FileOpenBehavior behavior)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        if (m_Handlers[i]->Open(entry, permission, behavior))
            return true;
        // Whatever a failed open left in the entry is released before the next try.
        m_Handlers[i]->Close(entry);
    }
    entry.SetHandlers(this, this);
    return false;
}

bool HandlerChain::ReadAt(FileSystemEntry&, uint64_t, uint64_t, void*, uint64_t*)
{
    return false;
}

bool HandlerChain::Read(FileSystemEntry&, uint64_t, void*, uint64_t*)
{
    return false;
}

bool HandlerChain::WriteAt(FileSystemEntry&, uint64_t, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool HandlerChain::Write(FileSystemEntry&, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool HandlerChain::Close(FileSystemEntry&)
{
    return true;
}

bool HandlerChain::Seek(FileSystemEntry&, int64_t, FileOrigin)
{
    return false;
}

int64_t HandlerChain::Position(FileSystemEntry&)
{
    return 0;
}

bool HandlerChain::SetLength(FileSystemEntry&, uint64_t)
{
    return false;
}

uint64_t HandlerChain::Size(FileSystemEntry& entry)
{
    FileSystemHandler* handler = FirstHolding(entry);
    return handler != nullptr ? handler->Size(entry) : 0;
}

bool HandlerChain::Accepts(const char* path)
{
    return AnyHandler([&](FileSystemHandler& handler) { return handler.Accepts(path); });
}

core::string HandlerChain::ToAbsolute(const char* path)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        core::string converted = m_Handlers[i]->ToAbsolute(path);
        if (converted != path)
            return converted;
    }
    return core::string(path);
}

bool HandlerChain::IsAbsolute(const char* path)
{
    return AnyHandler([&](FileSystemHandler& handler) { return handler.IsAbsolute(path); });
}

void HandlerChain::AttachEntry(FileSystemEntry& entry)
{
    entry.SetHandlers(this, this);
}

void HandlerChain::DetachEntry(FileSystemEntry&)
{
}

const char* HandlerChain::GetName()
{
    return "Chain";
}

bool HandlerChain::GetParentDirectory(const char* path, core::string& parent)
{
    return AnyHandler([&](FileSystemHandler& handler) { return handler.GetParentDirectory(path, parent); });
}

const char* HandlerChain::GetLastPathComponent(const char* path)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        if (const char* component = m_Handlers[i]->GetLastPathComponent(path))
            return component;
    }
    return nullptr;
}

bool HandlerChain::Exists(FileSystemEntry& entry)
{
    return AnyHandler([&](FileSystemHandler& handler) { return handler.Exists(entry); });
}

bool HandlerChain::QueryPathFlag(FileSystemEntry& entry, uint32_t value)
{
    return AnyHandler([&](FileSystemHandler& handler) { return handler.QueryPathFlag(entry, value); });
}

FilePathInfo HandlerChain::GetPathInfo(FileSystemEntry& entry)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        FilePathInfo info = m_Handlers[i]->GetPathInfo(entry);
        if (!info.IsZero())
            return info;
    }
    return {};
}

bool HandlerChain::ExistsWithOption(FileSystemEntry& entry, uint32_t option)
{
    return AnyHandler([&](FileSystemHandler& handler) { return handler.ExistsWithOption(entry, option); });
}

bool HandlerChain::IsDirectory(FileSystemEntry& entry)
{
    FileSystemHandler* handler = FirstHolding(entry);
    return handler != nullptr && handler->IsDirectory(entry);
}

bool HandlerChain::IsSymbolicLink(FileSystemEntry& entry)
{
    FileSystemHandler* handler = FirstHolding(entry);
    return handler != nullptr && handler->IsSymbolicLink(entry);
}

bool HandlerChain::HasFlag4(FileSystemEntry& entry)
{
    FileSystemHandler* handler = FirstHolding(entry);
    return handler != nullptr && handler->HasFlag4(entry);
}

DateTimeTicks HandlerChain::GetModificationTime(FileSystemEntry& entry)
{
    FileSystemHandler* handler = FirstHolding(entry);
    return handler != nullptr ? handler->GetModificationTime(entry) : 0;
}

bool HandlerChain::IsLocked(FileSystemEntry& entry)
{
    return AnyHandler([&](FileSystemHandler& handler) { return handler.IsLocked(entry); });
}

bool HandlerChain::SetFlags(FileSystemEntry& entry, uint32_t mask, uint32_t value)
{
    return AnyHandler([&](FileSystemHandler& handler) { return handler.SetFlags(entry, mask, value); });
}

bool HandlerChain::CreateFile(FileSystemEntry& entry)
{
    return AnyHandler([&](FileSystemHandler& handler) { return handler.CreateFile(entry); });
}

bool HandlerChain::CreateDirectory(FileSystemEntry& entry)
{
    return AnyHandler([&](FileSystemHandler& handler) { return handler.CreateDirectory(entry); });
}

bool HandlerChain::Delete(FileSystemEntry& entry, bool recursive)
{
    return AnyHandler([&](FileSystemHandler& handler) { return handler.Delete(entry, recursive); });
}

bool HandlerChain::GetRealPath(FileSystemEntry& entry, FileSystemEntry& out)
{
    return AnyHandler([&](FileSystemHandler& handler) { return handler.GetRealPath(entry, out); });
}

bool HandlerChain::Lock(FileSystemEntry& entry, FileLockOperation operation)
{
    return AnyHandler([&](FileSystemHandler& handler) { return handler.Lock(entry, operation); });
}

bool HandlerChain::CopyFile(const char* from, const char* to)
{
    return AnyHandler([&](FileSystemHandler& handler) { return handler.CopyFile(from, to); });
}

bool HandlerChain::Move(FileSystemEntry& from, FileSystemEntry& to)
{
    return AnyHandler([&](FileSystemHandler& handler) { return handler.Move(from, to); });
}

bool HandlerChain::Enumerate(FileSystemEntry& entry, FileSystemEntryList& list, bool recursive, void* context, uint32_t filterFlags)
{
    bool any = false;
    for (size_t i = m_Handlers.size(); i-- > 0;)
        any = m_Handlers[i]->Enumerate(entry, list, recursive, context, filterFlags) || any;
    return any;
}

bool HandlerChain::Touch(FileSystemEntry&)
{
    return false;
}
