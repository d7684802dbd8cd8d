/*
 * Sizes a component's own rect, either to its minimum or preferred content size or to a
 * width-to-height ratio. ContentSizeFitter only requests a rebuild when it changes and writes the
 * rect later, when the layout pass calls its SetLayout methods, horizontal first.
 * AspectRatioFitter writes the rect itself in UpdateRect. Both record the properties they drive in
 * m_Tracker and release them when disabled.
 */
#include "Runtime/UI/Managed/LayoutFitters.h"

#include "Runtime/UI/Managed/LayoutRebuilder.h"

namespace FenraEngine::UI
{
namespace
{
using FenraEngine::Object;

using namespace DrivenProperties;

// The cached rect transform, looked up again while it is missing or destroyed.
RectTransform* CachedRect(Component* owner, RectTransform*& cache)
{
    // The cache is passed by reference, so the lookup result lands in the caller's m_Rect.
    if (Object::op_Equality(cache, nullptr))
        cache = owner->GetComponent<RectTransform>();
    return cache;
}
}

// Content size fitter ----------------------------------------------------------------

RectTransform* ContentSizeFitter::get_rectTransform()
{
    return CachedRect(this, m_Rect);
}

void ContentSizeFitter::set_horizontalFit(FitMode value)
{
    if (m_HorizontalFit == value)
        return;
    m_HorizontalFit = value;
    SetDirty();
}

void ContentSizeFitter::set_verticalFit(FitMode value)
{
    if (m_VerticalFit == value)
        return;
    m_VerticalFit = value;
    SetDirty();
}

void ContentSizeFitter::OnEnable()
{
    UIBehaviour::OnEnable();
    SetDirty();
}

void ContentSizeFitter::OnDisable()
{
    m_Tracker.Clear();
    // Marks directly, since SetDirty would skip the request if the fitter already counts as
    // inactive.
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    UIBehaviour::OnDisable();
}

void ContentSizeFitter::SetDirty()
{
    if (IsActive())
        LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void ContentSizeFitter::SetLayoutHorizontal()
{
    // Cleared in this pass only; clearing in the vertical pass too would drop the width entry just
    // added.
    m_Tracker.Clear();
    HandleSelfFittingAlongAxis(0);
}

void ContentSizeFitter::SetLayoutVertical()
{
    HandleSelfFittingAlongAxis(1);
}

void ContentSizeFitter::HandleSelfFittingAlongAxis(int32_t axis)
{
    const FitMode fit = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    // Returns before the tracker entry is made, so an unconstrained axis stays free for others to
    // set.
    if (fit == FitMode::Unconstrained)
        return;
    RectTransform* rect = get_rectTransform();
    m_Tracker.Add(this, rect, axis == 0 ? kSizeDeltaX : kSizeDeltaY);
    const float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis)
                                               : LayoutUtility::GetPreferredSize(rect, axis);
    rect->SetSizeWithCurrentAnchors(RectTransform::Axis(axis), size);
}

// Aspect ratio fitter ----------------------------------------------------------------

void AspectRatioFitter::Construct()
{
    m_AspectMode = AspectMode::None;
    m_AspectRatio = 1.0f;
    UIBehaviour::Construct();
}

RectTransform* AspectRatioFitter::get_rectTransform()
{
    return CachedRect(this, m_Rect);
}

void AspectRatioFitter::set_aspectMode(AspectMode value)
{
    if (m_AspectMode == value)
        return;
    m_AspectMode = value;
    SetDirty();
}

void AspectRatioFitter::set_aspectRatio(float value)
{
    if (m_AspectRatio == value)
        return;
    m_AspectRatio = value;
    SetDirty();
}

void AspectRatioFitter::OnEnable()
{
    UIBehaviour::OnEnable();
    // The fit is left to the next Update, which clears the flag first and so runs it once per
    // enabling.
    m_DelayedSetDirty = true;
}

void AspectRatioFitter::Update()
{
    if (!m_DelayedSetDirty)
        return;
    m_DelayedSetDirty = false;
    UpdateRect();
}

void AspectRatioFitter::OnDisable()
{
    m_Tracker.Clear();
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    UIBehaviour::OnDisable();
}

void AspectRatioFitter::UpdateRect()
{
    // Writing the rect reports its new dimensions at once, which must not fit it again.
    if (!IsActive() || m_Updating)
        return;
    m_Updating = true;
    m_Tracker.Clear();
    RectTransform* rect = get_rectTransform();
    switch (m_AspectMode)
    {
        case AspectMode::WidthControlsHeight:
            m_Tracker.Add(this, rect, kSizeDeltaY);
            // A width of 300 with a ratio of 1.5 gives a height of 200.
            rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, rect->get_rect().m_Width / m_AspectRatio);
            break;
        case AspectMode::HeightControlsWidth:
            m_Tracker.Add(this, rect, kSizeDeltaX);
            rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, rect->get_rect().m_Height * m_AspectRatio);
            break;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent:
        {
            m_Tracker.Add(this, rect, kAnchors | kAnchoredPositionX | kAnchoredPositionY | kSizeDeltaX | kSizeDeltaY);
            // Stretches the rect over the whole parent first, so that only one axis has to be
            // corrected below.
            rect->set_anchorMin(Vector2(0.0f, 0.0f));
            rect->set_anchorMax(Vector2(1.0f, 1.0f));
            rect->set_anchoredPosition(Vector2(0.0f, 0.0f));
            rect->set_sizeDelta(Vector2(0.0f, 0.0f));
            const Vector2 parentSize = GetParentSize();
            // For a 200 by 100 parent and ratio 1, 100 is less than 200, so wide is true.
            // FitInParent then keeps the height and sets the width to 100, while EnvelopeParent
            // keeps the width and sets the height to 200.
            const bool wide = parentSize.y * m_AspectRatio < parentSize.x;
            if (wide != (m_AspectMode == AspectMode::FitInParent))
                rect->set_sizeDelta(Vector2(0.0f, GetSizeDeltaToProduceSize(parentSize.x / m_AspectRatio, 1)));
            else
                rect->set_sizeDelta(Vector2(GetSizeDeltaToProduceSize(parentSize.y * m_AspectRatio, 0), 0.0f));
            break;
        }
        // The tracker was already cleared, so other modes release the rect and leave its size as
        // it is.
        default:
            break;
    }
    m_Updating = false;
}

float AspectRatioFitter::GetSizeDeltaToProduceSize(float size, int32_t axis)
{
    RectTransform* rect = get_rectTransform();
    const Vector2 parentSize = GetParentSize();
    const float anchorMin = axis == 0 ? rect->get_anchorMin().x : rect->get_anchorMin().y;
    const float anchorMax = axis == 0 ? rect->get_anchorMax().x : rect->get_anchorMax().y;
    // A rect's size is its anchor span times the parent size plus sizeDelta. With anchors 0 and 1,
    // a parent of 200 and a wanted size of 100, the delta is -100.
    return size - (axis == 0 ? parentSize.x : parentSize.y) * (anchorMax - anchorMin);
}

Vector2 AspectRatioFitter::GetParentSize()
{
    auto* parent = dynamic_cast<RectTransform*>(get_rectTransform()->get_parent());
    if (Object::op_Equality(parent, nullptr))
        return Vector2(0.0f, 0.0f);
    return parent->get_rect().get_size();
}
}
