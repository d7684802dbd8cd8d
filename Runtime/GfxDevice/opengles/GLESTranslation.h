#pragma once

// The tables from engine state values to GL enumerants, built once per
// device for its capabilities and level.

#include <cstdint>

#include "Runtime/GfxDevice/opengles/GLESApi.h"

struct GLESTranslation
{
    // The GL object kind of each GLESObjectKind for the labelling calls in use.
    GLenum objectLabelKind[kGLESObjectKindCount];
};

void BuildGLESTranslation(GLESTranslation& translation, const GraphicsCaps& caps, int level);

// Engine value to GL enumerant; out-of-range values give the first entry.
GLenum TranslateBlendFactor(int factor);
GLenum TranslateBlendOp(int op);
GLenum TranslateCompareFunction(int function);
GLenum TranslateStencilOp(int op);
GLenum TranslateShaderStage(int stage);
