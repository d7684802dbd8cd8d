#include <gtest/gtest.h>

#include "Classes/PlatformStartup.h"
#include "Classes/UI/FenraView.h"

namespace
{
TEST(FenraView, AFractionalBoundsChangeAsksForARebuildThatTheCheckClears)
{
    FenraView view(320.0, 480.0, 2.0);
    view.layoutSubviews();
    EXPECT_FALSE(view.shouldRecreateView());

    view.setBounds(320.5, 480.0);
    view.layoutSubviews();
    EXPECT_TRUE(view.shouldRecreateView());
    EXPECT_EQ(641u, view.pixelWidth());

    // Before graphics exist the rebuild only clears the request.
    view.recreateRenderingSurfaceIfNeeded();
    EXPECT_FALSE(view.shouldRecreateView());
}

TEST(FenraView, TheSafeAreaIsInPixelsFromTheBottomLeft)
{
    FenraView view(400.0, 300.0, 2.0);
    view.setSafeAreaInsets({10.0, 20.0, 5.0, 15.0});
    const SafeAreaRect area = view.safeArea();
    EXPECT_FLOAT_EQ(40.0f, area.x);
    EXPECT_FLOAT_EQ(10.0f, area.y);
    EXPECT_FLOAT_EQ((400.0f - 20.0f - 15.0f) * 2.0f, area.width);
    EXPECT_FLOAT_EQ((300.0f - 10.0f - 5.0f) * 2.0f, area.height);
}

TEST(FenraView, RotationsTurnTheContentOrientation)
{
    FenraView view(100.0, 100.0, 1.0);
    view.willRotateToOrientation(3, 0);
    EXPECT_EQ(3, view.contentOrientation());
    // A half turn from portrait to upside down turns landscape right into landscape left.
    view.willRotateToOrientation(2, 1);
    EXPECT_EQ(4, view.contentOrientation());
    // Values above 4 count as portrait.
    view.willRotateToOrientation(7, 2);
    EXPECT_EQ(3, view.contentOrientation());
}
}
