#pragma once

// Every internal call of the build, once each, grouped by class: X(<Class>_<Member>)
// names the registration entry RegisterInternalCall_<Class>_<Member>() that the
// class's binding unit defines (BindingRegistration.h).

#define FENRA_BUILD_INTERNAL_CALLS(X) \
    X(AnimationCurve_Init) X(AnimationCurve_Cleanup) X(AnimationCurve_Evaluate) \
    X(AnimationCurve_INTERNAL_CALL_AddKey_Internal) X(AnimationCurve_GetKeys) X(AnimationCurve_get_length) \
    X(Animation_Play) X(Animation_PlayDefaultAnimation) X(Animation_INTERNAL_CALL_Stop) X(Animation_INTERNAL_CALL_Sample) X(Animation_get_isPlaying) X(Animation_IsPlaying) X(Animation_GetStateCount) X(Animation_GetStateAtIndex) X(AnimationState_get_time) X(AnimationState_set_time) X(AnimationState_get_speed) X(AnimationState_set_speed) X(AnimationState_get_length) X(AnimationState_get_name) X(Animator_SetBoolString) X(Animator_SetFloatString) X(Animator_SetBoolID) X(Animator_SetFloatID) X(Animator_SetTriggerString) X(Animator_ResetTriggerString) \
    X(Animator_set_speed) X(Animator_StringToHash) \
    X(Motion_get_isLooping) X(Motion_get_legacy) X(Motion_get_isHumanMotion) X(AnimationClip_get_length) \
    X(AnimationClip_get_frameRate) \
    X(ParticleSystemRenderer_get_renderMode) X(ParticleSystemRenderer_set_renderMode) X(ParticleSystemRenderer_get_sortMode) \
    X(ParticleSystemRenderer_set_sortMode) X(ParticleSystemRenderer_get_minParticleSize) X(ParticleSystemRenderer_set_minParticleSize) \
    X(ParticleSystemRenderer_get_maxParticleSize) X(ParticleSystemRenderer_set_maxParticleSize) \
    X(ParticleSystem_MainModule_SetStartLifetimeMultiplier) X(ParticleSystem_MainModule_GetStartLifetimeMultiplier) X(ParticleSystem_MainModule_SetStartSpeed) X(ParticleSystem_MainModule_SetStartSpeedMultiplier) X(ParticleSystem_MainModule_SetStartSizeX) X(ParticleSystem_MainModule_SetStartSizeXMultiplier) X(ParticleSystem_MainModule_SetStartColor) X(ParticleSystem_MainModule_SetGravityModifierMultiplier) X(ParticleSystem_EmissionModule_SetEnabled) X(ParticleSystem_EmissionModule_SetRateOverTime) X(ParticleSystem_EmissionModule_GetRateOverTime) X(ParticleSystem_EmissionModule_SetRateOverDistance) X(ParticleSystem_EmissionModule_GetRateOverDistance) X(ParticleSystem_get_isPlaying) X(ParticleSystem_get_particleCount) X(ParticleSystem_SetParticles) X(ParticleSystem_GetParticles) X(ParticleSystem_Simulate) X(ParticleSystem_Play) X(ParticleSystem_Pause) X(ParticleSystem_Stop) X(ParticleSystem_Clear) \
    X(Animator_Play) X(Animator_CrossFade) X(Animator_GetLayerIndex) X(Animator_GetCurrentAnimatorStateInfo) X(Animator_Update) X(Animator_get_hasBoundPlayables) \
    X(Application_get_isPlaying) X(Application_get_isEditor) X(Application_get_platform) X(Application_get_dataPath) X(Application_get_streamingAssetsPath) X(Application_get_persistentDataPath) X(Application_get_fenraVersion) X(Application_get_version) X(Application_get_productName) X(Application_OpenURL) X(Application_set_targetFrameRate) X(Application_get_systemLanguage) X(Application_SetLogCallbackDefined) \
    X(Handheld_INTERNAL_CALL_PlayFullScreenMovie) \
    X(AsyncOperation_InternalDestroy) X(AsyncOperation_get_isDone) \
    X(AudioSettings_GetSpatializerPluginName) X(AudioSettings_GetAmbisonicDecoderPluginName) \
    X(AudioExtensionManager_GetAudioListener) X(AudioClip_get_length) X(AudioClip_get_ambisonic) \
    X(AudioListener_GetNumExtensionProperties) X(AudioListener_INTERNAL_CALL_ReadExtensionName) \
    X(AudioListener_INTERNAL_CALL_ReadExtensionPropertyName) X(AudioListener_ReadExtensionPropertyValue) \
    X(AudioListener_INTERNAL_CALL_ClearExtensionProperties) \
    X(AudioSource_get_isPlaying) X(AudioSource_Play) X(AudioSource_Stop) X(AudioSource_Pause) X(AudioSource_UnPause) \
    X(AudioSource_get_volume) X(AudioSource_set_volume) X(AudioSource_get_pitch) X(AudioSource_set_pitch) \
    X(AudioSource_get_clip) X(AudioSource_set_clip) X(AudioSource_PlayOneShotHelper) X(AudioSource_set_spatialBlend) \
    X(AudioSource_get_spatializeInternal) X(AudioSource_set_priority) X(AudioSource_get_time) X(AudioSource_GetOutputDataHelper) \
    X(AudioSource_GetNumExtensionProperties) X(AudioSource_INTERNAL_CALL_ReadExtensionName) \
    X(AudioSource_INTERNAL_CALL_ReadExtensionPropertyName) X(AudioSource_ReadExtensionPropertyValue) \
    X(AudioSource_INTERNAL_CALL_ClearExtensionProperties) \
    X(AudioLowPassFilter_get_cutoffFrequency) X(AudioLowPassFilter_set_cutoffFrequency) \
    X(Behaviour_get_enabled) X(Behaviour_set_enabled) X(Behaviour_get_isActiveAndEnabled) \
    X(Bounds_INTERNAL_CALL_Internal_Contains) \
    X(CanvasGroup_get_alpha) X(CanvasGroup_set_alpha) X(CanvasGroup_get_interactable) X(CanvasGroup_get_blocksRaycasts) \
    X(CanvasGroup_get_ignoreParentGroups) \
    X(Canvas_get_renderMode) X(Canvas_get_isRootCanvas) X(Canvas_get_worldCamera) X(Canvas_get_scaleFactor) \
    X(Canvas_set_scaleFactor) X(Canvas_get_referencePixelsPerUnit) X(Canvas_set_referencePixelsPerUnit) X(Canvas_get_pixelPerfect) \
    X(Canvas_get_renderOrder) X(Canvas_get_overrideSorting) X(Canvas_set_overrideSorting) X(Canvas_get_sortingOrder) \
    X(Canvas_set_sortingOrder) X(Canvas_get_targetDisplay) X(Canvas_get_sortingLayerID) X(Canvas_set_sortingLayerID) \
    X(Canvas_get_rootCanvas) X(Canvas_GetDefaultCanvasMaterial) X(Canvas_GetETC1SupportedCanvasMaterial) X(CanvasRenderer_INTERNAL_CALL_SetColor) \
    X(CanvasRenderer_INTERNAL_CALL_GetColor) X(CanvasRenderer_INTERNAL_CALL_EnableRectClipping) X(CanvasRenderer_DisableRectClipping) X(CanvasRenderer_set_hasPopInstruction) \
    X(CanvasRenderer_get_materialCount) X(CanvasRenderer_set_materialCount) X(CanvasRenderer_SetMaterial) X(CanvasRenderer_set_popMaterialCount) \
    X(CanvasRenderer_SetPopMaterial) X(CanvasRenderer_SetTexture) X(CanvasRenderer_SetAlphaTexture) X(CanvasRenderer_SetMesh) \
    X(CanvasRenderer_Clear) X(CanvasRenderer_get_cull) X(CanvasRenderer_set_cull) X(CanvasRenderer_get_absoluteDepth) \
    X(CanvasRenderer_get_hasMoved) X(CanvasRenderer_SplitUIVertexStreamsInternal) X(CanvasRenderer_SplitIndicesStreamsInternal) X(CanvasRenderer_CreateUIVertexStreamInternal) \
    X(RectTransformUtility_INTERNAL_CALL_RectangleContainsScreenPoint) X(RectTransformUtility_INTERNAL_CALL_PixelAdjustPoint) X(RectTransformUtility_INTERNAL_CALL_PixelAdjustRect) X(UISystemProfilerApi_BeginSample) \
    X(UISystemProfilerApi_EndSample) X(UISystemProfilerApi_AddMarker) \
    X(Component_get_transform) X(Component_get_gameObject) X(Component_GetComponentFastPath) \
    X(Component_GetComponentsForListInternal) X(Component_SendMessage) X(Component_BroadcastMessage) \
    X(Debug_get_isDebugBuild) X(Debug_INTERNAL_CALL_DrawLine) \
    X(DebugLogHandler_Internal_Log) X(DebugLogHandler_Internal_LogException) \
    X(Device_get_generation) X(NotificationHelper_DestroyLocal) X(NotificationHelper_DestroyRemote) \
    X(FenraLogWriter_WriteStringToFenraLog) \
    X(Font_get_material) X(Font_HasCharacter) X(Font_get_fontNames) X(Font_RequestCharactersInTexture) \
    X(Font_GetCharacterInfo) X(Font_get_dynamic) X(Font_get_fontSize) \
    X(TextGenerator_Init) X(TextGenerator_Dispose_cpp) X(TextGenerator_INTERNAL_CALL_Populate_Internal_cpp) \
    X(TextGenerator_INTERNAL_get_rectExtents) X(TextGenerator_get_characterCount) X(TextGenerator_get_lineCount) \
    X(TextGenerator_GetVerticesInternal) X(TextGenerator_GetCharactersInternal) X(TextGenerator_GetLinesInternal) \
    X(GameCenterPlatform_Internal_Authenticate) X(GameCenterPlatform_Internal_Authenticated) X(GameCenterPlatform_Internal_UserName) \
    X(GameCenterPlatform_Internal_UserID) X(GameCenterPlatform_Internal_Underage) X(GameCenterPlatform_Internal_UserImage) \
    X(GameCenterPlatform_Internal_LoadFriends) X(GameCenterPlatform_Internal_LoadAchievementDescriptions) X(GameCenterPlatform_Internal_LoadAchievements) \
    X(GameCenterPlatform_Internal_ReportProgress) X(GameCenterPlatform_Internal_ReportScore) X(GameCenterPlatform_Internal_LoadScores) \
    X(GameCenterPlatform_Internal_ShowAchievementsUI) X(GameCenterPlatform_Internal_ShowLeaderboardUI) X(GameCenterPlatform_Internal_LoadUsers) \
    X(GameCenterPlatform_Internal_ResetAllAchievements) X(GameCenterPlatform_Internal_ShowDefaultAchievementBanner) X(GameCenterPlatform_Internal_ShowSpecificLeaderboardUI) \
    X(GameObject_Internal_CreateGameObject) X(GameObject_Internal_AddComponentWithType) \
    X(GameObject_GetComponent) X(GameObject_GetComponentFastPath) X(GameObject_GetComponentInChildren) \
    X(GameObject_GetComponentInParent) X(GameObject_GetComponentsInternal) X(GameObject_get_transform) \
    X(GameObject_get_layer) X(GameObject_set_layer) X(GameObject_SetActive) X(GameObject_get_activeSelf) \
    X(GameObject_get_activeInHierarchy) X(GameObject_set_isStatic) X(GameObject_get_tag) X(GameObject_set_tag) \
    X(GameObject_CompareTag) X(GameObject_FindGameObjectWithTag) X(GameObject_SendMessage) \
    X(GameObject_BroadcastMessage) X(GameObject_Find) \
    X(GcLeaderboard_Internal_LoadScores) X(GcLeaderboard_Loading) X(GcLeaderboard_Dispose) \
    X(Gradient_Init) X(Gradient_Cleanup) X(Gradient_INTERNAL_CALL_Evaluate) X(Gradient_get_colorKeys) \
    X(Gradient_SetKeys) \
    X(Gyroscope_INTERNAL_CALL_attitude_Internal) \
    X(Input_GetKeyInt) X(Input_GetKeyDownInt) X(Input_GetKeyUpInt) X(Input_GetKeyString) \
    X(Input_GetKeyDownString) X(Input_GetMouseButton) X(Input_GetMouseButtonDown) X(Input_GetMouseButtonUp) \
    X(Input_GetAxisRaw) X(Input_GetButtonDown) X(Input_GetJoystickNames) X(Input_INTERNAL_get_mousePosition) \
    X(Input_INTERNAL_get_mouseScrollDelta) X(Input_get_mousePresent) X(Input_get_anyKey) X(Input_get_anyKeyDown) \
    X(Input_get_inputString) X(Input_INTERNAL_CALL_GetTouch) X(Input_get_touchCount) X(Input_get_touchSupported) \
    X(Input_mainGyroIndex_Internal) \
    X(Input_get_imeCompositionMode) X(Input_set_imeCompositionMode) X(Input_get_compositionString) \
    X(Input_INTERNAL_get_compositionCursorPos) X(Input_INTERNAL_set_compositionCursorPos) \
    X(JsonUtility_ToJson) X(JsonUtility_FromJson) \
    X(LineRenderer_set_positionCount) X(LineRenderer_SetPosition_Injected) X(LineRenderer_GetPosition_Injected) \
    X(LineRenderer_SetPositions) X(LineRenderer_GetPositions) X(LineRenderer_set_useWorldSpace) \
    X(LineRenderer_set_widthMultiplier) X(LineRenderer_set_startWidth) X(LineRenderer_set_endWidth) \
    X(LineRenderer_set_widthCurve) X(LineRenderer_set_startColor_Injected) X(LineRenderer_set_endColor_Injected) \
    X(LineRenderer_get_positionCount) X(LineRenderer_get_widthMultiplier) X(LineRenderer_get_startWidth) \
    X(LineRenderer_get_endWidth) X(LineRenderer_set_colorGradient) \
    X(LayerMask_NameToLayer) \
    X(Mathf_GammaToLinearSpace) X(Mathf_PerlinNoise) \
    X(Matrix4x4_INTERNAL_CALL_TRS) \
    X(NoAllocHelpers_ExtractArrayFromList) \
    X(Object_Internal_CloneSingle) X(Object_Internal_CloneSingleWithParent) \
    X(Object_INTERNAL_CALL_Internal_InstantiateSingle) X(Object_GetOffsetOfInstanceIDInCPlusPlusObject) \
    X(Object_Destroy) X(Object_DestroyObject) X(Object_DestroyImmediate) X(Object_FindObjectsOfType) \
    X(Object_Internal_FindObjectOfType) X(Object_get_name) X(Object_set_name) X(Object_DontDestroyOnLoad) \
    X(Object_get_hideFlags) X(Object_set_hideFlags) X(Object_ToString) \
    X(PlayableHandle_IsValid_Injected) X(PlayableHandle_GetPlayableType_Injected) \
    X(PlayableHandle_GetTime_Injected) X(PlayableHandle_SetTime_Injected) X(PlayableHandle_SetInputWeight_Injected) \
    X(PlayableHandle_GetScriptInstance_Injected) X(PlayableOutputHandle_SetSourcePlayable_Injected) \
    X(PlayableGraph_Create_Injected) X(PlayableGraph_IsValid_Injected) X(PlayableGraph_Play_Injected) \
    X(PlayableGraph_Stop_Injected) X(PlayableGraph_Destroy_Injected) X(PlayableGraph_Evaluate_Injected) \
    X(PlayableGraph_SetTimeUpdateMode_Injected) X(PlayableGraph_GetPlayableCount_Injected) \
    X(PlayableGraph_CreateScriptPlayable_Injected) X(PlayableGraph_Connect_Injected) \
    X(PlayableGraph_DestroyPlayable_Injected) X(PlayableGraph_CreateScriptOutput_Injected) \
    X(AnimationClipPlayable_CreateHandleInternal_Injected) X(AnimationMixerPlayable_CreateHandleInternal_Injected) \
    X(AnimationLayerMixerPlayable_CreateHandleInternal_Injected) X(AnimationLayerMixerPlayable_SetLayerAdditiveInternal) \
    X(AnimationPlayableOutput_InternalCreateAnimationOutput) X(AnimationPlayableOutput_InternalSetTarget) \
    X(PlayerPrefs_TrySetInt) X(PlayerPrefs_TrySetFloat) X(PlayerPrefs_TrySetSetString) X(PlayerPrefs_GetInt) X(PlayerPrefs_GetFloat) X(PlayerPrefs_GetString) X(PlayerPrefs_HasKey) X(PlayerPrefs_DeleteKey) X(PlayerPrefs_DeleteAll) X(PlayerPrefs_Save) \
    X(Physics2D_INTERNAL_CALL_Internal_Raycast) X(Physics2D_INTERNAL_CALL_Internal_RaycastAll) \
    X(Physics2D_INTERNAL_CALL_Internal_RaycastNonAlloc) X(Physics2D_INTERNAL_CALL_Internal_CircleCast) \
    X(Physics2D_INTERNAL_CALL_GetRayIntersectionAll) X(Physics2D_INTERNAL_CALL_Internal_OverlapPoint) \
    X(Physics2D_INTERNAL_CALL_Internal_OverlapPointAll) X(Physics2D_GetRigidbodyFromInstanceID) \
    X(Physics2D_GetColliderFromInstanceID) X(Physics2D_get_gravity_Injected) X(Physics2D_set_gravity_Injected) \
    X(Physics2D_get_queriesHitTriggers) \
    X(Rigidbody2D_get_velocity_Injected) X(Rigidbody2D_set_velocity_Injected) X(Rigidbody2D_set_angularVelocity) \
    X(Rigidbody2D_set_drag) X(Rigidbody2D_get_gravityScale) X(Rigidbody2D_set_gravityScale) X(Rigidbody2D_get_bodyType) X(Rigidbody2D_set_bodyType) \
    X(Rigidbody2D_set_simulated) X(Rigidbody2D_set_interpolation) X(Rigidbody2D_AddForce_Injected) \
    X(Rigidbody2D_AddTorque) \
    X(Rigidbody_INTERNAL_get_velocity) X(Rigidbody_INTERNAL_set_velocity) X(Rigidbody_get_isKinematic) \
    X(Rigidbody_set_isKinematic) X(Rigidbody_set_interpolation) X(Rigidbody_INTERNAL_CALL_AddForce) \
    X(Rigidbody_INTERNAL_CALL_AddTorque) X(Rigidbody_GetAccumulatedForce_Injected) \
    X(Rigidbody_GetAccumulatedTorque_Injected) X(Rigidbody_INTERNAL_set_position) X(Rigidbody_set_useGravity) \
    X(Collider_get_enabled) X(Collider_set_enabled) X(Collider_get_isTrigger) X(Collider_set_isTrigger) \
    X(Collider_get_attachedRigidbody) X(Collider_INTERNAL_get_bounds) X(BoxCollider_INTERNAL_get_center) \
    X(BoxCollider_INTERNAL_set_center) X(BoxCollider_INTERNAL_get_size) X(BoxCollider_INTERNAL_set_size) \
    X(SphereCollider_get_radius) X(SphereCollider_set_radius) X(SphereCollider_INTERNAL_get_center) \
    X(SphereCollider_INTERNAL_set_center) X(Physics_INTERNAL_CALL_Internal_RaycastTest) \
    X(Physics_INTERNAL_CALL_Internal_Raycast) X(Physics_INTERNAL_CALL_RaycastAll) \
    X(Collider2D_set_isTrigger) X(Collider2D_set_offset_Injected) X(Collider2D_get_attachedRigidbody) \
    X(Collider2D_set_sharedMaterial) X(BoxCollider2D_set_size_Injected) X(EdgeCollider2D_get_points) \
    X(EdgeCollider2D_set_points) X(PolygonCollider2D_get_points) X(PolygonCollider2D_SetPath) \
    X(PolygonCollider2D_set_pathCount) X(Collision2D_CreateCollisionContacts) \
    X(PropertyNameUtils_PropertyNameFromString_Injected) \
    X(Quaternion_INTERNAL_CALL_AngleAxis) X(Quaternion_INTERNAL_CALL_FromToRotation) \
    X(Quaternion_INTERNAL_CALL_LookRotation) X(Quaternion_INTERNAL_CALL_Slerp) \
    X(Quaternion_INTERNAL_CALL_Lerp) X(Quaternion_INTERNAL_CALL_Inverse) \
    X(Quaternion_INTERNAL_CALL_Internal_ToEulerRad) X(Quaternion_INTERNAL_CALL_Internal_FromEulerRad) \
    X(Random_InitState) X(Random_INTERNAL_get_state) X(Random_INTERNAL_set_state) X(Random_get_value) \
    X(Random_Range) X(Random_RandomRangeInt) \
    X(Event_Init) X(Event_Cleanup) X(Event_get_rawType) X(Event_get_type) X(Event_GetTypeForControl) \
    X(Event_Internal_GetMousePosition) X(Event_Internal_GetMouseDelta) X(Event_get_modifiers) \
    X(Event_get_character) X(Event_get_commandName) X(Event_get_keyCode) X(Event_Internal_SetNativeEvent) \
    X(Event_set_displayIndex) X(Event_Internal_Use) X(Event_PopEvent) X(GUI_INTERNAL_get_color) \
    X(GUI_INTERNAL_set_color) X(GUI_INTERNAL_set_contentColor) X(GUI_set_changed) X(GUI_INTERNAL_CALL_DoLabel) \
    X(GUI_INTERNAL_CALL_DoButton) X(GUI_get_blendMaterial) X(GUI_get_blitMaterial) \
    X(GUI_get_roundedRectMaterial) X(GUI_get_usePageScrollbars) X(GUI_InternalRepaintEditorWindow) \
    X(GUI_INTERNAL_CALL_Internal_DoWindow) X(GUI_INTERNAL_CALL_DragWindow) \
    X(GUILayoutUtility_INTERNAL_CALL_Internal_GetWindowRect) \
    X(GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow) X(GUIStyleState_Init) X(GUIStyleState_Cleanup) \
    X(GUIStyleState_SetBackgroundInternal) X(GUIStyleState_GetBackgroundInternal) \
    X(GUIStyleState_INTERNAL_get_textColor) X(GUIStyleState_INTERNAL_set_textColor) X(GUIStyle_Init) \
    X(GUIStyle_Cleanup) X(GUIStyle_get_name) X(GUIStyle_set_name) X(GUIStyle_INTERNAL_CALL_GetStyleStatePtr) \
    X(GUIStyle_INTERNAL_CALL_GetRectOffsetPtr) X(GUIStyle_AssignRectOffset) X(GUIStyle_get_imagePosition) \
    X(GUIStyle_set_alignment) X(GUIStyle_get_wordWrap) X(GUIStyle_set_wordWrap) X(GUIStyle_get_fixedWidth) \
    X(GUIStyle_get_fixedHeight) X(GUIStyle_set_fixedHeight) X(GUIStyle_get_stretchWidth) \
    X(GUIStyle_set_stretchWidth) X(GUIStyle_get_stretchHeight) X(GUIStyle_set_stretchHeight) \
    X(GUIStyle_set_fontSize) X(GUIStyle_set_fontStyle) X(GUIStyle_Internal_Draw) \
    X(GUIStyle_INTERNAL_CALL_Internal_Draw2) X(GUIStyle_SetDefaultFont) \
    X(GUIStyle_INTERNAL_CALL_Internal_CalcSizeWithConstraints) X(GUIStyle_Internal_CalcHeight) \
    X(GUIStyle_Internal_CalcMinMaxWidth) X(GUIUtility_Internal_GetPixelsPerPoint) X(GUIUtility_GetControlID) \
    X(GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2) X(GUIUtility_Internal_GetHotControl) \
    X(GUIUtility_Internal_SetHotControl) X(GUIUtility_Internal_GetKeyboardControl) \
    X(GUIUtility_Internal_SetKeyboardControl) X(GUIUtility_get_systemCopyBuffer) \
    X(GUIUtility_set_systemCopyBuffer) X(GUIUtility_Internal_GetDefaultSkin) X(GUIUtility_Internal_ExitGUI) \
    X(GUIUtility_Internal_GetGUIDepth) X(GUIUtility_set_mouseUsed) X(GUIClip_INTERNAL_CALL_Internal_Push) \
    X(GUIClip_Internal_Pop) X(GUIClip_INTERNAL_CALL_Unclip_Vector2) X(GUIClip_INTERNAL_CALL_GetMatrix) \
    X(GUIClip_INTERNAL_CALL_SetMatrix) \
    X(RectOffset_Init) X(RectOffset_Cleanup) X(RectOffset_get_left) X(RectOffset_set_left) \
    X(RectOffset_get_right) X(RectOffset_set_right) X(RectOffset_get_top) X(RectOffset_set_top) \
    X(RectOffset_get_bottom) X(RectOffset_set_bottom) X(RectOffset_get_horizontal) X(RectOffset_get_vertical) \
    X(RectTransform_INTERNAL_get_rect) X(RectTransform_INTERNAL_get_anchorMin) \
    X(RectTransform_INTERNAL_set_anchorMin) X(RectTransform_INTERNAL_get_anchorMax) \
    X(RectTransform_INTERNAL_set_anchorMax) X(RectTransform_INTERNAL_get_anchoredPosition) \
    X(RectTransform_INTERNAL_set_anchoredPosition) X(RectTransform_INTERNAL_get_sizeDelta) \
    X(RectTransform_INTERNAL_set_sizeDelta) X(RectTransform_INTERNAL_get_pivot) \
    X(RectTransform_INTERNAL_set_pivot) \
    X(ProceduralMaterial_GetProceduralFloat) X(ProceduralMaterial_SetProceduralFloat) \
    X(ProceduralMaterial_INTERNAL_CALL_GetProceduralVector) X(ProceduralMaterial_INTERNAL_CALL_SetProceduralVector) \
    X(ProceduralMaterial_GetProceduralTexture) X(ProceduralMaterial_SetProceduralTexture) \
    X(ProceduralMaterial_HasProceduralProperty) X(ProceduralMaterial_RebuildTextures) \
    X(ProceduralMaterial_RebuildTexturesImmediately) X(ProceduralMaterial_get_isProcessing) \
    X(ProceduralMaterial_get_substanceProcessorUsage) X(ProceduralMaterial_set_substanceProcessorUsage) \
    X(Material_get_shader) X(Material_set_shader) X(Material_SetFloatImpl) X(Material_SetIntImpl) \
    X(Material_INTERNAL_CALL_SetColorImpl) X(Material_INTERNAL_CALL_SetVectorImpl) \
    X(Material_INTERNAL_CALL_GetColorImpl) X(Material_SetTextureImpl) X(Material_GetTextureImpl) \
    X(Material_INTERNAL_CALL_GetTextureScaleAndOffsetImpl) X(Material_INTERNAL_CALL_SetTextureOffsetImpl) \
    X(Material_INTERNAL_CALL_SetTextureScaleImpl) X(Material_HasProperty) X(Material_get_passCount) \
    X(Material_SetPass) X(Material_get_renderQueue) X(Material_set_renderQueue) \
    X(Material_Internal_CreateWithShader) X(Material_Internal_CreateWithMaterial) \
    X(Material_CopyPropertiesFromMaterial) X(Material_EnableKeyword) X(Material_DisableKeyword) \
    X(Material_get_shaderKeywords) \
    X(MaterialPropertyBlock_InitBlock) X(MaterialPropertyBlock_DestroyBlock) X(MaterialPropertyBlock_SetFloatImpl) \
    X(MaterialPropertyBlock_INTERNAL_CALL_SetVectorImpl) X(MaterialPropertyBlock_INTERNAL_CALL_SetColorImpl) \
    X(Renderer_get_enabled) X(Renderer_set_enabled) X(Renderer_get_isVisible) X(Renderer_set_shadowCastingMode) \
    X(Renderer_set_receiveShadows) X(Renderer_set_motionVectorGenerationMode) X(Renderer_set_lightProbeUsage) \
    X(Renderer_set_reflectionProbeUsage) X(Renderer_get_sortingLayerID) X(Renderer_get_sortingOrder) \
    X(Renderer_set_sortingOrder) X(Renderer_set_allowOcclusionWhenDynamic) X(Renderer_SetPropertyBlock) \
    X(Renderer_GetPropertyBlock) X(Renderer_GetMaterial) X(Renderer_GetSharedMaterial) X(Renderer_SetMaterial) \
    X(Renderer_GetMaterialArray) X(Renderer_SetMaterialArrayImpl) X(Renderer_get_bounds_Injected) \
    X(MeshFilter_get_sharedMesh) X(MeshFilter_set_sharedMesh) X(MeshFilter_get_mesh) X(MeshFilter_set_mesh) \
    X(Mesh_Internal_Create) X(Mesh_FromInstanceID) X(Mesh_get_vertexCount) X(Mesh_get_subMeshCount) \
    X(Mesh_get_bounds_Injected) X(Mesh_get_canAccess) X(Mesh_HasChannel) X(Mesh_GetAllocArrayFromChannelImpl) \
    X(Mesh_SetArrayForChannelImpl) X(Mesh_PrintErrorCantAccessChannel) X(Mesh_GetTrianglesImpl) \
    X(Mesh_GetIndicesImpl) X(Mesh_SetIndicesImpl) X(Mesh_ClearImpl) X(Mesh_RecalculateBoundsImpl) \
    X(Mesh_RecalculateNormalsImpl) X(Mesh_MarkDynamicImpl) X(Mesh_CombineMeshesImpl) \
    X(Resources_Load) X(Resources_FindObjectsOfTypeAll) X(Resources_GetBuiltinResource) \
    X(Resources_UnloadAsset) X(Resources_UnloadUnusedAssets) \
    X(SceneManager_LoadSceneAsyncNameIndexInternal) \
    X(ScriptableObject_Internal_CreateScriptableObject) X(ScriptableObject_CreateInstanceFromType) \
    X(ScriptBehaviour_Invoke) X(ScriptBehaviour_InvokeRepeating) X(ScriptBehaviour_CancelInvoke) X(ScriptBehaviour_Internal_CancelInvokeAll) X(ScriptBehaviour_StartCoroutine_Auto_Internal) X(ScriptBehaviour_StartCoroutine) X(ScriptBehaviour_StopCoroutine) X(ScriptBehaviour_StopCoroutineViaEnumerator_Auto) X(ScriptBehaviour_StopCoroutine_Auto) X(ScriptBehaviour_StopAllCoroutines) X(Coroutine_ReleaseCoroutine) \
    X(Shader_Find) X(Shader_get_isSupported) X(Shader_PropertyToID) X(Shader_EnableKeyword) X(Shader_DisableKeyword) \
    X(Shader_SetGlobalFloatImpl) X(Shader_INTERNAL_CALL_SetGlobalVectorImpl) X(Shader_INTERNAL_CALL_SetGlobalColorImpl) \
    X(Shader_SetGlobalTextureImpl) X(Shader_INTERNAL_CALL_GetGlobalColorImpl) X(ShaderVariantCollection_WarmUp) \
    X(SkinnedMeshRenderer_set_sharedMesh) \
    X(SortingLayer_GetLayerValueFromID) \
    X(Sprite_INTERNAL_get_bounds) X(Sprite_INTERNAL_get_rect) X(Sprite_get_pixelsPerUnit) X(Sprite_get_texture) \
    X(Sprite_get_associatedAlphaSplitTexture) X(Sprite_get_packed) X(Sprite_INTERNAL_get_textureRect) \
    X(Sprite_Internal_GetTextureRectOffset) X(Sprite_INTERNAL_get_border) X(Sprite_get_vertices) X(Sprite_get_triangles) \
    X(DataUtility_INTERNAL_CALL_GetInnerUV) X(DataUtility_INTERNAL_CALL_GetOuterUV) X(DataUtility_INTERNAL_CALL_GetPadding) \
    X(DataUtility_Internal_GetMinSize) X(SpriteAtlas_CanBindTo) X(SpriteAtlasManager_Register) \
    X(SpriteRenderer_SetSprite_INTERNAL) X(SpriteRenderer_GetSprite_INTERNAL) X(SpriteRenderer_INTERNAL_get_size) \
    X(SpriteRenderer_INTERNAL_set_size) X(SpriteRenderer_INTERNAL_get_color) X(SpriteRenderer_INTERNAL_set_color) \
    X(SpriteRenderer_get_flipX) X(SpriteRenderer_set_flipX) \
    X(SystemInfo_get_operatingSystem) X(SystemInfo_get_operatingSystemFamily) X(SystemInfo_get_processorType) X(SystemInfo_get_systemMemorySize) X(SystemInfo_get_deviceModel) \
    X(SystemInfo_get_graphicsDeviceVersion) X(SystemInfo_get_supportsComputeShaders) \
    X(SystemInfo_get_graphicsShaderLevel) X(SystemInfo_get_supportsImageEffects) X(SystemInfo_SupportsRenderTextureFormat) \
    X(TrailRenderer_set_time) X(TrailRenderer_get_widthMultiplier) X(TrailRenderer_set_widthMultiplier) \
    X(TrailRenderer_get_endWidth) X(TrailRenderer_set_widthCurve) X(TrailRenderer_set_colorGradient) \
    X(TrailRenderer_set_startColor_Injected) X(TrailRenderer_set_endColor_Injected) X(TrailRenderer_Clear) \
    X(TextAsset_get_text) X(TextAsset_get_bytes) \
    X(RenderTexture_set_active) X(RenderTexture_Internal_CreateRenderTexture) X(RenderTexture_Internal_SetWidth) \
    X(RenderTexture_Internal_SetHeight) X(RenderTexture_set_format) X(RenderTexture_set_depth) \
    X(RenderTexture_Internal_SetSRGBReadWrite) X(RenderTexture_INTERNAL_CALL_GetTemporary_Internal) \
    X(RenderTexture_ReleaseTemporary) X(RenderTexture_get_format) X(RenderTexture_Internal_GetWidth) \
    X(RenderTexture_Internal_GetHeight) \
    X(Texture_set_filterMode) X(Texture_set_wrapMode) X(Texture_get_wrapMode) X(Texture_INTERNAL_get_texelSize) \
    X(Texture_Internal_GetWidth) X(Texture_Internal_GetHeight) X(Texture_GetNativeTextureID) \
    X(Texture2D_Internal_Create) X(Texture2D_INTERNAL_CALL_SetPixel) X(Texture2D_SetPixels) \
    X(Texture2D_INTERNAL_CALL_GetPixelBilinear) X(Texture2D_Apply) X(Texture2D_INTERNAL_CALL_ReadPixels) \
    X(Texture2D_get_whiteTexture) X(Texture2D_get_blackTexture) \
    X(ImageConversion_LoadImage) X(ImageConversion_EncodeToPNG) \
    X(TouchScreenKeyboard_TouchScreenKeyboard_InternalConstructorHelper) X(TouchScreenKeyboard_Destroy) \
    X(TouchScreenKeyboard_get_text) X(TouchScreenKeyboard_set_text) X(TouchScreenKeyboard_get_active) \
    X(TouchScreenKeyboard_set_active) X(TouchScreenKeyboard_get_done) X(TouchScreenKeyboard_get_wasCanceled) \
    X(TouchScreenKeyboard_set_hideInput) X(TouchScreenKeyboard_get_canGetSelection) \
    X(TouchScreenKeyboard_GetSelectionInternal) \
    X(Time_get_time) X(Time_get_timeSinceLevelLoad) X(Time_get_deltaTime) X(Time_get_unscaledTime) \
    X(Time_get_unscaledDeltaTime) X(Time_get_smoothDeltaTime) X(Time_get_fixedDeltaTime) \
    X(Time_set_fixedDeltaTime) X(Time_get_timeScale) X(Time_set_timeScale) X(Time_get_frameCount) \
    X(Time_get_realtimeSinceStartup) \
    X(Screen_get_width) X(Screen_get_height) X(Screen_get_dpi) X(Screen_set_sleepTimeout) \
    X(Display_GetSystemExtImpl) X(Display_GetRenderingExtImpl) X(Display_RelativeMouseAtImpl) \
    X(Transform_INTERNAL_get_position) X(Transform_INTERNAL_set_position) \
    X(Transform_INTERNAL_get_localPosition) X(Transform_INTERNAL_set_localPosition) \
    X(Transform_INTERNAL_get_rotation) X(Transform_INTERNAL_set_rotation) \
    X(Transform_INTERNAL_get_localRotation) X(Transform_INTERNAL_set_localRotation) \
    X(Transform_INTERNAL_get_localScale) X(Transform_INTERNAL_set_localScale) \
    X(Transform_INTERNAL_get_lossyScale) X(Transform_INTERNAL_get_worldToLocalMatrix) \
    X(Transform_INTERNAL_get_localToWorldMatrix) X(Transform_INTERNAL_CALL_TransformPoint) \
    X(Transform_INTERNAL_CALL_InverseTransformPoint) X(Transform_INTERNAL_CALL_TransformDirection) \
    X(Transform_INTERNAL_CALL_InverseTransformDirection) X(Transform_INTERNAL_CALL_RotateAroundInternal) \
    X(Transform_INTERNAL_CALL_LookAt) X(Transform_get_parentInternal) X(Transform_set_parentInternal) \
    X(Transform_SetParent) X(Transform_get_root) X(Transform_get_childCount) X(Transform_GetChild) \
    X(Transform_SetAsFirstSibling) X(Transform_Find) X(Transform_IsChildOf) X(Transform_get_hasChanged) \
    X(Transform_set_hasChanged) \
    X(UnhandledExceptionHandler_NativeUnhandledExceptionHandler) \
    X(Cursor_set_visible) X(Cursor_get_lockState) X(Cursor_set_lockState) \
    X(QualitySettings_set_vSyncCount) X(QualitySettings_get_antiAliasing) X(QualitySettings_set_antiAliasing) X(QualitySettings_get_activeColorSpace) \
    X(Camera_get_fieldOfView) X(Camera_set_fieldOfView) X(Camera_get_nearClipPlane) X(Camera_set_nearClipPlane) \
    X(Camera_get_farClipPlane) X(Camera_set_farClipPlane) X(Camera_get_orthographicSize) X(Camera_set_orthographicSize) \
    X(Camera_get_orthographic) X(Camera_set_orthographic) X(Camera_get_depth) X(Camera_set_depth) \
    X(Camera_get_aspect) X(Camera_get_cullingMask) X(Camera_set_cullingMask) X(Camera_get_eventMask) \
    X(Camera_set_eventMask) X(Camera_get_clearFlags) X(Camera_set_clearFlags) X(Camera_INTERNAL_set_backgroundColor) \
    X(Camera_get_transparencySortMode) X(Camera_set_transparencySortMode) X(Camera_get_depthTextureMode) X(Camera_set_depthTextureMode) \
    X(Camera_get_renderingPath) X(Camera_set_renderingPath) \
    X(Camera_INTERNAL_get_projectionMatrix) X(Camera_INTERNAL_set_projectionMatrix) X(Camera_INTERNAL_CALL_ResetProjectionMatrix) X(Camera_INTERNAL_CALL_ResetWorldToCameraMatrix) \
    X(Camera_INTERNAL_get_rect) X(Camera_INTERNAL_set_rect) X(Camera_INTERNAL_get_pixelRect) X(Camera_get_pixelWidth) \
    X(Camera_get_pixelHeight) X(Camera_get_targetDisplay) X(Camera_get_targetTexture) X(Camera_set_targetTexture) \
    X(Camera_INTERNAL_CALL_WorldToScreenPoint) X(Camera_INTERNAL_CALL_WorldToViewportPoint) X(Camera_INTERNAL_CALL_ViewportToWorldPoint) X(Camera_INTERNAL_CALL_ScreenToWorldPoint) \
    X(Camera_INTERNAL_CALL_ScreenToViewportPoint) X(Camera_INTERNAL_CALL_ScreenPointToRay) X(Camera_get_main) X(Camera_get_current) \
    X(Camera_get_allCamerasCount) X(Camera_get_allCameras) X(Camera_GetAllCameras) X(Camera_Render) \
    X(Camera_INTERNAL_CALL_RaycastTry) X(Camera_INTERNAL_CALL_RaycastTry2D) \
    X(CullingGroup_Init) X(CullingGroup_get_enabled) X(CullingGroup_set_enabled) X(CullingGroup_set_targetCamera) \
    X(CullingGroup_SetBoundingSpheres) X(CullingGroup_SetBoundingSphereCount) X(CullingGroup_SetBoundingDistances) \
    X(CullingGroup_INTERNAL_CALL_SetDistanceReferencePoint) X(CullingGroup_SetDistanceReferencePoint) \
    X(CullingGroup_IsVisible) X(CullingGroup_GetDistance) X(CullingGroup_Dispose) X(CullingGroup_FinalizerFailure) \
    X(GUILayer_INTERNAL_CALL_HitTest) X(GUIText_get_material) \
    X(GL_Vertex3) X(GL_TexCoord3) X(GL_set_invertCulling) X(GL_PushMatrix) \
    X(GL_PopMatrix) X(GL_LoadOrtho) X(GL_Begin) X(GL_End) \
    X(Graphics_Internal_GetMaxDrawMeshInstanceCount) X(Graphics_Internal_DrawTexture) X(Graphics_Blit) X(Graphics_INTERNAL_CALL_Internal_BlitMaterial) \
    X(Gizmos_INTERNAL_CALL_DrawLine) X(Gizmos_INTERNAL_CALL_DrawWireSphere) X(Gizmos_INTERNAL_CALL_DrawSphere) X(Gizmos_INTERNAL_CALL_DrawWireCube) \
    X(Gizmos_INTERNAL_CALL_DrawCube) X(Gizmos_INTERNAL_CALL_DrawIcon) X(Gizmos_INTERNAL_set_color) X(Gizmos_INTERNAL_set_matrix) \
    X(Gizmos_INTERNAL_get_color) \
    X(RenderSettings_get_fogColor_Injected) X(RenderSettings_set_fogColor_Injected) X(RenderSettings_set_fogDensity) X(RenderSettings_get_ambientLight_Injected) \
    X(RenderSettings_set_ambientLight_Injected) \
    X(Light_get_color_Injected) X(Light_set_color_Injected) \
    X(FenraWebRequest_Create) X(FenraWebRequest_Release) X(FenraWebRequest_BeginWebRequest) X(FenraWebRequest_Abort) \
    X(FenraWebRequest_SetMethod) X(FenraWebRequest_SetCustomMethod) X(FenraWebRequest_GetError) \
    X(FenraWebRequest_GetUrl) X(FenraWebRequest_SetUrl) X(FenraWebRequest_get_responseCode) \
    X(FenraWebRequest_get_isModifiable) X(FenraWebRequest_get_isDone) X(FenraWebRequest_get_isNetworkError) \
    X(FenraWebRequest_get_isHttpError) X(FenraWebRequest_SetChunked) X(FenraWebRequest_InternalSetRequestHeader) \
    X(FenraWebRequest_SetUploadHandler) X(FenraWebRequest_SetDownloadHandler) X(FenraWebRequest_GetWebErrorString) \
    X(DownloadHandler_Release) X(DownloadHandler_InternalGetByteArray) X(DownloadHandlerBuffer_Create) \
    X(UploadHandler_Release) X(UploadHandlerRaw_Create)
