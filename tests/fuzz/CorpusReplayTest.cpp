// Replays every seed and every input a fuzzer once found a fault with, through the
// same entry points, so each fault found stays fixed.

#include "tests/fuzz/FuzzEntries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace Fennel::Fuzz {
namespace {

void Replay(const char* target, void (*entry)(const uint8_t*, size_t)) {
    std::filesystem::path dir = std::filesystem::path(FENNEL_FUZZ_CORPUS_DIR) / target;
    size_t count = 0;
    for (const auto& file : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(file.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        SCOPED_TRACE(file.path().string());
        entry(bytes.data(), bytes.size());
        ++count;
    }
    EXPECT_GT(count, 0u) << "no corpus in " << dir;
}

TEST(CorpusReplayTest, SaveRecords) {
    Replay("save_record", &SaveRecord);
}
TEST(CorpusReplayTest, Templates) {
    Replay("template", &TemplateText);
}
TEST(CorpusReplayTest, Scripts) {
    Replay("script", &ScriptText);
}
TEST(CorpusReplayTest, ValidatedFiles) {
    Replay("validate", &ValidatedFile);
}
TEST(CorpusReplayTest, CommandLines) {
    Replay("command_line", &Arguments);
}

}  // namespace
}  // namespace Fennel::Fuzz
