#pragma once

// The game service's screen (GameCenterScreen.h) as a view of the engine
// view: while a screen is presented it takes every touch, and a tap on its
// Done button dismisses it, which gives the player its focus back. Main thread.

#include "Classes/UI/OverlayTapView.h"

class GameCenterScreenView : public OverlayTapView
{
protected:
    int partAt(double x, double y, double viewWidth, double viewHeight) const override;
    bool isButton(int part) const override;
    void press(int button) override;
};
