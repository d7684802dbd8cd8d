// Session containers and the producer that fills them: the archive folder's
// name and files, events read back through a small buffer, the two request
// bodies, how events are grouped into containers, and how a closed container
// is handed to the dispatcher and back.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/FenraConnect/CloudWebService/CloudJobScheduler.h"
#include "Runtime/FenraConnect/CloudWebService/DataDispatcher.h"
#include "Runtime/FenraConnect/CloudWebService/SessionContainer.h"
#include "Runtime/FenraConnect/CloudWebService/SessionDataProducer.h"
#include "Tests/Support/TemporaryFolder.h"

namespace session_container_test
{
using namespace FenraEngine::CloudWebService;
namespace fs = std::filesystem;

namespace
{
// A missing file gives an empty string, so a comparison with the expected text still fails cleanly
// instead of crashing.
std::string FileText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The caller owns the returned reference and must call Release once the event has been handed
// over. The container or the producer holds its own reference for as long as it needs the event.
QueuedEvent* MakeEvent(const std::string& text, int32_t flags = 0, int32_t formatCode = kEventFormatConfigured)
{
    QueuedEvent* event = QueuedEvent::Create();
    event->eventText.assign(text.c_str());
    event->flags = flags;
    event->formatCode = formatCode;
    return event;
}

void AddEvents(SessionContainer& container, const std::vector<std::string>& texts)
{
    for (const std::string& text : texts)
    {
        QueuedEvent* event = MakeEvent(text);
        container.AddEvent(event);
        event->Release();
    }
}

// Records what the producer hands on, the events of each closed container.
class ContainerLog : public IDataProducerListener
{
public:
    void OnContainerStarted(SessionContainer& container) override { started.push_back(container.GetFolderName().c_str()); }
    // Builds one line from the group tag, a colon and the event texts, such as "2: {"e":7}
    // {"e":8}". With an empty tag the line starts at the colon. The texts are copied during the
    // call, since the producer reuses its slots afterwards.
    void OnContainerReady(SessionContainer& container) override
    {
        std::string line = container.GetGroupTag().c_str();
        line += ":";
        for (size_t index = 0; index < container.GetEventCount(); ++index)
            line += std::string(" ") + container.GetEvent(index).eventText.c_str();
        ready.push_back(line);
    }
    std::vector<std::string> started;
    std::vector<std::string> ready;
};

// Holds the jobs until the test runs them, in the order they were scheduled.
class HeldJobScheduler : public ICloudJobScheduler
{
public:
    bool Initialize() override { return true; }
    bool Shutdown() override { return true; }
    // Only stores the job and reports success. Nothing scheduled has any effect until the test
    // calls RunJobs.
    bool ScheduleJob(JobFunction function, void* userData) override
    {
        m_Jobs.push_back({function, userData});
        return true;
    }
    void RunJobs()
    {
        // Emptiness is checked again after each job, so work that a job schedules while it runs is
        // done in the same call.
        while (!m_Jobs.empty())
        {
            // The entry is copied out and removed before the call. The function may append to the
            // queue, and the job must not still be at the front when it does.
            const auto [function, userData] = m_Jobs.front();
            m_Jobs.pop_front();
            function(userData);
        }
    }

private:
    std::deque<std::pair<JobFunction, void*>> m_Jobs;
};

// Takes every post and leaves it in flight; the test ends it through the downloader.
class InFlightRestClient : public IRestClient
{
public:
    void SetUrl(const char*) override {}
    void SetPostData(const void*, uint64_t) override {}
    void Reset() override {}
    bool Get() override { return false; }
    // Counts the post and returns false without ending it. Together with IsDone, which stays
    // false, this keeps the request open until the test reports an outcome.
    bool Post() override
    {
        ++posts;
        return false;
    }
    bool IsDone() const override { return false; }
    void Abort() override {}
    bool NeedsPolling() const override { return false; }
    void Poll() override {}
    int32_t GetResponseCode() override { return responseCode; }
    // Keeps the pointer without owning it. The test uses it to signal the end of the transfer as
    // the request itself would.
    void SetDownloader(RestDownloader* receiver) override { downloader = receiver; }
    void SetRequestHeader(const char*, const char*) override {}
    const core::string* GetRequestHeader(const char*) override { return nullptr; }
    const core::string* GetResponseHeader(const char*) override { return nullptr; }

    RestDownloader* downloader = nullptr;
    int32_t responseCode = 0;
    int posts = 0;
};
}

TEST(SessionContainerTest, ASavedContainerLoadsBackWithItsTimeCounterAndEvents)
{
    TemporaryFolder archive;
    SessionContainer saved;
    saved.SetArchiveFolder(core::string(archive.Path().c_str()));
    saved.SetSessionHeader(core::string("{\"h\":0}"));
    saved.SetGroupTag(core::string("2"));
    AddEvents(saved, {"{\"a\":1}", "{\"b\":2}"});
    // A nonzero flag value is written in parentheses before the text, so this event becomes
    // (1){"c":3}. The two events above have flags 0 and get no prefix.
    QueuedEvent* flagged = MakeEvent("{\"c\":3}", 1);
    saved.AddEvent(flagged);
    flagged->Release();
    ASSERT_TRUE(saved.Save());

    const std::string name = saved.GetFolderName().c_str();
    // The part before the dot joins creation time and counter in one number: time 1234 and counter
    // 7 give 123400007. The cast comes before the multiplication so that the product is formed in
    // 64 bits.
    EXPECT_EQ(name.substr(0, name.find('.')), std::to_string(uint64_t(saved.GetCreationTime()) * 100000 + saved.GetCounter()));
    EXPECT_EQ(name.size() - name.find('.') - 1, 8u) << "the header hash in eight hex digits";
    const fs::path folder = fs::path(archive.Path()) / name;
    EXPECT_EQ(FileText(folder / "s"), "{\"h\":0}");
    EXPECT_EQ(FileText(folder / "g"), "2");
    EXPECT_EQ(FileText(folder / "e"), "{\"a\":1}\n{\"b\":2}\n(1){\"c\":3}\n");

    // Rewritten with fewer events, no trace of the longer content stays.
    saved.RemoveSentEvents(2);
    ASSERT_TRUE(saved.SaveEvents());
    EXPECT_EQ(FileText(folder / "e"), "(1){\"c\":3}\n");

    // A buffer smaller than a line still reads whole lines.
    SessionContainer loaded;
    loaded.SetArchiveFolder(core::string(archive.Path().c_str()));
    // The stored line with its line break is eleven bytes long, so it takes several reads of this
    // buffer and the pieces must be joined before the line is parsed.
    char buffer[4];
    ASSERT_TRUE(loaded.Load(core::string(name.c_str()), buffer, sizeof(buffer)));
    EXPECT_EQ(loaded.GetCreationTime(), saved.GetCreationTime());
    EXPECT_EQ(loaded.GetCounter(), saved.GetCounter());
    EXPECT_STREQ(loaded.GetSessionHeader().c_str(), "{\"h\":0}");
    EXPECT_STREQ(loaded.GetGroupTag().c_str(), "2");
    ASSERT_EQ(loaded.GetEventCount(), 1u);
    EXPECT_EQ(loaded.GetEvent(0).flags, 1);
    EXPECT_STREQ(loaded.GetEvent(0).eventText.c_str(), "{\"c\":3}");

    EXPECT_FALSE(loaded.IsDispatched());
    // The state changes from not dispatched to dispatched through this call alone. Loading the
    // container did not set it.
    EXPECT_TRUE(loaded.MarkDispatched());
    EXPECT_TRUE(loaded.IsDispatched());
    EXPECT_TRUE(loaded.RemoveFolder());
    EXPECT_FALSE(fs::exists(folder));
}

TEST(SessionContainerTest, EventLinesWithFlagsLoadAndAnUnterminatedPieceIsDropped)
{
    TemporaryFolder archive;
    // Splits back into 123400007 / 100000 = 1234 for the creation time and a remainder of 7 for
    // the counter.
    const std::string name = "123400007.0badf00d";
    fs::create_directories(fs::path(archive.Path()) / name);
    // Five pieces, three events. The blank line is skipped, and the last piece has no line break,
    // as after an interrupted write, so it is dropped. "(x)" holds no number, so it is not a flag
    // prefix and stays in the text with flags 0. The repeated text is kept as a separate event.
    WriteFile(fs::path(archive.Path()) / name / "e", "{\"a\":1}\n\n(1){\"a\":1}\n(x){\"b\":2}\n{\"cut");
    SessionContainer loaded;
    loaded.SetArchiveFolder(core::string(archive.Path().c_str()));
    char buffer[2048];
    // The folder has no "s" and no "g" file, and "e" alone is enough for a load.
    ASSERT_TRUE(loaded.Load(core::string(name.c_str()), buffer, sizeof(buffer)));
    EXPECT_EQ(loaded.GetCreationTime(), 1234u);
    EXPECT_EQ(loaded.GetCounter(), 7u);
    ASSERT_EQ(loaded.GetEventCount(), 3u);
    EXPECT_EQ(loaded.GetEvent(0).flags, 0);
    EXPECT_EQ(loaded.GetEvent(1).flags, 1);
    EXPECT_STREQ(loaded.GetEvent(1).eventText.c_str(), "{\"a\":1}");
    EXPECT_EQ(loaded.GetEvent(2).flags, 0);
    EXPECT_STREQ(loaded.GetEvent(2).eventText.c_str(), "(x){\"b\":2}");

    // A folder without "e" and "s" does not load.
    fs::create_directories(fs::path(archive.Path()) / "5.00000000");
    EXPECT_FALSE(loaded.Load(core::string("5.00000000"), buffer, sizeof(buffer)));
}

TEST(SessionContainerTest, BodiesHoldOnlyTheJsonObjectEvents)
{
    struct Case
    {
        const char* header;
        bool grouped;
        const char* body;
    };
    // The grouped form is one JSON object. The line form has one object per line, with the header
    // first under "common". With an empty header, that member or line is left out altogether.
    const Case cases[] = {
        {"{\"h\":0}", true, "{\"header\":{\"h\":0},\"events\":[{\"a\":1},{\"b\":2}]}"},
        {"{\"h\":0}", false, "{\"common\":{\"h\":0}}\n{\"a\":1}\n{\"b\":2}\n"},
        {"", true, "{\"events\":[{\"a\":1},{\"b\":2}]}"},
        {"", false, "{\"a\":1}\n{\"b\":2}\n"},
    };
    DispatchConfig config;
    for (const Case& test : cases)
    {
        SessionContainer container;
        container.SetSessionHeader(core::string(test.header));
        // "[1]" is valid JSON but not an object, so it counts as invalid. The fourth event lies
        // beyond the limit of 3 passed below and must not appear in a body.
        AddEvents(container, {"{\"a\":1}", "[1]", "{\"b\":2}", "{\"c\":3}"});
        core::string body;
        // Starts at 9 so that the check fails if the call leaves the count unset.
        uint32_t invalid = 9;
        // The limit counts the events looked at, not those written: of the first three, two are
        // taken and one is invalid. The two results add up to the number of events that were dealt
        // with.
        const uint32_t taken = test.grouped ? container.BuildGroupedBody(3, config, body, invalid)
                                            : container.BuildLineBody(3, config, body, invalid);
        EXPECT_EQ(taken, 2u) << test.body;
        EXPECT_EQ(invalid, 1u) << test.body;
        EXPECT_STREQ(body.c_str(), test.body);
    }
    SessionContainer invalidOnly;
    AddEvents(invalidOnly, {"", "not json"});
    // Starts with text in it to show that the body is cleared even when no event can be written.
    core::string body("left");
    uint32_t invalid = 0;
    EXPECT_EQ(invalidOnly.BuildGroupedBody(2, config, body, invalid), 0u);
    EXPECT_EQ(invalid, 2u);
    EXPECT_TRUE(body.empty());
}

TEST(SessionContainerTest, AContainerNeverSavedRemovesNothing)
{
    TemporaryFolder archive;
    WriteFile(fs::path(archive.Path()) / "kept", "x");
    SessionContainer container;
    container.SetArchiveFolder(core::string(archive.Path().c_str()));
    // Removing a folder that was never made counts as success.
    EXPECT_TRUE(container.RemoveFolder());
    EXPECT_TRUE(fs::exists(fs::path(archive.Path()) / "kept")) << "the archive itself is not the container's folder";
}

TEST(SessionDataProducerTest, EventsAreGroupedByTagAndClosedWhenFullOrAsked)
{
    TemporaryFolder archive;
    // This test uses the real scheduler, so the log and the archive are checked only after
    // Shutdown, when the jobs that write them have ended.
    CloudJobScheduler scheduler;
    ASSERT_TRUE(scheduler.Initialize());
    SessionDataProducer producer;
    ContainerLog log;
    producer.SetListener(&log);
    ASSERT_TRUE(producer.Initialize(core::string(archive.Path().c_str()), &scheduler));
    QueuedEvent* early = MakeEvent("{}");
    EXPECT_FALSE(producer.QueueEvent(early)) << "not started";
    // A refused event is still the caller's to release, just like an accepted one.
    early->Release();
    // The 3 is the number of events that closes a container.
    ASSERT_TRUE(producer.Start(core::string("{\"h\":1}"), 3, 600));

    struct Queued
    {
        const char* text;
        int32_t flags;
        int32_t formatCode;
    };
    // A format code of 2 gives the tag "2", and a code of 0 gives an empty tag. Flag 1 closes the
    // container after its event, which is how events 4 and 5 end up as a pair below the limit of
    // three.
    const Queued events[] = {
        {"{\"e\":1}", 0, 0}, {"{\"e\":2}", 0, 0}, {"{\"e\":3}", 0, 0},  // full at three
        {"{\"e\":4}", 0, 0}, {"{\"e\":5}", 1, 0},                      // closed when asked
        {"{\"e\":6}", 0, 0}, {"{\"e\":7}", 0, 2},                      // another tag closes the first
        {"{\"e\":8}", 2, 2},                                           // saved at once, still filling
    };
    for (const Queued& queued : events)
    {
        QueuedEvent* event = MakeEvent(queued.text, queued.flags, queued.formatCode);
        EXPECT_TRUE(producer.QueueEvent(event));
        event->Release();
    }
    // The last container holds only events 7 and 8, so neither the limit nor a change of tag
    // closes it. The flush does.
    ASSERT_TRUE(producer.Flush());
    ASSERT_TRUE(scheduler.Shutdown());
    EXPECT_EQ(log.ready, (std::vector<std::string>{": {\"e\":1} {\"e\":2} {\"e\":3}", ": {\"e\":4} {\"e\":5}",
                                                  ": {\"e\":6}", "2: {\"e\":7} {\"e\":8}"}));
    // Event 8 carries flag 2 but joins a container that event 7 had already begun, so no start is
    // reported.
    EXPECT_TRUE(log.started.empty()) << "flag 2 on a container's first event only";
    // Closed containers are archived; the slots are free again.
    size_t folders = 0;
    for (const auto& entry : fs::directory_iterator(archive.Path()))
    {
        ++folders;
        EXPECT_EQ(FileText(entry.path() / "s"), "{\"h\":1}");
    }
    // One folder for each line in the log: the containers with three, two, one and two events.
    EXPECT_EQ(folders, 4u);
    // The slot count is one past the last valid index and here means that no container is being
    // filled.
    EXPECT_EQ(producer.GetCurrentSlot(), SessionDataProducer::kSlotCount);
}

// A post that ends after the dispatcher stopped, on the request's completion
// thread, leaves the producer's container alone: the worker that fills and
// closes the slots puts it back, so the slot is never freed under the producer.
TEST(SessionDataProducerTest, AContainerTakenByTheDispatcherComesBackOnlyThroughTheWorker)
{
    struct Case
    {
        const char* name;
        int32_t responseCode;
        bool transferFailed;
        const char* eventsKept;
    };
    // Each post carries one event. A failed post must keep both events on disk, while a delivered
    // one removes just the event it carried.
    const Case cases[] = {
        {"failed post", 0, true, "{\"e\":1}\n{\"e\":2}\n"},
        {"delivered post", 200, false, "{\"e\":2}\n"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        TemporaryFolder archive;
        const core::string archiveFolder(archive.Path().c_str());
        // The dispatcher and the producer share this scheduler, so the test alone decides when the
        // worker's side of either one runs. It is declared before them, as the client is, and so
        // outlives the objects that point to it.
        HeldJobScheduler scheduler;
        InFlightRestClient client;
        DataDispatcher dispatcher(&client);
        char buffer[256];
        ASSERT_TRUE(dispatcher.Initialize(archiveFolder, buffer, sizeof(buffer), &scheduler));
        SessionDataProducer producer;
        producer.SetListener(&dispatcher);
        ASSERT_TRUE(producer.Initialize(archiveFolder, &scheduler));
        DispatchConfig config;
        // With one event per post, the container of two still has an event left after a delivery.
        // That makes a partly sent container visible in the file.
        config.maxEventsInGroup = 1;
        ASSERT_TRUE(dispatcher.Start(&config));
        ASSERT_TRUE(producer.Start(core::string("{\"h\":1}"), 2, 600));
        for (const char* text : {"{\"e\":1}", "{\"e\":2}"})
        {
            QueuedEvent* event = MakeEvent(text);
            ASSERT_TRUE(producer.QueueEvent(event));
            event->Release();
        }
        // Runs the queued events, the closing of the full container and its post in one go, as
        // later jobs are scheduled by earlier ones or already waiting.
        scheduler.RunJobs();
        ASSERT_EQ(client.posts, 1) << "the full container is posted at once";
        SessionContainer& slot = producer.GetSlot(0);
        ASSERT_TRUE(slot.takenByDispatcher);
        // The path is copied now because the slot is freed before the file is read at the end of
        // the test.
        const core::string folder = slot.GetFolderPath();

        // The stop comes while the post is still open, so its outcome reaches a dispatcher that is
        // no longer running.
        ASSERT_TRUE(dispatcher.Stop());
        client.responseCode = test.responseCode;
        if (test.transferFailed)
            client.downloader->OnDownloadFailed();
        else
            client.downloader->OnDownloadComplete();
        // The outcome has been reported, but the slot is still in use, still marked as taken and
        // still holds both events. The dispatcher is not idle either, because the container has
        // yet to be returned.
        EXPECT_TRUE(slot.inUse && slot.takenByDispatcher) << "untouched until the worker runs";
        EXPECT_EQ(slot.GetEventCount(), 2u);
        EXPECT_FALSE(dispatcher.IsIdle());

        // This second run does the return: the slot is released and the dispatcher becomes idle.
        scheduler.RunJobs();
        EXPECT_FALSE(slot.inUse || slot.takenByDispatcher) << "the slot is free again";
        EXPECT_TRUE(dispatcher.IsIdle());
        // After the delivery the file has been rewritten without the first event. After the
        // failure it is as it was when the container was closed.
        EXPECT_EQ(FileText(fs::path(folder.c_str()) / "e"), test.eventsKept);
        // Still one post: the event left over in the delivered case is not sent by a stopped
        // dispatcher and stays in the archive.
        EXPECT_EQ(client.posts, 1);
    }
}
}
