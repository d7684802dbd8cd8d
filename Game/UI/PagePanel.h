#pragma once

#include "Game/UI/UITweenButton.h"

namespace Game
{
class PagePanel : public UITweenButton
{
public:
    bool useDefaultDuration;
    bool deactivateWhenHidden;

    void Construct();
    void Show(float duration);
    void Hide(float duration);
    float GetDuration();
    void SetValue(float to) override;
    void OnFadeComplete();

private:
    void Fade(float to, float duration);
};
}
