#pragma once

// Records of the plain (non-object) types, registered under reserved class
// ids so that engine messages can name their parameter's type.

#include "Runtime/Objects/ClassTypeRecord.h"

namespace PlainType
{
extern ClassTypeRecord Int;
extern ClassTypeRecord Bool;
extern ClassTypeRecord Float;
extern ClassTypeRecord ScriptObject;
extern ClassTypeRecord Collision;
extern ClassTypeRecord Vector3f;
extern ClassTypeRecord RootMotionData;
extern ClassTypeRecord Collision2D;
extern ClassTypeRecord AudioMixerLiveUpdateFloat;
extern ClassTypeRecord AudioMixerLiveUpdateBool;
extern ClassTypeRecord Polygon2D;
extern ClassTypeRecord Void;
}

class ClassTypeRegistry;

// Registers the twelve plain types under the ids 100000 ("int") to 100011 ("void").
void RegisterPlainTypes(ClassTypeRegistry& registry);
