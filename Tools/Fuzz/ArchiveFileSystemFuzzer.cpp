// Feeds arbitrary bytes to an archive mounted through the archive file
// system, then reads every file it lists, which decodes its data blocks:
// every input must be refused or read, never crash or read out of bounds.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Files/Archive/ArchiveFileSystem.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Tools/Fuzz/FuzzInputFile.h"
#include "Tools/Fuzz/FuzzSupport.h"

namespace
{
// Files are read in pieces, at most this much of each.
constexpr uint64_t kPiece = 65536;
constexpr uint64_t kMostReadOfAFile = 4 * kPiece;
}

void FuzzTargetInitialize()
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WriteFuzzInput("data.fenra3d", data, size);
    // The listing comes from the archive's own directory.
    std::vector<core::string> files;
    ArchiveStorageReader* reader = FENRA_NEW(ArchiveStorageReader, kMemFile)(kMemFile);
    if (reader->Initialize(FileSystemEntry(path.c_str()), 0, true) == kArchiveOk)
    {
        for (const ArchiveStorageNode& node : reader->GetDirectory())
            files.push_back(node.path);
        reader->CloseIfIdle();
    }
    reader->Release();

    ArchiveFileSystem handler(kMemFile, FuzzInputFolder().c_str());
    if (!handler.Mount(path.c_str()))
        return 0;
    std::vector<uint8_t> buffer(kPiece);
    for (const core::string& file : files)
    {
        FileSystemEntry entry;
        const std::string mounted = FuzzInputFolder() + "/" + file.c_str();
        entry.SetPathWithHandler(mounted.c_str(), &handler);
        if (!handler.Open(entry, kFilePermissionRead, kFileOpenDefault))
            continue;
        const uint64_t length = std::min(handler.Size(entry), kMostReadOfAFile);
        for (uint64_t position = 0; position < length; position += kPiece)
        {
            uint64_t read = 0;
            if (!handler.ReadAt(entry, position, std::min(kPiece, length - position), buffer.data(), &read) ||
                read == 0)
                break;
        }
        handler.Close(entry);
    }
    return 0;
}
