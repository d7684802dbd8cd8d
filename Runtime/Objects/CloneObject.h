#pragma once

// Instantiation: a deep copy of an object. A plain object (an asset) gets one
// new object of its class; a game object, or a component on one, gets a copy
// of the whole hierarchy below that game object. Data is copied by writing
// each source into memory and reading it into its clone; references between
// objects of the copied set then point at the clones, references to anything
// else stay. The clones awake like objects made by a script. Main thread only.

class Component;
class Object;
struct Quaternionf;
struct Vector3f;

// The clone, named after the source followed by "(Clone)", or null.
Object* CloneObject(Object& source);
// The same with the copied root under parent (a transform); worldPositionStays
// keeps the source's world pose rather than its local one.
Object* CloneObjectWithParent(Object& source, Component& parent, bool worldPositionStays);
// The same without a parent, the copied root at the world position and rotation.
Object* CloneObjectAtPose(Object& source, const Vector3f& position, const Quaternionf& rotation);
// The destination's transform takes the world pose of the source's; game
// objects and components are accepted, and nothing happens without transforms.
void CopyWorldPose(Object& source, Object& destination);
