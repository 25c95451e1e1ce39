/*
 * Turns templates into live objects, and live values back into JSON text. Building runs in a fixed
 * order: make the tree, read its fields, then either discard everything because of errors or run
 * the edit step and activate. Writing has two separate paths. One scans a file for the byte range
 * of each member, splices new values into the text and swaps the file in through a temporary one.
 * The other walks live objects twice, first to learn which are referred to, then to write them
 * with ids.
 */
#include "engine/scene/Instantiate.h"

#include "engine/log/Log.h"
#include "engine/scene/JsonInput.h"
#include "engine/scene/detail/TemplateBuilder.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string_view>

namespace Engine {
namespace {

void LogErrors(const std::string& what, const std::vector<std::string>& errors) {
    Log::Error(what + " (" + std::to_string(errors.size()) + (errors.size() == 1 ? " error)" : " errors)"));
    for (const std::string& e : errors)
        Log::Error("  " + e);
}

// Builds, fills and activates; on any error builds nothing and leaves the errors in `errors`.
std::vector<SceneObject*> BuildAll(const Template& t, Scene& scene, Transform* parent,
                                   std::vector<std::string>& errors) {
    // The builder shares `errors` with this function, so one check after ReadFields covers both
    // the tree and its fields. Nothing has been activated by then, which is why Discard can still
    // drop the whole build.
    TemplateBuilder builder(scene, TemplateLibrary::Global(), ComponentRegistry::Global(), errors);
    std::vector<SceneObject*> roots = builder.Build(t, parent);
    builder.ReadFields();
    if (!errors.empty()) {
        builder.Discard();
        return {};
    }
    builder.RunOnEdited();
    builder.Activate();
    return roots;
}

// Builds `t`, logging under `what` any error. A template not checked yet is
// checked by this build, which finds what a build of its own out of sight
// would (Template::Valid), at the same cost: a level was built twice on its
// first load. Its errors are then logged as its library logs them.
std::vector<SceneObject*> Build(const Template& t, Scene& scene, Transform* parent, const std::string& what) {
    // Read before the build, because NoteBuild below hands the outcome to the template and the
    // answer may differ afterwards.
    const bool first = !t.Checked();
    std::vector<std::string> errors;
    std::vector<SceneObject*> roots = BuildAll(t, scene, parent, errors);
    if (first) t.NoteBuild(errors);
    // On a first build the library is offered the errors and LogErrors runs only if it declines,
    // so that they are not logged twice. Later builds log here directly.
    if (!errors.empty() && !(first && TemplateLibrary::Global().ReportErrors(t))) LogErrors(what, errors);
    return roots;
}

}  // namespace

SceneObject* Instantiate(const Template& t, Transform* parent) {
    // Only a template already known to be bad stops here, with its kept errors and no new build.
    // One not checked yet goes on, since the build itself is its check.
    if (t.Checked() && !t.Valid()) {
        LogErrors("cannot instantiate " + t.DisplayPath(), t.Errors());
        return nullptr;
    }
    // Counted before anything is built, so a file with no root or with several leaves the scene
    // untouched.
    if (t.RootCount() != 1) {
        Log::Error("cannot instantiate " + t.DisplayPath() + ": it has " + std::to_string(t.RootCount()) +
                   " root objects, an instance needs exactly one");
        return nullptr;
    }
    // A parent decides the scene, even when another one is active; the active scene only serves
    // instances without a parent.
    Scene* scene = parent ? &parent->Object().GetScene() : Scene::Active();
    if (!scene) {
        Log::Error("cannot instantiate " + t.DisplayPath() + ": there is no active scene");
        return nullptr;
    }
    std::vector<SceneObject*> roots = Build(t, *scene, parent, "cannot instantiate " + t.DisplayPath());
    return roots.empty() ? nullptr : roots.front();
}

SceneObject* Instantiate(const TemplateRef& ref, Transform* parent) {
    if (ref.Empty()) {
        Log::Error("cannot instantiate: the template reference is empty");
        return nullptr;
    }
    const Template* t = TemplateLibrary::Global().LoadForBuild(ref.path);  // logs its own errors
    return t ? Instantiate(*t, parent) : nullptr;
}

// Walks breadth first from `ref` through the templates each one names. `ref` is taken by value
// because the coroutine goes on after the caller's statement has ended. A path that does not parse
// is passed over and its error dropped here.
Routine ReadAhead(TemplateRef ref) {
    using Clock = std::chrono::steady_clock;
    constexpr auto kBudget = std::chrono::microseconds(1000);
    TemplateLibrary& library = TemplateLibrary::Global();
    std::vector<std::string> queue{ref.path};
    Clock::time_point start = Clock::now();
    // The queue grows while it is walked, so the loop goes by index: push_back may move the
    // strings and would invalidate iterators.
    for (size_t i = 0; i < queue.size(); ++i) {
        // One already kept was built or read ahead before, with what it names: a
        // retry walks nothing again (at worst the load reads what is left).
        const bool kept = library.Holds(queue[i]);
        std::string error;
        const Template* t = library.Parse(queue[i], error);
        if (t && !kept) {
            for (std::string& named : library.NamedIn(*t)) {
                // Keeps each path in the queue once, which also ends cycles: if A names B and B
                // names A, the queue stays at A, B.
                if (std::find(queue.begin(), queue.end(), named) == queue.end())
                    queue.push_back(std::move(named));
            }
        }
        // Time is checked after a whole file, so every frame gets through at least one entry, and
        // a large file can take longer than the budget. The clock restarts after the wait, so time
        // spent between frames does not count.
        if (Clock::now() - start >= kBudget) {
            co_await NextFrame();
            start = Clock::now();
        }
    }
}

bool LoadScene(const Template& t, Scene& scene) {
    if (t.Checked() && !t.Valid()) {
        LogErrors("cannot load scene " + t.DisplayPath(), t.Errors());
        return false;
    }
    std::vector<SceneObject*> roots = Build(t, scene, nullptr, "cannot load scene " + t.DisplayPath());
    // An empty result has two meanings: the build failed, or the template has no roots at all. The
    // second counts as loaded as long as the template is valid.
    return !roots.empty() || (t.RootCount() == 0 && t.Valid());
}

// Stops after the fields are read: no edit step, no activation and, unlike BuildAll, no Discard.
// Whatever was built stays in `scene` even when `errors` is filled, so the caller can look at
// both.
Inspection BuildForInspection(const Template& t, Scene& scene) {
    Inspection result;
    TemplateBuilder builder(scene, TemplateLibrary::Global(), ComponentRegistry::Global(), result.errors);
    result.roots = builder.Build(t, nullptr);
    builder.ReadFields();
    result.where = builder.Where();
    return result;
}

std::vector<std::string> ValidateFile(const std::string& file) {
    std::unique_ptr<Template> t = TemplateLibrary::Global().LoadFile(file);
    return t->Errors();
}

// ---- writing ----------------------------------------------------------------

namespace {

// Where each member of each object lies in a JSON text, so that one value can be
// replaced and every other byte kept.
struct TextSpan {
    size_t begin = 0, end = 0;  // [begin, end)
};
// Objects at every depth go into one flat list, an outer object before those inside it. Members
// keep their file order, and a span covers the value alone, without key or surrounding space.
struct ObjectText {
    size_t close = 0;  // the closing brace
    std::vector<std::pair<std::string, TextSpan>> members;
};

// Finds where values begin and end, and checks only as much grammar as that needs;
// WriteComponentValues therefore runs the edited text through the real parser. Offsets refer to
// the text passed in, which must outlive the scanner and stay unchanged while they are used.
class SpanScanner {
public:
    explicit SpanScanner(const std::string& text) : t_(text) {}
    bool Scan(std::vector<ObjectText>& objects) {
        pos_ = 0;
        // Only white space may follow the top value, otherwise the scan fails.
        return Value(objects) && (Space(), pos_ == t_.size());
    }

private:
    void Space() {
        while (pos_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[pos_])))
            ++pos_;
    }
    // Leaves pos_ just past the closing quote. `out` is null for string values, where only the
    // extent matters, and set for keys.
    bool String(std::string* out) {
        if (pos_ >= t_.size() || t_[pos_] != '"') return false;
        for (++pos_; pos_ < t_.size(); ++pos_) {
            const char c = t_[pos_];
            // Steps over the escaped character, so that an escaped quote does not end the string.
            if (c == '\\') {
                ++pos_;
                if (out && pos_ < t_.size()) out->push_back(t_[pos_]);
                continue;
            }
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (out) out->push_back(c);
        }
        return false;
    }
    bool Value(std::vector<ObjectText>& objects) {
        Space();
        if (pos_ >= t_.size()) return false;
        const char c = t_[pos_];
        if (c == '{') return Object(objects);
        if (c == '[') return Array(objects);
        if (c == '"') return String(nullptr);
        // Numbers, true, false and null are not told apart: the token runs up to the next
        // delimiter. An empty token fails, which is how a doubled comma as in [1,,2] or a trailing
        // one as in [1,] is refused.
        const size_t from = pos_;
        while (pos_ < t_.size() && std::string_view(",]} \t\r\n").find(t_[pos_]) == std::string_view::npos)
            ++pos_;
        return pos_ > from;
    }
    bool Array(std::vector<ObjectText>& objects) {
        ++pos_;
        Space();
        if (pos_ < t_.size() && t_[pos_] == ']') return ++pos_, true;
        while (Value(objects)) {
            Space();
            if (pos_ >= t_.size()) return false;
            if (t_[pos_++] == ']') return true;
            if (t_[pos_ - 1] != ',') return false;
        }
        return false;
    }
    bool Object(std::vector<ObjectText>& objects) {
        // An index, not a reference: scanning a nested object appends to `objects` and may move
        // this entry.
        const size_t index = objects.size();
        objects.emplace_back();
        ++pos_;
        Space();
        if (pos_ < t_.size() && t_[pos_] == '}') return objects[index].close = pos_++, true;
        for (;;) {
            Space();
            std::string key;
            if (!String(&key)) return false;
            Space();
            if (pos_ >= t_.size() || t_[pos_++] != ':') return false;
            Space();
            // White space is skipped first, so the span starts on the value's first byte. For
            // {"a": 12 } the value's span is [6, 8) and `close` is 9.
            const size_t begin = pos_;
            if (!Value(objects)) return false;
            objects[index].members.emplace_back(std::move(key), TextSpan{begin, pos_});
            Space();
            if (pos_ >= t_.size()) return false;
            const char c = t_[pos_++];
            if (c == '}') return objects[index].close = pos_ - 1, true;
            if (c != ',') return false;
        }
    }
    const std::string& t_;
    size_t pos_ = 0;
};

// The shortest text that reads back as the same float: times written as 1.517, not 1.5169999599.
std::string Number(const Json& v) {
    if (!v.is_number_float()) return v.dump();
    const double d = v.get<double>();
    char buf[40];
    // Tries more digits until the text gives the same float. For 1.5169999599, three digits give
    // 1.52, which differs, and four give 1.517, which matches. 17 digits are enough for any finite
    // double, so the loop needs no further fallback.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, d);
        if (static_cast<float>(std::strtod(buf, nullptr)) == static_cast<float>(d)) break;
    }
    return buf;
}

// Writes on one line with a space after each comma and colon, sending numbers at every depth
// through Number. A size above 1 means something already follows the opening bracket, so a
// separator is due.
std::string Compact(const Json& v) {
    if (v.is_object()) {
        std::string out = "{";
        for (auto it = v.begin(); it != v.end(); ++it)
            out += (out.size() > 1 ? ", " : "") + Json(it.key()).dump() + ": " + Compact(it.value());
        return out + "}";
    }
    if (v.is_array()) {
        std::string out = "[";
        for (const Json& e : v)
            out += (out.size() > 1 ? ", " : "") + Compact(e);
        return out + "]";
    }
    return v.is_number() ? Number(v) : v.dump();
}

// A list of records one to a line, under the line of its key, and so a list that
// was written so before; anything else on one line.
std::string Formatted(const Json& v, size_t indent, bool wasMultiline) {
    const bool nested =
        v.is_array() && std::any_of(v.begin(), v.end(), [](const Json& e) { return e.is_structured(); });
    // `indent` is that of the key's line: elements go two spaces deeper and the closing bracket
    // lines up with the key's line. The opening bracket gets no indent because it replaces text
    // that already stands after the key.
    if (!v.is_array() || v.empty() || !(nested || wasMultiline)) return Compact(v);
    std::string out = "[\n";
    for (size_t i = 0; i < v.size(); ++i)
        out += std::string(indent + 2, ' ') + Compact(v[i]) + (i + 1 < v.size() ? ",\n" : "\n");
    return out + std::string(indent, ' ') + "]";
}

// Counts the leading spaces of the line holding `pos`, not the column of `pos`: in a line starting
// with four spaces and {"a": 1, "b": 2}, both keys give 4. A tab ends the count.
size_t IndentAt(const std::string& text, size_t pos) {
    const size_t line = text.rfind('\n', pos);
    size_t i = line == std::string::npos ? 0 : line + 1;
    const size_t start = i;
    while (i < pos && text[i] == ' ')
        ++i;
    return i - start;
}

}  // namespace

// Collects the fields in a scratch object and passes them on as text, so both ways of writing
// share one editing path.
bool WriteComponentFields(const std::string& file, const std::string& componentType,
                          const std::function<void(FieldVisitor&)>& fields, std::string& error) {
    Json written = Json::object();
    JsonFieldWriter writer(written);
    fields(writer);
    return WriteComponentValues(file, componentType, written.dump(), error);
}

bool WriteComponentValues(const std::string& file, const std::string& componentType,
                          const std::string& values, std::string& error) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // either, so the check below covers both cases.
    const Json written = Json::parse(values, nullptr, false);
    if (!written.is_object()) {
        error = file + ": the values to write are not a JSON object";
        return false;
    }
    std::string text;
    {
        // Binary mode keeps line endings as they are; the offsets and the bytes written back
        // depend on it.
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            error = file + ": cannot read it";
            return false;
        }
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<ObjectText> objects;
    // The second read through ReadJsonFile is only for the message: it gives the parser's reason,
    // or the general one if the parser accepts the file.
    if (!SpanScanner(text).Scan(objects)) {
        Json doc;
        std::string why;
        error = file + ": " + (ReadJsonFile(file, doc, why) ? "cannot be edited in place" : why);
        return false;
    }
    // Compared with the raw bytes of the value, quotes included, so the whole name has to match
    // and not just its beginning.
    const std::string wanted = Json(componentType).dump();
    std::vector<const ObjectText*> found;
    for (const ObjectText& o : objects) {
        for (const auto& [key, span] : o.members) {
            if (key == "type" && text.compare(span.begin, span.end - span.begin, wanted) == 0)
                found.push_back(&o);
        }
    }
    if (found.size() != 1) {
        error = file + ": " + std::to_string(found.size()) + " components of type " + componentType +
                " (exactly one is needed)";
        return false;
    }
    // Each change as (where, how much of the old text, the new text); made from the end back.
    struct Edit {
        // Offsets into the text as it was scanned, before any edit.
        size_t at, length;
        std::string with;
    };
    std::vector<Edit> edits;
    const ObjectText& component = *found[0];
    for (auto it = written.begin(); it != written.end(); ++it) {
        auto member = std::find_if(component.members.begin(), component.members.end(),
                                   [&](const auto& m) { return m.first == it.key(); });
        if (member != component.members.end()) {
            const TextSpan span = member->second;
            // Goes back from the value to its colon, then to the key's closing quote. The indent
            // is taken from the key's line, which matters when the value starts on a line of its
            // own.
            const size_t keyAt = text.rfind('"', text.rfind(':', span.begin));
            // When there is no further newline, find returns npos, which is never below span.end,
            // so the result is false.
            const bool multiline = text.find('\n', span.begin) < span.end;
            edits.push_back(
                {span.begin, span.end - span.begin, Formatted(it.value(), IndentAt(text, keyAt), multiline)});
        } else {
            // A new member goes directly behind the last value, before any space in front of the
            // closing brace: {"type": "A" } with b = 2 becomes {"type": "A", "b": 2 }.
            const size_t after =
                component.members.empty() ? component.close : component.members.back().second.end;
            edits.push_back({after, 0,
                             std::string(component.members.empty() ? "" : ", ") + Json(it.key()).dump() +
                                 ": " + Compact(it.value())});
        }
    }
    // Working from the highest offset down keeps the remaining offsets valid, since a replacement
    // moves only the text behind it. Several new members share one offset; each brings its own
    // comma, so their order among themselves does not affect validity.
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at > b.at; });
    for (const Edit& e : edits)
        text.replace(e.at, e.length, e.with);
    // Parsed as a whole before anything reaches the disk, because the scanner accepts more than
    // JSON allows.
    if (!Json::accept(text)) {
        error = file + ": the edit would not read back; the file is left as it was";
        return false;
    }
    // The new text goes to a neighbouring file first, so a failed write does not touch the
    // original. The inner block closes the stream, and with it flushes the text, before the
    // rename.
    std::string tmp = file + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            error = file + ": cannot write " + tmp;
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        error = file + ": cannot replace the file: " + ec.message();
        return false;
    }
    return true;
}

namespace {

// Ids are given out for the whole tree up front, so a reference can name an object that is written
// later. The trees must not change between construction and the end of Write.
class TreeWriter {
public:
    explicit TreeWriter(const std::vector<SceneObject*>& roots) : roots_(roots) {
        for (SceneObject* r : roots_)
            Number(*r);
    }

    Json Write() {
        // First pass finds what is referred to; the second writes ids for those.
        Json scratch = Json::array();
        // This output is thrown away; what counts is that RefOf fills referenced_. A single pass
        // would miss a reference from a later object to an earlier one, whose text is already
        // written.
        for (SceneObject* r : roots_)
            scratch.push_back(Object(*r));
        writingIds_ = true;
        Json objects = Json::array();
        for (SceneObject* r : roots_)
            objects.push_back(Object(*r));
        Json doc = Json::object();
        doc["objects"] = std::move(objects);
        return doc;
    }

private:
    void Number(SceneObject& o) {
        // Objects and components share one running number, the size of ids_ before the entry is
        // added. A root with two components and a bare child gives o0, c1, c2, o3.
        ids_[o.GetHandle().index] = {o.GetHandle(), Id('o')};
        for (const auto& c : o.Components())
            ids_[c->GetHandle().index] = {c->GetHandle(), Id('c')};
        for (Transform* child : o.GetTransform().Children())
            Number(child->Object());
    }

    // Built by appending: g++ 12 warns falsely (-Wrestrict) on "o" + std::to_string(n).
    std::string Id(char prefix) const {
        std::string id(1, prefix);
        id += std::to_string(ids_.size());
        return id;
    }

    Json RefOf(Handle h) {
        auto it = ids_.find(h.index);
        // Null is written for a dead handle and for anything outside the trees being saved. The
        // full handle is compared because ids_ is keyed by slot index alone, and a slot can be
        // reused.
        if (!HandleTable::Alive(h) || it == ids_.end() || !(it->second.first == h)) return nullptr;
        referenced_.insert(h.index);
        return Json{{"ref", it->second.second}};
    }

    void MaybeId(Json& j, Handle h) {
        // Adds nothing in the first pass, while referenced_ is still incomplete.
        if (writingIds_ && referenced_.count(h.index)) j["id"] = ids_[h.index].second;
    }

    Json Object(SceneObject& o) {
        Json j = Json::object();
        j["name"] = o.Name();
        MaybeId(j, o.GetHandle());
        j["layer"] = o.Layer();
        j["tag"] = o.Tag();
        j["active"] = o.ActiveSelf();
        Transform& t = o.GetTransform();
        Quat r = t.LocalRotation();
        Vec3 p = t.LocalPosition(), s = t.LocalScale();
        // The local pose is stored, in keeping with the nesting: each child is written inside its
        // parent's "children".
        j["transform"] = {
            {"position", {ShortestDouble(p.x), ShortestDouble(p.y), ShortestDouble(p.z)}},
            {"rotation",
             {ShortestDouble(r.x), ShortestDouble(r.y), ShortestDouble(r.z), ShortestDouble(r.w)}},
            {"scale", {ShortestDouble(s.x), ShortestDouble(s.y), ShortestDouble(s.z)}}};
        Json components = Json::array();
        for (const auto& c : o.Components()) {
            const ComponentType* type = ComponentRegistry::Global().Find(c->ExactType());
            if (!type) continue;  // not a data component
            Json cj = Json::object();
            // The fields go into this same object, beside "type" and "id", which is why
            // ComponentRegistry keeps those two names from fields.
            cj["type"] = type->name;
            MaybeId(cj, c->GetHandle());
            if (type->fields) {
                JsonFieldWriter writer(cj);
                // Each reference field is named through RefOf, which also records its target for
                // the ids of the second pass.
                writer.SetRefNamer([this](Handle h) { return RefOf(h); });
                type->fields(*c, writer);
            }
            components.push_back(std::move(cj));
        }
        if (!components.empty()) j["components"] = std::move(components);
        Json children = Json::array();
        for (Transform* child : t.Children())
            children.push_back(Object(child->Object()));
        if (!children.empty()) j["children"] = std::move(children);
        return j;
    }

    const std::vector<SceneObject*>& roots_;
    // Slot index to the full handle and the id given to it.
    std::map<uint32_t, std::pair<Handle, std::string>> ids_;
    std::set<uint32_t> referenced_;
    bool writingIds_ = false;
};

}  // namespace

// An empty `roots` still gives a document, with an empty "objects" list.
std::string SaveAsTemplate(const std::vector<SceneObject*>& roots) {
    return DumpJson(TreeWriter(roots).Write(), 2);
}

}  // namespace Engine
