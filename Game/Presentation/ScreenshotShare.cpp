/*
 * Captures the screen into a texture, writes it as a PNG and passes that file with a text to the
 * sharing bridge. capturedTexture is the one slot between the steps: the capture routine fills it,
 * a picture share replaces it with the resource picture, and the share and save routines encode it
 * under the file name of their kind. Both of these then wait for the file before calling the
 * bridge. The captured flag allows one automatic result capture per scene; OnSceneLoaded clears
 * it, so the subscription must be in place when scenes load.
 */
#include "Game/Presentation/ScreenshotShare.h"

#include <string>

#include "Game/Flow/MethodDelegate.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/PresentationTexts.h"
#include "Game/Services/PluginBridges.h"
#include "Game/UI/Localization.h"
#include "Game/UI/UIPages.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/GameUtil.h"
#include "Game/Util/Live.h"
#include "Platform/Orrery/ClassLibrary/FileIO.h"
#include "Platform/Orrery/ClassLibrary/Formatting.h"
#include "Platform/Orrery/ClassLibrary/GC.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Resources.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/YieldInstructions.h"

namespace Game
{
namespace
{
using FenraEngine::Object;
using FenraEngine::SceneManagement::SceneManager;
using FenraEngine::Texture2D;


// The player still moves: the result screen is not at rest yet.
bool PlayerMoving()
{
    // A missing player counts as at rest, so the after-run capture does not wait for one.
    PlayerController* player = Live(PlayerController::get_Instance());
    return player != nullptr && player->speedFraction > 0.0f;
}

orrery::String* CharacterName()
{
    // Falls back to an empty string when the set, the current stats or the name key is missing, so
    // the result text can still be formatted.
    CharacterSet* characters = Live(CharacterSet::get_Instance());
    CharacterStats* stats = characters != nullptr ? characters->GetCurrentStats() : nullptr;
    return stats != nullptr && stats->nameKey != nullptr ? Localization::Get(stats->nameKey, true) : orrery::String::New("");
}
}

void ScreenshotShare::Construct()
{
    SetContentDefaults();
    Singleton::Construct();
}

orrery::String* ScreenshotShare::GetFileName(int32_t kind)
{
    // A kind other than picture or photo falls through to the result file, as 0 does.
    return kind == kPictureShare ? pictureFileName : kind == kPhotoShare ? photoFileName : resultFileName;
}

orrery::String* ScreenshotShare::GetPath(int32_t kind)
{
    return FormatText(presentation_texts::kSharePathFormat, {FenraEngine::Application::get_persistentDataPath(), GetFileName(kind)});
}

orrery::String* ScreenshotShare::GetMessage(int32_t kind)
{
    if (kind == kPictureShare)
        return Localization::Get(pictureTextKey, true);
    if (kind == kPhotoShare)
        return Localization::Get(photoTextKey, true);
    // MakeAfterRunCaptureRoutine fills resultText, so the result kind has its message once that
    // routine has started for a run.
    return resultText;
}

orrery::String* ScreenshotShare::GetShareText()
{
    orrery::List<ConditionalText*>* eligible = orrery::List<ConditionalText*>::New();
    if (photoTexts != nullptr)
        for (ConditionalText* text : *photoTexts)
            if (text != nullptr && Requirement::AllMet(text->requirements))
                eligible->Add(text);
    // The key starts as the plain photo text and stays so when no text is eligible. A single
    // eligible text is taken without a random draw. With three, Range gives an index of 0, 1 or 2,
    // since its upper bound is excluded.
    orrery::String* key = photoTextKey;
    if (eligible->get_Count() == 1)
        key = eligible->get_Item(0)->key;
    else if (eligible->get_Count() > 1)
        key = eligible->get_Item(FenraEngine::Random::Range(0, eligible->get_Count()))->key;
    return Localization::Get(key, true);
}

Texture2D* ScreenshotShare::LoadPicture()
{
    // An existing file gives null on purpose: MakeShareRoutine reads null together with an
    // existing file as the sign to share that file again. Null can also come from a failed
    // resource load, which is why the caller checks the file itself too.
    if (orrery::File::Exists(GetPicturePath()))
        return nullptr;
    return FenraEngine::Resources::Load<Texture2D>(Text(presentation_texts::kSharePictureResource));
}

bool ScreenshotShare::SavePng(Texture2D* texture, orrery::String* path)
{
    if (!Live(texture))
    {
        FenraEngine::Debug::LogError(Text(presentation_texts::kShareNoPictureLine + Utf8Of(path)));
        return false;
    }
    try
    {
        if (orrery::File::Exists(path))
            orrery::File::Delete(path);
        orrery::ArrayOf<uint8_t>* bytes = FenraEngine::ImageConversion::EncodeToPNG(texture);
        auto* stream = orrery::New<orrery::FileStream>();
        stream->Construct(path, orrery::FileMode::Create);
        stream->Write(bytes, 0, bytes->GetLength());
        stream->Close();
        return true;
    }
    catch (const orrery::ManagedException& error)
    {
        // An I/O failure is logged and turned into false, so the calling routine ends quietly. Any
        // other managed exception goes on to the caller.
        if (dynamic_cast<orrery::IOException*>(error.Get()) == nullptr)
            throw;
        FenraEngine::Debug::LogError(Text(presentation_texts::kShareWriteFailedLine + Utf8Of(error.Get()->get_Message())));
        return false;
    }
}

bool ScreenshotShare::IsFileUnavailable(orrery::String* path)
{
    // A missing file counts as unavailable, so WaitForFile also covers a file that has not
    // appeared yet.
    if (!orrery::File::Exists(path))
        return true;
    try
    {
        auto* stream = orrery::New<orrery::FileStream>();
        // Opening with FileShare::None fails while another handle holds the file, so success shows
        // that its writer has finished. The stream is closed at once, or the probe itself would
        // block the next reader.
        stream->Construct(path, orrery::FileMode::Open, orrery::FileAccess::ReadWrite, orrery::FileShare::None);
        stream->Close();
        return false;
    }
    catch (const orrery::ManagedException& error)
    {
        if (dynamic_cast<orrery::IOException*>(error.Get()) == nullptr)
            throw;
        // WaitForFile probes once per frame, so a file that stays busy logs this line on every
        // frame of the wait.
        FenraEngine::Debug::LogError(Text(presentation_texts::kShareFileBusyLine + Utf8Of(error.Get()->get_Message())));
        return true;
    }
}

void ScreenshotShare::SaveToPhotos(orrery::String* path)
{
    FenraEngine::Debug::Log(Text(presentation_texts::kSaveToPhotosLine + Utf8Of(path)));
    SocialSharingBridge::SaveImageToPhotos(path);
}

void ScreenshotShare::ShareImage(orrery::String* message, orrery::String* path, orrery::String* link, float x, float y)
{
    // The bridge takes the link before the path, while this method takes the path first. Both are
    // strings, so a mix-up would still compile.
    SocialSharingBridge::ShareImage(message, link, path, x, y);
}

orrery::Enumerator ScreenshotShare::MakeCaptureRoutine(ScreenshotShare* share)
{
    // Waits until the frame has been drawn, so the capture does not cut into its rendering. The
    // size is read after the wait and therefore fits the screen as it is then.
    co_yield orrery::New<FenraEngine::WaitForEndOfFrame>();
    const int32_t width = FenraEngine::Screen::get_width();
    const int32_t height = FenraEngine::Screen::get_height();
    auto* target = orrery::New<FenraEngine::RenderTexture>();
    target->Construct(width, height, 24);
    share->capturedTexture = orrery::New<Texture2D>();
    share->capturedTexture->Construct(width, height, FenraEngine::TextureFormat::RGB24, false, true);
    orrery::ArrayOf<FenraEngine::Camera*>* cameras = FenraEngine::Camera::get_allCameras();
    // The cameras render one after another into the same target, so their pictures add up to one
    // image. Clearing the target after each one lets it draw to the screen again.
    for (FenraEngine::Camera* camera : *cameras)
    {
        camera->set_targetTexture(target);
        camera->Render();
        camera->set_targetTexture(nullptr);
    }
    // ReadPixels copies from the active render texture, so the target has to be active before it.
    // Apply then uploads the copied pixels to the texture. The active target is reset before
    // Destroy, so that no destroyed texture stays active.
    FenraEngine::RenderTexture::set_active(target);
    share->capturedTexture->ReadPixels(FenraEngine::Rect(0.0f, 0.0f, float(width), float(height)), 0, 0);
    share->capturedTexture->Apply(true, false);
    if (FenraEngine::Camera* main = FenraEngine::Camera::get_main(); Live(main))
        main->set_targetTexture(nullptr);
    FenraEngine::RenderTexture::set_active(nullptr);
    Object::Destroy(target);
    orrery::GC::Collect();
}

orrery::Enumerator ScreenshotShare::MakeAfterRunCaptureRoutine(ScreenshotShare* share)
{
    // Ends at once when this scene already has its result picture; OnSceneLoaded opens the way for
    // the next one.
    if (share->captured)
        co_return;
    // Argument 0 of the localized text is the run total, 0 without statistics or a run, and
    // argument 1 is the character's name. The text is built before the wait below, so it holds the
    // values from the moment the routine starts.
    auto* arguments = orrery::ArrayOf<orrery::Object*>::New(2);
    RunStats* stats = Live(RunStats::get_Instance());
    const int32_t total = stats != nullptr && stats->run != nullptr ? stats->run->ComputeTotal() : 0;
    (*arguments)[0] = GameUtil::FormatNumber(float(total));
    (*arguments)[1] = CharacterName();
    orrery::String* key = share->useAlternateResultText ? share->alternateResultTextKey : share->resultTextKey;
    share->resultText = orrery::FormatComposite(Localization::Get(key, true), arguments);
    // At least one frame passes before the first check, then the routine polls each frame until no
    // page is open and the player has stopped.
    co_yield nullptr;
    while (UIPages::AnyOpen() || PlayerMoving())
        co_yield nullptr;
    share->StartCoroutine(MakeCaptureRoutine(share));
    // Set as soon as the capture is started, not when its pixels are ready: the texture is filled
    // later, at the end of the frame.
    share->captured = true;
}

orrery::Enumerator ScreenshotShare::MakeShareRoutine(ScreenshotShare* share, int32_t kind, float x, float y)
{
    orrery::String* path = share->GetPath(kind);
    // On the first picture share no file exists, so the resource picture is loaded and saved
    // below. On the second the file exists, LoadPicture gives null, reuse becomes true and SavePng
    // is skipped.
    if (kind == kPictureShare)
        share->capturedTexture = share->LoadPicture();
    orrery::String* message = kind == kPhotoShare ? share->GetShareText() : share->GetMessage(kind);
    // A fixed picture written by an earlier share is shared again as it is.
    const bool reuse = kind == kPictureShare && share->capturedTexture == nullptr && orrery::File::Exists(path);
    // A texture that is missing or cannot be written ends the routine here, before the bridge is
    // called.
    if (!reuse && !SavePng(share->capturedTexture, path))
        co_return;
    co_yield WaitForFile(path).AsObject();
    SocialSharingBridge::ShareImage(message, share->linkText, path, x, y);
}

orrery::Enumerator ScreenshotShare::MakeSaveToPhotosRoutine(ScreenshotShare* share, int32_t kind)
{
    orrery::String* path = share->GetPath(kind);
    // Unlike a share, this does no loading or reuse for the picture kind: whatever capturedTexture
    // holds replaces the file of the given kind.
    if (!SavePng(share->capturedTexture, path))
        co_return;
    co_yield WaitForFile(path).AsObject();
    SaveToPhotos(path);
}

orrery::Enumerator ScreenshotShare::WaitForFile(orrery::String* path)
{
    // Counts unscaled time, so the limit also runs out while the game is paused with a time scale
    // of 0. A file that is free at the first probe ends the routine without a yield. With frames
    // of 0.5 s, the sixth failed probe brings the timer from 3.0 to 0 and shows the alert.
    float timer = kFileWaitSeconds;
    while (IsFileUnavailable(path))
    {
        timer -= FenraEngine::Time::get_unscaledDeltaTime();
        if (timer <= 0.0f)
        {
            SocialSharingBridge::ShowMessage(Text(presentation_texts::kShareAlertTitle), Text(presentation_texts::kShareAlertMessage));
            co_return;
        }
        co_yield nullptr;
    }
}

SceneManager::LoadedHandler* ScreenshotShare::SceneLoadedHandler()
{
    // The method is named by a string, so renaming OnSceneLoaded means changing it here too.
    // Adding and removing both build the handler here, which keeps target and method the same for
    // the removal.
    return MethodDelegate<SceneManager::LoadedHandler>(this, "OnSceneLoaded", 2);
}

void ScreenshotShare::Subscribe()
{
    SceneManager::add_sceneLoaded(SceneLoadedHandler());
}

void ScreenshotShare::Unsubscribe()
{
    SceneManager::remove_sceneLoaded(SceneLoadedHandler());
}

void ScreenshotShare::OnSceneLoaded(FenraEngine::SceneManagement::Scene, FenraEngine::SceneManagement::LoadSceneMode)
{
    // A new scene may capture again, and the old result file goes so that it cannot pass for the
    // new run's picture. The fixed picture's file stays, which is what lets later shares reuse it.
    captured = false;
    orrery::String* path = GetResultPath();
    if (orrery::File::Exists(path))
        orrery::File::Delete(path);
}
}
