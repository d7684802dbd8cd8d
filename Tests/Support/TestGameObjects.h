#pragma once

// A test's game objects: made inactive with a Transform at a position, their
// ids kept by the test. At the end every one still alive: every one still alive is deactivated
// first (deactivation walks the children), then each, last made first, is
// destroyed with its components, last component first.

#include <vector>

#include "Runtime/Math/Vector3.h"

class GameObject;

// Registers the build's classes (once per process) and starts the game object
// and transform classes with the message handler; the caller starts its other
// classes, then builds the message support table.
void StartGameObjectClasses();

// Activate it after adding components; its id is appended to gameObjectIDs.
GameObject& MakeTestGameObject(std::vector<int>& gameObjectIDs, const Vector3f& position);

void DestroyTestGameObjects(const std::vector<int>& gameObjectIDs);
