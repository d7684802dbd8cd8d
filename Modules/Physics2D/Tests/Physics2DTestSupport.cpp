/*
 * Supplies the type records, message handlers and shape building behind the test collider,
 * receiver and joint. The fixtures register the records before runtime type indices are assigned,
 * and install the handlers between setting up the message handler and building its support table.
 * After that, messages sent to a receiver become entries in its list, which tests read back by
 * name and instance ID.
 */
#include "Modules/Physics2D/Tests/Physics2DTestSupport.h"

#include "Modules/Physics2D/Physics2DMessages.h"
#include "Modules/Physics2D/Solver/Shapes.h"

// The base link places the class under Collider2D in the type hierarchy, and the factory lets
// ProduceObject create it from the record alone.
constinit ClassTypeRecord TestCircleCollider2D::s_ClassTypeRecord{.base = &Collider2D::s_ClassTypeRecord,
                                                                  .factory = &ObjectFactory<TestCircleCollider2D>,
                                                                  .className = "TestCircleCollider2D",
                                                                  .persistentTypeID = 9201,
                                                                  .size = sizeof(TestCircleCollider2D)};

constinit ClassTypeRecord TestContactReceiver2D::s_ClassTypeRecord{.base = &Behaviour::s_ClassTypeRecord,
                                                                   .factory = &ObjectFactory<TestContactReceiver2D>,
                                                                   .className = "TestContactReceiver2D",
                                                                   .persistentTypeID = 9202,
                                                                   .size = sizeof(TestContactReceiver2D)};

constinit ClassTypeRecord TestJoint2D::s_ClassTypeRecord{.base = &Behaviour::s_ClassTypeRecord,
                                                         .factory = &ObjectFactory<TestJoint2D>,
                                                         .className = "TestJoint2D",
                                                         .persistentTypeID = 9203,
                                                         .size = sizeof(TestJoint2D)};

void RegisterPhysics2DTestClasses(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&TestCircleCollider2D::s_ClassTypeRecord});
    registry.RegisterClass({&TestContactReceiver2D::s_ClassTypeRecord});
    registry.RegisterClass({&TestJoint2D::s_ClassTypeRecord});
}

// Runs from both Deactivate and the destructor, so a second call must do nothing; clearing the
// pointer ensures that. When the manager or its world is already gone, there is no world to ask
// and the pointer is just cleared.
void TestJoint2D::DestroySolverJoint()
{
    PhysicsManager2D* manager = GetPhysicsManager2DPtr();
    if (joint != nullptr && manager != nullptr && manager->GetWorld() != nullptr)
        manager->GetWorld()->DestroyJoint(joint);
    joint = nullptr;
}

// Entries "A" and "B" give "A B", and an empty list gives an empty string, so one comparison
// checks both which messages came and their order.
std::string TestContactReceiver2D::Names() const
{
    std::string names;
    for (const Received& entry : received)
        names += (names.empty() ? "" : " ") + entry.message;
    return names;
}

namespace
{
void RecordCollision(Object* receiver, int messageIndex, MessageData& data)
{
    const auto* entry = data.GetData<const ContactPairRecord*>();
    // The same pair record can be delivered to either side, so the other collider is whichever one
    // is not the receiver.
    const Collider2D* other = entry->receiver == entry->colliderA ? entry->colliderB : entry->colliderA;
    static_cast<TestContactReceiver2D*>(receiver)->received.push_back(
        {GetEngineMessageHandler().GetMessageByIndex(messageIndex)->name, other->GetInstanceID(),
         entry->rigidbodyInstanceIDA, entry->rigidbodyInstanceIDB});
}

// Trigger messages and the joint break message carry an object directly, so its ID goes into
// otherColliderID and the rigid body IDs stay 0. For a broken joint that ID is the joint
// component's.
void RecordObject(Object* receiver, int messageIndex, MessageData& data)
{
    static_cast<TestContactReceiver2D*>(receiver)->received.push_back(
        {GetEngineMessageHandler().GetMessageByIndex(messageIndex)->name, data.GetData<Object*>()->GetInstanceID(), 0,
         0});
}
}

void InitializeTestClasses()
{
    EngineMessageHandler& messages = GetEngineMessageHandler();
    for (const EngineMessage* message : {&kCollisionEnter2DMessage, &kCollisionStay2DMessage, &kCollisionExit2DMessage})
        messages.SetMessageHandler(TestContactReceiver2D::s_ClassTypeRecord, *message, &RecordCollision,
                                   message->parameterClass);
    for (const EngineMessage* message :
         {&kTriggerEnter2DMessage, &kTriggerStay2DMessage, &kTriggerExit2DMessage, &kJointBreak2DMessage})
        messages.SetMessageHandler(TestContactReceiver2D::s_ClassTypeRecord, *message, &RecordObject,
                                   message->parameterClass);
}

bool TestCircleCollider2D::CreateShapes(Shape2DList& shapes, const Matrix4x4f& matrix)
{
    b2World2D* world = GetPhysicsManager2D().GetWorld();
    // The shape comes from the world's block allocator, so a world must exist before shapes are
    // built.
    auto* circle = NewInPool<b2CircleShape>(&world->GetBlockAllocator());
    // The matrix carries the offset into the body's frame. A child 3 units away under a body
    // scaled by 2 gets its centre at x = 6. The radius is used as it stands, without scaling.
    builtCentre = matrix.MultiplyPoint3(Vector3f(m_Offset.x, m_Offset.y, 0.0f));
    circle->m_Position = b2Vector2D(builtCentre.x, builtCentre.y);
    circle->m_Radius = radius;
    AppendShape(shapes, circle);
    return true;
}
