#pragma once

// Divides the space of a light-probe set into cells: a Delaunay
// tetrahedralisation of the probe positions (inner cells), one outer cell
// per hull triangle extruded along its probes' hull rays, the neighbour of
// every face, each inner cell's barycentric matrix and each outer cell's
// extrusion polynomial. Built from the positions alone.

#include "Runtime/Core/Containers/String.h"

class LightProbes;

// Replaces the probes' hull rays and cells; false with the reason when the
// positions span no volume (fewer than four, or all in one plane).
bool BuildLightProbeCells(LightProbes& probes, core::string& error);
