// The activity indicator drawn over the game's frame in the running player:
// its ring of dots at the middle of the screen while it animates, its
// brightest dot going round with the clock, nothing once it stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "Classes/FenraAppController.h"
#include "Classes/UI/ActivityIndicatorView.h"
#include "Classes/UI/FenraViewController.h"
#include "Platform/Host/Clock.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/PresentedFrame.h"

namespace activity_indicator_test
{
namespace
{
// The frame's pixels that are not the game's blue, and their bounds.
struct Drawn
{
    int count = 0;
    int left = 1 << 30, right = -1, bottom = 1 << 30, top = -1;
    // The brightest pixel's place.
    int brightestX = -1, brightestY = -1;
};
Drawn NotBlue(const PresentedFrame& frame)
{
    Drawn drawn;
    int brightest = -1;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            const uint8_t* pixel = frame.At(x, y);
            if (pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 255)
                continue;
            ++drawn.count;
            drawn.left = std::min(drawn.left, x);
            drawn.right = std::max(drawn.right, x);
            drawn.bottom = std::min(drawn.bottom, y);
            drawn.top = std::max(drawn.top, y);
            if (pixel[0] > brightest)
            {
                brightest = pixel[0];
                drawn.brightestX = x;
                drawn.brightestY = y;
            }
        }
    return drawn;
}

TEST(ActivityIndicatorPlayerTest, ItsDotsCircleTheScreensMiddleWhileItAnimates)
{
    GameTestScene game;
    SceneDocument scene;
    scene.AddBlueMainCamera();
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    ActivityIndicatorView indicator;
    GetRootViewController()->view()->addSubview(&indicator);
    EXPECT_EQ(NotBlue(RunFramesCapturingTheLast(game, 1)).count, 0) << "a stopped indicator is not drawn";

    indicator.startAnimating();
    indicator.startAnimating();
    const PresentedFrame first = RunFramesCapturingTheLast(game, 1);
    const Drawn ring = NotBlue(first);
    ASSERT_GT(ring.count, 0);
    const int middleX = first.width / 2, middleY = first.height / 2;
    EXPECT_NEAR((ring.left + ring.right) / 2.0, middleX, 2.0) << "centred";
    EXPECT_NEAR((ring.bottom + ring.top) / 2.0, middleY, 2.0);
    const double scale = first.height / GetRootViewController()->view()->height();
    EXPECT_LE(ring.right - ring.left + 1, int(ActivityIndicatorView::kSize * scale) + 1) << "within its 37 points";

    // Half a second on (the headless clock moves a frame's time each frame), the brightest dot stands across the ring.
    const double start = PlatformHost::GetTimeSinceStartup();
    for (int frames = 0; frames < 120 && PlatformHost::GetTimeSinceStartup() < start + 0.5 - 1e-6; ++frames)
        game.RunFrames(1);
    const Drawn later = NotBlue(RunFramesCapturingTheLast(game, 1));
    EXPECT_GT(std::abs(later.brightestX - ring.brightestX) + std::abs(later.brightestY - ring.brightestY),
              int(ActivityIndicatorView::kSize * scale / 2))
        << "the leading dot goes round";

    indicator.stopAnimating();
    EXPECT_EQ(NotBlue(RunFramesCapturingTheLast(game, 1)).count, 0) << "a stopped indicator is not drawn";
}
}
}
