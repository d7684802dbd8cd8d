#pragma once

// The project-wide player configuration the build writes into
// "globalgamemanagers" (manager slot 0, the first manager loaded): product
// identity, screen and orientation defaults, rendering, splash screen,
// stack-trace policy per log type, audio output, and many options of other
// targets that are carried in the data (loaded, kept and written back) but
// never read on this platform.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Misc/SplashScreenSettings.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Serialization/NamedClassPPtr.h"
#include "Runtime/Utilities/GUID.h"

class BlockCachedReader;

// The aspect ratios a standalone window allows; stored as "4:3", "5:4", "16:10", "16:9", "Others".
struct AspectRatios
{
    static const char* GetTypeString() { return "AspectRatios"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool others = true;
    bool ratio4x3 = true;
    bool ratio5x4 = true;
    bool ratio16x10 = true;
    bool ratio16x9 = true;
};

// The virtual-reality device options, carried.
struct VRSettings
{
    struct DeviceNone
    {
        static const char* GetTypeString() { return "DeviceNone"; }
        template<typename TransferFunction>
        void Transfer(TransferFunction&) {}
    };
    struct Cardboard
    {
        static const char* GetTypeString() { return "Google"; }
        template<typename TransferFunction>
        void Transfer(TransferFunction& transfer);
        int32_t depthFormat = 0;
        bool enableTransitionView = false;
    };
    struct Daydream
    {
        static const char* GetTypeString() { return "Google"; }
        template<typename TransferFunction>
        void Transfer(TransferFunction& transfer);
        int32_t depthFormat = 0;
        bool useSustainedPerformanceMode = false;
        bool enableVideoLayer = false;
        bool useProtectedVideoMemory = false;
        int32_t minimumSupportedHeadTracking = 0;
        int32_t maximumSupportedHeadTracking = 1;
    };
    struct HoloLens
    {
        static const char* GetTypeString() { return "HoloLens"; }
        template<typename TransferFunction>
        void Transfer(TransferFunction& transfer);
        int32_t depthFormat = 1;
        bool depthBufferSharingEnabled = false;
    };
    struct Oculus
    {
        static const char* GetTypeString() { return "Oculus"; }
        template<typename TransferFunction>
        void Transfer(TransferFunction& transfer);
        bool sharedDepthBuffer = false;
        bool dashSupport = false;
    };

    static const char* GetTypeString() { return "VRSettings"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    DeviceNone none;
    Cardboard cardboard;
    Daydream daydream;
    HoloLens hololens;
    Oculus oculus;
};

// The stored fields but the splash screen's, with their defaults, in stored order.
struct PlayerSettingsValues
{
    GUID productGUID = {};
    bool AndroidProfiler = false;
    bool AndroidFilterTouchesWhenObscured = false;
    // 0 portrait, 1 portrait upside down, 2 landscape right, 3 landscape left, 4 automatic rotation.
    int32_t defaultScreenOrientation = 4;
    int32_t targetDevice = 2;
    bool useOnDemandResources = false;
    // Hz; 0: no accelerometer.
    int32_t accelerometerFrequency = 60;
    core::string companyName;
    core::string productName;
    NamedClassPPtr<kTexture2DClassName> defaultCursor;
    Vector2f cursorHotspot{0.0f, 0.0f};
    // The splash-screen fields are stored here.
    NamedClassPPtr<kTexture2DClassName> m_HolographicTrackingLossScreen;
    int32_t defaultScreenWidth = 1024;
    int32_t defaultScreenHeight = 768;
    int32_t defaultScreenWidthWeb = 960;
    int32_t defaultScreenHeightWeb = 600;
    int32_t m_StereoRenderingPath = 0;
    // 0 gamma, 1 linear.
    int32_t m_ActiveColorSpace = 0;
    bool m_MTRendering = true;
    // Read by the stream and converting reads only (see PlayerSettings).
    bool mobileMTRenderingBaked = false;
    // Per log type: 0 none, 1 managed stack trace only, 2 full.
    dynamic_array<int32_t> m_StackTraceTypes;
    int32_t iosShowActivityIndicatorOnLoading = -1;
    int32_t androidShowActivityIndicatorOnLoading = -1;
    int32_t tizenShowActivityIndicatorOnLoading = -1;
    int32_t iosAppInBackgroundBehavior = 0;
    int32_t displayResolutionDialog = 1;
    bool iosAllowHTTPDownload = true;
    bool allowedAutorotateToPortrait = true;
    bool allowedAutorotateToPortraitUpsideDown = true;
    bool allowedAutorotateToLandscapeRight = true;
    bool allowedAutorotateToLandscapeLeft = true;
    bool useOSAutorotation = true;
    bool use32BitDisplayBuffer = true;
    bool preserveFramebufferAlpha = false;
    bool disableDepthAndStencilBuffers = false;
    int32_t androidBlitType = 0;
    bool defaultIsFullScreen = true;
    bool defaultIsNativeResolution = true;
    bool macRetinaSupport = true;
    bool runInBackground = false;
    bool captureSingleScreen = false;
    bool muteOtherAudioSources = false;
    bool prepareIOSForRecording = false;
    bool forceIOSSpeakersWhenRecording = false;
    int32_t deferSystemGesturesMode = 0;
    bool hideHomeButton = false;
    bool submitAnalytics = true;
    bool usePlayerLog = true;
    bool bakeCollisionMeshes = false;
    bool forceSingleInstance = false;
    bool resizableWindow = false;
    bool useMacAppStoreValidation = false;
    core::string macAppStoreCategory{"public.app-category.games"};
    bool gpuSkinning = false;
    bool graphicsJobs = false;
    bool xboxPIXTextureCapture = false;
    bool xboxEnableAvatar = false;
    bool xboxEnableKinect = false;
    bool xboxEnableKinectAutoTracking = false;
    bool xboxEnableFitness = false;
    bool visibleInBackground = true;
    bool allowFullscreenSwitch = true;
    int32_t graphicsJobMode = 0;
    // Never 0 after a transfer.
    int32_t macFullscreenMode = 2;
    int32_t d3d11FullscreenMode = 1;
    uint32_t xboxSpeechDB = 0;
    bool xboxEnableHeadOrientation = false;
    bool xboxEnableGuest = false;
    bool xboxEnablePIXSampling = false;
    bool metalFramebufferOnly = false;
    bool n3dsDisableStereoscopicView = false;
    bool n3dsEnableSharedListOpt = true;
    bool n3dsEnableVSync = false;
    int32_t xboxOneResolution = 0;
    int32_t xboxOneSResolution = 0;
    int32_t xboxOneXResolution = 3;
    int32_t xboxOneManagedLoggingLevel = 0;
    int32_t xboxOneLoggingLevel = 1;
    bool xboxOneDisableEsram = false;
    uint32_t xboxOnePresentImmediateThreshold = 0;
    int32_t videoMemoryForVertexBuffers = 0;
    int32_t psp2PowerMode = 0;
    bool psp2AcquireBGM = true;
    int32_t wiiUTVResolution = 0;
    int32_t wiiUGamePadMSAA = 1;
    bool wiiUSupportsNunchuk = false;
    bool wiiUSupportsClassicController = false;
    bool wiiUSupportsBalanceBoard = false;
    bool wiiUSupportsMotionPlus = false;
    bool wiiUSupportsProController = false;
    bool wiiUAllowScreenCapture = true;
    int32_t wiiUControllerCount = 0;
    AspectRatios m_SupportedAspectRatios;
    core::string bundleVersion{"1.0"};
    dynamic_array<PPtr<Object>> preloadedAssets;
    int32_t metroInputSource = 0;
    bool wsaTransparentSwapchain = false;
    bool m_HolographicPauseOnTrackingLoss = true;
    bool xboxOneDisableKinectGpuReservation = false;
    bool xboxOneEnable7thCore = false;
    VRSettings vrSettings;
    bool protectGraphicsMemory = false;
    bool useHDRDisplay = false;
    dynamic_array<int32_t> m_ColorGamuts;
    // 30..1000 after the consistency check.
    int32_t targetPixelDensity = 0;
    // 1: fixed DPI.
    int32_t resolutionScalingMode = 0;
    int32_t androidSupportedAspectRatio = 1;
    float androidMaxAspectRatio = 2.1f;
    core::string cloudProjectId;
    core::string projectName;
    core::string organizationId;
    bool cloudEnabled = false;
    bool enableNativePlatformBackendsForNewInputSystem = false;
    bool disableOldInputManagerSupport = false;
};

class PlayerSettings : public GlobalGameManager
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    static constexpr int kStackTraceTypeCount = 6;

    PlayerSettings(MemLabelId label, ObjectCreationMode mode);
    // The project has no colour space without player settings (Runtime/Math/ColorSpace.h).
    ~PlayerSettings() override;

    // Every field to its default but the identity strings and GUID.
    void ResetToDefaults() override;
    // Clamps the colour space, pixel density, stack-trace list and present threshold.
    void CheckConsistency() override;
    // Applies the stack-trace policy; sets the default cursor when asked to
    // at creation or copy time with a graphics device.
    // Also makes the colour space the project's active one.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void TransferStreamWrite(StreamWriteTransfer& transfer) override;
    void TransferStreamRead(StreamReadTransfer& transfer) override;
    void TransferPPtrRemap(PPtrRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // Index 0 portrait, 1 portrait upside down, 2 landscape right, 3 landscape left.
    bool IsOrientationAllowed(int index) const;
    int GetActiveColorSpace() const { return m_Values.m_ActiveColorSpace; }
    bool GetMobileMTRenderingBaked() const { return m_Values.mobileMTRenderingBaked; }

    const PlayerSettingsValues& GetValues() const { return m_Values; }
    // For the data builder and tests, which fill the values before writing them.
    PlayerSettingsValues& EditValues() { return m_Values; }
    const SplashScreenSettings& GetSplashScreenSettings() const { return m_SplashScreen; }
    SplashScreenSettings& EditSplashScreenSettings() { return m_SplashScreen; }

    // Resolves the default cursor texture and makes it the default cursor.
    void ApplyDefaultCursor() const;

private:
    template<typename TransferFunction>
    void TransferValues(TransferFunction& transfer);
    template<typename TransferFunction>
    void ReadKeepingValuesOnFailure(TransferFunction& transfer, const BlockCachedReader& reader);
    // Brings the stack-trace list to six entries; new ones are 1.
    void ResizeStackTraceTypes();

    PlayerSettingsValues m_Values;
    SplashScreenSettings m_SplashScreen;
};

// The manager of slot 0; for callers after the global managers are loaded.
PlayerSettings& GetPlayerSettings();
// The manager of slot 0 or null.
PlayerSettings* GetPlayerSettingsIfExists();
// The earlier names of the record's fields, for the converting read; run at class start.
void RegisterPlayerSettingsRenames();
