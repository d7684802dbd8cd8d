/*
 * Expands one class list twice, first into function declarations and then into calls, so a name
 * added to the list is both declared and registered. The function fetches the process's registry,
 * has the plain types entered, then passes the same registry to each class function in list order.
 * A static flag makes later calls return before they touch the registry.
 */
#include "Runtime/Misc/RegisterAllClasses.h"

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/PlainTypes.h"

// Each engine class of the build registers with one line below, in this
// order: a function RegisterClass_<Name>(ClassTypeRegistry&), defined beside
// the class, that hands its ClassRegistration to the registry.
#define FENRA_BUILD_CLASSES(X) \
    X(EditorExtension) X(Component) X(Behaviour) X(NamedObject) X(Texture) X(Texture2D) X(Cubemap) X(Texture2DArray) X(Texture3D) \
    X(RenderTexture) X(LowerResBlitTexture) X(GameObject) X(GameManager) X(GlobalGameManager) \
    X(DelayedCallManager) X(LevelGameManager) X(TagManager) X(PreloadData) X(Transform) X(RectTransform) X(TimeManager) \
    X(InputManager) X(BuildSettings) X(PlayerSettings) X(RuntimeInitializeOnLoadManager) X(ScriptDomainManager) \
    X(AssetBundle) X(GraphicsSettings) X(Camera) X(FlareLayer) X(QualitySettings) X(ResourceManager) X(Physics2DSettings) X(PhysicsMaterial2D) \
    X(Rigidbody2D) X(Collider2D) X(CircleCollider2D) X(BoxCollider2D) X(EdgeCollider2D) X(PolygonCollider2D) \
    X(Effector2D) X(BuoyancyEffector2D) X(TextAsset) X(ScriptAsset) X(ScriptBehaviour) X(Shader) X(ScriptMapper) \
    X(Mesh) X(Material) X(ProceduralMaterial) X(ProceduralTexture) X(SubstanceArchive) X(Sprite) X(ShaderVariantCollection) X(Renderer) X(MeshFilter) X(MeshRenderer) X(SkinnedMeshRenderer) \
    X(LineRenderer) X(SpriteRenderer) X(TrailRenderer) X(GUIElement) X(GUILayer) X(GUIText) X(SpriteAtlas) X(CanvasGroup) X(Canvas) X(CanvasRenderer) X(Rigidbody) X(Collider) X(BoxCollider) X(SphereCollider) X(MeshCollider) X(Joint) X(HingeJoint) \
    X(Font) X(Motion) X(AnimationClip) X(Animation) X(RuntimeAnimatorController) X(AnimatorController) X(AnimatorOverrideController) X(Avatar) X(Animator) X(ParticleSystem) X(ParticleSystemRenderer) X(Light) X(RenderSettings) X(LightmapSettings) X(LightProbes) X(LightProbeProxyVolume) X(ReflectionProbe) X(Projector) X(FenraConnectSettings) X(CloudWebServicesManager) X(NetworkManager) X(MasterServerInterface) X(NetworkView) X(PhysicsManager) X(AudioManager) \
    X(SampleClip) X(AudioClip) X(AudioBehaviour) X(AudioListener) X(AudioSource) X(AudioFilter) X(AudioLowPassFilter)

// The ## joins the listed name to the prefix, so X(Camera) becomes void
// RegisterClass_Camera(ClassTypeRegistry& registry); here. A listed name with no such function
// defined still compiles and fails at link time.
#define FENRA_DECLARE_CLASS_REGISTRATION(Name) void RegisterClass_##Name(ClassTypeRegistry& registry);
FENRA_BUILD_CLASSES(FENRA_DECLARE_CLASS_REGISTRATION)
#undef FENRA_DECLARE_CLASS_REGISTRATION

void RegisterAllClasses()
{
    static bool s_Registered = false;
    if (s_Registered)
        return;
    // Set before the work starts, so a call made from inside a registration function would return
    // at once instead of running the list again.
    s_Registered = true;
    ClassTypeRegistry& registry = GetClassTypeRegistry();
    RegisterPlainTypes(registry);
#define FENRA_CALL_CLASS_REGISTRATION(Name) RegisterClass_##Name(registry);
    // Here X(Camera) becomes RegisterClass_Camera(registry); so the macro depends on the name of
    // the local variable above.
    FENRA_BUILD_CLASSES(FENRA_CALL_CLASS_REGISTRATION)
#undef FENRA_CALL_CLASS_REGISTRATION
}
