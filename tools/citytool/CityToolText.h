// The readable form of a tile definition (".act") that citytool builds
// from and dumps to. One statement a line; '#' starts a comment; texts are
// in double quotes with the escapes \" \\ \n \r \t and \xHH. Fields that
// hold their default value are left out of a dump.
//
//   tile "Corner"                     the definition's name
//   text "notes" [size 16]            its text; size: the text's buffer in
//                                     bytes when larger than the text needs
//                                     (no line: a text without a buffer)
//   variant 0                         variants 0 to 3; one left out is empty
//     text1 "..." [size N]            the two texts of the variant
//     text2 "..." [size N]
//     r 7
//     states 1 0 0                    building states 0, 1 and 2
//     extents X Y Z X Y Z             tl then lr (before the first section)
//     footprint ROWS COLS             every entry free (section 0xFFFF) ...
//     entry ROW COL SECTION CELL      ... but those given
//     section                         a new section of the variant
//       cell                          a new cell of the section; until the
//                                     next section, cell, object, building
//                                     or road these belong to it:
//         extents X Y Z X Y Z
//         slot X Y Z X Y Z            the overlay slot's extents
//         attr 0x1                    attribute bits (1 takes an overlay,
//                                     2 is one)
//         ground "Ground01"
//         items ROWS COLS FILL        the byte grid, every item FILL ...
//         rect ROW COL ROWS COLS V    ... but the rectangles given
//         door LEFT RIGHT TOP BOTTOM [type T]
//     object "Lamp"                   a model on the tile; then its fields:
//       base "Lamp"                   the building-state group
//       flags VLTRGROUND VLTRHIDE 0x100000   scene tags by name, other bits
//                                     as numbers
//       pick 1
//       state 2
//       position X Y Z
//       rotate ANGLE X Y Z            radians about the axis
//       scale S
//     building "Shop" "ShopFront" "ShopRoof"   a group and its node names
//     road X Y [type IR] [flags N] [links 1 2]   a road node; lane types
//                                     by code (IN OUT IR ID IL IU OR OD OL
//                                     OU) or number
//
// Numbers: integers in decimal or 0x hex; floats as C reads them, or #x
// and the eight hex digits of a float's bits (a dump writes NaNs so).
// Scene tags are the names of the scene-tag table; a dump names the bits
// by the first name in table order that covers them.
//
// A layout (".lay") reads as one record a line, in file order:
//   layout ROWS COLS                  first
//   counter N                         the tile id counter
//   name "Road"                       the tile names, in order
//   neighborhood "Old Town" R G B     label and colour, in index order
//   building TILEID "Key" "Label"     a building's key in its tile and label
//   tile ID "Name" VARIANT ROW COL [hood N]   a placed tile
#pragma once

#include <string>

class CCityTileExt;
struct CCityLayout;

// False with a message naming the line on bad input.
bool ParseCityTileText(const std::string& text, CCityTileExt& tile, std::string& error);
// The text form of a definition.
std::string FormatCityTileText(const CCityTileExt& tile);

// False with a message naming the line on bad input (the layout is then
// empty). The shared tile id counter is the same after the call.
bool ParseCityLayoutText(const std::string& text, CCityLayout& layout, std::string& error);
std::string FormatCityLayoutText(const CCityLayout& layout);
