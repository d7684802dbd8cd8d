// The line renderer component: its script operations and their errors, its
// checks and defaults, the copy-on-write blocks and the serialized form with
// its older layouts.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Graphics/Mesh/LineRenderer/Tests/LineRendererFixture.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
// Adds nothing to the fixture, but gives these tests a suite name of their own. GoogleTest
// requires all tests of a suite to share one fixture class.
class LineRendererTest : public LineRendererFixture
{
};

// Compares whole messages, so a change in the wording of an error makes the count drop to 0.
int CountMessage(const LogCapture& log, const std::string& text)
{
    int count = 0;
    for (const LogCapture::Entry& entry : log.GetEntries())
        count += entry.message == text ? 1 : 0;
    return count;
}

// Returns a copy, which later edits to the renderer don't change.
std::vector<Vector3f> Positions(const LineRenderer& renderer)
{
    return std::vector<Vector3f>(renderer.GetPositions().begin(), renderer.GetPositions().end());
}

// A LineParameters record as the first versions stored it: the current
// fields, then two widths and two packed colours, with a first-version gradient.
struct LegacyLineParameters
{
    float widthMultiplier = 1.0f;
    int32_t numCornerVertices = 3;
    float startWidth = 0.5f;
    float endWidth = 2.0f;
    // Low byte first, this is r 255, g 0, b 0, a 255: opaque red.
    PackedColorRGBA startColor{0xFF0000FFu};
    // Low byte first, this is r 0, g 255, b 0, a 128: green at about half alpha.
    PackedColorRGBA endColor{0x8000FF00u};

    // Gives the same type name as the current record, so the stored form differs from it only in
    // version and fields.
    static const char* GetTypeString() { return "LineParameters"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Marks the stored record as version 1, from which the reader can tell that the widths and
        // colours need converting.
        transfer.SetVersion(1);
        transfer.Transfer(widthMultiplier, "widthMultiplier");
        transfer.Transfer(numCornerVertices, "numCornerVertices");
        transfer.Transfer(startWidth, "startWidth");
        transfer.Transfer(endWidth, "endWidth");
        // The quoted names are what ends up in the stored form. The members' own names play no
        // part, so they may differ as they do here.
        transfer.Transfer(startColor, "m_StartColor");
        transfer.Transfer(endColor, "m_EndColor");
    }
};

// A first-version gradient alone: packed keys.
struct LegacyGradient
{
    PackedColorRGBA keys[8];
    static const char* GetTypeString() { return "Gradient"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The keys are stored as eight separately named fields, not as an array.
        static constexpr const char* kNames[] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
        transfer.SetVersion(1);
        for (int i = 0; i < 8; ++i)
            transfer.Transfer(keys[i], kNames[i]);
    }
};

// Lets a gradient be read as a whole record: it hands its transfer straight to the gradient's own,
// so the keys are looked up at the top of the record and not under a further name.
struct GradientHolder
{
    Gradient gradient;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        SerializeTraits<Gradient>::Transfer(gradient, transfer);
    }
};
} // namespace

TEST_F(LineRendererTest, PositionCountsGrowWithZerosAndRefuseNegativeValues)
{
    LineRenderer& line = MakeLine({{1, 2, 3}, {4, 5, 6}});
    // Growing from 2 to 5 keeps the first two points and fills the places 2 to 4 with zeros.
    line.SetPositionCount(5);
    const std::vector<Vector3f> grown = Positions(line);
    ASSERT_EQ(grown.size(), 5u);
    EXPECT_EQ(grown[1], Vector3f(4, 5, 6));
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(grown[i], Vector3f(0, 0, 0));

    // Created after the growth, so the entries counted below come from the negative call alone.
    LogCapture log;
    line.SetPositionCount(-3);
    EXPECT_EQ(CountMessage(log, "LineRenderer.SetPositionsCount: Vertex count can't be set to negative value!"), 1);
    EXPECT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].instanceID, line.GetInstanceID());
    // The negative count is reported and then treated as 0: the five points are gone, not kept.
    EXPECT_EQ(line.GetPositionCount(), 0);
}

TEST_F(LineRendererTest, ArraysOverwriteAndCopyNoMoreThanTheCountAndTheirLength)
{
    LineRenderer& line = MakeLine({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    std::vector<Vector3f> ten;
    for (int i = 0; i < 10; ++i)
        ten.emplace_back(float(i), 7, 0);
    // Ten points are offered to a line of four. The count stays, and the first four are
    // overwritten; y 7 tells new points from old ones.
    line.SetPositions(ten.data(), 10);
    ASSERT_EQ(line.GetPositionCount(), 4);
    EXPECT_EQ(line.GetPosition(3), Vector3f(3, 7, 0));

    LogCapture log;
    Vector3f two[2];
    // A short buffer is reported but still filled: the two points that fit are copied and the
    // return value is the number copied.
    EXPECT_EQ(line.GetPositions(two, 2), 2);
    EXPECT_EQ(two[1], Vector3f(1, 7, 0));
    EXPECT_EQ(CountMessage(log, "LineRenderer.GetPositions array is too small!"), 1);

    // Four points have the indices 0 to 3, so 4 is the first one outside.
    line.SetPosition(4, Vector3f(9, 9, 9));
    EXPECT_EQ(CountMessage(log, "LineRenderer.SetPosition index out of bounds!"), 1);
    // A read outside the range gives the zero vector along with its message.
    EXPECT_EQ(line.GetPosition(-1), Vector3f(0, 0, 0));
    EXPECT_EQ(CountMessage(log, "LineRenderer.GetPosition index out of bounds!"), 1);
    // The refused write has left the last point as it was.
    EXPECT_EQ(Positions(line)[3], Vector3f(3, 7, 0));
}

TEST_F(LineRendererTest, CheckConsistencyClampsRoundVerticesAndRefusesNonPositiveWidths)
{
    LineRenderer& line = MakeLine({});
    // NaN compares false with everything, so a test for "less than zero" would let it through. It
    // has to end at 0 like the negative width.
    const float widths[] = {-1.0f, NAN, 0.0f};
    for (float width : widths)
    {
        LineParameters& parameters = line.GetWritableParameters();
        // Set again in each pass, because the check of the pass before has already clamped these
        // values.
        parameters.numCornerVertices = 100;
        parameters.numCapVertices = -5;
        parameters.widthMultiplier = width;
        line.CheckConsistency();
        // Round vertices are kept between 0 and 90: 100 comes down to 90 and -5 comes up to 0.
        EXPECT_EQ(line.GetParameters().numCornerVertices, 90);
        EXPECT_EQ(line.GetParameters().numCapVertices, 0);
        EXPECT_EQ(line.GetParameters().widthMultiplier, 0.0f);
    }
}

TEST_F(LineRendererTest, ResetToDefaultsLeavesTwoPointsInWorldSpace)
{
    // The line starts far from the defaults in its points, space, loop and caps, so a field that
    // the reset forgets is noticed.
    std::vector<Vector3f> fifty(50, Vector3f(1, 1, 1));
    LineRenderer& line = MakeLine(fifty, false);
    line.SetLoop(true);
    line.GetWritableParameters().numCapVertices = 4;
    line.ResetToDefaults();
    EXPECT_EQ(Positions(line), (std::vector<Vector3f>{{0, 0, 0}, {0, 0, 1}}));
    EXPECT_TRUE(line.GetUseWorldSpace());
    EXPECT_FALSE(line.GetLoop());
    EXPECT_EQ(line.GetParameters().numCapVertices, 0);
    // A single key of value 1 makes the width constant along the line and leaves its size to the
    // multiplier.
    ASSERT_EQ(line.GetParameters().widthCurve.GetKeyCount(), 1);
    EXPECT_EQ(line.GetParameters().widthCurve.GetKey(0).value, 1.0f);
}

TEST_F(LineRendererTest, AnEditWhileAJobHoldsTheBlocksGivesTheRendererPrivateCopies)
{
    LineRenderer& line = MakeLine({{0, 0, 0}, {1, 0, 0}});
    LinePositions* snapshot = line.GetPositionsBlock();
    LineParametersBlock* style = line.GetParametersBlock();
    // What a geometry job takes.
    snapshot->AddRef();
    // The renderer is now one of two holders of each block, and that is what makes the next edit
    // copy instead of writing in place.
    style->AddRef();
    line.SetPosition(1, Vector3f(5, 0, 0));
    line.GetWritableParameters().widthMultiplier = 3.0f;
    EXPECT_NE(line.GetPositionsBlock(), snapshot);
    EXPECT_NE(line.GetParametersBlock(), style);
    // The job's view must not change under it: the old block keeps the point and the width from
    // before the edit.
    EXPECT_EQ(snapshot->Get()[1], Vector3f(1, 0, 0));
    EXPECT_EQ(style->Get().widthMultiplier, 1.0f);
    EXPECT_EQ(line.GetPosition(1), Vector3f(5, 0, 0));
    // The renderer let go of the old blocks: the job is their last holder.
    EXPECT_EQ(snapshot->GetRefCount(), 1);
    EXPECT_EQ(style->GetRefCount(), 1);
    // These are the last references, so neither block may be used after this.
    snapshot->Release();
    style->Release();

    // With no other holder the edit is in place.
    LinePositions* own = line.GetPositionsBlock();
    // Here the count is 1. The write goes into the same block, and its address stays the same.
    line.SetPosition(0, Vector3f(2, 0, 0));
    EXPECT_EQ(line.GetPositionsBlock(), own);
}

TEST_F(LineRendererTest, StyleSettersOfTheScriptsAdjustTheCurveAndTheGradientEnds)
{
    LineRenderer& line = MakeLine({{0, 0, 0}, {1, 0, 0}});
    LineParameters& parameters = line.GetWritableParameters();
    // Set before the widths, because the setters store a width divided by the multiplier: 1 / 2 =
    // 0.5 at the start and 3 / 2 = 1.5 at the end.
    parameters.widthMultiplier = 2.0f;
    parameters.SetStartWidth(1.0f);
    parameters.SetEndWidth(3.0f);
    ASSERT_EQ(parameters.widthCurve.GetKeyCount(), 2);
    EXPECT_EQ(parameters.widthCurve.GetKey(0).value, 0.5f);
    EXPECT_EQ(parameters.widthCurve.GetKey(1).time, 1.0f);
    EXPECT_EQ(parameters.widthCurve.GetKey(1).value, 1.5f);

    // With one key of each kind there is no separate end key, so setting the end colour has to
    // make a second one.
    parameters.colorGradient.m_NumColorKeys = 1;
    parameters.colorGradient.m_NumAlphaKeys = 1;
    // Channels are clamped to 0..1 and rounded to 8 bits: 2 becomes 1, -1 becomes 0, and 0.5 * 255
    // = 127.5 becomes 128, which is read back as 128 / 255.
    parameters.SetStartColor(ColorRGBAf(2.0f, 0.5f, -1.0f, 1.0f));
    parameters.SetEndColor(ColorRGBAf(0, 0, 1, 0.25f));
    const Gradient& gradient = parameters.colorGradient;
    EXPECT_EQ(gradient.m_Keys[0].r, 1.0f);
    EXPECT_EQ(gradient.m_Keys[0].g, 128.0f / 255.0f);
    EXPECT_EQ(gradient.m_Keys[0].b, 0.0f);
    EXPECT_EQ(gradient.m_NumColorKeys, 2);
    // Key times are 16-bit, with 65535 at the far end of the line.
    EXPECT_EQ(gradient.m_ColorTimes[1], 65535);
    EXPECT_EQ(gradient.m_Keys[1].b, 1.0f);
    // 0.25 * 255 = 63.75 rounds to 64.
    EXPECT_EQ(gradient.m_Keys[1].a, 64.0f / 255.0f);
}

TEST_F(LineRendererTest, TheSerializedFormRoundTripsAndReadsTheOldWorldSpaceName)
{
    LineRenderer& source = MakeLine({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, false);
    source.SetLoop(true);
    LineParameters& style = source.GetWritableParameters();
    // The values from here on differ from those of a new line, so a field lost on the way would
    // show in the copy.
    style.widthMultiplier = 0.25f;
    style.numCornerVertices = 4;
    style.textureMode = kLineRepeatEachSegment;
    style.generateLightingData = true;
    style.colorGradient.m_Keys[0] = ColorRGBAf(0.5f, 0, 0, 1);
    StoredForm stored = StoreObject(source);
    EXPECT_FALSE(stored.tree.Root().FindByPath("m_Parameters").IsEmpty());

    LineRenderer& copy = MakeLine({});
    StreamReadObject(stored, copy);
    EXPECT_EQ(Positions(copy), Positions(source));
    EXPECT_FALSE(copy.GetUseWorldSpace());
    EXPECT_TRUE(copy.GetLoop());
    EXPECT_EQ(copy.GetParameters().widthMultiplier, 0.25f);
    EXPECT_EQ(copy.GetParameters().numCornerVertices, 4);
    EXPECT_EQ(copy.GetParameters().textureMode, kLineRepeatEachSegment);
    EXPECT_TRUE(copy.GetParameters().generateLightingData);
    // The comparison is exact: a gradient stored with 8-bit channels would give back 128 / 255 and
    // not 0.5.
    EXPECT_EQ(copy.GetParameters().colorGradient.m_Keys[0].r, 0.5f);

    // Older files call the flag "m_WorldSpace".
    TypeTreeCursor flag = stored.tree.Root().FindByPath("m_UseWorldSpace");
    ASSERT_FALSE(flag.IsEmpty());
    // Changes only the name in the tree. The stored data keep their layout, as in a file written
    // under the old name.
    stored.tree.SetName(flag, "m_WorldSpace");
    LineRenderer& renamed = MakeLine({});
    // The stored tree no longer matches the current one, so this read goes through the converting
    // path, which finds fields by name.
    ConvertingReadObject(stored, renamed);
    EXPECT_FALSE(renamed.GetUseWorldSpace());
    EXPECT_EQ(Positions(renamed), Positions(source));
    // Fields other than the renamed one must still be found.
    EXPECT_EQ(renamed.GetParameters().numCornerVertices, 4);
}

TEST_F(LineRendererTest, FirstVersionParametersBecomeAMultiplierWithACurveAndAGradient)
{
    struct Case
    {
        float start;
        float end;
        float multiplier;
        float startKey;
        float endKey;
    };
    // When the larger width is above 1 it becomes the multiplier and both widths are divided by
    // it: 0.5 and 2 give 2 with keys 0.25 and 1. Below that the multiplier stays 1 and the widths
    // become the keys unchanged.
    const Case cases[] = {{0.5f, 2.0f, 2.0f, 0.25f, 1.0f}, {0.2f, 0.4f, 1.0f, 0.2f, 0.4f}};
    for (const Case& c : cases)
    {
        LegacyLineParameters legacy;
        legacy.startWidth = c.start;
        legacy.endWidth = c.end;
        StoredForm stored = StoreRecord(legacy, "LineParameters");
        LineParameters read(kMemTest);
        ConvertingReadRecord(stored, read, "LineParameters");
        EXPECT_EQ(read.widthMultiplier, c.multiplier);
        EXPECT_EQ(read.numCornerVertices, 3);
        ASSERT_EQ(read.widthCurve.GetKeyCount(), 2);
        EXPECT_EQ(read.widthCurve.GetKey(0).time, 0.0f);
        // Multiplier times key gives the old width back: 2 * 0.25 = 0.5.
        EXPECT_FLOAT_EQ(read.widthCurve.GetKey(0).value, c.startKey);
        EXPECT_EQ(read.widthCurve.GetKey(1).time, 1.0f);
        EXPECT_FLOAT_EQ(read.widthCurve.GetKey(1).value, c.endKey);
        // Start red, end green at half alpha: the packed bytes run r, g, b, a from the low one.
        const Gradient& gradient = read.colorGradient;
        EXPECT_EQ(gradient.m_Keys[0].r, 1.0f);
        EXPECT_EQ(gradient.m_Keys[0].a, 1.0f);
        EXPECT_EQ(gradient.m_Keys[1].g, 1.0f);
        EXPECT_EQ(gradient.m_Keys[1].a, 128.0f / 255.0f);
        EXPECT_EQ(gradient.m_AlphaTimes[1], 65535);
    }

    LegacyGradient packed;
    // Low byte first: r 0x00, g 0x80, b 0xFF, a 0x40. The four bytes all differ, so a swapped
    // channel order can't pass.
    packed.keys[0].rgba = 0x40FF8000u;
    StoredForm stored = StoreRecord(packed, "Gradient");
    GradientHolder holder;
    ConvertingReadRecord(stored, holder, "Gradient");
    EXPECT_EQ(holder.gradient.m_Keys[0].r, 0.0f);
    EXPECT_EQ(holder.gradient.m_Keys[0].g, 128.0f / 255.0f);
    EXPECT_EQ(holder.gradient.m_Keys[0].b, 1.0f);
    EXPECT_EQ(holder.gradient.m_Keys[0].a, 64.0f / 255.0f);
}
