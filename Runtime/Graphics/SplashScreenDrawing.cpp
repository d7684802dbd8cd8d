/*
 * Runs the splash screen as a small state machine over one shared state, s_Splash, and draws it in
 * immediate mode. DrawSplashScreen is the per-frame entry: it asks IsSplashScreenDone, which moves
 * the timing on through AdvanceTiming, then draws the frame or, once finished, unloads the engine
 * logo. The phases run from showing logos to fading out to finished, with one step for each logo
 * and one for the fade. The first timing check starts the splash by itself if the player settings
 * enable it. Nothing here locks, so callers must stay on one thread.
 */
#include "Runtime/Graphics/SplashScreenDrawing.h"

#include <algorithm>

#include "Platform/Host/Clock.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/Graphics/RenderTexture/ImmediateDrawing.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Graphics/SpriteAssetService.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/SplashScreenSettings.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Shaders/Materials/ScriptMapper.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

namespace
{
// Two fades of kLogoFadeTime take 1.6 s, so with this floor a logo still shows at full opacity for
// about 0.4 s.
constexpr double kMinimumLogoTime = 2.0;
// DrawSplashFrame turns the elapsed fade time into 0 to 1 with a factor of 2.0, which is one over
// this value; change both together.
constexpr double kFadeOutTime = 0.5;
constexpr float kLogoFadeTime = 0.8f;
constexpr uint32_t kEngineHideFlags = 61;

// A logo as drawn: texture, its normalized rectangle, tint and aspect.
struct SplashLogo
{
    PPtr<Texture2D> texture;
    Rectf textureRect{0.0f, 0.0f, 1.0f, 1.0f};
    ColorRGBAf tint{1.0f, 1.0f, 1.0f, 1.0f};
    float aspect = 1.0f;
};

struct SplashState
{
    int phase = kSplashNotStarted;
    double splashStart = 0.0;
    double stepStart = 0.0;
    double stepDuration = 0.0;
    bool paused = false;
    double pauseStart = 0.0;
    double totalLogoTime = 0.0;
    int logoIndex = 0;
    SplashLogo current;
    // Zero when there is no engine logo or it has been released; SelectLogo then matches no entry
    // to it.
    int engineSpriteID = 0;
    SplashLogo engineLogo;
    bool engineLogoBelow = false;
    bool engineLogoReleased = false;
    float backgroundZoom = 0.0f;
    float logoZoom = 0.0f;
    PPtr<Material> material;
    // Borrowed, not copied: the settings object must outlive the splash, as each drawn frame reads
    // it again.
    const SplashScreenSettings* settings = nullptr;
};

SplashState s_Splash;

double Now()
{
    return PlatformHost::GetTimeSinceStartup();
}

const SplashScreenSettings* PlayerSplashSettings()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr ? &settings->GetSplashScreenSettings() : nullptr;
}

// White for style 1, black otherwise. LogoOfSprite leaves the tint white, so project logos keep
// their own colours and just the engine logo gets this one.
ColorRGBAf StyleTint(const SplashScreenSettings& settings)
{
    return settings.m_LogoStyle == 1 ? ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f) : ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
}

// The sprite's texture, its rectangle normalized by the texture's data size and its aspect.
SplashLogo LogoOfSprite(const Object& sprite)
{
    SplashLogo logo;
    SpriteAssetService& sprites = ServiceRegistry::Get<SpriteAssetService>();
    if (sprites.SpriteClass() == nullptr)
        return logo;
    const SpriteImage image = sprites.ImageOfSprite(sprite);
    const Rectf& rect = image.rect;
    logo.aspect = rect.height != 0.0f ? rect.width / rect.height : 1.0f;
    logo.texture = image.texture;
    if (const Texture2D* texture = image.texture)
    {
        // For example, a rectangle at x 64 and 128 wide in a texture 256 wide becomes 0.25 and
        // 0.5.
        const float width = float(texture->GetDataWidth()), height = float(texture->GetDataHeight());
        logo.textureRect = Rectf(image.textureRect.x / width, image.textureRect.y / height,
                                 image.textureRect.width / width, image.textureRect.height / height);
    }
    return logo;
}

// The sprite of that id, or null (no sprite class started, no object, another class).
const Object* FindSprite(int instanceID)
{
    const ClassTypeRecord* spriteClass = ServiceRegistry::Get<SpriteAssetService>().SpriteClass();
    const Object* object = PPtr<Object>(instanceID);
    return spriteClass != nullptr && object != nullptr && object->IsDerivedFrom(*spriteClass) ? object : nullptr;
}

// Returns false outside the list and then leaves stepDuration as it was, so the caller has to set
// it for the step that follows.
bool SelectLogo(int index)
{
    s_Splash.logoIndex = index;
    const SplashScreenSettings& settings = *s_Splash.settings;
    if (index < 0 || size_t(index) >= settings.m_Logos.size())
    {
        s_Splash.current = SplashLogo();
        return false;
    }
    const SplashScreenLogo& entry = settings.m_Logos[index];
    s_Splash.stepDuration = std::max(double(entry.duration), kMinimumLogoTime);
    s_Splash.current = SplashLogo();
    // The zero test keeps an empty entry from matching when no engine logo exists. An entry whose
    // sprite is not found still returns true and takes its full time, with no logo drawn for it.
    if (entry.logo.instanceID != 0 && entry.logo.instanceID == s_Splash.engineSpriteID)
    {
        s_Splash.current = s_Splash.engineLogo;
        s_Splash.current.tint = StyleTint(settings);
    }
    else if (const Object* sprite = FindSprite(entry.logo.instanceID))
    {
        s_Splash.current = LogoOfSprite(*sprite);
    }
    return true;
}

void AdvanceTiming()
{
    if (s_Splash.paused)
        return;
    // If no player settings exist, the phase stays at not started and the next call tries again.
    if (s_Splash.phase == kSplashNotStarted)
    {
        StartSplashScreen();
        return;
    }
    if (s_Splash.phase == kSplashFinished)
        return;
    const double now = Now();
    if (now - s_Splash.stepStart < s_Splash.stepDuration)
        return;
    if (s_Splash.phase == kSplashShowingLogos)
    {
        if (!SelectLogo(s_Splash.logoIndex + 1))
        {
            s_Splash.phase = kSplashFadingOut;
            s_Splash.stepDuration = kFadeOutTime;
        }
    }
    else
    {
        s_Splash.phase = kSplashFinished;
    }
    // The next step counts from the moment this one was seen to be over, so a long frame cannot
    // eat into it.
    s_Splash.stepStart = now;
}

// Scales about the middle: a unit rectangle with scaleX 0.75 gets x 0.125 and width 0.75.
Rectf ScaledAboutCenter(const Rectf& rect, float scaleX, float scaleY)
{
    const float width = rect.width * scaleX, height = rect.height * scaleY;
    return Rectf(rect.x + (rect.width - width) / 2, rect.y + (rect.height - height) / 2, width, height);
}

void MainDisplaySize(float& width, float& height)
{
    if (const ScreenManager* screen = GetScreenManager())
    {
        width = float(screen->GetWidth());
        height = float(screen->GetHeight());
        return;
    }
    const RenderSurfaceBase* back = GetGfxDevice().GetBackBufferColorSurface();
    width = back != nullptr ? float(back->width) : 0.0f;
    height = back != nullptr ? float(back->height) : 0.0f;
}

// The GUI texture shader doubles the colour it is given.
void DrawTexturedQuad(const Rectf& rect, Texture2D& texture, const Rectf& textureRect, const ColorRGBAf& color)
{
    Material* material = s_Splash.material;
    if (material == nullptr || gGlobalPassApplyContext == nullptr)
        return;
    // The texture has to be set before SetPass, which applies the pass with the values the
    // material holds at that moment.
    material->SetTexture(FastPropertyName::GetID("_MainTex"), &texture);
    // The pass's vertex input: the channels its program reads.
    const int channels = material->SetPass(0, *gGlobalPassApplyContext, 0, false);
    if (channels < 0)
        return;
    GfxDevice& device = GetGfxDevice();
    const float u0 = textureRect.x, u1 = textureRect.x + textureRect.width;
    const float v0 = textureRect.y, v1 = textureRect.y + textureRect.height;
    const float corners[4][4] = {{rect.x, rect.y, u0, v0},
                                 {rect.x, rect.y + rect.height, u0, v1},
                                 {rect.x + rect.width, rect.y + rect.height, u1, v1},
                                 {rect.x + rect.width, rect.y, u1, v0}};
    device.ImmediateBegin(kPrimitiveQuads, channels);
    for (const float* corner : corners)
    {
        device.ImmediateColor(color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, color.a * 0.5f);
        device.ImmediateTexCoordAll(corner[2], corner[3], 0.0f);
        device.ImmediateVertex(corner[0], corner[1], 0.0f);
    }
    device.ImmediateEnd();
}

void DrawLogo(const Rectf& area, const SplashLogo& logo, float scale, bool zoom, bool bottomAligned, double start,
              double end)
{
    Texture2D* texture = logo.texture;
    if (texture == nullptr)
        return;
    const double now = Now();
    const float alpha = GetSplashLogoAlpha(now, start, end);
    if (alpha <= 0.0f)
        return;
    float boxScale = scale;
    // The divisor falls to 1 as the logo nears its end, so the logo grows to its full scale: with
    // logoZoom 0.6 and 2 s left it is 1.06, which turns 0.8 into about 0.755.
    if (zoom)
        boxScale /= float((end - now) * s_Splash.logoZoom * 0.05 + 1.0);
    const float boxWidth = area.width * boxScale, boxHeight = area.height * boxScale;
    // The logo keeps its aspect inside the box.
    const float width = std::min(boxWidth, boxHeight * logo.aspect);
    // The tighter limit wins: in a 400 x 200 box an aspect of 1 gives 200 x 200 and an aspect of 4
    // gives 400 x 100.
    const float height = logo.aspect != 0.0f ? width / logo.aspect : boxHeight;
    const float boxY = bottomAligned ? area.y : area.y + (area.height - boxHeight) / 2;
    const Rectf rect(area.x + (area.width - width) / 2, boxY + (boxHeight - height) / 2, width, height);
    ColorRGBAf tint = logo.tint;
    tint.a = alpha;
    DrawTexturedQuad(rect, *texture, logo.textureRect, tint);
}

// The background image for the screen's shape, with its rectangle cropped to cover the screen.
Texture2D* BackgroundImage(const SplashScreenSettings& settings, float width, float height, Rectf& textureRect)
{
    // The landscape image is the required one: without it no image is used at all, and the
    // portrait one is taken only on a screen taller than wide.
    Texture2D* landscape = PPtr<Texture2D>(settings.GetBackgroundLandscape());
    if (landscape == nullptr)
        return nullptr;
    Texture2D* portrait = PPtr<Texture2D>(settings.GetBackgroundPortrait());
    const bool usePortrait = portrait != nullptr && height > width;
    const float aspect = usePortrait ? settings.GetBackgroundPortraitAspect() : settings.GetBackgroundLandscapeAspect();
    textureRect = usePortrait ? settings.GetBackgroundPortraitUvs() : settings.GetBackgroundLandscapeUvs();
    // Crops instead of stretching: at 1920 x 1080 an image of aspect 4/3 keeps its full width and
    // 1440 / 1920 = 0.75 of its height.
    if (width > aspect * height)
        textureRect = ScaledAboutCenter(textureRect, 1.0f, aspect * height / width);
    else if (aspect * height != 0.0f)
        textureRect = ScaledAboutCenter(textureRect, width / (aspect * height), 1.0f);
    return usePortrait ? portrait : landscape;
}

void DrawSplashFrame()
{
    GfxDevice& device = GetGfxDevice();
    if (!device.IsValidState())
    {
        device.HandleInvalidState();
        return;
    }
    // The caller may already be inside a frame; only a frame begun here is ended here.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    const SplashScreenSettings& settings = *s_Splash.settings;
    // The splash covers the main display.
    float width = 0.0f, height = 0.0f;
    MainDisplaySize(width, height);
    device.SetViewport(RectInt{0, 0, int(width + 0.5f), int(height + 0.5f)});
    // Once the fade-out has begun, clearing would wipe the scene that the fading background is
    // meant to reveal.
    if (s_Splash.phase < kSplashFadingOut && gGlobalPassApplyContext != nullptr)
    {
        const ColorRGBAf& clear = settings.m_BackgroundColor;
        const float values[4] = {clear.r, clear.g, clear.b, clear.a};
        ClearRenderTarget(kGfxClearAll, values, 1.0f, 0, *gGlobalPassApplyContext);
    }

    const Matrix4x4f world = device.GetWorldMatrix(), view = device.GetViewMatrix();
    const Matrix4x4f projection = device.GetProjectionMatrix();
    Matrix4x4f pixels;
    // One unit is one pixel with the origin at the bottom left, so larger y values are higher on
    // the screen.
    pixels.SetOrtho(0.0f, width, 0.0f, height, -1.0f, 100.0f);
    device.SetProjectionMatrix(pixels);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);

    const double now = Now();
    Rectf imageRect;
    Texture2D* image = BackgroundImage(settings, width, height, imageRect);
    ColorRGBAf background = GetSplashBackgroundColor(settings, image != nullptr);
    if (s_Splash.phase == kSplashFadingOut && !s_Splash.paused)
    {
        // Eased with a smoothstep: 0.125 s into the fade t is 0.25, the eased value about 0.156
        // and the alpha about 0.844.
        const float t = std::clamp(float(std::min(now - s_Splash.stepStart, kFadeOutTime) * 2.0), 0.0f, 1.0f);
        background.a = 1.0f - (3.0f * t * t - 2.0f * t * t * t);
    }
    const Rectf screen(0.0f, 0.0f, width, height);
    if (image != nullptr)
    {
        const double z = s_Splash.backgroundZoom * 0.05;
        const double elapsed = now - s_Splash.splashStart;
        // The share of the image that is sampled, 1 at the start and shrinking, so the image seems
        // to zoom in. With backgroundZoom 0.2 and 4 s of logos it is 1 / 1.04, about 0.96, at
        // their end.
        const float v = float((z * (s_Splash.totalLogoTime - elapsed) + 1.0) / (z * s_Splash.totalLogoTime + 1.0));
        DrawTexturedQuad(screen, *image, ScaledAboutCenter(imageRect, v, v), background);
    }
    else if (Texture2D* white = GetWhiteTexture())
    {
        // A plain colour goes through the same quad, because the fade-out needs its alpha blended
        // over the scene, which a clear cannot do.
        DrawTexturedQuad(screen, *white, Rectf(0.0f, 0.0f, 1.0f, 1.0f), background);
    }

    if (s_Splash.phase == kSplashShowingLogos)
    {
        const Rectf area = GetSplashLogoArea(width, height);
        const float side = std::min(width, height);
        const double stepEnd = s_Splash.stepStart + s_Splash.stepDuration;
        // The current logo stands on the middle line in the upper half; the engine logo sits below
        // it and is timed over all the logos, not over one step.
        if (s_Splash.engineLogoBelow)
        {
            DrawLogo(Rectf(area.x, height / 2, area.width, height / 2), s_Splash.current, 0.8f, true, true,
                     s_Splash.stepStart, stepEnd);
            SplashLogo engine = s_Splash.engineLogo;
            engine.tint = StyleTint(settings);
            // At 640 x 480 the area is 560 x 480 from y 0, so this box is 100.8 high from y 81.6,
            // centred on 132.
            DrawLogo(Rectf(area.x, area.y + 0.275f * area.height - 0.105f * side, area.width, 0.21f * side), engine, 1.0f,
                     false, false, s_Splash.splashStart, s_Splash.splashStart + s_Splash.totalLogoTime);
        }
        else if (s_Splash.current.texture.GetInstanceID() != 0 &&
                 s_Splash.current.texture == s_Splash.engineLogo.texture)
        {
            DrawLogo(Rectf(area.x, area.y + area.height / 2 - 0.105f * side, area.width, 0.21f * side), s_Splash.current,
                     1.0f, true, false, s_Splash.stepStart, stepEnd);
        }
        else
        {
            DrawLogo(area, s_Splash.current, 0.8f, true, false, s_Splash.stepStart, stepEnd);
        }
    }

    device.SetWorldMatrix(world);
    device.SetViewMatrix(view);
    device.SetProjectionMatrix(projection);
    if (beganFrame)
        device.EndFrame();
}

// DrawSplashScreen calls this on each frame after the end, so the flag limits the work to once per
// start.
void ReleaseEngineLogo()
{
    if (s_Splash.engineLogoReleased)
        return;
    s_Splash.engineLogoReleased = true;
    if (BuiltinResourceManager* builtins = GetBuiltinResourceManager())
    {
        const ClassTypeRecord* spriteClass = ServiceRegistry::Get<SpriteAssetService>().SpriteClass();
        if (spriteClass != nullptr && builtins->FindInstanceID(*spriteClass, kSplashEngineLogoName) != 0)
            builtins->UnloadResource(*spriteClass, kSplashEngineLogoName);
        if (builtins->FindInstanceID(Texture2D::s_ClassTypeRecord, kSplashEngineLogoName) != 0)
            builtins->UnloadResource(Texture2D::s_ClassTypeRecord, kSplashEngineLogoName);
    }
    s_Splash.engineSpriteID = 0;
    s_Splash.engineLogo = SplashLogo();
}
}  // namespace

void StartSplashScreen()
{
    const SplashScreenSettings* settings = PlayerSplashSettings();
    if (settings == nullptr)
        return;
    Object* engineLogo = nullptr;
    const ClassTypeRecord* spriteClass = ServiceRegistry::Get<SpriteAssetService>().SpriteClass();
    if (BuiltinResourceManager* builtins = GetBuiltinResourceManager(); builtins != nullptr && spriteClass != nullptr)
    {
        if (builtins->FindInstanceID(*spriteClass, kSplashEngineLogoName) != 0)
            engineLogo = builtins->GetResource(*spriteClass, kSplashEngineLogoName);
    }
    StartSplashScreen(*settings, engineLogo);
}

void StartSplashScreen(const SplashScreenSettings& settings, Object* engineLogo)
{
    s_Splash.settings = &settings;
    s_Splash.phase = kSplashShowingLogos;
    s_Splash.splashStart = s_Splash.stepStart = Now();
    // Zero makes the step over at the next timing check, unless a logo chosen further down raises
    // it.
    s_Splash.stepDuration = 0.0;
    s_Splash.paused = false;
    s_Splash.engineLogoReleased = false;
    switch (settings.m_Animation)
    {
        case 1:
            s_Splash.backgroundZoom = 0.2f;
            s_Splash.logoZoom = 0.6f;
            break;
        case 2:
            s_Splash.backgroundZoom = settings.m_BackgroundAnimationZoom;
            s_Splash.logoZoom = settings.m_LogoAnimationZoom;
            break;
        default:
            s_Splash.backgroundZoom = s_Splash.logoZoom = 0.0f;
            break;
    }
    s_Splash.engineSpriteID = engineLogo != nullptr ? engineLogo->GetInstanceID() : 0;
    if (engineLogo == nullptr)
    {
        // No logo shows: the next step fades out.
        s_Splash.engineLogo = SplashLogo();
        s_Splash.current = SplashLogo();
        // Past the last entry, so the next SelectLogo call in AdvanceTiming fails and leads to the
        // fade-out.
        s_Splash.logoIndex = int(settings.m_Logos.size());
        return;
    }
    // Made once and reused by later starts until the reset. If the shader is not found it stays
    // null and DrawTexturedQuad draws nothing, while the timing runs on.
    if (static_cast<Material*>(s_Splash.material) == nullptr)
    {
        const ScriptMapper* mapper = GetScriptMapper();
        if (Shader* shader = mapper != nullptr ? mapper->FindShader(core::string("Hidden/Internal-GUITexture")) : nullptr)
            s_Splash.material = Material::CreateMaterial(shader, kEngineHideFlags);
    }
    s_Splash.engineLogo = LogoOfSprite(*engineLogo);
    s_Splash.engineLogo.tint = StyleTint(settings);

    double total = 0.0;
    bool listsEngineLogo = false;
    for (const SplashScreenLogo& logo : settings.m_Logos)
    {
        // The same floor as in SelectLogo, or the sum would not match the steps: 1 s and 3 s count
        // as 2 + 3 = 5 s.
        total += std::max(double(logo.duration), kMinimumLogoTime);
        listsEngineLogo |= logo.logo.instanceID == engineLogo->GetInstanceID();
    }
    s_Splash.totalLogoTime = std::max(total, kMinimumLogoTime);
    s_Splash.engineLogoBelow = settings.m_ShowSplashLogo && !listsEngineLogo;
    SelectLogo(0);
    // With no entries SelectLogo has cleared the current logo, so the engine logo takes the one
    // step itself, centred, for 2 s.
    if (settings.m_Logos.empty() && settings.m_ShowSplashLogo)
    {
        s_Splash.current = s_Splash.engineLogo;
        s_Splash.stepDuration = kMinimumLogoTime;
        s_Splash.engineLogoBelow = false;
    }
}

bool IsSplashScreenEnabled()
{
    const SplashScreenSettings* settings = PlayerSplashSettings();
    return settings != nullptr && settings->GetShowSplashScreen();
}

bool IsSplashScreenDone()
{
    // A disabled splash counts as done without being started, while one started by an explicit
    // call runs on whatever the player settings say.
    if (s_Splash.phase == kSplashNotStarted && !IsSplashScreenEnabled())
        return true;
    AdvanceTiming();
    return s_Splash.phase == kSplashFinished;
}

bool IsSplashScreenFadingOrDone()
{
    return s_Splash.phase > kSplashShowingLogos;
}

void BeginSplashScreenFadeOut()
{
    s_Splash.phase = kSplashFadingOut;
    s_Splash.stepDuration = kFadeOutTime;
    s_Splash.stepStart = Now();
}

void SetSplashScreenPaused(bool paused)
{
    // A repeated pause would otherwise overwrite pauseStart, and a repeated resume would shift the
    // step a second time.
    if (paused == s_Splash.paused)
        return;
    // A step begun at 10 s, paused at 11 and resumed at 14 gets a start of 13, so 1 s of it still
    // counts as passed.
    if (paused)
        s_Splash.pauseStart = Now();
    else
        s_Splash.stepStart += Now() - s_Splash.pauseStart;
    s_Splash.paused = paused;
}

void DrawSplashScreen()
{

    if (IsSplashScreenDone())
    {
        ReleaseEngineLogo();
        return;
    }
    // The settings can still be null here, for example when the fade-out was begun before any
    // start.
    if (s_Splash.settings != nullptr && IsGfxDeviceCreated())
        DrawSplashFrame();
}

void ResetSplashScreen()
{
    s_Splash = SplashState();
}

SplashScreenTiming GetSplashScreenTiming()
{
    return {s_Splash.phase,        s_Splash.splashStart, s_Splash.stepStart,      s_Splash.stepDuration,
            s_Splash.totalLogoTime, s_Splash.logoIndex,   s_Splash.engineLogoBelow, s_Splash.paused};
}

Rectf GetSplashLogoArea(float width, float height)
{
    const float side = std::min(width, height);
    // 640 x 480 gives x 40, y 0 and 560 x 480: the shorter side is used in full, and a quarter of
    // the excess stays free at each end of the longer one.
    return Rectf((width - side) / 4, (height - side) / 4, (width + side) / 2, (height + side) / 2);
}

float GetSplashLogoAlpha(double now, double start, double end)
{
    // A 2 s logo is at 0.5 after 0.4 s and full from 0.8 to 1.2 s; the clamp gives 0 before the
    // start and after the end.
    return std::clamp(float(std::min(now - start, end - now) / kLogoFadeTime), 0.0f, 1.0f);
}

ColorRGBAf GetSplashBackgroundColor(const SplashScreenSettings& settings, bool hasImage)
{
    if (hasImage)
        return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    ColorRGBAf c = settings.m_BackgroundColor;
    const float opacity = settings.GetOverlayOpacity();
    if (opacity <= 0.0f)
        return c;
    if (settings.m_LogoStyle == 1)
    {
        // White logos need a darker ground: at opacity 1 the brightest channel comes down to 0.5.
        // For white, o is 1 and k 0.5, so each channel becomes 0.5.
        const float o = std::max({c.r, c.g, c.b});
        if (o > 0.5f)
        {
            const float k = (1.0f - 0.5f / o) * opacity;
            c = ColorRGBAf(c.r * (1 - k), c.g * (1 - k), c.b * (1 - k), k + c.a * (1 - k));
        }
    }
    else if (settings.m_LogoStyle == 0)
    {
        // The mirror case for black logos lifts the darkest channel to 0.5: at opacity 1, o 0.2
        // gives k 0.375, and 0.375 + 0.2 x 0.625 = 0.5.
        const float o = std::min({c.r, c.g, c.b});
        if (o < 0.5f)
        {
            const float k = (1.0f - 0.5f / (1.0f - o)) * opacity;
            c = ColorRGBAf(k + c.r * (1 - k), k + c.g * (1 - k), k + c.b * (1 - k), k + c.a * (1 - k));
        }
    }
    return c;
}
