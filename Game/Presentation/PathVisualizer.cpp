/*
 * Builds a static picture of the loaded recordings once, in Start. Each usable path goes to
 * ShowLine, ShowParticles or both, depending on which prefabs are set, and each of them fills a
 * new copy made under this transform. Start must set pathAlpha before the loop, because
 * ShowParticles reads it for its colours.
 */
#include "Game/Presentation/PathVisualizer.h"

#include "Game/Flow/SmallRecords.h"
#include "Game/Player/PathRecorder.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Particles/ParticleSystem.h"

namespace Game
{
using FenraEngine::Color;
using FenraEngine::Object;
using FenraEngine::Quaternion;
using FenraEngine::Vector3;

void PathVisualizer::Construct()
{
    SetContentDefaults();
}

Color PathVisualizer::KindColor(int32_t kind, float alpha)
{
    switch (kind)
    {
    case PathRecorder::kGround: return Color(1.0f, 1.0f, 1.0f, alpha);
    case PathRecorder::kAir: return Color(0.0f, 1.0f, 1.0f, alpha);
    case PathRecorder::kWall: return Color(0.0f, 1.0f, 0.0f, 1.0f);
    case PathRecorder::kGrind: return Color(0.0f, 0.0f, 1.0f, 1.0f);
    default: return Color(1.0f, 1.0f, 1.0f, 1.0f);
    }
}

Vector3 PathVisualizer::DirectionToEuler(Vector3 from, Vector3 to)
{
    // The two points must differ, as a zero vector has no direction to look along; ShowParticles
    // skips equal neighbours for this reason.
    return Quaternion::LookRotation(to - from, Vector3::get_up()).get_eulerAngles() + Vector3(0.0f, 90.0f, 90.0f);
}

void PathVisualizer::Start()
{
    PathRecorder* recorder = PathRecorder::get_Instance();
    if (!Live(recorder) || recorder->loadedPaths == nullptr)
        return;
    orrery::List<PathData*>* paths = recorder->loadedPaths->paths;
    const int32_t count = paths != nullptr ? paths->get_Count() : 0;
    // Leaving here also keeps the division below from having a zero count.
    if (count == 0)
        return;
    // Four paths give each an alpha of 0.25. Paths skipped in the loop still count.
    pathAlpha = 1.0f / static_cast<float>(count);
    for (int32_t i = 0; i < count; ++i)
    {
        PathData* path = paths->get_Item(i);
        if (path == nullptr || path->samples == nullptr)
            continue;
        if (Live(linePrefab))
            ShowLine(path);
        if (Live(particlePrefab))
            ShowParticles(path);
    }
    get_transform()->set_rotation(Quaternion::get_identity());
}

void PathVisualizer::ShowLine(PathData* path)
{
    auto* copy = Object::Instantiate(linePrefab, get_transform());
    auto* line = copy != nullptr ? copy->GetComponent<FenraEngine::LineRenderer>() : nullptr;
    if (!Live(line))
        return;
    const int32_t samples = path->samples->get_Count();
    // The count comes first, so that each index set below has a slot.
    line->set_positionCount(samples);
    for (int32_t i = 0; i < samples; ++i)
        line->SetPosition(i, path->samples->get_Item(i)->position);
}

void PathVisualizer::ShowParticles(PathData* path)
{
    auto* copy = Object::Instantiate(particlePrefab, get_transform());
    auto* system = copy != nullptr ? copy->GetComponent<FenraEngine::ParticleSystem>() : nullptr;
    if (!Live(system))
        return;
    const int32_t samples = path->samples->get_Count();
    auto* particles = orrery::ArrayOf<FenraEngine::ParticleSystem::Particle>::New(samples);
    for (int32_t i = 0; i < samples; ++i)
    {
        PathSample* sample = path->samples->get_Item(i);
        FenraEngine::ParticleSystem::Particle& particle = (*particles)[i];
        particle.set_position(sample->position);
        // This colour remains on samples that the test below skips: those of an unlisted kind and
        // those whose next sample lies at the same point.
        particle.set_startColor(Color(1.0f, 1.0f, 1.0f, pathAlpha));
        if (i + 1 == samples)
        {
            // The path's end.
            particle.set_startColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
            particle.set_startSize(particleSize * 2.0f);
            // The last sample has no successor to face, so it is turned as if the path went on to
            // the right.
            particle.set_rotation3D(DirectionToEuler(sample->position, sample->position + Vector3::get_right()));
            continue;
        }
        const Vector3 next = path->samples->get_Item(i + 1)->position;
        const bool colouredKind = sample->kind >= PathRecorder::kGround && sample->kind <= PathRecorder::kGrind;
        if (!colouredKind || next == sample->position)
            continue;
        // Indexed by the kind's number, so the order must follow the recorder's kinds. These
        // colours are separate from those of KindColor, and a change to one does not reach the
        // other.
        static constexpr Color kKindColors[] = {{1, 1, 1, 1}, {0, 1, 1, 1}, {1, 1, 0, 1}, {1, 0, 1, 1}};
        Color color = kKindColors[sample->kind];
        color.a = pathAlpha;
        particle.set_startColor(color);
        particle.set_startSize(particleSize);
        particle.set_rotation3D(DirectionToEuler(sample->position, next));
    }
    // The particles were filled in a local array and appear only once they are handed over.
    system->SetParticles(particles, samples);
    // Pausing holds the particles where they were placed, instead of letting the simulation move
    // and age them.
    system->Pause();
}
}
