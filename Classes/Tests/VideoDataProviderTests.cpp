// The media data provider over a range of a file, the read buffer pool and
// the custom scheme's loading requests that serve a movie inside a larger file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Classes/AVFoundationMediaLoader.h"
#include "Classes/MediaTime.h"
#include "Classes/VideoDataProvider.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/VideoAudioData.h"
#include "Platform/CoreVideo/CVPixelBuffer.h"
#include "Platform/MediaKit/MediaPlayer.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/RenderedAudio.h"
#include "Platform/MediaKit/MediaAsset.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/TestMovie.h"

namespace
{
// The first component of the class on the named game object.
template <typename T>
T* FindComponentOfClass(const char* gameObjectName)
{
    // The first object whose name matches decides the result. If it lacks the component, no later
    // object of the same name is tried, so names in a test scene must be unique.
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfClass(GameObject::s_ClassTypeRecord, objects, false);
    for (Object* object : objects)
        if (std::strcmp(object->GetName(), gameObjectName) == 0)
            return static_cast<T*>(static_cast<GameObject*>(object)->QueryComponentByType(T::s_ClassTypeRecord));
    return nullptr;
}

// The request's chunks, by size.
void RecordChunk(const void*, uint64_t count, void* context)
{
    // The context must be the address of a vector of uint64_t, because the cast has no check. The
    // bytes themselves are ignored.
    static_cast<std::vector<uint64_t>*>(context)->push_back(count);
}

// Empties the pool: a tick that finds each buffer old enough frees it.
void DrainPool()
{
    // A buffer released just before the call goes at the eleventh tick, so twelve are enough. The
    // bound also ends the loop if the count never reaches zero.
    for (int tick = 0; tick < 12 && GetPooledReadBufferCount() > 0; ++tick)
        TrimReadBuffers();
}
} // namespace

// Offsets and positions count from the start of the range, not of the file, and a read past the
// range's end is shortened instead of refused.
TEST(VideoDataProviderTest, ARangeOfSizeZeroRunsToTheEndAndReadsStopThere)
{
    TemporaryFolder folder;
    const std::string path = folder.WriteFile("data.bin", "0123456789");
    VideoDataFileProvider provider;
    // Offset 4 in a file of ten bytes leaves bytes 4 to 9, hence the size of 6.
    ASSERT_TRUE(provider.Init(path.c_str(), 4, 0));
    EXPECT_EQ(provider.GetSize(), 6u);
    char bytes[8] = {};
    // Position 2 of the range is byte 6 of the file. Eight bytes are asked for and four are left,
    // "6789".
    EXPECT_EQ(provider.ReadAt(2, 8, bytes), 4u);
    EXPECT_EQ(std::string(bytes, 4), "6789");
    EXPECT_EQ(provider.GetPosition(), 6u) << "just past the bytes read";
    EXPECT_EQ(provider.ReadAt(6, 8, bytes), 0u);
    // ReadAt moved the position to 6, so a plain Read needs this seek first. Position 1 is byte 5
    // of the file, which gives "56".
    ASSERT_TRUE(provider.Seek(1));
    EXPECT_EQ(provider.Read(2, bytes), 2u);
    EXPECT_EQ(std::string(bytes, 2), "56");
    // A second Init on the same provider replaces the range. With a size of 3 the reads stop after
    // "123" although the file goes on.
    ASSERT_TRUE(provider.Init(path.c_str(), 1, 3));
    EXPECT_EQ(provider.ReadAt(0, 8, bytes), 3u);
    EXPECT_EQ(std::string(bytes, 3), "123");
    // A failed Init also drops the range opened before it: reads then give 0 bytes and Seek fails,
    // rather than still serving data.bin.
    EXPECT_FALSE(provider.Init((folder / "missing.bin").c_str(), 0, 0));
    EXPECT_EQ(provider.ReadAt(0, 8, bytes), 0u) << "no file: nothing";
    EXPECT_FALSE(provider.Seek(0));
}

// Covers the mapping from size to bucket, then the life of one buffer through release, reuse and
// trimming.
TEST(VideoDataProviderTest, BuffersComeFromTheirSizeClassAndIdleOnesGoAtTheEleventhTick)
{
    // Bucket 0 holds up to 131072 bytes and one byte more moves to bucket 1. 4194304 is 131072
    // times 2^5, so bucket 5; 16777216 is 131072 times 2^7, so bucket 7, which also takes whatever
    // is larger.
    const struct
    {
        uint64_t size;
        int bucket;
    } cases[] = {{0, 0}, {10, 0}, {131072, 0}, {131073, 1}, {4194304, 5}, {16777216, 7}, {100000000, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(ReadBufferBucketOf(c.size), c.bucket) << c.size;

    // The pool is shared by the whole process, so buffers left by earlier work would upset the
    // exact counts below.
    DrainPool();
    void* buffer = AcquireReadBuffer(10);
    ReleaseReadBuffer(buffer, 10);
    EXPECT_EQ(GetPooledReadBufferCount(0), 1);
    EXPECT_TRUE(IsReadBufferTrimTimerRunning());
    // Sizes 10 and 100 both fall in bucket 0, which is why the same pointer comes back.
    EXPECT_EQ(AcquireReadBuffer(100), buffer) << "the pooled buffer is handed out again";
    ReleaseReadBuffer(buffer, 100);
    // Ten ticks leave the idle buffer in place. The next one frees it, and with the pool empty the
    // timer stops as well.
    for (int tick = 1; tick <= 10; ++tick)
    {
        TrimReadBuffers();
        ASSERT_EQ(GetPooledReadBufferCount(0), 1) << "kept at tick " << tick;
    }
    TrimReadBuffers();
    EXPECT_EQ(GetPooledReadBufferCount(0), 0) << "freed at the eleventh tick";
    EXPECT_FALSE(IsReadBufferTrimTimerRunning());
}

// A finished request is not necessarily a complete one: it can end at the delivery limit or at a
// cancellation, with bytes still undelivered.
TEST(VideoDataProviderTest, ARequestDeliversAtMostEightChunksAndStopsAtACancellation)
{
    TemporaryFolder folder;
    const std::string path = folder.WriteFile("big.bin", std::string(20000000, 'x'));
    VideoDataFileProvider provider;
    ASSERT_TRUE(provider.Init(path.c_str(), 0, 0));
    SimpleLock lock;
    std::vector<uint64_t> chunks;
    VideoDataRequest request;
    request.wantsContentInformation = true;
    request.length = 20000000;
    request.respond = &RecordChunk;
    request.context = &chunks;
    // A chunk size of 0 selects the default. Two chunks of 4194304 make 8388608 of the 20000000
    // bytes asked for, and the request is finished all the same.
    ASSERT_TRUE(AnswerVideoDataRequest(kVideoDataScheme, provider, lock, 0, request));
    EXPECT_TRUE(request.finished);
    EXPECT_EQ(chunks, (std::vector<uint64_t>{4194304, 4194304})) << "the default chunk, up to its limit";
    EXPECT_EQ(request.contentType, "public.mpeg-4");
    EXPECT_EQ(request.contentLength, 20000000u);
    EXPECT_TRUE(request.byteRangeAccessSupported);

    chunks.clear();
    VideoDataRequest cancelled;
    cancelled.length = 20000000;
    // The flag is set before the call, yet one chunk still arrives: the cancellation takes effect
    // after a chunk has been delivered, not before the first.
    cancelled.cancelled = true;
    cancelled.respond = &RecordChunk;
    cancelled.context = &chunks;
    ASSERT_TRUE(AnswerVideoDataRequest(kVideoDataScheme, provider, lock, 131072, cancelled));
    EXPECT_TRUE(cancelled.finished);
    EXPECT_EQ(chunks, (std::vector<uint64_t>{131072})) << "finished after the chunk in progress";

    VideoDataRequest other;
    other.length = 10;
    EXPECT_FALSE(AnswerVideoDataRequest("https", provider, lock, 0, other)) << "another scheme is not served";
    // The offset equals the file's size, so no byte is left to serve. The request is refused and
    // stays unfinished, unlike one that is merely cut short.
    VideoDataRequest pastTheEnd;
    pastTheEnd.offset = 20000000;
    pastTheEnd.length = 10;
    EXPECT_FALSE(AnswerVideoDataRequest(kVideoDataScheme, provider, lock, 0, pastTheEnd));
    EXPECT_FALSE(pastTheEnd.finished);
    // Leaves the shared pool empty for whichever test runs next.
    DrainPool();
}

// The asset must see the movie as if it were a file of its own, though other bytes stand before
// and after it.
TEST(VideoDataProviderTest, AMovieInsideALargerFileOpensThroughTheCustomScheme)
{
    TemporaryFolder folder;
    const std::string movie = folder / "pattern.mov";
    ASSERT_TRUE(WriteTestMovie(movie));
    std::ifstream file(movie, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    // The movie starts at byte 5000 and is followed by 300 bytes that do not belong to it.
    const std::string bundle = folder.WriteFile("bundle.data", std::string(5000, 'p') + bytes + std::string(300, 's'));
    VideoDataFileProvider provider;
    // The size has to be given here: 0 would run to the end of the bundle and take in the 300
    // trailing bytes.
    ASSERT_TRUE(provider.Init(bundle.c_str(), 5000, bytes.size()));
    // The provider, this lock and the chunk size are declared before the asset, so they are
    // destroyed after it and outlive its reads.
    SimpleLock lock;
    std::atomic<uint64_t> chunk{131072};
    std::string error;
    std::unique_ptr<media::Asset> asset =
        media::Asset::OpenSource(std::make_shared<VideoDataSource>(provider, lock, chunk), "fenravideo://bundle", error);
    ASSERT_NE(asset, nullptr) << error;
    ASSERT_EQ(asset->VideoTracks().size(), 1u);
    EXPECT_EQ(asset->VideoTracks()[0].width, 160.0);
    EXPECT_NEAR(asset->Duration(), 2.0, 0.05);
    DrainPool();
}

// The media loader in the running player (its steps run on the main queue of the loop's passes).
namespace
{
// What the loader reported, in counts and messages. Its address is the target handed to the
// callbacks below, which cast it back without a check.
struct LoaderEvents
{
    int ready = 0;
    int ends = 0;
    int seeks = 0;
    std::vector<std::string> errors;
};
void OnLoaderReady(void* target) { ++static_cast<LoaderEvents*>(target)->ready; }
void OnLoaderEnd(void* target) { ++static_cast<LoaderEvents*>(target)->ends; }
void OnLoaderSeek(void* target) { ++static_cast<LoaderEvents*>(target)->seeks; }
void OnLoaderError(void* target, const core::string& message)
{
    static_cast<LoaderEvents*>(target)->errors.push_back(message.c_str());
}

class MediaLoaderPlayerTest : public testing::Test
{
protected:
    // A failed ASSERT in here keeps the test body from running, so the tests can rely on a written
    // movie and a started scene.
    void SetUp() override
    {
        ASSERT_TRUE(WriteTestMovie(m_Movie));
        SceneDocument scene;
        scene.AddGameObject("Ear", {R"({"class": "AudioListener", "fields": {"m_Enabled": 1}})"});
        // Without play on awake the source makes no sound of its own at the start, so what is
        // heard later comes from the loader's track.
        scene.AddGameObject("Speaker", {R"({"class": "AudioSource", "fields": {"m_Enabled": 1, "m_PlayOnAwake": false}})"});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        // The loaders get m_Priv and reach the owner through it, so a test sets up audio tracks by
        // editing m_Owner.
        m_Priv.owner = &m_Owner;
    }

    // Call it before opening, so that no event of the opening is missed. Seeks are not covered,
    // since SeekTo takes its own callback.
    void Watch(AVFoundationMediaLoader& loader)
    {
        loader.SetReadyCallback(&OnLoaderReady, &m_Events);
        loader.SetReachedEndCallback(&OnLoaderEnd, &m_Events);
        loader.SetErrorCallback(&OnLoaderError, &m_Events);
    }

    // Must stay ahead of m_Movie, whose initializer uses the folder's path. As fixture members,
    // these all outlive the loaders that the tests create as locals.
    TemporaryFolder m_Folder;
    std::string m_Movie = m_Folder / "pattern.mov";
    GameTestScene m_Game;
    AVFoundationVideoPlayback m_Owner;
    PlayerPriv m_Priv;
    LoaderEvents m_Events;
};
} // namespace

// The first argument over the frame rate is the data of one frame, which is rounded to a power of
// two by plain distance.
TEST(MediaLoaderTest, TheReadChunkIsTheNearerPowerOfTwoOfAFramesDataWithinItsBounds)
{
    EXPECT_EQ(AVFoundationMediaLoader::ComputeReadChunkSize(8000000.0, 0.0), 131072u) << "no frame rate";
    // 300000 lies 37856 above 262144 and 224288 below 524288.
    EXPECT_EQ(AVFoundationMediaLoader::ComputeReadChunkSize(30.0 * 300000.0, 30.0), 262144u) << "300000 is nearer 2^18";
    EXPECT_EQ(AVFoundationMediaLoader::ComputeReadChunkSize(30.0 * 3000000.0, 30.0), 2097152u) << "3000000 is nearer 2^21";
    // 3145728 is exactly halfway between 2097152 and 4194304, and the larger one wins.
    EXPECT_EQ(AVFoundationMediaLoader::ComputeReadChunkSize(30.0 * 3145728.0, 30.0), 4194304u) << "a tie takes 2^22";
    // The upper bound of 16777216 equals the size at which the read buffer pool reaches its last
    // bucket.
    EXPECT_EQ(AVFoundationMediaLoader::ComputeReadChunkSize(30.0 * 1e9, 30.0), 16777216u) << "lowered to 16 MB";
}

// One loader goes through opening, rate changes, a seek and the end of the movie, so the steps
// depend on the state left by those before.
TEST_F(MediaLoaderPlayerTest, AMoviePlaysFromItsFirstRequestWithRatesOnACompressedTimeLineAndItsSoundInASource)
{
    AVFoundationMediaLoader loader(&m_Priv, false);
    Watch(loader);
    // The slot for the movie's audio track and its source are in place before the opening.
    m_Owner.Tracks().resize(1);
    m_Owner.Tracks()[0].audioSource = PPtr<AudioSource>(FindComponentOfClass<AudioSource>("Speaker"));
    // The upper case scheme shows that its letter case does not matter.
    ASSERT_TRUE(loader.OpenWithURL(core::string(("FILE://" + m_Movie).c_str())));
    EXPECT_EQ(loader.GetTimeScale(), 1000000000) << "before the tracks are read";
    // Two calls made before readiness end differently: the loop is dropped, while the play is
    // remembered and carried out later.
    loader.SetLoop(true);
    loader.Play();
    m_Game.RunFrames(3);
    ASSERT_EQ(m_Events.ready, 1);
    EXPECT_FALSE(loader.GetLoop()) << "a loop set before readiness does nothing";
    EXPECT_TRUE(loader.IsPlaying()) << "the early play starts once the output is configured";
    EXPECT_EQ(loader.GetWidth(), 160u);
    EXPECT_EQ(loader.GetNumAudioTracks(), 1u);
    EXPECT_EQ(loader.GetNumAudioChannels(0), 2u);
    EXPECT_GT(loader.GetTimeScale(), 0);

    // Asks for a frame just past the current time. The copied buffer belongs to the caller, hence
    // the release.
    double time = loader.GetCurrentTime() + 0.001;
    cv::PixelBuffer* frame = loader.copyPixelBufferForItemTime(&time);
    ASSERT_NE(frame, nullptr);
    cv::Release(frame);

    // In each row the multiplier times the player's rate gives the requested rate, as in 2.5 = 2 x
    // 1.25 or 9 = 8 x 1.125. The rows run on one loader, each starting from the state the previous
    // one left, so keep their order.
    const struct
    {
        float rate;
        int multiplier;
        float playerRate;
    } rates[] = {{2.0f, 1, 2.0f}, {2.5f, 2, 1.25f}, {9.0f, 8, 1.125f}, {3.0f, 4, 0.75f},
                 {8.0f, 4, 2.0f}, {1.5f, 2, 0.75f}, {0.0f, 1, 0.0f}};
    for (const auto& r : rates)
    {
        SCOPED_TRACE(r.rate);
        loader.SetPlaybackRate(r.rate);
        m_Game.RunFrames(2);
        EXPECT_EQ(loader.GetCompositionRateMultiplier(), r.multiplier);
        EXPECT_FLOAT_EQ(loader.GetPlayer()->Rate(), r.playerRate);
    }
    // Back to normal speed, because the time and end checks below count on it.
    loader.SetPlaybackRate(1.0f);
    m_Game.RunFrames(2);
    // The movie goes on playing while the three frames pass, so the time is expected about 0.1 s
    // beyond the target of 0.5.
    loader.SeekTo(0.5, true, &OnLoaderSeek, &m_Events, 0.0, 0.0);
    m_Game.RunFrames(3);
    EXPECT_EQ(m_Events.seeks, 1);
    EXPECT_NEAR(loader.GetCurrentTime(), 0.6, 0.05);
    MixerKit::System& mixer = *GetAudioManagerPtr()->GetFMODSystem();
    mixer.keepRenderedFrames = true;
    // Throws away what was rendered so far, so that the peak below covers just the next ten
    // frames.
    mixer.TakeRenderedFrames();
    m_Game.RunFrames(10);
    EXPECT_GT(PeakOfFrames(mixer.TakeRenderedFrames()), 0.05f) << "the track plays through the speaker's source";
    mixer.keepRenderedFrames = false;
    // Together with the ten frames above this runs from about 0.6 s past the end of the two-second
    // movie. One end is reported, as the early loop never took hold.
    m_Game.RunFrames(70);
    EXPECT_EQ(m_Events.ends, 1);
    EXPECT_TRUE(m_Events.errors.empty());
    loader.StopOutput();
    EXPECT_TRUE(loader.IsTerminated());
}

// The track has a slot but no audio source, so its sound bypasses the scene and obeys the loader's
// own volume and mute.
TEST_F(MediaLoaderPlayerTest, ATrackWithoutASourcePlaysDirectlyAtItsVolumeAndMute)
{
    AVFoundationMediaLoader loader(&m_Priv, false);
    Watch(loader);
    m_Owner.Tracks().resize(1);
    ASSERT_TRUE(loader.OpenWithURL(core::string(m_Movie.c_str())));
    loader.Play();
    m_Game.RunFrames(3);
    ASSERT_EQ(m_Events.ready, 1);
    EXPECT_EQ(loader.GetDirectAudioVolume(0), 1.0f);
    EXPECT_FALSE(loader.GetDirectAudioMute(1)) << "no such track";
    MixerKit::System& mixer = *GetAudioManagerPtr()->GetFMODSystem();
    mixer.keepRenderedFrames = true;
    mixer.TakeRenderedFrames();
    m_Game.RunFrames(10);
    EXPECT_GT(PeakOfFrames(mixer.TakeRenderedFrames()), 0.2f) << "the host player's own output";
    loader.SetDirectAudioVolume(0.5f, 0);
    loader.SetDirectAudioMute(true, 0);
    EXPECT_TRUE(loader.GetDirectAudioMute(0));
    // Sound from before the mute may still come through for a while. These frames let it pass and
    // the next line discards it, so the peak measures silence alone.
    m_Game.RunFrames(20);
    mixer.TakeRenderedFrames();
    m_Game.RunFrames(10);
    EXPECT_LT(PeakOfFrames(mixer.TakeRenderedFrames()), 0.01f) << "muted";
    loader.SetDirectAudioMute(false, 0);
    EXPECT_EQ(loader.GetDirectAudioVolume(0), 0.5f) << "the volume set while muted holds";
    mixer.keepRenderedFrames = false;
}

// Opening a damaged file succeeds at first; the failure comes later through the error callback. A
// repeated OpenWithFile is refused at once.
TEST_F(MediaLoaderPlayerTest, ADamagedMovieFailsToLoadAndASecondFileOpenClosesTheLoader)
{
    AVFoundationMediaLoader loader(&m_Priv, true);
    Watch(loader);
    const std::string damaged = m_Folder.WriteFile("damaged.mov", "not a movie");
    ASSERT_TRUE(loader.OpenWithURL(core::string(damaged.c_str())));
    // More frames than the other tests need, because the loader opens the movie again before it
    // gives up. One error is reported for all the attempts.
    m_Game.RunFrames(8);
    ASSERT_EQ(m_Events.errors.size(), 1u);
    EXPECT_EQ(m_Events.errors[0], "Player failed to load \"" + damaged + "\"") << "after the reopens";
    EXPECT_EQ(loader.GetStatus(), 2);
    EXPECT_EQ(m_Events.ready, 0);

    AVFoundationMediaLoader fromFile(&m_Priv, false);
    ASSERT_TRUE(fromFile.OpenWithFile(core::string(m_Movie.c_str()), 0, 0));
    // The second open returns false and also ends the first one, leaving the loader in status 2,
    // the failed state.
    EXPECT_FALSE(fromFile.OpenWithFile(core::string(m_Movie.c_str()), 0, 0));
    EXPECT_EQ(fromFile.GetStatus(), 2) << "the failure survives the close";
    EXPECT_FALSE(AVFoundationMediaLoader(&m_Priv, false).OpenWithURL(core::string()));
}

// A movie whose sound could still play must not become ready when its video has no output, even
// with a play already requested.
TEST_F(MediaLoaderPlayerTest, AMovieWhoseVideoCannotBeDecodedGetsNoVideoOutputAndIsNeverReady)
{
    // The video track's sample entry, and its decoder description, name a format no decoder knows; its sound
    // still decodes.
    std::ifstream file(m_Movie, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), {});
    for (const char* atom : {"mp4v", "esds"})
    {
        const size_t at = bytes.find(atom);
        ASSERT_NE(at, std::string::npos) << atom;
        // Four letters replace four, so the sizes and offsets stored in the movie stay valid and
        // the format name is the sole damage.
        bytes.replace(at, 4, "zzzz");
    }
    const std::string undecodable = m_Folder.WriteFile("undecodable.mov", bytes);
    AVFoundationMediaLoader loader(&m_Priv, false);
    Watch(loader);
    ASSERT_TRUE(loader.OpenWithURL(core::string(undecodable.c_str())));
    loader.Play();
    m_Game.RunFrames(4);
    EXPECT_EQ(m_Events.errors, std::vector<std::string>{"Player failed to create video output."});
    EXPECT_EQ(m_Events.ready, 0);
    EXPECT_FALSE(loader.IsReady());
    double time = 0.5;
    EXPECT_EQ(loader.copyPixelBufferForItemTime(&time), nullptr);
}

// A finite time keeps its value and has its scale multiplied where that fits; the table also
// covers what does not fit, zero divisors and times that are not finite.
TEST(MediaTimeTest, DividingATimeScalesItsTicksOrFallsBackToAProductOrAnInfinity)
{
    // 300/600 is 0.5 s, and halved it is 300/1200. Scale 1000000000 times 4 exceeds 2147483647, so
    // there the value is divided instead: 4 s becomes 1 s. Over zero, the sign of the time picks
    // the infinity and a zero time turns invalid.
    const struct
    {
        MediaTime time;
        int32_t divisor;
        MediaTime expected;
    } cases[] = {
        {MakeMediaTime(300, 600), 2, MakeMediaTime(300, 1200)},
        {MakeMediaTime(-7, 30), 1, MakeMediaTime(-7, 30)},
        // The scale's product leaves 32 bits: the time times 1 / 4 at its own scale.
        {MakeMediaTime(4000000000, 1000000000), 4, MakeMediaTime(1000000000, 1000000000)},
        {MakeMediaTime(90, 30), -3, MakeMediaTime(-30, 30)},
        {MakeMediaTime(0, 30), 0, kMediaTimeInvalid},
        {MakeMediaTime(5, 30), 0, kMediaTimePositiveInfinity},
        {MakeMediaTime(-5, 30), 0, kMediaTimeNegativeInfinity},
        {kMediaTimeIndefinite, 0, kMediaTimeIndefinite},
        {kMediaTimePositiveInfinity, 0, kMediaTimePositiveInfinity},
        {kMediaTimePositiveInfinity, 2, kMediaTimePositiveInfinity},
        {kMediaTimeNegativeInfinity, -2, kMediaTimePositiveInfinity},
        {kMediaTimeInvalid, 2, kMediaTimeInvalid},
        {kMediaTimeInvalid, 0, kMediaTimeInvalid},
    };
    for (const auto& c : cases)
    {
        const MediaTime divided = DivideTime(c.time, c.divisor);
        EXPECT_EQ(divided, c.expected) << c.time.value << "/" << c.time.timescale << " (flags " << c.time.flags
                                       << ") over " << c.divisor << " gave " << divided.value << "/"
                                       << divided.timescale << " (flags " << divided.flags << ")";
    }
    // Seconds survive the round trip: 3.5 over 8 is 0.4375.
    EXPECT_DOUBLE_EQ(MediaTimeSeconds(DivideTime(MediaTimeWithSeconds(3.5), 8)), 3.5 / 8);
}

// The feed outlives its source. Destroying the source cuts the link, and a writer that still holds
// the feed gets 0 instead of reaching a dead object.
TEST_F(MediaLoaderPlayerTest, ASourceDetachesItsFeedsBeforeItGoes)
{
    AudioSource* source = FindComponentOfClass<AudioSource>("Speaker");
    ASSERT_NE(source, nullptr);
    VideoAudioData* feed = source->CreateVideoAudio(2, 44100);
    ASSERT_NE(feed, nullptr);
    EXPECT_EQ(feed->GetCapacity(), 524288u);
    // Two channels of 100 frames make 200 samples. WriteFrames counts frames, not samples.
    const std::vector<float> samples(2 * 100, 0.5f);
    EXPECT_EQ(feed->WriteFrames(samples.data(), 100), 100u);
    DestroyObjectImmediate(source->GetGameObjectPtr(), false);
    m_Game.RunFrames(1);
    EXPECT_TRUE(feed->IsDetached());
    EXPECT_EQ(feed->WriteFrames(samples.data(), 100), 0u) << "a detached feed takes no more frames";
    // The source leaves the feed's memory alone when it goes, so the test has to delete it.
    FENRA_DELETE(feed, kMemVideo);
}
