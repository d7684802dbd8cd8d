#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <list>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFileData.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
void Prepare(AsyncReadCommand& command, const std::string& path, void* buffer, uint64_t offset, uint64_t size)
{
    command.path = path.c_str();
    command.buffer = buffer;
    command.offset = offset;
    command.size = size;
}

// A file in memory whose contents the test keeps locked: the worker's read
// of it waits until Release, which holds the worker at one command for as
// long as a test needs, and releasing never waits for the worker.
class HeldMemoryFile
{
public:
    static constexpr const char* kPath = "mem:/held";

    HeldMemoryFile()
        : m_Data(GetFileSystem()->GetMemoryFileSystem().Create(kPath, false)->data)
    {
        m_Data->Write(0, 4, "held");
        m_Data->LockBuffer(m_Locked);
    }
    ~HeldMemoryFile()
    {
        Release();
        GetFileSystem()->DeletePath(kPath, false);
    }
    void Release()
    {
        if (m_Held)
            m_Data->UnlockBuffer(m_Locked);
        m_Held = false;
    }

    // Whether a reader has the file open; it then waits in its read until Release.
    bool IsOpenForReading() const
    {
        return GetFileSystem()->GetMemoryFileSystem().GetOpenState(kPath) == kMemoryFileOpenForRead;
    }

private:
    MemoryFileData* m_Data;
    void* m_Locked = nullptr;
    bool m_Held = true;
};

// Whether a thread of the process comes to carry the name (as the platform
// keeps it) within a few seconds: a new thread names itself when it starts.
bool ThreadNamed(const std::string& name)
{
    for (int attempt = 0; attempt < 500; ++attempt)
    {
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        {
            std::string comm;
            std::ifstream file(task.path() / "comm");
            std::getline(file, comm);
            if (comm == name)
                return true;
        }
        Thread::Sleep(0.01);
    }
    return false;
}

class AsyncReadManagerTest : public testing::Test
{
protected:
    std::string WriteFile(const std::string& name, const std::string& contents) { return m_Folder.WriteFile(name, contents); }
    AsyncReadStatus ReadNow(const std::string& path, std::string* bytes = nullptr, uint64_t size = 1)
    {
        std::string buffer(size, '\0');
        AsyncReadCommand command;
        Prepare(command, path, buffer.data(), 0, size);
        m_Manager.ReadNow(command);
        if (bytes != nullptr)
            *bytes = buffer;
        return static_cast<AsyncReadStatus>(command.status.load());
    }

    TemporaryFolder m_Folder;
    AsyncReadManager m_Manager;
};

TEST_F(AsyncReadManagerTest, ReadsWholeRangesAndFailsShortOrMissingOnes)
{
    EXPECT_TRUE(ThreadNamed("AsyncReadManage"));  // "AsyncReadManager" within the platform's 15 bytes
    const std::string contents = std::string(100, 'a') + std::string(100, 'b');
    const std::string data = WriteFile("data", contents);
    const std::string missing = m_Folder / "missing";
    struct Case
    {
        const char* name;
        std::string path;
        uint64_t offset;
        uint64_t size;
        AsyncReadStatus status;
    };
    const Case cases[] = {
        {"a range", data, 90, 20, kAsyncReadDone},
        {"100 bytes 50 before the end", data, 150, 100, kAsyncReadFailed},
        {"a missing file", missing, 0, 1, kAsyncReadFailed},
        {"a file after a failure", data, 0, 200, kAsyncReadDone},
    };
    for (bool now : {false, true})
    {
        for (const Case& c : cases)
        {
            LogCapture log;
            std::string buffer(c.size, '?');
            AsyncReadCommand command;
            EXPECT_EQ(command.status.load(), kAsyncReadNotRequested);
            Prepare(command, c.path, buffer.data(), c.offset, c.size);
            if (now)
            {
                m_Manager.ReadNow(command);
            }
            else
            {
                m_Manager.Request(command);
                m_Manager.WaitForCompletion(command);
            }
            const char* how = now ? " now" : " queued";
            EXPECT_EQ(command.status.load(), c.status) << c.name << how;
            if (c.status == kAsyncReadDone)
            {
                EXPECT_EQ(buffer, contents.substr(c.offset, c.size)) << c.name << how;
            }
            EXPECT_EQ(log.HasMessage("Could not open file " + missing + " for read"), c.path == missing) << c.name << how;
        }
    }
}

TEST_F(AsyncReadManagerTest, CommandsCompleteInRequestOrder)
{
    HeldMemoryFile held;
    std::string numbers;
    for (uint32_t i = 0; i < 40; ++i)
        numbers.append(reinterpret_cast<const char*>(&i), sizeof(i));
    const std::string path = WriteFile("numbers", numbers);

    // Every command is queued before the worker takes any of them.
    uint32_t first = 0;
    AsyncReadCommand blocker;
    Prepare(blocker, HeldMemoryFile::kPath, &first, 0, 4);
    m_Manager.Request(blocker);
    std::list<AsyncReadCommand> commands;
    uint32_t last = 0xFFFFFFFF;
    for (uint64_t i = 0; i < 40; ++i)
    {
        Prepare(commands.emplace_back(), path, &last, 4 * i, 4);
        m_Manager.Request(commands.back());
    }
    held.Release();

    // When a command is done, so is every command requested before it; the
    // shared destination ends with the last command's number.
    m_Manager.WaitForCompletion(commands.back());
    EXPECT_EQ(blocker.status.load(), kAsyncReadDone);
    EXPECT_EQ(std::memcmp(&first, "held", 4), 0);
    for (AsyncReadCommand& command : commands)
        EXPECT_EQ(command.status.load(), kAsyncReadDone);
    EXPECT_EQ(last, 39u);
}

TEST_F(AsyncReadManagerTest, WaitingReturnsOnceTheWorkerCompletesTheCommand)
{
    HeldMemoryFile held;
    const std::string path = WriteFile("data", "abcd");
    uint32_t ignored = 0;
    AsyncReadCommand blocker;
    Prepare(blocker, HeldMemoryFile::kPath, &ignored, 0, 4);
    m_Manager.Request(blocker);

    char bytes[4] = {};
    AsyncReadCommand command;
    Prepare(command, path, bytes, 0, 4);
    m_Manager.Request(command);
    std::atomic<bool> returned{false};
    std::thread waiter([&] {
        m_Manager.WaitForCompletion(command);
        returned = true;
    });
    Thread::Sleep(0.02);
    EXPECT_FALSE(returned);  // the worker is held at the memory file
    held.Release();
    waiter.join();
    EXPECT_EQ(command.status.load(), kAsyncReadDone);
    EXPECT_EQ(std::string(bytes, 4), "abcd");

    // A completed command, and one never requested, return at once.
    m_Manager.WaitForCompletion(command);
    AsyncReadCommand fresh;
    m_Manager.WaitForCompletion(fresh);
    EXPECT_EQ(fresh.status.load(), kAsyncReadNotRequested);
}

TEST_F(AsyncReadManagerTest, CancelledCommandsFailWithoutReading)
{
    const std::string path = WriteFile("data", "abcd");
    char bytes[4] = {'-', '-', '-', '-'};
    AsyncReadCommand command;
    Prepare(command, path, bytes, 0, 4);
    command.cancelled = 1;
    m_Manager.Request(command);
    m_Manager.WaitForCompletion(command);
    EXPECT_EQ(command.status.load(), kAsyncReadFailed);
    EXPECT_EQ(std::string(bytes, 4), "----");
}

TEST_F(AsyncReadManagerTest, TheOpenFileCacheClosesTheLeastRecentlyUsedFile)
{
    // A cached file stays readable after it is deleted; a closed one does not.
    std::vector<std::string> paths;
    for (int i = 0; i < OpenFileCache::kSlotCount + 1; ++i)
        paths.push_back(WriteFile("file" + std::to_string(i), std::to_string(i)));
    for (int i = 0; i < OpenFileCache::kSlotCount; ++i)
        ASSERT_EQ(ReadNow(paths[i]), kAsyncReadDone);
    ASSERT_EQ(ReadNow(paths[0]), kAsyncReadDone);  // file0 becomes the most recently used
    ASSERT_EQ(ReadNow(paths[10]), kAsyncReadDone);  // closes file1
    for (const std::string& path : paths)
        std::filesystem::remove(path);

    for (int i = 0; i < OpenFileCache::kSlotCount + 1; ++i)
    {
        if (i != 1)
        {
            EXPECT_EQ(ReadNow(paths[i]), kAsyncReadDone) << i;
        }
    }
    LogCapture log;
    EXPECT_EQ(ReadNow(paths[1]), kAsyncReadFailed);
    EXPECT_TRUE(log.HasMessage("Could not open file " + paths[1] + " for read"));

    m_Manager.CloseCachedFile(core::string((m_Folder / "never opened").c_str()));
    EXPECT_EQ(ReadNow(paths[2]), kAsyncReadDone);
    m_Manager.CloseCachedFile(core::string(paths[2].c_str()));
    EXPECT_EQ(ReadNow(paths[2]), kAsyncReadFailed);
}

TEST_F(AsyncReadManagerTest, ClosingACachedFileMakesTheNextCommandReopenIt)
{
    const std::string path = WriteFile("data", "old");
    std::string bytes;
    ASSERT_EQ(ReadNow(path, &bytes, 3), kAsyncReadDone);
    // A new file under the same name: the cached one is still the old file.
    WriteFile("replacement", "new");
    std::filesystem::rename(m_Folder / "replacement", path);
    ASSERT_EQ(ReadNow(path, &bytes, 3), kAsyncReadDone);
    EXPECT_EQ(bytes, "old");
    m_Manager.CloseCachedFile(core::string(path.c_str()));
    ASSERT_EQ(ReadNow(path, &bytes, 3), kAsyncReadDone);
    EXPECT_EQ(bytes, "new");
}

TEST(AsyncReadManagerShutdown, QueuedCommandsCompleteAsCancelled)
{
    TemporaryFolder folder;
    HeldMemoryFile held;
    const std::string path = folder.WriteFile("data", "abcd");
    AsyncReadManager* manager = FENRA_NEW(AsyncReadManager, kMemFile)();

    uint32_t ignored = 0;
    AsyncReadCommand blocker;
    Prepare(blocker, HeldMemoryFile::kPath, &ignored, 0, 4);
    manager->Request(blocker);
    std::list<AsyncReadCommand> queued;
    char bytes[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        Prepare(queued.emplace_back(), path, bytes, 0, 4);
        manager->Request(queued.back());
    }
    // Once the worker has the held file open it is inside that read, so the
    // manager cannot finish shutting down before the file is let go.
    while (!held.IsOpenForReading())
        Thread::Sleep(0.001);

    std::atomic<bool> waiterReturned{false};
    std::thread waiter([&] {
        manager->WaitForCompletion(queued.back());
        waiterReturned = true;
    });
    std::thread destroyer([&] { FENRA_DELETE(manager, kMemFile); });

    // Probe until a request is refused: the worker has then been told to quit,
    // so it reads nothing more once the memory file lets it go.
    LogCapture log;
    std::list<AsyncReadCommand> probes;
    do
    {
        Thread::Sleep(0.001);
        Prepare(probes.emplace_back(), path, bytes, 0, 4);
        manager->Request(probes.back());
    } while (probes.back().status == kAsyncReadInProgress);
    EXPECT_TRUE(log.HasMessage("requested while the async read manager shuts down"));
    held.Release();
    destroyer.join();
    waiter.join();

    EXPECT_TRUE(waiterReturned);
    EXPECT_NE(blocker.status.load(), kAsyncReadInProgress);
    for (const AsyncReadCommand& command : queued)
        EXPECT_EQ(command.status.load(), kAsyncReadFailed);
    for (const AsyncReadCommand& probe : probes)
        EXPECT_EQ(probe.status.load(), kAsyncReadFailed);
}

TEST(AsyncReadManagerGlobal, TheProcessWideManagerCanBeMadeAgain)
{
    TemporaryFolder folder;
    const std::string path = folder.WriteFile("data", "xy");
    char bytes[2] = {};
    AsyncReadCommand command;
    Prepare(command, path, bytes, 0, 2);
    {
        LogCapture log;
        AsyncReadNow(command);
        EXPECT_EQ(command.status.load(), kAsyncReadFailed);
        EXPECT_TRUE(log.HasMessage("without an async read manager"));
    }

    for (int round = 0; round < 2; ++round)
    {
        AsyncReadManager* manager = CreateAsyncReadManager();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(GetAsyncReadManager(), manager);
        {
            LogCapture log;
            EXPECT_EQ(CreateAsyncReadManager(), manager);
            EXPECT_TRUE(log.HasMessage("exists already"));
        }
        AsyncReadRequest(command);
        AsyncReadWaitForCompletion(command);
        EXPECT_EQ(command.status.load(), kAsyncReadDone);
        EXPECT_EQ(std::string(bytes, 2), "xy");
        AsyncReadCloseCachedFile(core::string(path.c_str()));
        DestroyAsyncReadManager();
        EXPECT_EQ(GetAsyncReadManager(), nullptr);
    }
}
}
