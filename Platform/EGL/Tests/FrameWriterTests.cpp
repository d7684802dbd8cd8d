#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/EGL/EGLFrameWriter.h"
#include "Tests/Support/PNGFile.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
namespace fs = std::filesystem;

constexpr int kFrameWidth = 64, kFrameHeight = 36;

// A frame whose every pixel tells its number, with rows that differ, so that
// a file written from the wrong frame or with rows out of place shows; every
// third frame is opaque (written without its alpha channel).
std::vector<uint8_t> NumberedFrame(int number)
{
    std::vector<uint8_t> rgba(size_t(kFrameWidth) * kFrameHeight * 4);
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x)
        {
            uint8_t* pixel = &rgba[(size_t(y) * kFrameWidth + x) * 4];
            pixel[0] = uint8_t(number * 40);
            pixel[1] = uint8_t(y);
            pixel[2] = uint8_t(x);
            pixel[3] = uint8_t(number % 3 == 0 ? 255 : 255 - number);
        }
    return rgba;
}

std::vector<uint8_t> RowsTurned(const std::vector<uint8_t>& rgba)
{
    const size_t rowBytes = size_t(kFrameWidth) * 4;
    std::vector<uint8_t> turned(rgba.size());
    for (int y = 0; y < kFrameHeight; ++y)
        std::copy_n(rgba.begin() + (kFrameHeight - 1 - y) * rowBytes, rowBytes, turned.begin() + y * rowBytes);
    return turned;
}

std::string FrameFile(const std::string& folder, int number)
{
    char name[32];
    std::snprintf(name, sizeof(name), "frame-%04d.png", number);
    return folder + "/" + name;
}

// More frames than the writer queues, handed over back to back (every other
// one bottom-up, as a GL read-back gives it): every file is there and whole,
// top-down, in the order handed over, once Finish returns.
TEST(FrameWriter, WritesEveryQueuedFrameInOrderBeforeFinishReturns)
{
    TemporaryFolder temporary;
    const std::string folder = temporary / "made/on/first/frame";
    constexpr int kFrames = int(egl::FrameWriter::kMaxQueuedFrames) * 3;
    egl::FrameWriter writer(folder);
    for (int number = 1; number <= kFrames; ++number)
    {
        const bool bottomUp = number % 2 == 0;
        const std::vector<uint8_t> rows = bottomUp ? RowsTurned(NumberedFrame(number)) : NumberedFrame(number);
        ASSERT_TRUE(writer.QueueFrame(rows.data(), kFrameWidth, kFrameHeight, bottomUp)) << number;
    }
    std::string reason;
    ASSERT_TRUE(writer.Finish(reason)) << reason;
    for (int number = 1; number <= kFrames; ++number)
    {
        std::vector<uint8_t> read;
        int width = 0, height = 0;
        ASSERT_TRUE(ReadPNGFile(FrameFile(folder, number), read, width, height)) << number;
        EXPECT_EQ(width, kFrameWidth);
        EXPECT_EQ(height, kFrameHeight);
        EXPECT_TRUE(read == NumberedFrame(number)) << "frame " << number << " holds another frame's pixels";
    }
    EXPECT_FALSE(fs::exists(FrameFile(folder, kFrames + 1)));
}

// The writer's destruction, as at process exit, still writes what was queued.
TEST(FrameWriter, DestructionWritesTheQueuedFrames)
{
    TemporaryFolder temporary;
    {
        egl::FrameWriter writer(temporary.Path());
        for (int number = 1; number <= 4; ++number)
            ASSERT_TRUE(writer.QueueFrame(NumberedFrame(number).data(), kFrameWidth, kFrameHeight));
    }
    std::vector<uint8_t> read;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadPNGFile(FrameFile(temporary.Path(), 4), read, width, height));
    EXPECT_TRUE(read == NumberedFrame(4));
}

// A frame that cannot be written ends the capture: the frames before it stay
// whole, the failed one leaves no partial file, none after it is written, the
// reason names the file, and later frames are refused.
TEST(FrameWriter, AFailedFrameEndsTheCaptureWithItsReason)
{
    struct Case
    {
        const char* what;
        // Makes frame 2's file unwritable in the folder.
        void (*block)(const std::string& secondFrame);
        const char* reasonPart;
    };
    const Case cases[] = {
        {"a folder in the file's place", [](const std::string& file) { fs::create_directories(file); },
         "Is a directory"},
        {"a full device", [](const std::string& file) { fs::create_symlink("/dev/full", file); },
         "No space left on device"},
    };
    for (const Case& c : cases)
    {
        TemporaryFolder temporary;
        const std::string second = FrameFile(temporary.Path(), 2);
        c.block(second);
        egl::FrameWriter writer(temporary.Path());
        ASSERT_TRUE(writer.QueueFrame(NumberedFrame(1).data(), kFrameWidth, kFrameHeight)) << c.what;
        // Handed over before or after the failure shows: not written either way.
        for (int number = 2; number <= 4; ++number)
            writer.QueueFrame(NumberedFrame(number).data(), kFrameWidth, kFrameHeight);
        std::string reason;
        EXPECT_FALSE(writer.Finish(reason)) << c.what;
        EXPECT_NE(reason.find("cannot write the frame to " + second + ": " + c.reasonPart), std::string::npos)
            << c.what << ": " << reason;
        EXPECT_FALSE(writer.QueueFrame(NumberedFrame(5).data(), kFrameWidth, kFrameHeight)) << c.what;

        std::vector<uint8_t> read;
        int width = 0, height = 0;
        EXPECT_TRUE(ReadPNGFile(FrameFile(temporary.Path(), 1), read, width, height)) << c.what;
        EXPECT_TRUE(read == NumberedFrame(1)) << c.what;
        if (fs::is_directory(second))
            EXPECT_TRUE(fs::is_empty(second)) << c.what;
        else
            EXPECT_FALSE(fs::is_symlink(second) || fs::exists(second)) << c.what << ": the partial file stayed";
        for (int number = 3; number <= 5; ++number)
            EXPECT_FALSE(fs::exists(FrameFile(temporary.Path(), number))) << c.what << ", frame " << number;
    }
}

// Frames keep coming while a writer fails: a writer that was waiting for a
// frame must not take one queued and dropped meanwhile. Many short captures,
// each failing at another frame, give the writers every chance to meet it.
TEST(FrameWriter, AWriterWaitingThroughAFailureTakesNoDroppedFrame)
{
    for (int capture = 0; capture < 200; ++capture)
    {
        const int failing = 2 + capture % 4;
        TemporaryFolder temporary;
        fs::create_directories(FrameFile(temporary.Path(), failing));
        egl::FrameWriter writer(temporary.Path());
        for (int number = 1; number <= failing + 4; ++number)
            writer.QueueFrame(NumberedFrame(number).data(), kFrameWidth, kFrameHeight);
        std::string reason;
        ASSERT_FALSE(writer.Finish(reason)) << "capture " << capture;
        for (int number = 1; number < failing; ++number)
        {
            std::vector<uint8_t> read;
            int width = 0, height = 0;
            ASSERT_TRUE(ReadPNGFile(FrameFile(temporary.Path(), number), read, width, height))
                << "capture " << capture << ", frame " << number;
            ASSERT_TRUE(read == NumberedFrame(number)) << "capture " << capture << ", frame " << number;
        }
        for (int number = failing + 1; number <= failing + 4; ++number)
            ASSERT_FALSE(fs::exists(FrameFile(temporary.Path(), number)))
                << "capture " << capture << ", frame " << number;
    }
}

TEST(FrameWriter, AFolderThatCannotBeMadeRefusesTheFirstFrame)
{
    TemporaryFolder temporary;
    const std::string blocker = temporary / "a-file";
    std::ofstream(blocker) << "not a folder";
    egl::FrameWriter writer(blocker + "/frames");
    EXPECT_FALSE(writer.QueueFrame(NumberedFrame(1).data(), kFrameWidth, kFrameHeight));
    std::string reason;
    EXPECT_FALSE(writer.Finish(reason));
    EXPECT_NE(reason.find("cannot make the folder " + blocker + "/frames"), std::string::npos) << reason;
}
} // namespace
