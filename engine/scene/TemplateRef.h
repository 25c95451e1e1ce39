#pragma once
// A reference to a template by resource path: "FennelHC/CanvasFade" names
// content/FennelHC/CanvasFade.json. Resolved, and cached, by the template library.

#include <string>

namespace Engine {

class Template;

struct TemplateRef {
    std::string path;

    bool Empty() const { return path.empty(); }
    // The loaded template, or null when the path is empty or does not load
    // (the library logs why).
    const Template* Get() const;
    friend bool operator==(const TemplateRef& a, const TemplateRef& b) { return a.path == b.path; }
};

}  // namespace Engine
