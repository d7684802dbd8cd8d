#pragma once

// The output a script's playables feed: it only pulls its tree through the
// walk, with no callbacks of its own. Script playables are of the kind every
// output accepts.

#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableOutput.h"

inline constexpr int32_t kScriptPlayableKind = kAnyPlayableKind;

class ScriptPlayableOutput final : public PlayableOutput
{
public:
    using PlayableOutput::PlayableOutput;

    ScriptingClassPtr GetManagedType() const override;
    int32_t GetKind() const override { return kScriptPlayableKind; }
    void GetEvaluationCallbacks(dynamic_array<OutputCallbackRequest>&) const override {}
    void ChangedNotification() override {}
};
