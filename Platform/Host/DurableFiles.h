#pragma once

// Files that hold stored data: written whole (a temporary file of the writer's
// own beside the target, synced, then renamed over it, so the file on disk is
// always either the old or the new one, also with several processes writing
// it), and moved aside, never deleted at once, when they turn out to be
// damaged.

#include <string>

namespace PlatformHost
{
// Creates every missing folder above the file (mode 0700).
void MakeParentFolders(const std::string& filePath);

// Writes through "<file>.tmp.<process id>.<sequence>", syncs it, renames it
// over the file and syncs the folder. False, with errno set, when the file
// could not be written; the old file is then unchanged.
bool WriteFileAtomically(const std::string& path, const std::string& text);

// Removes the temporary files of the path's writers that stopped before their
// rename: "<file>.tmp" and those of processes that no longer run (a running
// writer's file is its own business).
void RemoveStaleTemporaries(const std::string& path);

// The whole file; false when it cannot be read (`missing` tells whether it does not exist).
bool ReadWholeFile(const std::string& path, std::string& text, bool& missing);

// At most this many damaged copies of one file are kept, the newest.
inline constexpr int kKeptDamagedCopies = 10;

struct MovedAside
{
    // The new name, "" when the file could not be moved (errno set).
    std::string name;
    // Older damaged copies removed to keep the newest kKeptDamagedCopies.
    int removedCopies = 0;
};

// Moves the file to "<file>.corrupt" when no damaged copy exists, else to
// "<file>.corrupt.<n>" one above the highest number kept (linking never
// replaces a kept copy), then removes the oldest copies beyond
// kKeptDamagedCopies.
MovedAside MoveFileAside(const std::string& path);
// "" when no copy was removed, else "; <n> older damaged copies were removed, the newest <kept> are kept".
std::string RemovedCopiesNote(const MovedAside& moved);

// An advisory lock on "<file>.lock" (flock, released when the holder ends
// however it ends), for a read-merge-write of the file by several processes.
// Waits at most the given time for another holder.
class FileLock
{
public:
    FileLock(const std::string& path, double waitSeconds);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // False (errno set) when the lock could not be taken in time.
    bool Held() const { return m_Descriptor >= 0; }

private:
    int m_Descriptor = -1;
};
}
