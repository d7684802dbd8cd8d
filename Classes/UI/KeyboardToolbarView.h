#pragma once

// The on-screen keyboard's Done and Cancel toolbar as a view of the engine
// view: it takes the touches that begin on the text-entry strip while the
// strip is shown (KeyboardOverlay.h). Done ends the editing as the return key
// does, Cancel as Escape does. Main thread.

#include "Classes/UI/OverlayTapView.h"

class KeyboardToolbarView : public OverlayTapView
{
protected:
    int partAt(double x, double y, double viewWidth, double viewHeight) const override;
    bool isButton(int part) const override;
    void press(int button) override;
};
