/*
 * Plays a movie in place of the paused engine's picture, through one of two kinds of playback. A
 * start pauses the engine, makes a heap-allocated playback current and leaves the opening of the
 * movie to the next main-queue pass. While it is current, ShowFrame copies the player's frame into
 * one shared texture and draws it outside the player loop. A finish takes down player and view,
 * resumes the engine and queues the playback's deletion, so that the callback which led there can
 * still return through it. Shared tokens tell queued work whether its object still lives.
 */
#include "Classes/FullScreenMovie.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "Classes/DisplayManager.h"
#include "Classes/FenraAppController.h"
#include "Classes/GLESContexts.h"
#include "Classes/PlatformPauseEvents.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/MainTaskQueue.h"
#include "Platform/Host/NotificationCenter.h"
#include "Platform/MediaKit/MediaPlayer.h"
#include "PlatformDependent/iPhonePlayer/FullScreenMovieStarter.h"
#include "Runtime/Camera/GUIElementDrawing.h"
#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureImageData.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialization/PPtr.h"

namespace
{
// The current movie is held twice, by its common interface and by its kind. StartOnNextPass sets
// both pointers and EndPlayback clears them; the one by kind also decides whether a finish queues
// the deletion.
FullScreenMoviePlayback* s_CurrentMovie = nullptr;
MPVideoPlayback* s_CurrentMPVideoPlayback = nullptr;
AVKitVideoPlayback* s_CurrentAVKitVideoPlayback = nullptr;

// The texture the movie frames are drawn from, for every movie of the process, hidden and never saved (each
// frame's upload carries its pixels, so the next frame may rewrite them while a render thread still draws).
// It is held by reference and forgotten when the runtime is cleaned up, as the engine's objects go then.
PPtr<Texture2D> s_MovieTextureObject;
// The texture of the frame shown last, null before the first.
Texture2D* s_MovieTexture = nullptr;

void ForgetMovieTextures(void*)
{
    s_MovieTextureObject = PPtr<Texture2D>();
    s_MovieTexture = nullptr;
}
RegisterRuntimeInitializeAndCleanup s_MovieTexturesCleanup(nullptr, &ForgetMovieTextures);
constexpr uint32_t kMovieTextureHideFlags = 61;

// A new playback becomes the current one; its movie starts on the next main-queue pass, while it lives.
template <typename Playback>
Playback* StartOnNextPass(Playback* playback, Playback*& current, std::weak_ptr<int> alive, const std::string& url)
{
    // The raw pointer is used only after the token check: a movie finished before this pass has
    // expired its token and is never opened.
    PlatformHost::DispatchOnMainQueue([playback, alive, url] {
        if (!alive.expired())
            playback->actuallyStartTheMovie(url);
    });
    // The playback is current before its movie has been opened, so ShowFrame has to cope with
    // having no player yet; it then shows the background colour alone.
    current = playback;
    SetCurrentFullScreenMovie(playback);
    return playback;
}

// The end of a finish: a current playback stops being current, the engine resumes if it is paused, and the
// playback is freed on the main queue, after the call that finished it returns.
template <typename Playback>
void EndPlayback(Playback* playback, Playback*& current, std::shared_ptr<int>& alive)
{
    // Taken before the pointer is cleared, since it guards the deletion below. A repeated finish,
    // or one from the destructor, finds another value in current and returns without queueing a
    // second delete.
    const bool wasCurrent = current == playback;
    if (wasCurrent)
    {
        current = nullptr;
        if (GetCurrentFullScreenMovie() == playback)
            SetCurrentFullScreenMovie(nullptr);
    }
    if (IsPlayerPaused())
        FenraPause(0);
    if (!wasCurrent)
        return;
    // Expires the token at once, ahead of the deletion, so that a start still waiting in the queue
    // is skipped.
    alive.reset();
    PlatformHost::DispatchOnMainQueue([playback] { delete playback; });
}

// The frame's pixels into the movie texture, bottom row first as textures hold them.
bool UploadMovieFrame(const media::VideoFrame& frame)
{
    // Resolves to null before the first frame and after a runtime cleanup; the texture is then
    // made anew.
    Texture2D* texture = s_MovieTextureObject.Resolve();
    if (texture == nullptr)
    {
        Object* object = Object::ProduceObject(Texture2D::s_ClassTypeRecord, &Texture2D::s_ClassTypeRecord, 0,
                                               kMemTexture, kCreateObjectDefault);
        if (object == nullptr)
            return false;
        object->ResetToDefaults();
        texture = static_cast<Texture2D*>(object);
        texture->SetHideFlags(kMovieTextureHideFlags);
        texture->SetName("Movie");
        s_MovieTextureObject = PPtr<Texture2D>(texture);
    }
    // Storage is set up again only when the frame size changes, so the frames of one movie
    // normally reuse it.
    if (texture->GetDataWidth() != frame.width || texture->GetDataHeight() != frame.height)
    {
        if (!texture->InitTexture(frame.width, frame.height, kTexFormatBGRA32, 0, 1, 1, 0, 0))
            return false;
        texture->SetFilterMode(kTexFilterBilinear);
        texture->SetWrapMode(kTexWrapClamp);
    }
    // The rows are copied in reverse order. In a 1920 by 1080 frame a row has 7680 bytes, source
    // row 0 goes to texture row 1079 and source row 1079 to row 0. The source rows must follow
    // each other without padding.
    uint8_t* pixels = texture->GetUnsharedImageData()->GetImageData(0);
    const size_t row = size_t(frame.width) * 4;
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(pixels + size_t(frame.height - 1 - y) * row, frame.bgra.data() + size_t(y) * row, row);
    texture->UpdateImageDataDontTouchMipmap();
    s_MovieTexture = texture;
    return true;
}

// Where the movie lands on a screen of the size, by its gravity.
Rectf MovieRect(double videoWidth, double videoHeight, float screenWidth, float screenHeight, const std::string& gravity)
{
    // A size of zero takes the whole screen as well, which keeps the divisions below from dividing
    // by zero.
    if (gravity == kAVLayerVideoGravityResize || videoWidth <= 0.0 || videoHeight <= 0.0)
        return Rectf(0.0f, 0.0f, screenWidth, screenHeight);
    // The smaller ratio shows the whole movie with bars, the larger covers the screen and cuts the
    // overhang. For 1920 by 1080 on 1024 by 768 the ratios are about 0.533 and 0.711: fitting
    // gives 1024 by 576 at y 96, filling gives about 1365 by 768 at x -171. A gravity that is not
    // recognized is treated as fitting.
    const double fitX = screenWidth / videoWidth, fitY = screenHeight / videoHeight;
    const double scale = gravity == kAVLayerVideoGravityResizeAspectFill ? std::max(fitX, fitY) : std::min(fitX, fitY);
    const float width = float(videoWidth * scale), height = float(videoHeight * scale);
    return Rectf((screenWidth - width) * 0.5f, (screenHeight - height) * 0.5f, width, height);
}

// Lives on ShowMovieFrame's stack and borrows the gravity string, so neither may be kept beyond
// the RenderFrameOutsidePlayerLoop call.
struct MovieFrame
{
    bool hasMovie;
    ColorRGBAf background;
    const std::string* gravity;
};

void DrawMovieFrame(void* context)
{
    const MovieFrame& movie = *static_cast<const MovieFrame*>(context);
    GfxDevice& device = GetGfxDevice();
    RenderTexture::SetActive(nullptr);
    const float width = float(GetScreenManager()->GetWidth()), height = float(GetScreenManager()->GetHeight());
    device.SetViewport(RectInt{0, 0, int(width), int(height)});
    const float clear[4] = {movie.background.r, movie.background.g, movie.background.b, movie.background.a};
    device.Clear(kGfxClearAll, clear, 1.0f, 0);
    // Comes after the clear, so the background colour covers the screen even with nothing to draw
    // on it.
    if (!movie.hasMovie || s_MovieTexture == nullptr)
        return;
    // Pixels with y down, as the GUI draws.
    LoadPixelMatrix(Rectf(0.0f, height, width, -height), device, true);
    const Rectf rect = MovieRect(s_MovieTexture->GetDataWidth(), s_MovieTexture->GetDataHeight(), width, height,
                                 *movie.gravity);
    DrawGUITexture(rect, s_MovieTexture, ColorRGBA32(128, 128, 128, 128), nullptr, -1);
}

// The paused engine's frame while a movie plays: the background colour and the player's frame for its
// time by the gravity, presented as the player loop presents.
void ShowMovieFrame(media::Player* player, const ColorRGBAf& background, const std::string& gravity)
{
    if (!IsGfxDeviceCreated() || GetScreenManager() == nullptr)
        return;
    // The optional keeps the context current until the function returns, past the drawing at its
    // end. In threaded mode it stays empty.
    std::optional<ScopedCurrentContext> context;
    if (GetGfxThreadingMode() != kGfxThreadingModeThreaded)
        context.emplace(GetMainDisplaySurface());
    if (player != nullptr)
    {
        media::VideoFrame frame;
        // When no frame is copied the texture keeps its last upload, and that picture is drawn
        // again.
        if (player->CopyFrameForItemTime(player->CurrentTime(), frame))
            UploadMovieFrame(frame);
    }
    // The shared texture outlasts a movie, so without a player hasMovie keeps an earlier movie's
    // last frame from being drawn.
    MovieFrame movie{player != nullptr, background, &gravity};
    RenderFrameOutsidePlayerLoop(&DrawMovieFrame, &movie);
}

const char* GravityOfScalingMode(int64_t scalingMode)
{
    switch (scalingMode)
    {
        case kMovieScalingModeAspectFill: return kAVLayerVideoGravityResizeAspectFill;
        case kMovieScalingModeFill: return kAVLayerVideoGravityResize;
        default: return kAVLayerVideoGravityResizeAspect;
    }
}

// Gives a default VideoSize while there is no controller or no root view, so callers need no null
// checks of their own.
VideoSize RootViewSize()
{
    FenraAppController* controller = GetAppController();
    PlatformHost::HostView* root = controller != nullptr ? controller->rootView() : nullptr;
    return root != nullptr ? VideoSize{root->width(), root->height()} : VideoSize{};
}

constexpr const char* kMovieFileScheme = "file://";
} // namespace

FullScreenMoviePlayback* GetCurrentFullScreenMovie()
{
    return s_CurrentMovie;
}

void SetCurrentFullScreenMovie(FullScreenMoviePlayback* movie)
{
    s_CurrentMovie = movie;
}

MPVideoPlayback* GetCurrentMPVideoPlayback()
{
    return s_CurrentMPVideoPlayback;
}

AVKitVideoPlayback* GetCurrentAVKitVideoPlayback()
{
    return s_CurrentAVKitVideoPlayback;
}

void UICancelGestureRecognizer::touchesBegan()
{
    // Set before the action runs, because the handleTap handlers finish the movie only if they see
    // the ended state.
    m_State = kStateEnded;
    if (m_Action != nullptr)
        m_Action(*this);
}

void MovieView::addGestureRecognizer(std::unique_ptr<UICancelGestureRecognizer> recognizer)
{
    m_Recognizers.push_back(std::move(recognizer));
}

void MovieView::touchesChanged(const PlatformHost::TouchSet& touches, const PlatformHost::TouchSet&)
{
    // Only a new touch counts, not a move or a release, and several fingers landing in one change
    // run the recognizers once.
    bool began = false;
    for (const std::shared_ptr<PlatformHost::HostTouch>& touch : touches)
        began = began || (touch != nullptr && touch->phase == PlatformHost::HostTouch::kBegan);
    if (!began)
        return;
    // An action may finish the movie and with it this view and its list: the walk stops there.
    const std::weak_ptr<int> alive = m_Alive;
    for (size_t i = 0; i < m_Recognizers.size(); ++i)
    {
        m_Recognizers[i]->touchesBegan();
        if (alive.expired())
            return;
    }
}

// The movie player controller ----------------------------------------------------------------------

std::unique_ptr<MPMoviePlayerController> MPMoviePlayerController::Create(const std::string& url)
{
    const bool isFile = url.rfind(kMovieFileScheme, 0) == 0;
    std::string error;
    std::shared_ptr<const media::Asset> asset =
        media::Asset::OpenURL(isFile ? url.substr(std::strlen(kMovieFileScheme)) : url, error);
    if (asset == nullptr)
        return nullptr;
    std::unique_ptr<MPMoviePlayerController> controller(new MPMoviePlayerController());
    controller->m_Player = media::Player::Create(asset, &PlatformHost::GetTimeSinceStartup, error);
    if (controller->m_Player == nullptr)
        return nullptr;
    // A movie that opened is 2 when its URL starts with "http", which includes "https", and 1
    // otherwise. The value 0 is what moviePlayBackSourceTypeAvailable takes as a reason to finish.
    controller->m_SourceType = url.rfind("http", 0) == 0 ? 2 : 1;
    MPMoviePlayerController* self = controller.get();
    std::weak_ptr<int> alive = controller->m_Alive;
    RunPlayerEachLoopPass(controller->m_Player.get(), alive);
    // The end is posted from the main queue instead of from inside the player's callback, since
    // the observers react by finishing the movie and giving up this controller. The token is
    // checked when the queued step runs, as the controller may be gone by then.
    controller->m_Player->SetEndCallback([self, alive] {
        PlatformHost::DispatchOnMainQueue([self, alive] {
            if (!alive.expired())
                self->Post(kMPMoviePlayerPlaybackDidFinishNotification);
        });
    });
    return controller;
}

MPMoviePlayerController::MPMoviePlayerController() : m_View(0.0, 0.0) {}
MPMoviePlayerController::~MPMoviePlayerController() = default;

void MPMoviePlayerController::Post(const char* name)
{
    PlatformHost::Notification notification;
    notification.name = name;
    // Observers compare this pointer with their own controller, so it must be the controller
    // itself.
    notification.object = this;
    PlatformHost::PostNotification(notification);
}

void MPMoviePlayerController::prepareToPlay()
{
    // play() comes through here each time, also after an audio route change, and the three
    // notifications must not be sent again.
    if (m_Prepared)
        return;
    m_Prepared = true;
    std::weak_ptr<int> alive = m_Alive;
    // Queued, so that a caller can still add its observers after prepareToPlay. A handler may
    // finish the movie, hence the token check before every post, not just the first.
    PlatformHost::DispatchOnMainQueue([this, alive] {
        if (alive.expired())
            return;
        Post(kMPMovieSourceTypeAvailableNotification);
        if (alive.expired())
            return;
        Post(kMPMovieMediaTypesAvailableNotification);
        if (alive.expired())
            return;
        Post(kMPMovieNaturalSizeAvailableNotification);
    });
}

void MPMoviePlayerController::play()
{
    prepareToPlay();
    m_Player->SetRate(1.0f);
}

void MPMoviePlayerController::pause()
{
    m_Player->SetRate(0.0f);
}

void MPMoviePlayerController::stop()
{
    m_Player->SetRate(0.0f);
    m_Player->Seek(0.0);
}

// A bit mask: 1 for video, 2 for audio, so a movie with both gives 3. A result of 0 makes the
// playback finish, as there is nothing to play.
int MPMoviePlayerController::mediaTypes() const
{
    const media::Asset& asset = m_Player->GetAsset();
    return (asset.VideoTracks().empty() ? 0 : 1) | (asset.AudioTracks().empty() ? 0 : 2);
}

// Takes the first video track's size; a movie with sound only gives a default VideoSize.
VideoSize MPMoviePlayerController::naturalSize() const
{
    const media::Asset& asset = m_Player->GetAsset();
    return asset.VideoTracks().empty() ? VideoSize{}
                                       : VideoSize{asset.VideoTracks()[0].width, asset.VideoTracks()[0].height};
}

// The player view controller -----------------------------------------------------------------------

AVPlayerViewController::AVPlayerViewController() : m_View(0.0, 0.0)
{
    // The base class gets the address of a member, so the view lives exactly as long as this
    // controller.
    setView(&m_View);
}

int AVPlayerViewController::supportedInterfaceOrientations() const
{
    // Follows the game's root controller, so that presenting a movie leaves the allowed
    // orientations as the game has them; the base class answers when there is no root.
    FenraAppController* controller = GetAppController();
    FenraViewControllerBase* root = controller != nullptr ? controller->rootViewController() : nullptr;
    return root != nullptr ? root->supportedInterfaceOrientations() : FenraViewControllerBase::supportedInterfaceOrientations();
}

bool AVPlayerViewController::prefersStatusBarHidden() const
{
    // The current playback's controller decides first: the bar is hidden when the movie shows no
    // controls. Without such a playback the game's root controller is asked, then the base class.
    if (AVKitVideoPlayback* playback = s_CurrentAVKitVideoPlayback)
        if (AVPlayerViewController* current = playback->videoViewController())
            return !current->showsPlaybackControls();
    FenraAppController* controller = GetAppController();
    FenraViewControllerBase* root = controller != nullptr ? controller->rootViewController() : nullptr;
    return root != nullptr ? root->prefersStatusBarHidden() : FenraViewControllerBase::prefersStatusBarHidden();
}

// MPVideoPlayback ----------------------------------------------------------------------------------

MPVideoPlayback::MPVideoPlayback(const ColorRGBAf& bgColor, int64_t controls, int64_t scaling, bool cancelOnTouch)
    : m_BgColor(bgColor), m_ControlMode(controls), m_ScalingMode(scaling), m_CancelOnTouch(cancelOnTouch)
{
}

// The returned pointer is not the caller's to delete, as EndPlayback queues the deletion. The
// layout observer is added before the movie is opened, so viewDidLayoutSubviews must accept a
// missing player.
MPVideoPlayback* MPVideoPlayback::initAndPlay(const std::string& url, const ColorRGBAf& bgColor, int64_t controls,
                                              int64_t scaling, bool cancelOnTouch)
{
    FenraPause(1);
    auto* playback = new MPVideoPlayback(bgColor, controls, scaling, cancelOnTouch);
    playback->m_LayoutObserver = PlatformHost::AddNotificationObserver(
        kFenraViewDidLayoutSubviews, [playback](const PlatformHost::Notification&) { playback->viewDidLayoutSubviews(); });
    return StartOnNextPass(playback, s_CurrentMPVideoPlayback, playback->m_Alive, url);
}

MPVideoPlayback::~MPVideoPlayback()
{
    // Freed after its finish: a second run would resume an engine that another movie paused since.
    if (!m_Finished)
        finish();
}

void MPVideoPlayback::actuallyStartTheMovie(const std::string& url)
{
    m_MoviePlayer = MPMoviePlayerController::Create(url);
    if (m_MoviePlayer == nullptr)
        return;
    MovieView* view = m_MoviePlayer->view();
    view->setBackgroundColor(m_BgColor);
    // The notifications this queues arrive on a later pass, when the observers added below are in
    // place.
    m_MoviePlayer->prepareToPlay();
    m_MoviePlayer->setControlStyle(m_ControlMode);
    m_MoviePlayer->setScalingMode(m_ScalingMode);
    // Notifications reach observers by name from any sender, so the handlers run only for this
    // playback's own controller.
    const void* player = m_MoviePlayer.get();
    auto observe = [this, player](const char* name, void (MPVideoPlayback::*handler)()) {
        m_Observers.push_back(PlatformHost::AddNotificationObserver(
            name, [this, player, handler](const PlatformHost::Notification& notification) {
                if (notification.object == player)
                    (this->*handler)();
            }));
    };
    observe(kMPMoviePlayerPlaybackDidFinishNotification, &MPVideoPlayback::moviePlayBackDidFinish);
    observe(kMPMoviePlayerDidExitFullscreenNotification, &MPVideoPlayback::moviePlayBackDidFinish);
    observe(kMPMovieSourceTypeAvailableNotification, &MPVideoPlayback::moviePlayBackSourceTypeAvailable);
    observe(kMPMovieMediaTypesAvailableNotification, &MPVideoPlayback::moviePlayBackMediaTypesAvailable);
    observe(kMPMovieNaturalSizeAvailableNotification, &MPVideoPlayback::moviePlayBackNaturalSizeAvailable);
    // Not filtered by sender, as the audio route is not tied to one player.
    m_Observers.push_back(PlatformHost::AddNotificationObserver(
        kAudioSessionRouteChangeNotification, [this](const PlatformHost::Notification&) { audioRouteChanged(); }));
    const VideoSize root = RootViewSize();
    view->setBounds(root.width, root.height);
    if (m_CancelOnTouch)
        view->addGestureRecognizer(std::make_unique<UICancelGestureRecognizer>(
            [this](UICancelGestureRecognizer& recognizer) { handleTap(recognizer); }));
    if (FenraAppController* controller = GetAppController())
        if (controller->rootView() != nullptr)
            controller->rootView()->addSubview(view);
    m_MoviePlayer->play();
}

void MPVideoPlayback::moviePlayBackDidFinish()
{
    finish();
}

void MPVideoPlayback::moviePlayBackSourceTypeAvailable()
{
    if (m_MoviePlayer != nullptr && m_MoviePlayer->sourceType() == 0)
        finish();
}

void MPVideoPlayback::moviePlayBackMediaTypesAvailable()
{
    if (m_MoviePlayer != nullptr && m_MoviePlayer->mediaTypes() == 0)
        finish();
}

// Changes fitting to filling when the size check approves it. A movie started with any other
// scaling mode keeps the mode it was given.
void MPVideoPlayback::moviePlayBackNaturalSizeAvailable()
{
    if (m_MoviePlayer == nullptr)
        return;
    if (VideoPlayer::CheckScalingModeAspectFill(m_MoviePlayer->naturalSize(), RootViewSize()) &&
        m_ScalingMode == kMovieScalingModeAspectFit)
    {
        m_ScalingMode = kMovieScalingModeAspectFill;
        m_MoviePlayer->setScalingMode(m_ScalingMode);
    }
}

// Playing again sets the rate back to 1, so the movie goes on if the route change stopped it.
void MPVideoPlayback::audioRouteChanged()
{
    if (m_MoviePlayer != nullptr)
        m_MoviePlayer->play();
}

// Keeps the movie view at the root view's size when the latter is laid out again, as after a
// rotation.
void MPVideoPlayback::viewDidLayoutSubviews()
{
    if (m_MoviePlayer == nullptr)
        return;
    const VideoSize root = RootViewSize();
    m_MoviePlayer->view()->setBounds(root.width, root.height);
}

void MPVideoPlayback::handleTap(UICancelGestureRecognizer& recognizer)
{
    if (recognizer.state() == UICancelGestureRecognizer::kStateEnded)
        finish();
}

void MPVideoPlayback::ShowFrame()
{
    ShowMovieFrame(m_MoviePlayer != nullptr ? m_MoviePlayer->player() : nullptr, m_BgColor,
                   GravityOfScalingMode(m_ScalingMode));
}

void MPVideoPlayback::finish()
{
    // Recursive, so that a finish reached again on the same thread from one of the steps below
    // does not block on itself.
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Finished = true;
    for (int observer : m_Observers)
        PlatformHost::RemoveNotificationObserver(observer);
    m_Observers.clear();
    // Finishing may have been started by one of the controller's own notifications, so it is not
    // destroyed here. Ownership moves into a queued empty task and ends with it; the shared
    // pointer is there because a queued callable may have to be copied. The move leaves
    // m_MoviePlayer null, so a second finish skips this block.
    if (m_MoviePlayer != nullptr)
    {
        m_MoviePlayer->view()->removeFromSuperview();
        m_MoviePlayer->pause();
        m_MoviePlayer->stop();
        // The controller's own queued notifications die with it.
        PlatformHost::DispatchOnMainQueue([player = std::shared_ptr<MPMoviePlayerController>(std::move(m_MoviePlayer))] {});
    }
    if (m_LayoutObserver != 0)
    {
        PlatformHost::RemoveNotificationObserver(m_LayoutObserver);
        m_LayoutObserver = 0;
    }
    // Comes last, so that the engine resumes only after the movie has stopped and its view is
    // gone.
    EndPlayback(this, s_CurrentMPVideoPlayback, m_Alive);
}

// AVKitVideoPlayback -------------------------------------------------------------------------------

bool AVKitVideoPlayback::IsSupported()
{
    // The host's player view controller is always there.
    return true;
}

AVKitVideoPlayback::AVKitVideoPlayback(const ColorRGBAf& bgColor, bool showControls, const std::string& gravity,
                                       bool cancelOnTouch)
    : m_BgColor(bgColor), m_VideoGravity(gravity), m_ShowControls(showControls), m_CancelOnTouch(cancelOnTouch)
{
}

AVKitVideoPlayback* AVKitVideoPlayback::initAndPlay(const std::string& url, const ColorRGBAf& bgColor,
                                                    bool showControls, const std::string& videoGravity,
                                                    bool cancelOnTouch)
{
    FenraPause(1);
    auto* playback = new AVKitVideoPlayback(bgColor, showControls, videoGravity, cancelOnTouch);
    return StartOnNextPass(playback, s_CurrentAVKitVideoPlayback, playback->m_Alive, url);
}

AVKitVideoPlayback::~AVKitVideoPlayback()
{
    // Freed after its finish: a second run would resume an engine that another movie paused since.
    if (!m_Finished)
        finish();
}

// Only prepares the view controller and starts loading; onPlayerReady does the presenting. The
// delegate is set before loadVideo, so that no report from the loading is missed.
void AVKitVideoPlayback::actuallyStartTheMovie(const std::string& url)
{
    m_VideoViewController = std::make_unique<AVPlayerViewController>();
    m_VideoViewController->setShowsPlaybackControls(m_ShowControls);
    m_VideoViewController->movieView()->setBackgroundColor(m_BgColor);
    m_VideoViewController->setVideoGravity(m_VideoGravity);
    m_VideoViewController->setAllowsPictureInPicturePlayback(false);
    if (m_CancelOnTouch)
        m_VideoViewController->movieView()->addGestureRecognizer(std::make_unique<UICancelGestureRecognizer>(
            [this](UICancelGestureRecognizer& recognizer) { handleTap(recognizer); }));
    m_VideoPlayer = std::make_unique<VideoPlayer>();
    m_VideoPlayer->setDelegate(this);
    m_VideoPlayer->loadVideo(url);
}

void AVKitVideoPlayback::onPlayerReady()
{
    if (m_VideoViewController == nullptr || m_VideoPlayer == nullptr)
        return;
    m_VideoViewController->setPlayer(m_VideoPlayer->player());
    if (VideoPlayer::CheckScalingModeAspectFill(m_VideoPlayer->videoSize(), RootViewSize()) &&
        m_VideoGravity == kAVLayerVideoGravityResizeAspect)
    {
        m_VideoGravity = kAVLayerVideoGravityResizeAspectFill;
        m_VideoViewController->setVideoGravity(m_VideoGravity);
    }
    m_VideoPlayer->playVideoPlayer();
    FenraAppController* controller = GetAppController();
    FenraViewControllerBase* top = controller != nullptr ? controller->topMostController() : nullptr;
    // The movie is not presented on itself if it is already the topmost controller, nor a second
    // time while its presentation is under way.
    if (top != nullptr && top != m_VideoViewController.get() && !m_VideoViewController->isBeingPresented())
    {
        top->setPresentedViewController(m_VideoViewController.get());
        const VideoSize root = RootViewSize();
        m_VideoViewController->movieView()->setBounds(root.width, root.height);
    }
}

void AVKitVideoPlayback::onPlayerDidFinishPlayingVideo()
{
    finish();
}

void AVKitVideoPlayback::onPlayerError(const VideoError*)
{
    finish();
}

// Resumes only a player that is standing still, so a movie in progress is left alone.
void AVKitVideoPlayback::onPlayerTryResume()
{
    if (m_VideoPlayer != nullptr && !m_VideoPlayer->isPlaying())
        m_VideoPlayer->resume();
}

void AVKitVideoPlayback::handleTap(UICancelGestureRecognizer& recognizer)
{
    if (m_CancelOnTouch && recognizer.state() == UICancelGestureRecognizer::kStateEnded)
        finish();
}

// A dismissal from outside, one that did not begin in finish, ends the movie here; dismissals of
// other controllers are ignored.
void AVKitVideoPlayback::animationControllerForDismissedController(FenraViewControllerBase* dismissed)
{
    if (dismissed != nullptr && dismissed == m_VideoViewController.get())
        finish();
}

void AVKitVideoPlayback::ShowFrame()
{
    AVPlayerViewController* controller = m_VideoViewController.get();
    // The view controller's gravity is used once it exists; before that the stored one stands in,
    // with no player to draw.
    ShowMovieFrame(controller != nullptr ? controller->player() : nullptr, m_BgColor,
                   controller != nullptr ? controller->videoGravity() : m_VideoGravity);
}

void AVKitVideoPlayback::finish()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Finished = true;
    FenraAppController* app = GetAppController();
    // The presenter holds a plain pointer to the movie's controller, so the link is cut before
    // that controller is destroyed below.
    if (m_VideoViewController != nullptr && app != nullptr && app->topMostController() == m_VideoViewController.get() &&
        !m_VideoViewController->isBeingDismissed())
    {
        // Dismissed without animation: the presenter lets it go.
        FenraViewControllerBase* presenter = app->rootViewController();
        // Walks down the chain to the controller directly above the movie. With the root
        // presenting A and A presenting the movie, it stops at A; if the movie is not in the chain
        // it ends at null and nothing is changed.
        while (presenter != nullptr && presenter->presentedViewController() != m_VideoViewController.get())
            presenter = presenter->presentedViewController();
        if (presenter != nullptr)
            presenter->setPresentedViewController(nullptr);
    }
    if (m_VideoPlayer != nullptr)
    {
        // The player is unloaded and freed while the view controller that was given it still
        // exists.
        m_VideoPlayer->unloadPlayer();
        m_VideoPlayer.reset();
    }
    m_VideoViewController.reset();
    EndPlayback(this, s_CurrentAVKitVideoPlayback, m_Alive);
}

void PlayFullScreenMovie(const std::string& path, const ColorRGBAf& bgColor, int controlMode, int scalingMode)
{
    // Modes 0 and 1 show controls and ignore a cancelling touch, mode 2 hides them and ends the
    // movie on a touch, and any other mode does neither.
    const bool showControls = controlMode == 0 || controlMode == 1;
    const bool cancelOnTouch = controlMode == 2;
    if (AVKitVideoPlayback::IsSupported())
        AVKitVideoPlayback::initAndPlay(path, bgColor, showControls, GravityOfScalingMode(scalingMode), cancelOnTouch);
    else
        MPVideoPlayback::initAndPlay(path, bgColor, showControls ? 1 : 0, scalingMode, cancelOnTouch);
}

namespace
{
// Adapts the engine's interface to the global function, converting the engine's string. The
// leading :: in the call is needed, as the plain name would find this method instead.
class PlatformFullScreenMovieStarter : public FullScreenMovieStarter
{
public:
    void PlayFullScreenMovie(const core::string& path, const ColorRGBAf& bgColor, int controlMode,
                             int scalingMode) override
    {
        ::PlayFullScreenMovie(std::string(path.c_str()), bgColor, controlMode, scalingMode);
    }
};
PlatformFullScreenMovieStarter s_PlatformFullScreenMovieStarter;
} // namespace

void InstallFullScreenMovieStarter()
{
    // The engine is given the address of a static object, so nobody has to free it.
    SetFullScreenMovieStarter(&s_PlatformFullScreenMovieStarter);
}
