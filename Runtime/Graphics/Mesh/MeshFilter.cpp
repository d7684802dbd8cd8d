#include "Runtime/Graphics/Mesh/MeshFilter.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectMessages.h"
#include "Runtime/Serialization/ObjectTransfers.h"

constinit ClassTypeRecord MeshFilter::s_ClassTypeRecord{.base = &Component::s_ClassTypeRecord,
                                                        .factory = &ObjectFactory<MeshFilter>,
                                                        .className = "MeshFilter",
                                                        .persistentTypeID = 33,
                                                        .size = sizeof(MeshFilter),
                                                        .flagA = true};

RegisteredEngineMessage kMeshFilterChangedMessage("OnMeshFilterChanged", kMessageOptionNone, nullptr);

namespace
{
MeshRenderer* RendererOf(const MeshFilter& filter)
{
    const GameObject* gameObject = filter.GetGameObjectPtr();
    Component* renderer = gameObject != nullptr ? gameObject->QueryComponentByType(MeshRenderer::s_ClassTypeRecord)
                                                : nullptr;
    return static_cast<MeshRenderer*>(renderer);
}

void SendFilterChanged(MeshFilter& filter)
{
    if (GameObject* gameObject = filter.GetGameObjectPtr())
        gameObject->SendEngineMessage(kMeshFilterChangedMessage);
}

void OnDidAddComponent(Object* receiver, int, MessageData&)
{
    static_cast<MeshFilter*>(receiver)->AssignMeshToRenderer();
}
} // namespace

void RegisterClass_MeshFilter(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&MeshFilter::s_ClassTypeRecord, &MeshFilter::InitializeClass});
}

void MeshFilter::InitializeClass()
{
    RegisterFieldRename("MeshFilter", "m_LodMesh", "m_Mesh");
    GetEngineMessageHandler().SetMessageHandler(s_ClassTypeRecord, kDidAddComponentMessage, &OnDidAddComponent,
                                                &Component::s_ClassTypeRecord);
}

template<typename TransferFunction>
void MeshFilter::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Mesh, "m_Mesh");
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(MeshFilter, Component)

void MeshFilter::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Component::AwakeAfterLoad(mode);
    AssignMeshToRenderer();
}

void MeshFilter::WillDestroyComponent()
{
    MeshRenderer* renderer = RendererOf(*this);
    if (renderer != nullptr && renderer->GetSharedMesh() != 0)
        renderer->SetSharedMesh(0);
    SendFilterChanged(*this);
}

void MeshFilter::SetSharedMesh(int32_t meshInstanceID)
{
    m_Mesh.SetInstanceID(meshInstanceID);
    if (MeshRenderer* renderer = RendererOf(*this))
        renderer->SetSharedMesh(meshInstanceID);
    SendFilterChanged(*this);
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* instance = Mesh::InstantiateForOwner(m_Mesh.Resolve(), *this);
    const int32_t newID = instance != nullptr ? instance->GetInstanceID() : 0;
    if (newID == m_Mesh.GetInstanceID())
        return instance;
    if (MeshRenderer* renderer = RendererOf(*this))
    {
        const StaticBatchInfo range = renderer->GetStaticBatchInfo();
        SetSharedMesh(newID);
        renderer->SetStaticBatchInfo(range.firstSubMesh, range.subMeshCount);
    }
    else
    {
        SetSharedMesh(newID);
    }
    return instance;
}

void MeshFilter::AssignMeshToRenderer()
{
    MeshRenderer* renderer = RendererOf(*this);
    if (renderer != nullptr && renderer->GetSharedMesh() != m_Mesh.GetInstanceID())
        renderer->SetSharedMesh(m_Mesh.GetInstanceID());
    SendFilterChanged(*this);
}
