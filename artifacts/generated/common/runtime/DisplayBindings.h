#pragma once

// The platform's answers to the display bindings, installed by the platform
// layer at start; without them the sizes stay untouched and the mouse is (0, 0).

struct DisplayBindingCalls
{
    // Nothing for a null or unknown native display.
    void (*getSystemSize)(const void* nativeDisplay, int* width, int* height);
    void (*getRenderingSize)(const void* nativeDisplay, int* width, int* height);
    // The display under the mouse; the position relative to it through the outputs.
    int (*relativeMouseAt)(float x, float y, float* relativeX, float* relativeY);
};

// Not owned; null: none.
void SetDisplayBindingCalls(const DisplayBindingCalls* calls);
