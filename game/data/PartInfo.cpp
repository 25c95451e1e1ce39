/*
 * Holds the player-facing words for block types in one table and builds the lose screen's advice
 * from them. The lookups by type go through TextOf, which scans the table and gives null for a
 * type without a row; NameOf and LineOf then fall back to fixed text. NeedsText starts from names
 * instead, turning each into a type with TypeNamed before it reads the table.
 */
#include "game/data/PartInfo.h"

namespace Fennel::PartInfo {
namespace {

struct PartText {
    BlockType type;
    const char* name;
    const char* line;
    const char* phrase;  // as the lose screen says it needs one
};

// Rows are found by their type, so their order is free; if a type had two rows, the first would
// win.
constexpr PartText kParts[] = {
    {BlockType::Normal, "Body block", "Holds the car together.", "more blocks"},
    {BlockType::Minifig, "Driver", "No car moves without one.", "a driver"},
    {BlockType::SmallWheel, "Small wheel", "Drives on the ground; each adds speed.", "small wheels"},
    {BlockType::LargeWheel, "Large wheel", "Drives on the ground, twice as fast.", "large wheels"},
    {BlockType::Wing, "Wing", "Adds to the top speed.", "a wing"},
    {BlockType::Glider, "Glider", "Sinks slowly instead of falling.", "a glider"},
    {BlockType::Jet, "Jet", "A hard push for a moment, then burns out.", "a jet"},
    {BlockType::Ship, "Boat hull", "Floats on water, faster there.", "a boat hull"},
    {BlockType::Caterpillar, "Treads", "Steady speed on any ground and slope.", "treads"},
    {BlockType::PropellarUp, "Upward propeller", "Lifts the car up to a hover.", "an upward propeller"},
    {BlockType::PropellarFront, "Forward propeller", "Pushes the car forward.", "a forward propeller"},
};

const PartText* TextOf(BlockType type) {
    for (const PartText& p : kParts) {
        if (p.type == type) return &p;
    }
    return nullptr;
}

}  // namespace

const char* NameOf(BlockType type) {
    const PartText* p = TextOf(type);
    return p ? p->name : "Block";
}

const char* LineOf(BlockType type) {
    const PartText* p = TextOf(type);
    return p ? p->line : "";
}

// The match is exact, case included, and runs against the enum's own name table, not the display
// names in kParts.
std::optional<BlockType> TypeNamed(const std::string& name) {
    for (const Engine::EnumEntry& e : Engine::EnumNames<BlockType>::entries) {
        if (name == e.name) return static_cast<BlockType>(e.value);
    }
    return std::nullopt;
}

// `out` is cleared before `parts` is read, so it must not be one of the strings in `parts`.
void NeedsText(const std::vector<std::string>& parts, std::string& out) {
    out.clear();
    auto phraseOf = [](const std::string& name) -> const char* {
        const std::optional<BlockType> type = TypeNamed(name);
        const PartText* p = type ? TextOf(*type) : nullptr;
        return p ? p->phrase : nullptr;
    };
    // Counted ahead so that the joining loop knows which phrase is last. Both passes skip unknown
    // names, and a name listed twice is written twice.
    size_t count = 0;
    for (const std::string& name : parts)
        count += phraseOf(name) ? 1 : 0;
    if (count == 0) return;
    out += "This track needs ";
    size_t i = 0;
    for (const std::string& name : parts) {
        const char* phrase = phraseOf(name);
        if (!phrase) continue;
        // With three phrases, i = 1 adds ", " and i = 2 adds " and ", as in "a wing, a jet and a
        // glider".
        if (i > 0) out += i + 1 == count ? " and " : ", ";
        out += phrase;
        ++i;
    }
    out += "!";
}

}  // namespace Fennel::PartInfo
