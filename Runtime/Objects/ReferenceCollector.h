#pragma once

// The marking step of the unused-asset collector as objects see it: every
// object reference an object holds is handed over by instance id.

struct ObjectReferenceCollector
{
    void (*mark)(void* context, int instanceID);
    void* context;

    void Mark(int instanceID) const { mark(context, instanceID); }
};
