/*
 * Converts rotation curves between plain keyframes and packed vectors, and serializes the packed
 * form. Compressing flattens the keys into float arrays, four per quaternion, and packs them;
 * decompressing checks the counts, unpacks into the same layout and rebuilds the keys. Whether out
 * slopes were stored is not recorded in a flag: it follows from the number of slope items per key,
 * so both directions must agree on that layout.
 */
#include "Runtime/Animation/CompressedAnimationCurve.h"

#include "Runtime/Serialization/ObjectTransfers.h"

namespace
{
// Six bits give each slope component 64 possible levels, so slopes come back approximated.
constexpr int kSlopeBits = 6;
constexpr int kQuaternionComponents = 4;

// Compares exactly, without tolerance. A NaN slope counts as different, which makes the curve
// store both slope sets.
bool SlopesAreEqual(const KeyframeTpl<Quaternionf>& key)
{
    return key.inSlope.x == key.outSlope.x && key.inSlope.y == key.outSlope.y && key.inSlope.z == key.outSlope.z &&
           key.inSlope.w == key.outSlope.w;
}

// The x, y, z, w order must match FromComponents, which reads the same four floats back.
void CopyComponents(const Quaternionf& q, float* out)
{
    out[0] = q.x;
    out[1] = q.y;
    out[2] = q.z;
    out[3] = q.w;
}

Quaternionf FromComponents(const float* in)
{
    return Quaternionf(in[0], in[1], in[2], in[3]);
}
}

template<typename TransferFunction>
void CompressedAnimationCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Path, "m_Path");
    transfer.Transfer(m_Times, "m_Times");
    transfer.Transfer(m_Values, "m_Values");
    transfer.Transfer(m_Slopes, "m_Slopes");
    transfer.Transfer(m_PreInfinity, "m_PreInfinity");
    transfer.Transfer(m_PostInfinity, "m_PostInfinity");
}

void CompressedAnimationCurve::CompressRotationCurve(const QuaternionCurve& source)
{
    const dynamic_array<KeyframeTpl<Quaternionf>>& keys = source.curve.GetKeys();
    const uint32_t count = uint32_t(keys.size());

    dynamic_array<float> times(count, 0.0f, kMemTempAlloc);
    dynamic_array<float> values(size_t(count) * kQuaternionComponents, 0.0f, kMemTempAlloc);
    bool equalSlopes = true;
    for (uint32_t i = 0; i < count; ++i)
    {
        times[i] = keys[i].time;
        CopyComponents(keys[i].value, &values[size_t(i) * kQuaternionComponents]);
        // One key with differing slopes is enough to make the whole curve store out slopes.
        equalSlopes = equalSlopes && SlopesAreEqual(keys[i]);
    }
    PackKeyTimes(m_Times, times.data(), count);
    m_Values.Pack(values.data(), count);

    // The in slopes of every key, then (when they differ) the out slopes of every key.
    const uint32_t slopeSets = equalSlopes ? 1 : 2;
    // With three keys and differing slopes this holds 3 * 4 * 2 = 24 floats: in slopes at 0 to 11,
    // out slopes at 12 to 23. Key 1's out slope starts at (3 + 1) * 4 = 16.
    dynamic_array<float> slopes(size_t(count) * kQuaternionComponents * slopeSets, 0.0f, kMemTempAlloc);
    for (uint32_t i = 0; i < count; ++i)
    {
        CopyComponents(keys[i].inSlope, &slopes[size_t(i) * kQuaternionComponents]);
        if (!equalSlopes)
            CopyComponents(keys[i].outSlope, &slopes[size_t(count + i) * kQuaternionComponents]);
    }
    // An empty curve has no slopes to take a range from, so a default vector replaces whatever an
    // earlier compression left.
    if (count == 0)
        m_Slopes = PackedBitVectorFloat();
    else
        m_Slopes.Pack(slopes.data(), kQuaternionComponents, kQuaternionComponents * sizeof(float),
                      int(count * slopeSets), kSlopeBits, 0);

    m_PreInfinity = source.curve.m_PreInfinity;
    m_PostInfinity = source.curve.m_PostInfinity;
    m_Path = source.path;
}

bool CompressedAnimationCurve::DecompressRotationCurve(QuaternionCurve& target) const
{
    const uint32_t count = m_Times.m_NumItems;
    const uint64_t slopeItems = m_Slopes.m_NumItems;
    // The product is taken in 64 bits, so a huge key count from a record cannot wrap round and
    // match by accident. Three keys give 24 items with out slopes and 12 without.
    const bool hasOutSlopes = slopeItems == uint64_t(count) * kQuaternionComponents * 2;
    // Each check comes before the first write to target, which keeps a rejected record from
    // changing it. The data must hold four bytes for each packed rotation.
    if (m_Values.m_NumItems != count || m_Values.m_Data.size() < size_t(count) * 4 || !m_Times.IsConsistent() ||
        !m_Slopes.IsConsistent() || (!hasOutSlopes && slopeItems != uint64_t(count) * kQuaternionComponents))
        return false;

    dynamic_array<float> times(count, 0.0f, kMemTempAlloc);
    dynamic_array<float> values(size_t(count) * kQuaternionComponents, 0.0f, kMemTempAlloc);
    dynamic_array<float> slopes(size_t(slopeItems), 0.0f, kMemTempAlloc);
    UnpackKeyTimes(m_Times, times.data());
    m_Values.Unpack(values.data());
    m_Slopes.Unpack(slopes.data(), kQuaternionComponents, kQuaternionComponents * sizeof(float), 0);

    dynamic_array<KeyframeTpl<Quaternionf>>& keys = target.curve.EditKeys();
    // The new keys start without defined contents, so the loop has to fill them.
    keys.resize_uninitialized(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        KeyframeTpl<Quaternionf>& key = keys[i];
        key.time = times[i];
        key.value = FromComponents(&values[size_t(i) * kQuaternionComponents]);
        key.inSlope = FromComponents(&slopes[size_t(i) * kQuaternionComponents]);
        // When only one set was stored, the in slope serves as the out slope too.
        key.outSlope = hasOutSlopes ? FromComponents(&slopes[size_t(count + i) * kQuaternionComponents]) : key.inSlope;
    }
    target.curve.m_PreInfinity = m_PreInfinity;
    target.curve.m_PostInfinity = m_PostInfinity;
    // The keys were replaced directly, so anything the curve cached from the old ones has to be
    // dropped.
    target.curve.InvalidateCache();
    target.path = m_Path;
    return true;
}

template void CompressedAnimationCurve::Transfer(StreamReadTransfer&);
template void CompressedAnimationCurve::Transfer(StreamWriteTransfer&);
template void CompressedAnimationCurve::Transfer(ConvertingReadTransfer&);
template void CompressedAnimationCurve::Transfer(TypeTreeBuildTransfer&);
template void CompressedAnimationCurve::Transfer(PPtrRemapTransfer&);
