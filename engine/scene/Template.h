#pragma once
// Scene data: a JSON file under content/ describing one or more object trees.
//
//   {"objects": [{"name": "Level01", "id": "level",
//                 "transform": {"position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
//                 "components": [{"type": "Level", "ID": 1, "goalLine": {"ref": "goal"}}],
//                 "children": [{"name": "Goal", "id": "goal"},
//                              {"instance": "cars/Player", "id": "car", "overrides": [...]}]}]}
//
// Objects: name, id, layer, tag, active, transform (rotation in Euler degrees or
// a quaternion), components, children. A child may instead be an instance of
// another template ("instance": resource path) with its own name, id, layer,
// tag, active, transform, extra components and children, and "overrides":
// [{"path": "Model/Rim", "component": "Wheel", "index": 0, "fields": {...}},
//  {"path": "Goal", "transform": {"position": [0, 1, 45]}}].
// References are {"ref": "id"} (an object's or a component's id in the same
// file, or "instanceId/innerId" into an instance); an object id stands for the
// object's component of the referenced type.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Template {
public:
    ~Template();
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    // "levels/Level01" for content templates; empty for a file loaded by path.
    const std::string& ResourcePath() const { return resourcePath_; }
    // What messages call the file: "levels/Level01.json", or the path as given.
    const std::string& DisplayPath() const { return displayPath_; }
    const std::filesystem::path& FilePath() const { return filePath_; }

    // True when the file was read and is well-formed JSON of the right shape.
    bool Parsed() const;
    size_t RootCount() const;
    // The name the root object at `index` is given (what an instance of it is called).
    std::string RootName(size_t index = 0) const;
    // Builds the trees once, out of sight, on the first call: true when the
    // template instantiates cleanly. Errors() then lists every problem as
    // "file: /json/pointer: what was expected".
    bool Valid() const;
    const std::vector<std::string>& Errors() const;
    // True once Valid() has run, or a build into a scene has recorded what it
    // found (NoteBuild).
    bool Checked() const { return validated_; }
    // Records the errors the first build of an unchecked template found: that
    // build checked it, so Valid() need not build it again out of sight.
    void NoteBuild(const std::vector<std::string>& errors) const;

    struct Data;
    const Data& GetData() const { return *data_; }

private:
    friend class TemplateLibrary;
    Template();

    std::string resourcePath_;
    std::string displayPath_;
    std::filesystem::path filePath_;
    std::unique_ptr<Data> data_;
    mutable bool validated_ = false;
    mutable std::vector<std::string> errors_;
};

class TemplateLibrary {
public:
    // The library of the running game; its root is the content folder.
    static TemplateLibrary& Global();

    TemplateLibrary();
    ~TemplateLibrary();
    explicit TemplateLibrary(std::filesystem::path contentRoot);

    // Clears every loaded template.
    void SetContentRoot(std::filesystem::path root);
    const std::filesystem::path& ContentRoot() const { return root_; }

    // Loads (once) and validates a template by resource path. Null, after logging
    // every error once, when the path is unsafe, the file is missing or the data is bad.
    const Template* Load(const std::string& resourcePath);
    // The same for a template about to be built into a scene (Instantiate,
    // LoadScene): one not checked yet comes back unchecked, for that build to
    // check (Template::NoteBuild) and report (ReportErrors). Null, after logging
    // once, when it does not parse or is known to be invalid.
    const Template* LoadForBuild(const std::string& resourcePath);
    // Logs a template's errors as Load does, once, when it is one of the
    // library's; false, logging nothing, when it is not.
    bool ReportErrors(const Template& t);
    // The same without validation (instances are validated as part of their user).
    // Null with `error` set when the file is missing or not well-formed.
    const Template* Parse(const std::string& resourcePath, std::string& error);
    // True when the resource path is safe and its file exists; otherwise `error` says why.
    [[nodiscard]] bool Exists(const std::string& resourcePath, std::string& error) const;
    // The templates `t` names, as far as its text shows them: each "instance",
    // and each string with a folder in it ("blocks/Brick") that is the resource
    // path of a template file. For reading templates ahead of a build.
    std::vector<std::string> NamedIn(const Template& t) const;
    // True when the template at `resourcePath` has been read and is kept.
    bool Holds(const std::string& resourcePath) const;
    // A file at any path (for validation tools); not cached.
    std::unique_ptr<Template> LoadFile(const std::filesystem::path& file);
    // Template text held in memory, called `displayPath` in messages; not cached.
    std::unique_ptr<Template> LoadText(const std::string& text, const std::string& displayPath);

    // Resource paths: letters, digits, '_', '-', '.', and '/' between parts; no
    // "..", no leading '/'. Nothing else can reach outside the content folder.
    static bool IsSafeResourcePath(const std::string& path);
    // The file `relative` ("fonts/DejaVuSans.ttf") names in the content folder;
    // empty, with `error` set, when the path is not safe or leads out of the folder
    // through a symbolic link.
    std::filesystem::path InsideContent(const std::string& relative, std::string& error) const;

private:
    struct Entry;
    Entry* EntryOf(const std::string& resourcePath) const;
    void ReportOnce(const std::string& resourcePath, const Template* t, const std::string& error);
    std::unique_ptr<Template> Read(const std::filesystem::path& file, std::string resourcePath,
                                   std::string displayPath) const;
    std::unique_ptr<Template> FromText(const std::string& text, std::string resourcePath,
                                       std::string displayPath, std::filesystem::path file) const;
    std::filesystem::path FileOf(const std::string& resourcePath) const;

    std::filesystem::path root_;
    std::vector<std::unique_ptr<Entry>> entries_;
    mutable std::vector<std::string> existing_;  // resource paths found to exist
};

}  // namespace Engine
