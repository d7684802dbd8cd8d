#pragma once

// What a 2D joint component gives the manager. Its solver joint's user data
// points at it: the manager tells it to refresh when a Transform of one of
// its bodies changes, and, while it is in the manager's breakable-joint
// list, tests its solver joint against the break force and torque after
// every step.

#include "Modules/Physics2D/ListNode2D.h"

class Component;
class b2Joint;

class Joint2DOwner
{
public:
    Joint2DOwner() { m_BreakableNode.owner = this; }
    Joint2DOwner(const Joint2DOwner&) = delete;
    Joint2DOwner& operator=(const Joint2DOwner&) = delete;

    // The joint component itself.
    virtual Component& GetJointComponent() = 0;
    // Null while the component has no solver joint.
    virtual b2Joint* GetSolverJoint() const = 0;
    // +infinity: never breaks.
    virtual float GetBreakForce() const = 0;
    virtual float GetBreakTorque() const = 0;
    // A Transform of one of the joint's bodies moved, turned or scaled.
    virtual void RefreshJoint() = 0;

    ListNode2D<Joint2DOwner>& GetBreakableNode() { return m_BreakableNode; }

protected:
    ~Joint2DOwner() { m_BreakableNode.Unlink(); }

private:
    ListNode2D<Joint2DOwner> m_BreakableNode;
};
