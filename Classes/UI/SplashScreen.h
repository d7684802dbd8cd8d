#pragma once

// The launch splash screen: a copy of the system launch screen shown from the
// view hierarchy's creation until the game view appears, oriented the way the
// system showed it. It reports the first screen size and orientation to the
// screen manager. On this host there is no storyboard or nib to load: a bundle
// file "LaunchScreen.storyboardc" or "<nib name>.nib" only selects those paths,
// and the launch image is the first of its names that the bundle holds as
// "<name>.png", recorded as the splash's image.

#include <memory>
#include <string>
#include <vector>

#include "Classes/UI/FenraViewController.h"

class SplashScreen : public PlatformHost::HostView
{
public:
    SplashScreen(double width, double height) : HostView(width, height) {}
    static SplashScreen* Instance();

    void layoutSubviews() override;
    void freeSubviews();
    // Reports the size and orientation, then shows the nib or the best launch image.
    void updateOrientation(int orientation);
    // The launch image's name, empty while none was found.
    const std::string& imageName() const { return m_ImageName; }
    bool hasNibView() const { return m_XibView != nullptr; }

private:
    std::unique_ptr<PlatformHost::HostView> m_ImageView;
    std::unique_ptr<PlatformHost::HostView> m_XibView;
    std::string m_ImageName;
};

class SplashScreenController : public FenraViewControllerBase
{
public:
    static SplashScreenController* Instance();
    void create(PlatformHost::HostView* window);
    int supportedInterfaceOrientations() const override;
    void viewWillTransitionToSize(double width, double height, TransitionCoordinator* coordinator) override;
    void willRotateToInterfaceOrientation(int orientation, double duration) override;
    void didRotateFromInterfaceOrientation(int fromOrientation) override;
};

void ShowSplashScreen(PlatformHost::HostView* window);
void HideSplashScreen();

// What the image names depend on.
struct LaunchImageQuery
{
    int idiom;  // 0 phone, 1 pad
    double screenWidth, screenHeight;  // points
    double scale;
    int orientation;
    bool portrait, portraitUpsideDown, landscapeRight, landscapeLeft;
};
// The launch image names to try, best first.
std::vector<std::string> LaunchImageNames(const LaunchImageQuery& query);
