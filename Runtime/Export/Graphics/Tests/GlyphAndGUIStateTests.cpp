// FenraEngine.CharacterInfo's computed metrics and corners, and the GUI state
// objects kept per control id.

#include <gtest/gtest.h>

#include "Runtime/Export/Core/Events/FenraEvent.h"
#include "Runtime/Export/Core/SystemType.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Export/TextRendering/CharacterInfo.h"
#include "Runtime/Export/Graphics/GUIStateObjects.h"

namespace export_test
{
namespace
{
using FenraEngine::CharacterInfo;
using FenraEngine::Rect;
using FenraEngine::Vector2;

// The rectangles use binary fractions, which floats hold exactly, so the corners can be compared
// without a tolerance. The uv rectangle spans 0.25 to 0.375 across and 0.5 to 0.5625 up. The
// vertex rectangle has a negative height: it starts at the top, 9.75, and runs down to -1.5.
CharacterInfo Glyph(float advance, bool flipped)
{
    CharacterInfo glyph{};
    glyph.uv = Rect(0.25f, 0.5f, 0.125f, 0.0625f);
    glyph.vert = Rect(1.5f, 9.75f, 6.5f, -11.25f);
    glyph.width = advance;
    glyph.flipped = flipped;
    return glyph;
}

// Exact, where the vector operator is approximate.
bool Same(Vector2 a, Vector2 b)
{
    return a.x == b.x && a.y == b.y;
}

// Positive values alone could not tell truncation from rounding down, so the test includes two
// negative ones.
TEST(CharacterInfoTest, MetricsTruncateTowardZero)
{
    EXPECT_EQ(Glyph(7.9f, false).get_advance(), 7);
    // Rounding down would give -1 here.
    EXPECT_EQ(Glyph(-0.5f, false).get_advance(), 0);
    const CharacterInfo glyph = Glyph(7.9f, false);
    EXPECT_EQ(glyph.get_minX(), 1);
    // The right edge is 1.5 + 6.5 = 8.
    EXPECT_EQ(glyph.get_maxX(), 8);
    EXPECT_EQ(glyph.get_maxY(), 9);
    // The sum is -1.5, which truncates to -1, where rounding down would give -2.
    EXPECT_EQ(glyph.get_minY(), -1) << "9.75 - 11.25";
}

// Only two corners trade places: bottom left and top right must be the same for both glyphs. The
// upright corners are also checked against numbers, so a mistake shared by both glyphs would still
// show.
TEST(CharacterInfoTest, AFlippedGlyphSwapsItsBottomRightAndTopLeftCorners)
{
    const CharacterInfo upright = Glyph(1, false);
    const CharacterInfo flipped = Glyph(1, true);
    EXPECT_TRUE(Same(upright.get_uvBottomRight(), Vector2(0.375f, 0.5f)));
    EXPECT_TRUE(Same(upright.get_uvTopLeft(), Vector2(0.25f, 0.5625f)));
    EXPECT_TRUE(Same(flipped.get_uvBottomRight(), upright.get_uvTopLeft()));
    EXPECT_TRUE(Same(flipped.get_uvTopLeft(), upright.get_uvBottomRight()));
    EXPECT_TRUE(Same(flipped.get_uvBottomLeft(), upright.get_uvBottomLeft()));
    EXPECT_TRUE(Same(flipped.get_uvTopRight(), upright.get_uvTopRight()));
    EXPECT_TRUE(Same(upright.get_uvTopRight(), Vector2(0.375f, 0.5625f)));
}

using GUIStateObjectsTest = ManagedApiTest;

// The store holds one object per control id, not one per pair of id and type. The same id and type
// return the same pointer, and asking with another type discards what was there.
TEST_F(GUIStateObjectsTest, AControlKeepsItsObjectWhileTheTypeStaysTheSame)
{
    orrery::ReflectionType* cacheType = FenraEngine::SystemTypeOf<FenraEngine::Events::ArgumentCache>();
    orrery::ReflectionType* callType = FenraEngine::SystemTypeOf<FenraEngine::Events::PersistentCall>();
    orrery::Object* first = FenraEngine::GUIStateObjects::GetStateObject(cacheType, 41);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetClass(), orrery::ClassOf<FenraEngine::Events::ArgumentCache>());
    EXPECT_EQ(FenraEngine::GUIStateObjects::GetStateObject(cacheType, 41), first);
    EXPECT_NE(FenraEngine::GUIStateObjects::GetStateObject(cacheType, 42), first) << "another control";

    orrery::Object* replaced = FenraEngine::GUIStateObjects::GetStateObject(callType, 41);
    EXPECT_EQ(replaced->GetClass(), orrery::ClassOf<FenraEngine::Events::PersistentCall>());
    // Returning to the first type does not bring the first object back, because the request for
    // the other type took its place. A new one is made and kept from then on.
    orrery::Object* again = FenraEngine::GUIStateObjects::GetStateObject(cacheType, 41);
    EXPECT_NE(again, first) << "the other type replaced it";
    EXPECT_EQ(FenraEngine::GUIStateObjects::GetStateObject(cacheType, 41), again);

    // No expectation follows: the step passes if adding null arguments and clearing return
    // normally.
    FenraEngine::DrivenRectTransformTracker tracker{};
    tracker.Add(nullptr, nullptr, 0x7);
    tracker.Clear();
}
}
}
