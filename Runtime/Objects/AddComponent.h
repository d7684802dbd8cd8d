#pragma once

// Adding components to game objects.

struct ClassTypeRecord;
class Component;
class GameObject;

// Creates a component of the class and appends it without any check, resets
// it and awakes it as a script-made object; null when it cannot be created.
Component* AddComponentUnchecked(GameObject& gameObject, const ClassTypeRecord& type);
