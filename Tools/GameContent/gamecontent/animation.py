"""Animation content of the project's own: clips that move a rig's parts (each part's local position and its turn
about z, sampled evenly over the clip) and animator controllers whose one layer switches between states by
transitions from any state, each on its conditions over the controller's parameters."""
import math
import zlib

TRANSFORM_CLASS = 4
POSITION_ATTRIBUTE, ROTATION_ATTRIBUTE = 1, 2
# Parameter types of the controller's value table.
FLOAT, INT, BOOL, TRIGGER = 1, 3, 4, 9
# Condition modes.
IF, IF_NOT, GREATER, LESS = 1, 2, 3, 4
LAYER_NAME = "Base Layer"


def name_hash(name):
    """The hash by which animators name states, parameters, layers and transform paths."""
    return zlib.crc32(name.encode("utf-8")) & 0xFFFFFFFF


def _binding(path, attribute):
    return {"path": name_hash(path), "attribute": attribute, "script": {"fileID": 0, "pathID": 0},
            "typeID": TRANSFORM_CLASS, "customType": 0, "isPPtrCurve": 0}


def add_clip(scene, name, parts, frames, duration, loop=True):
    """A clip over the parts (paths below the animator): frames is a list of {part: (x, y, degrees)}, the first at
    time 0 and the last at the duration; a single frame holds the pose. A part whose degrees are None keeps its own
    rotation: only its position is animated; one whose x is None keeps its own place: only its turn is animated."""
    frames = frames if len(frames) > 1 else frames * 2
    turned = {part: frames[0][part][2] is not None for part in parts}
    placed = {part: frames[0][part][0] is not None for part in parts}
    samples = []
    for frame in frames:
        for part in parts:
            x, y, degrees = frame[part]
            if placed[part]:
                samples += [round(x, 5), round(y, 5), 0]
            if turned[part]:
                half = math.radians(degrees) / 2
                samples += [0, 0, round(math.sin(half), 6), round(math.cos(half), 6)]
    bindings = []
    for part in parts:
        if placed[part]:
            bindings.append(_binding(part, POSITION_ATTRIBUTE))
        if turned[part]:
            bindings.append(_binding(part, ROTATION_ATTRIBUTE))
    curves = sum(3 * placed[part] + 4 * turned[part] for part in parts)
    return scene.add("AnimationClip", {
        "m_Name": name, "m_MuscleClipSize": 8192,
        "m_MuscleClip": {"m_StartTime": 0, "m_StopTime": duration, "m_LoopTime": loop, "m_Clip": {"data": {
            "m_DenseClip": {"m_FrameCount": len(frames), "m_CurveCount": curves,
                            "m_SampleRate": (len(frames) - 1) / duration, "m_BeginTime": 0,
                            "m_SampleArray": samples}}}},
        "m_ClipBindingConstant": {"genericBindings": bindings}})


def add_controller(scene, name, parameters, states, transitions, default_state, fade=0.1, behaviours=None):
    """parameters: (name, type, default) in order; states: (name, clip id) in order; transitions: (state name,
    [(mode, parameter name, threshold)]) tried in order from any state, each a fade of fixed seconds that never
    restarts the state it leads to; behaviours: {state name: [state machine behaviour id]}. The ids of the clips
    and behaviours are this document's."""
    index_of = {s[0]: i for i, s in enumerate(states)}
    counts, values, floats, ints, bools = {FLOAT: 0, INT: 0, BOOL: 0}, [], [], [], []
    for parameter, kind, default in parameters:
        slot = BOOL if kind in (BOOL, TRIGGER) else kind
        values.append({"m_ID": name_hash(parameter), "m_Type": kind, "m_Index": counts[slot]})
        counts[slot] += 1
        (floats if slot == FLOAT else ints if slot == INT else bools).append(default)
    state_constants = []
    for i, (state, _) in enumerate(states):
        tree = {"data": {"m_NodeArray": [{"data": {"m_ClipID": i, "m_Duration": 1}}]}}
        state_constants.append({"data": {
            "m_NameID": name_hash(state), "m_PathID": name_hash(LAYER_NAME + "." + state),
            "m_FullPathID": name_hash(LAYER_NAME + "." + state), "m_Speed": 1, "m_Loop": True,
            "m_BlendTreeConstantIndexArray": [0], "m_BlendTreeConstantArray": [tree]}})
    any_state = [{"data": {
        "m_DestinationState": index_of[state], "m_TransitionDuration": fade, "m_HasFixedDuration": True,
        "m_CanTransitionToSelf": False,
        "m_ConditionConstantArray": [{"data": {"m_ConditionMode": mode, "m_EventID": name_hash(parameter),
                                               "m_EventThreshold": threshold}}
                                     for mode, parameter, threshold in conditions]}}
        for state, conditions in transitions]
    names = [p[0] for p in parameters] + [s[0] for s in states] + [LAYER_NAME + "." + s[0] for s in states]
    return scene.add("AnimatorController", {
        "m_Name": name, "m_ControllerSize": 32768,
        "m_Controller": {
            "m_LayerArray": [{"data": {"m_StateMachineIndex": 0, "m_StateMachineMotionSetIndex": 0,
                                       "m_Binding": name_hash(LAYER_NAME), "m_DefaultWeight": 1, "m_IKPass": False,
                                       "m_SkeletonMask": {"data": {"m_Data": []}}}}],
            "m_StateMachineArray": [{"data": {"m_StateConstantArray": state_constants,
                                              "m_AnyStateTransitionConstantArray": any_state,
                                              "m_DefaultState": index_of[default_state], "m_MotionSetCount": 1}}],
            "m_Values": {"data": {"m_ValueArray": values}},
            "m_DefaultValues": {"data": {"m_FloatValues": floats, "m_IntValues": ints, "m_BoolValues": bools}}},
        "m_TOS": [{"first": name_hash(n), "second": n} for n in names],
        "m_AnimationClips": [{"fileID": 0, "pathID": clip} for _, clip in states],
        **behaviour_fields(behaviours or {}),
        "m_MultiThreadedStateMachine": False})


def behaviour_fields(behaviours):
    """The controller's state machine behaviours and, per state of the one layer, the range of them it runs."""
    listed, ranges = [], []
    for state, ids in behaviours.items():
        ranges.append({"first": {"m_StateID": name_hash(LAYER_NAME + "." + state), "m_LayerIndex": 0},
                       "second": {"m_StartIndex": len(listed), "m_Count": len(ids)}})
        listed += ids
    return {"m_StateMachineBehaviours": [{"fileID": 0, "pathID": i} for i in listed],
            "m_StateMachineBehaviourVectorDescription": {"m_StateMachineBehaviourRanges": ranges,
                                                         "m_StateMachineBehaviourIndices": list(range(len(listed)))}}
