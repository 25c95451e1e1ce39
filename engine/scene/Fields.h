#pragma once
// Serialisable fields, declared once per component or value record:
//
//   template <class V> void Fields(V& v) { v("ID", ID); v("cells", cells); ... }
//
// The same declaration serves the loader (which writes the fields) and the
// writers used by authoring tools (which read them). V is a FieldVisitor.
// Supported kinds: bool, int32_t, uint32_t, float, std::string, enums (by name
// with an EnumNames specialisation, otherwise by number), Vec2, Vec2i, Vec3,
// Quat, Rgba, TemplateRef, Ref<T>, records with their own Fields, and
// std::vector / std::array of any of these.

#include "engine/math/Math.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TemplateRef.h"
#include "engine/util/TypeKey.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace Engine {

struct EnumEntry {
    int32_t value;
    const char* name;
};

// Specialise with `static constexpr EnumEntry entries[] = {{0, "Normal"}, ...};`
// to read and write an enum by name.
template <class E>
struct EnumNames;

class FieldVisitor;

template <class T>
concept FieldRecord = requires(T& t, FieldVisitor& v) {
    t.Fields(v);
};

// The values a number field may take, both ends included: v("Row", Row, Within<int32_t>{1, 64}).
// The loader refuses a value outside them with the field's JSON pointer.
template <class T>
struct Within {
    T lo;
    T hi;
};

// A list of templates the game tries one by one, skipping those that do not
// load (the levels): a path whose file is missing is not an error when the list
// is read; the game reports it when it comes to that entry.
struct MissingTemplatesSkipped {};

template <class T>
std::string NumberText(T value) {
    if constexpr (std::is_floating_point_v<T>) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return text;
    } else {
        return std::to_string(value);
    }
}

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    // True while loading (fields receive values), false while writing data out.
    virtual bool Reading() const = 0;

    // Inside a list, elements are visited in order with a null name.
    virtual void Visit(const char* name, bool& v) = 0;
    virtual void Visit(const char* name, int32_t& v) = 0;
    virtual void Visit(const char* name, uint32_t& v) = 0;
    virtual void Visit(const char* name, float& v) = 0;
    virtual void Visit(const char* name, std::string& v) = 0;
    virtual void Visit(const char* name, Vec2& v) = 0;
    virtual void Visit(const char* name, Vec2i& v) = 0;
    virtual void Visit(const char* name, Vec3& v) = 0;
    virtual void Visit(const char* name, Quat& v) = 0;
    virtual void Visit(const char* name, Rgba& v) = 0;
    virtual void Visit(const char* name, TemplateRef& v) = 0;
    virtual void VisitEnum(const char* name, int32_t& v, std::span<const EnumEntry> names) = 0;
    // `want` is the exact type the reference holds; on reading, handle and ptr
    // (a pointer to that exact type) are set.
    virtual void VisitRef(const char* name, Handle& handle, void*& ptr, TypeKey want) = 0;

    // A record or list is skipped when Begin returns false (absent while reading).
    virtual bool BeginRecord(const char* name) = 0;
    virtual void EndRecord() = 0;
    // Reading sets `count` to the number of elements found; writing passes it in.
    virtual bool BeginList(const char* name, size_t& count) = 0;
    virtual void EndList() = 0;

    template <class T>
    void operator()(const char* name, T& value) {
        Field(name, value);
    }
    template <class T>
    void operator()(const char* name, T& value, Within<T> range) {
        Field(name, value);
        if (Reading() && !(value >= range.lo && value <= range.hi)) {
            OutOfRange(name, "expected a value from " + NumberText(range.lo) + " to " + NumberText(range.hi) +
                                 ", got " + NumberText(value));
        }
    }

    void operator()(const char* name, std::vector<TemplateRef>& list, MissingTemplatesSkipped) {
        SkipMissingTemplates(true);
        Field(name, list);
        SkipMissingTemplates(false);
    }

    // While on, template paths are checked for safety only, not for their file.
    virtual void SkipMissingTemplates(bool skip) { (void)skip; }
    // A field's value read is outside what it may take (see Within).
    virtual void OutOfRange(const char* name, const std::string& message) {
        (void)name;
        (void)message;
    }

private:
    template <class T>
    void Field(const char* name, T& value) {
        if constexpr (std::is_enum_v<T>) {
            int32_t raw = static_cast<int32_t>(value);
            VisitEnum(name, raw, Names<T>());
            value = static_cast<T>(raw);
        } else if constexpr (FieldRecord<T>) {
            if (BeginRecord(name)) {
                value.Fields(*this);
                EndRecord();
            }
        } else {
            Visit(name, value);
        }
    }

    template <class T>
    void Field(const char* name, Ref<T>& ref) {
        Handle h = ref.GetHandle();
        // A reader that has no entry for this field leaves both as they are, so
        // an override naming other fields keeps this reference.
        void* p = ref.Get();
        VisitRef(name, h, p, TypeKeyOf<T>());
        if (Reading()) ref = Ref<T>::FromHandle(h, static_cast<T*>(p));
    }

    template <class T>
    void Field(const char* name, std::vector<T>& list) {
        size_t n = list.size();
        if (!BeginList(name, n)) return;
        if (Reading()) list.resize(n);
        for (size_t i = 0; i < n; ++i)
            Field(nullptr, list[i]);
        EndList();
    }

    template <class T, size_t N>
    void Field(const char* name, std::array<T, N>& list) {
        size_t n = N;
        if (!BeginList(name, n)) return;
        for (size_t i = 0; i < N && i < n; ++i)
            Field(nullptr, list[i]);
        EndList();
    }

    template <class E>
    static std::span<const EnumEntry> Names() {
        if constexpr (requires { EnumNames<E>::entries; }) {
            return std::span<const EnumEntry>(EnumNames<E>::entries);
        } else {
            return {};
        }
    }
};

}  // namespace Engine
