/*
 * Rewrites C++ scope separators as dots, so "A::B::C" becomes "A.B.C"; a single colon is copied as
 * it is.
 */
#include "kit/SingletonBehaviour.h"

namespace CommonFennelHC {

std::string FullTypeName(const std::string& demangled) {
    std::string out;
    for (size_t i = 0; i < demangled.size(); ++i) {
        if (demangled.compare(i, 2, "::") == 0) {
            out += '.';
            ++i;
        } else {
            out += demangled[i];
        }
    }
    return out;
}

}  // namespace CommonFennelHC
