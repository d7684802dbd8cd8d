// The four point lights lit per vertex with VERTEXLIGHT_ON: their positions, attenuations and colours.
#ifdef VERTEXLIGHT_ON
uniform highp vec4 fenra_4LightPosX0;
uniform highp vec4 fenra_4LightPosY0;
uniform highp vec4 fenra_4LightPosZ0;
uniform highp vec4 fenra_4LightAtten0;
uniform highp vec4 fenra_LightColor0;
uniform highp vec4 fenra_LightColor1;
uniform highp vec4 fenra_LightColor2;
uniform highp vec4 fenra_LightColor3;
#endif
