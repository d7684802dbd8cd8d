// Sampling clips: the key stream's cursor forward, at one time twice and
// back, a stream cut short, the dense part's rows and fractions around and
// outside its frames, and the order of the three parts in the output.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Animation/Director/ClipEvaluation.h"

namespace kinetra_test
{
namespace
{
using namespace kinetra::clip;
using kinetra::memory::KinetraAllocator;

// One cubic segment of a curve: from its frame's time on, the value is ((c0 * u + c1) * u + c2) *
// u + c3, with u the seconds since that frame. A key takes five words, so 20 bytes, in the stream.
struct Key
{
    int32_t curve;
    float c0, c1, c2, c3;
};

// Frames of (time, keys) as the stream's words.
std::vector<uint32_t> MakeStream(const std::vector<std::pair<float, std::vector<Key>>>& frames)
{
    // A frame is its time, its key count and then its keys, so a frame of two keys is 2 + 2 * 5 =
    // 12 words or 48 bytes. Floats go in as bit patterns because the stream's words are unsigned
    // integers.
    std::vector<uint32_t> words;
    for (const auto& [time, keys] : frames)
    {
        words.push_back(std::bit_cast<uint32_t>(time));
        words.push_back(uint32_t(keys.size()));
        for (const Key& key : keys)
        {
            words.push_back(uint32_t(key.curve));
            for (float c : {key.c0, key.c1, key.c2, key.c3})
                words.push_back(std::bit_cast<uint32_t>(c));
        }
    }
    return words;
}

// dataSize counts words, whereas the cursor offsets checked below count bytes. Set receives a bare
// pointer without a length, so the vector has to stay alive and unresized while the clip is
// sampled. The curve count is the caller's, as keys may name curves outside it.
void SetStream(StreamedClip& clip, std::vector<uint32_t>& words, uint32_t curveCount)
{
    clip.dataSize = uint32_t(words.size());
    clip.data.Set(words.data());
    clip.curveCount = curveCount;
}

// Two curves: curve 0 rises by 1 a second from 0, then falls from 2 at t = 1;
// curve 1 is the cubic t^3 + 2 until t = 1, then holds 5.
std::vector<uint32_t> TwoCurveStream()
{
    // The frame at 1e30 closes the stream. The tests sample far below that time, so its key is not
    // applied.
    return MakeStream({{0.0f, {{0, 0, 0, 1, 0}, {1, 1, 0, 0, 2}}},
                       {1.0f, {{0, 0, 0, -1, 2}, {1, 0, 0, 0, 5}}},
                       {1e30f, {{0, 0, 0, 0, 0}}}});
}

class StreamedClipTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Words = TwoCurveStream();
        SetStream(m_Clip, m_Words, 2);
        CreateStreamedClipMemory(m_Clip, m_Memory, m_Allocator);
    }
    void TearDown() override { DestroyStreamedClipMemory(m_Memory, m_Allocator); }

    // The memory is a parameter so that a test can sample one clip through two separate cursors.
    // Values start at -1, so an element that sampling leaves unwritten cannot pass for a 0.
    std::vector<float> Sample(StreamedClipMemory& memory, float time)
    {
        std::vector<float> values(2, -1.0f);
        SampleStreamedClip(m_Clip, memory, values.data(), time);
        return values;
    }

    KinetraAllocator m_Allocator{kMemAnimation};
    std::vector<uint32_t> m_Words;
    StreamedClip m_Clip;
    StreamedClipMemory m_Memory;
};
}

TEST_F(StreamedClipTest, ForwardSamplingAppliesEachFrameOnceAndAKeyAtTheTimeGivesItsConstant)
{
    // Both curves are half a second into their first segments: curve 0 gives 1 * 0.5 = 0.5 and
    // curve 1 gives 0.5^3 + 2 = 2.125.
    EXPECT_EQ(Sample(m_Memory, 0.5f), (std::vector<float>{0.5f, 2.125f}));
    const int32_t afterFirst = m_Memory.cursorOffset;
    // The cursor stands past the first frame: 8 bytes of time and key count, then two keys of 20
    // bytes, 48 in all.
    EXPECT_EQ(afterFirst, 8 + 2 * 20);
    EXPECT_EQ(Sample(m_Memory, 0.5f), (std::vector<float>{0.5f, 2.125f})) << "the same time twice";
    EXPECT_EQ(m_Memory.cursorOffset, afterFirst);
    EXPECT_EQ(Sample(m_Memory, 1.0f), (std::vector<float>{2.0f, 5.0f})) << "u = 0 on the key's own frame";
    // The segments that began at t = 1 apply with u = 0.5: curve 0 is 2 - 0.5 = 1.5 and curve 1
    // holds 5.
    EXPECT_EQ(Sample(m_Memory, 1.5f), (std::vector<float>{1.5f, 5.0f}));
}

TEST_F(StreamedClipTest, SamplingBackRewindsToTheValuesOfAFreshCache)
{
    // Sampling at 1 applies the second frame as well, which moves the cursor to 96 bytes. The
    // later sample at 0.5 lies before that frame, so the cursor has to go back to the start and
    // read forward to 48 again.
    Sample(m_Memory, 1.0f);
    StreamedClipMemory fresh;
    CreateStreamedClipMemory(m_Memory, fresh, m_Allocator);
    EXPECT_EQ(fresh.curveCount, 2u);
    EXPECT_EQ(Sample(m_Memory, 0.5f), Sample(fresh, 0.5f));
    EXPECT_EQ(m_Memory.cursorOffset, fresh.cursorOffset);
    DestroyStreamedClipMemory(fresh, m_Allocator);
}

TEST_F(StreamedClipTest, AStreamCutShortOrNamingUnknownCurvesIsReadUpToItsLastWholeFrame)
{
    // The closing frame is missing and the second frame says it has more keys than it holds.
    std::vector<uint32_t> words = MakeStream({{0.0f, {{0, 0, 0, 1, 0}, {7, 0, 0, 0, 9}}}, {1.0f, {{0, 0, 0, 0, 3}}}});
    // Word 13 is the second frame's key count: the first frame takes 2 + 2 * 5 = 12 words and the
    // second frame's time is word 12. The count now claims four keys where one follows, so the
    // frame runs past the end of the data.
    words[2 + 2 * 5 + 1] = 4;
    SetStream(m_Clip, words, 2);
    // Curve 0 goes on along the first frame's line, 5 * 1 = 5, since the incomplete frame is left
    // unapplied. The key for curve 7 is passed over because the clip has two curves, and curve 1,
    // which has no key, gives 0.
    EXPECT_EQ(Sample(m_Memory, 5.0f), (std::vector<float>{5.0f, 0.0f}));
    EXPECT_EQ(m_Memory.cursorOffset, 8 + 2 * 20);

    // A clip without curves gets no segments, so sampling it has nothing to write and accepts a
    // null output.
    StreamedClip empty;
    StreamedClipMemory none;
    CreateStreamedClipMemory(empty, none, m_Allocator);
    EXPECT_EQ(none.segments, nullptr);
    SampleStreamedClip(empty, none, nullptr, 1.0f);
    DestroyStreamedClipMemory(none, m_Allocator);
}

TEST(DenseClipTest, FramesAndFractionsAroundTheSampledRange)
{
    // Three frames of one curve at 10 frames a second from t = 1: 0, 1, 4.
    std::vector<float> samples{0.0f, 1.0f, 4.0f};
    // The frame position is (time - 1) * 10. At 1.15 it is 1.5, halfway from frame 1 to frame 2,
    // so 1 + 0.5 * (4 - 1) = 2.5. At 0.95 it is -0.5, which truncates to frame 0 and keeps the
    // negative fraction, so 0 - 0.5 * (1 - 0) = -0.5.
    DenseClip clip;
    clip.m_FrameCount = 3;
    clip.m_CurveCount = 1;
    clip.m_SampleRate = 10.0f;
    clip.m_BeginTime = 1.0f;
    clip.m_SampleArraySize = 3;
    clip.m_SampleArray.Set(samples.data());
    const struct
    {
        float time;
        float expected;
    } cases[] = {
        {0.95f, -0.5f}, // less than a frame before the start: the first two frames' line backwards
        {0.85f, 0.0f},  // a frame or more before it: frame 0
        {1.1f, 1.0f},   // on a frame
        {1.15f, 2.5f},
        {1.2f, 4.0f},   // the last frame
        {9.0f, 4.0f},   // past it
    };
    for (const auto& c : cases)
    {
        float value = -100.0f;
        SampleDenseClip(clip, &value, c.time);
        EXPECT_NEAR(value, c.expected, 1e-4f) << "at " << c.time;
    }
    // Three frames of one curve need three samples. With two declared, even a time between valid
    // frames writes nothing, and the output keeps its earlier value.
    clip.m_SampleArraySize = 2;
    float untouched = -100.0f;
    SampleDenseClip(clip, &untouched, 1.1f);
    EXPECT_EQ(untouched, -100.0f) << "a sample array shorter than its frames is not read";
}

// The frames and fraction as the clamped steps give them, bit for bit, at times inside the frames (where a shorter
// way finds them), on them, outside them and not numbers; a last frame past the floats' whole numbers.
TEST(DenseClipTest, FramesAtATimeAreThoseOfTheClampedSteps)
{
    // The plain form of the frame search, kept as the reference for FramesAt. Each step guards the
    // next one: converting a NaN or an out-of-range float to int32_t is undefined, so NaN becomes
    // 0 and the rest is clamped before the conversion.
    const auto clamped = [](const DenseClipRows& rows, float time) {
        float position = (time - rows.beginTime) * rows.sampleRate;
        if (std::isnan(position))
            position = 0.0f;
        const float whole = std::trunc(position);
        // The lower bound is -1 and not 0 so that times a frame or more before the start give both
        // indices as 0. At position -1.5 the index is -1, and the pair clamps to 0 and 0.
        const int32_t index = int32_t(std::clamp(whole, -1.0f, float(rows.lastFrame)));
        // The integer clamps are needed at the top too. A last frame of 16777219 rounds to
        // 16777220 as a float, so the float clamp alone could let an index through that is one
        // past the end.
        return DenseFramePair{std::clamp(index, 0, rows.lastFrame), std::clamp(index + 1, 0, rows.lastFrame),
                              position - whole};
    };
    const float samples[1] = {};
    const DenseClipRows timings[] = {{samples, 1, 0.0f, 30.0f, 30}, {samples, 1, 1.0f, 10.0f, 2},
                                     {samples, 1, -0.0f, 30.0f, 30}, {samples, 1, 0.0f, 1.0f, 16777219},
                                     {samples, 1, 0.0f, 30.0f, 0}};
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float times[] = {0.0f, -0.0f, 0.5f, 1.0f / 30.0f, 0.99999f, 1.0f, 1.05f, 1.2f, 0.95f, -3.0f, 40.0f,
                           16777218.0f, 16777220.0f, 3e9f, nan, inf, -inf};
    for (const DenseClipRows& rows : timings)
        for (float time : times)
        {
            const DenseFramePair found = rows.FramesAt(time), expected = clamped(rows, time);
            EXPECT_EQ(found.first, expected.first) << "at " << time << " from " << rows.beginTime;
            EXPECT_EQ(found.second, expected.second) << "at " << time << " from " << rows.beginTime;
            // Comparing bits catches what float equality would miss or reject: 0 and -0 compare
            // equal, and a NaN differs from itself. An infinite time gives infinity minus
            // infinity, a NaN fraction that has to match as well.
            EXPECT_EQ(std::bit_cast<uint32_t>(found.fraction), std::bit_cast<uint32_t>(expected.fraction))
                << "at " << time << " from " << rows.beginTime << " over " << rows.lastFrame << " frames";
        }
}

TEST(DenseClipTest, RowsAreTimedAlikeOnlyWithTheSameBeginRateAndLastFrame)
{
    const DenseClipRows rows{nullptr, 4, 0.0f, 30.0f, 30};
    EXPECT_TRUE(rows.TimedAs({nullptr, 8, 0.0f, 30.0f, 30})) << "the curve count is not timing";
    // The == operator calls -0.0f and 0.0f equal, so the begin times have to be told apart by more
    // than their float comparison.
    EXPECT_FALSE(rows.TimedAs({nullptr, 4, -0.0f, 30.0f, 30})) << "a begin time of -0 gives fractions of -0 at 0";
    EXPECT_FALSE(rows.TimedAs({nullptr, 4, 0.0f, 60.0f, 30}));
    EXPECT_FALSE(rows.TimedAs({nullptr, 4, 0.0f, 30.0f, 20}));
}

TEST(ClipEvaluationTest, TheOutputHoldsStreamedThenDenseThenConstantValues)
{
    KinetraAllocator allocator(kMemAnimation);
    std::vector<uint32_t> words = TwoCurveStream();
    std::vector<float> dense{10.0f, 20.0f};
    // Three constants are stored but the total of five curves leaves room for two, so the copied
    // count comes from the total and not from dataSize.
    std::vector<float> constants{7.0f, 8.0f, 9.0f};
    Clip clip;
    SetStream(clip.m_StreamedClip, words, 2);
    clip.m_DenseClip.m_FrameCount = 2;
    clip.m_DenseClip.m_CurveCount = 1;
    clip.m_DenseClip.m_SampleRate = 1.0f;
    clip.m_DenseClip.m_SampleArraySize = 2;
    clip.m_DenseClip.m_SampleArray.Set(dense.data());
    clip.m_ConstantClip.dataSize = 3;
    clip.m_ConstantClip.data.Set(constants.data());

    ClipMemory* memory = CreateClipMemory(clip, 5, allocator);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->m_ConstantCount, 2u) << "five curves less two streamed and one dense";
    // The output is sized from the clip's parts, 2 + 1 + 3 = 6 values, so it holds one more than
    // the five curves in use.
    ClipOutput* output = CreateClipOutput(clip, allocator);
    // At 0.5 the dense curve is midway between 10 and 20, giving 15. The constants 7 and 8 follow
    // it, and the sixth value stays 0 because the third constant is not copied.
    EvaluateClip(clip, {0.5f}, *memory, *output);
    EXPECT_EQ(std::vector<float>(output->m_Samples, output->m_Samples + 6),
              (std::vector<float>{0.5f, 2.125f, 15.0f, 7.0f, 8.0f, 0.0f}));

    // The evaluation above moved the original's cursor, so an offset of 0 in the clone shows that
    // the count is carried over and the read position is not.
    ClipMemory* clone = CloneClipMemory(*memory, allocator);
    EXPECT_EQ(clone->m_ConstantCount, 2u);
    EXPECT_EQ(clone->m_StreamedCache.cursorOffset, 0) << "the clone's stream starts rewound";
    DestroyClipMemory(clone, allocator);
    DestroyClipMemory(memory, allocator);
    DestroyClipOutput(output, allocator);
    // Both destroy functions accept null, so callers can release records that were not created.
    DestroyClipMemory(nullptr, allocator);
    DestroyClipOutput(nullptr, allocator);
}

TEST(ClipEvaluationTest, AConstantOnlyClipCopiesItsValuesAndADenseCountOfZeroSkipsTheRows)
{
    KinetraAllocator allocator(kMemAnimation);
    std::vector<float> constants{3.0f, 4.0f};
    Clip clip;
    clip.m_DenseClip.m_FrameCount = 5; // frames without curves are never read
    clip.m_ConstantClip.dataSize = 2;
    clip.m_ConstantClip.data.Set(constants.data());
    // A total below the parts' counts copies nothing rather than wrapping round.
    ClipMemory* wrong = CreateClipMemory(clip, -3, allocator);
    EXPECT_EQ(wrong->m_ConstantCount, 0u);
    DestroyClipMemory(wrong, allocator);

    ClipMemory* memory = CreateClipMemory(clip, 2, allocator);
    ClipOutput* output = CreateClipOutput(clip, allocator);
    EvaluateClip(clip, {0.0f}, *memory, *output);
    EXPECT_EQ(output->m_Samples[0], 3.0f);
    EXPECT_EQ(output->m_Samples[1], 4.0f);
    DestroyClipMemory(memory, allocator);
    DestroyClipOutput(output, allocator);

    ClipOutput* empty = CreateClipOutputOfSize(0, allocator);
    EXPECT_EQ(empty->m_Samples, nullptr);
    DestroyClipOutput(empty, allocator);
}

TEST(ClipEvaluationTest, AStreamedClipSamplesTheValuesOfItsDenseFormAtEveryFrame)
{
    // Dense rows of two curves at 4 frames a second; the stream holds the same
    // curves as one linear segment per frame.
    const float rate = 4.0f;
    const std::vector<std::vector<float>> rows{{0.0f, 1.0f}, {0.5f, -1.0f}, {2.0f, 0.25f}, {1.0f, 3.0f}};
    std::vector<float> samples;
    std::vector<std::pair<float, std::vector<Key>>> frames;
    // Each row becomes a frame at k / rate holding one key per curve, while the same values go
    // into the dense array row by row. With both curves of a row side by side, the two clips give
    // their outputs in the same order.
    for (size_t k = 0; k < rows.size(); ++k)
    {
        samples.insert(samples.end(), rows[k].begin(), rows[k].end());
        std::vector<Key> keys;
        for (int32_t curve = 0; curve < 2; ++curve)
        {
            // The last row has no successor, so it takes itself as the next one and its slope is
            // 0.
            const float next = k + 1 < rows.size() ? rows[k + 1][curve] : rows[k][curve];
            // The slope is per second, hence the multiplication by the rate. Curve 0 at row 1
            // rises from 0.5 to 2 in a quarter of a second, a slope of 6; the midpoint 0.125 s
            // later gives 0.5 + 0.75 = 1.25, as the dense form does.
            keys.push_back({curve, 0.0f, 0.0f, (next - rows[k][curve]) * rate, rows[k][curve]});
        }
        frames.push_back({float(k) / rate, keys});
    }
    frames.push_back({1e30f, {{0, 0, 0, 0, 0}}});
    std::vector<uint32_t> words = MakeStream(frames);

    Clip streamed;
    SetStream(streamed.m_StreamedClip, words, 2);
    Clip dense;
    dense.m_DenseClip.m_FrameCount = int32_t(rows.size());
    dense.m_DenseClip.m_CurveCount = 2;
    dense.m_DenseClip.m_SampleRate = rate;
    dense.m_DenseClip.m_SampleArraySize = uint32_t(samples.size());
    dense.m_DenseClip.m_SampleArray.Set(samples.data());

    KinetraAllocator allocator(kMemAnimation);
    ClipMemory* streamedMemory = CreateClipMemory(streamed, 2, allocator);
    ClipMemory* denseMemory = CreateClipMemory(dense, 2, allocator);
    ClipOutput* streamedOutput = CreateClipOutput(streamed, allocator);
    ClipOutput* denseOutput = CreateClipOutput(dense, allocator);
    // Every frame and the midpoints between them.
    for (size_t half = 0; half < 2 * rows.size() - 1; ++half)
    {
        // Four rows make seven samples, at 0, 0.125 and so on up to 0.75, the last row's own time.
        // Times only rise, so the stream is read forward throughout.
        const ClipInput input{float(half) / (2.0f * rate)};
        EvaluateClip(streamed, input, *streamedMemory, *streamedOutput);
        EvaluateClip(dense, input, *denseMemory, *denseOutput);
        for (int curve = 0; curve < 2; ++curve)
            EXPECT_FLOAT_EQ(streamedOutput->m_Samples[curve], denseOutput->m_Samples[curve]) << "at " << input.m_Time;
    }
    DestroyClipMemory(streamedMemory, allocator);
    DestroyClipMemory(denseMemory, allocator);
    DestroyClipOutput(streamedOutput, allocator);
    DestroyClipOutput(denseOutput, allocator);
}
}
