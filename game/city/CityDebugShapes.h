// The boxes and lines of the city's debug displays (road graph, agents):
// vertex-coloured, depth tested and written.
#pragma once

#include "NiLines.h"
#include "NiNode.h"
#include "NiPoint3.h"
#include "NiPointer.h"
#include "NiTriShape.h"

// A closed box of 8 corners and 12 triangles; colours (8 of them, taken) may be null.
NiPointer<NiTriShape> NewDebugBoxShape(float x0, float y0, float z0, float x1, float y1, float z1,
                                       NiColorA* colours);
// The box in one colour, alpha blended, with a wireframe twin sharing its data.
NiPointer<NiNode> MakeDebugBoxNode(float x0, float y0, float z0, float x1, float y1, float z1,
                                   const NiColorA& colour);
// A node holding the lines, optionally alpha blended.
NiPointer<NiNode> MakeDebugLineNode(NiLines* lines, bool blended);
