// The square-root mantissa table behind fast normalisation: entry i is the
// mantissa of sqrt(1 + i/128), entry 128 + i that of sqrt(2·(1 + i/128)).
#pragma once

#include <cstdint>

constexpr uint32_t NI_SQRT_TABLE_SIZE = 256;

void BuildSqrtMantissaTable(uint32_t* table);

// The main module's table: built at start-up, freed at shutdown. Before it
// exists fast normalisation uses a private copy of the same table.
void CreateSqrtTable();
void FreeSqrtTable();
const uint32_t* GetSqrtTable();

// 1 / sqrt(s) from the table for a sum of squares s; 0 when s is 0.
float FastInverseSqrt(float s);
