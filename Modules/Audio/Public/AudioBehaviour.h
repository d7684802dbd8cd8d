#pragma once

// The common base of the audio components (the listener and the sources):
// a behaviour, enabled at construction, whose manager hooks each component
// gives itself.

#include "Runtime/Objects/Behaviour.h"

class ClassTypeRegistry;

class AudioBehaviour : public Behaviour
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    AudioBehaviour(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
};
