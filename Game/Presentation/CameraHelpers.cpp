/*
 * Implements independent camera-related behaviours, which share no state beyond the lookup of the
 * main camera. The followers resolve a target and write their own transform in each Update. The
 * fader turns a height into scale, position and alpha, and combines that alpha with a ring test
 * that runs at intervals and is smoothed between runs. The mirrored camera relies on the engine
 * calling its pre-cull, pre-render and post-render steps in that order, while the texture grab
 * works only when Grab is called.
 */
#include "Game/Presentation/CameraHelpers.h"

#include <cmath>

#include "Game/Player/PlayerController.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/PresentationTexts.h"
#include "Game/Presentation/VertexGradient.h"
#include "Game/UI/UIPages.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
using FenraEngine::Camera;
using FenraEngine::Mathf;
using FenraEngine::Object;
using FenraEngine::Time;
using FenraEngine::Vector3;

namespace
{
// The cached camera while it is alive, else the main camera, which is then cached.
Camera* LiveOrMainCamera(Camera*& cached)
{
    // The main camera is not tested again here, so callers pass the result through NullCheck.
    if (!Live(cached))
        cached = Camera::get_main();
    return cached;
}
}

void CameraAspectWatcher::Start()
{
    watchedCamera = GetComponent<Camera>();
    // lastAspect is not set here, so with its default of 0 the first Update refits once more.
    Refit();
}

void CameraAspectWatcher::Update()
{
    const float aspect = orrery::NullCheck(watchedCamera)->get_aspect();
    if (aspect == lastAspect)
        return;
    Refit();
    lastAspect = aspect;
}

void CameraAspectWatcher::Refit()
{
    CameraController* camera = CameraController::get_Instance();
    if (!Live(camera))
        return;
    camera->RefitFieldOfViews();
    camera->SetFieldOfView(camera->FitFieldOfView(camera->menuFieldOfView));
}

void PositionFollower::Start()
{
    ownTransform = get_transform();
    mainCamera = Camera::get_main();
    // Resolved once: later changes to followMainCamera or targetObject have no effect.
    // targetObject is needed only when the main camera is not followed.
    target = followMainCamera ? orrery::NullCheck(mainCamera)->get_transform() : orrery::NullCheck(targetObject)->get_transform();
}

void PositionFollower::Update()
{
    targetPosition = orrery::NullCheck(target)->get_position();
    ownPosition = ownTransform->get_position();
    // The offset applies only to followed axes. Target (5, 2, 0), offset (1, 1, 1) and own
    // position (0, 9, 3) with followY clear give (6, 9, 1).
    result = Vector3(followX ? targetPosition.x + offset.x : ownPosition.x, followY ? targetPosition.y + offset.y : ownPosition.y,
                     followZ ? targetPosition.z + offset.z : ownPosition.z);
    ownTransform->set_position(result);
}

void PositionFollower::Construct()
{
    SetContentDefaults();
}

void WorldTargetUiFollower::Start()
{
    ownTransform = get_transform();
    if (!Live(target) && targetName != nullptr && targetName->GetLength() > 0)
        if (FenraEngine::GameObject* found = FenraEngine::GameObject::Find(targetName); Live(found))
            target = found->get_transform();
}

void WorldTargetUiFollower::Update()
{
    // While hidden, the element keeps its last position and no target is looked up.
    if (Live(visibilityRect) && visibilityRect->get_alpha() <= 0.0f)
        return;
    // Tried on every visible update until a player exists, and again if the target is destroyed. A
    // live assigned or named target takes precedence.
    if (!Live(target) && followPlayer)
        if (PlayerController* player = PlayerController::get_Instance(); Live(player))
            target = player->get_transform();
    ownTransform->set_localPosition(GetUiPosition(target));
}

Vector3 WorldTargetUiFollower::GetUiPosition(FenraEngine::Transform* followed)
{
    UIPages* pages = UIPages::get_Instance();
    if (!Live(followed) || !Live(pages))
        return Vector3(0.0f, 0.0f, 0.0f);
    const Vector3 screen = orrery::NullCheck(GetCamera())->WorldToScreenPoint(followed->get_position());
    // Scales pixels to virtual units, then moves the origin from the screen corner to the centre.
    // With uiScale 0.5 and a 960 by 540 layout, pixel (1200, 800) becomes (120, 130) before the
    // offset.
    Vector3 v = screen * pages->uiScale -
                Vector3(static_cast<float>(pages->virtualWidth) / 2.0f, static_cast<float>(pages->virtualHeight) / 2.0f, 0.0f) +
                offset;
    // Truncation goes towards zero: 120.7 becomes 120 and -3.7 becomes -3.
    if (roundToWholeUnits)
        v = Vector3(std::trunc(v.x), std::trunc(v.y), std::trunc(v.z));
    return v;
}

Camera* WorldTargetUiFollower::GetCamera()
{
    return LiveOrMainCamera(cachedCamera);
}

void WorldTargetUiFollower::Construct()
{
    SetContentDefaults();
}

Camera* OcclusionFader::GetCamera()
{
    return LiveOrMainCamera(cachedCamera);
}

Vector3 OcclusionFader::RingPoint(Vector3 centre, int32_t index)
{
    // Four rays give 0, 90, 180 and 270 degrees. The casts avoid an integer division, which would
    // make every angle 0.
    const float angle = static_cast<float>(index) / static_cast<float>(rayCount) * 360.0f * Mathf::Deg2Rad;
    return centre + Vector3(std::cos(angle) * sampleRadius, std::sin(angle) * sampleRadius, 0.0f);
}

Vector3 OcclusionFader::ProjectToPlane(Vector3 point)
{
    Camera* camera = orrery::NullCheck(GetCamera());
    const Vector3 screen = camera->WorldToScreenPoint(point);
    // The third value is a depth from the camera: one at z = -10 looking along +z needs 10 to
    // reach z = 0.
    return camera->ScreenToWorldPoint(Vector3(screen.x, screen.y, -camera->get_transform()->get_position().z));
}

void OcclusionFader::RunRingTest()
{
    hitCount = 0;
    const Vector3 centre = target->get_position();
    for (int32_t i = 0; i < rayCount; ++i)
    {
        const Vector3 w = ProjectToPlane(RingPoint(centre, i));
        // The ray is only 0.1 long, so it serves as a probe at the projected point.
        const FenraEngine::RaycastHit2D hit = FenraEngine::Physics2D::Raycast(
            FenraEngine::Vector2(w.x, w.y), FenraEngine::Vector2(0.0f, 1.0f), 0.1f, occluderLayers.m_Mask);
        if (Live(hit.get_collider()))
            ++hitCount;
    }
    testTimer = testInterval;
}

void OcclusionFader::Update()
{
    FenraEngine::Transform* driven = orrery::NullCheck(target);
    // Measured at the parent, because the target's own local position is written below and would
    // feed back into the height.
    const float height = orrery::NullCheck(driven->get_parent())->get_position().y - orrery::NullCheck(reference)->get_position().y;
    const float f = heightRange.InverseLerp(height);
    driven->set_localScale(scaleRange.Lerp(f));
    driven->set_localPosition(positionRange.Lerp(f));
    if (!Live(gradient))
        return;
    float alpha = fadeWithHeight ? 1.0f - f : 1.0f;
    if (occlusionTest)
    {
        // Runs on unscaled time, so tests continue while the game is paused. Between tests
        // hitCount keeps its last value.
        testTimer -= Time::get_unscaledDeltaTime();
        if (testTimer <= 0.0f)
            RunRingTest();
        // No ring points: nothing can be hidden.
        const float visible = rayCount > 0 ? 1.0f - static_cast<float>(hitCount) / static_cast<float>(rayCount) : 1.0f;
        const float goal = orrery::NullCheck(visibilityCurve)->Evaluate(visible);
        // At a time scale of 0 the scaled delta is 0 and would freeze the fade, so the unscaled
        // one is used.
        const bool scaledClock = Time::get_timeScale() > 0.0f && FenraEngine::Application::get_isPlaying();
        const float dt = scaledClock ? Time::get_deltaTime() : Time::get_unscaledDeltaTime();
        // Covers a share of the remaining gap: with dt 0.02 and smoothingTime 0.1, a visibility of
        // 1 heading for 0 goes to 0.8, then 0.64.
        visibility = Mathf::Lerp(visibility, goal, dt / smoothingTime);
        alpha *= visibility;
    }
    gradient->SetAlphaMultiplier(alpha);
}

void OcclusionFader::OnDrawGizmos()
{
    const Vector3 centre = get_transform()->get_position();
    for (int32_t i = 0; i < rayCount; ++i)
    {
        const Vector3 point = RingPoint(centre, i);
        FenraEngine::Gizmos::set_color(FenraEngine::Color::get_red());
        FenraEngine::Gizmos::DrawSphere(point, 10.0f);
        FenraEngine::Gizmos::set_color(FenraEngine::Color::get_blue());
        // Blue marks where RunRingTest would probe if its target stood at this object's position.
        FenraEngine::Gizmos::DrawSphere(ProjectToPlane(point), 0.1f);
    }
}

void OcclusionFader::Construct()
{
    SetContentDefaults();
}

void MirroredCamera::Awake()
{
    targetCamera = GetComponent<Camera>();
}

void MirroredCamera::OnPreCull()
{
    Camera* camera = orrery::NullCheck(targetCamera);
    // The resets must come first: the flip multiplies the current projection, so without them
    // every second frame would undo the mirroring.
    camera->ResetWorldToCameraMatrix();
    camera->ResetProjectionMatrix();
    camera->set_projectionMatrix(camera->get_projectionMatrix() * FenraEngine::Matrix4x4::Scale(Vector3(-1.0f, 1.0f, 1.0f)));
}

void MirroredCamera::OnPreRender()
{
    // Mirroring one axis reverses the triangle winding, so without this the wrong faces would be
    // culled.
    FenraEngine::GL::set_invertCulling(true);
}

void MirroredCamera::OnPostRender()
{
    // The flag is global and would otherwise carry over to whatever is rendered next.
    FenraEngine::GL::set_invertCulling(false);
}

void GlobalTextureGrab::Grab(FenraEngine::RenderTexture* source)
{
    // The previous grab is held until now because shaders may read it through the global property
    // between calls.
    FenraEngine::RenderTexture::ReleaseTemporary(grabTexture);
    // downsample is a shift, so each step halves both sides: 1920 by 1080 becomes 960 by 540 at 1
    // and 480 by 270 at 2.
    grabTexture = FenraEngine::RenderTexture::GetTemporary(source->get_width() >> downsample, source->get_height() >> downsample, 0,
                                                           source->get_format());
    FenraEngine::Graphics::Blit(source, grabTexture);
    FenraEngine::Shader::SetGlobalTexture(globalTextureName, grabTexture);
}

void GlobalTextureGrab::Construct()
{
    SetContentDefaults();
}
}
