/*
 * Checks how the player settings record is described, reset, clamped, stored, read back and
 * applied. Most tests edit the fixture's settings object, store it to bytes with a type tree, and
 * read it into a second object either as a plain stream or through the converting read, which
 * copes with older layouts. One filler and one matching checker serve both round trips. Some
 * settings reach global state when the object awakes, so the fixture saves the stack trace policy
 * before a test and restores it afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>
#include <vector>

#include "Runtime/Core/Logging/LogOutput.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Counts direct children only, by walking the sibling chain; the fields nested inside a child do
// not add to the number.
int CountChildren(const TypeTreeCursor& node)
{
    int count = 0;
    for (TypeTreeCursor child = node.FirstChild(); !child.IsEmpty(); child = child.NextSibling())
        ++count;
    return count;
}

dynamic_array<int32_t> Ints(std::initializer_list<int32_t> values)
{
    return dynamic_array<int32_t>(values, kMemTest);
}

// The sizes are compared first, because std::equal takes no end for the second range and would
// read past a shorter list.
bool Equal(const dynamic_array<int32_t>& a, std::initializer_list<int32_t> b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// Records every reference the remap visits and answers id + 1000.
class RecordingRemap : public GenerateIDFunctor
{
public:
    int GenerateInstanceID(int oldInstanceID, uint32_t) override
    {
        // Keeps the old ID, so the list shows the visiting order, while the changed answer shows
        // whether the result was written back: 42 is recorded and 1042 returned.
        visited.push_back(oldInstanceID);
        return oldInstanceID + 1000;
    }
    std::vector<int> visited;
};

// An older player-settings record: the bundle version under its old name, a
// background colour, the mode that is never kept and the baked threading flag.
struct OlderSettingsRecord
{
    int16_t version = 12;
    bool storeColor = true;
    ColorRGBAf color = SplashScreenSettings::kOldDefaultBackgroundColor;
    core::string iPhoneBundleVersion{"2.5"};
    int32_t macFullscreenMode = 0;
    bool mobileMTRenderingBaked = true;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version belongs to the type tree, not to the data bytes. With if constexpr the call
        // is discarded for the other transfer types, which then need no SetVersion.
        if constexpr (std::is_same_v<TransferFunction, TypeTreeBuildTransfer>)
            transfer.SetVersion(version);
        // The same function describes the tree and writes the data, so skipping the colour here
        // leaves it out of both and the two stay in step.
        if (storeColor)
            transfer.Transfer(color, "m_SplashScreenBackgroundColor");
        // The flag takes one byte, and the align flag pads it so that the integer after it starts
        // on a four-byte boundary.
        transfer.Transfer(mobileMTRenderingBaked, "mobileMTRenderingBaked", kAlignBytesFlag);
        transfer.Transfer(macFullscreenMode, "macFullscreenMode");
        transfer.Transfer(iPhoneBundleVersion, "iPhoneBundleVersion");
    }
};

class PlayerSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The renames have to be known before a converting read, or the bundle version stored
        // under its old name would not find its present field.
        RegisterPlayerSettingsRenames();
        settings->ResetToDefaults();
        // AwakeAfterLoad writes the policy of the log types into global state, so the values found
        // here are kept for TearDown to put back.
        for (int type = 0; type < PlayerSettings::kStackTraceTypeCount; ++type)
            m_SavedStackTraceTypes[type] = GetStackTraceLogType(static_cast<LogType>(type));
    }
    void TearDown() override
    {
        for (int type = 0; type < PlayerSettings::kStackTraceTypeCount; ++type)
            SetStackTraceLogType(static_cast<LogType>(type), m_SavedStackTraceTypes[type]);
    }

    // Every value of the record away from its default.
    void FillValues(PlayerSettings& target)
    {
        // The values differ from the defaults so that a field lost on the way shows up. A value
        // changed here must be changed in ExpectFilledValues as well. Values with a permitted
        // range are chosen inside it, such as a density of 320 between 30 and 1000, so that
        // clamping would not alter them.
        PlayerSettingsValues& values = target.EditValues();
        values.productGUID = GUID{{1u, 2u, 3u, 4u}};
        values.defaultScreenOrientation = 2;
        values.accelerometerFrequency = 30;
        values.companyName = "Fenra Games";
        values.productName = "Ridge";
        values.defaultCursor.instanceID = 42;
        values.cursorHotspot = Vector2f(3.5f, -1.0f);
        values.m_ActiveColorSpace = 1;
        values.m_MTRendering = false;
        // Set to true on purpose although ExpectFilledValues does not look at it: the stream round
        // trip expects it to come back as false.
        values.mobileMTRenderingBaked = true;
        // Six entries, one for each log type, which is the length the consistency check leaves
        // alone.
        values.m_StackTraceTypes = Ints({0, 2, 0, 1, 2, 1});
        values.iosAppInBackgroundBehavior = 2;
        values.allowedAutorotateToPortraitUpsideDown = false;
        values.muteOtherAudioSources = true;
        values.macAppStoreCategory = "public.app-category.sports";
        values.macFullscreenMode = 3;
        values.xboxOnePresentImmediateThreshold = 55;
        values.m_SupportedAspectRatios.others = false;
        values.m_SupportedAspectRatios.ratio16x9 = false;
        values.bundleVersion = "3.1.4";
        values.preloadedAssets.push_back(PPtr<Object>(77));
        values.vrSettings.daydream.maximumSupportedHeadTracking = 7;
        values.vrSettings.oculus.dashSupport = true;
        values.m_ColorGamuts = Ints({2, 0});
        values.targetPixelDensity = 320;
        values.androidMaxAspectRatio = 1.75f;
        values.cloudProjectId = "cloud-1";
        values.disableOldInputManagerSupport = true;
        SplashScreenSettings& splash = target.EditSplashScreenSettings();
        splash.m_BackgroundColor = ColorRGBAf(0.5f, 0.25f, 0.125f, 1.0f);
        splash.m_ShowSplashLogo = false;
        splash.m_DrawMode = 1;
        splash.m_BackgroundPortraitUvs = Rectf(0.1f, 0.2f, 0.3f, 0.4f);
        // Two logos with different IDs and durations show that the element order and the size of
        // one element are right; the checker looks at the second one.
        splash.m_Logos.push_back({NamedClassPPtr<kSpriteClassName>{5}, 2.0f});
        splash.m_Logos.push_back({NamedClassPPtr<kSpriteClassName>{6}, 1.5f});
        splash.m_VirtualRealitySplashScreen.instanceID = 9;
    }

    static void ExpectFilledValues(const PlayerSettings& read)
    {
        const PlayerSettingsValues& values = read.GetValues();
        EXPECT_EQ(values.productGUID, (GUID{{1u, 2u, 3u, 4u}}));
        EXPECT_EQ(values.defaultScreenOrientation, 2);
        EXPECT_EQ(values.accelerometerFrequency, 30);
        EXPECT_EQ(values.companyName, "Fenra Games");
        EXPECT_EQ(values.productName, "Ridge");
        EXPECT_EQ(values.defaultCursor.instanceID, 42);
        EXPECT_EQ(values.cursorHotspot, Vector2f(3.5f, -1.0f));
        EXPECT_EQ(values.m_ActiveColorSpace, 1);
        EXPECT_FALSE(values.m_MTRendering);
        EXPECT_TRUE(Equal(values.m_StackTraceTypes, {0, 2, 0, 1, 2, 1}));
        EXPECT_EQ(values.iosAppInBackgroundBehavior, 2);
        EXPECT_FALSE(values.allowedAutorotateToPortraitUpsideDown);
        EXPECT_TRUE(values.muteOtherAudioSources);
        EXPECT_EQ(values.macAppStoreCategory, "public.app-category.sports");
        EXPECT_EQ(values.macFullscreenMode, 3);
        EXPECT_EQ(values.xboxOnePresentImmediateThreshold, 55u);
        EXPECT_FALSE(values.m_SupportedAspectRatios.others);
        EXPECT_FALSE(values.m_SupportedAspectRatios.ratio16x9);
        EXPECT_TRUE(values.m_SupportedAspectRatios.ratio4x3);
        EXPECT_EQ(values.bundleVersion, "3.1.4");
        // A fatal check, because the next line indexes the array. It leaves only this function, so
        // the calling test goes on with its own checks.
        ASSERT_EQ(values.preloadedAssets.size(), 1u);
        EXPECT_EQ(values.preloadedAssets[0].GetInstanceID(), 77);
        EXPECT_EQ(values.vrSettings.daydream.maximumSupportedHeadTracking, 7);
        EXPECT_TRUE(values.vrSettings.oculus.dashSupport);
        EXPECT_TRUE(Equal(values.m_ColorGamuts, {2, 0}));
        EXPECT_EQ(values.targetPixelDensity, 320);
        EXPECT_EQ(values.androidMaxAspectRatio, 1.75f);
        EXPECT_EQ(values.cloudProjectId, "cloud-1");
        EXPECT_TRUE(values.disableOldInputManagerSupport);
        const SplashScreenSettings& splash = read.GetSplashScreenSettings();
        EXPECT_EQ(splash.m_BackgroundColor, ColorRGBAf(0.5f, 0.25f, 0.125f, 1.0f));
        EXPECT_FALSE(splash.m_ShowSplashLogo);
        EXPECT_EQ(splash.m_DrawMode, 1);
        // The getter is used here, while FillValues writes the member directly, so this also
        // covers the getter on a stored rectangle.
        EXPECT_EQ(splash.GetBackgroundPortraitUvs(), Rectf(0.1f, 0.2f, 0.3f, 0.4f));
        ASSERT_EQ(splash.m_Logos.size(), 2u);
        EXPECT_EQ(splash.m_Logos[1].logo.instanceID, 6);
        EXPECT_EQ(splash.m_Logos[1].duration, 1.5f);
        EXPECT_EQ(splash.m_VirtualRealitySplashScreen.instanceID, 9);
    }

    ScopedManager<PlayerSettings> settings{kPlayerSettingsSlot};
    StackTraceLogType m_SavedStackTraceTypes[PlayerSettings::kStackTraceTypeCount] = {};
};

TEST_F(PlayerSettingsTest, TheTypeTreeHasVersion14And130FieldsWithoutTheBakedFlag)
{
    // The object still has its default values, so the vectors are empty. The tree describes their
    // element type all the same, which is why paths through "Array.data" can be looked up below.
    StoredForm stored = StoreObject(*settings);
    const TypeTreeCursor root = stored.tree.Root();
    EXPECT_STREQ(root.TypeName(), "PlayerSettings");
    EXPECT_EQ(root.Node().version, 14);
    EXPECT_EQ(CountChildren(root), 130);
    // The flag is a member of the values but has no node of its own, so the field count leaves it
    // out.
    EXPECT_TRUE(root.FindByPath("mobileMTRenderingBaked").IsEmpty());
    // Pins both ends of the field order. The plain stream read goes by position, so a field moved
    // in the transfer would change the meaning of the bytes.
    EXPECT_STREQ(root.FirstChild().Name(), "productGUID");
    EXPECT_STREQ(root.FirstChild().NextSibling().Name(), "AndroidProfiler");
    EXPECT_STREQ(root.FirstChild().LastSibling().Name(), "disableOldInputManagerSupport");

    const TypeTreeCursor hotspot = root.FindByPath("cursorHotspot");
    EXPECT_STREQ(hotspot.TypeName(), "Vector2f");
    // Masking with the flag compares just this bit and leaves other meta flags free to differ.
    EXPECT_EQ(hotspot.Node().metaFlags & kFlowMappedMetaFlag, uint32_t(kFlowMappedMetaFlag));
    const TypeTreeCursor color = root.FindByPath("m_SplashScreenBackgroundColor");
    EXPECT_STREQ(color.TypeName(), "ColorRGBA");
    EXPECT_EQ(color.Node().metaFlags & kFlowMappedMetaFlag, uint32_t(kFlowMappedMetaFlag));
    EXPECT_STREQ(root.FindByPath("m_SplashScreenBackgroundLandscape").TypeName(), "PPtr<Texture2D>");
    EXPECT_STREQ(root.FindByPath("m_SplashScreenLogos.Array.data").TypeName(), "SplashScreenLogo");
    EXPECT_STREQ(root.FindByPath("m_SplashScreenLogos.Array.data.logo").TypeName(), "PPtr<Sprite>");
    EXPECT_STREQ(root.FindByPath("preloadedAssets.Array.data").TypeName(), "PPtr<Object>");
    EXPECT_STREQ(root.FindByPath("vrSettings.daydream").TypeName(), "Google");
    // The stored name is "4:3" while the member is called ratio4x3. Field names in the tree need
    // not be valid identifiers, as the name with spaces below also shows.
    EXPECT_STREQ(root.FindByPath("m_SupportedAspectRatios").FirstChild().Name(), "4:3");
    EXPECT_FALSE(root.FindByPath("Prepare IOS For Recording").IsEmpty());
    EXPECT_EQ(root.FindByPath("m_MTRendering").Node().metaFlags & kAlignBytesFlag, uint32_t(kAlignBytesFlag));
}

TEST_F(PlayerSettingsTest, ResetGivesTheDefaultsAndKeepsTheIdentity)
{
    // The product name and GUID are expected to survive the reset. The version, the preloaded
    // asset and the logo are changed only to prove that they are put back.
    settings->EditValues().productName = "Ridge";
    settings->EditValues().productGUID = GUID{{9u, 9u, 9u, 9u}};
    settings->EditValues().bundleVersion = "7.0";
    settings->EditValues().preloadedAssets.push_back(PPtr<Object>(3));
    settings->EditSplashScreenSettings().m_Logos.push_back({});
    settings->ResetToDefaults();

    const PlayerSettingsValues& values = settings->GetValues();
    EXPECT_EQ(values.productName, "Ridge");
    EXPECT_EQ(values.productGUID, (GUID{{9u, 9u, 9u, 9u}}));
    EXPECT_EQ(values.bundleVersion, "1.0");
    EXPECT_TRUE(values.preloadedAssets.empty());
    EXPECT_TRUE(Equal(values.m_StackTraceTypes, {1, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(Equal(values.m_ColorGamuts, {0}));
    EXPECT_EQ(values.macFullscreenMode, 2);
    EXPECT_EQ(values.macAppStoreCategory, "public.app-category.games");
    EXPECT_EQ(values.androidMaxAspectRatio, 2.1f);

    const SplashScreenSettings& splash = settings->GetSplashScreenSettings();
    EXPECT_TRUE(splash.m_Logos.empty());
    EXPECT_EQ(splash.GetBackgroundLandscapeUvs(), Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(splash.GetBackgroundPortraitUvs(), Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(splash.m_BackgroundAnimationZoom, 1.0f);
    EXPECT_EQ(splash.m_LogoAnimationZoom, 1.0f);
    EXPECT_EQ(splash.GetBackgroundLandscapeAspect(), 1.0f);
    EXPECT_EQ(splash.GetOverlayOpacity(), 1.0f);
    EXPECT_EQ(splash.m_LogoStyle, 1);
    EXPECT_EQ(splash.m_Animation, 1);
    EXPECT_EQ(splash.m_DrawMode, 0);
    EXPECT_EQ(splash.m_BackgroundColor, ColorRGBAf(0.13725491f, 0.12156863f, 0.1254902f, 1.0f));
}

TEST_F(PlayerSettingsTest, TheConsistencyCheckClampsItsFourFields)
{
    // The colour space is held to 0 or 1, the density to 30 up to 1000 and the threshold to at
    // most 100. The stack trace list is brought to six entries: in the second row {0, 2, 0, 1} is
    // filled up with 1 to {0, 2, 0, 1, 1, 1}, and in the third row eight entries are cut to the
    // first six. Values already in range, such as a density of 500, pass unchanged.
    const struct
    {
        int32_t colorSpace, density;
        std::initializer_list<int32_t> stackTraces;
        uint32_t threshold;
        int32_t wantColorSpace, wantDensity;
        std::initializer_list<int32_t> wantStackTraces;
        uint32_t wantThreshold;
    } cases[] = {
        {0, 0, {1, 1, 1, 1, 1, 1}, 0, 0, 30, {1, 1, 1, 1, 1, 1}, 0},
        {7, 1200, {0, 2, 0, 1}, 250, 1, 1000, {0, 2, 0, 1, 1, 1}, 100},
        {-3, 500, {2, 2, 2, 2, 2, 2, 0, 0}, 100, 0, 500, {2, 2, 2, 2, 2, 2}, 100},
    };
    for (const auto& test : cases)
    {
        // The reference is kept across the check, so the expectations below read the very values
        // that CheckConsistency corrected in place.
        PlayerSettingsValues& values = settings->EditValues();
        values.m_ActiveColorSpace = test.colorSpace;
        values.targetPixelDensity = test.density;
        values.m_StackTraceTypes = Ints(test.stackTraces);
        values.xboxOnePresentImmediateThreshold = test.threshold;
        settings->CheckConsistency();
        EXPECT_EQ(values.m_ActiveColorSpace, test.wantColorSpace);
        EXPECT_EQ(values.targetPixelDensity, test.wantDensity);
        EXPECT_TRUE(Equal(values.m_StackTraceTypes, test.wantStackTraces));
        EXPECT_EQ(values.xboxOnePresentImmediateThreshold, test.wantThreshold);
    }
}

TEST_F(PlayerSettingsTest, EveryFieldRoundTripsThroughTheStreamButTheBakedFlag)
{
    FillValues(*settings);
    StoredForm stored = StoreObject(*settings);
    ScopedManager<PlayerSettings> read{kPlayerSettingsSlot};
    // Comparing the returned size with the full length proves that the read consumed exactly what
    // the write produced. A field missed on one side would shift or shorten the rest.
    EXPECT_EQ(StreamReadObject(stored, *read), stored.bytes.size());
    ExpectFilledValues(*read);
    // FillValues had set this flag, but the stored form has no field for it, so the copy reports
    // false.
    EXPECT_FALSE(read->GetMobileMTRenderingBaked());
}

TEST_F(PlayerSettingsTest, EveryFieldRoundTripsThroughTheConvertingRead)
{
    FillValues(*settings);
    StoredForm stored = StoreObject(*settings);
    ScopedManager<PlayerSettings> read{kPlayerSettingsSlot};
    // A converting read leaves a field it cannot find at its current value, so the object is given
    // its defaults first. A field not matched would then fail the comparison with the filled
    // values.
    read->ResetToDefaults();
    ConvertingReadObject(stored, *read);
    ExpectFilledValues(*read);
}

TEST_F(PlayerSettingsTest, TheStreamReadTakesTheBakedFlagFromThePaddingAfterMTRendering)
{
    StoredForm stored = StoreObject(*settings);
    // The byte after "m_MTRendering" lies right after "m_ActiveColorSpace".
    const int32_t colorSpace = 0;
    const uint8_t* bytes = stored.bytes.data();
    const uint8_t mtRendering = 1;
    // The full size stands for "not found"; the fatal check after the loop stops the test before
    // anything is written at that place.
    size_t offset = stored.bytes.size();
    // The bound keeps the last byte looked at, i + 5, inside the buffer.
    for (size_t i = 0; i + 5 < stored.bytes.size(); ++i)
    {
        // Looks for two zero integers followed by the bytes 1 and 0: the field before the colour
        // space, the colour space itself, the rendering flag and its first padding byte. The test
        // i >= 4 comes before the second memcmp, so that one cannot read ahead of the buffer.
        if (std::memcmp(bytes + i, &colorSpace, 4) == 0 && bytes[i + 4] == mtRendering && bytes[i + 5] == 0 &&
            i >= 4 && std::memcmp(bytes + i - 4, &colorSpace, 4) == 0)
        {
            // If the colour space starts at byte 200, it fills 200 to 203, the rendering flag is
            // at 204 and the first padding byte at 205, which is i + 5.
            offset = i + 5;
            break;
        }
    }
    ASSERT_LT(offset, stored.bytes.size());
    // Only the raw byte changes; the tree and the length stay as they were, so the read below must
    // still end exactly at the end of the data.
    stored.bytes[offset] = 1;
    ScopedManager<PlayerSettings> read{kPlayerSettingsSlot};
    EXPECT_EQ(StreamReadObject(stored, *read), stored.bytes.size());
    EXPECT_TRUE(read->GetMobileMTRenderingBaked());
}

TEST_F(PlayerSettingsTest, OlderRecordsAreUpgradedByTheConvertingRead)
{
    // The old default colour is replaced by the new one only in a version 12 record; in version 13
    // the same colour counts as a choice and stays. A different colour in version 12 is kept too.
    // In the last row no colour is stored, so the default set before the read remains.
    const struct
    {
        int16_t version;
        bool storeColor;
        ColorRGBAf stored;
        ColorRGBAf expected;
    } cases[] = {
        {12, true, SplashScreenSettings::kOldDefaultBackgroundColor, SplashScreenSettings::kDefaultBackgroundColor},
        {13, true, SplashScreenSettings::kOldDefaultBackgroundColor, SplashScreenSettings::kOldDefaultBackgroundColor},
        {12, true, ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f), ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f)},
        {12, false, ColorRGBAf(), SplashScreenSettings::kDefaultBackgroundColor},
    };
    for (const auto& test : cases)
    {
        // Names the row in failure messages, since the expectations in the loop share the same
        // text for each case.
        SCOPED_TRACE(testing::Message() << "version " << test.version << " colour stored " << test.storeColor);
        OlderSettingsRecord record;
        record.version = test.version;
        record.storeColor = test.storeColor;
        record.color = test.stored;
        // The record is stored under the real type name, so the converting read sees it as a
        // player settings object of another layout.
        StoredForm stored = StoreRecord(record, "PlayerSettings");
        ScopedManager<PlayerSettings> read{kPlayerSettingsSlot};
        read->ResetToDefaults();
        ConvertingReadObject(stored, *read);
        EXPECT_EQ(read->GetSplashScreenSettings().m_BackgroundColor, test.expected);
        // Stored as "iPhoneBundleVersion" and found through the registered rename.
        EXPECT_EQ(read->GetValues().bundleVersion, "2.5");
        // The record holds 0 here, which the read turns into 1.
        EXPECT_EQ(read->GetValues().macFullscreenMode, 1);
        // In this older layout the flag has a field of its own, so the converting read takes it by
        // name and not from a padding byte.
        EXPECT_TRUE(read->GetMobileMTRenderingBaked());
        // Fields the older record lacks keep their defaults.
        EXPECT_EQ(read->GetValues().defaultScreenWidth, 1024);
        EXPECT_EQ(read->GetValues().macAppStoreCategory, "public.app-category.games");
    }
}

TEST_F(PlayerSettingsTest, AFullscreenModeOfZeroBecomesOneInEveryKind)
{
    settings->EditValues().macFullscreenMode = 0;
    StoredForm stored = StoreObject(*settings);
    // Checks the source object, not the copy: storing alone already changes the live value from 0
    // to 1.
    EXPECT_EQ(settings->GetValues().macFullscreenMode, 1);

    ScopedManager<PlayerSettings> streamed{kPlayerSettingsSlot};
    StreamReadObject(stored, *streamed);
    EXPECT_EQ(streamed->GetValues().macFullscreenMode, 1);

    // The stream read left 1 here, so the value goes back to 0; otherwise the remap would have
    // nothing to correct and the last check would prove nothing.
    streamed->EditValues().macFullscreenMode = 0;
    RecordingRemap remap;
    PPtrRemapTransfer transfer(kNoTransferInstructionFlags, false);
    transfer.SetGenerateIDFunctor(&remap);
    streamed->TransferPPtrRemap(transfer);
    EXPECT_EQ(streamed->GetValues().macFullscreenMode, 1);
}

TEST_F(PlayerSettingsTest, TheRemapVisitsTheReferencesInOrder)
{
    FillValues(*settings);
    // These three references are not set by FillValues. Giving each its own number makes the
    // expected list below readable as an order of fields.
    settings->EditValues().m_HolographicTrackingLossScreen.instanceID = 11;
    settings->EditSplashScreenSettings().m_BackgroundLandscape.instanceID = 7;
    settings->EditSplashScreenSettings().m_BackgroundPortrait.instanceID = 8;
    RecordingRemap remap;
    PPtrRemapTransfer transfer(kNoTransferInstructionFlags, true);
    transfer.SetGenerateIDFunctor(&remap);
    settings->TransferPPtrRemap(transfer);
    // In order: the cursor 42, the logos 5 and 6, the landscape and portrait backgrounds 7 and 8,
    // the virtual reality splash screen 9, the holographic tracking screen 11 and the preloaded
    // asset 77. Moving a reference in the transfer changes this list.
    EXPECT_EQ(remap.visited, (std::vector<int>{42, 5, 6, 7, 8, 9, 11, 77}));
    EXPECT_EQ(settings->GetValues().defaultCursor.instanceID, 1042);
    EXPECT_EQ(settings->GetValues().preloadedAssets[0].GetInstanceID(), 1077);
    EXPECT_EQ(settings->GetSplashScreenSettings().GetBackgroundPortrait(), 1008);
}

TEST_F(PlayerSettingsTest, ATruncatedRecordIsRefusedAndTheValuesStay)
{
    FillValues(*settings);
    StoredForm stored = StoreObject(*settings);
    // Half the bytes are cut off while the tree still describes the full record, so the read runs
    // out of data part way through.
    stored.bytes.resize_uninitialized(stored.bytes.size() / 2);
    ScopedManager<PlayerSettings> read{kPlayerSettingsSlot};
    read->ResetToDefaults();
    // Must exist before the read, so that the message about the refused record is caught.
    LogCapture log;
    StreamReadObject(stored, *read);
    EXPECT_FALSE(log.GetEntries().empty());
    // A reset keeps the product name, so the empty text is what the new object started with. The
    // stored name "Ridge" must not show up, nor the stored orientation 2 in place of the default
    // 4.
    EXPECT_EQ(read->GetValues().productName, "");
    EXPECT_EQ(read->GetValues().defaultScreenOrientation, 4);
    EXPECT_TRUE(Equal(read->GetValues().m_StackTraceTypes, {1, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(read->GetSplashScreenSettings().m_Logos.empty());
}

TEST_F(PlayerSettingsTest, AwakeAppliesTheStackTracePolicyOfEveryLogType)
{
    // A loaded list of four entries is never read past its end.
    settings->EditValues().m_StackTraceTypes = Ints({0, 2, 0, 2});
    settings->AwakeAfterLoad(kAwakeAfterLoad);
    // Entry 0 gives no trace and 2 a full one, so {0, 2, 0, 2} sets the first four log types. The
    // two types without an entry get script-only traces, the same as the default value 1.
    const StackTraceLogType expected[] = {kStackTraceLogNone, kStackTraceLogFull, kStackTraceLogNone,
                                          kStackTraceLogFull, kStackTraceLogScriptOnly, kStackTraceLogScriptOnly};
    for (int type = 0; type < PlayerSettings::kStackTraceTypeCount; ++type)
        EXPECT_EQ(GetStackTraceLogType(static_cast<LogType>(type)), expected[type]) << type;
}

TEST_F(PlayerSettingsTest, OrientationsAndGettersAnswerFromTheValues)
{
    // Only landscape right is switched off; orientation 2 asks for that flag, while orientation 0
    // is unaffected.
    settings->EditValues().allowedAutorotateToLandscapeRight = false;
    EXPECT_TRUE(settings->IsOrientationAllowed(0));
    EXPECT_FALSE(settings->IsOrientationAllowed(2));
    {
        // The capture is confined to this block and surrounds the one call with an index out of
        // range, which must both answer false and log the reason.
        LogCapture log;
        EXPECT_FALSE(settings->IsOrientationAllowed(4));
        EXPECT_TRUE(log.HasMessage("orientation out of range"));
    }
    EXPECT_EQ(GetPlayerSettingsIfExists(), settings.Get());
    // The edit is followed by AwakeAfterLoad, which hands the value on to the global colour space.
    // Going to 1 and then back to 0 shows that a later awake replaces the earlier result.
    settings->EditValues().m_ActiveColorSpace = 1;
    settings->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(GetActiveColorSpace(), kLinearColorSpace);
    settings->EditValues().m_ActiveColorSpace = 0;
    settings->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(GetActiveColorSpace(), kGammaColorSpace);

    SplashScreenSettings& splash = settings->EditSplashScreenSettings();
    // The limit is applied by the getter, so a value below zero may sit in the member and is still
    // answered as 0, while 0.3 comes back unchanged.
    splash.m_OverlayOpacity = -0.5f;
    EXPECT_EQ(splash.GetOverlayOpacity(), 0.0f);
    splash.m_OverlayOpacity = 0.3f;
    EXPECT_EQ(splash.GetOverlayOpacity(), 0.3f);
}

// Uses no fixture, because the fixture would keep a settings object alive during the last check.
TEST(PlayerSettingsAbsent, TheColourSpaceIsMinusOne)
{
    {
        // The inner block first makes the colour space linear and then destroys the settings. The
        // final check therefore proves that destruction resets the value, not merely that it was
        // never set.
        ScopedManager<PlayerSettings> loaded{kPlayerSettingsSlot};
        loaded->EditValues().m_ActiveColorSpace = 1;
        loaded->AwakeAfterLoad(kAwakeAfterLoad);
        EXPECT_EQ(GetActiveColorSpace(), kLinearColorSpace);
    }
    EXPECT_EQ(GetActiveColorSpace(), kUninitializedColorSpace) << "destroyed with its player settings";
}
}
