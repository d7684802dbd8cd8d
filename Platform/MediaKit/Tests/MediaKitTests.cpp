/*
 * Checks the asset, the reader and the player against small movies written for each test. The
 * colour of a test movie's frame follows from its number, so looking at a pixel tells which frame
 * came out. The fixtures build on each other: one writes the movie into a temporary folder, the
 * next adds a player whose clock is a plain number that the tests move by hand. Other tests
 * compare many picture sizes with a reference decode and feed in bytes that must be refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "Platform/MediaKit/MediaAsset.h"
#include "Platform/MediaKit/MediaPlayer.h"
#include "Platform/MediaKit/MediaReader.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/TestMovie.h"

namespace
{
// A range of a file in memory, as the custom scheme serves a movie inside a larger file.
class MemoryRange : public media::ByteSource
{
public:
    MemoryRange(std::string bytes, uint64_t offset) : m_Bytes(std::move(bytes)), m_Offset(offset) {}
    // The offset must lie within the bytes, as the subtraction is unsigned.
    uint64_t Size() override { return m_Bytes.size() - m_Offset; }
    uint64_t ReadAt(uint64_t position, uint64_t count, void* buffer) override
    {
        // Also catches an empty range, where position 0 is already the end.
        if (position >= Size())
            return 0;
        // A read across the end is cut short: 16 bytes asked at position 60 of a 64-byte range
        // give 4.
        const uint64_t got = std::min(count, Size() - position);
        std::copy_n(m_Bytes.data() + m_Offset + position, got, static_cast<char*>(buffer));
        return got;
    }

private:
    std::string m_Bytes;
    uint64_t m_Offset;
};

std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Pixels are stored blue, green, red, alpha, hence red at index 2. In a frame 160 wide the pixel
// at 140,60 starts at byte (60 × 160 + 140) × 4 = 38960. The margin of 8 levels allows for what
// encoding and colour conversion change.
void ExpectColourAt(const media::VideoFrame& frame, int x, int y, TestMovieColour expected)
{
    const uint8_t* pixel = &frame.bgra[(size_t(y) * size_t(frame.width) + size_t(x)) * 4];
    EXPECT_NEAR(pixel[2], expected.r, 8) << "red at " << x << "," << y;
    EXPECT_NEAR(pixel[1], expected.g, 8) << "green at " << x << "," << y;
    EXPECT_NEAR(pixel[0], expected.b, 8) << "blue at " << x << "," << y;
}

class MediaKitTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can count on the
    // movie being there.
    void SetUp() override { ASSERT_TRUE(WriteTestMovie(m_Path)); }
    // Declared before m_Path, whose initialiser uses it: members are initialised in the order of
    // declaration.
    TemporaryFolder m_Folder;
    std::string m_Path = m_Folder / "pattern.mov";
};
} // namespace

TEST_F(MediaKitTest, AnAssetReportsItsTracksFromAFileAndFromARangeOfALargerFile)
{
    std::string error;
    std::unique_ptr<media::Asset> fromFile = media::Asset::OpenURL(m_Path, error);
    ASSERT_NE(fromFile, nullptr) << error;
    // The 1000 bytes in front are no part of the movie: opening works only if every read is
    // shifted by the offset.
    auto fromRange = media::Asset::OpenSource(std::make_shared<MemoryRange>(std::string(1000, 'x') + ReadAll(m_Path), 1000),
                                              "range", error);
    ASSERT_NE(fromRange, nullptr) << error;
    for (const media::Asset* asset : {fromFile.get(), fromRange.get()})
    {
        EXPECT_TRUE(asset->Playable());
        EXPECT_NEAR(asset->Duration(), 2.0, 0.05);
        ASSERT_EQ(asset->VideoTracks().size(), 1u);
        const media::VideoTrack& video = asset->VideoTracks()[0];
        EXPECT_EQ(video.width, 160.0);
        EXPECT_EQ(video.height, 120.0);
        EXPECT_NEAR(video.nominalFrameRate, 30.0, 1e-6);
        EXPECT_NEAR(video.duration, 2.0, 0.05);
        EXPECT_GT(video.timeScale, 0);
        EXPECT_EQ(video.depth, 24) << "no alpha in 4:2:0";
        ASSERT_EQ(asset->AudioTracks().size(), 1u);
        EXPECT_EQ(asset->AudioTracks()[0].channels, 2);
        EXPECT_EQ(asset->AudioTracks()[0].sampleRate, 44100u);
    }
}

TEST_F(MediaKitTest, TheReaderGivesEachFrameWithItsColoursAndTheToneInBothChannels)
{
    std::string error;
    std::unique_ptr<media::Asset> asset = media::Asset::OpenURL(m_Path, error);
    ASSERT_NE(asset, nullptr) << error;
    std::unique_ptr<media::Reader> reader = media::Reader::Create(*asset, error);
    ASSERT_NE(reader, nullptr) << error;
    int frames = 0;
    uint64_t audioFrames = 0;
    float peakLeft = 0.0f, peakRight = 0.0f;
    bool isVideo = false;
    media::VideoFrame frame;
    media::AudioChunk chunk;
    while (reader->Next(isVideo, frame, chunk, error))
    {
        if (!isVideo)
        {
            ASSERT_EQ(chunk.channels, 2);
            for (uint32_t i = 0; i < chunk.frames; ++i)
            {
                // Left and right alternate, so sample 2i is left and 2i + 1 right. Different
                // amplitudes in the two channels would show a swap.
                peakLeft = std::max(peakLeft, std::fabs(chunk.samples[2 * i]));
                peakRight = std::max(peakRight, std::fabs(chunk.samples[2 * i + 1]));
            }
            audioFrames += chunk.frames;
            continue;
        }
        SCOPED_TRACE(frames);
        ASSERT_EQ(frame.width, 160);
        ASSERT_EQ(frame.height, 120);
        // Holds only if frames come in presentation order without a gap: the running count gives
        // the expected time, frame 45 at 1.5 s.
        EXPECT_NEAR(frame.time, frames / 30.0, 1e-3);
        // x 20 lies in the left half of the picture and x 140 in the right, which have colours of
        // their own.
        ExpectColourAt(frame, 20, 60, TestMovieFrameColour(frames, false));
        ExpectColourAt(frame, 140, 60, TestMovieFrameColour(frames, true));
        ++frames;
    }
    // Next returns false for a decoding error too, so the end has to be told by the empty text.
    EXPECT_TRUE(error.empty()) << error;
    // 2 s at 30 frames a second are 60 frames, and at 44100 Hz 88200 samples per channel. The last
    // of them may come only from the flush at the end, so a reader that skips it would fall short.
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(audioFrames, 88200u);
    EXPECT_NEAR(peakLeft, kTestMovieLeftAmplitude, 0.01f);
    EXPECT_NEAR(peakRight, kTestMovieRightAmplitude, 0.01f);
}

TEST_F(MediaKitTest, ASeekDecodesOnFromTheKeyFrameBeforeItsTime)
{
    std::string error;
    std::unique_ptr<media::Asset> asset = media::Asset::OpenURL(m_Path, error);
    ASSERT_NE(asset, nullptr) << error;
    std::unique_ptr<media::Reader> reader = media::Reader::Create(*asset, error);
    ASSERT_NE(reader, nullptr) << error;
    ASSERT_TRUE(reader->Seek(1.5));
    bool isVideo = false;
    media::VideoFrame frame;
    media::AudioChunk chunk;
    double firstVideo = -1.0, firstAudio = -1.0;
    // Reads on past the frames between the key frame and the target, noting the first item of each
    // kind. The 1 ms margin keeps a frame time just below 1.5 from being passed over.
    do
    {
        ASSERT_TRUE(reader->Next(isVideo, frame, chunk, error)) << error;
        if (isVideo && firstVideo < 0.0)
            firstVideo = frame.time;
        // Holds the end of the first chunk, not its start: a chunk that begins before the seek and
        // reaches past it is allowed.
        if (!isVideo && firstAudio < 0.0)
            firstAudio = chunk.time + double(chunk.frames) / 44100.0;
    } while (!isVideo || frame.time < 1.5 - 1e-3);
    EXPECT_NEAR(frame.time, 1.5, 1e-3);
    // 1.5 s × 30 frames a second is frame 45.
    ExpectColourAt(frame, 20, 60, TestMovieFrameColour(45, false));
    EXPECT_GE(firstVideo, 1.0) << "from the key frame before, frame 40 (a key frame every 10)";
    EXPECT_LE(firstVideo, 1.5);
    // Video and sound come in stream order, so frame 45 may arrive before any sound; the value is
    // then still -1.
    if (firstAudio >= 0.0)
    {
        EXPECT_GE(firstAudio, 1.5) << "no sound that ends before the seek";
    }
}

TEST_F(MediaKitTest, ADamagedOrMissingMovieIsRefusedWithItsReason)
{
    const std::string full = ReadAll(m_Path);
    // Text that is no movie, no bytes at all, and a movie cut off after 64 bytes.
    const std::string cases[] = {
        std::string("not a movie at all, only text"),
        std::string(),
        full.substr(0, 64),
    };
    for (const std::string& bytes : cases)
    {
        std::string error;
        EXPECT_EQ(media::Asset::OpenSource(std::make_shared<MemoryRange>(bytes, 0), "damaged", error), nullptr);
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_EQ(media::Asset::OpenURL(m_Folder / "missing.mov", error), nullptr);
    EXPECT_FALSE(error.empty());
}

namespace
{
class MediaPlayerTest : public MediaKitTest
{
protected:
    // Uses EXPECT since gtest's fatal assertions work only in functions that return void; each
    // test therefore asserts that the player is not null.
    std::unique_ptr<media::Player> MakePlayer()
    {
        std::string error;
        std::shared_ptr<const media::Asset> asset = media::Asset::OpenURL(m_Path, error);
        EXPECT_NE(asset, nullptr) << error;
        // The clock is read through the fixture at each call, so a change to m_Clock counts at
        // once.
        std::unique_ptr<media::Player> player = media::Player::Create(asset, [this] { return m_Clock; }, error);
        EXPECT_NE(player, nullptr) << error;
        return player;
    }
    // Starts away from 0, so a player that took the clock's value itself for the item time, and
    // not the difference since it started, would fail.
    double m_Clock = 100.0;
};
} // namespace

TEST_F(MediaPlayerTest, PlayingHandsOutEachFrameOnceAtItsTimeAndEndsPausedWithTheWholeSound)
{
    std::unique_ptr<media::Player> player = MakePlayer();
    ASSERT_NE(player, nullptr);
    uint64_t soundFrames = 0;
    auto tap = std::make_shared<media::AudioTap>();
    // Counts frames, not floats: a chunk of 1024 frames in 2 channels adds 1024.
    tap->process = [&](const float*, uint32_t frames, uint16_t channels) {
        EXPECT_EQ(channels, 2);
        soundFrames += frames;
    };
    player->SetAudioTap(0, tap);
    int ends = 0;
    player->SetEndCallback([&] { ++ends; });
    player->SetRate(1.0f);
    media::VideoFrame frame;
    for (int n = 0; n < 60; ++n)
    {
        SCOPED_TRACE(n);
        // 1 ms past the frame's start, so rounding cannot land on the frame before: n = 45 gives
        // an item time of 1.501 s, within frame 45, which lasts until 1.533.
        m_Clock = 100.0 + n / 30.0 + 0.001;
        player->Update();
        ASSERT_TRUE(player->CopyFrameForItemTime(player->CurrentTime(), frame));
        EXPECT_NEAR(frame.time, n / 30.0, 1e-3);
        ExpectColourAt(frame, 20, 60, TestMovieFrameColour(n, false));
        EXPECT_FALSE(player->CopyFrameForItemTime(player->CurrentTime(), frame)) << "the same frame again";
    }
    // Goes from about 1.968 s to 2.968 s, past the end of the movie in one step.
    m_Clock += 1.0;
    player->Update();
    // The second update shows that the end is reported once and not again on each later one.
    player->Update();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player->Rate(), 0.0f) << "paused at the end";
    EXPECT_NEAR(player->CurrentTime(), 2.0, 0.05);
    // The sound crossed by the last jump has to reach the tap as well, up to the final sample.
    EXPECT_EQ(soundFrames, 88200u);
}

TEST_F(MediaPlayerTest, ASeekCompletesOnTheNextUpdateAndAReplacedOneAsInterrupted)
{
    std::unique_ptr<media::Player> player = MakePlayer();
    ASSERT_NE(player, nullptr);
    std::vector<std::pair<int, bool>> completions;
    player->Seek(0.5, [&](bool finished) { completions.emplace_back(1, finished); });
    player->Seek(1.0, [&](bool finished) { completions.emplace_back(2, finished); });
    EXPECT_TRUE(player->SeekPending());
    player->Update();
    // The order counts too: the replaced seek reports false before the one that took its place
    // reports true.
    EXPECT_EQ(completions, (std::vector<std::pair<int, bool>>{{1, false}, {2, true}}));
    media::VideoFrame frame;
    // 1.01 s × 30 is 30.3, which shows frame 30.
    ASSERT_TRUE(player->CopyFrameForItemTime(1.01, frame));
    ExpectColourAt(frame, 20, 60, TestMovieFrameColour(30, false));
    // No seek is called here: asking for a time before the decoded position is enough. 0.2 s is
    // frame 6.
    ASSERT_TRUE(player->CopyFrameForItemTime(0.2, frame)) << "backwards reads again from a key frame";
    ExpectColourAt(frame, 20, 60, TestMovieFrameColour(6, false));
}

TEST_F(MediaPlayerTest, AHalvedTimeLinePlaysTheMovieTwiceAsFast)
{
    std::unique_ptr<media::Player> player = MakePlayer();
    ASSERT_NE(player, nullptr);
    player->SetTimeDivisor(2.0);
    EXPECT_NEAR(player->ItemDuration(), 1.0, 0.03);
    player->SetRate(1.0f);
    m_Clock += 0.5;
    // Item time still runs at the clock's pace; what the divisor changes is the movie time behind
    // it.
    EXPECT_NEAR(player->CurrentTime(), 0.5, 1e-9);
    media::VideoFrame frame;
    // 0.501 s of item time is 1.002 s of the movie, just inside frame 30. Without the divisor it
    // would be frame 15.
    ASSERT_TRUE(player->CopyFrameForItemTime(player->CurrentTime() + 0.001, frame));
    ExpectColourAt(frame, 20, 60, TestMovieFrameColour(30, false));
}

// The scaler writes whole blocks of pixels: every width around the block sizes, and a tall portrait frame,
// must come out whole (the last column carries the right half's colour, opaque) and equal to FFmpeg's own
// decode, with no write past the frame.
TEST(MediaReaderFrameSizes, EveryWidthDecodesWholeAndEqualToFFmpegsOwnDecode)
{
    std::vector<TestMovieFormat> formats;
    // 45 widths in a row take in even and odd ones and several multiples of 4, 8 and 16.
    for (int width = 316; width <= 360; ++width)
        formats.push_back({width, 24, 30, 3, 0});
    formats.push_back({1080, 1920, 30, 2, 0});
    TemporaryFolder folder;
    for (const TestMovieFormat& format : formats)
    {
        SCOPED_TRACE(std::to_string(format.width) + "x" + std::to_string(format.height));
        const std::string path = folder / ("size-" + std::to_string(format.width) + ".mov");
        ASSERT_TRUE(WriteTestMovie(path, format));
        std::vector<std::vector<uint8_t>> reference;
        ASSERT_TRUE(DecodeMovieWithFFmpeg(path, reference));
        ASSERT_EQ(reference.size(), size_t(format.frameCount));

        std::string error;
        std::unique_ptr<media::Asset> asset = media::Asset::OpenURL(path, error);
        ASSERT_NE(asset, nullptr) << error;
        std::unique_ptr<media::Reader> reader = media::Reader::Create(*asset, error);
        ASSERT_NE(reader, nullptr) << error;
        bool isVideo = false;
        media::VideoFrame frame;
        media::AudioChunk chunk;
        size_t frames = 0;
        while (reader->Next(isVideo, frame, chunk, error))
        {
            // These movies must give video alone; a sound chunk would leave frame as it was and be
            // compared by mistake.
            ASSERT_TRUE(isVideo);
            // Stops before reference is read past its end if the reader gives too many frames.
            ASSERT_LT(frames, reference.size());
            SCOPED_TRACE(frames);
            ASSERT_EQ(frame.width, format.width);
            ASSERT_EQ(frame.height, format.height);
            // Comparing whole vectors checks the size as well, so padding left in the rows would
            // show. EXPECT_TRUE keeps a failure from printing the pixel bytes.
            EXPECT_TRUE(frame.bgra == reference[frames]) << "differs from FFmpeg's decode";
            ExpectColourAt(frame, format.width - 1, format.height / 2, TestMovieFrameColour(int(frames), true));
            // The alpha byte of the last pixel in the middle row: at 316 x 24 it is (12 × 316 +
            // 315) × 4 + 3 = 16431.
            EXPECT_EQ(frame.bgra[(size_t(format.height / 2) * size_t(format.width) + size_t(format.width - 1)) * 4 + 3], 255);
            ++frames;
        }
        EXPECT_TRUE(error.empty()) << error;
        // Catches a reader that ends early, which the loop alone would not notice.
        EXPECT_EQ(frames, reference.size());
    }
}

// Off the waiting path the player's thread only takes what the worker has decoded: the frame of a seek comes
// when it is ready, it is the frame at the seek's time (none of those decoded on the way from the key frame
// is shown), and playback goes on from it.
TEST_F(MediaPlayerTest, WithoutWaitingASeekLandsOnTheFrameAtItsTimeAndPlaybackGoesOnFromIt)
{
    // Written over the movie from SetUp, and before MakePlayer opens the path.
    ASSERT_TRUE(WriteTestMovie(m_Path, {160, 120, 30, 60, 44100, 60}));
    std::unique_ptr<media::Player> player = MakePlayer();
    ASSERT_NE(player, nullptr);
    player->SetWaitsForFrames(false);
    media::VideoFrame frame;
    auto takeFrameAt = [&](double time) {
        // Each pass is a game frame that finds the frame decoded or not yet.
        for (;;)
        {
            // Update has to come before the frame is asked for, as it completes the pending seek.
            // The clock stands still during the passes, so they all ask for the same time, however
            // long the worker takes.
            player->Update();
            if (player->CopyFrameForItemTime(time, frame))
                return;
            std::this_thread::yield();
        }
    };
    player->Seek(1.5);
    takeFrameAt(1.5);
    EXPECT_NEAR(frame.time, 1.5, 1e-3);
    ExpectColourAt(frame, 20, 60, TestMovieFrameColour(45, false));
    player->SetRate(1.0f);
    for (int n = 46; n < 50; ++n)
    {
        SCOPED_TRACE(n);
        // One frame's length a step from 1.5 s: the first gives 1.5333 + 0.001, which is frame 46.
        m_Clock += 1.0 / 30.0;
        takeFrameAt(player->CurrentTime() + 0.001);
        ExpectColourAt(frame, 20, 60, TestMovieFrameColour(n, false));
    }
    // A player may go while its worker decodes.
    player->Seek(0.1);
    // The seek just made has had no update, so the player is destroyed with its completion still
    // open.
    player.reset();
}

namespace
{
// The movie with the 32-bit word `after` bytes past the first atom of the type overwritten.
std::string WithAtomWord(std::string movie, const char* type, size_t after, uint32_t word)
{
    const size_t at = movie.find(type);
    EXPECT_NE(at, std::string::npos) << type;
    if (at == std::string::npos)
        return movie;
    // Writes the word with its highest byte first, as QuickTime files store numbers. The 4 steps
    // over the type's own letters, so with after = 12 the word starts 16 bytes past the first
    // letter.
    for (int i = 0; i < 4; ++i)
        movie[at + 4 + after + size_t(i)] = char(word >> (24 - 8 * i));
    return movie;
}
} // namespace

// What cannot be played is refused with its reason: a picture beyond the
// largest movie, a movie time scale of 0 (a length far past its tracks'), a
// track time scale of 0 (read as 1 s a tick, too coarse for its frames).
TEST_F(MediaKitTest, AMovieThatCannotBePlayedIsRefusedWithItsReason)
{
    const std::string movie = ReadAll(m_Path);
    TestMovieFormat huge;
    huge.width = 8000;
    huge.height = 4400;
    // A single frame is enough, since it is the size that has to be refused.
    huge.frameCount = 1;
    huge.sampleRate = 0;
    const std::string hugePath = m_Folder / "huge.mov";
    ASSERT_TRUE(WriteTestMovie(hugePath, huge));
    struct Case
    {
        std::string bytes;
        const char* reason;
    };
    // The second and third cases change one word of a good movie, so the refusal can come only
    // from that time scale.
    const Case cases[] = {
        {ReadAll(hugePath), "its video of 8000 x 4400 pixels is larger than a movie may be"},
        {WithAtomWord(movie, "mvhd", 12, 0), "disagrees with its tracks"},
        {WithAtomWord(movie, "mdhd", 12, 0), "time scale of 1 cannot time its 60 frames"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reason);
        std::string error;
        EXPECT_EQ(media::Asset::OpenSource(std::make_shared<MemoryRange>(c.bytes, 0), "damaged", error), nullptr);
        // Looks for the reason within the text, which may say more around it. This also fails when
        // the movie is refused for another reason.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}
