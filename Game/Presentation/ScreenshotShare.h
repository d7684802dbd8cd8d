#pragma once

// The picture sharing: the last captured picture (every camera rendered into
// an off-screen texture), PNG files per share kind under the persistent data
// folder, the localized share messages, and the hand-over to the native
// sharing bridge. After a run it captures the result screen by itself once the
// player has come to rest. Share kinds: 0 run result, 1 fixed picture, 2 photo.

#include <cstdint>

#include "Game/Flow/Requirement.h"
#include "Game/Presentation/PresentationTexts.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/SceneManager.h"
#include "Runtime/Export/Graphics/Texture.h"

namespace Game
{
// A photo message that may be chosen while all its requirements are met.
class ConditionalText : public orrery::Object
{
public:
#define GAME_CONDITIONAL_TEXT_FIELDS(FIELD)                      \
    FIELD(orrery::String*, key, nullptr)                         \
    FIELD(orrery::ArrayOf<Requirement*>*, requirements, nullptr)
    GAME_CONTENT_FIELDS(ConditionalText, GAME_CONDITIONAL_TEXT_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class ScreenshotShare : public Singleton<ScreenshotShare>
{
public:
    static constexpr int32_t kResultShare = 0;
    static constexpr int32_t kPictureShare = 1;
    static constexpr int32_t kPhotoShare = 2;
    static constexpr float kFileWaitSeconds = 3.0f;

#define GAME_SCREENSHOT_SHARE_FIELDS(FIELD)                                                            \
    FIELD(orrery::String*, resultTextKey, Text(presentation_texts::kShareResultKey))                   \
    FIELD(orrery::String*, alternateResultTextKey, Text(presentation_texts::kShareResultAlternateKey)) \
    FIELD(orrery::String*, pictureTextKey, Text(presentation_texts::kSharePictureKey))                 \
    FIELD(orrery::String*, photoTextKey, Text(presentation_texts::kSharePhotoKey))                     \
    FIELD(orrery::String*, linkText, Text(presentation_texts::kShareLink))                             \
    FIELD(orrery::String*, resultFileName, Text(presentation_texts::kResultFileName))                  \
    FIELD(orrery::String*, pictureFileName, Text(presentation_texts::kPictureFileName))                \
    FIELD(orrery::String*, photoFileName, Text(presentation_texts::kPhotoFileName))                    \
    FIELD(bool, useAlternateResultText, false)                                                         \
    FIELD(orrery::List<ConditionalText*>*, photoTexts, orrery::List<ConditionalText*>::New())
    GAME_CONTENT_FIELDS(ScreenshotShare, GAME_SCREENSHOT_SHARE_FIELDS)
    bool captured;
    FenraEngine::Texture2D* capturedTexture;
    orrery::String* resultText;
    // The run just ended with a new best total (set by the run statistics).
    bool newBest;

    static orrery::Enumerator MakeCaptureRoutine(ScreenshotShare* share);
    static orrery::Enumerator MakeAfterRunCaptureRoutine(ScreenshotShare* share);
    // x and y: the share button's place in screen fractions, the share sheet's anchor.
    static orrery::Enumerator MakeShareRoutine(ScreenshotShare* share, int32_t kind, float x, float y);
    static orrery::Enumerator MakeSaveToPhotosRoutine(ScreenshotShare* share, int32_t kind);
    // Ends once the file can be opened, or after three seconds with an alert.
    static orrery::Enumerator WaitForFile(orrery::String* path);

    orrery::String* GetFileName(int32_t kind);
    orrery::String* GetPath(int32_t kind);
    orrery::String* GetResultPath() { return GetPath(kResultShare); }
    orrery::String* GetPicturePath() { return GetPath(kPictureShare); }
    orrery::String* GetPhotoPath() { return GetPath(kPhotoShare); }
    orrery::String* GetMessage(int32_t kind);
    // A random eligible photo text, localized; the photo key when none is eligible.
    orrery::String* GetShareText();
    // The resource picture while its file does not exist yet; none once it does.
    FenraEngine::Texture2D* LoadPicture();

    // False, with a logged error, when there is no texture or the file cannot be written.
    static bool SavePng(FenraEngine::Texture2D* texture, orrery::String* path);
    static bool IsFileUnavailable(orrery::String* path);
    static void SaveToPhotos(orrery::String* path);
    static void ShareImage(orrery::String* message, orrery::String* path, orrery::String* link, float x, float y);
    static bool IsSupported() { return true; }

    void Subscribe();
    void Unsubscribe();
    void OnEnable() { Subscribe(); }
    void OnDisable() { Unsubscribe(); }
    void OnSceneLoaded(FenraEngine::SceneManagement::Scene scene, FenraEngine::SceneManagement::LoadSceneMode mode);

    void Construct();

private:
    FenraEngine::SceneManagement::SceneManager::LoadedHandler* SceneLoadedHandler();
};
}
