/*
 * Holds the parts of these types that need boxed objects, text formats or the native side. Rect
 * and Bounds only compare and print here, apart from the native containment test. LayerMask
 * resolves names one at a time and gathers the results into bits. RectOffset must go through a
 * Construct form before its margins are used, and that choice decides whether Finalize cleans up
 * the native margins.
 */
#include "Runtime/Export/Core/Rect.h"

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Core/ApiTexts.h"
#include "Runtime/Export/Core/NativeHandle.h"
#include "Runtime/Export/Core/ValueTypeSupport.h"

namespace FenraEngine
{
bool Rect::Equals(orrery::Object* other) const
{
    return ExactlyEqual<Rect>({m_XMin, m_YMin, m_Width, m_Height}, other);
}

orrery::String* Rect::ToString() const
{
    return FormatValues(texts::kRectFormat, {m_XMin, m_YMin, m_Width, m_Height});
}

bool Bounds::Contains(Vector3 point) const
{
    static orrery::InternalCall<int32_t(const Bounds*, const Vector3*)> s_Call(
        "FenraEngine.Bounds::INTERNAL_CALL_Internal_Contains(FenraEngine.Bounds&,FenraEngine.Vector3&)");
    const Bounds bounds = *this;
    // The call answers with an integer, and anything but zero counts as inside.
    return s_Call(&bounds, &point) != 0;
}

bool Bounds::Equals(orrery::Object* other) const
{
    if (other == nullptr || other->GetClass() != orrery::ClassOf<Bounds>())
        return false;
    const Bounds& theirs = orrery::Unbox<Bounds>(other);
    // Runs only after the class check, since Unbox reads the object as Bounds. Each vector is
    // boxed because its Equals takes an object.
    return m_Center.Equals(orrery::Box(theirs.m_Center)) && m_Extents.Equals(orrery::Box(theirs.m_Extents));
}

orrery::String* Bounds::ToString() const
{
    return FormatValues(texts::kBoundsFormat, {m_Center, m_Extents});
}

int32_t LayerMask::NameToLayer(orrery::String* layerName)
{
    static orrery::InternalCall<int32_t(orrery::String*)> s_Call("FenraEngine.LayerMask::NameToLayer(System.String)");
    return s_Call(layerName);
}

int32_t LayerMask::GetMask(orrery::ArrayOf<orrery::String*>* layerNames)
{
    if (layerNames == nullptr)
        orrery::Throw(orrery::MakeArgumentNullException("layerNames"));
    int32_t mask = 0;
    for (orrery::String* name : *layerNames)
    {
        const int32_t layer = NameToLayer(name);
        // Without this test, -1 & 31 would be 31 and an unknown name would set the top bit. Layers
        // 0 and 8 give 1 | 256 = 257; a repeated name changes nothing and an empty array gives 0.
        // The shift is unsigned so that layer 31 fits.
        if (layer != -1)
            mask |= static_cast<int32_t>(1u << (layer & 31));
    }
    return mask;
}

void RectOffset::Construct()
{
    static orrery::InternalCall<void(RectOffset*)> s_Call("FenraEngine.RectOffset::Init()");
    s_Call(this);
}

void RectOffset::Construct(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    // Has to come first: the setters below work on the native margins that this call sets up.
    Construct();
    set_left(left);
    set_right(right);
    set_top(top);
    set_bottom(bottom);
}

void RectOffset::Construct(orrery::Object* sourceStyle, void* source)
{
    // Finalize reads this field to tell borrowed margins from owned ones, so a null source object
    // here would have m_Ptr cleaned up as if it were owned.
    m_SourceStyle = sourceStyle;
    m_Ptr = source;
}

void RectOffset::Finalize()
{
    static orrery::InternalCall<void(RectOffset*)> s_Call("FenraEngine.RectOffset::Cleanup()");
    // Borrowed margins belong to the source object, so only the base finalizer runs and Cleanup is
    // skipped.
    if (m_SourceStyle != nullptr)
    {
        orrery::Object::Finalize();
        return;
    }
    ReleaseThenFinalize(*this, m_Ptr, [this] { s_Call(this); });
}

namespace
{
using MarginGetter = orrery::InternalCall<int32_t(RectOffset*)>;
using MarginSetter = orrery::InternalCall<void(RectOffset*, int32_t)>;
}

int32_t RectOffset::get_left()
{
    static MarginGetter s_Call("FenraEngine.RectOffset::get_left()");
    return s_Call(this);
}

void RectOffset::set_left(int32_t value)
{
    static MarginSetter s_Call("FenraEngine.RectOffset::set_left(System.Int32)");
    s_Call(this, value);
}

int32_t RectOffset::get_right()
{
    static MarginGetter s_Call("FenraEngine.RectOffset::get_right()");
    return s_Call(this);
}

void RectOffset::set_right(int32_t value)
{
    static MarginSetter s_Call("FenraEngine.RectOffset::set_right(System.Int32)");
    s_Call(this, value);
}

int32_t RectOffset::get_top()
{
    static MarginGetter s_Call("FenraEngine.RectOffset::get_top()");
    return s_Call(this);
}

void RectOffset::set_top(int32_t value)
{
    static MarginSetter s_Call("FenraEngine.RectOffset::set_top(System.Int32)");
    s_Call(this, value);
}

int32_t RectOffset::get_bottom()
{
    static MarginGetter s_Call("FenraEngine.RectOffset::get_bottom()");
    return s_Call(this);
}

void RectOffset::set_bottom(int32_t value)
{
    static MarginSetter s_Call("FenraEngine.RectOffset::set_bottom(System.Int32)");
    s_Call(this, value);
}

// The native side supplies this total; it is not added up from the left and right getters here.
int32_t RectOffset::get_horizontal()
{
    static MarginGetter s_Call("FenraEngine.RectOffset::get_horizontal()");
    return s_Call(this);
}

int32_t RectOffset::get_vertical()
{
    static MarginGetter s_Call("FenraEngine.RectOffset::get_vertical()");
    return s_Call(this);
}

orrery::String* RectOffset::ToString()
{
    // Reads the four margins with separate calls, in the order left, right, top, bottom.
    return FormatValues(texts::kRectOffsetFormat, {get_left(), get_right(), get_top(), get_bottom()});
}
}
