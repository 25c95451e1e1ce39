// libFuzzer target: see FuzzEntries.h.
#include "tests/fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fennel::Fuzz::ValidatedFile(data, size);
    return 0;
}
