#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/IFile.h"

namespace
{
// Serves exactly one entry from an IFile; lives until that entry is closed.
class IFileAdapter : public FileAccessorHandler
{
public:
    IFileAdapter(IFile* file, MemLabelId label, bool ownsFile) : m_File(file), m_Label(label), m_OwnsFile(ownsFile) {}

    bool Open(FileSystemEntry& entry, FilePermission, FileOpenBehavior) override
    {
        entry.SetData(m_File);
        return true;
    }
    bool ReadAt(FileSystemEntry&, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        return m_File->ReadAt(position, size, buffer, bytesRead);
    }
    bool Read(FileSystemEntry&, uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        return m_File->Read(size, buffer, bytesRead);
    }
    bool WriteAt(FileSystemEntry&, uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten) override
    {
        return m_File->WriteAt(position, size, data, bytesWritten);
    }
    bool Write(FileSystemEntry&, uint64_t size, const void* data, uint64_t* bytesWritten) override
    {
        return m_File->Write(size, data, bytesWritten);
    }
    bool Seek(FileSystemEntry&, int64_t offset, FileOrigin origin) override { return m_File->Seek(offset, origin); }
    int64_t Position(FileSystemEntry&) override { return m_File->Position(); }
    bool SetLength(FileSystemEntry&, uint64_t length) override { return m_File->SetLength(length); }
    uint64_t Size(FileSystemEntry&) override { return m_File->Size(); }

    bool Close(FileSystemEntry& entry) override
    {
        bool result = true;
        if (m_OwnsFile)
        {
            result = m_File->Close();
            FENRA_DELETE(m_File, m_Label);
        }
        entry.SetData(nullptr);
        entry.SetHandlers(entry.Handler(), nullptr);
        FENRA_DELETE(this, m_Label);
        return result;
    }

private:
    IFile* m_File;
    MemLabelId m_Label;
    bool m_OwnsFile;
};
}

FileSystemEntry MakeAdapterEntry(MemLabelId label, IFile* file, bool ownsFile)
{
    FileSystemEntry entry;
    entry.SetHandlers(nullptr, FENRA_NEW(IFileAdapter, label)(file, label, ownsFile));
    return entry;
}
