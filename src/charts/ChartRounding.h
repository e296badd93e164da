#pragma once
// The chart geometry's two conversions of a real to whole pixels: T truncates
// toward zero, R adds a half first. Results beyond 32 bits saturate.

#include <cmath>
#include <cstdint>
#include <limits>

namespace charts {

inline std::int64_t T64(double v) {
    if (!(v == v)) return 0;
    const double t = std::trunc(v);
    if (t >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (t <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(t);
}
inline std::int64_t R64(double v) { return T64(v + 0.5); }

inline std::int32_t Clamp32(std::int64_t v) {
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}
inline std::int32_t T(double v) { return Clamp32(T64(v)); }
inline std::int32_t R(double v) { return Clamp32(R64(v)); }

} // namespace charts
