#include "Modules/Physics2D/PhysicsManager2D.h"

#include "Modules/Physics2D/Public/Physics2DSettings.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Objects/BaseObject.h"

namespace
{
PhysicsManager2D* s_Manager = nullptr;
}

PhysicsManager2D* GetPhysicsManager2DPtr()
{
    return s_Manager;
}

PhysicsManager2D& GetPhysicsManager2D()
{
    return *s_Manager;
}

void Physics2DModuleInitialize()
{
    if (s_Manager == nullptr)
        s_Manager = FENRA_NEW_ALIGNED(PhysicsManager2D, kMemPhysics2D, 16)();
}

void Physics2DModuleCleanup()
{
    if (s_Manager == nullptr)
        return;
    FENRA_DELETE(s_Manager, kMemPhysics2D);
    s_Manager = nullptr;
}

void InitializeWorld()
{
    Physics2DModuleInitialize();
    s_Manager->CreateWorld(b2Vector2D(0.0f, 0.0f));
}

void PhysicsManager2D::CreateWorld(const b2Vector2D& gravity)
{
    if (m_World != nullptr)
        return;
    m_World = FENRA_NEW_ALIGNED(b2World2D, kMemPhysics2D, 16)(gravity);
    b2BodyDef2D ground;
    m_GroundBody = m_World->CreateBody(ground);
}

void PhysicsManager2D::DestroyWorld()
{
    if (m_World == nullptr)
        return;
    m_World->DestroyBody(m_GroundBody);
    m_GroundBody = nullptr;
    FENRA_DELETE(m_World, kMemPhysics2D);
    m_World = nullptr;
}

bool PhysicsManager2D::IsWorldEmpty() const
{
    if (m_World == nullptr)
        return true;
    if (m_World->GetBodyCount() != 1 || m_World->GetJointCount() != 0)
        return false;
    const b2Body2D* only = m_World->GetBodyList();
    return only == m_GroundBody && only->GetFixtureList() == nullptr && only->GetJointList() == nullptr;
}

void PhysicsManager2D::RecreateWorldIfEmpty()
{
    if (m_World != nullptr && !IsWorldEmpty())
        return;
    const Physics2DSettings* settings = GetPhysics2DSettings();
    const Vector2f gravity = settings != nullptr ? settings->m_Gravity : Vector2f::zero;
    DestroyWorld();
    CreateWorld(b2Vector2D(gravity.x, gravity.y));
}

void PhysicsManager2D::ClearWorldContactsIfNotPlaying()
{
    if (m_World != nullptr && !IsPlayModeActive())
        m_World->GetContactManager().RemoveAllContacts();
}
