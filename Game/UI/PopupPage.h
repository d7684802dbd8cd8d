#pragma once

// One speech-bubble popup on screen: a box with a title, an optional body,
// icon and button, and a tail pointing at what the popup is about. It shows
// one PopupData at a time: opens and closes with a scale tween on real time,
// follows a world target, closes itself after a time (timed), or holds the
// game's input for a minimum time (modal). Its layout (box size, anchor,
// clamping to the screen, tail) is in PopupPageLayout.cpp.

#include <cstdint>

#include "Game/UI/PopupData.h"
#include "Kits/UIKit/EventCamera.h"
#include "Kits/UIKit/Label.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class PopupSequence;
class TimeScaleRequest;

class PopupPage : public FenraEngine::ScriptBehaviour
{
public:
    enum CloseAction : int32_t
    {
        kNoAction = 0,
        kSimulatePress = 1,
        kContinueSequence = 2,
    };
    enum TailSide : int32_t
    {
        kTailLeft = 0,
        kTailRight = 1,
        kTailTop = 2,
        kTailBottom = 3,
    };
    static constexpr int32_t kUILayer = 20;

    FenraEngine::GameObject* root;
    bool hideAtViewEdge;
    FenraEngine::Vector2 inset;
    FenraEngine::Vector2 margin;
    float tweenDuration;
    int32_t openEase;
    int32_t closeEase;
    float slowMotionScale;
    FenraUI::Widget* background;
    FenraUI::Label* title;
    FenraUI::Widget* tail;
    FenraUI::Label* body;
    FenraUI::Widget* icon;
    FenraEngine::Transform* iconTransform;
    FenraEngine::GameObject* button;
    float backgroundOpacity;

    bool isOpen;
    PopupData* data;
    TimeScaleRequest* timeRequest;
    PopupSequence* sequence;
    int32_t sequenceIndex;
    int32_t closeAction;
    bool layoutDirty;
    bool positionDirty;
    float alpha;
    float edgeFade;
    bool isAnimating;
    float autoCloseTimer;
    float minDisplayTimer;
    FenraEngine::Vector2 halfScreen;
    FenraEngine::Vector2 availableHalf;
    FenraEngine::Vector3 lastAnchorKey;
    FenraEngine::Camera* targetCamera;
    int32_t tailWidth;
    FenraEngine::Transform* pageTransform;
    FenraEngine::Transform* backgroundTransform;
    FenraEngine::Transform* titleTransform;
    FenraEngine::Transform* tailTransform;
    FenraEngine::Transform* bodyTransform;
    FenraEngine::GameObject* bodyObject;
    FenraEngine::GameObject* iconObject;
    // The kit's hit box on the background: a modal's full-screen touch catcher.
    FenraUI::HitBox* backgroundCollider;
    // Progress pages: the bar widget, its value and whether the page hides by itself.
    FenraUI::Widget* bar;
    float progress;
    uint8_t autoHide;

    void Construct();
    void Awake();
    void Update();

    void Open();
    void Close(bool animate);
    void CloseAnimated() { Close(true); }
    void OnFirstButton();
    void OnSecondButton();
    void SetLocalizedText(orrery::String* key);
    void SetLocalizedBody(orrery::String* key);
    void SetOpacity(float value);
    float get_Opacity() { return alpha; }
    void set_EdgeFade(float value);
    // 1 inside the camera's near view, falling to 0 one terrain zone length outside it.
    void UpdateEdgeFade(float targetX);
    float get_EdgeFade() { return edgeFade; }
    bool IsOpen();
    float get_Progress() { return progress; }
    void SetProgress(float value) { progress = value; }
    // True dismisses the page (animated), false opens it.
    void SetVisible(bool dismiss)
    {
        if (dismiss)
            Close(true);
        else
            Open();
    }
    FenraEngine::Vector2 GetInset();
    FenraEngine::Vector2 GetMargin();
    FenraEngine::Camera* GetCamera();
    void OnTweenComplete(bool hide);
    void ResetState();

    // Layout (PopupPageLayout.cpp).
    void ResizeBox();
    FenraEngine::Vector3 GetAnchorPoint();
    void Place(FenraEngine::Vector3 anchor);
    void UpdateCollider();

    // The tween kit's completion handlers.
    void OnOpenTweenComplete() { OnTweenComplete(false); }
    void OnCloseTweenComplete() { OnTweenComplete(true); }

private:
    void ApplyOpacity();
    static void RunCallbacks(orrery::ArrayOf<FenraUI::EventCallback*>* callbacks);
};
}
