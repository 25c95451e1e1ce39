/*
 * Turns visited fields into JSON text and back without the caller handling a Json value.
 * ToJsonTextInto streams straight into a string but covers only booleans, integers, records and
 * lists; it returns false for the rest. ToJsonText builds a Json tree and so takes the other field
 * kinds as well. FromJsonText parses, then runs the same kind of field callback over a
 * JsonFieldReader.
 */
#include "engine/scene/JsonText.h"

#include "engine/scene/JsonFields.h"
#include "engine/scene/JsonInput.h"

#include <cstdio>
#include <cstring>

namespace Engine {
namespace {

// Writes the text as the JSON library's compact dump does, straight into a
// string; gives up (`ok` false) on anything it does not write the same way.
class CompactWriter final : public FieldVisitor {
public:
    explicit CompactWriter(std::string& out) : out_(out) {
        out_.clear();
        Open('{', false);
    }
    // Closes the root object opened by the constructor. A record or list still open leaves the
    // depth above 1, and the result is false.
    bool Finish() {
        if (ok && depth_ == 1) Close('}');
        return ok && depth_ == 0;
    }

    // Once false it stays false, and the text written so far is not usable.
    bool ok = true;

    bool Reading() const override { return false; }
    void Visit(const char* name, bool& v) override { Put(name, v ? "true" : "false"); }
    void Visit(const char* name, int32_t& v) override { Number(name, "%d", v); }
    void Visit(const char* name, uint32_t& v) override { Number(name, "%u", v); }
    void Visit(const char*, float&) override { ok = false; }
    void Visit(const char*, std::string&) override { ok = false; }
    void Visit(const char*, Vec2&) override { ok = false; }
    void Visit(const char*, Vec2i&) override { ok = false; }
    void Visit(const char*, Vec3&) override { ok = false; }
    void Visit(const char*, Quat&) override { ok = false; }
    void Visit(const char*, Rgba&) override { ok = false; }
    void Visit(const char*, TemplateRef&) override { ok = false; }
    void VisitEnum(const char*, int32_t&, std::span<const EnumEntry>) override { ok = false; }
    void VisitRef(const char*, Handle&, void*&, TypeKey) override { ok = false; }
    bool BeginRecord(const char* name) override {
        Key(name);
        Open('{', false);
        return ok;
    }
    void EndRecord() override { Close('}'); }
    bool BeginList(const char* name, size_t&) override {
        Key(name);
        Open('[', true);
        return ok;
    }
    void EndList() override { Close(']'); }

private:
    // The root object takes one of these, so 15 levels can be open inside it.
    static constexpr int kDepth = 16;
    // Shared by all the records open at one time, not a limit per record.
    static constexpr int kNames = 64;
    struct Frame {
        bool list = false;
        bool empty = true;
        int firstName = 0;  // this record's names in names_ from here
    };

    void Open(char bracket, bool list) {
        if (!ok || depth_ == kDepth) {
            ok = false;
            return;
        }
        out_ += bracket;
        frames_[depth_++] = {list, true, nameCount_};
    }
    void Close(char bracket) {
        if (!ok || depth_ == 0) {
            ok = false;
            return;
        }
        out_ += bracket;
        // Drops the closed record's names, so their places can be used again.
        nameCount_ = frames_[--depth_].firstName;
    }
    // A member's name, or only the comma in a list. Names the dump would escape
    // or write once (a repeated one) are left to the library.
    void Key(const char* name) {
        if (!ok || depth_ == 0) {
            ok = false;
            return;
        }
        Frame& f = frames_[depth_ - 1];
        if (!f.empty) out_ += ',';
        f.empty = false;
        if (f.list) return;
        if (name == nullptr || nameCount_ == kNames) {
            ok = false;
            return;
        }
        for (const char* c = name; *c; ++c) {
            // These characters would need an escape.
            if (*c < 0x20 || *c == '"' || *c == '\\' || *c == 0x7f) ok = false;
        }
        // Only this record's names are compared; a parent may use the same one. The pointers are
        // stored, not the text, so a name must stay valid until its record closes.
        for (int i = f.firstName; i < nameCount_; ++i) {
            if (std::strcmp(names_[i], name) == 0) ok = false;
        }
        names_[nameCount_++] = name;
        out_ += '"';
        out_ += name;
        out_ += "\":";
    }
    void Put(const char* name, const char* text) {
        Key(name);
        if (ok) out_ += text;
    }
    template <class T>
    void Number(const char* name, const char* format, T value) {
        // The longest value, -2147483648, takes 11 characters and the terminator.
        char text[16];
        std::snprintf(text, sizeof text, format, value);
        Put(name, text);
    }

    std::string& out_;
    Frame frames_[kDepth];
    int depth_ = 0;
    const char* names_[kNames] = {};
    int nameCount_ = 0;
};

}  // namespace

// On false, `out` has lost its old content and may hold partial text, so the caller must discard
// it.
bool ToJsonTextInto(const std::function<void(FieldVisitor&)>& fields, std::string& out) {
    CompactWriter writer(out);
    fields(writer);
    return writer.Finish();
}

std::string ToJsonText(const std::function<void(FieldVisitor&)>& fields) {
    Json j = Json::object();
    // No RefNamer is set, so references come out as null.
    JsonFieldWriter writer(j);
    fields(writer);
    return DumpJson(j);
}

bool FromJsonText(const std::string& text, const std::function<void(FieldVisitor&)>& fields,
                  std::string& error) {
    Json j;
    std::string parseError;
    if (!ParseJsonText(text, j, parseError)) {
        error = "not well-formed JSON (" + parseError + ")";
        return false;
    }
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    std::vector<DataError> errors;
    // Not strict, so unknown keys are ignored and Finish is not needed. With no resolver set, any
    // reference other than null is an error.
    JsonFieldReader reader(j, "", errors, {}, false);
    fields(reader);
    // Only the first error is returned, in the form "/x: expected a number, got a string". Fields
    // that read well have already been stored, even when the result is false.
    if (!errors.empty()) {
        error = errors.front().pointer + ": " + errors.front().message;
        return false;
    }
    return true;
}

}  // namespace Engine
