/*
 * Checks the device, system, font and URL answers as they come out on a Linux host. Pure lookups
 * such as model to generation, profile to install mode and version text to number are driven by
 * tables of cases. Answers that depend on the machine are compared with what the machine itself
 * reports through /proc and /etc. The font tests go from the direct lookup to the text system that
 * uses it through the installed service, and the last tests drive the web view controller without
 * a display.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "PlatformDependent/iPhonePlayer/SystemFonts.h"
#include "PlatformDependent/iPhonePlayer/SystemInfo.h"
#include "PlatformDependent/iPhonePlayer/UrlOpening.h"
#include "Runtime/Text/CharacterInfo.h"
#include "Runtime/Text/FontFaces.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Chains the two lookups: the model gives a generation, and that generation gives the density.
TEST(DeviceInfo, ModelTableGivesGenerationAndDensity)
{
    struct Case
    {
        const char* model;
        uint32_t generation;
        float dpi;
    };
    // Models the table does not list still get a family value: 10001 for an iPhone, 10002 for an
    // iPad and 10003 for an iPod, with densities 326, 264 and 326. A model of another family, such
    // as "LinuxHost", gives 0 for both. The iPad rows include numbers between listed ones, such as
    // "iPad6,5", to show that a near match is not enough.
    const Case cases[] = {
        {"iPhone2,1", 3, 163}, {"iPhone2,2", 10001, 326}, {"iPhone3,3", 8, 326}, {"iPhone5,2", 13, 326},
        {"iPhone5,3", 17, 326}, {"iPhone7,1", 22, 401}, {"iPhone7,2", 21, 326}, {"iPhone8,4", 29, 326},
        {"iPhone9,3", 31, 326}, {"iPhone9,4", 32, 401}, {"iPhone10,6", 39, 458}, {"iPhone11,2", 10001, 326},
        {"iPod4,1", 9, 326}, {"iPod5,1", 14, 326}, {"iPod7,1", 33, 326}, {"iPod9,1", 10003, 326},
        {"iPad2,4", 10, 132}, {"iPad2,5", 15, 163}, {"iPad3,3", 12, 264}, {"iPad3,4", 16, 264},
        {"iPad4,3", 19, 264}, {"iPad4,6", 20, 326}, {"iPad4,7", 23, 326}, {"iPad5,0", 10002, 264},
        {"iPad5,2", 28, 326}, {"iPad5,4", 24, 264}, {"iPad6,8", 27, 264}, {"iPad6,4", 30, 264},
        {"iPad6,12", 34, 264}, {"iPad6,5", 10002, 264}, {"iPad7,2", 35, 264}, {"iPad7,3", 36, 264},
        {"iPad7,5", 10002, 264}, {"AppleTV5,3", 0, 0}, {"LinuxHost", 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(DeviceGenerationForModel(c.model), c.generation) << c.model;
        EXPECT_EQ(DeviceDPIForGeneration(DeviceGenerationForModel(c.model)), c.dpi) << c.model;
    }
    // Generations without a density, among them the numbers just past the known ranges, give 0 and
    // not a guess.
    for (uint32_t generation : {4u, 5u, 6u, 7u, 40u, 10004u})
        EXPECT_EQ(DeviceDPIForGeneration(generation), 0.0f) << generation;
    EXPECT_TRUE(IsStylusCapableGeneration(27));
    EXPECT_TRUE(IsStylusCapableGeneration(36));
    EXPECT_FALSE(IsStylusCapableGeneration(34));
}

// The host's model is in no table, so its generation and density fall to 0, and without a
// provisioning profile the install mode is the store's.
TEST(DeviceInfo, HostIsNoDeviceOfTheTables)
{
    EXPECT_STREQ(GetHardwareModel(), "LinuxHost");
    EXPECT_EQ(QueryDeviceGeneration(), 0u);
    EXPECT_EQ(GetDeviceDPI(), 0.0f);
    EXPECT_STREQ(QuerySystemName(), "Linux");
    EXPECT_EQ(QueryAdvertisingIdentifier(), nullptr);
    EXPECT_EQ(GetInstallMode(), kInstallModeStore);
    EXPECT_EQ(GetInstallerName(), "Apple Store");
    EXPECT_FALSE(IsIPhoneModel());
    EXPECT_EQ(GetOperatingSystemString(), core::string("Linux ") + QuerySystemVersion());
    AdvertisingIdentifierRecord record;
    EXPECT_TRUE(GetAdvertisingIdentifier(record));
    EXPECT_EQ(record.identifier, "");
    EXPECT_FALSE(record.trackingEnabled);
}

// The answers this machine gives: its program, its shared objects and its machine-id.
TEST(DeviceInfo, TheProgramItsImagesAndTheMachineAreThisMachines)
{
    const core::string executable = GetExecutablePath();
    ASSERT_FALSE(executable.empty());
    // The link /proc/self/exe leads to the running program; canonical resolves it to the real path
    // that the answer must equal.
    EXPECT_EQ(std::filesystem::path(executable.c_str()), std::filesystem::canonical("/proc/self/exe"));
    const dynamic_array<core::string> images = GetLoadedImageNames();
    bool libc = false;
    for (const core::string& image : images)
    {
        // The list holds the shared objects without the program itself.
        EXPECT_NE(image, executable);
        libc |= std::strstr(image.c_str(), "libc.so") != nullptr;
    }
    EXPECT_TRUE(libc);

    // The checks above have already run at this point, so a machine without the file skips just
    // the identifier part.
    std::ifstream machineId("/etc/machine-id");
    std::string hex;
    if (!(machineId >> hex))
        GTEST_SKIP() << "this machine has no /etc/machine-id";
    const char* vendor = QueryVendorIdentifier();
    // An assertion that ends the test, because the loop below dereferences the pointer.
    ASSERT_NE(vendor, nullptr);
    std::string digits;
    // Undoes the formatting of the identifier. The machine-id has 32 lower-case hex digits; the
    // answer adds four hyphens, which makes 36 characters, and may use upper case.
    for (const char* c = vendor; *c != '\0'; ++c)
        if (*c != '-')
            digits += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    EXPECT_EQ(digits, hex);
    EXPECT_EQ(std::strlen(vendor), 36u);
    EXPECT_STREQ(GetDeviceUniqueIdentifier(), vendor);
}

TEST(DeviceInfo, InstallModeFollowsTheProfile)
{
    struct Case
    {
        ProvisioningProfileFacts profile;
        InstallMode mode;
    };
    // The flags are tested in order of precedence. The first one alone decides for enterprise,
    // whatever the others say. Without it, the second one is needed for a developer or ad hoc
    // result, and the fourth then tells the two apart. With neither of the first two, the result
    // is the store, as it is for a null profile.
    const Case cases[] = {
        {{true, true, true, true}, kInstallModeEnterprise},
        {{true, false, false, false}, kInstallModeEnterprise},
        {{false, true, true, true}, kInstallModeDeveloper},
        {{false, true, true, false}, kInstallModeAdHoc},
        {{false, true, false, false}, kInstallModeAdHoc},
        {{false, false, true, true}, kInstallModeStore},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InstallModeForProfile(&c.profile), c.mode);
    EXPECT_EQ(InstallModeForProfile(nullptr), kInstallModeStore);
}

TEST(SystemInfo, VersionNumbersAndMemoryEstimates)
{
    // Covers a missing patch part, text after the number and a full version: 11.4.1 is 110000 +
    // 400 + 1.
    EXPECT_EQ(OSVersionNumberFromText("12.1"), 120100);
    EXPECT_EQ(OSVersionNumberFromText("6.1.0-13-amd64"), 60100);
    EXPECT_EQ(OSVersionNumberFromText("11.4.1"), 110401);
    EXPECT_EQ(OSVersionNumberFromText(""), 0);
    // The three sizes lie around a power of two: 2000 and 2048 both round to 2048, a quarter of
    // which is 512, while 2049 goes on to 4096 and gives 1024.
    EXPECT_EQ(GraphicsMemoryForPhysicalMemory(2000), 512);
    EXPECT_EQ(GraphicsMemoryForPhysicalMemory(2048), 512);
    EXPECT_EQ(GraphicsMemoryForPhysicalMemory(2049), 1024);
    // Memory above 2 GB must not wrap.
    EXPECT_GT(QueryPhysicalMemorySize(), 0);
    EXPECT_GT(GetGraphicsMemoryMB(), 0);
    EXPECT_EQ(GetProcessorFrequencyMHz(), 0);
    EXPECT_FALSE(GetProcessorTypeName().empty());
}

TEST(SystemFontLookup, FallbackOrderFollowsTheLanguage)
{
    struct Case
    {
        const char* language;
        const char* first;
        const char* second;
    };
    // "ko-KR" and "zh-Hans" show that a code with a region or script suffix still selects its
    // language. Japanese, English and null share the default order.
    const Case cases[] = {
        {"ko-KR", "Apple SD Gothic Neo", "Hiragino Kaku Gothic ProN"},
        {"zh-Hans", "Heiti TC", "Heiti SC"},
        {"ja", "Hiragino Kaku Gothic ProN", "Heiti TC"},
        {"en", "Hiragino Kaku Gothic ProN", "Heiti TC"},
        {nullptr, "Hiragino Kaku Gothic ProN", "Heiti TC"},
    };
    for (const Case& c : cases)
    {
        // Room for the 18 names and the closing null pointer, which the function takes as an array
        // of exactly this size.
        const char* names[19];
        FillCJKFallbackFontNames(c.language, names);
        EXPECT_STREQ(names[0], c.first);
        EXPECT_STREQ(names[1], c.second);
        EXPECT_STREQ(names[17], ".LastResort");
        EXPECT_EQ(names[18], nullptr);
    }
    // Compares the pointers, not the names: both calls must return the same list.
    EXPECT_EQ(GetCJKFallbackFontNames(), GetCJKFallbackFontNames());
}

TEST(SystemFontLookup, FindsAFaceOfTheFamilyOnly)
{
    // Needs the DejaVu Serif family with a bold italic face installed on the machine.
    const SystemFontMatch boldItalic = FindSystemFont("DejaVu Serif", true, true);
    EXPECT_EQ(boldItalic.familyName, "DejaVu Serif");
    EXPECT_TRUE(boldItalic.bold);
    EXPECT_TRUE(boldItalic.italic);
    EXPECT_FALSE(boldItalic.filePath.empty());
    // An unknown family must not fall back to some other installed font, and the requested bold
    // must not leak into the empty record.
    const SystemFontMatch unknown = FindSystemFont("No Such Family 4711", true, false);
    EXPECT_TRUE(unknown.familyName.empty());
    EXPECT_TRUE(unknown.fontName.empty());
    EXPECT_FALSE(unknown.bold);
}

// The text system's system faces through the installed answers: a family's
// bold italic face by name and style, and nothing for an unknown family.
TEST(SystemFontLookup, TheTextSystemOpensAFamilysBoldItalicFace)
{
    // The service goes in before the font class starts and comes out after it is cleaned up, so
    // the class has it for its whole life. The inner block ends the cache before that cleanup.
    InstallSystemFontService();
    TextRendering::InitializeFontClass();
    {
        TextRendering::FontFaceCache cache;
        const TextRendering::FaceKey boldItalic(core::string("DejaVu Serif"),
                                                TextRendering::kStyleBold | TextRendering::kStyleItalic);
        TextRendering::FontFace face = TextRendering::LoadOSFontFace(cache, boldItalic);
        // The style checks below need a real face, so a null one ends the test here.
        ASSERT_NE(face, nullptr);
        EXPECT_STREQ(TextRendering::GetFaceFamilyName(face), "DejaVu Serif");
        EXPECT_EQ(TextRendering::GetFaceStyle(face), TextRendering::kStyleBold | TextRendering::kStyleItalic);
        EXPECT_EQ(TextRendering::LoadOSFontFace(cache, {core::string("No Such Family 4711"), 0}), nullptr);
        const dynamic_array<core::string>& fallbacks = TextRendering::GetFallbackFontNames();
        // Nine names of the text system come before the host's list, so index 9 holds the first
        // CJK name.
        EXPECT_EQ(fallbacks[9], GetCJKFallbackFontNames()[0]);
        EXPECT_EQ(fallbacks[fallbacks.size() - 1], "LastResort");
    }
    TextRendering::CleanupFontClass();
    RemoveSystemFontService();
}

TEST(UrlOpening, RefusesWhatIsNoURLWithAnError)
{
    LogCapture log("OpenURL");
    EXPECT_FALSE(OpenURLWithSystem("levels/level1 json"));
    EXPECT_TRUE(log.HasMessage("\"levels/level1 json\" is not a URL"));
}

TEST(UrlOpening, WithoutADisplayTheWebViewIsNotShownItsErrorPageIsMadeAndCloseAlwaysWorks)
{
    // Both variables have to go before Load, or a desktop session running the tests would count as
    // a display.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    WebViewController controller;
    testing::internal::CaptureStderr();
    controller.Load("https://unreachable.invalid");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Web page view: no display is present; the page is not shown"), std::string::npos) << log;
    EXPECT_FALSE(controller.IsShown());
    EXPECT_FALSE(controller.IsStatusBarShown());
    controller.DidFailLoad("The host was not found.");
    EXPECT_EQ(controller.GetPageHTML(),
        "<html><center><font size=+5 color='red'>An error occurred:<br>The host was not found.</font></center></html>");
    // The second call shows that closing a view that is already closed, and was not shown, does no
    // harm.
    controller.Close();
    controller.Close();
    EXPECT_FALSE(controller.IsShown());
    EXPECT_FALSE(controller.IsStatusBarShown());
}

TEST(UrlOpening, AnErrorDescriptionIsShownAsTextAndNoAddressLoadsNothing)
{
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    WebViewController controller;
    // Text that is no URL leaves the address empty, and the valid loads after it show that the
    // controller can still be used.
    controller.Load("not a url");
    EXPECT_EQ(controller.GetURL(), "");
    controller.Load("https://example.invalid/page");
    EXPECT_EQ(controller.GetURL(), "https://example.invalid/page");
    controller.Load("file:///tmp/page.html");
    EXPECT_EQ(controller.GetURL(), "file:///tmp/page.html") << "any URL is loaded";
    // The description goes into the page as text: the angle brackets, quotes and ampersand come
    // out as entities, so the markup in it is not run.
    controller.DidFailLoad("<script>alert('x')</script> & more");
    EXPECT_EQ(controller.GetPageHTML(),
        "<html><center><font size=+5 color='red'>An error occurred:<br>"
        "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; more</font></center></html>");
}
}
