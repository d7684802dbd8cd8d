// Clip samples and start/stop tables moved into value arrays through a clip's
// index maps (positions, quaternion and Euler rotations, scales, floats,
// integers and object references; defaults, unbound flags and filters), and
// skeleton poses filled from and written to value arrays.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Director/SkeletonPose.h"
#include "Runtime/Animation/Director/ValueBindings.h"

namespace kinetra_test
{
namespace
{
using namespace kinetra;
using math::float3;
using math::float4;
using math::xform;

// Two positions, two rotations, one scale, two floats and two integers.
struct Layout
{
    // The constant, the arrays and the mask are all created from this allocator and the struct
    // frees none of them itself, so they must not be used after the Layout is gone.
    memory::ChainedAllocator allocator{kMemAnimation};
    ValueArrayConstant* constant;
    ValueArray* values;
    ValueArray* defaults;
    ValueArrayMask* mask;

    Layout()
    {
        const uint32_t types[] = {kValueTypePosition, kValueTypePosition, kValueTypeQuaternion, kValueTypeQuaternion,
                                  kValueTypeScale,    kValueTypeFloat,    kValueTypeFloat,      kValueTypeInt,
                                  kValueTypeInt};
        // The nine entries start without a type and are filled in just below. That has to happen
        // before the arrays are created, because the constant describes what they hold.
        constant = CreateValueArrayConstant(kValueTypeUnset, 9, allocator);
        // Where each entry sits among the values of its own type: entry 3 is the second
        // quaternion, so it has index 1 and lives in m_QuaternionValues[1]; entry 8 is the second
        // integer, m_IntValues[1].
        const uint32_t indexOfType[] = {0, 1, 0, 1, 0, 0, 1, 0, 1};
        for (uint32_t i = 0; i < 9; ++i)
            constant->m_ValueArray[i] = ValueConstant{100 + i, types[i], indexOfType[i]};
        values = CreateValueArray(*constant, allocator);
        defaults = CreateValueArray(*constant, allocator);
        mask = CreateValueArrayMask(*constant, allocator);
        // Position 1 and float 1 have no curve in the maps below, so these defaults surface in the
        // results. Integer 1 is bound to curve 15, so its default 5 must not show up.
        defaults->m_PositionValues[1] = float3{7, 8, 9, 0};
        defaults->m_FloatValues[1] = 42.0f;
        defaults->m_IntValues[1] = 5;
    }
};

// Curves: 0-2 position 0, 3-6 rotation 0 (quaternion), 7-9 rotation 1 (Euler), 10-12 scale,
// 13 float 0, 14 integer 0, 15 object reference of integer 1.
constexpr int16_t kPositionMap[] = {0, -1};
// Rotation 0 is bound by quaternion curves and rotation 1 by Euler curves; the two maps mirror
// each other, with -1 where the other one has the binding.
constexpr int16_t kQuaternionMap[] = {3, -1};
constexpr int16_t kEulerMap[] = {-1, 7};
constexpr int16_t kEulerOrder[] = {0, 0};
constexpr int16_t kScaleMap[] = {10};
constexpr int16_t kFloatMap[] = {13, -1};
constexpr int16_t kDiscreteMap[] = {14, 15};
// Integer 0 takes its curve value directly, while integer 1 uses its curve value as an index into
// the object reference table.
constexpr int16_t kIsReference[] = {0, 1};

// The maps have static storage, so the returned struct can hold plain pointers to them. The
// reference table belongs to the caller and must live as long as the bindings are used.
ClipBindings Bindings(const uint8_t* table = nullptr, uint64_t tableSize = 0)
{
    ClipBindings b;
    b.m_PositionMap = kPositionMap;
    b.m_QuaternionMap = kQuaternionMap;
    b.m_EulerMap = kEulerMap;
    b.m_EulerOrderMap = kEulerOrder;
    b.m_ScaleMap = kScaleMap;
    b.m_FloatMap = kFloatMap;
    b.m_DiscreteMap = kDiscreteMap;
    b.m_DiscreteIsObjectReference = kIsReference;
    b.m_ObjectReferenceTable = table;
    b.m_ObjectReferenceTableSize = tableSize;
    return b;
}

TEST(ValueBindingsTest, EulerCurvesFollowTheRotationOrderTable)
{
    struct Case
    {
        float x, y, z;
        int order;
        float4 expected;
    };
    // Half of 90 degrees is 45, whose sine and cosine are both 0.7071, so a quarter turn about x
    // is (h, 0, 0, h).
    const float h = 0.70710678f;
    // A turn about one axis is the same in every composition order, so these cases check the axis
    // and the half angle. Order 7 lies past the six rows looped over below and must still give the
    // plain x turn.
    for (const Case& c : {Case{90, 0, 0, 0, {h, 0, 0, h}}, Case{0, 90, 0, 0, {0, h, 0, h}}, Case{0, 0, 90, 0, {0, 0, h, h}},
                          Case{0, 90, 0, 2, {0, h, 0, h}}, Case{90, 0, 0, 2, {h, 0, 0, h}}, Case{90, 0, 0, 7, {h, 0, 0, h}}})
    {
        const float4 q = EulerDegreesToQuaternion(c.x, c.y, c.z, c.order);
        EXPECT_NEAR(q.x, c.expected.x, 1e-4f) << c.x << " " << c.y << " " << c.z << " row " << c.order;
        EXPECT_NEAR(q.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(q.z, c.expected.z, 1e-4f);
        EXPECT_NEAR(q.w, c.expected.w, 1e-4f);
    }
    // Three axes: the rows compose them in different orders, each a unit rotation.
    for (int row = 0; row < 6; ++row)
    {
        const float4 q = EulerDegreesToQuaternion(30, 40, 50, row);
        EXPECT_NEAR(math::Dot(q, q), 1.0f, 1e-4f) << row;
        if (row > 0)
        {
            // The absolute value is needed because q and -q are the same rotation. A dot product
            // below 0.9999 shows that the row differs from row 0; the other rows are not compared
            // with one another.
            EXPECT_LT(std::fabs(math::Dot(q, EulerDegreesToQuaternion(30, 40, 50, 0))), 0.9999f) << row;
        }
    }
}

TEST(ValueBindingsTest, ClipSamplesReachTheirValuesAndUnboundOnesTakeTheDefaults)
{
    Layout layout;
    // Object-reference entries 8 bytes apart: curve value 2.9 reads byte 16.
    const int32_t table[] = {11, 0, 22, 0, 33, 0};
    // By curve: position (1, 2, 3), an all-zero quaternion, Euler (0, 90, 0), scale 2, float 0.5,
    // integer -3.7 and reference index 2.9.
    float samples[16] = {1, 2, 3, 0, 0, 0, 0, 0, 90, 0, 2, 2, 2, 0.5f, -3.7f, 2.9f};
    clip::ClipOutput output{samples};
    const ClipBindings bindings = Bindings(reinterpret_cast<const uint8_t*>(table), sizeof(table));
    ClipToValues(layout.defaults, output, bindings, 8, *layout.values, *layout.mask, false, nullptr);

    ValueArray& v = *layout.values;
    ValueArrayMask& m = *layout.mask;
    EXPECT_EQ(v.m_PositionValues[0].z, 3.0f);
    EXPECT_TRUE(m.m_PositionValues[0]);
    EXPECT_EQ(v.m_PositionValues[1].x, 7.0f) << "an unbound position takes the default";
    EXPECT_FALSE(m.m_PositionValues[1]);
    EXPECT_EQ(v.m_QuaternionValues[0].w, 1.0f) << "a zero quaternion is the identity";
    EXPECT_NEAR(v.m_QuaternionValues[1].y, 0.70710678f, 1e-4f) << "Euler (0, 90, 0)";
    EXPECT_EQ(v.m_ScaleValues[0].y, 2.0f);
    EXPECT_EQ(v.m_FloatValues[0], 0.5f);
    EXPECT_EQ(v.m_FloatValues[1], 42.0f);
    EXPECT_EQ(v.m_IntValues[0], -3) << "toward zero";
    // The index 2.9 is cut to 2, and 2 * 8 = byte 16 holds table[4], which is 33.
    EXPECT_EQ(v.m_IntValues[1], 33);
    EXPECT_TRUE(m.m_IntValues[1]);

    // A curve value past the table reads no reference; the unbound flag marks what the clip lacks.
    samples[15] = 40.0f;
    // Entry 40 would start at byte 320 of a 24-byte table. The same arrays are filled again, so
    // the 33 left by the first call has to be overwritten with 0.
    ClipToValues(layout.defaults, output, bindings, 8, *layout.values, *layout.mask, true, nullptr);
    EXPECT_EQ(v.m_IntValues[1], 0);
    EXPECT_TRUE(m.m_PositionValues[1]);
    EXPECT_TRUE(m.m_FloatValues[1]);
}

TEST(ValueBindingsTest, AFilterLimitsWhatIsWrittenButNotTheIntegers)
{
    Layout layout;
    float samples[16] = {1, 2, 3, 0, 0, 0, 1, 0, 0, 0, 2, 2, 2, 0.5f, 6.0f, 0};
    clip::ClipOutput output{samples};
    ValueArrayMask* filter = CreateValueArrayMask(*layout.constant, layout.allocator);
    // Float 0 is the one value the filter lets through; the other flags are expected to start
    // clear, which the position checks below rely on.
    filter->m_FloatValues[0] = true;
    ClipToValues(layout.defaults, output, Bindings(), 8, *layout.values, *layout.mask, false, filter);
    EXPECT_EQ(layout.values->m_PositionValues[0].x, 0.0f);
    EXPECT_FALSE(layout.mask->m_PositionValues[0]);
    EXPECT_EQ(layout.values->m_FloatValues[0], 0.5f);
    // The filter's flag for integer 0 was not set, yet the curve value 6 arrives.
    EXPECT_EQ(layout.values->m_IntValues[0], 6);

    // Floats only, and one transform's triple.
    Layout other;
    // A fresh Layout, so that a position or scale written by mistake would show against its
    // starting value.
    ClipFloatsToValues(nullptr, output, Bindings(), *other.values, *other.mask, false, nullptr);
    EXPECT_EQ(other.values->m_FloatValues[0], 0.5f);
    EXPECT_EQ(other.values->m_PositionValues[0].x, 0.0f);
    ClipTQSToValues(0, -1, 0, other.defaults, output, Bindings(), *other.values, *other.mask, false);
    EXPECT_EQ(other.values->m_PositionValues[0].x, 1.0f);
    EXPECT_EQ(other.values->m_ScaleValues[0].x, 2.0f);
    // The clip does have curves 3 to 6 for rotation 0; its mask stays clear because the triple
    // passes -1 as the rotation index.
    EXPECT_FALSE(other.mask->m_QuaternionValues[0]);
}

TEST(ValueBindingsTest, TheStartStopTableGivesStartStopAndReferenceValues)
{
    Layout start, stop, reference;
    clip::ValueDelta deltas[16];
    // Curve i starts at i and stops at i + 0.5, so every expected value below names the curve it
    // came from: 13.5 is the stop value of curve 13.
    for (int i = 0; i < 16; ++i)
        deltas[i] = {float(i), float(i) + 0.5f};
    ClipDeltaTable table{16, deltas, 0, nullptr};
    ClipDeltaToValues(table, Bindings(), nullptr, *start.values, *stop.values, *reference.values);
    EXPECT_EQ(start.values->m_PositionValues[0].y, 1.0f);
    EXPECT_EQ(stop.values->m_PositionValues[0].y, 1.5f);
    EXPECT_EQ(reference.values->m_PositionValues[0].y, 1.0f) << "without a reference pose the start values";
    EXPECT_EQ(start.values->m_QuaternionValues[0].x, 3.0f) << "quaternion curves are not normalised";
    EXPECT_EQ(stop.values->m_FloatValues[0], 13.5f);
    EXPECT_EQ(start.values->m_PositionValues[1].x, 0.0f) << "unbound values are skipped";

    float referencePose[16] = {};
    // Curve 13 alone differs from zero, so the -1 expected for float 0 can come neither from the
    // start value 13 nor from an untouched reference.
    referencePose[13] = -1.0f;
    table.m_ReferenceCount = 16;
    table.m_Reference = referencePose;
    ClipDeltaFloatsToValues(table, Bindings(), nullptr, *start.values, *stop.values, *reference.values);
    EXPECT_EQ(reference.values->m_FloatValues[0], -1.0f);

    xform s, e, r;
    ClipDeltaTQS(0, 1, -1, table, Bindings(), nullptr, s, e, r);
    EXPECT_EQ(s.t.x, 0.0f);
    EXPECT_EQ(e.t.z, 2.5f);
    EXPECT_NEAR(s.q.x, EulerDegreesToQuaternion(7, 8, 9, 0).x, 1e-6f) << "rotation 1 from its Euler curves";
    EXPECT_EQ(s.s.x, 1.0f) << "no scale index: identity scale";
    // Position 1 has no curve, the rotation index is absent and scale 0 starts at curve 10, where
    // the reference pose holds 0.
    ClipDeltaTQS(1, -1, 0, table, Bindings(), nullptr, s, e, r);
    EXPECT_EQ(s.t.x, 0.0f) << "an unbound position is identity";
    EXPECT_EQ(s.q.w, 1.0f);
    EXPECT_EQ(r.s.x, 0.0f) << "the scale's reference value";

    // A table shorter than the maps reach reads nothing past its end.
    ClipDeltaTable shortTable{12, deltas, 0, nullptr};
    // With 12 entries the last curve is 11. Scale 0 needs curves 10 to 12 and float 0 needs curve
    // 13, so neither can be read in full, and the scale stays 1 instead of taking the 10 of curve
    // 10.
    Layout shortStart, shortStop, shortReference;
    ClipDeltaToValues(shortTable, Bindings(), nullptr, *shortStart.values, *shortStop.values, *shortReference.values);
    EXPECT_EQ(shortStart.values->m_FloatValues[0], 0.0f);
    EXPECT_EQ(shortStart.values->m_ScaleValues[0].x, 1.0f);
}

// A chain of three nodes 0 - 1 - 2 and a side node 3 under 0.
struct Chain
{
    // Members are initialised in the order of declaration, so the allocator has to stay ahead of
    // the skeleton and the poses that are created from it.
    memory::ChainedAllocator allocator{kMemAnimation};
    skeleton::Skeleton* skeleton = skeleton::CreateSkeleton(4, 0, allocator);
    skeleton::SkeletonPose* defaults = skeleton::CreateSkeletonPose(*skeleton, allocator);
    skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose(*skeleton, allocator);
    Layout layout;
    // One triple of position, rotation and scale index for each node, -1 for a part without a
    // value. Node 1 takes position 1 and scale 0; node 3 takes nothing.
    TQSIndices triples[4] = {{0, 0, -1}, {1, -1, 0}, {-1, 1, -1}, {-1, -1, -1}};

    Chain()
    {
        const int32_t parents[] = {-1, 0, 1, 0};
        for (uint32_t i = 0; i < 4; ++i)
        {
            skeleton->m_Node[i].m_ParentId = parents[i];
            defaults->m_X[i].t = float3{0, float(i), 0, 0};
            // The pose starts at -1, which neither the defaults nor the values contain, so a node
            // that was not written can be told apart.
            pose->m_X[i].t = float3{-1, -1, -1, 0};
        }
        layout.values->m_PositionValues[0] = float3{5, 0, 0, 0};
        layout.values->m_PositionValues[1] = float3{6, 0, 0, 0};
        layout.values->m_ScaleValues[0] = float3{2, 2, 2, 0};
    }
};

TEST(ValueBindingsTest, SkeletonPosesComeFromValuesAndGoBack)
{
    Chain chain;
    // Node 3 is the one whose entry is not -1, and the one that must be left out. The last
    // argument of the call starts the fill at node 1.
    const int32_t exclusions[] = {-1, -1, -1, 0};
    SkeletonPoseFromValues(*chain.skeleton, *chain.defaults, *chain.layout.values, chain.triples, *chain.pose,
                           exclusions, 1);
    EXPECT_EQ(chain.pose->m_X[0].t.x, -1.0f) << "from node 1 on";
    EXPECT_EQ(chain.pose->m_X[1].t.x, 6.0f);
    EXPECT_EQ(chain.pose->m_X[1].s.x, 2.0f);
    EXPECT_EQ(chain.pose->m_X[2].t.y, 2.0f) << "no position index: the default";
    EXPECT_EQ(chain.pose->m_X[3].t.x, -1.0f) << "excluded";

    // The chain 2 -> 0 through a node-to-binding map that is the identity.
    Chain other;
    const int32_t map[] = {0, 1, 2, 3};
    SkeletonChainFromValues(*other.skeleton, *other.defaults, *other.layout.values, other.triples, map, *other.pose, 2, 2);
    EXPECT_EQ(other.pose->m_X[2].t.x, -1.0f) << "node equal to the stop node writes nothing";
    SkeletonChainFromValues(*other.skeleton, *other.defaults, *other.layout.values, other.triples, map, *other.pose, 2, 0);
    EXPECT_EQ(other.pose->m_X[0].t.x, -1.0f) << "the stop node is not filled";
    EXPECT_EQ(other.pose->m_X[1].t.x, 6.0f);
    // A stop node of -1 is the parent of the root, so the walk 2, 1, 0 includes node 0 this time.
    SkeletonChainFromValues(*other.skeleton, *other.defaults, *other.layout.values, other.triples, map, *other.pose, 2, -1);
    EXPECT_EQ(other.pose->m_X[0].t.x, 5.0f) << "through the root";
    EXPECT_EQ(other.pose->m_X[3].t.x, -1.0f) << "off the chain";

    other.pose->m_X[1].t = float3{9, 9, 9, 0};
    other.pose->m_X[0].q = float4{0, 1, 0, 0};
    SkeletonChainToValues(*other.skeleton, *other.pose, other.triples, map, *other.layout.values, 1, -1);
    EXPECT_EQ(other.layout.values->m_PositionValues[1].x, 9.0f);
    EXPECT_EQ(other.layout.values->m_QuaternionValues[0].y, 1.0f);
    // Node 2 is not on the chain from node 1 to the root, so its rotation reaches the values
    // through the whole-pose call below.
    other.pose->m_X[2].q = float4{1, 0, 0, 0};
    SkeletonPoseToValues(4, *other.pose, other.triples, *other.layout.values);
    EXPECT_EQ(other.layout.values->m_QuaternionValues[1].x, 1.0f);
}
}
}
