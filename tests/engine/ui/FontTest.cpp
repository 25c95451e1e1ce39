/*
 * Checks that baking a font ahead gives the same result as loading it in place, that a failed font
 * is reported once, and that damaged font files are refused with a reason. The fixture points the
 * global content root at a temporary folder holding a copied real font and a text file posing as
 * one. BakeAhead and Load take paths relative to that root, while the Font constructor is given a
 * full path and throws on a bad file.
 */
#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/Template.h"
#include "engine/ui/Font.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace Fennel::Test {
namespace {

namespace fs = std::filesystem;

// A content folder of its own, so that no other test has loaded its fonts.
class FontTest : public ::testing::Test {
protected:
    FontTest() {
        fs::create_directories(root_ / "fonts");
        fs::copy_file(fs::path(FENNEL_CONTENT_DIR_FOR_TESTS) / Engine::Font::kDefaultPath,
                      root_ / "fonts" / "Ahead.ttf");
        std::ofstream(root_ / "fonts" / "Broken.ttf") << "a text file, not a font at all";
        // The content root is shared by the whole process, so the destructor has to put it back
        // for the tests that follow.
        Engine::TemplateLibrary::Global().SetContentRoot(root_);
    }
    ~FontTest() override {
        Engine::TemplateLibrary::Global().SetContentRoot(FENNEL_CONTENT_DIR_FOR_TESTS);
        fs::remove_all(root_);
    }
    // Initialised before the constructor body uses it. Tests in one process share the name, which
    // works because each removes the folder when done.
    fs::path root_ = fs::temp_directory_path() / ("fennel-font-" + std::to_string(getpid()));
};

TEST_F(FontTest, AFontBakedAheadIsTheFontLoadWouldBake) {
    Engine::Font::BakeAhead("fonts/Ahead.ttf");
    std::shared_ptr<const Engine::Font> ahead = Engine::Font::Load("fonts/Ahead.ttf");
    // Built directly from the file as the reference to compare with, without going through Load.
    const Engine::Font inPlace((root_ / "fonts" / "Ahead.ttf").string());
    ASSERT_NE(nullptr, ahead);
    EXPECT_EQ(inPlace.Atlas()->Pixels().rgba, ahead->Atlas()->Pixels().rgba);
    for (uint32_t c : {uint32_t('A'), uint32_t('g'), 0x2605u}) {
        EXPECT_EQ(inPlace.GetGlyph(c).advance, ahead->GetGlyph(c).advance) << c;
        EXPECT_EQ(inPlace.GetGlyph(c).uvTopLeft, ahead->GetGlyph(c).uvTopLeft) << c;
    }
    // Loading again returns the same object, not an equal copy.
    EXPECT_EQ(ahead, Engine::Font::Load("fonts/Ahead.ttf"));
}

TEST_F(FontTest, AFontThatCannotBeBakedAheadIsReportedOnceByLoad) {
    Engine::LogCapture log;
    // Baking ahead neither throws nor reports. The single error after two Loads shows that the
    // failure is remembered.
    Engine::Font::BakeAhead("fonts/Broken.ttf");
    EXPECT_EQ(nullptr, Engine::Font::Load("fonts/Broken.ttf"));
    EXPECT_EQ(nullptr, Engine::Font::Load("fonts/Broken.ttf"));
    EXPECT_EQ(1u,
              log.Count(Engine::LogLevel::Error, "Broken.ttf' cannot be read: it is not a TrueType font"));
}

// The font reader trusts the file's offsets: a file that is cut short or
// whose directory points outside it is refused with what is wrong, not read.
TEST_F(FontTest, AFontFileCutShortOrPointingOutsideItselfIsRefused) {
    std::ifstream in(root_ / "fonts" / "Ahead.ttf", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(whole.size(), 4096u);
    // Writes big-endian, as font files store numbers: 0x7fffffff becomes 7f ff ff ff.
    const auto put32 = [](std::string& s, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s[at + size_t(i)] = static_cast<char>(v >> (24 - 8 * i));
    };
    std::string tables = whole, far = whole, cff = whole;
    // Byte 4 is the high half of the 16-bit table count, so a count of 0x0010 would become 0xff10.
    tables[4] = '\xff';               // a directory of 65,000 tables
    // The first record follows the 12-byte header and keeps its offset 8 bytes in, so byte 20 is
    // overwritten first.
    put32(far, 12 + 8, 0x7fffffffu);  // the first table's offset
    put32(cff, 0, 0x4f54544fu);       // outlines said to be in a CFF table
    const struct {
        std::string bytes;
        const char* problem;
    } cases[] = {
        {whole.substr(0, 8), "it is too short"},
        {whole.substr(0, 4096), "a table runs past the end of the file"},
        {tables, "its table directory runs past the end of the file"},
        {far, "a table runs past the end of the file"},
        {cff, "it has no 'CFF ' table"},
    };
    for (const auto& c : cases) {
        { std::ofstream(root_ / "fonts" / "Cut.ttf", std::ios::binary | std::ios::trunc) << c.bytes; }
        try {
            Engine::Font font((root_ / "fonts" / "Cut.ttf").string());
            // Reached only if the constructor accepted the bytes, which would otherwise pass
            // unnoticed.
            ADD_FAILURE() << "read: " << c.problem;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string::npos, std::string(e.what()).find(c.problem)) << e.what();
        }
    }
}

}  // namespace
}  // namespace Fennel::Test
