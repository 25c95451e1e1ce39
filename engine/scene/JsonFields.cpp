/*
 * Moves component fields between JSON and C++ values through the FieldVisitor interface, with one
 * class for each direction. Both keep a stack of open containers: a Begin call that returns true
 * pushes one, the matching End call pops it, and a field call works on the innermost. The reader
 * fetches a value through Next, checks it, and then either stores it or appends a DataError, so
 * one pass can gather several errors. The writer asks Slot for the place to fill. Unknown keys are
 * judged from the names visited, so the check runs after a record's fields are read.
 */
#include "engine/scene/JsonFields.h"

#include "engine/scene/Template.h"
#include "engine/util/CharConv.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Engine {
namespace {

const char* KindName(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "something else";
    }
}

std::string Got(const Json& v) {
    return std::string(", got ") + KindName(v);
}

bool IsInteger(const Json& v) {
    return v.is_number_integer() || v.is_number_unsigned();
}

// The value must already be known to be a number, because nlohmann's get<double> throws on other
// kinds. The limit itself is accepted: 1000000 passes and 1000001 does not.
bool InRange(const Json& v) {
    double d = v.get<double>();
    return std::isfinite(d) && std::fabs(d) <= kMaxSceneNumber;
}

// The cast to an integer makes the text read 1000000, where std::to_string on a double would add
// six decimals.
std::string RangeText() {
    return "between -" + std::to_string(static_cast<int64_t>(kMaxSceneNumber)) + " and " +
           std::to_string(static_cast<int64_t>(kMaxSceneNumber));
}

// Fills `out` from an array of exactly `n` numbers (integers when asked), each in range.
bool Numbers(const Json& v, size_t n, float* out, bool integers = false) {
    // On failure `out` may already hold the elements before the bad one, so callers pass a scratch
    // array and copy from it only after true.
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (integers ? !IsInteger(v[i]) : !v[i].is_number()) return false;
        if (!InRange(v[i])) return false;
        out[i] = v[i].get<float>();
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes #rrggbb or #rrggbbaa, and writes `out` only on success, which lets the caller pass its
// live field.
bool ParseHexColour(const std::string& s, Rgba& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float c[4] = {1, 1, 1, 1};
    // Seven characters give i = 0, 1, 2 and leave alpha at 1; nine give a fourth round. "#ff8000"
    // becomes 255/255, 128/255, 0/255 and alpha 1.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
        if (hi < 0 || lo < 0) return false;
        c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

std::string EnumChoices(std::span<const EnumEntry> names) {
    std::string s;
    for (const EnumEntry& e : names) {
        if (!s.empty()) s += ", ";
        s += e.name;
    }
    return s;
}

}  // namespace

// Works on one character at a time, so the ~ of an escape is not escaped again: "a/b~c" becomes
// "a~1b~0c".
std::string PointerToken(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

// Goes through text: 0.1f is printed as "0.1", and parsing that as a double gives the double
// nearest 0.1 instead of the widened float. Infinities and NaN skip the detour.
double ShortestDouble(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    char buf[64];
    char* end = ShortestText(buf, sizeof buf, value);
    // An end equal to the start means no text was produced, so the plain widened value is used.
    if (end == buf) return static_cast<double>(value);
    *end = '\0';
    return std::strtod(buf, nullptr);
}

// ---- reader -----------------------------------------------------------------

JsonFieldReader::JsonFieldReader(const Json& object, std::string pointer, std::vector<DataError>& errors,
                                 std::vector<std::string> ignored, bool strict)
    : errors_(errors), ignored_(std::move(ignored)), strict_(strict) {
    // The root frame keeps the address of `object`, and errors_ is a reference, so both must
    // outlive the reader.
    frames_.push_back({&object, std::move(pointer), false, 0, {}});
}

void JsonFieldReader::Fail(const std::string& pointer, std::string message) {
    errors_.push_back({pointer, std::move(message)});
}

// Finds the value for the next field and notes in `where` how to name it in an error. Null means
// there is nothing to read; callers then leave the field as it was and report nothing, so a
// missing field keeps its prior value.
const Json* JsonFieldReader::Next(const char* name, Where& where) {
    Frame& f = frames_.back();
    if (f.list || name == nullptr) {
        // List elements are taken by position and `name` is ignored. The cursor moves on each
        // call, so elements must be visited in order, once each.
        size_t i = f.next++;
        if (!f.node->is_array() || i >= f.node->size()) return nullptr;
        where = {&f.pointer, nullptr, i};
        return &(*f.node)[i];
    }
    // Recorded before the lookup, so a field absent from the data still appears in the list of
    // known fields that ReportUnknown prints.
    f.seen.emplace_back(name);
    if (!f.node->is_object()) return nullptr;
    auto it = f.node->find(name);
    if (it == f.node->end()) return nullptr;
    where = {&f.pointer, name, 0};
    return &*it;
}

// With parent "/objects/0", the name "a/b" gives "/objects/0/a~1b" and list index 2 gives
// "/objects/0/2". `where.parent` points into a frame, so this must run before that frame is popped
// or moved.
std::string JsonFieldReader::PointerOf(const Where& where) {
    std::string pointer = where.parent ? *where.parent : std::string();
    return pointer + "/" + (where.name ? PointerToken(where.name) : std::to_string(where.index));
}

// Compares the object's keys with the names visited so far, so it is meaningful only once the
// record's fields have all been visited.
void JsonFieldReader::ReportUnknown(const Frame& f) {
    if (!strict_ || !f.node->is_object()) return;
    for (auto it = f.node->begin(); it != f.node->end(); ++it) {
        const std::string& key = it.key();
        if (std::find(f.seen.begin(), f.seen.end(), key) != f.seen.end()) continue;
        // The ignored keys apply to the top object only. The test compares addresses, so `f` must
        // be the element inside frames_ and not a copy.
        if (&f == &frames_.front() && std::find(ignored_.begin(), ignored_.end(), key) != ignored_.end())
            continue;
        std::string known;
        for (const std::string& s : f.seen)
            known += (known.empty() ? "" : ", ") + s;
        Fail(f.pointer + "/" + PointerToken(key),
             "unknown field '" + key + "'" +
                 (known.empty() ? " (this has no fields)" : " (fields: " + known + ")"));
    }
}

// The root frame is never closed by EndRecord, which does this check for nested records, so it
// needs its own call.
void JsonFieldReader::Finish() {
    ReportUnknown(frames_.front());
}

void JsonFieldReader::Visit(const char* name, bool& v) {
    Where p;
    if (const Json* j = Next(name, p)) {
        if (j->is_boolean()) {
            v = j->get<bool>();
        } else {
            Fail(p, "expected true or false" + Got(*j));
        }
    }
}

void JsonFieldReader::Visit(const char* name, int32_t& v) {
    Where p;
    if (const Json* j = Next(name, p)) {
        // nlohmann counts unsigned values as integers too: test them first.
        if (j->is_number_unsigned()) {
            // Compared as 64-bit unsigned: 18446744073709551615 read as int64_t would turn into -1
            // and pass a signed range test.
            if (j->get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max())) {
                v = static_cast<int32_t>(j->get<uint64_t>());
            } else {
                Fail(p, "expected a 32-bit integer, got one too large");
            }
        } else if (j->is_number_integer() && j->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                   j->get<int64_t>() <= std::numeric_limits<int32_t>::max()) {
            v = static_cast<int32_t>(j->get<int64_t>());
        } else {
            Fail(p, "expected a 32-bit integer" + Got(*j));
        }
    }
}

void JsonFieldReader::Visit(const char* name, uint32_t& v) {
    Where p;
    if (const Json* j = Next(name, p)) {
        // The sign is settled first, so the unsigned read below cannot turn a negative number into
        // a huge one. A signed value that is zero or more is accepted too.
        bool nonNegative = j->is_number_unsigned() || (j->is_number_integer() && j->get<int64_t>() >= 0);
        if (nonNegative && j->get<uint64_t>() <= std::numeric_limits<uint32_t>::max()) {
            v = static_cast<uint32_t>(j->get<uint64_t>());
        } else {
            Fail(p, "expected a non-negative 32-bit integer" + Got(*j));
        }
    }
}

void JsonFieldReader::Visit(const char* name, float& v) {
    Where p;
    if (const Json* j = Next(name, p)) {
        // The kind is tested before the range because InRange needs a number. A value out of range
        // is quoted in the message, as in "got 1000001".
        if (!j->is_number()) {
            Fail(p, "expected a number" + Got(*j));
        } else if (!InRange(*j)) {
            Fail(p, "expected a number " + RangeText() + ", got " + j->dump());
        } else {
            v = j->get<float>();
        }
    }
}

void JsonFieldReader::Visit(const char* name, std::string& v) {
    Where p;
    if (const Json* j = Next(name, p)) {
        if (j->is_string()) {
            v = j->get<std::string>();
        } else {
            Fail(p, "expected a string" + Got(*j));
        }
    }
}

void JsonFieldReader::Visit(const char* name, Vec2& v) {
    Where p;
    if (const Json* j = Next(name, p)) {
        float c[2];
        if (Numbers(*j, 2, c)) {
            v = {c[0], c[1]};
        } else {
            Fail(p, "expected [x, y] with two numbers " + RangeText());
        }
    }
}

void JsonFieldReader::Visit(const char* name, Vec2i& v) {
    Where p;
    if (const Json* j = Next(name, p)) {
        float c[2];
        // The floats in `c` serve only the check. The integers are read again from the JSON, and
        // the scene limit of a million keeps them well inside int32_t.
        if (Numbers(*j, 2, c, true)) {
            v = {(*j)[0].get<int32_t>(), (*j)[1].get<int32_t>()};
        } else {
            Fail(p, "expected [x, y] with two integers " + RangeText());
        }
    }
}

void JsonFieldReader::Visit(const char* name, Vec3& v) {
    Where p;
    if (const Json* j = Next(name, p)) {
        float c[3];
        if (Numbers(*j, 3, c)) {
            v = {c[0], c[1], c[2]};
        } else {
            Fail(p, "expected [x, y, z] with three numbers " + RangeText());
        }
    }
}

void JsonFieldReader::Visit(const char* name, Quat& v) {
    Where p;
    if (const Json* j = Next(name, p)) {
        float c[4];
        // The element count picks the meaning: three numbers are Euler angles in degrees, four are
        // a quaternion. JsonFieldWriter writes four, so its output is read back without a trip
        // through angles.
        if (Numbers(*j, 3, c)) {
            v = FromEuler(c[0], c[1], c[2]);
        } else if (Numbers(*j, 4, c)) {
            // The data keeps w last, while the constructor takes it first.
            Quat q(c[3], c[0], c[1], c[2]);
            // A length this close to zero holds no rotation that normalising could recover. Other
            // lengths are accepted and scaled to 1, so [0, 0, 0, 2] reads as [0, 0, 0, 1].
            if (glm::length(q) < 1e-6f) {
                Fail(p, "expected a rotation, got a zero quaternion");
            } else {
                v = glm::normalize(q);
            }
        } else {
            Fail(p, "expected Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w], numbers " +
                        RangeText());
        }
    }
}

void JsonFieldReader::Visit(const char* name, Rgba& v) {
    Where p;
    if (const Json* j = Next(name, p)) {
        float c[4];
        if (Numbers(*j, 4, c)) {
            v = {c[0], c[1], c[2], c[3]};
        } else if (Numbers(*j, 3, c)) {
            // Three numbers mean an opaque colour. A string is tried last, and ParseHexColour
            // leaves `v` alone when it fails.
            v = {c[0], c[1], c[2], 1.0f};
        } else if (!(j->is_string() && ParseHexColour(j->get<std::string>(), v))) {
            Fail(p, "expected a colour: [r, g, b], [r, g, b, a] in 0..1, or \"#rrggbb\" / \"#rrggbbaa\"");
        }
    }
}

// Null clears the path, matching what the writer puts out for an empty one. The new path is stored
// only after the checks, so a refused one leaves the old reference in place.
void JsonFieldReader::Visit(const char* name, TemplateRef& v) {
    Where p;
    const Json* j = Next(name, p);
    if (!j) return;
    if (j->is_null()) {
        v.path.clear();
        return;
    }
    if (!j->is_string()) {
        Fail(p, "expected a template path (a string such as \"blocks/Wheel\")" + Got(*j));
        return;
    }
    std::string path = j->get<std::string>();
    std::string error;
    // In this mode only the form of the path is checked and the template checker is not called.
    // Otherwise the checker decides, and with none set any string is accepted.
    if (skipMissingTemplates_) {
        if (!TemplateLibrary::IsSafeResourcePath(path)) {
            Fail(p,
                 "template path '" + path + "' is not a resource path (letters, digits, _ - . and / only)");
            return;
        }
    } else if (templates_ && !templates_(path, error)) {
        Fail(p, error);
        return;
    }
    v.path = std::move(path);
}

// Accepts an entry's exact name, case included, or a number. With an empty `names` any 32-bit
// integer is allowed; otherwise the number must be the value of an entry.
void JsonFieldReader::VisitEnum(const char* name, int32_t& v, std::span<const EnumEntry> names) {
    Where p;
    const Json* j = Next(name, p);
    if (!j) return;
    if (j->is_string()) {
        std::string s = j->get<std::string>();
        for (const EnumEntry& e : names) {
            if (s == e.name) {
                v = e.value;
                return;
            }
        }
        Fail(p, "unknown value \"" + s + "\"" +
                    (names.empty() ? " (give a number)" : " (one of: " + EnumChoices(names) + ")"));
        return;
    }
    // Unsigned values above INT64_MAX would become negative in the int64_t read below, so they go
    // to the last error instead.
    if (j->is_number_integer() && !(j->is_number_unsigned() && j->get<uint64_t>() > uint64_t(INT64_MAX))) {
        int64_t n = j->get<int64_t>();
        bool known = names.empty();
        // Compared at 64 bits, before narrowing: 4294967297 does not match an entry of value 1,
        // though its low 32 bits are 1.
        for (const EnumEntry& e : names)
            known |= e.value == n;
        if (known && n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max()) {
            v = static_cast<int32_t>(n);
        } else {
            Fail(p, "value " + std::to_string(n) + " is not one of: " + EnumChoices(names));
        }
        return;
    }
    Fail(p, "expected a name or a number" + Got(*j));
}

// Null resets both the handle and the pointer, so the two stay in step. Other references are left
// to the resolver, which fills both.
void JsonFieldReader::VisitRef(const char* name, Handle& handle, void*& ptr, TypeKey want) {
    Where p;
    const Json* j = Next(name, p);
    if (!j) return;
    if (j->is_null()) {
        handle = {};
        ptr = nullptr;
        return;
    }
    // The order matters: indexing a const object is only valid once `contains` has shown that the
    // key is there. The size test refuses extra keys beside "ref".
    if (!j->is_object() || !j->contains("ref") || !(*j)["ref"].is_string() || j->size() != 1) {
        Fail(p, "expected a reference {\"ref\": \"id\"} or null" + Got(*j));
        return;
    }
    // This text is reported when no resolver is set; a resolver that fails is expected to replace
    // it.
    std::string error = "references are not resolved here";
    if (!refs_ || !refs_(*j, want, handle, ptr, error)) Fail(p, error);
}

// False means no frame was pushed, so the caller must then skip both the fields and EndRecord.
bool JsonFieldReader::BeginRecord(const char* name) {
    Where p;
    const Json* j = Next(name, p);
    if (!j) return false;
    if (!j->is_object()) {
        Fail(p, "expected an object" + Got(*j));
        return false;
    }
    // PointerOf copies the parent's path into the new frame before push_back runs, so it does not
    // matter that growing frames_ may move the string `p` points to.
    frames_.push_back({j, PointerOf(p), false, 0, {}});
    return true;
}

void JsonFieldReader::EndRecord() {
    ReportUnknown(frames_.back());
    frames_.pop_back();
}

// Sets `count` only on success, and the caller visits that many elements. As with BeginRecord,
// false means EndList must not follow.
bool JsonFieldReader::BeginList(const char* name, size_t& count) {
    Where p;
    const Json* j = Next(name, p);
    if (!j) return false;
    if (!j->is_array()) {
        Fail(p, "expected an array" + Got(*j));
        return false;
    }
    count = j->size();
    frames_.push_back({j, PointerOf(p), true, 0, {}});
    return true;
}

void JsonFieldReader::EndList() {
    frames_.pop_back();
}

// Builds the pointer from the innermost frame, so it must be called while the record that holds
// the field is still open.
void JsonFieldReader::OutOfRange(const char* name, const std::string& message) {
    Fail(frames_.back().pointer + "/" + PointerToken(name), message);
}

// ---- writer -----------------------------------------------------------------

JsonFieldWriter::JsonFieldWriter(Json& object) {
    // An existing object keeps its other members; a value of another kind is replaced by an empty
    // object.
    if (!object.is_object()) object = Json::object();
    frames_.push_back(&object);
}

// Returns the place for the next value: a new last element in an array, or the member called
// `name`, created if absent. Later appends may move array elements, but the pointers in frames_
// hold, because a parent gets no new members while its child is open.
Json& JsonFieldWriter::Slot(const char* name) {
    Json& top = *frames_.back();
    if (top.is_array()) {
        top.push_back(nullptr);
        return top.back();
    }
    return top[name];
}

void JsonFieldWriter::Put(const char* name, Json value) {
    Slot(name) = std::move(value);
}

void JsonFieldWriter::Visit(const char* name, Vec2& v) {
    Put(name, Json::array({ShortestDouble(v.x), ShortestDouble(v.y)}));
}
void JsonFieldWriter::Visit(const char* name, Vec2i& v) {
    Put(name, Json::array({v.x, v.y}));
}
void JsonFieldWriter::Visit(const char* name, Vec3& v) {
    Put(name, Json::array({ShortestDouble(v.x), ShortestDouble(v.y), ShortestDouble(v.z)}));
}
void JsonFieldWriter::Visit(const char* name, Quat& v) {
    Put(name,
        Json::array({ShortestDouble(v.x), ShortestDouble(v.y), ShortestDouble(v.z), ShortestDouble(v.w)}));
}
void JsonFieldWriter::Visit(const char* name, Rgba& v) {
    Put(name,
        Json::array({ShortestDouble(v.r), ShortestDouble(v.g), ShortestDouble(v.b), ShortestDouble(v.a)}));
}
void JsonFieldWriter::Visit(const char* name, TemplateRef& v) {
    // An empty path is written as null, which the reader turns back into an empty path.
    if (v.path.empty()) {
        Put(name, nullptr);
    } else {
        Put(name, v.path);
    }
}

// Writes the name of the first entry with this value, or the bare number if there is none.
void JsonFieldWriter::VisitEnum(const char* name, int32_t& v, std::span<const EnumEntry> names) {
    for (const EnumEntry& e : names) {
        if (e.value == v) {
            Put(name, e.name);
            return;
        }
    }
    Put(name, v);
}

// Only the handle decides the output; without a namer the reference is written as null.
void JsonFieldWriter::VisitRef(const char* name, Handle& handle, void*&, TypeKey) {
    Put(name, refs_ ? refs_(handle) : Json(nullptr));
}

bool JsonFieldWriter::BeginRecord(const char* name) {
    Json& slot = Slot(name);
    // Set before the frame is used, because Slot looks at the container's type to choose between a
    // named member and an append.
    slot = Json::object();
    frames_.push_back(&slot);
    return true;
}

// The count is not needed, since the array grows by one element with each visit.
bool JsonFieldWriter::BeginList(const char* name, size_t&) {
    Json& slot = Slot(name);
    slot = Json::array();
    frames_.push_back(&slot);
    return true;
}

}  // namespace Engine
