#pragma once

// A movie shown over the whole game view with the engine paused until it
// ends: `MPVideoPlayback` over the host's movie player controller, or
// `AVKitVideoPlayback` over its player view controller with the `VideoPlayer`
// of VideoPlayer.h. A touch ends either when asked (`UICancelGestureRecognizer`).
// While a movie is current and the engine paused, the application
// controller's repaint shows the movie's frame for the player's time through
// the graphics device instead of running the player loop. Main thread.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Classes/UI/FenraViewController.h"
#include "Classes/VideoPlayer.h"
#include "Runtime/Math/Color.h"

namespace media
{
class Player;
}
class Texture2D;

// The movie shown over the game view, if one is playing.
class FullScreenMoviePlayback
{
public:
    virtual ~FullScreenMoviePlayback() = default;
    // The application became active with the player paused before it
    // resigned: the movie plays on where the resign stopped it.
    virtual void TryResume() = 0;
    // The frame pass while the engine is paused: the movie's frame is drawn and presented.
    virtual void ShowFrame() = 0;
};

// The playing movie, or null.
FullScreenMoviePlayback* GetCurrentFullScreenMovie();
void SetCurrentFullScreenMovie(FullScreenMoviePlayback* movie);

// A recognizer without state of its own: any touch that begins ends it at once (state 3) and fires its action.
class UICancelGestureRecognizer
{
public:
    static constexpr int kStatePossible = 0;
    static constexpr int kStateEnded = 3;
    explicit UICancelGestureRecognizer(std::function<void(UICancelGestureRecognizer&)> action)
        : m_Action(std::move(action))
    {
    }
    int state() const { return m_State; }
    void touchesBegan();

private:
    std::function<void(UICancelGestureRecognizer&)> m_Action;
    int m_State = kStatePossible;
};

// A movie's view: it passes began touches to its recognizers and keeps its background colour.
class MovieView : public PlatformHost::HostView
{
public:
    using HostView::HostView;
    void addGestureRecognizer(std::unique_ptr<UICancelGestureRecognizer> recognizer);
    const std::vector<std::unique_ptr<UICancelGestureRecognizer>>& gestureRecognizers() const { return m_Recognizers; }
    ColorRGBAf backgroundColor() const { return m_Background; }
    void setBackgroundColor(const ColorRGBAf& colour) { m_Background = colour; }
    void touchesChanged(const PlatformHost::TouchSet& touches, const PlatformHost::TouchSet& allTouches) override;

private:
    std::vector<std::unique_ptr<UICancelGestureRecognizer>> m_Recognizers;
    ColorRGBAf m_Background{0.0f, 0.0f, 0.0f, 1.0f};
    // Expires with the view: a recognizer's action may destroy it.
    std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
};

// Video gravities of a player view controller.
inline constexpr const char* kAVLayerVideoGravityResizeAspect = "AVLayerVideoGravityResizeAspect";
inline constexpr const char* kAVLayerVideoGravityResizeAspectFill = "AVLayerVideoGravityResizeAspectFill";
inline constexpr const char* kAVLayerVideoGravityResize = "AVLayerVideoGravityResize";
// Scaling modes of a movie player controller.
inline constexpr int64_t kMovieScalingModeNone = 0;
inline constexpr int64_t kMovieScalingModeAspectFit = 1;
inline constexpr int64_t kMovieScalingModeAspectFill = 2;
inline constexpr int64_t kMovieScalingModeFill = 3;

// The notifications of a movie player controller (object: the controller).
inline constexpr const char* kMPMoviePlayerPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
inline constexpr const char* kMPMoviePlayerDidExitFullscreenNotification = "MPMoviePlayerDidExitFullscreenNotification";
inline constexpr const char* kMPMovieSourceTypeAvailableNotification = "MPMovieSourceTypeAvailableNotification";
inline constexpr const char* kMPMovieMediaTypesAvailableNotification = "MPMovieMediaTypesAvailableNotification";
inline constexpr const char* kMPMovieNaturalSizeAvailableNotification = "MPMovieNaturalSizeAvailableNotification";

// The host's movie player controller: one movie, a view of its own, a control style and a scaling mode. It
// reports the movie's source type (1 a file, 2 a stream, 0 unknown), media types (1 video, 2 audio) and
// natural size once prepared, and the end of playback, through the notifications above.
class MPMoviePlayerController
{
public:
    // Null when the movie cannot be opened.
    static std::unique_ptr<MPMoviePlayerController> Create(const std::string& url);
    ~MPMoviePlayerController();
    MovieView* view() { return &m_View; }
    media::Player* player() const { return m_Player.get(); }
    void prepareToPlay();
    void play();
    void pause();
    void stop();
    int64_t controlStyle() const { return m_ControlStyle; }
    void setControlStyle(int64_t style) { m_ControlStyle = style; }
    int64_t scalingMode() const { return m_ScalingMode; }
    void setScalingMode(int64_t mode) { m_ScalingMode = mode; }
    int sourceType() const { return m_SourceType; }
    int mediaTypes() const;
    VideoSize naturalSize() const;

private:
    MPMoviePlayerController();
    void Post(const char* name);

    MovieView m_View;
    std::unique_ptr<media::Player> m_Player;
    int64_t m_ControlStyle = 0;
    int64_t m_ScalingMode = kMovieScalingModeAspectFit;
    int m_SourceType = 0;
    bool m_Prepared = false;
    std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
};

// The host's player view controller: shows its player's frames in its view, with or without controls.
class AVPlayerViewController : public FenraViewControllerBase
{
public:
    AVPlayerViewController();
    media::Player* player() const { return m_Player; }
    void setPlayer(media::Player* player) { m_Player = player; }
    bool showsPlaybackControls() const { return m_ShowsControls; }
    void setShowsPlaybackControls(bool shows) { m_ShowsControls = shows; }
    const std::string& videoGravity() const { return m_Gravity; }
    void setVideoGravity(const std::string& gravity) { m_Gravity = gravity; }
    void setAllowsPictureInPicturePlayback(bool) {}
    MovieView* movieView() { return &m_View; }
    bool isBeingPresented() const { return false; }
    bool isBeingDismissed() const { return false; }
    // The root view controller's orientations.
    int supportedInterfaceOrientations() const override;
    // Hidden exactly while the current playback's controls are hidden.
    bool prefersStatusBarHidden() const;

private:
    MovieView m_View;
    media::Player* m_Player = nullptr;
    bool m_ShowsControls = true;
    std::string m_Gravity = kAVLayerVideoGravityResizeAspect;
};

class MPVideoPlayback : public FullScreenMoviePlayback
{
public:
    // Pauses the engine; the movie starts on the next main-queue pass.
    static MPVideoPlayback* initAndPlay(const std::string& url, const ColorRGBAf& bgColor, int64_t controls,
                                        int64_t scaling, bool cancelOnTouch);
    ~MPVideoPlayback() override;
    void finish();
    void TryResume() override {}
    void ShowFrame() override;

    MPMoviePlayerController* moviePlayer() const { return m_MoviePlayer.get(); }
    int64_t scalingMode() const { return m_ScalingMode; }
    void audioRouteChanged();

    // Scheduled by initAndPlay on the next main-queue pass.
    void actuallyStartTheMovie(const std::string& url);

private:
    MPVideoPlayback(const ColorRGBAf& bgColor, int64_t controls, int64_t scaling, bool cancelOnTouch);
    void moviePlayBackDidFinish();
    void moviePlayBackSourceTypeAvailable();
    void moviePlayBackMediaTypesAvailable();
    void moviePlayBackNaturalSizeAvailable();
    void viewDidLayoutSubviews();
    void handleTap(UICancelGestureRecognizer& recognizer);

    std::unique_ptr<MPMoviePlayerController> m_MoviePlayer;
    ColorRGBAf m_BgColor;
    int64_t m_ControlMode;
    int64_t m_ScalingMode;
    bool m_CancelOnTouch;
    std::vector<int> m_Observers;
    int m_LayoutObserver = 0;
    std::recursive_mutex m_Lock;
    bool m_Finished = false;
    std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
};

class AVKitVideoPlayback : public FullScreenMoviePlayback, public VideoPlayerDelegate
{
public:
    static bool IsSupported();
    // Pauses the engine; the movie starts on the next main-queue pass.
    static AVKitVideoPlayback* initAndPlay(const std::string& url, const ColorRGBAf& bgColor, bool showControls,
                                           const std::string& videoGravity, bool cancelOnTouch);
    ~AVKitVideoPlayback() override;
    void finish();
    void onPlayerTryResume();
    void TryResume() override { onPlayerTryResume(); }
    void ShowFrame() override;

    void onPlayerReady() override;
    void onPlayerDidFinishPlayingVideo() override;
    void onPlayerError(const VideoError* error) override;
    // The presenter let the controller go; answers no animation of its own.
    void animationControllerForDismissedController(FenraViewControllerBase* dismissed);

    AVPlayerViewController* videoViewController() const { return m_VideoViewController.get(); }
    VideoPlayer* videoPlayer() const { return m_VideoPlayer.get(); }

    // Scheduled by initAndPlay on the next main-queue pass.
    void actuallyStartTheMovie(const std::string& url);

private:
    AVKitVideoPlayback(const ColorRGBAf& bgColor, bool showControls, const std::string& gravity, bool cancelOnTouch);
    void handleTap(UICancelGestureRecognizer& recognizer);

    std::unique_ptr<AVPlayerViewController> m_VideoViewController;
    std::unique_ptr<VideoPlayer> m_VideoPlayer;
    ColorRGBAf m_BgColor;
    std::string m_VideoGravity;
    bool m_ShowControls;
    bool m_CancelOnTouch;
    std::recursive_mutex m_Lock;
    bool m_Finished = false;
    std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
};

// The current playbacks, null when none.
MPVideoPlayback* GetCurrentMPVideoPlayback();
AVKitVideoPlayback* GetCurrentAVKitVideoPlayback();

// The engine's entry point: plays the movie (a path or URL) full screen, by the AVKit playback when the
// host has it, else by the movie player controller. controlMode 0 full controls, 1 minimal, 2 none with a
// touch cancelling, 3 none; scalingMode as the scaling modes above. The playback is kept as the current
// one and freed on the main queue once it finishes.
void PlayFullScreenMovie(const std::string& path, const ColorRGBAf& bgColor, int controlMode, int scalingMode);

// Lets the script API start movies through PlayFullScreenMovie.
void InstallFullScreenMovieStarter();
