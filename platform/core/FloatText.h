#pragma once

namespace platform {

// The float's shortest decimal form that reads back as the same float, as the double nearest to
// that decimal: 2.625f gives 2.625 and 1.1f gives 1.1 (not 1.100000023841858). Non-finite input
// comes back unchanged.
double ShortestDecimal(float f);

namespace detail {
// The same as to_chars gives it, found by searching printf precisions 1..9 for the first that
// reads back as `f`: the path of standard libraries without floating-point to_chars (the browser
// build's). Exposed for its test.
double ShortestDecimalSearch(float f);
}  // namespace detail

}  // namespace platform
