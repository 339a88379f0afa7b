// The engine's float constants: pi is 4·atan(1) rounded to float.
#pragma once

constexpr float NI_PI = 3.14159265358979323846f;
constexpr float NI_HALF_PI = NI_PI * 0.5f;
constexpr float NI_TWO_PI = NI_PI * 2.0f;
// The eighth-circle step of PseudoAngle.
constexpr float NI_QUARTER_PI = 0.7853982f;
