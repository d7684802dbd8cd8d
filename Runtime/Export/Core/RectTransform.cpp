/*
 * Reads and writes a rectangle's layout through internal calls, and builds the derived operations
 * on top of those accessors. The offset, inset and sizing methods hold no layout state of their
 * own: they read the stored anchors, pivot, position and size, compute, and write back in several
 * separate calls, so the order of those calls matters. The corner methods fill an array supplied
 * by the caller. The event part keeps its subscribers in the class's static data, which add,
 * remove and send all reach through one helper.
 */
#include "Runtime/Export/Core/RectTransform.h"

#include <atomic>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/DelegateField.h"
#include "Runtime/Export/Core/ValueByAddress.h"

namespace FenraEngine
{
using orrery::InternalCall;

// The stored values ----------------------------------------------------------------------

namespace
{
using GetVector2 = InternalCall<void(RectTransform*, Vector2*)>;
using SetVector2 = InternalCall<void(RectTransform*, const Vector2*)>;
}

Rect RectTransform::get_rect()
{
    // The function-local static is built on the first call and reused afterwards. The call itself
    // returns void and delivers the Rect through its pointer parameter, which ReadValue turns into
    // an ordinary return value; the pointer type here must agree with the by-reference type in the
    // signature string.
    static InternalCall<void(RectTransform*, Rect*)> s_Call("FenraEngine.RectTransform::INTERNAL_get_rect(FenraEngine.Rect&)");
    return ReadValue(s_Call, this);
}

Vector2 RectTransform::get_anchorMin()
{
    static GetVector2 s_Call("FenraEngine.RectTransform::INTERNAL_get_anchorMin(FenraEngine.Vector2&)");
    return ReadValue(s_Call, this);
}

void RectTransform::set_anchorMin(Vector2 value)
{
    static SetVector2 s_Call("FenraEngine.RectTransform::INTERNAL_set_anchorMin(FenraEngine.Vector2&)");
    WriteValue(s_Call, this, value);
}

Vector2 RectTransform::get_anchorMax()
{
    static GetVector2 s_Call("FenraEngine.RectTransform::INTERNAL_get_anchorMax(FenraEngine.Vector2&)");
    return ReadValue(s_Call, this);
}

void RectTransform::set_anchorMax(Vector2 value)
{
    static SetVector2 s_Call("FenraEngine.RectTransform::INTERNAL_set_anchorMax(FenraEngine.Vector2&)");
    WriteValue(s_Call, this, value);
}

Vector2 RectTransform::get_anchoredPosition()
{
    static GetVector2 s_Call("FenraEngine.RectTransform::INTERNAL_get_anchoredPosition(FenraEngine.Vector2&)");
    return ReadValue(s_Call, this);
}

void RectTransform::set_anchoredPosition(Vector2 value)
{
    static SetVector2 s_Call("FenraEngine.RectTransform::INTERNAL_set_anchoredPosition(FenraEngine.Vector2&)");
    WriteValue(s_Call, this, value);
}

Vector2 RectTransform::get_sizeDelta()
{
    static GetVector2 s_Call("FenraEngine.RectTransform::INTERNAL_get_sizeDelta(FenraEngine.Vector2&)");
    return ReadValue(s_Call, this);
}

void RectTransform::set_sizeDelta(Vector2 value)
{
    static SetVector2 s_Call("FenraEngine.RectTransform::INTERNAL_set_sizeDelta(FenraEngine.Vector2&)");
    WriteValue(s_Call, this, value);
}

Vector2 RectTransform::get_pivot()
{
    static GetVector2 s_Call("FenraEngine.RectTransform::INTERNAL_get_pivot(FenraEngine.Vector2&)");
    return ReadValue(s_Call, this);
}

void RectTransform::set_pivot(Vector2 value)
{
    static SetVector2 s_Call("FenraEngine.RectTransform::INTERNAL_set_pivot(FenraEngine.Vector2&)");
    WriteValue(s_Call, this, value);
}

// Derived values -----------------------------------------------------------------------------

Vector3 RectTransform::get_anchoredPosition3D()
{
    const Vector2 anchored = get_anchoredPosition();
    return {anchored.x, anchored.y, get_localPosition().z};
}

void RectTransform::set_anchoredPosition3D(Vector3 value)
{
    set_anchoredPosition(Vector2(value.x, value.y));
    // Read after the anchored position is written, so the x and y stored back with the new z are
    // the ones in force after that write. A copy taken earlier would put the old x and y back.
    Vector3 local = get_localPosition();
    local.z = value.z;
    set_localPosition(local);
}

// Resizes and shifts together so that the upper-right corner stays where it is. On one axis with
// position 10, size 100 and pivot 0.5, the lower corner is 10 - 50 = -40. Setting -20 gives an
// offset of 20, size 80 and position 10 + 20 * 0.5 = 20, so the corners are -20 and 60; the upper
// one was 60 before.
void RectTransform::set_offsetMin(Vector2 value)
{
    const Vector2 anchored = get_anchoredPosition();
    const Vector2 size = get_sizeDelta();
    const Vector2 offset = value - (anchored - Vector2::Scale(size, get_pivot()));
    set_sizeDelta(get_sizeDelta() - offset);
    const Vector2 moved = get_anchoredPosition();
    set_anchoredPosition(moved + Vector2::Scale(offset, Vector2::get_one() - get_pivot()));
}

// Mirrors set_offsetMin with the lower-left corner held in place: the size grows by the offset and
// the position moves by the pivot's share of it. From position 10, size 100 and pivot 0.5, the
// upper corner is 60; setting 80 gives size 120 and position 20, so the lower corner is still -40.
void RectTransform::set_offsetMax(Vector2 value)
{
    const Vector2 anchored = get_anchoredPosition();
    const Vector2 size = get_sizeDelta();
    const Vector2 offset = value - (anchored + Vector2::Scale(size, Vector2::get_one() - get_pivot()));
    set_sizeDelta(get_sizeDelta() + offset);
    const Vector2 moved = get_anchoredPosition();
    set_anchoredPosition(moved + Vector2::Scale(offset, get_pivot()));
}

// Corners ------------------------------------------------------------------------------------------

void RectTransform::GetLocalCorners(orrery::ArrayOf<Vector3>* fourCornersArray)
{
    if (fourCornersArray == nullptr || fourCornersArray->GetLength() < 4)
    {
        Debug::LogError(orrery::String::New(texts::kLocalCornersArrayTooShort));
        return;
    }
    const Rect r = get_rect();
    // A rect at (-50, -25) sized 100 by 50 yields (-50, -25), (-50, 25), (50, 25), (50, -25), in
    // that index order.
    const float x = r.get_x(), y = r.get_y(), xMax = r.get_x() + r.get_width(), yMax = r.get_y() + r.get_height();
    (*fourCornersArray)[0] = Vector3(x, y, 0.0f);
    (*fourCornersArray)[1] = Vector3(x, yMax, 0.0f);
    (*fourCornersArray)[2] = Vector3(xMax, yMax, 0.0f);
    (*fourCornersArray)[3] = Vector3(xMax, y, 0.0f);
}

void RectTransform::GetWorldCorners(orrery::ArrayOf<Vector3>* fourCornersArray)
{
    // Checked here as well as in GetLocalCorners, because that method only returns after logging
    // and the loop below would then index a null or short array.
    if (fourCornersArray == nullptr || fourCornersArray->GetLength() < 4)
    {
        Debug::LogError(orrery::String::New(texts::kWorldCornersArrayTooShort));
        return;
    }
    // The caller's array doubles as the working buffer: it holds local corners first, then each is
    // replaced by its world position.
    GetLocalCorners(fourCornersArray);
    const Matrix4x4 localToWorld = orrery::NullCheck(get_transform())->get_localToWorldMatrix();
    for (int32_t i = 0; i < 4; ++i)
        (*fourCornersArray)[i] = localToWorld.MultiplyPoint((*fourCornersArray)[i]);
}

// Sizing helpers ------------------------------------------------------------------------------

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size)
{
    // Top and Bottom work on y, Left and Right on x. Top and Right are the far ends, where the
    // anchor is 1 and the inset counts backwards.
    const int32_t axis = edge == Edge::Top || edge == Edge::Bottom ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;

    Vector2 anchorMin = get_anchorMin();
    anchorMin.set_Item(axis, anchor);
    set_anchorMin(anchorMin);
    Vector2 anchorMax = get_anchorMax();
    anchorMax.set_Item(axis, anchor);
    set_anchorMax(anchorMax);
    // Both anchors now coincide on this axis, so the size delta is the full size and does not
    // depend on the parent's.
    Vector2 sizeDelta = get_sizeDelta();
    sizeDelta.set_Item(axis, size);
    set_sizeDelta(sizeDelta);

    Vector2 anchored = get_anchoredPosition();
    const float pivot = get_pivot().get_Item(axis);
    // The position is that of the pivot, measured from the anchored edge. With inset 10, size 100
    // and pivot 0.5, Left gives 10 + 50 = 60 and Right gives -10 - 50 = -60; either way the near
    // side ends up 10 inside the edge.
    anchored.set_Item(axis, end ? -inset - (1.0f - pivot) * size : inset + size * pivot);
    set_anchoredPosition(anchored);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size)
{
    const int32_t index = static_cast<int32_t>(axis);
    Vector2 sizeDelta = get_sizeDelta();
    const Vector2 parentSize = GetParentSize();
    const float parentExtent = parentSize.get_Item(index);
    const float anchorSpan = get_anchorMax().get_Item(index) - get_anchorMin().get_Item(index);
    // The anchors already contribute their share of the parent's extent, so only the rest is
    // stored. For a wanted size of 300 in a parent 400 wide with anchors at 0.25 and 0.75, that is
    // 300 - 400 * 0.5 = 100. With no usable parent the extent is 0 and the size is stored as it
    // is.
    sizeDelta.set_Item(index, size - parentExtent * anchorSpan);
    set_sizeDelta(sizeDelta);
}

Vector2 RectTransform::GetParentSize()
{
    // The exact class comparison is enough because RectTransform is final, so no derived class can
    // be missed.
    Transform* parent = get_parent();
    auto* parentRect = parent != nullptr && parent->GetClass() == orrery::ClassOf<RectTransform>()
                           ? static_cast<RectTransform*>(parent)
                           : nullptr;
    if (!Object::op_Implicit(parentRect))
        return Vector2::get_zero();
    return parentRect->get_rect().get_size();
}

// The driven-properties event ------------------------------------------------------------------

namespace
{
// Returns a reference to the field itself, so that the add and remove helpers can replace the
// stored delegate.
RectTransform::ReapplyDrivenProperties*& ReapplyField()
{
    auto* statics = static_cast<RectTransform::Statics*>(orrery_api_class_static_data(orrery::ClassOf<RectTransform>()));
    return statics->reapplyDrivenProperties;
}
}

void RectTransform::ReapplyDrivenProperties::Invoke(RectTransform* driven)
{
    void* arguments[] = {driven};
    DynamicInvoke(arguments);
}

void RectTransform::add_reapplyDrivenProperties(ReapplyDrivenProperties* value)
{
    AddToDelegateField(ReapplyField(), value);
}

void RectTransform::remove_reapplyDrivenProperties(ReapplyDrivenProperties* value)
{
    RemoveFromDelegateField(ReapplyField(), value);
}

void RectTransform::SendReapplyDrivenProperties(RectTransform* driven)
{
    // One atomic load supplies both the test and the call, so a removal on another thread in
    // between cannot turn the pointer null.
    if (ReapplyDrivenProperties* subscribers = std::atomic_ref<ReapplyDrivenProperties*>(ReapplyField()).load())
        subscribers->Invoke(driven);
}
}
