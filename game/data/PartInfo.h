#pragma once
// What each part is called and does, in the words the player reads: the part
// guide's bubble and the lose screen's advice.

#include "game/data/BlockType.h"

#include <optional>
#include <string>
#include <vector>

namespace Fennel::PartInfo {

const char* NameOf(BlockType type);
// One line on what the part does.
const char* LineOf(BlockType type);
// The part type a name in scene data stands for ("Glider"); none for an unknown name.
std::optional<BlockType> TypeNamed(const std::string& name);
// "This track needs a jet and a forward propeller!" for the parts named, into
// `out`'s own storage; empty for none known.
void NeedsText(const std::vector<std::string>& parts, std::string& out);

}  // namespace Fennel::PartInfo
