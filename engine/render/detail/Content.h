#pragma once
// Where resource files (fonts, images, sprite sheets) are found: the same
// content folder the template library reads scene data from. Paths given to the
// renderer and the UI are relative to it ("fonts/DejaVuSans.ttf").

#include <string>
#include <string_view>

namespace Engine {

class Content {
public:
    static std::string Root();
    // Root joined with a relative path. A path that could leave the folder
    // (absolute, with "..", odd characters, a symbolic link leading out) is
    // refused: an error line, and "".
    static std::string Path(std::string_view relative);
};

}  // namespace Engine
