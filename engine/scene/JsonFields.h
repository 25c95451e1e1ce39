#pragma once
// Reading and writing component fields as JSON (engine-internal: only engine
// sources include nlohmann). Errors carry the JSON pointer of the value at fault.

#include "engine/scene/Fields.h"

#include "engine/util/Json.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine {

struct DataError {
    std::string pointer;  // JSON pointer into the file, e.g. /objects/0/components/2/cells/1
    std::string message;  // what was wrong or expected
};

// Every number read into a float field (positions, sizes, speeds, forces, the
// parts of vectors and colours) lies within this many units of 0: far beyond any
// track, and small enough that sums and products of a few stay finite in single
// precision, so the grid, the physics and the camera never see infinities.
inline constexpr double kMaxSceneNumber = 1e6;

// Escapes a key for a JSON pointer (~ and /).
std::string PointerToken(const std::string& key);

// A float as the shortest decimal that reads back as the same float, so that
// written files say 0.1 and not 0.10000000149011612.
double ShortestDouble(float value);

class JsonFieldReader final : public FieldVisitor {
public:
    // Resolves {"ref": "..."}; returns false with `error` set when it names nothing suitable.
    using RefResolver =
        std::function<bool(const Json& value, TypeKey want, Handle& handle, void*& ptr, std::string& error)>;
    // Checks a template path; returns false with `error` set when it does not exist.
    using TemplateChecker = std::function<bool(const std::string& path, std::string& error)>;

    // `object` holds the fields; `pointer` is its own JSON pointer. Keys in `ignored`
    // are not fields (e.g. "type"). With `strict`, keys that name no field are errors.
    JsonFieldReader(const Json& object, std::string pointer, std::vector<DataError>& errors,
                    std::vector<std::string> ignored = {}, bool strict = true);

    void SetRefResolver(RefResolver r) { refs_ = std::move(r); }
    void SetTemplateChecker(TemplateChecker t) { templates_ = std::move(t); }
    // Reports keys of the top object that named no field. Call after visiting.
    void Finish();

    bool Reading() const override { return true; }
    void Visit(const char* name, bool& v) override;
    void Visit(const char* name, int32_t& v) override;
    void Visit(const char* name, uint32_t& v) override;
    void Visit(const char* name, float& v) override;
    void Visit(const char* name, std::string& v) override;
    void Visit(const char* name, Vec2& v) override;
    void Visit(const char* name, Vec2i& v) override;
    void Visit(const char* name, Vec3& v) override;
    void Visit(const char* name, Quat& v) override;
    void Visit(const char* name, Rgba& v) override;
    void Visit(const char* name, TemplateRef& v) override;
    void VisitEnum(const char* name, int32_t& v, std::span<const EnumEntry> names) override;
    void VisitRef(const char* name, Handle& handle, void*& ptr, TypeKey want) override;
    bool BeginRecord(const char* name) override;
    void EndRecord() override;
    bool BeginList(const char* name, size_t& count) override;
    void EndList() override;
    void OutOfRange(const char* name, const std::string& message) override;
    void SkipMissingTemplates(bool skip) override { skipMissingTemplates_ = skip; }

private:
    struct Frame {
        const Json* node;
        std::string pointer;
        bool list;
        size_t next = 0;
        std::vector<std::string> seen;
    };
    // Where a value was found: enough to spell its JSON pointer, which only an
    // error needs, so that reading a good file builds no pointer strings.
    struct Where {
        const std::string* parent = nullptr;  // the frame's pointer
        const char* name = nullptr;           // the field, or null for a list element
        size_t index = 0;
    };
    // The value for `name` in the current frame (or the next list element), or null.
    const Json* Next(const char* name, Where& where);
    static std::string PointerOf(const Where& where);
    void Fail(const Where& where, std::string message) { Fail(PointerOf(where), std::move(message)); }
    void Fail(const std::string& pointer, std::string message);
    void ReportUnknown(const Frame& f);

    std::vector<Frame> frames_;
    std::vector<DataError>& errors_;
    std::vector<std::string> ignored_;
    bool strict_;
    RefResolver refs_;
    TemplateChecker templates_;
    bool skipMissingTemplates_ = false;
};

class JsonFieldWriter final : public FieldVisitor {
public:
    // Turns a reference into its data form: {"ref": "..."} or null.
    using RefNamer = std::function<Json(Handle handle)>;

    explicit JsonFieldWriter(Json& object);
    void SetRefNamer(RefNamer n) { refs_ = std::move(n); }

    bool Reading() const override { return false; }
    void Visit(const char* name, bool& v) override { Put(name, v); }
    void Visit(const char* name, int32_t& v) override { Put(name, v); }
    void Visit(const char* name, uint32_t& v) override { Put(name, v); }
    void Visit(const char* name, float& v) override { Put(name, ShortestDouble(v)); }
    void Visit(const char* name, std::string& v) override { Put(name, v); }
    void Visit(const char* name, Vec2& v) override;
    void Visit(const char* name, Vec2i& v) override;
    void Visit(const char* name, Vec3& v) override;
    void Visit(const char* name, Quat& v) override;
    void Visit(const char* name, Rgba& v) override;
    void Visit(const char* name, TemplateRef& v) override;
    void VisitEnum(const char* name, int32_t& v, std::span<const EnumEntry> names) override;
    void VisitRef(const char* name, Handle& handle, void*& ptr, TypeKey want) override;
    bool BeginRecord(const char* name) override;
    void EndRecord() override { frames_.pop_back(); }
    bool BeginList(const char* name, size_t& count) override;
    void EndList() override { frames_.pop_back(); }

private:
    void Put(const char* name, Json value);
    Json& Slot(const char* name);

    std::vector<Json*> frames_;
    RefNamer refs_;
};

}  // namespace Engine
