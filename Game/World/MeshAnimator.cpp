/*
 * Deforms a mesh by rewriting all its vertices each frame from an untouched rest copy. Prepare
 * runs Init once, which builds the vertex arrays through ResetMesh; Play then stores the hit and
 * starts AnimateImpact, which reads those arrays. The playing flag links them: it blocks a second
 * Play, and clearing it ends the routine's loop.
 */
#include "Game/World/MeshAnimator.h"

#include "Game/Presentation/AudioVolumeSettings.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/MovingGrindPoint.h"
#include "Game/World/WorldHelperTexts.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{
// Gives each user its own array, so changing the working vertices leaves the rest vertices alone.
// A null source gives an empty array.
orrery::ArrayOf<FenraEngine::Vector3>* CopyOf(orrery::ArrayOf<FenraEngine::Vector3>* source)
{
    const int32_t count = source != nullptr ? source->GetLength() : 0;
    auto* copy = orrery::ArrayOf<FenraEngine::Vector3>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*copy)[i] = (*source)[i];
    return copy;
}
}

void MeshAnimator::Construct()
{
    SetContentDefaults();
    ResettableBehaviour::Construct();
}

void MeshAnimator::Play(float x, float y, float z, float hitStrength)
{
    if (playing)
        return;
    // A clock at 0.4 becomes -1.6; the mover's UpdateMotion wraps only above 1, so it has to climb
    // back through zero.
    if (Live(mover))
        mover->time -= kMoverSetBack;
    hitPoint = Vector3(x, y, z);
    strength = hitStrength;
    // Started by name, because Prepare stops it by the same name.
    StartCoroutine(Text(world_helper_texts::kAnimationRoutine));
}

void MeshAnimator::Prepare()
{
    // Init already resets the mesh, so the first call normally returns at the next check.
    if (!initialized)
        Init();
    if (!playing)
        return;
    playing = false;
    StopCoroutine(Text(world_helper_texts::kAnimationRoutine));
    ResetMesh();
}

void MeshAnimator::Init()
{
    initialized = true;
    if (!Live(mover))
        mover = GetComponent<MovingGrindPoint>();
    if (!Live(meshFilter))
        meshFilter = GetComponent<FenraEngine::MeshFilter>();
    if (Live(sourceMesh))
        ResetMesh();
    else
        FenraEngine::Debug::LogError(Text(world_helper_texts::kNoSourceMesh), get_gameObject());
}

void MeshAnimator::ResetMesh()
{
    if (!Live(sourceMesh))
        return;
    orrery::ArrayOf<Vector3>* source = sourceMesh->get_vertices();
    restVertices = CopyOf(source);
    // A vertex's own position serves as its push direction, so a vertex at the mesh origin never
    // moves.
    directions = CopyOf(source);
    workingVertices = CopyOf(source);
    distances = orrery::ArrayOf<float>::New(restVertices->GetLength());
    if (!Live(meshFilter))
        return;
    // The source goes in first, so that get_mesh yields this object's copy of it and the dent is
    // not written to the shared source.
    meshFilter->set_sharedMesh(sourceMesh);
    FenraEngine::Mesh* own = meshFilter->get_mesh();
    own->set_vertices(restVertices);
    own->RecalculateNormals();
}

orrery::Enumerator MeshAnimator::AnimateImpact()
{
    if (soundEvent != nullptr && soundEvent->GetLength() > 0)
        if (AudioVolumeSettings* audio = AudioVolumeSettings::get_Instance(); Live(audio))
            audio->PlayUiSound(soundEvent, get_gameObject(), nullptr);
    playing = true;
    // With the default maxStrength of 0.1, a strength of 9 gives 9 / 150 = 0.06, while 30 gives
    // 0.2 and is cut to 0.1.
    const float factor = FenraEngine::Mathf::Clamp(strength / kStrengthScale, 0.0f, maxStrength);
    strength = factor;
    // Vertices are in local space, so the hit point is brought there too; radius is therefore
    // measured in local units.
    const Vector3 local = get_transform()->InverseTransformPoint(hitPoint);
    const int32_t count = restVertices != nullptr ? restVertices->GetLength() : 0;
    for (int32_t i = 0; i < count; ++i)
        (*distances)[i] = ((*restVertices)[i] - local).get_magnitude();
    float elapsed = 0.0f;
    while (elapsed < 1.0f && playing)
    {
        const float push = factor * strengthOverTime->Evaluate(elapsed);
        for (int32_t i = 0; i < count; ++i)
        {
            const float distance = (*distances)[i];
            // Skipped vertices keep the rest position that ResetMesh copied into the working
            // array.
            if (distance > radius || excludedVertices->Contains(i))
                continue;
            (*workingVertices)[i] = (*restVertices)[i] + (*directions)[i] * (push * (1.0f - falloff->Evaluate(distance / radius)));
        }
        if (count > 0 && Live(meshFilter))
        {
            FenraEngine::Mesh* own = meshFilter->get_mesh();
            own->set_vertices(workingVertices);
            own->RecalculateNormals();
        }
        // Elapsed is a share of duration: 0.03 seconds of 1.5 adds 0.02. A duration of zero or
        // less ends the loop after one pass.
        elapsed += duration > 0.0f ? FenraEngine::Time::get_deltaTime() / duration : 1.0f;
        co_yield nullptr;
    }
    playing = false;
}

void MeshAnimator::OnDrawGizmos()
{
    FenraEngine::Gizmos::DrawWireSphere(Vector3::get_zero(), 1.0f);
}
}
