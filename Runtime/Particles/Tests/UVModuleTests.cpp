// The texture sheet animation module: its defaults and stored form with the
// clamps, the row check, its animatable values, and the frame values its
// kernels give each particle.

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/Tests/BoundParticleSystem.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
// The module as it was stored before it kept a sprite list.
struct UVModuleWithoutSprites : UVModule
{
    // Objects of this type are stored through this method, so the record holds the enabled flag,
    // the mode and the tile counts and no sprite list. The names must stay those the module reads,
    // or the converting read below would not find tilesX.
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(mode, "mode");
        transfer.Transfer(tilesX, "tilesX");
        transfer.Transfer(tilesY, "tilesY");
    }
};

TEST(UVModuleTest, DefaultsResetAndTheStoredFormKeepTheirRanges)
{
    UVModule module;
    EXPECT_FALSE(module.GetEnabled());
    EXPECT_EQ(module.mode, kUVModuleGrid);
    EXPECT_EQ(module.tilesX, 1);
    EXPECT_EQ(module.tilesY, 1);
    EXPECT_EQ(module.animationType, kUVAnimationWholeSheet);
    EXPECT_EQ(module.rowIndex, 0);
    EXPECT_EQ(module.cycles, 1.0f);
    EXPECT_TRUE(module.randomRow);
    EXPECT_EQ(module.uvChannelMask, -1);
    EXPECT_EQ(module.flipU, 0.0f);
    // The list starts with one entry whose sprite is null, not empty; Reset brings back that
    // length.
    ASSERT_EQ(module.sprites.size(), 1u);
    EXPECT_TRUE(module.sprites[0].sprite.IsNull());
    EXPECT_EQ(module.frameOverTime.GetState(), kMinMaxCurveCurve);
    // The scalar stops short of 1 so that the frame stays on the sheet: with 16 tiles 0.9999 x 16
    // = 15.998 gives frame 15, where 1.0 would give 16, one past the last.
    EXPECT_FLOAT_EQ(module.frameOverTime.GetScalar(), 0.9999f);
    EXPECT_EQ(module.startFrame.GetState(), kMinMaxCurveConstant);
    EXPECT_EQ(module.startFrame.GetScalar(), 0.0f);

    // A reset keeps the first of three sprites.
    module.sprites.resize_fill(3, SpriteData{});
    // The ID marks the first entry, which shows that the survivor is that one and not a fresh
    // entry.
    module.sprites[0].sprite.GetInstanceIDRef() = 42;
    module.Reset();
    ASSERT_EQ(module.sprites.size(), 1u);
    EXPECT_EQ(module.sprites[0].sprite.GetInstanceID(), 42);
    // The opposite case: from an empty list a reset has to add the one entry.
    module.sprites.clear();
    module.Reset();
    EXPECT_EQ(module.sprites.size(), 1u);

    // These values lie outside their ranges, on one side or the other, and come back at the
    // nearest limit: cycles 0.5 as 1, flipU 2 as 1, mode 5 as the sprite mode. The row index 10 is
    // the exception, since its limit depends on tilesY.
    module.tilesX = 0;
    module.tilesY = -3;
    module.cycles = 0.5f;
    module.flipU = 2.0f;
    module.mode = 5;
    module.animationType = -1;
    module.rowIndex = 10;
    module.frameOverTime.SetScalar(1.0f);
    module.startFrame.SetMinScalar(-1.0f);
    const StoredForm stored = StoreRecord(module, "UVModule");
    UVModule loaded;
    StreamReadRecord(stored, loaded);
    EXPECT_EQ(loaded.tilesX, 1);
    EXPECT_EQ(loaded.tilesY, 1);
    EXPECT_EQ(loaded.cycles, 1.0f);
    EXPECT_EQ(loaded.flipU, 1.0f);
    EXPECT_EQ(loaded.mode, kUVModuleSprites);
    EXPECT_EQ(loaded.animationType, 0);
    EXPECT_FLOAT_EQ(loaded.frameOverTime.GetScalar(), 0.9999f);
    EXPECT_LT(loaded.frameOverTime.GetScalar(), 1.0f);
    EXPECT_EQ(loaded.startFrame.GetMinScalar(), 0.0f);
    EXPECT_EQ(loaded.rowIndex, 10) << "the row waits for the consistency check";

    // Each tuple is the stored row, the row count and the row after the check. With four rows the
    // last is 3, so 10 becomes 3, -2 becomes 0 and 2 stays.
    for (auto [stored, tilesY, checked] : {std::tuple{10, 4, 3}, {-2, 4, 0}, {2, 4, 2}})
    {
        loaded.rowIndex = stored;
        loaded.tilesY = tilesY;
        loaded.CheckConsistency();
        EXPECT_EQ(loaded.rowIndex, checked) << stored;
    }

    // An older form without the list leaves the list as it was.
    UVModuleWithoutSprites older;
    // A value other than the default proves that the record was read; the ID 7 below proves that
    // the list was left alone.
    older.tilesX = 4;
    const StoredForm olderForm = StoreRecord(older, "UVModule");
    UVModule converted;
    converted.sprites[0].sprite.GetInstanceIDRef() = 7;
    ConvertingReadRecord(olderForm, converted, "UVModule");
    EXPECT_EQ(converted.tilesX, 4);
    ASSERT_EQ(converted.sprites.size(), 1u);
    EXPECT_EQ(converted.sprites[0].sprite.GetInstanceID(), 7);
}

TEST(UVModuleTest, AnimatableValuesFindTheirNamesAndKeepTheFrameRange)
{
    BoundParticleSystem bound;
    const auto write = [&](const char* name, float value) { return bound.Write(name, value); };
    // The flag goes by the distance from zero and not by the sign: -0.5 switches the module on,
    // while 0.0005 is near enough to zero to count as off.
    EXPECT_EQ(write("UVModule.enabled", -0.5f), 1.0f);
    EXPECT_EQ(write("UVModule.enabled", 0.0005f), 0.0f);
    EXPECT_EQ(write("UVModule.startFrame.minScalar", -1.0f), 0.0f);
    EXPECT_FLOAT_EQ(write("UVModule.frameOverTime.scalar", 3.0f), 0.9999f);
    EXPECT_FLOAT_EQ(write("UVModule.frameOverTime.minScalar", 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(write("UVModule.startFrame.scalar", 0.25f), 0.25f);
    // Writing scalars by name must not cost the curve its optimized form.
    EXPECT_TRUE(bound.System().GetModules().uv.frameOverTime.IsOptimized());
}

// Particles at the given ages (percent), seeds 1, 2, 3, ...
void Fill(ParticleArrays& particles, std::initializer_list<float> ages)
{
    particles.Reserve(32);
    particles.Resize(ages.size());
    size_t i = 0;
    for (float age : ages)
    {
        particles.agePercent[i] = age;
        // Distinct seeds, starting at 1, give the particles different random starts and rows in
        // the tests below.
        particles.randomSeed[i] = uint32_t(i + 1);
        ++i;
    }
    // Called once the real slots hold their values. The kernels work in groups of four, so seven
    // particles touch an eighth slot too.
    particles.FillGroupTail();
}

std::vector<float> Frames(const UVModule& module, const ParticleArrays& particles)
{
    // The count is rounded up to a group of four, with four guard values behind it: 7 particles
    // give 8 + 4 = 12 floats. A frame value lies from 0 to below 1, so a -7 that is still there
    // marks a float the kernel did not write.
    std::vector<float> frames(((particles.GetCount() + 3) & ~size_t(3)) + 4, -7.0f);
    module.Update(particles, frames.data());
    return frames;
}

TEST(UVModuleTest, FrameValuesFollowTheCurvesCyclesAndRows)
{
    ParticleArrays particles(kMemTempAlloc);
    Fill(particles, {50.0f, 100.0f, 75.0f});
    UVModule sheet;
    sheet.tilesX = sheet.tilesY = 4;
    struct Case
    {
        const char* name;
        float cycles;
        size_t particle;
        float expected;
    };
    // The default curve rises to 0.9999 over the lifetime. At 75 percent it gives 0.749925; two
    // cycles make that 1.49985, and dropping the whole part leaves 0.49985.
    const Case cases[] = {
        {"half way: frame 7", 1.0f, 0, 0.49995f},
        {"the end: frame 15, never back to 0", 1.0f, 1, 0.9999f},
        {"two cycles at three quarters", 2.0f, 2, 0.49985f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sheet.cycles = c.cycles;
        const std::vector<float> frames = Frames(sheet, particles);
        EXPECT_NEAR(frames[c.particle], c.expected, 1e-5f);
    }
    sheet.cycles = 1.0f;
    // 0.49995 x 16 = 7.9992, which truncates to 7; a result rounded up to 0.5 would already show
    // frame 8.
    EXPECT_EQ(int(Frames(sheet, particles)[0] * 16.0f), 7);

    // Constants: 0.5 + 3 x 0.25 wraps to 0.25 at every age; seven particles write eight values.
    ParticleArrays seven(kMemTempAlloc);
    Fill(seven, {0, 10, 20, 30, 40, 50, 60});
    UVModule constant;
    constant.frameOverTime.Reset(kMinMaxCurveConstant, 0.25f);
    constant.startFrame.Reset(kMinMaxCurveConstant, 0.5f);
    constant.cycles = 3.0f;
    std::vector<float> values = Frames(constant, seven);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(values[i], 0.25f) << i;
    // The first guard value: the kernel stopped at the end of the second group.
    EXPECT_EQ(values[8], -7.0f);
    // The same in sprite mode.
    constant.mode = kUVModuleSprites;
    // Compares the whole buffer, so the guard values have to match as well.
    EXPECT_EQ(Frames(constant, seven), values);

    // A start between two constants stays with the particle.
    UVModule start;
    start.frameOverTime.Reset(kMinMaxCurveConstant, 0.0f);
    start.startFrame.SetTwoConstants(0.2f, 0.4f);
    const std::vector<float> young = Frames(start, seven);
    // Ageing the particles changes their ages but not their seeds. The frame curve is a constant
    // 0, so a difference could come only from a start that depends on age.
    for (size_t i = 0; i < 7; ++i)
        seven.agePercent[i] += 30.0f;
    EXPECT_EQ(Frames(start, seven), young);
    for (size_t i = 0; i < 7; ++i)
    {
        EXPECT_GE(young[i], 0.2f);
        EXPECT_LE(young[i], 0.4f);
    }
    // Without this, one start shared by all particles would pass the range checks above.
    EXPECT_NE(young[0], young[1]);

    // A start curve at -0.25 wraps to 0.75.
    UVModule negative;
    negative.frameOverTime.Reset(kMinMaxCurveConstant, 0.0f);
    negative.startFrame.Reset(kMinMaxCurveCurve, 1.0f);
    Keyframe key(0.0f, -0.25f);
    // The range is half open, so this assigns the single key. The optimized curves have to be
    // built again after each edit, before the kernel runs.
    negative.startFrame.EditMaxCurve().Assign(&key, &key + 1);
    negative.startFrame.BuildOptimizedCurves();
    EXPECT_FLOAT_EQ(Frames(negative, particles)[0], 0.75f);
    // Just below zero the value stays below one.
    key.value = -1e-9f;
    // In float, 1 - 1e-9 rounds to exactly 1.0, so taking the fraction by subtracting the floor is
    // not enough here: the result would be the frame after the last.
    negative.startFrame.EditMaxCurve().Assign(&key, &key + 1);
    negative.startFrame.BuildOptimizedCurves();
    EXPECT_LT(Frames(negative, particles)[0], 1.0f);
}

TEST(UVModuleTest, ASingleRowKeepsItsRowFixedOrRandomAndOnTheSheet)
{
    ParticleArrays particles(kMemTempAlloc);
    Fill(particles, {30.0f, 60.0f, 90.0f, 10.0f, 20.0f});
    UVModule row;
    row.animationType = kUVAnimationSingleRow;
    row.randomRow = false;
    row.frameOverTime.Reset(kMinMaxCurveConstant, 0.3f);
    struct Case
    {
        int tilesX, tilesY, rowIndex;
        float expected;
    };
    // A row spans 1 / tilesY of the value range. In the first case row 1 starts at 0.5 and the
    // curve adds 0.3 x 0.5, giving 0.65, and 0.65 x 8 tiles = 5.2 is frame 5.
    const Case cases[] = {
        {4, 2, 1, 0.65f},         // span 0.5, row 1: frame 5
        {4, 2, 7, 0.65f},         // past the last row: row 1
        {4, 2, -3, 0.15f},        // before the first: row 0
        {1, 25, 5, 0.172f},       // the rounded product starts a row early: 4 x 0.04 + 0.3 x 0.04
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rowIndex);
        row.tilesX = c.tilesX;
        row.tilesY = c.tilesY;
        row.rowIndex = c.rowIndex;
        EXPECT_NEAR(Frames(row, particles)[0], c.expected, 1e-5f);
    }

    row.randomRow = true;
    row.tilesX = 4;
    row.tilesY = 3;
    row.frameOverTime.Reset(kMinMaxCurveCurve, 0.9999f);
    const std::vector<float> before = Frames(row, particles);
    // Near the end of life the curve is close to the row's end, where a value slipping into the
    // next row would show.
    for (size_t i = 0; i < 5; ++i)
        particles.agePercent[i] = 99.0f;
    const std::vector<float> after = Frames(row, particles);
    for (size_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        // Times 12 tiles gives the frame, and the integer division by 4 columns gives the row:
        // 0.43 x 12 = 5.16, frame 5, row 1. The cast must come before the division, or the result
        // would not be a whole row.
        const int rowBefore = int(before[i] * 12.0f) / 4;
        EXPECT_EQ(int(after[i] * 12.0f) / 4, rowBefore);
        EXPECT_LE(rowBefore, 2);
    }
}
}
