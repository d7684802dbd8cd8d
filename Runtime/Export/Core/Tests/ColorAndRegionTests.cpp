/*
 * Checks the value types for colours, rectangles and bounds, then layer masks and the managed
 * RectOffset. The plain tests work on values directly, while those on RegionManagedTest box
 * values, build strings and arrays or expect exceptions, and so run on the managed fixture.
 * Several expectations come in contrasting pairs: == against Equals, truncation against rounding,
 * open edges against closed ones. A change to one side of such a pair should not be carried over
 * to the other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Serialization/RectOffset.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/TagManager.h"

namespace export_test
{
namespace
{
using FenraEngine::Bounds;
using FenraEngine::Color;
using FenraEngine::Color32;
using FenraEngine::Rect;
using FenraEngine::Vector2;
using FenraEngine::Vector3;
// NaN differs from itself under ==, which makes it the value that separates operator== from Equals
// and shows whether hashing is normalized.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Compares each channel exactly. Color's own == would not do, since it accepts small differences
// such as 1e-6.
void ExpectColor(Color actual, Color expected)
{
    EXPECT_EQ(actual.r, expected.r);
    EXPECT_EQ(actual.g, expected.g);
    EXPECT_EQ(actual.b, expected.b);
    EXPECT_EQ(actual.a, expected.a);
}

TEST(ColorTest, ConversionsToAndFromBytes)
{
    // Channels are clamped to 0..1 and scaled by 255 with the fraction dropped: 1.5 gives 255,
    // -0.2 gives 0 and 0.5 gives 127 from 127.5. The text formats further down round the same
    // value to 128.
    const Color32 bytes = Color(1.5f, -0.2f, 0.5f, 1.0f);
    EXPECT_EQ(bytes.r, 255);
    EXPECT_EQ(bytes.g, 0);
    EXPECT_EQ(bytes.b, 127);
    EXPECT_EQ(bytes.a, 255);
    EXPECT_EQ(Color32(Color(kNaN, 0, 0, 0)).r, 0);
    uint32_t word;
    // Copies the four bytes as they lie in memory, so finding r in the low byte also relies on a
    // little-endian machine.
    std::memcpy(&word, &bytes, sizeof word);
    EXPECT_EQ(word & 0xFFu, 255u) << "r in the low byte";
    ExpectColor(Color32(255, 128, 0, 255), Color(1.0f, 0.5019608f, 0.0f, 1.0f));
    // A factor of 2 ends exactly at the second colour, so Lerp clamps its factor and does not
    // extrapolate.
    ExpectColor(Color::Lerp(Color::get_red(), Color::get_blue(), 2.0f), Color::get_blue());
    EXPECT_TRUE(Color(0, 0, 0, 0) == Color(0, 0, 0, 1e-6f));
    // Values that count as the same must hash alike: -0 with 0, and NaN whatever its sign bit.
    EXPECT_EQ(Color(-0.0f, 0, kNaN, 1).GetHashCode(), Color(0.0f, 0, -kNaN, 1).GetHashCode());
}

TEST(ColorTest, HSVConversionsTakeTheirBranches)
{
    struct Case
    {
        Color rgb;
        float h, s, v;
    };
    // Hue is a fraction of the full circle in sixths: blue is 4/6 and magenta 5/6, not a negative
    // value. Black has no hue or saturation, and both come out as 0.
    for (const Case& c : {Case{Color(1, 0, 0), 0.0f, 1.0f, 1.0f}, Case{Color(0, 0, 1), 4.0f / 6.0f, 1.0f, 1.0f},
                          Case{Color(1, 0, 1), 5.0f / 6.0f, 1.0f, 1.0f}, Case{Color(0, 0, 0), 0.0f, 0.0f, 0.0f}})
    {
        float h, s, v;
        Color::RGBToHSV(c.rgb, &h, &s, &v);
        // Hue involves a division, so it is compared within a few units in the last place;
        // saturation and value are exact.
        EXPECT_FLOAT_EQ(h, c.h) << c.rgb.r << " " << c.rgb.g << " " << c.rgb.b;
        EXPECT_EQ(s, c.s);
        EXPECT_EQ(v, c.v);
    }
    ExpectColor(Color::HSVToRGB(1.0f, 1.0f, 1.0f), Color(1, 0, 0, 1));  // case 6
    ExpectColor(Color::HSVToRGB(0.5f, 0.0f, 2.0f, false), Color(2, 2, 2, 1));  // grey is never clamped
    // With value 2 and saturation 0.5, red is 2 and the other channels are 2 * (1 - 0.5) = 1. The
    // last argument decides whether red is cut to 1 or kept at 2.
    ExpectColor(Color::HSVToRGB(0.0f, 0.5f, 2.0f, false), Color(1, 1, 1, 1));
    ExpectColor(Color::HSVToRGB(0.0f, 0.5f, 2.0f, true), Color(2, 1, 1, 1));
    ExpectColor(Color::HSVToRGB(3.0f, 1.0f, 1.0f), Color(0, 0, 0, 1));  // outside the cases
}

TEST(RectTest, EdgesContainmentAndOverlap)
{
    const Rect square(0, 0, 10, 10);
    // The minimum edges belong to the rectangle and the maximum edges do not: 0 is inside, 10 is
    // outside.
    EXPECT_TRUE(square.Contains(Vector2(0, 0)));
    EXPECT_TRUE(square.Contains(Vector2(9.999f, 5)));
    EXPECT_FALSE(square.Contains(Vector2(10, 5)));
    EXPECT_FALSE(square.Contains(Vector3(5, 10, 3)));
    EXPECT_FALSE(square.Overlaps(Rect(10, 0, 5, 5))) << "touching";
    EXPECT_TRUE(square.Overlaps(Rect(9.9f, 0, 5, 5)));
    // A negative width makes this span x from 5 to 10. Overlaps sees that only when its second
    // argument asks for the edges to be ordered first.
    const Rect inverted(10, 0, -5, 5);
    EXPECT_FALSE(inverted.Overlaps(Rect(6, 1, 1, 1)));
    EXPECT_TRUE(inverted.Overlaps(Rect(6, 1, 1, 1), true));
    EXPECT_TRUE(Rect::OrderMinMax(inverted) == Rect(5, 0, 5, 5));

    Rect moved = square;
    // Moving one edge keeps the opposite one in place: with the right edge at 10, xMin 2 leaves a
    // width of 8.
    moved.set_xMin(2);
    EXPECT_TRUE(moved == Rect(2, 0, 8, 10));
    moved.set_yMax(4);
    EXPECT_EQ(moved.get_height(), 4.0f);
    EXPECT_FALSE(Rect(kNaN, 0, 0, 0) == Rect(kNaN, 0, 0, 0));
    EXPECT_EQ(Rect(-0.0f, 0, 1, 1).GetHashCode(), Rect(0.0f, 0, 1, 1).GetHashCode());
    EXPECT_NE(Rect(1, 2, 0, 0).GetHashCode(), Rect(2, 1, 0, 0).GetHashCode());
}

TEST(BoundsTest, EncapsulateExpandAndIntersect)
{
    Bounds box(Vector3(0, 0, 0), Vector3(2, 2, 2));
    // The constructor takes the full size, so x runs from -1 to 1. Adding the point at 3 stretches
    // it to -1..3, which gives centre 1 and extent 2.
    box.Encapsulate(Vector3(3, 0, 0));
    EXPECT_TRUE(box.get_center() == Vector3(1, 0, 0));
    EXPECT_TRUE(box.get_extents() == Vector3(2, 1, 1));
    box.Encapsulate(Bounds(Vector3(0, 5, 0), Vector3(2, 2, 2)));
    EXPECT_EQ(box.get_max().y, 6.0f);
    // Expand adds to the full size, so 2 more in x raises the extent by 1, from 2 to 3.
    box.Expand(Vector3(2, 0, 0));
    EXPECT_EQ(box.get_extents().x, 3.0f);
    const Bounds unit(Vector3(0, 0, 0), Vector3(1, 1, 1));
    // Both boxes reach x = 0.5, and a shared face counts here, unlike the touching rectangles
    // above.
    EXPECT_TRUE(unit.Intersects(Bounds(Vector3(1, 0, 0), Vector3(1, 1, 1)))) << "a shared face";
    EXPECT_FALSE(unit.Intersects(Bounds(Vector3(1.01f, 0, 0), Vector3(1, 1, 1))));
    EXPECT_EQ(Bounds(Vector3(-0.0f, 0, 0), Vector3()).GetHashCode(), Bounds().GetHashCode());
}

class RegionManagedTest : public ManagedApiTest
{
};

TEST_F(RegionManagedTest, ContainsCountsTheFacesAndEqualsIsExact)
{
    const Bounds unit(Vector3(0, 0, 0), Vector3(1, 1, 1));
    EXPECT_TRUE(unit.Contains(Vector3(0.5f, 0, 0)));
    EXPECT_FALSE(unit.Contains(Vector3(0.51f, 0, 0)));
    EXPECT_TRUE(unit.Equals(orrery::Box(Bounds(Vector3(0, 0, 0), Vector3(1, 1, 1)))));
    EXPECT_FALSE(unit.Equals(orrery::Box(Rect())));
    // Equals takes NaN as equal to NaN, where == on the same rectangle gives false. It also has no
    // tolerance, so a last-digit difference in alpha is enough to fail.
    EXPECT_TRUE(Rect(kNaN, 0, 1, 1).Equals(orrery::Box(Rect(kNaN, 0, 1, 1))));
    EXPECT_TRUE(Color(kNaN, 0, 0, 1).Equals(orrery::Box(Color(kNaN, 0, 0, 1))));
    EXPECT_FALSE(Color(0, 0, 0, 1).Equals(orrery::Box(Color(0, 0, 0, 1.000001f))));
}

TEST_F(RegionManagedTest, TextsOfTheRegionsAndColours)
{
    EXPECT_EQ(FenraEngine::ColorText::FormatRGBA32(Color(0.5f, 1.0f, -1.0f, 2.0f))->ToUtf8(), "RGBA(128, 255, 0, 255)")
        << "127.5 rounds to even 128";
    EXPECT_EQ(Color32(1, 2, 3, 4).ToString()->ToUtf8(), "RGBA(1, 2, 3, 4)");
    // 0.5 becomes 127.5, rounded to 128 or 80 in hex, and 0.1 becomes 25.5, rounded to 26 or 1A.
    EXPECT_EQ(FenraEngine::ColorUtility::ToHtmlStringRGBA(Color(0.5f, 1.0f, -1.0f, 0.1f))->ToUtf8(), "80FF001A")
        << "upper case, rounded, clamped";
    EXPECT_EQ(Color(1, 0.5f, 0, 1).ToString()->ToUtf8(), "RGBA(1.000, 0.500, 0.000, 1.000)");
    EXPECT_EQ(Rect(1, 2, 3, 4).ToString()->ToUtf8(), "(x:1.00, y:2.00, width:3.00, height:4.00)");
    EXPECT_EQ(Bounds(Vector3(1, 2, 3), Vector3(2, 2, 2)).ToString()->ToUtf8(),
              "Center: (1.0, 2.0, 3.0), Extents: (1.0, 1.0, 1.0)");
}

TEST_F(RegionManagedTest, GetMaskSetsTheBitsOfNamedLayers)
{
    using FenraEngine::LayerMask;
    ScopedManager<TagManager> tags(kTagManagerSlot);
    tags->RegisterLayer(0, "Default");
    tags->RegisterLayer(8, "Ground");
    auto* names = orrery::ArrayOf<orrery::String*>::New(3);
    (*names)[0] = orrery::String::New("Default");
    (*names)[1] = orrery::String::New("Nowhere");
    (*names)[2] = orrery::String::New("Ground");
    // Layer 0 gives bit 0x1 and layer 8 gives 0x100. The unknown name between them adds nothing
    // and raises nothing.
    EXPECT_EQ(LayerMask::GetMask(names), 0x101);
    EXPECT_EQ(LayerMask::GetMask(orrery::ArrayOf<orrery::String*>::New(0)), 0);
    EXPECT_EQ(RaisedMessage([] { LayerMask::GetMask(nullptr); }).rfind("ArgumentNullException", 0), 0u);
    EXPECT_EQ(static_cast<int32_t>(LayerMask(0x40)), 0x40);
}

TEST_F(RegionManagedTest, RectOffsetOwnsItsMarginsUnlessBorrowed)
{
    auto* offset = orrery::New<FenraEngine::RectOffset>();
    offset->Construct(1, 2, 3, 4);
    EXPECT_EQ(offset->get_horizontal(), 3);
    EXPECT_EQ(offset->get_vertical(), 7);
    EXPECT_EQ(offset->ToString()->ToUtf8(), "RectOffset (l:1 r:2 t:3 b:4)");
    // Finalizing clears m_Ptr, so a repeat finds nothing to free and a later read raises an
    // exception instead of touching freed margins.
    offset->Finalize();
    EXPECT_EQ(offset->m_Ptr, nullptr);
    offset->Finalize();  // a second finalization frees nothing
    EXPECT_EQ(RaisedMessage([&] { offset->get_left(); }).rfind("NullReferenceException", 0), 0u);

    ::RectOffset margins;
    margins.left = 5;
    auto* borrowed = orrery::New<FenraEngine::RectOffset>();
    // This form points at margins owned by the caller, here a local variable, so finalizing must
    // neither free them nor clear the pointer. They have to outlive the wrapper's use.
    borrowed->Construct(orrery::String::New("style"), &margins);
    EXPECT_EQ(borrowed->get_left(), 5);
    borrowed->Finalize();
    EXPECT_EQ(borrowed->m_Ptr, &margins) << "the source keeps its margins";
}
}
}
