#version 300 es
// The wall-ride surfaces: a see-through sheet of the material's colour that
// fills in toward its touched colour while the rider's ground probe finds a
// surface (the global probe value, eased from 0 to 1 and back by the rider),
// premultiplied.
#ifdef VERTEX
#include "ObjectPositionVertex.glsl"
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
uniform lowp vec4 _TouchedColor;
uniform mediump float _GroundProbe;
out vec4 fragColor;
void main()
{
    fragColor = mix(_Color, _TouchedColor, clamp(_GroundProbe, 0.0, 1.0));
    fragColor.rgb *= fragColor.a;
}
#endif
