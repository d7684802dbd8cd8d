/*
 * Keeps all particle attributes in parallel arrays whose common length is that of position.x. Two
 * visitors list the arrays that are present, and resizing, reserving and copying go through them,
 * so an attribute must appear there under the same flag that its Enable method sets. Adding is
 * done in two stages: AddParticles opens a padded, 4-aligned range, the caller initialises it, and
 * CloseGap packs it against the older particles. Removal swaps in the last particle, so particle
 * order is not stable. Trail rings are the exception in layout, being sized by capacity instead of
 * count.
 */
#include "Runtime/Particles/ParticleArrays.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Integer division drops the remainder: 33 with multiple 32 gives 64 / 32 * 32 = 64, while 32
// stays 32 and 0 stays 0. The multiple must not be 0.
constexpr size_t RoundUp(size_t n, size_t multiple)
{
    return (n + multiple - 1) / multiple * multiple;
}

template<typename Array>
void ResizeFilled(Array& array, size_t n, typename Array::value_type fill)
{
    // Growth goes in steps of 32 so that a whole group of four at the end stays inside the
    // allocation.
    if (n > array.capacity())
        array.reserve(RoundUp(n, 32));
    array.resize_fill(n, fill);
}

// For an array created while particles already live: it takes the capacity of the others, not just
// their count, because FillGroupTail writes past the count up to GetCapacity().
template<typename Array>
void CreateFilled(Array& array, size_t count, size_t capacity, typename Array::value_type fill)
{
    array.reserve(capacity);
    array.resize_fill(count, fill);
}
}

ParticleArrays::ParticleArrays(MemLabelId label)
    : position(label), velocity(label), animatedVelocity(label), emitterVelocity(label), axisOfRotation(label),
      rotation(label), angularVelocity(label), startSize(label), size(label), noiseTotal(label), noiseSample(label),
      color(label), randomSeed(label), ribbonGroup(label), agePercent(label), invStartLifetime(label),
      speedModifier(label), emitAccumulator{ParticleFloats(label), ParticleFloats(label)},
      customData{{ParticleFloats(label), ParticleFloats(label), ParticleFloats(label), ParticleFloats(label)},
                 {ParticleFloats(label), ParticleFloats(label), ParticleFloats(label), ParticleFloats(label)}},
      collisionEvents(label), triggerInside(label), trailPoints(label), trailNewest(label), trailOldest(label),
      trailCount(label), lightBits(label),
      triggerEvents{dynamic_array<uint32_t>(label), dynamic_array<uint32_t>(label), dynamic_array<uint32_t>(label),
                    dynamic_array<uint32_t>(label)}
{
}

void ParticleArrays::SetKeepsTriggerState(bool keep)
{
    // Repeating the current setting must not reset the state of the particles already tracked.
    if (keep == hasTriggerState)
        return;
    hasTriggerState = keep;
    if (keep)
    {
        CreateFilled(triggerInside, GetCount(), GetCapacity(), 0u);
        return;
    }
    triggerInside.clear_dealloc();
}

// Brings each target's events together in one run, ordered by ID and not by first contact: targets
// 7, 3, 7 become 3, 7, 7.
void ParticleArrays::SortCollisionEvents()
{
    std::stable_sort(collisionEvents.begin(), collisionEvents.end(),
                     [](const ParticleCollisionEvent& a, const ParticleCollisionEvent& b) {
                         return a.messageTargetInstanceID < b.messageTargetInstanceID;
                     });
}

// Passes each present array with the value a new slot gets. A new float attribute has to be added
// here, or Resize would leave it at its old length and CopyParticle would leave the old particle's
// value behind.
template<typename Function>
void ParticleArrays::ForEachFloatArray(Function&& f)
{
    for (ParticleTriple* triple : {&position, &velocity, &animatedVelocity})
    {
        f(triple->x, 0.0f);
        f(triple->y, 0.0f);
        f(triple->z, 0.0f);
    }
    f(rotation.z, 0.0f);
    f(startSize.x, 0.0f);
    f(agePercent, 0.0f);
    // The fill is 1 and not 0 because the lifetime is read as 1 / invStartLifetime.
    f(invStartLifetime, 1.0f);
    auto optionalTriple = [&f](bool present, ParticleTriple& triple, float fillX, float fillY, float fillZ) {
        if (!present)
            return;
        f(triple.x, fillX);
        f(triple.y, fillY);
        f(triple.z, fillZ);
    };
    optionalTriple(hasEmitterVelocity, emitterVelocity, 0.0f, 0.0f, 0.0f);
    // The default axis is +y, the same one EnableAxisOfRotation and CopyToScriptParticles use.
    optionalTriple(hasAxisOfRotation, axisOfRotation, 0.0f, 1.0f, 0.0f);
    optionalTriple(hasNoiseTotal, noiseTotal, 0.0f, 0.0f, 0.0f);
    optionalTriple(hasNoiseSample, noiseSample, 0.0f, 0.0f, 0.0f);
    if (has3DRotation)
    {
        f(rotation.x, 0.0f);
        f(rotation.y, 0.0f);
    }
    if (hasAngularVelocity)
    {
        f(angularVelocity.z, 0.0f);
        // The x and y arrays exist only when both flags are set; the two Enable methods each check
        // the other's flag, so they may be called in either order.
        if (has3DRotation)
        {
            f(angularVelocity.x, 0.0f);
            f(angularVelocity.y, 0.0f);
        }
    }
    if (has3DSize)
    {
        f(startSize.y, 0.0f);
        f(startSize.z, 0.0f);
    }
    if (hasSize)
    {
        f(size.x, 0.0f);
        // As with angular velocity, the y and z sizes need both flags.
        if (has3DSize)
        {
            f(size.y, 0.0f);
            f(size.z, 0.0f);
        }
    }
    if (hasSpeedModifier)
        f(speedModifier, 1.0f);
    for (int i = 0; i < emitAccumulatorCount; ++i)
        f(emitAccumulator[i], 0.0f);
    for (int stream = 0; stream < 2; ++stream)
        if (hasCustomData[stream])
            for (ParticleFloats& component : customData[stream])
                f(component, 0.0f);
}

// The uint32_t counterpart of ForEachFloatArray. It passes no fill, since Resize gives 0 to all of
// these; color is in neither list, so callers that need it handle it themselves.
template<typename Function>
void ParticleArrays::ForEachWordArray(Function&& f)
{
    f(randomSeed);
    if (hasRibbonGroup)
        f(ribbonGroup);
    if (hasTriggerState)
        f(triggerInside);
    if (hasLightBits)
        f(lightBits);
    if (hasTrailHistory)
    {
        f(trailNewest);
        f(trailOldest);
        f(trailCount);
    }
}

void ParticleArrays::Reserve(size_t capacity)
{
    // position.x is among these arrays, so afterwards GetCapacity() already reports the new
    // capacity, which the trail points below are sized by: 64 slots with rings of 4 points need 64
    // * 4 * 4 = 1024 floats.
    ForEachFloatArray([capacity](ParticleFloats& array, float) { array.reserve(capacity); });
    ForEachWordArray([capacity](dynamic_array<uint32_t, 16>& array) { array.reserve(capacity); });
    color.reserve(capacity);
    // A ring for every slot of the capacity; the slots keep their rings' places.
    if (hasTrailHistory && trailPoints.size() < size_t(GetCapacity()) * trailRingSize * 4)
        trailPoints.resize_fill(size_t(GetCapacity()) * trailRingSize * 4, 0.0f);
}

void ParticleArrays::Resize(size_t n)
{
    if (n == GetCount())
        return;
    // Reserve has to come first, as it alone also grows the trail points; the resizing below does
    // not touch them.
    if (n > GetCapacity())
        Reserve(RoundUp(n, 32));
    ForEachFloatArray([n](ParticleFloats& array, float fill) { ResizeFilled(array, n, fill); });
    ForEachWordArray([n](dynamic_array<uint32_t, 16>& array) { ResizeFilled(array, n, 0u); });
    ResizeFilled(color, n, ColorRGBA32(255, 255, 255, 255));
}

// Leaves the arrays longer than the real particle count, with padding before and after the new
// range, until CloseGap is called. With 10 particles, a maximum of 100 and a request of 7, the
// kept count is 10, start is 12 and the arrays are resized to 20; the new particles are 12 to 18.
ParticleAddition ParticleArrays::AddParticles(size_t request, size_t maxNumParticles)
{
    ParticleAddition addition;
    const size_t count = GetCount();
    addition.keptCount = std::min(count, maxNumParticles);
    // Testing for a full system first keeps the unsigned subtraction from wrapping when the count
    // is above the maximum.
    addition.added = count >= maxNumParticles ? 0 : std::min(request, maxNumParticles - count);
    addition.start = RoundUp(addition.keptCount, 4);
    // Because of the padding this may pass the maximum for a while: 9 kept and 1 added under a
    // maximum of 10 give an end of 16.
    const size_t end = RoundUp(addition.start + addition.added, 4);
    // Taking the larger value means that a small request never asks for less than the present
    // capacity.
    Reserve(std::max(GetCapacity(), RoundUp(end, 32)));
    // A count over the maximum is cut down to it by the gap's closing.
    if (addition.added == 0)
        Resize(addition.keptCount);
    else
        Resize(end);
    return addition;
}

// Call it after the new particles are initialised, with the addition AddParticles returned and no
// resize in between. For 10 kept and 7 added from 12, the gap is 2, so particles 17 and 18 move to
// 10 and 11 and the count becomes 17. The new particles therefore do not keep their order.
void ParticleArrays::CloseGap(const ParticleAddition& addition)
{
    const size_t gap = addition.start - addition.keptCount;
    if (gap < addition.added)
    {
        // Only the last `gap` new particles move, into the gap.
        for (size_t i = 0; i < gap; ++i)
            CopyParticle(addition.keptCount + i, addition.start + addition.added - gap + i);
    }
    else
    {
        // The gap is at most 3, so this moves at most 3 particles: 9 kept and 2 added from 12 go
        // to 9 and 10. With nothing added the loop does not run.
        for (size_t i = 0; i < addition.added; ++i)
            CopyParticle(addition.keptCount + i, addition.start + i);
    }
    Resize(addition.keptCount + addition.added);
}

// The trail indices travel with the word arrays and the ring's points are moved below, so both
// must be copied for the trail to stay intact.
void ParticleArrays::CopyParticle(size_t dst, size_t src)
{
    ForEachFloatArray([dst, src](ParticleFloats& array, float) { array[dst] = array[src]; });
    ForEachWordArray([dst, src](dynamic_array<uint32_t, 16>& array) { array[dst] = array[src]; });
    color[dst] = color[src];
    if (hasTrailHistory)
        std::memmove(TrailPoint(dst, 0), TrailPoint(src, 0), size_t(trailRingSize) * 4 * sizeof(float));
}

// The count must be above 0. The caller has to look at index again, since another particle now
// sits there, and call Resize with the final count once it is done.
void ParticleArrays::KillParticle(size_t index, size_t& count)
{
    // The last particle needs no copy; lowering the count is enough to drop it.
    if (index + 1 < count)
        CopyParticle(index, count - 1);
    --count;
}

// Lets code that reads four floats at a time find a live particle's values in the unused lanes:
// with 5 particles, slots 5 to 7 repeat particle 4. Only the float arrays are filled, and the
// count does not change, so the tail must be filled again after the last particle changes.
void ParticleArrays::FillGroupTail()
{
    const size_t count = GetCount();
    const size_t end = std::min(RoundUp(count, 4), GetCapacity());
    // An empty system has no last particle to copy from, and count - 1 would wrap.
    if (count == 0 || end == count)
        return;
    // The slots past the count lie inside the reserved block.
    ForEachFloatArray([count, end](ParticleFloats& array, float) {
        // Writes go through the raw pointer because these slots lie beyond the array's size.
        float* data = array.data();
        for (size_t i = count; i < end; ++i)
            data[i] = data[count - 1];
    });
}

void ParticleArrays::EnableAxisOfRotation()
{
    if (hasAxisOfRotation)
        return;
    const size_t count = GetCount(), capacity = GetCapacity();
    CreateFilled(axisOfRotation.x, count, capacity, 0.0f);
    CreateFilled(axisOfRotation.y, count, capacity, 1.0f);
    CreateFilled(axisOfRotation.z, count, capacity, 0.0f);
    hasAxisOfRotation = true;
}

void ParticleArrays::EnableAngularVelocity()
{
    if (hasAngularVelocity)
        return;
    const size_t count = GetCount(), capacity = GetCapacity();
    CreateFilled(angularVelocity.z, count, capacity, 0.0f);
    if (has3DRotation)
    {
        CreateFilled(angularVelocity.x, count, capacity, 0.0f);
        CreateFilled(angularVelocity.y, count, capacity, 0.0f);
    }
    hasAngularVelocity = true;
}

// The z angle exists from the start, so only x and y are created; at 0 they leave the present
// orientation as it was.
void ParticleArrays::Enable3DRotation()
{
    if (has3DRotation)
        return;
    const size_t count = GetCount(), capacity = GetCapacity();
    CreateFilled(rotation.x, count, capacity, 0.0f);
    CreateFilled(rotation.y, count, capacity, 0.0f);
    if (hasAngularVelocity)
    {
        CreateFilled(angularVelocity.x, count, capacity, 0.0f);
        CreateFilled(angularVelocity.y, count, capacity, 0.0f);
    }
    has3DRotation = true;
}

// The new axes copy x instead of taking a fill, so particles that were uniform stay uniform and do
// not collapse to zero height and depth.
void ParticleArrays::Enable3DSize()
{
    if (has3DSize)
        return;
    const size_t capacity = GetCapacity();
    for (ParticleFloats* axis : {&startSize.y, &startSize.z})
    {
        // Reserving before the assignment gives the axis the full shared capacity, not just room
        // for the live count.
        axis->reserve(capacity);
        axis->assign(startSize.x.begin(), startSize.x.end());
    }
    if (hasSize)
        for (ParticleFloats* axis : {&size.y, &size.z})
        {
            axis->reserve(capacity);
            axis->assign(size.x.begin(), size.x.end());
        }
    has3DSize = true;
}

// The sizes start at 0, not at startSize, so they have to be written before they are read.
void ParticleArrays::EnableSize()
{
    if (hasSize)
        return;
    const size_t count = GetCount(), capacity = GetCapacity();
    CreateFilled(size.x, count, capacity, 0.0f);
    if (has3DSize)
    {
        CreateFilled(size.y, count, capacity, 0.0f);
        CreateFilled(size.z, count, capacity, 0.0f);
    }
    hasSize = true;
}

namespace
{
void CreateZeroTriple(ParticleTriple& triple, size_t count, size_t capacity)
{
    CreateFilled(triple.x, count, capacity, 0.0f);
    CreateFilled(triple.y, count, capacity, 0.0f);
    CreateFilled(triple.z, count, capacity, 0.0f);
}
}

void ParticleArrays::EnableEmitterVelocity()
{
    if (hasEmitterVelocity)
        return;
    CreateZeroTriple(emitterVelocity, GetCount(), GetCapacity());
    hasEmitterVelocity = true;
}

void ParticleArrays::EnableNoiseTotal()
{
    if (hasNoiseTotal)
        return;
    CreateZeroTriple(noiseTotal, GetCount(), GetCapacity());
    hasNoiseTotal = true;
}

void ParticleArrays::EnableNoiseSample()
{
    if (hasNoiseSample)
        return;
    CreateZeroTriple(noiseSample, GetCount(), GetCapacity());
    hasNoiseSample = true;
}

void ParticleArrays::EnableSpeedModifier()
{
    if (hasSpeedModifier)
        return;
    // A factor of 1 leaves the motion unchanged until VelocityModule::Update writes its own.
    CreateFilled(speedModifier, GetCount(), GetCapacity(), 1.0f);
    hasSpeedModifier = true;
}

void ParticleArrays::EnableRibbonGroup()
{
    if (hasRibbonGroup)
        return;
    CreateFilled(ribbonGroup, GetCount(), GetCapacity(), 0u);
    hasRibbonGroup = true;
}

// Switching on starts with empty rings of 4 points, and switching off frees them. Calling it with
// the current setting changes nothing, so recorded trails survive.
void ParticleArrays::SetUsesTrailHistory(bool use)
{
    if (use == hasTrailHistory)
        return;
    hasTrailHistory = use;
    trailVertexCount = 0;
    if (!use)
    {
        trailPoints.clear_dealloc();
        for (auto* array : {&trailNewest, &trailOldest, &trailCount})
            array->clear_dealloc();
        trailRingSize = 0;
        return;
    }
    // The ring size must be set before the points are allocated below, as it determines their
    // number: a capacity of 32 needs 32 * 4 * 4 = 512 floats.
    trailRingSize = 4;
    for (auto* array : {&trailNewest, &trailOldest, &trailCount})
        CreateFilled(*array, GetCount(), GetCapacity(), 0u);
    trailPoints.resize_fill(size_t(GetCapacity()) * trailRingSize * 4, 0.0f);
}

void ParticleArrays::ClearTrailHistory()
{
    if (!hasTrailHistory)
        return;
    std::fill(trailCount.begin(), trailCount.end(), 0u);
    std::fill(trailOldest.begin(), trailOldest.end(), 0u);
    // With the newest index on the last slot, the next one modulo the ring size is slot 0, where
    // the oldest index points. The old points stay in memory, but a count of 0 means none is live.
    std::fill(trailNewest.begin(), trailNewest.end(), trailRingSize - 1);
    trailVertexCount = 0;
}

// Rings only grow; an equal or smaller size is ignored. Each ring is unrolled on the way: with
// size 4, oldest 2 and 4 live points, slots 2, 3, 0, 1 go to 0, 1, 2, 3.
void ParticleArrays::ResizeTrailRings(uint32_t ringSize)
{
    if (!hasTrailHistory || ringSize <= trailRingSize)
        return;
    // A second buffer is needed because a larger ring size shifts where each particle's ring
    // begins. It uses the same memory label, since the swap makes it the member's storage.
    dynamic_array<float, 16> points(trailPoints.get_memory_label());
    points.resize_fill(size_t(GetCapacity()) * ringSize * 4, 0.0f);
    for (size_t i = 0; i < GetCount(); ++i)
    {
        for (uint32_t k = 0; k < trailCount[i]; ++k)
        {
            const float* from = TrailPoint(i, (trailOldest[i] + k) % trailRingSize);
            std::memcpy(points.data() + (i * ringSize + k) * 4, from, 4 * sizeof(float));
        }
        trailOldest[i] = 0;
        // Adding ringSize before the subtraction keeps an empty ring from wrapping: count 0 with
        // size 8 gives 7, and count 4 gives 3.
        trailNewest[i] = (trailCount[i] + ringSize - 1) % ringSize;
    }
    trailPoints.swap(points);
    // Must come after the loop, because TrailPoint finds the old points by the old ring size.
    trailRingSize = ringSize;
}

uint32_t ParticleArrays::ComputeTrailVertexCount() const
{
    if (!hasTrailHistory)
        return 0;
    uint32_t vertices = 0;
    // Counts of 3, 0 and 1 give 10 + 0 + 6 = 16 vertices; a particle without points adds none, not
    // even its ends.
    for (size_t i = 0; i < GetCount(); ++i)
        if (trailCount[i] > 0)
            vertices += 2 * trailCount[i] + 4;
    return vertices;
}

void ParticleArrays::EnableLightBits()
{
    if (hasLightBits)
        return;
    CreateFilled(lightBits, GetCount(), GetCapacity(), 0u);
    hasLightBits = true;
}

void ParticleArrays::EnableCustomData(int stream)
{
    // The range is tested before the flag so that a bad stream number is ignored and never used as
    // an index.
    if (stream < 0 || stream > 1 || hasCustomData[stream])
        return;
    for (ParticleFloats& component : customData[stream])
        CreateFilled(component, GetCount(), GetCapacity(), 0.0f);
    hasCustomData[stream] = true;
}

void ParticleArrays::EnsureEmitAccumulators(int n)
{
    // Requests are clamped, so 5 becomes 2 and -1 becomes 0. A smaller n lowers the count as well,
    // and CopyToScriptParticles then reports 0 for the accumulators above it.
    n = std::clamp(n, 0, kMaxEmitAccumulators);
    for (int i = emitAccumulatorCount; i < n; ++i)
        CreateFilled(emitAccumulator[i], GetCount(), GetCapacity(), 0.0f);
    emitAccumulatorCount = n;
}

// Fills n records from particles first to first + n - 1, which must all be live, as no bounds are
// checked here.
void ParticleArrays::CopyToScriptParticles(ScriptParticle* records, size_t n, size_t first) const
{
    for (size_t k = 0; k < n; ++k)
    {
        const size_t i = first + k;
        ScriptParticle& record = records[k];
        record.position = position.Get(i);
        record.velocity = velocity.Get(i);
        record.animatedVelocity = animatedVelocity.Get(i);
        record.emitterVelocity = hasEmitterVelocity ? emitterVelocity.Get(i) : Vector3f::zero;
        record.axisOfRotation = hasAxisOfRotation ? axisOfRotation.Get(i) : Vector3f(0.0f, 1.0f, 0.0f);
        record.rotation = has3DRotation ? rotation.Get(i) : Vector3f(0.0f, 0.0f, rotation.z[i]);
        if (hasAngularVelocity)
            record.angularVelocity = has3DRotation ? angularVelocity.Get(i) : Vector3f(0.0f, 0.0f, angularVelocity.z[i]);
        // Without separate axes the one size stands for all three, matching what Enable3DSize
        // would produce.
        record.startSize = has3DSize ? startSize.Get(i) : Vector3f(startSize.x[i], startSize.x[i], startSize.x[i]);
        record.color = color[i];
        record.randomSeed = randomSeed[i];
        // Age is a percentage and the lifetime is stored inverted: age 25 with an inverse of 0.2
        // gives 0.75 / 0.2 = 3.75 remaining out of 5.
        record.remainingLifetime = (1.0f - 0.01f * agePercent[i]) / invStartLifetime[i];
        record.startLifetime = 1.0f / invStartLifetime[i];
        for (int a = 0; a < kMaxEmitAccumulators; ++a)
            record.emitAccumulators[a] = a < emitAccumulatorCount ? emitAccumulator[a][i] : 0.0f;
    }
}

// Overwrites existing slots and does not grow the arrays, so the caller must resize them first.
// Values for an attribute that is not enabled are dropped, so it has to be enabled before the
// copy.
void ParticleArrays::CopyFromScriptParticles(const ScriptParticle* records, size_t n, size_t first)
{
    for (size_t k = 0; k < n; ++k)
    {
        const size_t i = first + k;
        const ScriptParticle& record = records[k];
        position.Set(i, record.position);
        velocity.Set(i, record.velocity);
        animatedVelocity.Set(i, record.animatedVelocity);
        if (hasEmitterVelocity)
            emitterVelocity.Set(i, record.emitterVelocity);
        if (hasAxisOfRotation)
            axisOfRotation.Set(i, record.axisOfRotation);
        rotation.z[i] = record.rotation.z;
        if (has3DRotation)
        {
            rotation.x[i] = record.rotation.x;
            rotation.y[i] = record.rotation.y;
        }
        if (hasAngularVelocity)
        {
            angularVelocity.z[i] = record.angularVelocity.z;
            if (has3DRotation)
            {
                angularVelocity.x[i] = record.angularVelocity.x;
                angularVelocity.y[i] = record.angularVelocity.y;
            }
        }
        startSize.x[i] = record.startSize.x;
        if (has3DSize)
        {
            startSize.y[i] = record.startSize.y;
            startSize.z[i] = record.startSize.z;
        }
        color[i] = record.color;
        randomSeed[i] = record.randomSeed;
        const float lifetime = record.startLifetime;
        invStartLifetime[i] = 1.0f / lifetime;
        // A lifetime of 0 or infinity would make the age division yield infinity or NaN, so such a
        // particle gets age 0 instead.
        const bool measurable = lifetime != 0.0f && std::isfinite(lifetime);
        // With 1 remaining of 4 the age is 75; a remaining time of -1 gives 125, which KillExpired
        // removes.
        agePercent[i] = measurable ? (lifetime - record.remainingLifetime) / lifetime * 100.0f : 0.0f;
        for (int a = 0; a < emitAccumulatorCount; ++a)
            emitAccumulator[a][i] = record.emitAccumulators[a];
        // A particle put in by a script has not been inside a trigger yet.
        if (hasTriggerState)
            triggerInside[i] = 0;
    }
}

void ParticleArrays::KillExpired()
{
    size_t count = GetCount();
    // The index advances only past survivors. Ages 120, 50, 130 show why: 130 is swapped into slot
    // 0 and killed in turn, then 50 moves there and stays.
    for (size_t i = 0; i < count;)
    {
        // The particle swapped in may have expired too.
        if (agePercent[i] > 100.0f)
            KillParticle(i, count);
        else
            ++i;
    }
    // KillParticle lowers only the local count, so the arrays are cut once here, after the last
    // swap has read from their end.
    Resize(count);
}

