// The records' lengths and positions are 16-bit twips: a value worked out in
// wider arithmetic goes into one saturated at the int16 range, never wrapped.
#pragma once
#include <algorithm>
#include <cstdint>

inline int16_t clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }
inline int16_t clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }
