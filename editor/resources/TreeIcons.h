// The ids and colours of the tree pages' state icons (TreeIcons.cpp).
#pragma once

#include <cstdint>

constexpr unsigned IDB_HAS_VALUES = 161;
constexpr unsigned IDB_NO_VALUES = 162;
// 0x00RRGGBB, as the bitmap table holds them.
constexpr uint32_t kTreeIconGreen = 0x20B040;
constexpr uint32_t kTreeIconGrey = 0x909090;
constexpr uint32_t kTreeIconBackground = 0xFFFFFF;
