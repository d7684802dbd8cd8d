#version 300 es
// The reflections buffer into the lighting target: added in high range, else
// multiplied in as 2^-reflection like the lights.
#ifdef VERTEX
#include "ObjectPositionVertex.glsl"
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _CameraReflectionsTexture;
uniform highp vec4 _ScreenParams;
uniform highp float _DstBlend;
out vec4 fragColor;
void main()
{
    vec3 reflections = texture(_CameraReflectionsTexture, gl_FragCoord.xy / _ScreenParams.xy).rgb;
    fragColor = _DstBlend == 1.0 ? vec4(reflections, 0.0) : vec4(exp2(-reflections), 1.0);
}
#endif
