/*
 * Finds the part of the game service's screen under a point and dismisses the screen when its
 * button is pressed.
 */
#include "Classes/UI/GameCenterScreenView.h"

#include "Platform/GameKit/GameKit.h"
#include "PlatformDependent/iPhonePlayer/GameCenterScreen.h"

int GameCenterScreenView::partAt(double x, double y, double viewWidth, double viewHeight) const
{
    return int(GameCenterScreenPartAt(x, y, viewWidth, viewHeight));
}

bool GameCenterScreenView::isButton(int part) const
{
    return part == int(GameCenterScreenPart::kDone);
}

void GameCenterScreenView::press(int)
{
    // isButton accepts Done alone, so the argument is not needed.
    GameKit::DismissGameCenterView();
}
