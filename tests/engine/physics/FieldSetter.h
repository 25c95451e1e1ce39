/*
 * Feeds prepared values to a component's field function and collects the names that function
 * passes in. A test fills the value maps first, hands the visitor over, then reads declared and
 * enumNames. Named bools, floats and Vec3s go through Set, which leaves a field as it was when no
 * value was given for it. A list takes several calls: BeginList picks it and reports its length,
 * then its elements arrive as visits with a null name and take the values in order.
 */
#pragma once
// A field visitor that plays the loader: it writes the values given by name
// into a component's fields (enums by their names) and notes every field name
// the component declares.

#include "engine/scene/Fields.h"

#include <map>
#include <string>
#include <vector>

namespace Fennel::Test {

class FieldSetter final : public Engine::FieldVisitor {
public:
    std::map<std::string, bool> bools;
    std::map<std::string, float> floats;
    std::map<std::string, Engine::Vec3> vectors;
    std::map<std::string, std::string> enums;  // field -> value name
    std::map<std::string, std::vector<Engine::Vec3>> vectorLists;
    std::map<std::string, std::vector<int32_t>> intLists;

    std::vector<std::string> declared;                          // every field name, in order
    std::map<std::string, std::vector<std::string>> enumNames;  // field -> the names it accepts

    bool Reading() const override { return true; }

    void Visit(const char* name, bool& v) override { Set(name, bools, v); }
    void Visit(const char* name, int32_t& v) override {
        // A null name marks a list element: the value comes from the list BeginList chose last,
        // and the index is not checked, so the caller must stop at the count it was given.
        if (name == nullptr) v = intLists[list_][element_++];
    }
    void Visit(const char* name, uint32_t&) override { Note(name); }
    void Visit(const char* name, float& v) override { Set(name, floats, v); }
    void Visit(const char* name, std::string&) override { Note(name); }
    void Visit(const char* name, Engine::Vec2&) override { Note(name); }
    void Visit(const char* name, Engine::Vec2i&) override { Note(name); }
    void Visit(const char* name, Engine::Vec3& v) override {
        if (name == nullptr) {
            v = vectorLists[list_][element_++];
        } else {
            Set(name, vectors, v);
        }
    }
    void Visit(const char* name, Engine::Quat&) override { Note(name); }
    void Visit(const char* name, Engine::Rgba&) override { Note(name); }
    void Visit(const char* name, Engine::TemplateRef&) override { Note(name); }
    void VisitEnum(const char* name, int32_t& v, std::span<const Engine::EnumEntry> names) override {
        Note(name);
        for (const Engine::EnumEntry& e : names) {
            // Names are appended on each visit, so a visitor used for two components with the same
            // enum field would hold them twice.
            enumNames[name].push_back(e.name);
            auto it = enums.find(name);
            // A value name that matches no entry leaves v unchanged, without an error.
            if (it != enums.end() && it->second == e.name) v = e.value;
        }
    }
    void VisitRef(const char* name, Engine::Handle&, void*&, Engine::TypeKey) override { Note(name); }
    bool BeginRecord(const char* name) override {
        Note(name);
        return false;
    }
    void EndRecord() override {}
    bool BeginList(const char* name, size_t& count) override {
        Note(name);
        // Remembered because the element visits carry no name; resetting the index lets one
        // visitor serve several lists in turn.
        list_ = name;
        element_ = 0;
        // Vector lists are looked up first, so a name present in both maps is taken as a vector
        // list.
        if (auto it = vectorLists.find(name); it != vectorLists.end()) {
            count = it->second.size();
            return true;
        }
        if (auto it = intLists.find(name); it != intLists.end()) {
            count = it->second.size();
            return true;
        }
        return false;
    }
    void EndList() override {}

private:
    void Note(const char* name) {
        if (name != nullptr) declared.emplace_back(name);
    }
    template <class T>
    void Set(const char* name, const std::map<std::string, T>& values, T& v) {
        // This check has to come before the lookup, which would build a std::string from the null
        // pointer.
        if (name == nullptr) return;
        Note(name);
        if (auto it = values.find(name); it != values.end()) v = it->second;
    }

    std::string list_;
    size_t element_ = 0;
};

}  // namespace Fennel::Test
