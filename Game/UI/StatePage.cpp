/*
 * Registers a menu page with the game controller and plays its tween sequences by name.
 */
#include "Game/UI/StatePage.h"

#include "Game/Flow/GameController.h"
#include "Game/UI/PagePanel.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Application.h"

namespace Game
{
using FenraEngine::Object;

void StatePage::Start()
{
    if (FenraEngine::Application::get_isPlaying())
        GameController::RegisterUnique(this);
    // Runs after the registration, so a page that switches itself off has already been handed to
    // the controller.
    if (deactivateOnStart)
        get_gameObject()->SetActive(false);
}

void StatePage::ResetBlur()
{
    if (Live(panel))
        panel->ResetBlur();
}

UITweenSequence* StatePage::FindSequence(orrery::String* name)
{
    // A null array and null entries are skipped, so partly filled content is allowed.
    if (sequences != nullptr)
        for (UITweenSequence* sequence : *sequences)
            if (sequence != nullptr && orrery::String::Equal(sequence->name, name))
                return sequence;
    return nullptr;
}

void StatePage::PlaySequence(orrery::String* name)
{
    if (UITweenSequence* sequence = FindSequence(name); sequence != nullptr)
        sequence->Play();
}
}
