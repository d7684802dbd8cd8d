/*
 * Keeps an output's source as a versioned handle and tracks whether the output has to be told of a
 * change. Because the source is not owned, each use resolves the handle again.
 */
#include "Runtime/Director/Core/PlayableOutput.h"

#include <cstring>

#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Utilities/CRC32.h"

ScriptingClassPtr PlayableOutput::GetManagedType() const
{
    const CoreScriptingClasses* classes = GetCoreScriptingClasses();
    return classes != nullptr ? classes->playableOutput : nullptr;
}

bool PlayableOutput::SetSourcePlayable(Playable* playable)
{
    if (playable == nullptr)
    {
        m_Source = kNullPlayableHandle;
        return true;
    }
    // A refusal leaves the previous source and the changed mark as they were.
    if (playable->GetKind() != kAnyPlayableKind && playable->GetKind() != GetKind())
        return false;
    m_Changed = true;
    m_Source = playable->GetHandle();
    return true;
}

Playable* PlayableOutput::GetUsableSource() const
{
    Playable* source = m_Source.Resolve();
    // A playable marked for destruction still resolves until it is freed, so the handle alone is
    // not enough.
    return source != nullptr && !source->HasFlag(Playable::kPendingDestruction) ? source : nullptr;
}

void PlayableOutput::TellIfChanged()
{
    if (!m_Changed)
        return;
    ChangedNotification();
    // The mark still reads true inside the notification, and one set during it is cleared here as
    // well.
    m_Changed = false;
}

void PlayableOutput::ReleaseForTeardown()
{
    ReleaseHook();
    ReleaseHandleSlot(kOutputHandleKind, m_HandleSlot);
    m_ManagedReference.Release();
}

uint32_t HashOutputName(const char* name)
{
    return CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name)));
}
