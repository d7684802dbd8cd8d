#version 300 es
// One slice of a texture array copied onto the target.
#ifdef VERTEX
#include "TexturedVertex.glsl"
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2DArray _MainTex;
uniform highp float _ArraySliceIndex;
in highp vec2 uv;
out vec4 fragColor;
void main()
{
    fragColor = texture(_MainTex, vec3(uv, _ArraySliceIndex));
}
#endif
