#pragma once

// The record of the last scripting SetPass call: the shader it used and the
// state it applied, which the immediate-mode drawing hands to the device.
// The shader code sets the state to -1 whenever that shader's runtime form goes.
extern int gLastSetPassShaderID;
extern int gLastSetPassState;
