#pragma once

// The record handed to the mixer as a channel's or a sound's user data: a
// type tag (the CRC-32 of the type's text), the owning object and the text.
// A reader accepts the record only when the tag is the one it expects.

#include <cstdint>

struct SoundUserDataGeneric
{
    uint32_t tag = 0;
    void* object = nullptr;
    const char* typeText = nullptr;
};

// The tag of a type text, computed once per text by its caller.
uint32_t SoundUserDataTag(const char* typeText);

// Checks that the calling thread is the main thread; on any other thread
// logs "Function <signature> may only be called from main thread!" and ends
// the process.
void CheckSoundMainThread(const char* signature);
