#pragma once

#include <string_view>
#include <vector>

namespace Compare {

// Splits file bytes into lines at every CR LF, lone CR and lone LF; a line break at the very
// end makes no empty last line. Every byte else, a zero byte too, stays in its line. The views
// point into bytes.
std::vector<std::string_view> SplitLines(std::string_view bytes);

} // namespace Compare
