/*
 * Finds a state's behaviour range by binary search and keeps a controller linked with the
 * animators that use it and the clips it uses. Clip links are rebuilt from an empty list on
 * request, and both lists are emptied before the object is destroyed. Users are told before they
 * are unlinked, so they can still react.
 */
#include "Runtime/Animation/RuntimeAnimatorController.h"

#include <algorithm>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Objects/ClassTypeRegistry.h"

constinit ClassTypeRecord RuntimeAnimatorController::s_ClassTypeRecord{.base = &NamedObject::s_ClassTypeRecord,
                                                                       .className = "RuntimeAnimatorController",
                                                                       .persistentTypeID = 93,
                                                                       .size = sizeof(RuntimeAnimatorController),
                                                                       .isAbstract = true};

RegisteredEngineMessage kDidModifyAnimatorController("OnDidModifyAnimatorController", kMessageOptionNone, nullptr);
RegisteredEngineMessage kDidModifyOverrideClip("OnDidModifyOverrideClip", kMessageOptionNone, nullptr);

void RegisterClass_RuntimeAnimatorController(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&RuntimeAnimatorController::s_ClassTypeRecord});
}

const StateRange* StateMachineBehaviourVectorDescription::FindRange(const StateKey& key) const
{
    // The search relies on entries sorted by state ID, then layer; in an unsorted array it could
    // miss a key that is present.
    const auto found = std::lower_bound(m_StateMachineBehaviourRanges.begin(), m_StateMachineBehaviourRanges.end(), key,
                                        [](const StateMachineBehaviourRange& entry, const StateKey& wanted) {
                                            return entry.key < wanted;
                                        });
    // lower_bound may stop at the next larger key, so the reverse comparison confirms equality.
    if (found == m_StateMachineBehaviourRanges.end() || key < found->key)
        return nullptr;
    return &found->range;
}

void RuntimeAnimatorController::CleanupBeforeDestroy()
{
    ReleaseUsers();
    NamedObject::CleanupBeforeDestroy();
}

void RuntimeAnimatorController::ReleaseUsers()
{
    // Sent before the lists are cleared, since afterwards there would be nobody to tell.
    NotifyUsers(kDidModifyAnimatorController);
    m_AnimatorUsers.Clear();
    m_ClipUsers.Clear();
}

void RuntimeAnimatorController::RebuildClipDependencies()
{
    // Cleared first, so a clip that is no longer referenced does not stay linked.
    m_ClipUsers.Clear();
    for (const PPtr<AnimationClip>& reference : GetReferencedClips())
        if (AnimationClip* clip = reference.Resolve())
            clip->AddUser(m_ClipUsers);
}
