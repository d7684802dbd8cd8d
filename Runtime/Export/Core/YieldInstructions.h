#pragma once

// What a coroutine may yield to say when it goes on. The meaning of each
// instruction lives in the native coroutine driver, which recognises them by
// class: WaitForSeconds (game time, its m_Seconds read natively),
// WaitForFixedUpdate, WaitForEndOfFrame, Coroutine (another coroutine ending)
// and AsyncOperation (AsyncOperation.h); anything else, null included, waits
// one frame. A ConditionalYieldInstruction is an enumerator: the driver runs
// it as a nested coroutine that goes on while it is still waiting.

#include "Platform/Orrery/Object.h"

namespace FenraEngine
{
class YieldInstruction : public orrery::Object
{
};

class WaitForEndOfFrame : public YieldInstruction
{
};

class WaitForFixedUpdate : public YieldInstruction
{
};

class WaitForSeconds : public YieldInstruction
{
public:
    void Construct(float seconds) { m_Seconds = seconds; }

    float m_Seconds;
};

// The handle of a running coroutine, made by the native side without a
// constructor; its finalizer hands the native record back.
class Coroutine : public YieldInstruction
{
public:
    void Finalize() override;

    void* m_Ptr;

private:
    void ReleaseCoroutine();
};

// IEnumerator of one element per frame while stillWaiting holds; abstract.
class ConditionalYieldInstruction : public orrery::Object
{
public:
    virtual bool get_stillWaiting() { return false; }

    orrery::Object* get_Current() { return nullptr; }
    bool MoveNext() { return get_stillWaiting(); }
    void Reset() {}
};

// Waits for seconds of real time, whatever the time scale.
class WaitForRealSeconds : public ConditionalYieldInstruction
{
public:
    void Construct(float time);
    bool get_stillWaiting() override;

    // Seconds of real time since start-up.
    float m_WaitTime;
};
}
