/*
 * Checks that constructing a ResourceImage loads a file from a temporary folder completely,
 * accepts an empty file and reports an unreadable path.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Serialization/ResourceImage.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
TEST(ResourceImage, HoldsTheWholeFile)
{
    TemporaryFolder folder;
    // 70000 bytes is more than 64 KiB (65536), so a load that stopped at that size would show in
    // the comparison.
    std::string contents(70000, '\0');
    for (size_t i = 0; i < contents.size(); ++i)
        contents[i] = static_cast<char>(i * 13);
    ResourceImage image(core::string(folder.WriteFile("level0.resG", contents).c_str()));
    ASSERT_TRUE(image.IsLoaded());
    ASSERT_EQ(image.GetSize(), contents.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.GetData()), image.GetSize()), contents);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(image.GetData()) % 16, 0u);
}

TEST(ResourceImage, EmptyCompanionLoadsWithoutAMessage)
{
    TemporaryFolder folder;
    LogCapture log;
    ResourceImage image(core::string(folder.WriteFile("level0.res", "").c_str()));
    EXPECT_TRUE(image.IsLoaded());
    EXPECT_EQ(image.GetSize(), 0u);
    EXPECT_TRUE(log.GetEntries().empty());
}

TEST(ResourceImage, UnreadableCompanionFailsWithNoData)
{
    TemporaryFolder folder;
    folder.WriteFile("folder.res/inside", "x");
    // The first path doesn't exist and the second is a folder, created by writing a file inside
    // it. Each round has its own log capture, so the first message can't satisfy the second check.
    for (const char* name : {"missing.res", "folder.res"})
    {
        LogCapture log;
        ResourceImage image(core::string((folder / name).c_str()));
        EXPECT_FALSE(image.IsLoaded()) << name;
        EXPECT_EQ(image.GetData(), nullptr);
        EXPECT_EQ(image.GetSize(), 0u);
        EXPECT_TRUE(log.HasMessage("Resource image couldn't be loaded completely")) << name;
    }
}
}
