/*
 * Loads, saves, checks and applies the player's global configuration. One template,
 * TransferValues, walks the fields in stored order for the stream write, the stream read, the type
 * tree and the converting read, which keeps their layouts in step; the reference remap has its own
 * short list. Both reads go through ReadKeepingValuesOnFailure, which puts the old values back if
 * the reader fails. After a load, AwakeAfterLoad pushes the colour space, the cursor and the
 * stack-trace policy into engine-wide state, and the destructor withdraws the colour space. The
 * object itself is found through its manager slot.
 */
#include "Runtime/Misc/PlayerSettings.h"

#include <type_traits>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/LogOutput.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/EngineGraphicsService.h"
#include "Runtime/Misc/InputManager.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/GUIDTransfer.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

namespace
{
// Given to both the type tree and the converting read, so the layout that is described and the
// layout that is expected carry the same number.
constexpr int16_t kPlayerSettingsVersion = 14;
constexpr int32_t kMinimumTargetPixelDensity = 30;
constexpr int32_t kMaximumTargetPixelDensity = 1000;
constexpr uint32_t kMaximumPresentImmediateThreshold = 100;

// Once the graphics device exists.
void ApplyDefaultCursorOfLoadedSettings()
{
    // Covers settings that were loaded before there was a graphics device, when AwakeAfterLoad had
    // to skip the cursor. Without loaded settings nothing happens.
    if (PlayerSettings* settings = GetPlayerSettingsIfExists())
        settings->ApplyDefaultCursor();
}
}

// Each call gives the class, the earlier field name and the current one. Data holding
// "iPhoneBundleVersion", for example, is matched to "bundleVersion". The names are stored text, so
// the spaces in "Override IPod Music" have to stay as they are.
void RegisterPlayerSettingsRenames()
{
    const char* const type = PlayerSettings::s_ClassTypeRecord.className;
    RegisterFieldRename(type, "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterFieldRename(type, "defaultWebScreenHeight", "defaultScreenHeightWeb");
    RegisterFieldRename(type, "iPhoneBundleVersion", "bundleVersion");
    RegisterFieldRename(type, "enableHWStatistics", "submitAnalytics");
    RegisterFieldRename(type, "preloadShaders", "keepLoadedShadersAlive");
    RegisterFieldRename(type, "Override IPod Music", "muteOtherAudioSources");
    RegisterFieldRename(type, "singlePassStereoRendering", "m_StereoRenderingPath");
}

// constinit makes the compiler reject the record unless it is constant-initialized, so it is
// complete before any dynamic initializer runs. The base pointer links it to the GlobalGameManager
// record.
constinit ClassTypeRecord PlayerSettings::s_ClassTypeRecord{.base = &GlobalGameManager::s_ClassTypeRecord,
                                                            .factory = &ObjectFactory<PlayerSettings>,
                                                            .className = "PlayerSettings",
                                                            .persistentTypeID = 129,
                                                            .size = sizeof(PlayerSettings)};

void RegisterClass_PlayerSettings(ClassTypeRegistry& registry)
{
    // Hands over the class record with two hooks: the field renames and the late cursor set-up.
    registry.RegisterClass(ClassRegistration{&PlayerSettings::s_ClassTypeRecord, &RegisterPlayerSettingsRenames,
                                             &ApplyDefaultCursorOfLoadedSettings, nullptr});
}

PlayerSettings* GetPlayerSettingsIfExists()
{
    // The slot yields a plain Object, so its type is checked before the static_cast. An empty slot
    // and a manager of another class both give null.
    Object* manager = GetGameManagerAt(kPlayerSettingsSlot);
    return manager != nullptr && manager->IsDerivedFrom(PlayerSettings::s_ClassTypeRecord)
               ? static_cast<PlayerSettings*>(manager)
               : nullptr;
}

PlayerSettings& GetPlayerSettings()
{
    return *GetPlayerSettingsIfExists();
}

// The stored order differs from the declaration order: "Others" is declared first but stored last.
// It also carries the align flag, so the padding comes once, after the five flags.
template<typename TransferFunction>
void AspectRatios::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(ratio4x3, "4:3");
    transfer.Transfer(ratio5x4, "5:4");
    transfer.Transfer(ratio16x10, "16:10");
    transfer.Transfer(ratio16x9, "16:9");
    transfer.Transfer(others, "Others", kAlignBytesFlag);
}

// The closing flag has no alignment of its own; VRSettings::Transfer passes the align flag for the
// whole struct instead.
template<typename TransferFunction>
void VRSettings::Cardboard::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(depthFormat, "depthFormat", kAlignBytesFlag);
    transfer.Transfer(enableTransitionView, "enableTransitionView");
}

template<typename TransferFunction>
void VRSettings::Daydream::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(depthFormat, "depthFormat");
    transfer.Transfer(useSustainedPerformanceMode, "useSustainedPerformanceMode");
    transfer.Transfer(enableVideoLayer, "enableVideoLayer");
    // Ends the run of three flags, so the padding falls here and the two head-tracking integers
    // start aligned.
    transfer.Transfer(useProtectedVideoMemory, "useProtectedVideoMemory", kAlignBytesFlag);
    transfer.Transfer(minimumSupportedHeadTracking, "minimumSupportedHeadTracking");
    transfer.Transfer(maximumSupportedHeadTracking, "maximumSupportedHeadTracking");
}

template<typename TransferFunction>
void VRSettings::HoloLens::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(depthFormat, "depthFormat");
    transfer.Transfer(depthBufferSharingEnabled, "depthBufferSharingEnabled");
}

template<typename TransferFunction>
void VRSettings::Oculus::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(sharedDepthBuffer, "sharedDepthBuffer");
    transfer.Transfer(dashSupport, "dashSupport", kAlignBytesFlag);
}

// The order of the devices is part of the stored layout. DeviceNone transfers no fields, yet it is
// still passed so that the "none" member is presented to the transfer like the others.
template<typename TransferFunction>
void VRSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(none, "none", kAlignBytesFlag);
    transfer.Transfer(cardboard, "cardboard", kAlignBytesFlag);
    transfer.Transfer(daydream, "daydream", kAlignBytesFlag);
    transfer.Transfer(hololens, "hololens", kAlignBytesFlag);
    transfer.Transfer(oculus, "oculus", kAlignBytesFlag);
}

// The values start from their member initializers, which leave the stack-trace and colour-gamut
// lists empty. They are filled by ResetToDefaults or by a load.
PlayerSettings::PlayerSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_SplashScreen(this)
{
}

PlayerSettings::~PlayerSettings()
{
    // Undoes what AwakeAfterLoad set, so the engine does not keep a colour space whose settings
    // are gone.
    SetActiveColorSpace(kUninitializedColorSpace);
}

void PlayerSettings::ResizeStackTraceTypes()
{
    dynamic_array<int32_t>& types = m_Values.m_StackTraceTypes;
    const size_t count = types.size();
    // The added slots hold no defined value until the loop fills them, so nothing may read the
    // list in between. With two stored entries, slots 2 to 5 become script-only and 0 and 1 keep
    // their policy. With six or more the loop does not run, and entries past the sixth are
    // dropped.
    types.resize_uninitialized(kStackTraceTypeCount);
    for (size_t i = count; i < static_cast<size_t>(kStackTraceTypeCount); ++i)
        types[i] = kStackTraceLogScriptOnly;
}

// Builds a fresh set of values, carries over the members that must survive, then replaces the old
// set in one assignment. The stack-trace list survives too, alongside the identity fields. A new
// string that must outlive a reset has to be added to the moves here.
void PlayerSettings::ResetToDefaults()
{
    // The identity strings and the GUID keep their values.
    PlayerSettingsValues defaults;
    defaults.productGUID = m_Values.productGUID;
    defaults.companyName = std::move(m_Values.companyName);
    defaults.productName = std::move(m_Values.productName);
    defaults.cloudProjectId = std::move(m_Values.cloudProjectId);
    defaults.projectName = std::move(m_Values.projectName);
    defaults.organizationId = std::move(m_Values.organizationId);
    defaults.m_StackTraceTypes = std::move(m_Values.m_StackTraceTypes);
    // Has to follow the moves above: they empty the old members, and this assignment brings their
    // contents back along with the defaults.
    m_Values = std::move(defaults);
    m_SplashScreen.Reset();
    // The carried-over list may have any length. In a new object it is empty and becomes six
    // script-only entries; a full list keeps its entries.
    ResizeStackTraceTypes();
    // The member initializer leaves this list empty, so a reset gives it its single entry, 0.
    m_Values.m_ColorGamuts.clear();
    m_Values.m_ColorGamuts.push_back(0);
    m_Values.preloadedAssets.clear_dealloc();
}

void PlayerSettings::CheckConsistency()
{
    PlayerSettingsValues& values = m_Values;
    // Only 0 and 1 are kept: -3 becomes 0 and 7 becomes 1.
    if (values.m_ActiveColorSpace < 0)
        values.m_ActiveColorSpace = 0;
    else if (values.m_ActiveColorSpace > 1)
        values.m_ActiveColorSpace = 1;
    // The member default of 0 lies below the range, so untouched settings come out of this check
    // with 30, while 5000 comes out as 1000.
    if (values.targetPixelDensity < kMinimumTargetPixelDensity)
        values.targetPixelDensity = kMinimumTargetPixelDensity;
    else if (values.targetPixelDensity > kMaximumTargetPixelDensity)
        values.targetPixelDensity = kMaximumTargetPixelDensity;
    // Tests for a different size, not just a smaller one, so a list that is too long is cut here
    // as well. AwakeAfterLoad extends short lists only.
    if (values.m_StackTraceTypes.size() != static_cast<size_t>(kStackTraceTypeCount))
        ResizeStackTraceTypes();
    // The value is unsigned, so an upper limit is enough: 250 becomes 100, and 0 stays as it is.
    if (values.xboxOnePresentImmediateThreshold > kMaximumPresentImmediateThreshold)
        values.xboxOnePresentImmediateThreshold = kMaximumPresentImmediateThreshold;
}

// Passes instance ID 0 when no texture resolves, and sends the hotspot in either case. It changes
// no member, only the engine's default cursor, so it can be called again once a device exists.
void PlayerSettings::ApplyDefaultCursor() const
{
    // Only a live or loadable object becomes the cursor.
    Object* texture = m_Values.defaultCursor.Resolve();
    SetDefaultCursor(texture != nullptr ? texture->GetInstanceID() : 0, m_Values.cursorHotspot);
}

void PlayerSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    // Any stored value other than 1 selects gamma, so data that has not been through
    // CheckConsistency still gives one of the two valid spaces.
    SetActiveColorSpace(m_Values.m_ActiveColorSpace == 1 ? kLinearColorSpace : kGammaColorSpace);
    // Without a graphics device the cursor is left alone here; ApplyDefaultCursorOfLoadedSettings
    // sets it later.
    if ((mode == 1 || mode == 2) && GetEngineGraphics().IsDeviceCreated())
        ApplyDefaultCursor();
    // Loaded data may hold fewer than six entries: never read past them.
    if (m_Values.m_StackTraceTypes.size() < static_cast<size_t>(kStackTraceTypeCount))
        ResizeStackTraceTypes();
    // The position in the list is the log type: entry 0 sets the policy of LogType 0, and so on up
    // to 5. Entries beyond the sixth are ignored.
    for (int type = 0; type < kStackTraceTypeCount; ++type)
        SetStackTraceLogType(static_cast<LogType>(type),
                             static_cast<StackTraceLogType>(m_Values.m_StackTraceTypes[static_cast<size_t>(type)]));
}

// Takes the four concrete orientations. The automatic-rotation value 4 of defaultScreenOrientation
// is not an index here; like any other value outside 0 to 3 it logs an error and counts as not
// allowed.
bool PlayerSettings::IsOrientationAllowed(int index) const
{
    switch (index)
    {
        case 0: return m_Values.allowedAutorotateToPortrait;
        case 1: return m_Values.allowedAutorotateToPortraitUpsideDown;
        case 2: return m_Values.allowedAutorotateToLandscapeRight;
        case 3: return m_Values.allowedAutorotateToLandscapeLeft;
        default:
            ErrorString("orientation out of range");
            return false;
    }
}

// The order of the calls is the stored format, so inserting, removing or swapping one changes how
// existing data is read. The names matter as well, because the converting read matches fields by
// them. An align flag closes a run of small fields: AndroidProfiler and
// AndroidFilterTouchesWhenObscured take a byte each, and the padding follows the second. Moving a
// flag across such a point shifts what comes after it.
template<typename TransferFunction>
void PlayerSettings::TransferValues(TransferFunction& transfer)
{
    constexpr bool kIsStreamRead = std::is_same_v<TransferFunction, StreamReadTransfer>;
    constexpr bool kIsConvertingRead = std::is_same_v<TransferFunction, ConvertingReadTransfer>;
    PlayerSettingsValues& values = m_Values;
    transfer.Transfer(values.productGUID, "productGUID");
    transfer.Transfer(values.AndroidProfiler, "AndroidProfiler");
    transfer.Transfer(values.AndroidFilterTouchesWhenObscured, "AndroidFilterTouchesWhenObscured", kAlignBytesFlag);
    transfer.Transfer(values.defaultScreenOrientation, "defaultScreenOrientation");
    transfer.Transfer(values.targetDevice, "targetDevice");
    transfer.Transfer(values.useOnDemandResources, "useOnDemandResources", kAlignBytesFlag);
    transfer.Transfer(values.accelerometerFrequency, "accelerometerFrequency", kAlignBytesFlag);
    transfer.Transfer(values.companyName, "companyName");
    transfer.Transfer(values.productName, "productName");
    transfer.Transfer(values.defaultCursor, "defaultCursor");
    transfer.Transfer(values.cursorHotspot, "cursorHotspot");
    // Called directly and not passed as a named member, so the splash-screen fields lie in the
    // settings' own record, between the cursor hotspot and the tracking-loss screen.
    m_SplashScreen.Transfer(transfer);
    transfer.Transfer(values.m_HolographicTrackingLossScreen, "m_HolographicTrackingLossScreen");
    transfer.Transfer(values.defaultScreenWidth, "defaultScreenWidth");
    transfer.Transfer(values.defaultScreenHeight, "defaultScreenHeight");
    transfer.Transfer(values.defaultScreenWidthWeb, "defaultScreenWidthWeb");
    transfer.Transfer(values.defaultScreenHeightWeb, "defaultScreenHeightWeb");
    transfer.Transfer(values.m_StereoRenderingPath, "m_StereoRenderingPath");
    transfer.Transfer(values.m_ActiveColorSpace, "m_ActiveColorSpace");
    // The baked threading flag is the byte after "m_MTRendering" for the
    // stream read and a named field for the converting read; the type tree
    // and the stream write leave it out (its byte is padding).
    if constexpr (kIsStreamRead || kIsConvertingRead)
    {
        // No align flag here, because the baked flag must be read from the very next byte; the
        // padding then follows that one. Both branches therefore reach m_StackTraceTypes at the
        // same position.
        transfer.Transfer(values.m_MTRendering, "m_MTRendering");
        transfer.Transfer(values.mobileMTRenderingBaked, "mobileMTRenderingBaked", kAlignBytesFlag);
    }
    else
    {
        transfer.Transfer(values.m_MTRendering, "m_MTRendering", kAlignBytesFlag);
    }
    // The data decides the length of this list. It is brought to six entries later, by
    // AwakeAfterLoad or CheckConsistency, not during the transfer.
    transfer.Transfer(values.m_StackTraceTypes, "m_StackTraceTypes", kAlignBytesFlag);
    transfer.Transfer(values.iosShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
    transfer.Transfer(values.androidShowActivityIndicatorOnLoading, "androidShowActivityIndicatorOnLoading");
    transfer.Transfer(values.tizenShowActivityIndicatorOnLoading, "tizenShowActivityIndicatorOnLoading");
    transfer.Transfer(values.iosAppInBackgroundBehavior, "iosAppInBackgroundBehavior");
    transfer.Transfer(values.displayResolutionDialog, "displayResolutionDialog");
    transfer.Transfer(values.iosAllowHTTPDownload, "iosAllowHTTPDownload");
    // These four flags are stored in the same order as the indices 0 to 3 of IsOrientationAllowed.
    transfer.Transfer(values.allowedAutorotateToPortrait, "allowedAutorotateToPortrait");
    transfer.Transfer(values.allowedAutorotateToPortraitUpsideDown, "allowedAutorotateToPortraitUpsideDown");
    transfer.Transfer(values.allowedAutorotateToLandscapeRight, "allowedAutorotateToLandscapeRight");
    transfer.Transfer(values.allowedAutorotateToLandscapeLeft, "allowedAutorotateToLandscapeLeft");
    transfer.Transfer(values.useOSAutorotation, "useOSAutorotation");
    transfer.Transfer(values.use32BitDisplayBuffer, "use32BitDisplayBuffer");
    transfer.Transfer(values.preserveFramebufferAlpha, "preserveFramebufferAlpha");
    transfer.Transfer(values.disableDepthAndStencilBuffers, "disableDepthAndStencilBuffers", kAlignBytesFlag);
    transfer.Transfer(values.androidBlitType, "androidBlitType", kAlignBytesFlag);
    transfer.Transfer(values.defaultIsFullScreen, "defaultIsFullScreen");
    transfer.Transfer(values.defaultIsNativeResolution, "defaultIsNativeResolution");
    transfer.Transfer(values.macRetinaSupport, "macRetinaSupport");
    transfer.Transfer(values.runInBackground, "runInBackground");
    transfer.Transfer(values.captureSingleScreen, "captureSingleScreen");
    transfer.Transfer(values.muteOtherAudioSources, "muteOtherAudioSources");
    // The stored names of this field and the next contain spaces and differ from the member names.
    // Changing them to match would break the lookup by name in existing data.
    transfer.Transfer(values.prepareIOSForRecording, "Prepare IOS For Recording");
    transfer.Transfer(values.forceIOSSpeakersWhenRecording, "Force IOS Speakers When Recording", kAlignBytesFlag);
    transfer.Transfer(values.deferSystemGesturesMode, "deferSystemGesturesMode");
    transfer.Transfer(values.hideHomeButton, "hideHomeButton");
    transfer.Transfer(values.submitAnalytics, "submitAnalytics");
    transfer.Transfer(values.usePlayerLog, "usePlayerLog");
    transfer.Transfer(values.bakeCollisionMeshes, "bakeCollisionMeshes");
    transfer.Transfer(values.forceSingleInstance, "forceSingleInstance");
    transfer.Transfer(values.resizableWindow, "resizableWindow");
    transfer.Transfer(values.useMacAppStoreValidation, "useMacAppStoreValidation", kAlignBytesFlag);
    transfer.Transfer(values.macAppStoreCategory, "macAppStoreCategory");
    // Starts a run of nine one-byte flags, padded once after allowFullscreenSwitch.
    transfer.Transfer(values.gpuSkinning, "gpuSkinning");
    transfer.Transfer(values.graphicsJobs, "graphicsJobs");
    transfer.Transfer(values.xboxPIXTextureCapture, "xboxPIXTextureCapture");
    transfer.Transfer(values.xboxEnableAvatar, "xboxEnableAvatar");
    transfer.Transfer(values.xboxEnableKinect, "xboxEnableKinect");
    transfer.Transfer(values.xboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
    transfer.Transfer(values.xboxEnableFitness, "xboxEnableFitness");
    transfer.Transfer(values.visibleInBackground, "visibleInBackground");
    transfer.Transfer(values.allowFullscreenSwitch, "allowFullscreenSwitch", kAlignBytesFlag);
    transfer.Transfer(values.graphicsJobMode, "graphicsJobMode");
    transfer.Transfer(values.macFullscreenMode, "macFullscreenMode");
    // Written as it was; 0 is never kept.
    if (values.macFullscreenMode == 0)
        values.macFullscreenMode = 1;
    transfer.Transfer(values.d3d11FullscreenMode, "d3d11FullscreenMode", kAlignBytesFlag);
    transfer.Transfer(values.xboxSpeechDB, "xboxSpeechDB");
    // This flag and the two after it are each aligned on their own, so each takes a padded slot
    // instead of sharing a run.
    transfer.Transfer(values.xboxEnableHeadOrientation, "xboxEnableHeadOrientation", kAlignBytesFlag);
    transfer.Transfer(values.xboxEnableGuest, "xboxEnableGuest", kAlignBytesFlag);
    transfer.Transfer(values.xboxEnablePIXSampling, "xboxEnablePIXSampling", kAlignBytesFlag);
    transfer.Transfer(values.metalFramebufferOnly, "metalFramebufferOnly");
    transfer.Transfer(values.n3dsDisableStereoscopicView, "n3dsDisableStereoscopicView");
    transfer.Transfer(values.n3dsEnableSharedListOpt, "n3dsEnableSharedListOpt");
    transfer.Transfer(values.n3dsEnableVSync, "n3dsEnableVSync");
    transfer.Transfer(values.xboxOneResolution, "xboxOneResolution");
    transfer.Transfer(values.xboxOneSResolution, "xboxOneSResolution");
    transfer.Transfer(values.xboxOneXResolution, "xboxOneXResolution");
    transfer.Transfer(values.xboxOneManagedLoggingLevel, "xboxOneManagedLoggingLevel");
    transfer.Transfer(values.xboxOneLoggingLevel, "xboxOneLoggingLevel");
    transfer.Transfer(values.xboxOneDisableEsram, "xboxOneDisableEsram", kAlignBytesFlag);
    transfer.Transfer(values.xboxOnePresentImmediateThreshold, "xboxOnePresentImmediateThreshold");
    transfer.Transfer(values.videoMemoryForVertexBuffers, "videoMemoryForVertexBuffers");
    transfer.Transfer(values.psp2PowerMode, "psp2PowerMode");
    transfer.Transfer(values.psp2AcquireBGM, "psp2AcquireBGM", kAlignBytesFlag);
    transfer.Transfer(values.wiiUTVResolution, "wiiUTVResolution");
    transfer.Transfer(values.wiiUGamePadMSAA, "wiiUGamePadMSAA");
    transfer.Transfer(values.wiiUSupportsNunchuk, "wiiUSupportsNunchuk");
    transfer.Transfer(values.wiiUSupportsClassicController, "wiiUSupportsClassicController");
    transfer.Transfer(values.wiiUSupportsBalanceBoard, "wiiUSupportsBalanceBoard");
    transfer.Transfer(values.wiiUSupportsMotionPlus, "wiiUSupportsMotionPlus");
    transfer.Transfer(values.wiiUSupportsProController, "wiiUSupportsProController");
    transfer.Transfer(values.wiiUAllowScreenCapture, "wiiUAllowScreenCapture", kAlignBytesFlag);
    transfer.Transfer(values.wiiUControllerCount, "wiiUControllerCount");
    transfer.Transfer(values.m_SupportedAspectRatios, "m_SupportedAspectRatios");
    transfer.Transfer(values.bundleVersion, "bundleVersion");
    // Holds object references, so it also appears in TransferPPtrRemap, as do the cursor and the
    // tracking-loss screen.
    transfer.Transfer(values.preloadedAssets, "preloadedAssets", kAlignBytesFlag);
    transfer.Transfer(values.metroInputSource, "metroInputSource");
    transfer.Transfer(values.wsaTransparentSwapchain, "wsaTransparentSwapchain", kAlignBytesFlag);
    transfer.Transfer(values.m_HolographicPauseOnTrackingLoss, "m_HolographicPauseOnTrackingLoss");
    transfer.Transfer(values.xboxOneDisableKinectGpuReservation, "xboxOneDisableKinectGpuReservation");
    transfer.Transfer(values.xboxOneEnable7thCore, "xboxOneEnable7thCore", kAlignBytesFlag);
    transfer.Transfer(values.vrSettings, "vrSettings", kAlignBytesFlag);
    transfer.Transfer(values.protectGraphicsMemory, "protectGraphicsMemory", kAlignBytesFlag);
    transfer.Transfer(values.useHDRDisplay, "useHDRDisplay", kAlignBytesFlag);
    transfer.Transfer(values.m_ColorGamuts, "m_ColorGamuts", kAlignBytesFlag);
    // Read and written unclamped; the range of 30 to 1000 holds only after CheckConsistency.
    transfer.Transfer(values.targetPixelDensity, "targetPixelDensity");
    transfer.Transfer(values.resolutionScalingMode, "resolutionScalingMode");
    transfer.Transfer(values.androidSupportedAspectRatio, "androidSupportedAspectRatio");
    transfer.Transfer(values.androidMaxAspectRatio, "androidMaxAspectRatio", kAlignBytesFlag);
    transfer.Transfer(values.cloudProjectId, "cloudProjectId");
    transfer.Transfer(values.projectName, "projectName");
    transfer.Transfer(values.organizationId, "organizationId");
    // This flag and the two after it return to false in ResetToDefaults, unlike the three strings
    // before them, which are carried over.
    transfer.Transfer(values.cloudEnabled, "cloudEnabled");
    transfer.Transfer(values.enableNativePlatformBackendsForNewInputSystem, "enableNativePlatformBackendsForNewInputSystem");
    transfer.Transfer(values.disableOldInputManagerSupport, "disableOldInputManagerSupport");
}

// The base class goes first, here and in the other transfers, so its fields come before those of
// this class. The stream read depends on the same order.
void PlayerSettings::TransferStreamWrite(StreamWriteTransfer& transfer)
{
    GlobalGameManager::TransferStreamWrite(transfer);
    TransferValues(transfer);
}

void PlayerSettings::TransferStreamRead(StreamReadTransfer& transfer)
{
    // The base part is read outside the guarded step: a failure restores the values and the splash
    // screen, not what the base class has read.
    GlobalGameManager::TransferStreamRead(transfer);
    ReadKeepingValuesOnFailure(transfer, transfer.GetCachedReader());
}

// Runs the same field walk as the stream write, so the described layout follows the written one
// without a second list to maintain.
void PlayerSettings::TransferTypeTree(TypeTreeBuildTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    transfer.SetVersion(kPlayerSettingsVersion);
    TransferValues(transfer);
}

void PlayerSettings::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    GlobalGameManager::TransferConvertingRead(transfer);
    // Set before the fields are read, and equal to the number the type tree is given.
    transfer.SetVersion(kPlayerSettingsVersion);
    ReadKeepingValuesOnFailure(transfer, transfer.GetCachedReader());
}

// Works on a copy of the old state because TransferValues overwrites the members in place and can
// stop being valid partway through. The reader must be the one the transfer reads from, since its
// failure state after the walk decides whether the copy is put back.
template<typename TransferFunction>
void PlayerSettings::ReadKeepingValuesOnFailure(TransferFunction& transfer, const BlockCachedReader& reader)
{
    // A truncated record (reported by the reader) leaves the settings as they were.
    PlayerSettingsValues previousValues = m_Values;
    SplashScreenSettings previousSplashScreen = m_SplashScreen;
    TransferValues(transfer);
    if (reader.HasFailed())
    {
        // Both parts go back together. Restoring one alone would mix old settings with a partly
        // read splash screen, as the two are read in a single walk.
        m_Values = std::move(previousValues);
        m_SplashScreen = std::move(previousSplashScreen);
    }
}

// Visits just the members that refer to other objects, in the same relative order as
// TransferValues. A new reference field has to be added here as well as there, or its reference
// would not be remapped.
void PlayerSettings::TransferPPtrRemap(PPtrRemapTransfer& transfer)
{
    GlobalGameManager::TransferPPtrRemap(transfer);
    PlayerSettingsValues& values = m_Values;
    transfer.Transfer(values.defaultCursor, "defaultCursor");
    m_SplashScreen.Transfer(transfer);
    transfer.Transfer(values.m_HolographicTrackingLossScreen, "m_HolographicTrackingLossScreen");
    // Repeats the rule of TransferValues, so macFullscreenMode is not 0 after this transfer
    // either.
    if (values.macFullscreenMode == 0)
        values.macFullscreenMode = 1;
    transfer.Transfer(values.preloadedAssets, "preloadedAssets");
}
