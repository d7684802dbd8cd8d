/*
 * Eases one or two transforms toward a target's rotation and passes setup, refresh, rebuild and
 * settings on to a set of mesh sprites. Initialise has to run before Update can turn the second
 * follower, because it caches the object that Update tests. Sprites that fail the Live check are
 * skipped throughout.
 */
#include "Game/Player/SpriteFollower.h"

#include "Game/Util/Live.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
using FenraEngine::Quaternion;

void SpriteFollower::Construct()
{
    SetContentDefaults();
    // Identity is a valid rotation to start easing from, which a quaternion of zeros is not.
    rotation = Quaternion::get_identity();
    secondaryRotation = Quaternion::get_identity();
}

void SpriteFollower::Initialise()
{
    secondaryObject = Live(secondaryFollower) ? secondaryFollower->get_gameObject() : nullptr;
    if (sprites == nullptr)
        return;
    // A sprite already set up by its own wake keeps its one quad.
    for (MeshSprite* sprite : *sprites)
        if (Live(sprite) && !sprite->initialized)
            sprite->Setup();
}

void SpriteFollower::Update()
{
    if (FenraEngine::Time::get_timeScale() <= 0.0f || !Live(target))
        return;
    const float dt = FenraEngine::Time::get_deltaTime();
    // Covers a share of the remaining angle per frame: dt 0.02 at rate 10 is 0.2, so 80% is left
    // after one frame and 64% after two.
    rotation = Quaternion::Slerp(rotation, target->get_rotation(), dt * rotationRate);
    if (Live(follower))
        follower->set_rotation(rotation);
    // While hidden, the second rotation stands still and later eases on from its old value.
    if (Live(secondaryObject) && secondaryObject->get_activeInHierarchy())
    {
        secondaryRotation = Quaternion::Slerp(secondaryRotation, target->get_rotation(), dt * secondaryRotationRate);
        secondaryFollower->set_rotation(secondaryRotation);
    }
}

void SpriteFollower::RefreshSprites()
{
    if (sprites == nullptr)
        return;
    for (MeshSprite* sprite : *sprites)
        if (Live(sprite) && Live(sprite->cachedGameObject) &&
            sprite->cachedGameObject->get_activeInHierarchy())
            sprite->RefreshTransform();
}

void SpriteFollower::RebuildSpritesOverFrames()
{
    StartCoroutine(RebuildRoutine());
}

orrery::Enumerator SpriteFollower::RebuildRoutine()
{
    const int32_t count = sprites != nullptr ? sprites->GetLength() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        // The first sprite is rebuilt at once and the others a frame apart, which spreads the
        // cost. A skipped entry still takes its frame.
        if (i > 0)
            co_yield nullptr;
        if (MeshSprite* sprite = (*sprites)[i]; Live(sprite))
            sprite->Rebuild();
    }
}

void SpriteFollower::ApplySpriteSettings(MeshSpriteSettings settings)
{
    if (sprites == nullptr)
        return;
    for (MeshSprite* sprite : *sprites)
        if (Live(sprite))
            sprite->set_settings(settings);
}
}
