// Shortest text of floating-point numbers, as Go's %v writes them.
#pragma once

#include <string>

namespace plovet::base {

/// The shortest digits that read back as `v`, laid out as Go's %v (strconv 'g', precision -1):
/// exponent form when the decimal exponent is below -4 or at least 6 ("1e+06", "1e-07",
/// "1.234567e+06", two exponent digits at least), plain otherwise ("123456", "0.0001", "1.5").
/// Special values are "NaN", "+Inf" and "-Inf"; negative zero is "-0".
std::string FormatFloat(double v);

/// The form encoding/json gives a float64: plain unless |v| < 1e-6 or |v| >= 1e21, exponent
/// digits without padding ("1e-07" becomes "1e-7"). Not defined for NaN and infinities (gives
/// "null").
std::string FormatJsonFloat(double v);

}  // namespace plovet::base
