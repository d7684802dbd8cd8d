/*
 * Simulates tree wind and turns it into the shader vectors. Once per frame the player loop calls
 * TreeWindUpdate, which hands the time to the manager; for each tree marked dirty the manager
 * turns the zones' force into a target through DriveWind and then calls Advance. Advance moves
 * gust, direction and strength along their transitions, adds gust and strength into one value from
 * 0 to 1, and samples the tree's curves with it to fill the outputs. The target must be set before
 * the step, because a transition starts at the time of the previous one. All trees share one
 * random generator.
 */
#include "Runtime/Particles/Wind/TreeWind.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopSlots.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/Wind/WindZone.h"
#include "Runtime/Utilities/FixedBlockPool.h"

// Indexed by TreeWindOutput, so the order must match the enum. A name out of place would send an
// output to the wrong shader vector.
const char* const kTreeWindOutputNames[kTreeWindOutputCount] = {
    "_ST_WindVector",          "_ST_WindGlobal",     "_ST_WindBranch",      "_ST_WindBranchTwitch", "_ST_WindBranchWhip",
    "_ST_WindBranchAnchor",    "_ST_WindBranchAdherences", "_ST_WindTurbulences", "_ST_WindLeaf1Ripple",
    "_ST_WindLeaf1Tumble",     "_ST_WindLeaf1Twitch", "_ST_WindLeaf2Ripple", "_ST_WindLeaf2Tumble", "_ST_WindLeaf2Twitch",
    "_ST_WindFrondRipple"};

namespace
{
// Which components (bit 0 x to bit 3 w) each output writes.
constexpr uint8_t kWrittenComponents[kTreeWindOutputCount] = {0xF, 0xF, 0xF, 0xF, 0x3, 0xF, 0x7, 0x3,
                                                              0x7, 0xF, 0x7, 0x7, 0xF, 0x7, 0xF};

// Also tells whether the wind is set up: initialising again while it is set, or cleaning up while
// it is null, does nothing.
SpeedTreeWindManager* s_Manager = nullptr;
FixedBlockPool* s_LocalWindPool = nullptr;
// Index 0 holds the full set's hash and index 1 the reduced set's; both are 0 until initialisation
// fills them.
uint32_t s_SheetHashes[2] = {0, 0};

// One generator for every tree, seeded with 0 on first use; main thread only.
ParticleRandom& WindRandom()
{
    // Cleanup does not reset the generator, so its sequence runs on if the runtime initialises
    // again. Because the trees draw in turn, adding or removing one changes the gusts of the
    // others.
    static ParticleRandom s_Random;
    return s_Random;
}

double NextRandom()
{
    return double(WindRandom().NextFraction());
}

// 1 / (1 + e^-(6t − 6(1 − t))): the gust's S-shaped rise.
double Logistic(double t)
{
    // The ends are not exact: t = 0 gives about 0.0025, t = 0.5 gives 0.5 and t = 1 gives about
    // 0.9975.
    return 1.0 / (1.0 + std::exp(-(6.0 * t - 6.0 * (1.0 - t))));
}

void DriveWind(SpeedTreeWind& wind, const Vector3f& v)
{
    // Near zero length there is no direction to divide out, so the tree keeps its present target
    // direction and only its strength dies down.
    const float length = Magnitude(v);
    if (length <= 1e-6f)
        wind.SetDirectionAndStrength(wind.directionTarget, 0.0f);
    else
        wind.SetDirectionAndStrength(v / length, length);
}

// Every wind property zero in a sheet, and its content hash.
uint32_t ZeroSheetHash(bool reduced)
{
    ShaderPropertySheet sheet(kMemTerrain);
    sheet.SetFloat(FastPropertyName::GetID("_WindEnabled"), 0, 0.0f);
    const int reducedSet[] = {kTreeWindVector, kTreeWindGlobal, kTreeWindBranchAdherences};
    if (reduced)
        for (int output : reducedSet)
            sheet.SetVector(FastPropertyName::GetID(kTreeWindOutputNames[output]), Vector4f(0, 0, 0, 0), 0);
    else
        for (const char* name : kTreeWindOutputNames)
            sheet.SetVector(FastPropertyName::GetID(name), Vector4f(0, 0, 0, 0), 0);
    return sheet.ComputeHash();
}

void InitializeSpeedTreeWind(void*)
{
    if (s_Manager != nullptr)
        return;
    s_LocalWindPool = FENRA_NEW(FixedBlockPool, kMemTerrain)(kMemTerrain, true, "SpeedTreeLocalWind", 1904, 38080, 16);
    s_Manager = FENRA_NEW(SpeedTreeWindManager, kMemTerrain)();
    GetPlayerLoopCallbacks().slots[kPlayerLoopWindUpdate] = &TreeWindUpdate;
    s_SheetHashes[0] = ZeroSheetHash(false);
    s_SheetHashes[1] = ZeroSheetHash(true);
}

void CleanupSpeedTreeWind(void*)
{
    if (s_Manager == nullptr)
        return;
    // The slot is cleared only while it still holds this callback, so one put there by other code
    // stays. It goes before the manager is deleted.
    if (GetPlayerLoopCallbacks().slots[kPlayerLoopWindUpdate] == &TreeWindUpdate)
        GetPlayerLoopCallbacks().slots[kPlayerLoopWindUpdate] = nullptr;
    FENRA_DELETE(s_Manager, kMemTerrain);
    s_Manager = nullptr;
    FENRA_DELETE(s_LocalWindPool, kMemTerrain);
    s_LocalWindPool = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_TreeWindRegistration(&InitializeSpeedTreeWind, &CleanupSpeedTreeWind, 1);
}

float SampleTreeWindCurve(const TreeWindCurve& curve, float c)
{
    // Ten samples bound nine intervals: c = 0.5 gives 4.5, so i = 4 and f = 0.5, the mean of
    // samples 4 and 5. At c = 1, i is 9 and the last sample is returned before curve[i + 1] could
    // read past the end.
    const int i = int(9.0f * c);
    if (i > 8)
        return curve[9];
    if (i < 0)
        return curve[0];
    const float f = 9.0f * c - float(i);
    return (1.0f - f) * curve[i] + f * curve[i + 1];
}

void SpeedTreeWind::SetDirectionAndStrength(const Vector3f& newDirection, float newStrength)
{
    // The manager may pass the same target frame after frame. The exact comparison lets a running
    // transition go on; restarting it each time would keep it from arriving.
    if (newDirection.x != directionTarget.x || newDirection.y != directionTarget.y || newDirection.z != directionTarget.z)
    {
        directionTarget = newDirection;
        directionStart = lastTime;
        // For unit vectors e is 0 for equal and 1 for opposite directions, so a turn takes between
        // half and all of directionResponse. At a right angle e = 0.5, and the turn takes 0.75 of
        // it.
        const float e = 1.0f - (Dot(direction, newDirection) + 1.0f) * 0.5f;
        directionEnd = lastTime + directionResponse * e + directionResponse * 0.5f * (1.0f - e);
        directionFrom = direction;
        // The turn passes through this halfway direction, which Advance uses to join two straight
        // blends.
        directionMid = UnitOrZero((direction + newDirection) * 0.5f);
    }
    if (newStrength != strengthTarget)
    {
        strengthStart = lastTime;
        // The duration is strengthResponse x (1 + f) / 2: a change of 0.4 takes 0.7 of the
        // response time.
        const float f = std::abs(newStrength - strength);
        strengthEnd = lastTime + strengthResponse * f + strengthResponse * 0.5f * (1.0f - f);
        // Starting from the current strength, not the old target, avoids a jump when the target
        // changes midway.
        strengthFrom = strength;
        strengthTarget = newStrength;
    }
}

void SpeedTreeWind::UpdateGust(double time, double dt)
{
    // A new gust may start after the last one has died away or while it holds, but not while it
    // rises or falls.
    if (time > gustFallEnd || (gustRiseEnd < time && time < gustHoldEnd))
    {
        // For a positive dt the step length cancels out, leaving a chance of about gustFrequency
        // percent per call. With dt = 0 both sides are 0 and no gust starts, which covers a tree's
        // first step.
        if (dt * (1.0 - NextRandom()) < double(gustFrequency) * dt * double(0.01f))
        {
            gustStart = time;
            gustStartValue = gust;
            double r = NextRandom();
            gustTarget = gustStrengthMin * r + gustStrengthMax * (1.0 - r);
            // Leaves room for the steady wind, so that at the present strength the two together do
            // not pass 1.
            if (gustTarget > 1.0 - strength)
                gustTarget = 1.0 - strength;
            // The time base p follows the same rule as a change of strength. From it come a rise
            // of p to 2p and a fall of 2p to 3p, each times its scalar, with the hold time between
            // them.
            const double d = std::abs(gustTarget - strength);
            const double p = strengthResponse * d + strengthResponse * 0.5 * (1.0 - d);
            // A gust that starts during a hold can aim lower than the present value; its way there
            // is then paced by the fall scalar.
            const double k = gustTarget > gust ? gustRiseScalar : gustFallScalar;
            r = NextRandom();
            gustRiseEnd = time + k * (p * r + 2.0 * p * (1.0 - r));
            r = NextRandom();
            gustHoldEnd = gustRiseEnd + gustDurationMin * r + gustDurationMax * (1.0 - r);
            r = NextRandom();
            gustFallEnd = gustHoldEnd + gustFallScalar * (2.0 * p * r + 3.0 * p * (1.0 - r));
        }
    }
    if (time < gustRiseEnd)
    {
        const double t = (time - gustStart) / (gustRiseEnd - gustStart);
        gust = float(gustStartValue * (1.0 - Logistic(t)) + gustTarget * Logistic(t));
    }
    else if (time > gustHoldEnd && gustFallEnd > 0.0 && gustFallEnd > gustHoldEnd)
    {
        // Between gustRiseEnd and gustHoldEnd neither branch runs and the gust keeps its value.
        // The condition above also skips the all-zero state before the first gust and a fall of no
        // length, which would divide by zero.
        const double t = (time - gustHoldEnd) / (gustFallEnd - gustHoldEnd);
        const double g = 0.5 * t + 0.5 * Logistic(t);
        gust = float(gustTarget * (1.0 - g));
    }
    if (gust >= 1.0f)
        gust = 1.0f;
    // After the fall t keeps growing past 1 and drives a positive gust below zero; this limit
    // makes it rest at 0 until the next one starts.
    if (gust <= 0.0f)
        gust = 0.0f;
}

Vector3f SpeedTreeWind::ComputeBranchAnchor() const
{
    const Vector3f v(direction.x, direction.y + anchorOffset, direction.z);
    return anchorBase + UnitOrZero(v) * treeScale * anchorDistanceScale;
}

void SpeedTreeWind::Advance(bool advanceEnabled, double time)
{
    // -1 marks a wind that has not been stepped yet. Its first step gets dt = 0, or the phases
    // would leap by the whole time on the clock.
    const double dt = lastTime == -1.0 ? 0.0 : time - lastTime;
    // Set before the early return, so time spent switched off does not count as one long step when
    // the wind comes back.
    lastTime = time;
    Vector4f* o = outputs;
    if (!advanceEnabled)
    {
        // Every component the outputs write goes to 0 but those that stand for "no scaling", which go to
        // 1; the anchor keeps its length and the unwritten components keep theirs.
        const float anchorLength = o[kTreeWindBranchAnchor].w;
        for (int output = 0; output < kTreeWindOutputCount; ++output)
            for (int component = 0; component < 4; ++component)
                if ((kWrittenComponents[output] >> component) & 1)
                    o[output][component] = 0.0f;
        o[kTreeWindVector].x = 1.0f;
        o[kTreeWindGlobal].z = o[kTreeWindGlobal].w = 1.0f;
        o[kTreeWindLeaf1Ripple].z = o[kTreeWindLeaf2Ripple].z = 1.0f;
        o[kTreeWindFrondRipple].w = 1.0f;
        o[kTreeWindBranchAnchor].w = anchorLength;
        return;
    }
    // Runs before the strength is moved on, so a new gust is sized by the strength of the previous
    // step.
    if (gusting)
        UpdateGust(time, dt);

    float t = directionEnd == directionStart
                  ? 1.0f
                  : float(std::clamp((time - directionStart) / (directionEnd - directionStart), 0.0, 1.0));
    // The mean of a straight line and a smoothstep. At t = 0.25 the smoothstep is 0.156 and s is
    // 0.203, which blends 0.594 of the old direction with 0.406 of the middle one.
    float s = 0.5f * t + 0.5f * t * t * (3.0f - 2.0f * t);
    if (s < 0.5f)
        direction = directionFrom * (1.0f - 2.0f * s) + directionMid * (2.0f * s);
    else
        direction = directionMid * (1.0f - (2.0f * s - 1.0f)) + directionTarget * (2.0f * s - 1.0f);
    // A straight blend of two unit vectors is shorter than one, so the length is restored.
    direction = UnitOrZero(direction);

    t = strengthEnd == strengthStart ? 0.0f
                                     : float(std::clamp((time - strengthStart) / (strengthEnd - strengthStart), 0.0, 1.0));
    s = t * t * (3.0f - 2.0f * t);
    strength = strengthTarget * s + strengthFrom * (1.0f - s);

    // The limit to 0..1 keeps the curve samples below inside their table.
    const float c = std::max(std::min(gust + strength, 1.0f), 0.0f);
    for (int k = 0; k < 10; ++k)
    {
        // Phases add up step by step instead of being time multiplied by speed, so a change of
        // wind strength alters their pace without making them jump.
        phaseDelta[k] = float(dt * double(SampleTreeWindCurve(frequency[k], c)));
        phase[k] += phaseDelta[k];
    }
    // C and S count from 1 as the header does: C(13) samples curves[12] and S(1) reads scalars[0].
    const auto C = [&](int n) { return SampleTreeWindCurve(curves[n - 1], c); };
    const auto S = [&](int n) { return scalars[n - 1]; };
    // Divides by the speed of the phase named by phaseIndex, the same phase that goes out in that
    // twitch vector's z. A speed of practically zero gives 0 instead of a huge quotient.
    const auto twitch = [&](float scalar, int phaseIndex) {
        const float speed = SampleTreeWindCurve(frequency[phaseIndex], c);
        return speed < 1.1920929e-7f ? 0.0f : 10.0f * scalar / speed;
    };
    o[kTreeWindVector] = Vector4f(direction.x, direction.y, direction.z, c);
    o[kTreeWindGlobal] = Vector4f(phase[0], C(1), S(1) == 0.0f ? 1.0f : 1.0f / S(1), S(2));
    o[kTreeWindBranch] = Vector4f(phase[1], C(3), phase[2], C(6));
    o[kTreeWindBranchTwitch] = Vector4f(S(4), S(5), S(7), S(8));
    // Where an output uses fewer than four components, just those are assigned. They must agree
    // with kWrittenComponents, which decides what switching the wind off clears.
    o[kTreeWindBranchWhip].x = C(5);
    o[kTreeWindBranchWhip].y = C(8);
    const Vector3f anchor = ComputeBranchAnchor();
    const float length = Magnitude(anchor);
    // Carries the anchor as a unit direction with its length in w; an anchor at the origin has no
    // direction and is written as zeros.
    o[kTreeWindBranchAnchor] = length == 0.0f ? Vector4f(0, 0, 0, 0)
                                              : Vector4f(anchor.x / length, anchor.y / length, anchor.z / length, length);
    o[kTreeWindBranchAdherences].x = C(2);
    o[kTreeWindBranchAdherences].y = C(4) * (scaleAdherence2 ? treeScale : 1.0f);
    o[kTreeWindBranchAdherences].z = C(7) * (scaleAdherence3 ? treeScale : 1.0f);
    o[kTreeWindTurbulences].x = S(3);
    o[kTreeWindTurbulences].y = S(6);
    o[kTreeWindLeaf1Ripple].x = phase[3];
    o[kTreeWindLeaf1Ripple].y = C(9);
    o[kTreeWindLeaf1Ripple].z = S(10);
    o[kTreeWindLeaf1Tumble] = Vector4f(phase[4], C(10), C(11), C(12));
    o[kTreeWindLeaf1Twitch].x = C(13);
    o[kTreeWindLeaf1Twitch].y = twitch(S(9), 5);
    o[kTreeWindLeaf1Twitch].z = phase[5];
    o[kTreeWindLeaf2Ripple].x = phase[6];
    o[kTreeWindLeaf2Ripple].y = C(14);
    o[kTreeWindLeaf2Ripple].z = S(12);
    o[kTreeWindLeaf2Tumble] = Vector4f(phase[7], C(15), C(16), C(17));
    o[kTreeWindLeaf2Twitch].x = C(18);
    o[kTreeWindLeaf2Twitch].y = twitch(S(11), 8);
    o[kTreeWindLeaf2Twitch].z = phase[8];
    o[kTreeWindFrondRipple] = Vector4f(phase[9], C(19), S(13), S(14));
}

SpeedTreeWindManager::SpeedTreeWindManager() : winds(kMemTerrain), localWinds(kMemTerrain) {}

Vector3f SpeedTreeWindManager::GetGlobalWind()
{
    // The key is the time of the last finished update, so several calls between two updates share
    // one sum. The initial -1 differs from the initial last time of 0, which makes the first call
    // compute.
    if (m_GlobalWindTime != m_LastTime)
    {
        const WindManager* zones = GetWindManagerPtr();
        m_GlobalWind = zones != nullptr ? zones->ComputeWindForce(AABB(Vector3f::zero, Vector3f::zero), WindZone::kDirectional)
                                        : Vector3f::zero;
        m_GlobalWindTime = m_LastTime;
    }
    return m_GlobalWind;
}

void SpeedTreeWindManager::Update(float time)
{
    const Vector3f global = GetGlobalWind();
    for (Entry& entry : winds)
    {
        // The mark lasts for one update and has to be set again for the next step. Unmarked trees
        // still get the new time, so the frames they skipped do not pile up into one large dt.
        if (entry.dirty)
        {
            DriveWind(*entry.wind, global);
            entry.wind->Advance(entry.wind->enabled, double(time));
            entry.dirty = false;
        }
        else
        {
            entry.wind->SetLastTime(time);
        }
    }
    const WindManager* zones = GetWindManagerPtr();
    for (SpeedTreeLocalWind* local : localWinds)
    {
        if (local->dirty)
        {
            const Vector3f around =
                zones != nullptr ? zones->ComputeWindForce(local->bounds, WindZone::kSpherical) : Vector3f::zero;
            DriveWind(local->wind, global + around);
            local->wind.Advance(local->wind.enabled, double(time));
            local->dirty = false;
        }
        else
        {
            local->wind.SetLastTime(time);
        }
    }
    // Stored last, because GetGlobalWind compares against it: the next update then sees a changed
    // time and sums the zones again.
    m_LastTime = time;
}

SpeedTreeWindManager* GetSpeedTreeWindManagerPtr()
{
    return s_Manager;
}

void TreeWindUpdate()
{
    const TimeManager* time = GetTimeManagerPtr();
    if (s_Manager != nullptr && time != nullptr)
        s_Manager->Update(float(time->GetCurTime()));
}

uint32_t GetTreeWindSheetHash(bool reduced)
{
    return s_SheetHashes[reduced ? 1 : 0];
}
