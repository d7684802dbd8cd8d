#pragma once

// Adding components to game objects: with the components they require
// (added first), refusing conflicting, duplicate, abstract and non-component
// classes; each refusal fills the error text. Main thread only.

#include <cstdint>
#include <initializer_list>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

struct ClassTypeRecord;
class Component;
class GameObject;

// Plans the components (the required ones first, the requested one last) and
// adds them in that order, appending each add's error text to errorOut (may be
// null). Answers the requested component, or null when the plan or its last
// add failed; components added before a failed add stay. The script class
// (may be null) travels with a script behaviour's entry of the plan; the
// script checks wait for the script behaviour class.
Component* AddComponentWithScriptClass(GameObject& gameObject, const ClassTypeRecord& type,
                                       ScriptingClassPtr scriptClass, core::string* errorOut);
// The class by name (a leading "FenraEngine." is ignored).
Component* AddComponentByName(GameObject& gameObject, const char* name, core::string* errorOut);
// Each failure is logged as an error with its text.
void AddComponentsByName(GameObject& gameObject, std::initializer_list<const char*> names);

// A new active game object with the named components, awoken as made by a script.
GameObject* CreateGameObject(const char* name, std::initializer_list<const char*> componentNames);
// The same with the hide flags set first; activated only when asked.
GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, uint32_t hideFlags,
                                          std::initializer_list<const char*> componentNames);

// Script forms: a new game object with a Transform, named "New Game Object"
// when name is null; and a component of a managed System.Type (a class
// derived from ScriptBehaviour, or an engine class), its wrapper or null
// with the reason logged.
GameObject* CreateGameObjectForScript(const char* name);
ScriptingObjectPtr AddComponentForScript(GameObject& gameObject, ScriptingObjectPtr systemType);

// Creates a component of the class and appends it without any check, resets
// it and awakes it as a script-made object; null when it cannot be created.
Component* AddComponentUnchecked(GameObject& gameObject, const ClassTypeRecord& type);

// Whether the component may be taken off its game object: never its
// transform, nor the last component of a class that another one requires.
// errorOut (may be null) gets the reason, or empty.
bool CanRemoveComponent(const Component& component, core::string* errorOut);
