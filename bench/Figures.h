#pragma once
// The lines through which every driver reports its figures; bench/run gathers
// them into one table. A line: FIGURE<TAB>name<TAB>value<TAB>target<TAB>met|missed.

#include <string>

namespace Fennel::Bench {

// `value` and `target` as they are to be read ("262x", ">= 250x"); `met` says
// whether the value reaches the target.
void ReportFigure(const std::string& name, const std::string& value, const std::string& target, bool met);

// A number with `digits` decimals and a unit ("0.123 ms").
std::string Format(double value, int digits, const std::string& unit = "");

}  // namespace Fennel::Bench
