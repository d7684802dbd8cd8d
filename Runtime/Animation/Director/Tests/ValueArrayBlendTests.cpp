// Blending value arrays: a mixer's accumulation and defaults, layers over the
// layers below, and values made relative to a reference.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>
#include <utility>

#include "Runtime/Animation/Director/ValueArrayBlend.h"
#include "Runtime/Objects/Transform/TransformRotationStore.h"

namespace kinetra_test
{
namespace
{
using namespace kinetra;
using kinetra::math::float3;
using kinetra::math::float4;

// One value of each blended kind, with a source, a destination, defaults and their masks.
class ValueArrayBlendTest : public ::testing::Test
{
protected:
    ValueArrayBlendTest()
    {
        // The five values are created without a type and then given one kind each, which has to
        // happen before the arrays below are created from this layout. Each kind's array therefore
        // has a single entry, and the tests address it as index 0.
        constant = CreateValueArrayConstant(kValueTypeUnset, 5, allocator);
        const uint32_t types[] = {kValueTypePosition, kValueTypeQuaternion, kValueTypeScale, kValueTypeFloat, kValueTypeInt};
        for (uint32_t i = 0; i < 5; ++i)
            constant->m_ValueArray[i] = ValueConstant{i, types[i], 0};
        src = CreateValueArray(*constant, allocator);
        other = CreateValueArray(*constant, allocator);
        dst = CreateValueArray(*constant, allocator);
        defaults = CreateValueArray(*constant, allocator);
        srcMask = CreateValueArrayMask(*constant, allocator);
        written = CreateValueArrayMask(*constant, allocator);
        weights = CreateValueArrayWeight(*constant, allocator);
        // The source mask starts full so that a test only has to clear what its source lacks. The
        // written mask and the weights stay as created, unwritten and zero, which is the state an
        // accumulation starts from.
        ValueArrayMaskFill(*srcMask, true);
    }

    // A unit quaternion for a turn about y by an angle in radians; x and z stay 0, so the tests
    // look at y and w.
    static float4 Rotation(float angle)
    {
        return float4{0.0f, std::sin(angle / 2), 0.0f, std::cos(angle / 2)};
    }

    // Two outputs of one layout, for a blend played two ways.
    struct PairOutputs
    {
        PairOutputs(const ValueArrayConstant& layout, memory::ChainedAllocator& allocator) : allocator(allocator)
        {
            for (int k = 0; k < 2; ++k)
            {
                values[k] = CreateValueArray(layout, allocator);
                masks[k] = CreateValueArrayMask(layout, allocator);
                sums[k] = CreateValueArrayWeight(layout, allocator);
            }
        }
        // Returns the arrays to the allocator they came from, which is held by reference and has
        // to outlive this object.
        ~PairOutputs()
        {
            for (int k = 0; k < 2; ++k)
            {
                DestroyValueArray(values[k], allocator);
                DestroyValueArrayMask(masks[k], allocator);
                DestroyValueArrayWeight(sums[k], allocator);
            }
        }
        // The arrays are held by plain pointers, so a copy would destroy them a second time.
        PairOutputs(const PairOutputs&) = delete;
        PairOutputs& operator=(const PairOutputs&) = delete;
        // Constness covers the pointers and not the arrays behind them, so a const PairOutputs can
        // still be blended into.
        DenseRotationPairTarget Target(int k) const
        {
            return FindDenseRotationPairTarget(*values[k], *masks[k], *sums[k]);
        }

        memory::ChainedAllocator& allocator;
        ValueArray* values[2];
        ValueArrayMask* masks[2];
        ValueArrayWeight* sums[2];
    };

    memory::ChainedAllocator allocator{kMemAnimation};
    ValueArrayConstant* constant;
    ValueArray* src;
    ValueArray* other;
    ValueArray* dst;
    ValueArray* defaults;
    ValueArrayMask* srcMask;
    ValueArrayMask* written;
    ValueArrayWeight* weights;
};

TEST_F(ValueArrayBlendTest, AMixerSumsItsWeightedInputsAndCompletesThemWithDefaults)
{
    src->m_PositionValues[0] = float3{4, 8, 0, 0};
    src->m_FloatValues[0] = 4.0f;
    other->m_PositionValues[0] = float3{2, 0, 0, 0};
    other->m_FloatValues[0] = 2.0f;
    defaults->m_PositionValues[0] = float3{8, 0, 0, 0};
    defaults->m_FloatValues[0] = 8.0f;
    dst->m_FloatValues[0] = 100.0f;
    // The two calls give x = 4 x 0.25 + 2 x 0.5 = 2 and y = 8 x 0.25 = 2. The 100 in the float is
    // dropped because its written flag is still false; from the second call on, contributions are
    // added.
    ValueArrayAccumulate(*src, *srcMask, *dst, *written, *weights, 0.25f);
    ValueArrayAccumulate(*other, *srcMask, *dst, *written, *weights, 0.5f);
    EXPECT_FLOAT_EQ(dst->m_PositionValues[0].x, 2.0f);
    EXPECT_FLOAT_EQ(dst->m_PositionValues[0].y, 2.0f);
    EXPECT_FLOAT_EQ(dst->m_FloatValues[0], 2.0f) << "the first contribution clears what was there";
    EXPECT_FLOAT_EQ(weights->m_FloatValues[0], 0.75f);
    // The weights come to 0.75, so the defaults fill the missing 0.25: 2 + 0.25 x 8 = 4 for both
    // the position and the float.
    ValueArrayApplyDefaults(defaults, *written, *weights, *dst);
    EXPECT_FLOAT_EQ(dst->m_PositionValues[0].x, 4.0f);
    EXPECT_FLOAT_EQ(dst->m_FloatValues[0], 4.0f);
    // The float-only form does the same on floats alone.
    dst->m_FloatValues[0] = 2.0f;
    // The float is put back to its raw sum of 2 first, since completing the 4 would add the
    // default's share twice. The mask and weight still describe that sum, so the answer is 4
    // again.
    ValueArrayApplyDefaultsFloats(defaults, *written, *weights, *dst);
    EXPECT_FLOAT_EQ(dst->m_FloatValues[0], 4.0f);
}

TEST_F(ValueArrayBlendTest, SamplesAccumulatedThroughTheirCurveMapsSumAsTheValuesTheyWouldWrite)
{
    // Curves: position 0..2, rotation 3..6, scale 7..9, float 10, int 11; the second source has no float curve.
    const float first[] = {1, 2, 3, 0, 0.6f, 0, 0.8f, 2, 2, 2, 5, 3};
    const float second[] = {3, 0, 1, 0, -0.8f, 0, -0.6f, 4, 4, 4, 9, 7};
    // An entry of a map is the first curve of that value in the sample, and -1 says that the clip
    // has no curve for it.
    const int16_t positions[] = {0}, rotations[] = {3}, scales[] = {7}, floats[] = {10}, none[] = {-1}, ints[] = {11};
    ClipBindings firstMap;
    firstMap.m_PositionMap = positions, firstMap.m_QuaternionMap = rotations, firstMap.m_ScaleMap = scales;
    firstMap.m_FloatMap = floats, firstMap.m_DiscreteMap = ints;
    ClipBindings secondMap = firstMap;
    secondMap.m_FloatMap = none;
    ValueArrayAccumulateSamples(first, firstMap, *dst, *written, *weights, 0.25f);
    // The rotations have a dot product of -0.96, so the second is negated before it is added: y =
    // 0.25 x 0.6 + 0.75 x 0.8 = 0.75 and w = 0.25 x 0.8 + 0.75 x 0.6 = 0.65.
    ValueArrayAccumulateSamples(second, secondMap, *dst, *written, *weights, 0.75f);

    // The same sums from value arrays written from the samples and accumulated whole.
    ValueArray* reference = CreateValueArray(*constant, allocator);
    ValueArrayMask* referenceWritten = CreateValueArrayMask(*constant, allocator);
    ValueArrayWeight* referenceWeights = CreateValueArrayWeight(*constant, allocator);
    for (const auto& [samples, weight, hasFloat] : {std::tuple{first, 0.25f, true}, std::tuple{second, 0.75f, false}})
    {
        src->m_PositionValues[0] = float3{samples[0], samples[1], samples[2], 0};
        src->m_QuaternionValues[0] = float4{samples[3], samples[4], samples[5], samples[6]};
        src->m_ScaleValues[0] = float3{samples[7], samples[8], samples[9], 0};
        src->m_FloatValues[0] = samples[10];
        src->m_IntValues[0] = int32_t(samples[11]);
        // Clearing the mask is the value array's way of saying what -1 says in the curve map, so
        // the reference skips the float for the second source too.
        srcMask->m_FloatValues[0] = hasFloat;
        ValueArrayAccumulate(*src, *srcMask, *reference, *referenceWritten, *referenceWeights, weight);
    }
    for (int lane = 0; lane < 4; ++lane)
    {
        // The lanes of a vector lie one after another as floats, so indexing from the address of x
        // reaches them in turn.
        EXPECT_FLOAT_EQ((&dst->m_PositionValues[0].x)[lane], (&reference->m_PositionValues[0].x)[lane]);
        EXPECT_FLOAT_EQ((&dst->m_QuaternionValues[0].x)[lane], (&reference->m_QuaternionValues[0].x)[lane])
            << "the opposite rotation is sign-aligned to the sum";
        EXPECT_FLOAT_EQ((&dst->m_ScaleValues[0].x)[lane], (&reference->m_ScaleValues[0].x)[lane]);
    }
    // A sum is not divided by its weight: 5 x 0.25 stays 1.25, with the 0.25 recorded beside it
    // for the defaults to complete later.
    EXPECT_FLOAT_EQ(dst->m_FloatValues[0], 1.25f) << "only the first source writes the float";
    EXPECT_FLOAT_EQ(weights->m_FloatValues[0], 0.25f);
    EXPECT_FLOAT_EQ(dst->m_FloatValues[0], reference->m_FloatValues[0]);
    EXPECT_EQ(dst->m_IntValues[0], 7) << "the heavier source's int wins";
    EXPECT_EQ(dst->m_IntValues[0], reference->m_IntValues[0]);
    EXPECT_FLOAT_EQ(weights->m_QuaternionValues[0], referenceWeights->m_QuaternionValues[0]);
    EXPECT_TRUE(written->m_PositionValues[0] && written->m_QuaternionValues[0] && written->m_ScaleValues[0] &&
                written->m_FloatValues[0] && written->m_IntValues[0]);
}

TEST_F(ValueArrayBlendTest, DenseRowsAccumulateAsTheSampleInterpolatedBetweenThem)
{
    // Curves as above, the rotation's sign flipping between the rows; each value read from its own lanes.
    const float first[] = {1, 2, 3, 0, 0.6f, 0, 0.8f, 2, 2, 2, 5, 3};
    // The scale differs in each lane of this row, so a lane read from the wrong curve changes the
    // result.
    const float second[] = {3, 0, 1, 0, -0.8f, 0, -0.6f, 4, 6, 8, 9, 7};
    const int16_t positions[] = {0}, rotations[] = {3}, scales[] = {7}, floats[] = {10}, ints[] = {11};
    ClipBindings map;
    map.m_PositionMap = positions, map.m_QuaternionMap = rotations, map.m_ScaleMap = scales;
    map.m_FloatMap = floats, map.m_DiscreteMap = ints;
    // Both ends and a point between: at 0 the first row alone counts, at 1 the second.
    for (const float fraction : {0.0f, 0.25f, 1.0f})
    {
        SCOPED_TRACE(fraction);
        // Only the mask is cleared between rounds. A first contribution replaces the old value and
        // its old weight, so the weight is 0.5 after each round instead of growing.
        ValueArrayMaskClear(*written);
        ValueArrayAccumulateDenseRows(first, second, fraction, map, *dst, *written, *weights, 0.5f);
        float sample[12];
        // Rows are interpolated component by component, with no sign alignment between them. At
        // 0.25 the rotation's y is 0.6 - 0.25 x 1.4 = 0.25 and its w is 0.8 - 0.25 x 1.4 = 0.45;
        // alignment applies to the sum, not to the two rows.
        for (int c = 0; c < 12; ++c)
            sample[c] = first[c] + fraction * (second[c] - first[c]);
        ValueArray* reference = CreateValueArray(*constant, allocator);
        ValueArrayMask* referenceWritten = CreateValueArrayMask(*constant, allocator);
        ValueArrayWeight* referenceWeights = CreateValueArrayWeight(*constant, allocator);
        ValueArrayAccumulateSamples(sample, map, *reference, *referenceWritten, *referenceWeights, 0.5f);
        for (int lane = 0; lane < 3; ++lane)
        {
            EXPECT_FLOAT_EQ((&dst->m_PositionValues[0].x)[lane], (&reference->m_PositionValues[0].x)[lane]);
            EXPECT_FLOAT_EQ((&dst->m_ScaleValues[0].x)[lane], (&reference->m_ScaleValues[0].x)[lane]);
        }
        for (int lane = 0; lane < 4; ++lane)
            EXPECT_FLOAT_EQ((&dst->m_QuaternionValues[0].x)[lane], (&reference->m_QuaternionValues[0].x)[lane]);
        EXPECT_FLOAT_EQ(dst->m_FloatValues[0], reference->m_FloatValues[0]);
        EXPECT_EQ(dst->m_IntValues[0], reference->m_IntValues[0]);
        EXPECT_FLOAT_EQ(weights->m_QuaternionValues[0], 0.5f);
        DestroyValueArray(reference, allocator);
        DestroyValueArrayMask(referenceWritten, allocator);
        DestroyValueArrayWeight(referenceWeights, allocator);
    }
    // Relies on 1.0 being the last fraction of the loop: the second row's z scale of 8 times the
    // weight 0.5.
    EXPECT_FLOAT_EQ(dst->m_ScaleValues[0].z, 4.0f) << "the second row's scale at a full fraction, weighted";
}

TEST_F(ValueArrayBlendTest, ADenseRowPairSumsAsEachRowAccumulatedInTurn)
{
    const float first[] = {1, 2, 3, 0, 0.6f, 0, 0.8f, 2, 2, 2, 5, 3};
    const float second[] = {3, 0, 1, 0, -0.8f, 0, -0.6f, 4, 6, 8, 9, 7};
    const int16_t positions[] = {0}, rotations[] = {3}, scales[] = {7}, floats[] = {10}, ints[] = {11}, none[] = {-1};
    ClipBindings map;
    map.m_PositionMap = positions, map.m_QuaternionMap = rotations, map.m_ScaleMap = scales;
    map.m_FloatMap = floats, map.m_DiscreteMap = ints;
    ClipBindings withoutRotation = map;
    withoutRotation.m_QuaternionMap = none;
    // Both rows rotate; the second has no rotation curve; the first has no rotation map at all.
    ClipBindings withoutRotationMap = map;
    // A null map means the clip has no rotations at all, while the map above exists and marks its
    // one rotation with -1. The pair has to accept either on either side.
    withoutRotationMap.m_QuaternionMap = nullptr;
    for (const auto& [firstMap, secondMap] : {std::pair{map, map}, std::pair{map, withoutRotation},
                                             std::pair{withoutRotationMap, map}})
    {
        ValueArray* reference = CreateValueArray(*constant, allocator);
        ValueArrayMask* referenceWritten = CreateValueArrayMask(*constant, allocator);
        ValueArrayWeight* referenceWeights = CreateValueArrayWeight(*constant, allocator);
        ValueArrayMaskClear(*written);
        // Something written before the pair, which both rows add to.
        for (ValueArray* values : {dst, reference})
            values->m_QuaternionValues[0] = Rotation(0.3f);
        // Both outputs start from the same written rotation with weight 0.2, so the pair must
        // align its rows to a sum that is already there and add to it, not start over.
        written->m_QuaternionValues[0] = referenceWritten->m_QuaternionValues[0] = true;
        weights->m_QuaternionValues[0] = referenceWeights->m_QuaternionValues[0] = 0.2f;
        // The second source plays the same rows in reverse order and at another fraction, so
        // exchanging the sources or their rows would show. The field that says whether the map has
        // every rotation is left at its default here.
        const DenseRowsSource a{first, second, 0.25f, &firstMap, 0.3f}, b{second, first, 0.5f, &secondMap, 0.5f};
        ValueArrayAccumulateDenseRowPair(a, b, *dst, *written, *weights);
        for (const DenseRowsSource& rows : {a, b})
            ValueArrayAccumulateDenseRows(rows.first, rows.second, rows.fraction, *rows.bindings, *reference,
                                          *referenceWritten, *referenceWeights, rows.weight);
        for (int lane = 0; lane < 4; ++lane)
        {
            // Exact equality, not nearness: the pair has to do the same additions in the same
            // order as two calls, because float sums depend on their order.
            EXPECT_EQ((&dst->m_PositionValues[0].x)[lane], (&reference->m_PositionValues[0].x)[lane]);
            EXPECT_EQ((&dst->m_QuaternionValues[0].x)[lane], (&reference->m_QuaternionValues[0].x)[lane]);
        }
        EXPECT_EQ(weights->m_QuaternionValues[0], referenceWeights->m_QuaternionValues[0]);
        EXPECT_EQ(weights->m_PositionValues[0], referenceWeights->m_PositionValues[0]);
        EXPECT_EQ(dst->m_FloatValues[0], reference->m_FloatValues[0]);
        EXPECT_EQ(dst->m_IntValues[0], reference->m_IntValues[0]);
    }
}

// Ten rotations: four at a time where both rows have them, a row without the sixth's curve, the last two alone;
// pairs of maps in curve order, shuffled, and one map both rows share (with every rotation, read without testing
// for rotations a row lacks); weights with and without the default's share, defaults and none.
TEST_F(ValueArrayBlendTest, ADenseRowPairBlendedAtOnceEqualsItsAccumulationThenItsDefaultsBitForBit)
{
    constexpr uint32_t kRotations = 10;
    ValueArrayConstant* layout = CreateValueArrayConstant(kValueTypeQuaternion, kRotations, allocator);
    float rows[4][kRotations * 4];
    for (int row = 0; row < 4; ++row)
        for (uint32_t curve = 0; curve < kRotations * 4; ++curve)
            rows[row][curve] = std::sin(1.7f * float(curve) + 2.3f * float(row)) * (curve % 3 == 0 ? -1.0f : 0.7f);
    // A negative zero equals 0 under == but has other bits, so only the bitwise comparison below
    // can tell whether its sign survives the same way in both forms. In curve order this is the x
    // of the third rotation.
    rows[0][8] = -0.0f;
    int16_t inOrder[kRotations], lacking[kRotations], shuffled[kRotations], reversed[kRotations];
    for (uint32_t i = 0; i < kRotations; ++i)
    {
        inOrder[i] = lacking[i] = int16_t(i * 4);
        // 7 and 10 have no common factor, so i x 7 % 10 reaches each rotation once: 0, 7, 4, 1, 8
        // and so on. Times 4 this gives the first of the rotation's four curves.
        shuffled[i] = int16_t((i * 7 % kRotations) * 4);
        reversed[i] = int16_t((kRotations - 1 - i) * 4);
    }
    // Index 5 lies inside the second group of four (4 to 7), so the gap falls within a group and
    // not in the tail of two.
    lacking[5] = -1;
    struct Maps
    {
        const char* label;
        const int16_t* first;
        const int16_t* second;
    };
    // The first pair is the one with a gap; in the other three both maps have all ten rotations,
    // so the flag passed with the rows is true for them.
    const Maps pairs[] = {{"in order, one lacking a rotation", inOrder, lacking},
                          {"shuffled and reversed", shuffled, reversed},
                          {"one shuffled map for both", shuffled, shuffled},
                          {"one map in order for both", inOrder, inOrder}};
    ValueArray* layoutDefaults = CreateValueArray(*layout, allocator);
    for (uint32_t i = 0; i < kRotations; ++i)
        layoutDefaults->m_QuaternionValues[i] = Rotation(0.4f * float(i) - 1.0f);
    for (const Maps& maps : pairs)
        for (const auto& [firstWeight, secondWeight] : {std::pair{0.4f, 0.6f}, std::pair{0.3f, 0.2f}})
            for (const ValueArray* completing :
                 {static_cast<const ValueArray*>(layoutDefaults), static_cast<const ValueArray*>(nullptr)})
            {
                ClipBindings firstMap, secondMap;
                firstMap.m_QuaternionMap = maps.first;
                secondMap.m_QuaternionMap = maps.second;
                // New outputs for each combination, so neither form sees a sum, mask or weight
                // from the one before. They are destroyed at the end of the loop body.
                const PairOutputs out(*layout, allocator);
                const DenseRowsSource a{rows[0], rows[1], 0.35f, &firstMap, firstWeight,
                                        MapsEveryRotation(firstMap, kRotations)};
                // When both rows use the same curves, b points to the very bindings that a uses,
                // so the map is shared by address as well as by content.
                const DenseRowsSource b{rows[2], rows[3], 0.8f, maps.first == maps.second ? &firstMap : &secondMap,
                                        secondWeight, MapsEveryRotation(secondMap, kRotations)};
                ValueArrayBlendDenseRowPair(a, b, completing, *out.values[0], *out.masks[0], *out.sums[0]);
                ValueArrayAccumulateDenseRowPair(a, b, *out.values[1], *out.masks[1], *out.sums[1]);
                // Called without defaults too, because it then still normalises the written
                // quaternions, and the blend in one step has to end with the same normalised
                // values.
                ValueArrayApplyDefaults(completing, *out.masks[1], *out.sums[1], *out.values[1]);
                for (uint32_t i = 0; i < kRotations; ++i)
                {
                    // Comparing bytes tells 0 from -0, which == would let pass. It also means that
                    // both forms must round alike at each step.
                    EXPECT_EQ(std::memcmp(&out.values[0]->m_QuaternionValues[i],
                                          &out.values[1]->m_QuaternionValues[i],
                                          sizeof(float4)),
                              0)
                        << maps.label << ": rotation " << i << " at weights " << firstWeight << ", " << secondWeight;
                    EXPECT_EQ(out.sums[0]->m_QuaternionValues[i], out.sums[1]->m_QuaternionValues[i])
                        << maps.label << i;
                    EXPECT_EQ(out.masks[0]->m_QuaternionValues[i], out.masks[1]->m_QuaternionValues[i])
                        << maps.label << i;
                }
            }
    DestroyValueArray(layoutDefaults, allocator);
    DestroyValueArrayConstant(layout, allocator);
}

// The pair of the common rig stored straight into bones: what the pair blends into the values, stored as a transform
// stores it, bit for bit, with the same flags and weights, the values left as they were, and a bit for each bone that
// changed. Ten rotations (a tail of two), the bones in shuffled order or following the curves from the third on;
// weights with and without the default's share, and none at all (a sum too short to normalise); bones that hold
// other rotations, then what the pair stored, then that with two of them turned away.
TEST_F(ValueArrayBlendTest, ADenseRotationPairStoredInBonesIsThePairThenEachRotationStored)
{
    constexpr uint32_t kRotations = 10;
    // In the layout that follows the curves the bones take slots 2 to 11, in the shuffled one 0 to
    // 9. Two of the twelve poses therefore belong to no rotation and must come out unchanged.
    constexpr uint32_t kFirstSlot = 2;
    constexpr uint32_t kPoses = kRotations + kFirstSlot;
    ValueArrayConstant* layout = CreateValueArrayConstant(kValueTypeQuaternion, kRotations, allocator);
    float rows[4][kRotations * 4];
    for (int row = 0; row < 4; ++row)
        for (uint32_t curve = 0; curve < kRotations * 4; ++curve)
            rows[row][curve] = std::sin(1.3f * float(curve) + 2.9f * float(row)) * (curve % 5 == 0 ? -1.0f : 0.8f);
    int16_t curves[kRotations];
    uint32_t shuffled[kRotations], followingCurves[kRotations];
    for (uint32_t i = 0; i < kRotations; ++i)
    {
        // 3 and 10 have no common factor, so each rotation gets its own four curves, in the order
        // 0, 3, 6, 9, 2, 5, 8, 1, 4, 7.
        curves[i] = int16_t((i * 3 % kRotations) * 4);
        shuffled[i] = (i * 7 % kRotations) * uint32_t(sizeof(TransformPose));
        // The slot is the first slot plus the curve's rotation number: for i = 1 the curve is 12,
        // so the slot is 2 + 12 / 4 = 5. Offsets are kept in bytes, hence the factor of the pose
        // size.
        followingCurves[i] = (kFirstSlot + uint32_t(curves[i]) / 4) * uint32_t(sizeof(TransformPose));
    }
    ClipBindings map;
    map.m_QuaternionMap = curves;
    ValueArray* layoutDefaults = CreateValueArray(*layout, allocator);
    for (uint32_t i = 0; i < kRotations; ++i)
        layoutDefaults->m_QuaternionValues[i] = Rotation(0.3f * float(i) - 0.8f);
    struct Bones
    {
        const char* label;
        const uint32_t* offsets;
        uint32_t firstSlot;
        bool followCurves;
    };
    for (const Bones& layoutOfBones : {Bones{"bones shuffled", shuffled, TransformRotationRun::kNoSpan, false},
                                       Bones{"bones following the curves", followingCurves, kFirstSlot, true}})
        for (const auto& [firstWeight, secondWeight] :
             {std::pair{0.4f, 0.6f}, std::pair{0.3f, 0.2f}, std::pair{0.0f, 0.0f}})
            for (const ValueArray* completing :
                 {static_cast<const ValueArray*>(layoutDefaults), static_cast<const ValueArray*>(nullptr)})
            {
                SCOPED_TRACE(testing::Message() << layoutOfBones.label << ", weights " << firstWeight << ", "
                                                << secondWeight
                                                << (completing != nullptr ? " with defaults" : " without defaults"));
                // The last argument is written as true without a test, which holds because the
                // curves filled above contain no -1.
                const DenseRowsSource a{rows[0], rows[1], 0.35f, &map, firstWeight, true};
                const DenseRowsSource b{rows[2], rows[3], 0.8f, &map, secondWeight, true};
                // Taken for the run without defaults as well, so both blends below get the same
                // argument in each case.
                const float4* defaultRotations = DefaultRotations(completing);
                const PairOutputs out(*layout, allocator);
                const float4 untouched{9.0f, 9.0f, 9.0f, 9.0f};
                // A mark no blend of these rows would leave, placed in the second output. The form
                // that stores into bones must not write the value array, and the mark is checked
                // after each round.
                out.values[1]->m_QuaternionValues[3] = untouched;
                // Bones 0 stored from the values, bones 1 in place; every bone starts as the same other rotation.
                TransformPose bones[2][kPoses];
                for (auto& set : bones)
                    for (TransformPose& pose : set)
                        pose.localRotation = Quaternionf(0.0f, 0.6f, 0.0f, 0.8f);
                // The run addresses the second set of bones through a byte pointer, adding an
                // offset per rotation. The set must stay in place while the run is used.
                const TransformRotationRun run{reinterpret_cast<char*>(bones[1]), layoutOfBones.offsets, kRotations,
                                               layoutOfBones.firstSlot};
                // The flag handed to the blend further down must agree with what the run and the
                // curves really allow, so it is checked before it is used.
                EXPECT_EQ(layoutOfBones.followCurves, BonesFollowCurves(run, curves));
                // Finds a bone by the same byte offsets as the run, so rotation i means the same
                // slot in both sets.
                const auto poseOf = [&](int set, uint32_t i) -> TransformPose& {
                    return *reinterpret_cast<TransformPose*>(reinterpret_cast<char*>(bones[set]) +
                                                             layoutOfBones.offsets[i]);
                };
                for (int round = 0; round < 3; ++round)
                {
                    SCOPED_TRACE(round == 0   ? "bones holding other rotations"
                                 : round == 1 ? "bones holding the pair's"
                                              : "two bones turned away");
                    // Bits 1 and 6 make 66. Rotation 1 is in the first group of four and 6 in the
                    // second, so a group is seen with one changed bone among three unchanged ones.
                    const uint64_t turned = round == 2 ? (uint64_t(1) << 1 | uint64_t(1) << 6) : 0;
                    for (uint32_t i = 0; i < kRotations; ++i)
                        if (turned >> i & 1)
                            poseOf(0, i).localRotation = poseOf(1, i).localRotation = Quaternionf(0.6f, 0.0f, 0.0f, 0.8f);
                    // The outputs are kept from round to round, so a blend has to start afresh and
                    // not add to the earlier sum. Otherwise the second round, which must find no
                    // change, would store other rotations.
                    ValueArrayBlendDenseRotationPair(a, b, curves, defaultRotations, out.Target(0));
                    uint64_t changed = 0;
                    // The reference for the returned bits: each rotation is stored one at a time,
                    // and bit i is set when bone i took a new value.
                    for (uint32_t i = 0; i < kRotations; ++i)
                        changed |= uint64_t(StoreRotationIfChanged(poseOf(0, i).localRotation,
                                                                   &out.values[0]->m_QuaternionValues[i].x))
                                   << i;
                    const uint64_t stored = ValueArrayBlendDenseRotationPairIntoBones(
                        a, b, curves, defaultRotations, out.Target(1), run, layoutOfBones.followCurves);
                    EXPECT_EQ(changed, stored);
                    // The first round must report all ten bones, 2^10 - 1 = 1023, the second none
                    // and the third just the two that were turned, 66.
                    EXPECT_EQ(round == 0 ? (uint64_t(1) << kRotations) - 1 : turned, stored);
                    EXPECT_EQ(0, std::memcmp(&out.values[1]->m_QuaternionValues[3], &untouched, sizeof(float4)));
                    // Runs over all twelve poses, not just the ten bones, so a write into a slot
                    // outside the run is found.
                    for (uint32_t i = 0; i < kPoses; ++i)
                        EXPECT_EQ(0, std::memcmp(&bones[0][i].localRotation, &bones[1][i].localRotation,
                                                 sizeof(Quaternionf)))
                            << "pose " << i;
                    for (uint32_t i = 0; i < kRotations; ++i)
                    {
                        EXPECT_EQ(out.sums[0]->m_QuaternionValues[i], out.sums[1]->m_QuaternionValues[i]) << i;
                        EXPECT_TRUE(out.masks[1]->m_QuaternionValues[i]) << i;
                    }
                }
            }
    DestroyValueArray(layoutDefaults, allocator);
    DestroyValueArrayConstant(layout, allocator);
}

// Bones follow the curves only where the run spans its slots and each rotation's slot is the span's by its curve.
TEST_F(ValueArrayBlendTest, BonesFollowTheCurvesOnlyWhereEachSlotIsTheSpansByItsCurve)
{
    constexpr uint32_t kPose = sizeof(TransformPose);
    // Curves 8, 0, 4 are rotations 2, 0, 1, and with first slot 3 that gives slots 5, 3, 4, as in
    // the matching offsets. The unaligned curves 9, 1, 5 give the same slots after an integer
    // division by 4, so that case must be refused because the curves are not multiples of 4.
    const int16_t curves[] = {8, 0, 4}, unaligned[] = {9, 1, 5};
    const uint32_t following[] = {5 * kPose, 3 * kPose, 4 * kPose}, swapped[] = {3 * kPose, 5 * kPose, 4 * kPose};
    struct Case
    {
        const char* label;
        const uint32_t* offsets;
        uint32_t firstSlot;
        const int16_t* curves;
        bool allowed;
        bool follow;
    };
    for (const Case& c : {Case{"following", following, 3, curves, true, true},
                          Case{"no span", following, TransformRotationRun::kNoSpan, curves, true, false},
                          Case{"two bones swapped", swapped, 3, curves, true, false},
                          Case{"curves between rotations' starts", following, 3, unaligned, true, false},
                          Case{"the form not allowed", following, 3, curves, false, false}})
    {
        // This setting is shared by the whole process and not held by the run, so it is set anew
        // for each case, and the last line of the test turns it back on for the tests that follow.
        SetBonesFollowingCurvesAllowed(c.allowed);
        // The bones' address is null because the answer depends on the offsets, the first slot and
        // the curves; no bone is read.
        const TransformRotationRun run{nullptr, c.offsets, 3, c.firstSlot};
        EXPECT_EQ(c.follow, BonesFollowCurves(run, c.curves)) << c.label;
    }
    SetBonesFollowingCurvesAllowed(true);
}

TEST_F(ValueArrayBlendTest, AMapHasEveryRotationOnlyWhenEachHasItsCurves)
{
    // The order of the entries does not matter, only whether one of them is -1.
    const int16_t full[] = {8, 0, 4}, lacking[] = {0, -1, 4};
    ClipBindings bindings;
    EXPECT_FALSE(MapsEveryRotation(bindings, 3)) << "no map";
    bindings.m_QuaternionMap = full;
    EXPECT_TRUE(MapsEveryRotation(bindings, 3));
    bindings.m_QuaternionMap = lacking;
    EXPECT_FALSE(MapsEveryRotation(bindings, 3));
    // With a count of 1 the check ends before the -1 at index 1. The count has to match the layout
    // for the answer to cover the whole map.
    EXPECT_TRUE(MapsEveryRotation(bindings, 1)) << "the rotations counted only";
}

TEST_F(ValueArrayBlendTest, OppositeQuaternionsAddUpInsteadOfCancelling)
{
    const float4 q = Rotation(0.5f);
    src->m_QuaternionValues[0] = q;
    // The negated quaternion stands for the same rotation. Added as it is, 0.5 q - 0.5 q would be
    // zero and could not be normalised; turned to the side of the sum first, the two halves give q
    // again.
    other->m_QuaternionValues[0] = float4{-q.x, -q.y, -q.z, -q.w};
    ValueArrayAccumulate(*src, *srcMask, *dst, *written, *weights, 0.5f);
    ValueArrayAccumulate(*other, *srcMask, *dst, *written, *weights, 0.5f);
    EXPECT_FLOAT_EQ(dst->m_QuaternionValues[0].y, q.y);
    EXPECT_FLOAT_EQ(dst->m_QuaternionValues[0].w, q.w);
    EXPECT_FLOAT_EQ(weights->m_QuaternionValues[0], 1.0f);
}

TEST_F(ValueArrayBlendTest, AnIntTakesTheFirstOfTheHeaviestInputs)
{
    const struct
    {
        int32_t value;
        float weight;
    } inputs[] = {{1, 0.3f}, {2, 0.6f}, {3, 0.6f}};
    // An int cannot be averaged, so an input replaces it only when its weight is strictly greater:
    // 0.3 sets 1, 0.6 sets 2, and the second 0.6 is not greater and leaves 2. The weight kept is
    // the largest so far, 0.6, and not the sum of 1.5.
    for (const auto& input : inputs)
    {
        src->m_IntValues[0] = input.value;
        ValueArrayAccumulate(*src, *srcMask, *dst, *written, *weights, input.weight);
    }
    EXPECT_EQ(dst->m_IntValues[0], 2);
    EXPECT_FLOAT_EQ(weights->m_IntValues[0], 0.6f);
}

TEST_F(ValueArrayBlendTest, DefaultsWithoutValuesOnlyNormaliseWrittenQuaternions)
{
    dst->m_QuaternionValues[0] = float4{0, 0, 0, 2};
    dst->m_PositionValues[0] = float3{1, 0, 0, 0};
    written->m_QuaternionValues[0] = true;
    written->m_PositionValues[0] = true;
    // At half weight the position would take half of a default if there were one. Without defaults
    // it stays 1 and is not divided by its weight either; only the quaternion of length 2 changes.
    weights->m_PositionValues[0] = 0.5f;
    ValueArrayApplyDefaults(nullptr, *written, *weights, *dst);
    EXPECT_FLOAT_EQ(dst->m_QuaternionValues[0].w, 1.0f);
    EXPECT_FLOAT_EQ(dst->m_PositionValues[0].x, 1.0f);
    // An unwritten value is left as it is, defaults or not.
    dst->m_ScaleValues[0] = float3{5, 5, 5, 0};
    ValueArrayApplyDefaults(defaults, *written, *weights, *dst);
    EXPECT_FLOAT_EQ(dst->m_ScaleValues[0].x, 5.0f);
    dst->m_QuaternionValues[0] = float4{0, 0, 0, 2};
    // kNoValueIndex leaves out the position and the scale, so the rotation alone is completed. It
    // was set back to length 2 above because the earlier calls had normalised it.
    ValueArrayApplyDefaultsTQS(kNoValueIndex, 0, kNoValueIndex, nullptr, *written, *weights, *dst);
    EXPECT_FLOAT_EQ(dst->m_QuaternionValues[0].w, 1.0f);
}

TEST_F(ValueArrayBlendTest, OverrideLayersMoveFromTheBaseByTheirWeight)
{
    // Positions and floats go from 4 towards 8 by the weight: 4 + 0.25 x 4 = 5. An int switches as
    // a whole and only above 0.5, so 0.5 keeps the base's 3. A NaN weight gives the source's full
    // value for position and float, yet fails the comparison that would take the int.
    const struct
    {
        float weight;
        float position;
        float floatValue;
        int32_t intValue;
        bool intWritten;
    } cases[] = {
        {1.0f, 8.0f, 8.0f, 7, true},
        {0.25f, 5.0f, 5.0f, 3, false},
        {0.5f, 6.0f, 6.0f, 3, false},
        {0.75f, 7.0f, 7.0f, 7, true},
        {std::numeric_limits<float>::quiet_NaN(), 8.0f, 8.0f, 3, false},
    };
    for (const auto& c : cases)
    {
        dst->m_PositionValues[0] = float3{4, 0, 0, 0};
        dst->m_FloatValues[0] = 4.0f;
        dst->m_IntValues[0] = 3;
        // With all flags set the layer blends from the destination's own values and not from the
        // defaults. The values are put back for each case because the blend overwrites them.
        ValueArrayMaskFill(*written, true);
        src->m_PositionValues[0] = float3{8, 0, 0, 0};
        src->m_FloatValues[0] = 8.0f;
        src->m_IntValues[0] = 7;
        ValueArrayBlendLayer(*defaults, *src, *srcMask, false, *dst, *written, c.weight);
        EXPECT_FLOAT_EQ(dst->m_PositionValues[0].x, c.position) << c.weight;
        EXPECT_FLOAT_EQ(dst->m_FloatValues[0], c.floatValue) << c.weight;
        EXPECT_EQ(dst->m_IntValues[0], c.intValue) << c.weight;
        // The flag was true before the call and is false when the base's int is kept, so for ints
        // the layer sets the flag to whether its own value was taken. The float's flag stays true.
        EXPECT_EQ(written->m_IntValues[0], c.intWritten) << c.weight;
        EXPECT_TRUE(written->m_FloatValues[0]);
    }
    // An unwritten destination blends from the defaults.
    ValueArrayMaskClear(*written);
    // The destination still holds 8 from the last case, equal to the source, so blending from it
    // would give 8. From the default 0 the result is 0.5 x 8 = 4.
    defaults->m_FloatValues[0] = 0.0f;
    ValueArrayBlendLayerFloats(*defaults, *src, *srcMask, false, *dst, *written, 0.5f);
    EXPECT_FLOAT_EQ(dst->m_FloatValues[0], 4.0f);
}

// A layer blended into a position, rotation or scale that no layer below wrote starts from the defaults: the
// destination still holds last frame's values, which must not show through. Each form, overriding and additive.
TEST_F(ValueArrayBlendTest, AnUnwrittenTransformPartBlendsFromTheDefaultsNotTheStaleDestination)
{
    const float4 defaultRotation = Rotation(0.4f);
    const float4 sourceRotation = Rotation(1.2f);
    enum Form { kFull, kTQS };
    for (Form form : {kFull, kTQS})
        for (bool additive : {false, true})
        {
            // Both forms run through the same four checks, so the trace has to name the form and
            // the mode for a failure to be placed.
            SCOPED_TRACE(testing::Message() << (form == kFull ? "full" : "TQS") << (additive ? " additive" : " override"));
            defaults->m_PositionValues[0] = float3{2, 0, 0, 0};
            defaults->m_QuaternionValues[0] = defaultRotation;
            defaults->m_ScaleValues[0] = float3{1, 1, 1, 0};
            src->m_PositionValues[0] = float3{6, 0, 0, 0};
            src->m_QuaternionValues[0] = sourceRotation;
            src->m_ScaleValues[0] = float3{3, 3, 3, 0};
            // Stale values from an earlier evaluation.
            dst->m_PositionValues[0] = float3{100, 100, 100, 0};
            // Far from both the default and the source rotation, so a trace of it in the result
            // would miss the expected angle clearly.
            dst->m_QuaternionValues[0] = Rotation(-2.5f);
            dst->m_ScaleValues[0] = float3{50, 50, 50, 0};
            ValueArrayMaskClear(*written);
            if (form == kFull)
                ValueArrayBlendLayer(*defaults, *src, *srcMask, additive, *dst, *written, 0.5f);
            else
                ValueArrayBlendLayerTQS(0, 0, 0, *defaults, *src, *srcMask, additive, *dst, 0.5f, *written);

            // Override: halfway from the defaults to the source; additive: the defaults plus half the source.
            EXPECT_FLOAT_EQ(dst->m_PositionValues[0].x, additive ? 5.0f : 4.0f);
            EXPECT_FLOAT_EQ(dst->m_PositionValues[0].y, 0.0f);
            // Override gives 1 + 0.5 x (3 - 1) = 2; additive adds half of the source's scale, 1 +
            // 0.5 x 3 = 2.5, and does not multiply the scales.
            EXPECT_FLOAT_EQ(dst->m_ScaleValues[0].x, additive ? 2.5f : 2.0f);
            // Rotations about y: halfway between 0.4 and 1.2 rad is 0.8; additive turns the default by the source
            // scaled towards identity (its vector part halved): 2 atan(tan(0.6) / 2).
            const float4 expected = Rotation(additive ? 0.4f + 2.0f * std::atan(0.5f * std::tan(0.6f)) : 0.8f);
            // The additive angle comes to about 1.06 rad, a little more than the 1.0 rad that
            // adding half the angle would give, because the vector part is halved and not the
            // angle.
            EXPECT_NEAR(dst->m_QuaternionValues[0].y, expected.y, 1e-5f);
            EXPECT_NEAR(dst->m_QuaternionValues[0].w, expected.w, 1e-5f);
            // A part blended at half weight still counts as written, so a layer above it starts
            // from this result and no longer from the defaults.
            EXPECT_TRUE(written->m_PositionValues[0]);
            EXPECT_TRUE(written->m_QuaternionValues[0]);
            EXPECT_TRUE(written->m_ScaleValues[0]);
        }
}

TEST_F(ValueArrayBlendTest, AnAdditiveLayerOfNoWeightKeepsTheBase)
{
    const float4 base = Rotation(0.8f);
    for (float sourceW : {1.0f, -1.0f})
    {
        ValueArrayMaskFill(*written, true);
        dst->m_PositionValues[0] = float3{1, 2, 3, 0};
        dst->m_FloatValues[0] = 5.0f;
        dst->m_QuaternionValues[0] = base;
        src->m_PositionValues[0] = float3{9, 9, 9, 0};
        src->m_FloatValues[0] = 9.0f;
        src->m_QuaternionValues[0] = float4{0.0f, 0.0f, 0.0f, sourceW};
        // At weight 0 the source's 9s must leave no trace. The rotation is still multiplied by a
        // source scaled towards identity, and that identity keeps the sign of the source's w.
        ValueArrayBlendLayer(*defaults, *src, *srcMask, true, *dst, *written, 0.0f);
        EXPECT_FLOAT_EQ(dst->m_PositionValues[0].y, 2.0f);
        EXPECT_FLOAT_EQ(dst->m_FloatValues[0], 5.0f);
        // base x (0, 0, 0, +-1): the same rotation, its components negated for a negative w.
        EXPECT_FLOAT_EQ(dst->m_QuaternionValues[0].y, base.y * sourceW);
        EXPECT_FLOAT_EQ(dst->m_QuaternionValues[0].w, base.w * sourceW);
    }
    // With weight, the source adds to the base.
    dst->m_FloatValues[0] = 5.0f;
    // Only the position is named here. It still holds the 1 that the layer of no weight left, so
    // the result is 1 + 0.5 x 9 = 5.5.
    ValueArrayBlendLayerTQS(0, kNoValueIndex, kNoValueIndex, *defaults, *src, *srcMask, true, *dst, 0.5f, *written);
    EXPECT_FLOAT_EQ(dst->m_PositionValues[0].x, 5.5f);
}

TEST_F(ValueArrayBlendTest, SubtractingTheValuesThemselvesGivesZeroAndIdentity)
{
    src->m_PositionValues[0] = float3{1, 2, 3, 0};
    src->m_ScaleValues[0] = float3{2, 2, 2, 0};
    src->m_FloatValues[0] = 6.0f;
    src->m_QuaternionValues[0] = Rotation(1.2f);
    ValueArrayCopy(*src, *dst);
    // The first argument is the reference and the result replaces the destination: differences for
    // position, scale and float, and for the rotation the turn that leads from the reference to
    // the value.
    ValueArraySubtract(*src, *srcMask, *dst);
    EXPECT_FLOAT_EQ(dst->m_PositionValues[0].z, 0.0f);
    EXPECT_FLOAT_EQ(dst->m_ScaleValues[0].x, 0.0f);
    EXPECT_FLOAT_EQ(dst->m_FloatValues[0], 0.0f);
    // Checked by nearness because rounding can leave a tiny remainder, and a comparison relative
    // to the size of 0 would allow almost none. For w, close to 1, that comparison is fine.
    EXPECT_NEAR(dst->m_QuaternionValues[0].y, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(dst->m_QuaternionValues[0].w, 1.0f);

    math::xform reference;
    reference.t = float3{1, 2, 3, 0};
    reference.q = Rotation(1.2f);
    // The subtraction above left zeros and identity in the destination, so the values are copied
    // in again first.
    ValueArrayCopy(*src, *dst);
    ValueArraySubtractTQS(0, 0, kNoValueIndex, reference, *dst);
    EXPECT_FLOAT_EQ(dst->m_PositionValues[0].y, 0.0f);
    EXPECT_FLOAT_EQ(dst->m_QuaternionValues[0].w, 1.0f);
    // The scale was left out by kNoValueIndex and keeps its 2, although the reference transform
    // has a scale as well.
    EXPECT_FLOAT_EQ(dst->m_ScaleValues[0].x, 2.0f);
}

TEST_F(ValueArrayBlendTest, ADeltaOfTwoEqualPosesChangesNothing)
{
    src->m_PositionValues[0] = float3{1, 2, 3, 0};
    src->m_FloatValues[0] = 6.0f;
    src->m_QuaternionValues[0] = Rotation(0.4f);
    dst->m_PositionValues[0] = float3{5, 0, 0, 0};
    dst->m_FloatValues[0] = 1.0f;
    dst->m_QuaternionValues[0] = Rotation(0.9f);
    // First and second pose are the same, so the delta is zero or identity whatever the weight,
    // and the destination keeps its own values.
    ValueArrayAddDelta(*src, *src, *srcMask, *dst, 0.7f);
    EXPECT_FLOAT_EQ(dst->m_PositionValues[0].x, 5.0f);
    EXPECT_FLOAT_EQ(dst->m_FloatValues[0], 1.0f);
    EXPECT_FLOAT_EQ(dst->m_QuaternionValues[0].y, Rotation(0.9f).y);
    // A delta of two rotations adds its weighted part: half of 0.4 about y.
    other->m_QuaternionValues[0] = float4{0, 0, 0, 1};
    dst->m_QuaternionValues[0] = float4{0, 0, 0, 1};
    // The delta is the first pose relative to the second: from identity to 0.4 rad is a positive
    // turn, and y is the sine of the half angle, 0.2. The same call adds 1 - 0 to the position's
    // x, which the last check counts on.
    ValueArrayAddDelta(*src, *other, *srcMask, *dst, 1.0f);
    EXPECT_NEAR(dst->m_QuaternionValues[0].y, std::sin(0.2f), 1e-6f);
    math::xform a, b;
    // b stays as created, with no translation, so the delta is 3 along x.
    a.t = float3{3, 0, 0, 0};
    ValueArrayAddDeltaTQS(0, kNoValueIndex, kNoValueIndex, a, b, *dst, 0.5f);
    // 5, plus 1 from the delta of src and other above, plus 0.5 x 3.
    EXPECT_FLOAT_EQ(dst->m_PositionValues[0].x, 7.5f);
}
}
}
