/*
 * Implements the animation clip: its storage, its time range, its events and the messages about
 * its changes. TransferFields moves the fields in a fixed order, packing rotation curves when
 * m_Compressed is set and placing the muscle clip in m_ClipAllocator. AwakeAfterLoad then checks
 * that the muscle clip's curve count covers the bindings, tells the users and drops the cached
 * range, which GetRange rebuilds on demand. Queries such as GetDuration read the muscle clip and
 * fall back to a neutral value without one. Playback code hands FireAnimationEvents a time window,
 * and the events inside it go to the registered dispatch function.
 */
#include "Runtime/Animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/CompressedAnimationCurve.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/StoredFloatRepair.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Utilities/StringFormat.h"

using kinetra::clip::ClipMuscleConstant;

// constinit makes compilation fail if the record needs run-time code, so it is complete before
// dynamic initialisers run. Linking to Motion's record is fine because only its address is taken.
constinit ClassTypeRecord AnimationClip::s_ClassTypeRecord{.base = &Motion::s_ClassTypeRecord,
                                                           .factory = &ObjectFactory<AnimationClip>,
                                                           .className = "AnimationClip",
                                                           .persistentTypeID = 74,
                                                           .size = sizeof(AnimationClip)};

RegisteredEngineMessage kDidModifyMotion("OnDidModifyMotion", kMessageOptionNone, nullptr);
RegisteredEngineMessage kDidDeleteMotion("OnDidDeleteMotion", kMessageOptionNone, nullptr);

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr uint32_t kCurveListMetaFlags = 1;
constexpr uint32_t kCompressionFlagsMetaFlags = kNotEditableMetaFlag;
// Keys down to this slightly negative time pass without a warning, so rounding noise around zero
// is tolerated.
constexpr float kNegativeKeyTimeLimit = -0.00001f;
constexpr int32_t kLegacyAnimationType = 1;

// One callback shared by all clips; null means nobody listens, and setting a new one replaces the
// last.
ClipChangedCallback s_ClipChangedCallback = nullptr;

// The root curve names that stored version 4 and lower gave as motion curves, in the same position.
constexpr const char* kMotionCurveRenames[][2] = {
    {"MotionT.x", "RootT.x"}, {"MotionT.y", "RootT.y"}, {"MotionT.z", "RootT.z"}, {"MotionQ.x", "RootQ.x"},
    {"MotionQ.y", "RootQ.y"}, {"MotionQ.z", "RootQ.z"}, {"MotionQ.w", "RootQ.w"}};

// The range {infinity, -infinity} is the neutral start: widening it by {0.5, 2} gives exactly
// {0.5, 2}.
void Widen(CurveRange& range, const CurveRange& part)
{
    range.start = std::min(range.start, part.start);
    range.stop = std::max(range.stop, part.stop);
}

template<typename Curves>
void WidenByCurves(CurveRange& range, const Curves& curves)
{
    for (const auto& curve : curves)
        Widen(range, GetCurveRange(curve.curve));
}
}

void RegisterClass_AnimationClip(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&AnimationClip::s_ClassTypeRecord, &AnimationClip::InitializeClass});
}

void AnimationClip::InitializeClass()
{
    // The last argument is the name the field has now; m_Compressed is the one TransferFields
    // passes.
    RegisterFieldRename("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterFieldRename("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
}

// An override counts only if its reference resolves to an object; otherwise the original's ID is
// returned, without checking that the original resolves.
int AnimationClipOverride::GetEffectiveClip() const
{
    return overrideClip.Resolve() != nullptr ? overrideClip.GetInstanceID() : originalClip.GetInstanceID();
}

// Lifecycle ------------------------------------------------------------------

AnimationClip::AnimationClip(MemLabelId label, ObjectCreationMode mode) : Motion(label, mode), m_ClipAllocator(label) {}

AnimationClip::~AnimationClip()
{
    // The muscle clip and its arrays go with the allocator's blocks.
    m_MuscleClip = nullptr;
    // The muscle clip is never deleted on its own, since it was constructed inside this allocator.
    // Pointers into it end here.
    m_ClipAllocator.Reset();
}

void AnimationClip::SetClipChangedCallback(ClipChangedCallback callback)
{
    s_ClipChangedCallback = callback;
}

// The curves the muscle clip's samples hold must cover every curve its bindings
// and index array read; the players index them with 16 bits.
bool AnimationClip::MuscleClipCoversItsBindings() const
{
    // The largest value of a signed 16-bit index.
    constexpr uint32_t kMostCurves = 32767;
    const uint32_t stored = kinetra::clip::GetClipCurveCount(*m_MuscleClip);
    // Summed in 64 bits so that many large bindings cannot wrap round to a small total that would
    // pass the test below.
    uint64_t bound = 0;
    for (const ClipGenericBinding& binding : m_ClipBindingConstant.genericBindings)
        bound += uint64_t(GetBindingCurveCount(binding));
    // -1 is accepted as an entry that points at no curve. With 10 stored curves, -1 to 9 pass and
    // 10 or -2 fail.
    for (int32_t index : m_MuscleClip->m_IndexArray)
        if (index < -1 || (index >= 0 && uint32_t(index) >= stored))
            return false;
    return bound <= stored && stored <= kMostCurves;
}

void AnimationClip::CheckConsistency()
{
    Motion::CheckConsistency();
    // Each float is passed with a fallback: 60 for the sample rate, and for the muscle clip the
    // value a freshly constructed constant has.
    StoredFloatRepair repair(*this);
    repair.Finite(m_SampleRate, 60.0f, "m_SampleRate");
    // The muscle fields are reached through m_MuscleClip, so a clip without one must leave here.
    if (!HasMuscleClip())
        return;
    const kinetra::clip::ClipMuscleConstant defaults;
    kinetra::clip::ClipMuscleConstant& muscle = *m_MuscleClip;
    repair.Finite(muscle.m_StartTime, defaults.m_StartTime, "m_MuscleClip.m_StartTime");
    repair.Finite(muscle.m_StopTime, defaults.m_StopTime, "m_MuscleClip.m_StopTime");
    repair.Finite(muscle.m_OrientationOffsetY, defaults.m_OrientationOffsetY, "m_MuscleClip.m_OrientationOffsetY");
    repair.Finite(muscle.m_Level, defaults.m_Level, "m_MuscleClip.m_Level");
    repair.Finite(muscle.m_CycleOffset, defaults.m_CycleOffset, "m_MuscleClip.m_CycleOffset");
    repair.Finite(muscle.m_AverageAngularSpeed, defaults.m_AverageAngularSpeed, "m_MuscleClip.m_AverageAngularSpeed");
}

void AnimationClip::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // HasMuscleClip comes first because the coverage check dereferences m_MuscleClip.
    if (HasMuscleClip() && !MuscleClipCoversItsBindings())
    {
        ErrorStringWithInstanceID(FormatString("Animation Clip %s: its stored curve counts disagree with its curve "
                                               "bindings; it is read without curves.",
                                               GetName()),
                                  GetInstanceID());
        // Only the size is cleared. The constant stays allocated, so queries that test the
        // pointer, such as GetDuration, still answer from it.
        m_MuscleClipSize = 0;
    }
    Motion::AwakeAfterLoad(mode);
    NotifyUsers(kDidModifyMotion);
    // Puts back the sentinel that GetRange takes as "not computed", since the loaded curves and
    // events may span another time.
    m_CachedRange = {kInfinity, -kInfinity};
    if (s_ClipChangedCallback != nullptr)
        s_ClipChangedCallback(this, m_AnimationStates);
}

void AnimationClip::CleanupBeforeDestroy()
{
    // A null clip tells the listener that this one is going away. The call must come before Clear,
    // while the list of states using the clip is still filled.
    if (s_ClipChangedCallback != nullptr)
        s_ClipChangedCallback(nullptr, m_AnimationStates);
    m_AnimationStates.Clear();
    // Sent before the base class cleans up, while the clip can still reach its users.
    NotifyUsers(kDidDeleteMotion);
    Motion::CleanupBeforeDestroy();
}

void AnimationClip::SetName(const char* name)
{
    // Compared before the base call, because afterwards GetName would already return the new name.
    // Null counts as the empty name, and setting an equal name sends no message.
    const bool changed = std::strcmp(name != nullptr ? name : "", GetName()) != 0;
    Motion::SetName(name);
    if (changed)
        NotifyUsers(kDidModifyMotion);
}

// Motion queries -------------------------------------------------------------

float AnimationClip::GetDuration() const
{
    return m_MuscleClip != nullptr ? m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime : 0.0f;
}

float AnimationClip::GetAngularSpeed() const
{
    return m_MuscleClip != nullptr ? m_MuscleClip->m_AverageAngularSpeed : 0.0f;
}

Vector3f AnimationClip::GetVelocity() const
{
    if (m_MuscleClip == nullptr)
        return Vector3f::zero;
    const kinetra::math::float3& speed = m_MuscleClip->m_AverageSpeed;
    return Vector3f(speed.x, speed.y, speed.z);
}

// Scales the linear speed by 1 + (angular / 2) squared, so turning raises the result. Velocity (3,
// 0, 4) has length 5; with an angular speed of 2 the result is 5 * (1 + 1) = 10. A clip that turns
// on the spot still gives 0.
float AnimationClip::GetApparentSpeed() const
{
    const Vector3f velocity = GetVelocity();
    const float length = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
    const double halfAngular = double(GetAngularSpeed()) / 2.0;
    return float(double(length) * (1.0 + halfAngular * halfAngular));
}

bool AnimationClip::IsHumanMotion() const
{
    if (m_MuscleClip != nullptr)
        return kinetra::clip::HasHumanCurves(*m_MuscleClip);
    return HasHumanFloatCurves();
}

bool AnimationClip::HasHumanFloatCurves() const
{
    // The muscle binding names that tell human curves from the root curves are
    // not built yet: without a muscle clip no curve counts as human.
    return false;
}

bool AnimationClip::IsLooping() const
{
    return m_MuscleClip != nullptr && m_MuscleClip->m_LoopTime;
}

dynamic_array<int32_t> AnimationClip::GetClipInstanceIDs() const
{
    dynamic_array<int32_t> ids(kMemDynamicArray);
    ids.push_back(GetInstanceID());
    return ids;
}

// Range and events -----------------------------------------------------------

CurveRange AnimationClip::GetRange()
{
    // One end differing from the sentinel is enough to show a computed range. The fallback further
    // down keeps an empty clip from storing the sentinel again.
    if (m_CachedRange.start != kInfinity || m_CachedRange.stop != -kInfinity)
        return m_CachedRange;

    CurveRange range{kInfinity, -kInfinity};
    // The muscle clip's times are only a starting point; curves and events can widen them. A
    // legacy clip ignores them.
    if (!m_Legacy && m_MuscleClip != nullptr)
        range = {m_MuscleClip->m_StartTime, m_MuscleClip->m_StopTime};
    WidenByCurves(range, m_RotationCurves);
    WidenByCurves(range, m_EulerCurves);
    WidenByCurves(range, m_PositionCurves);
    WidenByCurves(range, m_ScaleCurves);
    WidenByCurves(range, m_FloatCurves);
    for (const PPtrCurve& curve : m_PPtrCurves)
    {
        if (curve.curve.empty())
            continue;
        // The last reference holds for one frame.
        range.start = std::min(range.start, curve.curve.front().time);
        // At 60 samples a second, a last reference at 2.0 extends the range to about 2.0167.
        range.stop = std::max(range.stop, curve.curve.back().time + 1.0f / m_SampleRate);
    }
    // Only the first and last events are looked at, which relies on the list being sorted by time.
    // A time that is not finite is left out, so it cannot spoil the range.
    if (!m_Events.empty())
    {
        if (std::isfinite(m_Events.front().time))
            range.start = std::min(range.start, m_Events.front().time);
        if (std::isfinite(m_Events.back().time))
            range.stop = std::max(range.stop, m_Events.back().time);
    }
    // Nothing contributed a time, so the clip counts as one second long.
    if (range.start == kInfinity && range.stop == -kInfinity)
        range = {0.0f, 1.0f};
    m_CachedRange = range;
    return range;
}

// Fires the events between the previous and the current time. Forward, the window excludes the
// previous time and includes the current one; backward, it does the same from the other side.
// Consecutive windows that share an end therefore fire an event on that end once. Both directions
// stop early and so need m_Events sorted by ascending time.
void AnimationClip::FireAnimationEvents(const AnimatorEventWindow& window, Object& animator) const
{
    const float t = window.currentTime;
    const float p = window.previousTime;
    if (t == p)
        return;
    const bool forward = p < t;
    // A speed of -0 counts as negative.
    if (forward && std::signbit(window.speed))
        return;
    const AnimationEventDispatch dispatch = GetAnimationEventDispatch();

    const float length = GetDuration();
    int loops = 1;
    // Time runs on past the end of a looping clip, so each pass through it is tested. With length
    // 1 and time 1.2 there are 2 passes, and an event at 0.1 is tested at 0.1 and 1.1. The zero
    // test avoids a division by zero.
    if (t >= length && length != 0.0f && IsLooping())
        loops = int(std::floor(t / length)) + 1;
    // A negative length can lead here: length -1 and time 2 give floor(-2) + 1 = -1.
    if (loops < 1)
        return;

    auto fire = [&](const AnimationEvent& event) {
        if (dispatch != nullptr)
            dispatch(event, animator, nullptr, window.stateInfo, window.clipInfo);
    };
    for (int loop = 0; loop < loops; ++loop)
    {
        const float offset = length * float(loop);
        if (forward)
        {
            // When time lands exactly on a loop boundary, the next pass has just begun. With
            // length 1 and time 2.0 there are 3 passes, and an event at 0 in the last one falls on
            // 2.0; it fires only if the window asks for it.
            const bool skipTimeZero = loops >= 2 && loop == loops - 1 && !window.fireTimeZeroOnLastLoop;
            for (const AnimationEvent& event : m_Events)
            {
                if (skipTimeZero && event.time == 0.0f)
                    continue;
                const float e = offset + event.time;
                // Later events lie further on still, so this pass is finished.
                if (e > t)
                    break;
                if (p < e)
                    fire(event);
            }
        }
        else
        {
            // Walks from the last event to the first, so that events fire in the order backward
            // playback meets them.
            for (size_t i = m_Events.size(); i-- > 0;)
            {
                const float e = m_Events[i].time - offset;
                // This event is at or before the window's end, which is included, so it fires only
                // on an exact match, and earlier events cannot qualify.
                if (e <= t)
                {
                    if (e == t)
                        fire(m_Events[i]);
                    break;
                }
                if (e < p)
                    fire(m_Events[i]);
            }
        }
    }
}

// Rotation compression -------------------------------------------------------

void AnimationClip::CompressRotationCurves(dynamic_array<CompressedAnimationCurve>& compressed) const
{
    compressed.resize_fill(m_RotationCurves.size());
    bool warned = false;
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
    {
        const QuaternionCurve& curve = m_RotationCurves[i];
        // The key count is tested before key 0 is read, as a curve may be empty. One warning
        // covers the whole clip, however many curves are affected.
        if (!warned && curve.curve.GetKeyCount() > 0 && curve.curve.GetKey(0).time < kNegativeKeyTimeLimit)
        {
            FENRA_REPORT_LOG(FormatString("Animation Clip %s contains negative time keys. This may cause your animation to "
                                          "look wrong, as negative time keys are not supported in compressed animation "
                                          "clips!",
                                          GetName()),
                             kLogModeLog, GetInstanceID());
            warned = true;
        }
        compressed[i].CompressRotationCurve(curve);
    }
}

void AnimationClip::DecompressRotationCurves(const dynamic_array<CompressedAnimationCurve>& compressed)
{
    m_RotationCurves.resize_fill(compressed.size());
    for (size_t i = 0; i < compressed.size(); ++i)
    {
        if (compressed[i].DecompressRotationCurve(m_RotationCurves[i]))
            continue;
        ErrorStringWithInstanceID(FormatString("Animation Clip %s: compressed rotation curve %zu is damaged (its key, "
                                               "value and slope counts disagree); it is read without keys.",
                                               GetName(), i),
                                  GetInstanceID());
        // Throws away whatever the failed attempt left, but keeps the path and the slot, so the
        // other curves keep their positions.
        m_RotationCurves[i] = QuaternionCurve();
        m_RotationCurves[i].path = compressed[i].m_Path;
    }
}

// Transfers ------------------------------------------------------------------

ClipMuscleConstant& AnimationClip::EditMuscleClip()
{
    ClipMuscleConstant& muscle = MuscleClipInPlace();
    // A stored size of 0 marks a clip read without a muscle clip; one edited in code has one.
    if (m_MuscleClipSize == 0)
        m_MuscleClipSize = uint32_t(kinetra::memory::ChainedAllocator::kDefaultBlockSize);
    return muscle;
}

// Creates the muscle clip on first use and returns the same object afterwards. The allocator
// reserves by m_MuscleClipSize, so a reader must have that size before the first call.
ClipMuscleConstant& AnimationClip::MuscleClipInPlace()
{
    if (m_MuscleClip == nullptr)
    {
        m_ClipAllocator.ReserveStoredSize(m_MuscleClipSize);
        m_MuscleClip = m_ClipAllocator.Construct<ClipMuscleConstant>();
    }
    return *m_MuscleClip;
}

// Both curve lists pass through in the same order whether or not the clip is compressed; the
// unused one goes through as an empty temporary. m_Compressed must already have been transferred,
// since it picks the branch.
template<typename TransferFunction>
void AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    if (!m_Compressed)
    {
        TransferAlignedArray(m_RotationCurves, "m_RotationCurves", kCurveListMetaFlags, transfer);
        dynamic_array<CompressedAnimationCurve> dropped(kMemTempAlloc);
        TransferAlignedArray(dropped, "m_CompressedRotationCurves", kCurveListMetaFlags, transfer);
        return;
    }
    // Written empty; read and dropped, unless hand-written data holds plain curves and no compressed ones.
    dynamic_array<QuaternionCurve> plain(kMemTempAlloc);
    TransferAlignedArray(plain, "m_RotationCurves", kCurveListMetaFlags, transfer);
    if ((transfer.GetFlags() & kTransferSkipCompressedRotationCurves) != 0)
        return;
    dynamic_array<CompressedAnimationCurve> compressed(kMemTempAlloc);
    if constexpr (TransferFunction::IsWriting())
        CompressRotationCurves(compressed);
    TransferAlignedArray(compressed, "m_CompressedRotationCurves", kCurveListMetaFlags, transfer);
    if constexpr (TransferFunction::IsReading())
    {
        bool found = true;
        // A transfer that cannot tell whether the field was present counts as having found it.
        if constexpr (requires { transfer.DidReadLastField(); })
            found = transfer.DidReadLastField();
        // Plain curves win only when no compressed ones came. Otherwise a field that was found
        // replaces the curves, even with an empty list, and a missing one leaves them untouched.
        if (compressed.empty() && !plain.empty())
            m_RotationCurves = plain;
        else if (found)
            DecompressRotationCurves(compressed);
    }
}

template<typename TransferFunction>
void AnimationClip::TransferMuscleClip(TransferFunction& transfer)
{
    void* const userData = transfer.GetUserData();
    // User data is an untyped pointer, so the cast to the base class matters: whoever reads it
    // must cast back to exactly that type. The previous value is restored at the end.
    transfer.SetUserData(static_cast<kinetra::memory::Allocator*>(&m_ClipAllocator));
    // Must precede the muscle clip, whose storage is reserved by this size.
    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsWriting())
    {
        transfer.Transfer(MuscleClipInPlace(), "m_MuscleClip");
        transfer.Align();
    }
    else if constexpr (requires { transfer.SetObjectRange(nullptr, 0); })
    {
        // This kind of transfer neither reads nor writes, so a default local constant shows it the
        // layout without allocating a muscle clip in the object.
        ClipMuscleConstant declared;
        transfer.Transfer(declared, "m_MuscleClip");
        transfer.Align();
    }
    transfer.SetUserData(userData);
}

void AnimationClip::RenameMotionCurvesToRoot()
{
    for (FloatCurve& curve : m_FloatCurves)
    {
        // The animator's class is compared by its id: the animator is not built yet.
        if (curve.classID == nullptr || std::strcmp(curve.classID->className, "Animator") != 0)
            continue;
        for (const auto& rename : kMotionCurveRenames)
            if (curve.attribute == rename[0])
                curve.attribute = rename[1];
    }
}

template<typename TransferFunction>
void AnimationClip::TransferFields(TransferFunction& transfer)
{
    transfer.SetVersion(kClassVersion);
    transfer.Transfer(m_Legacy, "m_Legacy");
    transfer.Transfer(m_Compressed, "m_Compressed", kCompressionFlagsMetaFlags);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kCompressionFlagsMetaFlags);
    transfer.Align();
    TransferRotationCurves(transfer);
    TransferAlignedArray(m_EulerCurves, "m_EulerCurves", kCurveListMetaFlags, transfer);
    TransferAlignedArray(m_PositionCurves, "m_PositionCurves", kCurveListMetaFlags, transfer);
    TransferAlignedArray(m_ScaleCurves, "m_ScaleCurves", kCurveListMetaFlags, transfer);
    TransferAlignedArray(m_FloatCurves, "m_FloatCurves", kCurveListMetaFlags, transfer);
    // Must follow the float curves, as it renames the ones just read. Transfers without a version
    // query skip this at compile time.
    if constexpr (requires { transfer.IsVersionAtMost(4); })
        if (transfer.IsVersionAtMost(4) && !IsHumanMotion())
            RenameMotionCurvesToRoot();
    TransferAlignedArray(m_PPtrCurves, "m_PPtrCurves", kCurveListMetaFlags, transfer);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Bounds, "m_Bounds");
    TransferMuscleClip(transfer);
    transfer.Transfer(m_ClipBindingConstant, "m_ClipBindingConstant");
    TransferAlignedArray(m_Events, "m_Events", kCurveListMetaFlags, transfer);
    if constexpr (requires { transfer.IsVersionAtMost(5); })
    {
        if (transfer.IsVersionAtMost(5))
        {
            // Old data gives the type as a number, and m_Legacy is overwritten from it: 1 gives
            // true, 2 gives false. Starting at 1 keeps the clip legacy if the transfer leaves the
            // variable alone.
            int32_t animationType = kLegacyAnimationType;
            transfer.Transfer(animationType, "m_AnimationType");
            m_Legacy = animationType == kLegacyAnimationType;
        }
    }
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(AnimationClip, Motion)
