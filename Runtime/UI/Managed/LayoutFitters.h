/*
 * Declares two behaviours that differ in when they act. ContentSizeFitter takes its sizing calls
 * one axis at a time through SetLayoutHorizontal and SetLayoutVertical, and sends a dimension
 * change to SetDirty. AspectRatioFitter leaves those two calls empty and sends both SetDirty and
 * dimension changes straight to UpdateRect. Each holds its own rect pointer and a tracker for the
 * rect properties it drives.
 */
#pragma once

// The layout controllers that size their own rect: ContentSizeFitter sets the
// width and/or height to the rect's minimum or preferred layout size in the
// layout pass; AspectRatioFitter keeps a width-to-height ratio outside it.

#include <cstdint>

#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/Graphics/GUIStateObjects.h"
#include "Runtime/UI/Managed/UIBehaviour.h"

namespace FenraEngine::UI
{
class ContentSizeFitter : public EventSystems::UIBehaviour
{
public:
    enum class FitMode : int32_t
    {
        Unconstrained = 0,
        MinSize = 1,
        PreferredSize = 2,
    };

    FitMode get_horizontalFit() { return m_HorizontalFit; }
    void set_horizontalFit(FitMode value);
    FitMode get_verticalFit() { return m_VerticalFit; }
    void set_verticalFit(FitMode value);
    RectTransform* get_rectTransform();

    void OnEnable() override;
    void OnDisable() override;
    // The new size is not handled here; the change is only passed on to SetDirty, unlike
    // AspectRatioFitter, which recomputes within the callback.
    void OnRectTransformDimensionsChange() override { SetDirty(); }
    void SetLayoutHorizontal();
    void SetLayoutVertical();

    FitMode m_HorizontalFit;
    FitMode m_VerticalFit;
    RectTransform* m_Rect;
    DrivenRectTransformTracker m_Tracker;

protected:
    void SetDirty();

private:
    void HandleSelfFittingAlongAxis(int32_t axis);
};

class AspectRatioFitter : public EventSystems::UIBehaviour
{
public:
    enum class AspectMode : int32_t
    {
        None = 0,
        WidthControlsHeight = 1,
        HeightControlsWidth = 2,
        FitInParent = 3,
        EnvelopeParent = 4,
    };

    void Construct();

    AspectMode get_aspectMode() { return m_AspectMode; }
    void set_aspectMode(AspectMode value);
    float get_aspectRatio() { return m_AspectRatio; }
    void set_aspectRatio(float value);
    RectTransform* get_rectTransform();

    void OnEnable() override;
    void OnDisable() override;
    void Update();
    void OnRectTransformDimensionsChange() override { UpdateRect(); }
    // The fitter acts outside the layout pass.
    void SetLayoutHorizontal() {}
    void SetLayoutVertical() {}

    AspectMode m_AspectMode;
    float m_AspectRatio;
    RectTransform* m_Rect;
    bool m_DelayedSetDirty;
    bool m_Updating;
    DrivenRectTransformTracker m_Tracker;

protected:
    // Runs UpdateRect before returning, so a caller that changes several properties in a row pays
    // for one update per call.
    void SetDirty() { UpdateRect(); }

private:
    void UpdateRect();
    float GetSizeDeltaToProduceSize(float size, int32_t axis);
    Vector2 GetParentSize();
};
}
