#pragma once

// The playback state of one clip inside a legacy Animation component: its own
// clock, speed, weight, layer, wrap mode, blend mode, fade and the position
// of the next event to fire. The component owns its states, advances them
// with the global time and blends their curves by weight. Main thread only.

#include <cstdint>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Scripting/Backend/ScriptingObjectHandle.h"

class Animation;
class Transform;

// Legacy wrap modes.
enum AnimationWrapMode : int32_t
{
    kWrapDefault = 0,
    kWrapOnce = 1,
    kWrapLoop = 2,
    kWrapPingPong = 4,
    kWrapClampForever = 8,
};

enum AnimationBlendMode : int32_t
{
    kBlendModeBlend = 0,
    kBlendModeAdditive = 1,
};

// The component's dirty bits, also collected from its states.
enum AnimationDirtyBits : int32_t
{
    kDirtyRebindCurves = 1,
    kDirtyResortStates = 2,
};

// Weights at or below this take no part in sampling.
inline constexpr float kMinimumSampleWeight = 0.0001f;

class AnimationState
{
public:
    enum Flags : uint16_t
    {
        kFading = 0x0001,
        kEnabled = 0x0002,
        kStopWhenFaded = 0x0004,
        kAutoCleanup = 0x0008,
        kOwnsCurves = 0x0010,
        kEndFadeStarted = 0x0020,
        kDestructionPending = 0x0040,
        kHasEvents = 0x0080,
        kIsClone = 0x0100,
        kSeekMask = 0x0600,
    };
    enum SeekState : uint16_t
    {
        kSeekNormal = 0x0000,
        kSeekNeeded = 0x0200,
        kSeekFoundNone = 0x0400,
        kSeekPausedAtEvent = 0x0600,
    };

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const core::string& name, AnimationClip* clip, int32_t wrapMode, bool isClone, double globalTime);

    float WrapTime(float time) const;
    void SetTime(float time);
    float GetTime() const { return float(m_Time); }
    double GetTimeDouble() const { return m_Time; }
    float GetWrappedTime() const { return m_WrappedTime; }
    void SetSpeed(float speed);
    float GetSpeed() const { return m_Speed; }
    void SetSyncedSpeed(float speed) { m_SyncedSpeed = speed; }
    float GetLength() const { return m_RangeStop; }
    float GetRangeStart() const { return m_RangeStart; }
    float GetRangeStop() const { return m_RangeStop; }
    const core::string& GetName() const { return m_Name; }
    const core::string& GetParentName() const { return m_ParentName; }
    void SetParentName(const core::string& name) { m_ParentName = name; }
    AnimationClip* GetClip() const { return m_Clip; }

    void SetWrapMode(int32_t mode);
    int32_t GetWrapMode() const { return m_WrapMode; }
    void SetBlendMode(int32_t mode) { m_BlendMode = mode; }
    int32_t GetBlendMode() const { return m_BlendMode; }
    void SetLayer(int32_t layer) { m_Layer = layer; }
    int32_t GetLayer() const { return m_Layer; }
    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }

    void SetEnabled(bool enabled);
    bool IsEnabled() const { return HasFlag(kEnabled); }
    bool IsFading() const { return HasFlag(kFading); }
    bool IsClone() const { return HasFlag(kIsClone); }
    bool IsAutoCleanup() const { return HasFlag(kAutoCleanup); }
    void SetAutoCleanup() { m_Flags |= kAutoCleanup; }
    bool IsDestructionPending() const { return HasFlag(kDestructionPending); }
    void SetDestructionPending() { m_Flags |= kDestructionPending; }
    bool HasEvents() const { return HasFlag(kHasEvents); }
    uint16_t GetSeekState() const { return m_Flags & kSeekMask; }
    void Stop();

    void SetupFade(bool stopWhenFaded, float targetWeight, float length);
    void SetWeightImmediate(bool stopWhenFaded, float weight);
    void SetFadeOutLength(float length) { m_FadeOutLength = length; }

    // Advances time, fires events and runs fades; true when the state stopped itself.
    bool UpdateAnimation(double globalTime, Animation& animation);

    // Whether this state may animate the transform (its mixing transforms allow it).
    bool ShouldMixTransform(Transform& transform) const;

    void AllocateCurves(size_t count);
    void ReleaseCurves();
    void ShareCurvesOf(const AnimationState& source);
    // One entry per bound curve of the component; null where the clip has none.
    void** GetCurves() const { return m_Curves; }

    void SaveForFinalSample();
    void RestoreAfterFinalSample();

    int32_t GetDirtyMask() const { return m_DirtyMask; }
    void SetDirtyMask(int32_t mask) { m_DirtyMask = mask; }

    // The managed wrapper, made on first request; null without the managed class.
    ScriptingObjectPtr GetOrCreateManagedWrapper();

    // The clip-changed callback of every clip (null clip: the clip is being destroyed).
    static void OnClipChanged(AnimationClip* clip, ClipStateList& states);

private:
    bool HasFlag(uint16_t flag) const { return (m_Flags & flag) != 0; }
    void SetSeekState(uint16_t state) { m_Flags = uint16_t((m_Flags & ~kSeekMask) | state); }
    void UpdateStopTime();
    bool UpdateFading(bool immediate, float deltaTime);
    bool UpdateEndFade(float deltaTime);
    bool FireEvents(bool forward, Animation& animation, bool mirrored, float endTime, float offset, float baseTime);
    void ReadClipRange();
    // The ping-pong half-cycle of a clip time.
    int32_t HalfCycleOf(double time) const;

    ScriptingObjectHandle m_ManagedWrapper;
    void** m_Curves = nullptr;
    float m_Weight = 0.0f;
    float m_WrappedTime = 0.0f;
    double m_Time = 0.0;
    double m_LastGlobalTime = 0.0;
    int32_t m_Layer = 0;
    float m_Speed = 1.0f;
    float m_SyncedSpeed = 1.0f;
    float m_StopTime = 0.0f;
    float m_FadeOutLength = 0.0f;
    float m_FadeTarget = 0.0f;
    uint16_t m_Flags = 0;
    int32_t m_EventIndex = -1;
    int32_t m_DirtyMask = kDirtyRebindCurves | kDirtyResortStates;
    int32_t m_WrapMode = kWrapDefault;
    int32_t m_BlendMode = kBlendModeBlend;
    float m_FadeSpeed = 0.0f;
    float m_StoppedTime = 0.0f;
    float m_SavedWeight = 0.0f;
    float m_RangeStart = 0.0f;
    float m_RangeStop = 0.0f;
    AnimationClip* m_Clip = nullptr;
    ClipStateNode m_ClipNode;
    core::string m_Name{kMemString};
    core::string m_ParentName{kMemString};
    struct MixingTransform
    {
        int32_t instanceID;
        bool recursive;
    };
    dynamic_array<MixingTransform> m_MixingTransforms{kMemAnimation};
};
