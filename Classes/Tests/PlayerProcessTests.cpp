// The built player run as a user runs it: a bundle folder holding the player
// (linked) and a copy of its data folder, which a test may damage first.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Classes/Tests/DefaultScenePixels.h"
#include "Runtime/Files/Archive/ArchiveStorageWriter.h"
#include "Runtime/Serialization/SerializedFileFormat.h"
#include "Tests/Support/PNGFile.h"
#include "Tests/Support/RepeatableLog.h"
#include "Tests/Support/ScopedXvfb.h"
#include "Tests/Support/TemporaryFolder.h"

extern char** environ;

namespace
{
namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct PlayerRun
{
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string output;  // standard output and error, interleaved
};

class PlayerProcessTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const fs::path built = FENRA_PLAYER_PATH;
        std::error_code linkError;
        fs::create_hard_link(built, Player(), linkError);
        if (linkError)
            fs::copy_file(built, Player());
        fs::copy(FENRA_TEST_DATA_FOLDER, DataFolder(), fs::copy_options::recursive);
    }

    std::string Player() const { return m_Bundle / "FenraPlayer"; }
    std::string DataFolder() const { return m_Bundle / "Data"; }

    // Runs the player to its end; onLine sees each output line as it comes
    // and gets the process id to signal.
    PlayerRun Run(std::vector<std::string> arguments,
                  const std::function<void(const std::string& line, pid_t player)>& onLine = {})
    {
        arguments.insert(arguments.begin(), Player());
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);

        // The player's own home (preferences, caches) and no display but m_Display.
        std::vector<std::string> variables = {"HOME=" + m_Bundle / "home"};
        if (!m_Display.empty())
            variables.push_back("DISPLAY=" + m_Display);
        for (char** variable = environ; *variable != nullptr; ++variable)
        {
            const std::string text = *variable;
            const std::string name = text.substr(0, text.find('='));
            if (name != "HOME" && name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name.rfind("XDG_", 0) != 0)
                variables.push_back(text);
        }
        std::vector<char*> envp;
        for (std::string& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);

        int pipeEnds[2];
        EXPECT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
        pid_t player = -1;
        const int spawned = posix_spawn(&player, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        PlayerRun run;
        EXPECT_EQ(spawned, 0) << Player();
        if (spawned != 0)
        {
            close(pipeEnds[0]);
            return run;
        }

        std::string pending;
        char buffer[4096];
        ssize_t count = 0;
        while ((count = read(pipeEnds[0], buffer, sizeof(buffer))) != 0)
        {
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                break;
            run.output.append(buffer, size_t(count));
            pending.append(buffer, size_t(count));
            for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n'))
            {
                if (onLine)
                    onLine(pending.substr(0, end), player);
                pending.erase(0, end + 1);
            }
        }
        close(pipeEnds[0]);
        int status = 0;
        waitpid(player, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return run;
    }

    // Packs every data file but the boot configuration into the player data
    // archive and removes the loose copies, as a packed build ships them.
    std::string PackDataFolder()
    {
        ArchiveStorageWriter writer;
        std::vector<fs::path> packed;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(DataFolder()))
        {
            const std::string relative = fs::relative(entry.path(), DataFolder()).string();
            if (!entry.is_regular_file() || relative == "boot.config")
                continue;
            const std::string bytes = ReadBytes(entry.path());
            EXPECT_TRUE(writer.AddFile(relative.c_str(), bytes.data(), bytes.size()));
            packed.push_back(entry.path());
        }
        for (const fs::path& path : packed)
            fs::remove(path);
        const std::string archive = DataFolder() + "/data.fenra3d";
        EXPECT_TRUE(writer.WriteToFile(ArchiveWriterSettings(), archive.c_str()));
        return archive;
    }

    static size_t Count(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++count;
        return count;
    }

    TemporaryFolder m_Bundle;
    // The X server a run's window opens on; none when empty.
    std::string m_Display;
};

// A damaged data file, written into the bundle's data folder before a run.
struct Damage
{
    enum Kind
    {
        kRemove,
        kTruncate,        // keeps `value` bytes
        kFlip,            // inverts the byte at `value`
        kStringTooLong,   // the stored length of the string `text` reaches far past the file
    };
    const char* name;
    const char* file;
    Kind kind;
    long value;
    const char* text;
};

// Serialized files start with a big-endian header: metadata size, file size,
// format version and the offset of the objects' bytes, 4 bytes each.
constexpr long kHeaderMetadataSizeHigh = 0;
constexpr long kHeaderFileSizeLow = 7;
constexpr long kHeaderVersionLow = 11;

bool ApplyDamage(const Damage& damage, const fs::path& file)
{
    if (damage.kind == Damage::kRemove)
        return fs::remove(file);
    std::string bytes = ReadBytes(file);
    switch (damage.kind)
    {
        case Damage::kTruncate:
            bytes.resize(size_t(damage.value));
            break;
        case Damage::kFlip:
            bytes[size_t(damage.value)] = char(~bytes[size_t(damage.value)]);
            break;
        case Damage::kStringTooLong:
        {
            // Little-endian values: the length's highest byte comes last.
            const std::string text = damage.text;
            const size_t at = bytes.find(std::string(1, char(text.size())) + std::string(3, '\0') + text);
            if (at == std::string::npos)
                return false;
            bytes[at + 3] = char(0x7f);
            break;
        }
        default:
            return false;
    }
    WriteBytes(file, bytes);
    return true;
}

const Damage kDamages[] = {
    {"missing level0", "level0", Damage::kRemove, 0, nullptr},
    {"empty level0", "level0", Damage::kTruncate, 0, nullptr},
    {"level0 cut inside its header", "level0", Damage::kTruncate, 10, nullptr},
    {"level0 cut inside its objects", "level0", Damage::kTruncate, 3000, nullptr},
    {"level0 metadata size flipped", "level0", Damage::kFlip, kHeaderMetadataSizeHigh, nullptr},
    {"level0 file size flipped", "level0", Damage::kFlip, kHeaderFileSizeLow, nullptr},
    {"level0 version flipped", "level0", Damage::kFlip, kHeaderVersionLow, nullptr},
    {"level0 object reads past the file", "level0", Damage::kStringTooLong, 0, "Main Camera"},
    {"empty managers", "globalgamemanagers", Damage::kTruncate, 0, nullptr},
    {"managers cut short", "globalgamemanagers", Damage::kTruncate, 2000, nullptr},
    {"managers metadata size flipped", "globalgamemanagers", Damage::kFlip, kHeaderMetadataSizeHigh, nullptr},
    {"managers version flipped", "globalgamemanagers", Damage::kFlip, kHeaderVersionLow, nullptr},
    {"managers object reads past the file", "globalgamemanagers", Damage::kStringTooLong, 0, "Fenra"},
    // The first scene's own assets: without them the scene is refused too.
    {"missing scene assets", "sharedassets0.assets", Damage::kRemove, 0, nullptr},
    {"scene assets cut inside their header", "sharedassets0.assets", Damage::kTruncate, 100, nullptr},
    {"scene assets version flipped", "sharedassets0.assets", Damage::kFlip, kHeaderVersionLow, nullptr},
};

// The file the damages of one suite hit, loose or packed into the archive.
// Each pair is a suite of its own, so the player runs spread over processes.
struct DamagedFile
{
    const char* file;
    bool packed;
};

class PlayerDamageTest : public PlayerProcessTest, public testing::WithParamInterface<DamagedFile>
{
};

// Each damaged first scene or managers file ends the run with status 1: a
// line names the file actually read, then the start-up's reason; the frames
// never run on what was left.
TEST_P(PlayerDamageTest, EndsTheRunWithStatusOne)
{
    const DamagedFile& damaged = GetParam();
    const fs::path original = fs::path(m_Bundle.Path()) / "original";
    fs::copy(DataFolder(), original, fs::copy_options::recursive);
    for (const Damage& damage : kDamages)
    {
        if (std::string(damage.file) != damaged.file)
            continue;
        SCOPED_TRACE(std::string(damage.name) + (damaged.packed ? ", packed" : ", loose"));
        fs::remove_all(DataFolder());
        fs::copy(original, DataFolder(), fs::copy_options::recursive);
        ASSERT_TRUE(ApplyDamage(damage, fs::path(DataFolder()) / damage.file));
        std::string named = std::string(damage.file) + "'";
        if (damaged.packed)
        {
            const std::string archive = PackDataFolder();
            named = std::string(damage.file) + " (in archive " + archive + ")'";
        }
        const PlayerRun run = Run({"-frames", "2"});
        EXPECT_EQ(run.status, 1) << run.output;
        // A missing scene is named by the loader, which knows only the scene's
        // name; missing scene assets by the scene that needs them.
        if (damage.kind != Damage::kRemove)
        {
            EXPECT_NE(run.output.find(named), std::string::npos) << named << "\n" << run.output;
        }
        else if (std::string(damage.file) == "sharedassets0.assets")
        {
            EXPECT_NE(run.output.find("'sharedassets0.assets' could not be opened."), std::string::npos)
                << run.output;
        }
        const bool scene = std::string(damage.file) != "globalgamemanagers";
        const std::string reason = scene ? "   first scene load failed\n" : "   engine intialization failed\n";
        EXPECT_NE(run.output.find(reason), std::string::npos) << run.output;
    }
}

// Points the father reference of the Transform stored as object `transform`
// of a serialized file at object `father` of the same file.
bool SetStoredFather(std::string& file, int64_t transform, int64_t father)
{
    SerializedFileHeader header;
    SerializedFileMetadata metadata;
    if (ReadSerializedFileInfo(reinterpret_cast<const uint8_t*>(file.data()), file.size(), 0, header, metadata) !=
        SerializedFileFormat::kHeaderAccepted)
        return false;
    for (const SerializedObjectRecord& object : metadata.objects)
    {
        if (object.localIdentifier != transform)
            continue;
        // The father reference ends a Transform's stream: file id 0 (this file), then the path id.
        const size_t end = size_t(header.dataOffset) + object.byteStart + object.byteSize;
        const int32_t thisFile = 0;
        std::memcpy(&file[end - 12], &thisFile, sizeof(thisFile));
        std::memcpy(&file[end - 8], &father, sizeof(father));
        return true;
    }
    return false;
}

// A first scene whose fathers loop is refused before anything walks them:
// the run ends with status 1 and names the Transform, never hangs. Objects 2
// and 4 are the Transforms of "Ground" and "Main Camera".
TEST_F(PlayerProcessTest, AFirstSceneWhoseFathersLoopEndsTheRunWithStatusOne)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int64_t, int64_t>> fathers;  // (transform, its father)
    };
    const Case cases[] = {
        {"a Transform that is its own father", {{2, 2}}},
        {"two Transforms that are each other's father", {{2, 4}, {4, 2}}},
    };
    const fs::path level0 = fs::path(DataFolder()) / "level0";
    const std::string original = ReadBytes(level0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string damaged = original;
        for (const auto& [transform, father] : c.fathers)
            ASSERT_TRUE(SetStoredFather(damaged, transform, father));
        WriteBytes(level0, damaged);
        const PlayerRun run = Run({"-frames", "2"});
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find("The scene file 'level0' holds a Transform that is its own ancestor: object "),
                  std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("   first scene load failed\n"), std::string::npos) << run.output;
    }
}

// Build settings of an incompatible version stop the start; the error names
// the file they came from, loose or packed.
TEST_F(PlayerProcessTest, BuildSettingsOfAnIncompatibleVersionEndTheRunNamingTheirFile)
{
    const fs::path managers = fs::path(DataFolder()) / "globalgamemanagers";
    std::string bytes = ReadBytes(managers);
    // The version the content gives the build settings; the metadata holds the engine's, "7.4.10d1".
    const size_t at = bytes.find("7.4.10f1");
    ASSERT_NE(at, std::string::npos);
    bytes[at] = '1';
    WriteBytes(managers, bytes);
    for (bool packed : {false, true})
    {
        SCOPED_TRACE(packed ? "packed" : "loose");
        const std::string named =
            packed ? "'globalgamemanagers (in archive " + PackDataFolder() + ")'" : std::string("'globalgamemanagers'");
        const PlayerRun run = Run({"-frames", "2"});
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find("Incompatible build settings."), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("The build settings of " + named + " are of a version older than 5.0.0a1."),
                  std::string::npos)
            << run.output;
    }
}

// A start that fails once the render thread draws stops it and releases the
// device before the process ends: every run ends with status 1, none with a
// signal from a render thread still drawing while the process tears down.
TEST_F(PlayerProcessTest, AFailedFirstSceneEndsEveryThreadedRunWithStatusOne)
{
    const fs::path level0 = fs::path(DataFolder()) / "level0";
    WriteBytes(level0, ReadBytes(level0).substr(0, 3000));
    for (int run = 0; run < 50; ++run)
    {
        const PlayerRun result = Run({"-frames", "2", "-force-gfx-mt"});
        ASSERT_EQ(result.status, 1) << "run " << run << "\n" << result.output;
        ASSERT_NE(result.output.find("   first scene load failed\n"), std::string::npos) << result.output;
    }
}

INSTANTIATE_TEST_SUITE_P(SceneLoose, PlayerDamageTest, testing::Values(DamagedFile{"level0", false}));
INSTANTIATE_TEST_SUITE_P(ScenePacked, PlayerDamageTest, testing::Values(DamagedFile{"level0", true}));
INSTANTIATE_TEST_SUITE_P(ManagersLoose, PlayerDamageTest, testing::Values(DamagedFile{"globalgamemanagers", false}));
INSTANTIATE_TEST_SUITE_P(ManagersPacked, PlayerDamageTest, testing::Values(DamagedFile{"globalgamemanagers", true}));
INSTANTIATE_TEST_SUITE_P(SceneAssetsLoose, PlayerDamageTest, testing::Values(DamagedFile{"sharedassets0.assets", false}));
INSTANTIATE_TEST_SUITE_P(SceneAssetsPacked, PlayerDamageTest, testing::Values(DamagedFile{"sharedassets0.assets", true}));

TEST_F(PlayerProcessTest, HelpListsTheArgumentsAndStartsNothing)
{
    for (const char* help : {"-h", "--help"})
    {
        const PlayerRun run = Run({"-frames", "2", help});
        EXPECT_EQ(run.status, 0) << help;
        EXPECT_EQ(run.output.rfind("usage: " + Player() + " [argument...] [URL]\n", 0), 0u) << run.output;
        EXPECT_NE(run.output.find("  -frames N "), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("  -capture-frames DIR "), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("  -input-script FILE "), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("applicationDidFinishLaunching"), std::string::npos) << run.output;
    }
}

// A count past the engine's 32-bit frame counter is refused before anything
// starts; of repeated counts the first is used and the others are named.
TEST_F(PlayerProcessTest, AFrameCountPastTheLargestIsRefusedAndARepeatedOneIsNamed)
{
    const PlayerRun huge = Run({"-frames", "4294967297"});
    EXPECT_EQ(huge.status, 2) << huge.output;
    EXPECT_NE(huge.output.find("-frames counts at most 2147483647 frames, not \"4294967297\""), std::string::npos)
        << huge.output;
    EXPECT_EQ(huge.output.find("applicationDidFinishLaunching"), std::string::npos) << huge.output;

    const PlayerRun repeated = Run({"-frames", "2", "-frames", "100000000"});
    EXPECT_EQ(repeated.status, 0) << repeated.output;
    EXPECT_NE(repeated.output.find("-frames is given more than once: the first count, 2, is used; \"100000000\" is "
                                   "ignored"),
              std::string::npos)
        << repeated.output;
}

TEST_F(PlayerProcessTest, UnknownArgumentsAreNamedOnceAndTheRunGoesOn)
{
    const PlayerRun run =
        Run({"-frames", "2", "-no-such-switch", "stray", "-no-such-switch", "-WAIT-FOR-NATIVE-DEBUGGER", "false"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Count(run.output, "Unknown argument ignored: -no-such-switch"), 1u) << run.output;
    EXPECT_EQ(Count(run.output, "Unknown argument ignored: stray"), 1u) << run.output;
    EXPECT_EQ(Count(run.output, "Unknown argument ignored:"), 2u) << run.output;
}

// The headless device on Mesa's software renderer passes the GPU check of
// the graphics start.
TEST_F(PlayerProcessTest, TheSoftwareRendererPassesTheStartUpGPUCheck)
{
    const PlayerRun run = Run({"-frames", "2"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Renderer: llvmpipe"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("GPU not supported"), std::string::npos) << run.output;
}

// The frames of the player loop through the device client and its render
// thread: each BeginFrame waits for the present before it, and shutdown
// ends the render thread.
TEST_F(PlayerProcessTest, ThePlayerLoopRunsThroughTheThreadedDeviceClient)
{
    const PlayerRun run = Run({"-frames", "3", "-force-gfx-mt"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("GfxDevice: creating device client; threaded=1"), std::string::npos) << run.output;
}

TEST_F(PlayerProcessTest, AnInterruptShutsDownAsATerminateDoes)
{
    for (int signal : {SIGINT, SIGTERM})
    {
        bool signalled = false;
        const PlayerRun run = Run({"-frames", "100000000"}, [&](const std::string& line, pid_t player) {
            if (!signalled && line == "-> applicationDidBecomeActive()")
            {
                signalled = true;
                kill(player, signal);
            }
        });
        EXPECT_TRUE(signalled) << run.output;
        EXPECT_EQ(run.status, 0) << signal << "\n" << run.output;
        EXPECT_NE(run.output.find("-> applicationWillTerminate()"), std::string::npos) << signal << "\n" << run.output;
    }
}

// The default scene's frames as "-capture-frames" writes them: the launch
// frame is drawn but not shown, so four frames show three.
class DefaultSceneFrames : public PlayerProcessTest
{
protected:
    // What a run left: its status and output, which frame files it wrote and the last one's pixels.
    struct FramesRun
    {
        PlayerRun run;
        std::vector<bool> written;  // frame-0001.png .. frame-0004.png
        bool decoded = false;
        std::vector<uint8_t> frame;
        int width = 0, height = 0;
    };

    FramesRun RunFrames(const char* folder, const std::vector<std::string>& extraArguments = {})
    {
        const std::string frames = m_Bundle / folder;
        std::vector<std::string> arguments = {"-frames", "4", "-capture-frames", frames};
        arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
        FramesRun result;
        result.run = Run(arguments);
        for (const char* name : {"frame-0001.png", "frame-0002.png", "frame-0003.png", "frame-0004.png"})
            result.written.push_back(fs::exists(fs::path(frames) / name));
        result.decoded = ReadPNGFile(frames + "/frame-0003.png", result.frame, result.width, result.height);
        return result;
    }

    // The headless run on the direct device, made once for the tests that check it.
    const FramesRun& HeadlessRun()
    {
        static const FramesRun run = RunFrames("frames");
        return run;
    }

    // Checks the run and keeps its last frame and the pixels expected of it.
    void ExpectTheFrames(const FramesRun& frames, const char* expectedLine)
    {
        EXPECT_EQ(frames.run.status, 0) << frames.run.output;
        if (expectedLine != nullptr)
        {
            EXPECT_NE(frames.run.output.find(expectedLine), std::string::npos) << frames.run.output;
        }
        EXPECT_EQ(frames.written, (std::vector<bool>{true, true, true, false}));
        EXPECT_TRUE(frames.decoded);
        m_Frame = frames.frame;
        m_Width = frames.width;
        m_Height = frames.height;
        EXPECT_EQ(m_Width, 1280);
        EXPECT_EQ(m_Height, 720);
        std::string error;
        EXPECT_TRUE(ComputeDefaultScenePixels(FENRA_CONTENT_FOLDER, m_Width, m_Height, m_Expected, error)) << error;
    }

    void ExpectPixels(const std::vector<ScenePixelProbe>& probes) const
    {
        for (const ScenePixelProbe& probe : probes)
        {
            const uint8_t* pixel = &m_Frame[(size_t(probe.y) * m_Width + probe.x) * 4];
            for (int channel = 0; channel < 4; ++channel)
                EXPECT_NEAR(pixel[channel], probe.rgba[channel], 2)
                    << probe.what << " at (" << probe.x << ", " << probe.y << "), channel " << channel;
        }
    }

    std::vector<uint8_t> m_Frame;
    int m_Width = 0, m_Height = 0;
    DefaultScenePixels m_Expected;
};

TEST_F(DefaultSceneFrames, HeadlessFramesShowTheBackgroundTheQuadAndTheSprite)
{
    ExpectTheFrames(HeadlessRun(), nullptr);
    ExpectPixels(m_Expected.background);
    ExpectPixels(m_Expected.sprite);
}

// The render thread draws, presents and captures the frames the main thread does.
TEST_F(DefaultSceneFrames, TheThreadedDeviceWritesTheSameFrames)
{
    const FramesRun& direct = HeadlessRun();
    ExpectTheFrames(direct, nullptr);
    const FramesRun threaded = RunFrames("frames-mt", {"-force-gfx-mt"});
    ExpectTheFrames(threaded, "GfxDevice: creating device client; threaded=1");
    // Logged messages end with their source line: the render thread adds none, nor a failed step.
    EXPECT_EQ(Count(threaded.run.output, "(Filename:"), Count(direct.run.output, "(Filename:")) << threaded.run.output;
    EXPECT_EQ(Count(threaded.run.output, " failed"), Count(direct.run.output, " failed")) << threaded.run.output;
    ASSERT_EQ(direct.frame.size(), threaded.frame.size());
    size_t differing = 0;
    for (size_t i = 0; i < direct.frame.size(); ++i)
        differing += direct.frame[i] != threaded.frame[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
}

TEST_F(DefaultSceneFrames, TheWindowUnderXvfbShowsTheSameFrames)
{
    ScopedXvfb xvfb;
    if (!xvfb.found)
        GTEST_SKIP() << kXvfbMissing;
    ASSERT_FALSE(xvfb.display.empty()) << "Xvfb did not start";
    m_Display = xvfb.display;
    ExpectTheFrames(RunFrames("frames"), "Host window: SDL2 1280x720\n");
    ExpectPixels(m_Expected.background);
    ExpectPixels(m_Expected.sprite);
}

// Batch mode renders nothing, so nothing is shown or captured; the frame limit still ends the run.
TEST_F(PlayerProcessTest, BatchModeRunsItsFramesWithoutWritingAnyFrame)
{
    const fs::path frames = fs::path(m_Bundle.Path()) / "frames";
    const PlayerRun run = Run({"-batchmode", "-frames", "1000", "-capture-frames", frames.string()});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(fs::exists(frames / "frame-0001.png")) << run.output;
}

// Headless, the audio manager starts the mixer on the null output, says so
// once, and its per-frame updates report no mixer error.
TEST_F(PlayerProcessTest, HeadlessTheMixerPlaysIntoTheNullOutputAndSaysSoOnce)
{
    const PlayerRun run = Run({"-frames", "30"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Count(run.output, "No audio output device: the audio mix plays into the null output."), 1u) << run.output;
    EXPECT_EQ(Count(run.output, "Error executing"), 0u) << run.output;
    EXPECT_EQ(Count(run.output, "FMOD failed"), 0u) << run.output;
}

// A folder that cannot be made logs one error at the first shown frame, and the run goes on to its end.
TEST_F(PlayerProcessTest, AnUnwritableCaptureFolderLogsOneErrorAndTheRunGoesOn)
{
    const fs::path blocker = fs::path(m_Bundle.Path()) / "not-a-folder";
    WriteBytes(blocker, "a file");
    const PlayerRun run = Run({"-frames", "4", "-capture-frames", (blocker / "frames").string()});
    EXPECT_EQ(run.status, 0) << run.output;
    // Status 0: the frame limit, three frames after the error, ended the run.
    EXPECT_EQ(Count(run.output, "Frame capture stopped: cannot make the folder"), 1u) << run.output;
}

// The game's own data played headless on the virtual clock: the splash
// screen over the game scene's load, and the title into the menu.
class GameRunsRepeatPlayerTest : public PlayerProcessTest
{
protected:
    void SetUp() override
    {
        PlayerProcessTest::SetUp();
        fs::remove_all(DataFolder());
        fs::copy(FENRA_GAME_DATA_FOLDER, DataFolder(), fs::copy_options::recursive);
    }

    struct GameRun
    {
        PlayerRun run;
        std::vector<std::string> frames;  // each captured frame's bytes, in order
    };

    GameRun Play(const std::string& name, std::vector<std::string> extraArguments, int frames = 240)
    {
        const fs::path folder = fs::path(m_Bundle.Path()) / name;
        std::vector<std::string> arguments = {"-frames", std::to_string(frames), "-capture-frames", folder.string()};
        arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
        // A fresh home each run: saved preferences and recorded paths would carry one run into the next.
        fs::remove_all(fs::path(m_Bundle.Path()) / "home");
        GameRun game;
        game.run = Run(arguments);
        for (int frame = 1;; ++frame)
        {
            char file[32];
            std::snprintf(file, sizeof(file), "frame-%04d.png", frame);
            if (!fs::exists(folder / file))
                break;
            game.frames.push_back(ReadBytes(folder / file));
        }
        return game;
    }

    // The largest change of one colour channel between two captured frames (numbered from 1).
    // How two captured frames differ: their largest channel change, and how many pixels change by more than one
    // step (256 and every pixel when either cannot be read or their sizes differ). Over the frames' top rows only,
    // when given.
    struct FrameChange
    {
        int largest = 256;
        size_t pixelsBeyondOneStep = SIZE_MAX;
    };
    static FrameChange ChangeBetween(const fs::path& folder, int first, int second, int rows = 0)
    {
        std::vector<uint8_t> a, b;
        int width = 0, height = 0, otherWidth = 0, otherHeight = 0;
        char name[32];
        std::snprintf(name, sizeof(name), "frame-%04d.png", first);
        const bool readFirst = ReadPNGFile((folder / name).string(), a, width, height);
        std::snprintf(name, sizeof(name), "frame-%04d.png", second);
        const bool readSecond = ReadPNGFile((folder / name).string(), b, otherWidth, otherHeight);
        if (!readFirst || !readSecond || width != otherWidth || height != otherHeight)
            return {};
        // The reader's rows run from the top of the picture.
        const size_t compared = rows > 0 && rows < height ? a.size() / height * rows : a.size();
        FrameChange change{0, 0};
        for (size_t pixel = 0; pixel + 3 < compared; pixel += 4)
        {
            int most = 0;
            for (size_t c = 0; c < 4; ++c)
                most = std::max(most, std::abs(int(a[pixel + c]) - int(b[pixel + c])));
            change.largest = std::max(change.largest, most);
            change.pixelsBeyondOneStep += most > 1 ? 1 : 0;
        }
        return change;
    }
};

// Two runs give the same frames, byte for byte, and the same log line for
// line, on the direct and on the threaded device; the two devices draw the
// same frames too.
TEST_F(GameRunsRepeatPlayerTest, TwoRunsGiveTheSameFramesAndLogOnEitherDevice)
{
    std::vector<std::string> firstFrames;
    for (const bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded ? "threaded device" : "direct device");
        const std::vector<std::string> device = threaded ? std::vector<std::string>{"-force-gfx-mt"}
                                                         : std::vector<std::string>{};
        const GameRun first = Play(threaded ? "mt-1" : "direct-1", device);
        const GameRun second = Play(threaded ? "mt-2" : "direct-2", device);
        ASSERT_EQ(first.run.status, 0) << first.run.output;
        ASSERT_EQ(second.run.status, 0) << second.run.output;
        EXPECT_EQ(first.frames.size(), 239u) << "the launch frame is drawn but not shown";
        ASSERT_EQ(first.frames.size(), second.frames.size());
        for (size_t frame = 0; frame < first.frames.size(); ++frame)
            EXPECT_TRUE(first.frames[frame] == second.frames[frame]) << "frame " << frame + 1 << " differs";
        EXPECT_EQ(RepeatableLog(first.run.output), RepeatableLog(second.run.output));
        if (!threaded)
            firstFrames = first.frames;
        else
            EXPECT_TRUE(first.frames == firstFrames) << "the threaded device draws other frames";
    }
}

// `make run`'s input script: the title's tap and the menu's play button start a run, whose frames move on
// from the still menu; no script throws, and the scenery finds its transition tile.
TEST_F(GameRunsRepeatPlayerTest, TheInputScriptOfMakeRunPlaysFromTheMenuIntoARun)
{
    const GameRun game = Play("scripted", {"-input-script", FENRA_CONTENT_DIR "/Game/first-run.input"}, 460);
    ASSERT_EQ(game.run.status, 0) << game.run.output;
    ASSERT_EQ(game.frames.size(), 459u);
    // The menu (after the splash screen and the title) stands still until the play button's tap (frame 320),
    // but for the slow drift of the lit scenery's colours and its shadows' lengths with the time of day (a
    // shadow's edge moves a pixel now and then), the title ground's small movers under the panel (the bead, the
    // streamers, the sunflower, the caterpillar and the windsock, all below its top 400 rows) and the sky lanterns
    // over it (their edges drifting and their glows pulsing: a few hundred pixels); the run's frames then move on.
    const fs::path folder = fs::path(m_Bundle.Path()) / "scripted";
    EXPECT_LE(ChangeBetween(folder, 311, 316, 400).pixelsBeyondOneStep, 1500u);
    EXPECT_GT(ChangeBetween(folder, 316, 459).largest, 16);
    for (const char* fault : {"Exception", "no transition tile"})
        EXPECT_EQ(game.run.output.find(fault), std::string::npos) << fault << "\n" << game.run.output;
}

// A cloud replica of the user's and the game's sound bank nested a million levels deep: each is refused
// naming its file, the replica is kept aside, and the game plays its frames to their end.
TEST_F(GameRunsRepeatPlayerTest, AReplicaAndASoundBankNestedAMillionDeepAreRefusedAndTheGameRunsOn)
{
    const fs::path replica =
        fs::path(m_Bundle.Path()) / "home/.local/share/fenra/Library/CloudStore/ThisDevice/KeyValueStore.json";
    fs::create_directories(replica.parent_path());
    const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
    WriteBytes(replica, deep);
    WriteBytes(fs::path(DataFolder()) / "Sounds/Game.bank", deep);
    const PlayerRun run = Run({"-batchmode", "-frames", "240"});
    ASSERT_EQ(run.status, 0) << run.output.substr(0, 4000);
    const std::string tooDeep = "line 1: the text nests objects and arrays deeper than 512 levels";
    EXPECT_NE(run.output.find("the replica " + replica.string() + " is damaged (" + tooDeep + ")"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Sound bank \"Game\" is refused: " + tooDeep), std::string::npos) << run.output;
    EXPECT_TRUE(fs::exists(replica.string() + ".corrupt")) << "the user's damaged replica is kept";
}

// A damaged file of the game scene ends the run with status 1, naming the file and its fault: the game
// cannot go on without the scene the build lists. Damaged resources are named and the run goes on.
TEST_F(GameRunsRepeatPlayerTest, ADamagedGameSceneFileEndsTheRunWithStatusOneNamingTheFile)
{
    const struct
    {
        const char* file;
        bool halved;  // else emptied
        int status;
        const char* named;
    } cases[] = {
        {"level1", false, 1, "Failed to load 'level1': the file is empty."},
        {"level1", true, 1, "Failed to load 'level1': the file is truncated: "},
        {"sharedassets1.assets", false, 1, "Failed to load 'sharedassets1.assets': the file is empty."},
        {"resources.assets", true, 0, "Failed to load 'resources.assets': the file is truncated: "},
    };
    const fs::path original = fs::path(m_Bundle.Path()) / "original";
    fs::copy(DataFolder(), original, fs::copy_options::recursive);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + (c.halved ? " halved" : " emptied"));
        fs::remove_all(DataFolder());
        fs::copy(original, DataFolder(), fs::copy_options::recursive);
        const fs::path file = fs::path(DataFolder()) / c.file;
        std::string bytes = ReadBytes(file);
        bytes.resize(c.halved ? bytes.size() / 2 : 0);
        WriteBytes(file, bytes);
        const PlayerRun run = Run({"-batchmode", "-frames", "400"});
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_EQ(Count(run.output, c.named), 1u) << run.output;
        EXPECT_EQ(run.output.find("The scene 'Assets/Scenes/Game.fenra' of the build settings could not be loaded: "
                                  "the player ends.") != std::string::npos,
                  c.status == 1)
            << run.output;
    }
}

TEST_F(PlayerProcessTest, ACaptureFolderOrInputScriptThatIsMissingEndsTheRunWithStatusTwo)
{
    for (const char* argument : {"-capture-frames", "-input-script"})
    {
        const PlayerRun run = Run({"-frames", "2", argument});
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find(std::string(argument) + " needs the"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("applicationDidFinishLaunching"), std::string::npos) << run.output;
    }
}
}
