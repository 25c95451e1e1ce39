/*
 * Loads template JSON files by resource path, keeps the result and decides whether each can be
 * built. A request goes through Parse, which looks in entries_ first, then checks the path and the
 * disk with Exists and reads the text with Read and FromText. A file that cannot be read or has
 * the wrong shape still yields a Template, marked by a non-empty parseError. Load goes further and
 * asks Valid for a trial build in a scratch scene, whose findings stay in the template. Failures
 * are kept beside successes, and ReportOnce logs them a single time per entry.
 */
#include "engine/scene/Template.h"

#include "engine/log/Log.h"
#include "engine/scene/JsonInput.h"
#include "engine/scene/detail/TemplateBuilder.h"
#include "engine/util/InputFile.h"

#include <algorithm>

#ifndef FENNEL_CONTENT_DIR
// Fallback for builds that do not define the folder. As a relative path it depends on the working
// directory of the process.
#define FENNEL_CONTENT_DIR "content"
#endif

namespace Engine {

// ---- Template ---------------------------------------------------------------

Template::Template() : data_(std::make_unique<Data>()) {}
Template::~Template() = default;

// An empty parseError is the sole mark of success, so whoever rejects a file must write a message
// there.
bool Template::Parsed() const {
    return data_->parseError.empty();
}

// After a failed parse the document may have no "objects" array, hence the check before it is
// touched.
size_t Template::RootCount() const {
    return Parsed() ? data_->doc["objects"].size() : 0;
}

std::string Template::RootName(size_t index) const {
    const Template* t = this;
    // A root that is an instance is named by its template's root, through a chain
    // no longer than the builder allows (a loop or a longer chain has no name).
    for (size_t hops = 0; hops <= TemplateBuilder::kMaxTemplateNesting; ++hops) {
        if (index >= t->RootCount()) return {};
        const Json& root = t->data_->doc["objects"][index];
        if (!root.is_object()) return {};
        if (root.contains("name") && root["name"].is_string()) return root["name"].get<std::string>();
        // The same name BuildObject gives an object whose description has none.
        if (!root.contains("instance") || !root["instance"].is_string()) return "GameObject";
        std::string error;
        t = t->data_->library->Parse(root["instance"].get<std::string>(), error);
        if (!t) return {};
        // An instance is built from the single root of its template, so from the second hop on the
        // index is 0.
        index = 0;
    }
    return {};
}

// The result is kept in validated_ and errors_, both mutable, so the trial build runs at most
// once. A file that did not parse is not built; its parse error becomes the one entry in errors_.
bool Template::Valid() const {
    if (!validated_) {
        validated_ = true;
        if (!Parsed()) {
            errors_.push_back(data_->parseError);
        } else {
            // Built in a scene of its own, inactive: nothing is created, nothing is seen.
            Scene* active = Scene::Active();
            {
                // The inner block destroys the scratch scene before the scene that was active is
                // made active again. Activate is not called on the builder, so the roots stay
                // inactive.
                Scene scratch;
                TemplateBuilder builder(scratch, *data_->library, ComponentRegistry::Global(), errors_);
                builder.Build(*this, nullptr);
                // Must follow Build, which queues the fields and registers the ids they may refer
                // to.
                builder.ReadFields();
            }
            Scene::SetActive(active);
        }
    }
    return errors_.empty();
}

void Template::NoteBuild(const std::vector<std::string>& errors) const {
    // The first verdict stands: a later build does not replace errors already recorded. An empty
    // list recorded here makes the template valid.
    if (validated_) return;
    validated_ = true;
    errors_ = errors;
}

const std::vector<std::string>& Template::Errors() const {
    // Called for its side effect of filling errors_ when nothing has checked the template yet.
    Valid();
    return errors_;
}

// ---- TemplateLibrary --------------------------------------------------------

struct TemplateLibrary::Entry {
    std::string path;
    // Null when Exists refused the path. A file that was found but does not parse has a Template
    // here, holding its parse error.
    std::unique_ptr<Template> t;
    std::string missing;  // why the file could not be found, if it could not
    bool reported = false;
};

TemplateLibrary& TemplateLibrary::Global() {
    static TemplateLibrary library{std::filesystem::path(FENNEL_CONTENT_DIR)};
    return library;
}

TemplateLibrary::TemplateLibrary() = default;
// Defined where Entry is complete, since entries_ owns its elements through unique_ptr.
TemplateLibrary::~TemplateLibrary() = default;
TemplateLibrary::TemplateLibrary(std::filesystem::path contentRoot) : root_(std::move(contentRoot)) {}

void TemplateLibrary::SetContentRoot(std::filesystem::path root) {
    // Pointers returned earlier by Parse, Load or LoadForBuild dangle after this. The list in
    // existing_ goes too, because its answers belong to the old root.
    root_ = std::move(root);
    entries_.clear();
    existing_.clear();
}

bool TemplateLibrary::IsSafeResourcePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    size_t partStart = 0;
    // Runs one step past the last character so that the final part is checked as well. For
    // "levels/Level01" the slash at 6 closes "levels" and the end at 14 closes "Level01"; "a//b"
    // fails on an empty part and "a/../b" on "..".
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string part = path.substr(partStart, i - partStart);
            if (part.empty() || part == "." || part == "..") return false;
            partStart = i + 1;
            continue;
        }
        char c = path[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// Does no checking of its own; Parse calls it after Exists has accepted the path.
std::filesystem::path TemplateLibrary::FileOf(const std::string& resourcePath) const {
    return root_ / (resourcePath + ".json");
}

std::filesystem::path TemplateLibrary::InsideContent(const std::string& relative, std::string& error) const {
    if (!IsSafeResourcePath(relative)) {
        error =
            "'" + relative + "' is not a path inside the content folder (letters, digits, _ - . and / only)";
        return {};
    }
    std::filesystem::path file = root_ / relative;
    // A symbolic link in the folder may point anywhere: what it leads to must stay inside.
    std::error_code ec;
    std::filesystem::path real = std::filesystem::weakly_canonical(file, ec);
    // The root is resolved too, as it may itself be relative or a link, and the two paths can be
    // compared only in the same form.
    std::filesystem::path realRoot = std::filesystem::weakly_canonical(root_, ec);
    if (ec) {
        error = "'" + relative + "' cannot be looked up in the content folder (" + ec.message() + ")";
        return {};
    }
    std::filesystem::path rel = real.lexically_relative(realRoot);
    // With the root at /game/content, a link to /other/x gives "../../other/x", whose first part
    // is "..". An empty result means that no relative path exists between the two.
    if (rel.empty() || *rel.begin() == "..") {
        error = "'" + relative + "' leads outside the content folder (to " + real.string() + ")";
        return {};
    }
    // Returns the path as joined, not the resolved one. The file need not exist, since
    // weakly_canonical accepts missing parts, so callers test for it themselves.
    return file;
}

bool TemplateLibrary::Exists(const std::string& resourcePath, std::string& error) const {
    if (!IsSafeResourcePath(resourcePath)) {
        error =
            "template path '" + resourcePath + "' is not a resource path (letters, digits, _ - . and / only)";
        return false;
    }
    // Every reference to a template asks, and the look-up resolves links on
    // disk; the content does not change while the game runs, as the loaded
    // templates are kept too.
    if (std::find(existing_.begin(), existing_.end(), resourcePath) != existing_.end()) return true;
    std::string why;
    std::filesystem::path file = InsideContent(resourcePath + ".json", why);
    if (file.empty()) {
        error = "template " + why;
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "template '" + resourcePath + "' not found (no file " + resourcePath +
                ".json in the content folder)";
        return false;
    }
    // Just successes are remembered here; a path that failed is looked up on disk again at the
    // next call.
    existing_.push_back(resourcePath);
    return true;
}

namespace {

// Walks arrays and the values of objects, not their keys, and gathers each distinct string that
// contains a '/'.
void CollectNames(const Json& j, std::vector<std::string>& out) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s.find('/') != std::string::npos && std::find(out.begin(), out.end(), s) == out.end())
            out.push_back(s);
    } else if (j.is_array() || j.is_object()) {
        for (const Json& e : j)
            CollectNames(e, out);
    }
}

}  // namespace

bool TemplateLibrary::Holds(const std::string& resourcePath) const {
    const Entry* entry = EntryOf(resourcePath);
    // An entry without a template records a failed look-up, so it does not count as held.
    return entry != nullptr && entry->t != nullptr;
}

std::vector<std::string> TemplateLibrary::NamedIn(const Template& t) const {
    std::vector<std::string> strings, named;
    if (!t.Parsed()) return named;
    CollectNames(t.data_->doc, strings);
    std::string error;
    for (const std::string& s : strings) {
        // Many strings with a slash are no templates, so a failed look-up is expected and its
        // message is dropped.
        if (IsSafeResourcePath(s) && Exists(s, error)) named.push_back(s);
    }
    return named;
}

std::unique_ptr<Template> TemplateLibrary::Read(const std::filesystem::path& file, std::string resourcePath,
                                                std::string displayPath) const {
    std::string text, error;
    if (!ReadInputFile(file, kMaxTextFileBytes, text, error)) {
        // Callers get a template even when reading fails, built from a minimal valid text and then
        // marked as not parsed.
        std::unique_ptr<Template> t =
            FromText("{\"objects\": []}", std::move(resourcePath), std::move(displayPath), file);
        // displayPath has been moved from by now, so the message takes the name from the template.
        t->data_->parseError = t->displayPath_ + ": " + error;
        return t;
    }
    return FromText(text, std::move(resourcePath), std::move(displayPath), file);
}

std::unique_ptr<Template> TemplateLibrary::FromText(const std::string& text, std::string resourcePath,
                                                    std::string displayPath,
                                                    std::filesystem::path file) const {
    std::unique_ptr<Template> t(new Template());
    t->resourcePath_ = std::move(resourcePath);
    t->displayPath_ = std::move(displayPath);
    t->filePath_ = std::move(file);
    // The template needs a library it can change, because RootName and Valid parse further
    // templates through it. The pointer is not owning: the library must outlive the template.
    t->data_->library = const_cast<TemplateLibrary*>(this);
    Template::Data& d = *t->data_;
    std::string error;
    if (!ParseJsonText(text, d.doc, error)) {
        d.parseError = t->displayPath_ + ": " + error;
        return t;
    }
    if (!d.doc.is_object() || !d.doc.contains("objects") || !d.doc["objects"].is_array()) {
        d.parseError = t->displayPath_ + ": /: expected {\"objects\": [ ...object descriptions... ]}";
        return t;
    }
    for (auto it = d.doc.begin(); it != d.doc.end(); ++it) {
        if (it.key() != "objects") {
            d.parseError = t->displayPath_ + ": /" + PointerToken(it.key()) + ": unknown key '" + it.key() +
                           "' (a template file holds only \"objects\")";
            return t;
        }
    }
    return t;
}

std::unique_ptr<Template> TemplateLibrary::LoadText(const std::string& text, const std::string& displayPath) {
    // With no resource path the template is not put on the builder's stack, and ReportErrors does
    // not take it for one of the library's.
    return FromText(text, "", displayPath, {});
}

const Template* TemplateLibrary::Parse(const std::string& resourcePath, std::string& error) {
    for (const auto& e : entries_) {
        if (e->path != resourcePath) continue;
        // A failed look-up is remembered: a file added later is not seen until SetContentRoot
        // clears the entries.
        if (!e->t) {
            error = e->missing;
            return nullptr;
        }
        if (!e->t->Parsed()) {
            error = e->t->GetData().parseError;
            return nullptr;
        }
        return e->t.get();
    }
    auto entry = std::make_unique<Entry>();
    entry->path = resourcePath;
    if (!Exists(resourcePath, entry->missing)) {
        error = entry->missing;
        entries_.push_back(std::move(entry));
        return nullptr;
    }
    entry->t = Read(FileOf(resourcePath), resourcePath, resourcePath + ".json");
    const Template* t = entry->t.get();
    // Entries are held by pointer, so a template keeps its address while the vector grows, and t
    // stays good after the move.
    entries_.push_back(std::move(entry));
    if (!t->Parsed()) {
        error = t->GetData().parseError;
        return nullptr;
    }
    return t;
}

TemplateLibrary::Entry* TemplateLibrary::EntryOf(const std::string& resourcePath) const {
    for (const auto& e : entries_) {
        if (e->path == resourcePath) return e.get();
    }
    return nullptr;
}

// Why a template does not load, logged once per library entry.
void TemplateLibrary::ReportOnce(const std::string& resourcePath, const Template* t,
                                 const std::string& error) {
    // Parse adds an entry for failures as well, so a path that has just failed there is found
    // here.
    Entry* entry = EntryOf(resourcePath);
    if (!entry || entry->reported) return;
    entry->reported = true;
    if (!t) {
        Log::Error(error);
    } else {
        for (const std::string& e : t->Errors())
            Log::Error(e);
    }
}

const Template* TemplateLibrary::LoadForBuild(const std::string& resourcePath) {
    std::string error;
    const Template* t = Parse(resourcePath, error);
    // Valid is asked only once the template is checked, so this never starts a trial build.
    if (t && (!t->Checked() || t->Valid())) return t;
    ReportOnce(resourcePath, t, error);
    return nullptr;
}

const Template* TemplateLibrary::Load(const std::string& resourcePath) {
    const Template* t = LoadForBuild(resourcePath);
    // Here an unchecked template gets its trial build, which LoadForBuild leaves to the caller.
    if (t && !t->Valid()) {
        ReportOnce(resourcePath, t, "");
        return nullptr;
    }
    return t;
}

bool TemplateLibrary::ReportErrors(const Template& t) {
    Entry* entry = t.ResourcePath().empty() ? nullptr : EntryOf(t.ResourcePath());
    // Compares addresses, since a template from LoadFile can have the same resource path as an
    // entry without being the one the library keeps.
    if (!entry || entry->t.get() != &t) return false;
    ReportOnce(t.ResourcePath(), &t, "");
    return true;
}

std::unique_ptr<Template> TemplateLibrary::LoadFile(const std::filesystem::path& file) {
    // A file inside the content folder keeps its resource path, so an instance of
    // itself is caught at once.
    std::string resource;
    std::error_code ec;
    std::filesystem::path full = std::filesystem::weakly_canonical(file, ec);
    std::filesystem::path root = std::filesystem::weakly_canonical(root_, ec);
    if (!ec && full.extension() == ".json") {
        std::filesystem::path rel = full.lexically_relative(root);
        if (!rel.empty() && *rel.begin() != "..") {
            // Turns "levels/Level01.json" into "levels/Level01", with forward slashes on each
            // platform, as resource paths are written.
            std::string r = rel.replace_extension().generic_string();
            if (IsSafeResourcePath(r)) resource = r;
        }
    }
    return Read(file, resource, file.string());
}

}  // namespace Engine
