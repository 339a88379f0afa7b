// The readable form of a national map (".ntl") that maptool builds from and
// writes. One object a line; '#' starts a comment; texts are in double
// quotes (\" and \\ inside). Labels name the vertices and features that
// edges and paths join; "-" is an end that is not set.
//
//   map 2                             the record version (1: no ids)
//   background "Kestria_Background.tga"
//   foreground "DefaultForeground.tga"
//   country "Kestria" 40 30           name, then where it is written
//   vertex A 120 80                   an outline vertex
//   edge A B [band]                   a border edge (ends may be features);
//                                     band: also a band edge, in edge order
//   region "Capital Province" R G B A label X Y [seeds X Y ...]
//          [display-only] [id N]      one line; regions in order
//   feature V KIND "Vellamar" X Y [icon "..."] [travel 0|1] [3d 0|1] [id N]
//   path TYPE START [X Y ...] END days D [name "..."] [unfinished]
//                                     START and END feature labels (or -),
//                                     the path's own vertices between them
//   ids IMF REGION                    the two unique-id counters
//
// Left out: a kind's icon and flags, ids equal to the position, counters
// equal to the counts, and a path name equal to the one made from its type
// and ends. Floats are written so that they read back exactly.
#pragma once

#include <string>

class CVectorMap;

// Fills an empty map (at its defaults). False with "line N: ..." on bad
// input; the map may then hold part of the text and is to be dropped.
bool ParseMapText(const std::string& text, CVectorMap& map, int& version, std::string& error);
// The text form of a map.
std::string FormatMapText(const CVectorMap& map);
