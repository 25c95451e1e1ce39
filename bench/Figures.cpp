/*
 * Prints benchmark results as tab-separated lines and formats the numbers that go in them.
 */
#include "bench/Figures.h"

#include <cstdio>

namespace Fennel::Bench {

void ReportFigure(const std::string& name, const std::string& value, const std::string& target, bool met) {
    std::printf("FIGURE\t%s\t%s\t%s\t%s\n", name.c_str(), value.c_str(), target.c_str(),
                met ? "met" : "missed");
    // Flushed per line, so a figure already reported survives a later crash.
    std::fflush(stdout);
}

std::string Format(double value, int digits, const std::string& unit) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.*f", digits, value);
    return unit.empty() ? std::string(text) : std::string(text) + unit;
}

}  // namespace Fennel::Bench
