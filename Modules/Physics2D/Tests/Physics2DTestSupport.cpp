#include "Modules/Physics2D/Tests/Physics2DTestSupport.h"

#include "Modules/Physics2D/Solver/Shapes.h"

constinit ClassTypeRecord TestCircleCollider2D::s_ClassTypeRecord{.base = &Collider2D::s_ClassTypeRecord,
                                                                  .factory = &ObjectFactory<TestCircleCollider2D>,
                                                                  .className = "TestCircleCollider2D",
                                                                  .persistentTypeID = 9201,
                                                                  .size = sizeof(TestCircleCollider2D)};

void RegisterPhysics2DTestClasses(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&TestCircleCollider2D::s_ClassTypeRecord});
}

void InitializeTestClasses() {}

bool TestCircleCollider2D::CreateShapes(Shape2DList& shapes, const Matrix4x4f& matrix)
{
    b2World2D* world = GetPhysicsManager2D().GetWorld();
    auto* circle = NewInPool<b2CircleShape>(&world->GetBlockAllocator());
    builtCentre = matrix.MultiplyPoint3(Vector3f(m_Offset.x, m_Offset.y, 0.0f));
    circle->m_Position = b2Vector2D(builtCentre.x, builtCentre.y);
    circle->m_Radius = radius;
    AppendShape(shapes, circle);
    return true;
}
