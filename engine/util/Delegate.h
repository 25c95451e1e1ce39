#pragma once
// A callback identified by its receiver and its method. Two delegates built
// separately for the same receiver and the same method compare equal, which is
// how a listener is found again to be removed. Three words, no allocation; the
// third names the method, for listings of who listens to what.

#include <string>
#include <string_view>
#include <utility>

namespace Engine {

template <class Signature>
class Delegate;

template <class... Args>
class Delegate<void(Args...)> {
public:
    using Thunk = void (*)(void*, Args...);

    Delegate() = default;

    // Delegate::Bind<&Receiver::Method>(receiver)
    template <auto Method, class C>
    static Delegate Bind(C* receiver) {
        return Delegate(static_cast<void*>(receiver), &CallMethod<Method, C>, &NameOf<Method>);
    }

    // A free function; its identity is the function alone.
    template <void (*Function)(Args...)>
    static Delegate Bind() {
        return Delegate(nullptr, &CallFunction<Function>, &NameOf<Function>);
    }

    void operator()(Args... args) const { thunk_(receiver_, std::forward<Args>(args)...); }

    explicit operator bool() const { return thunk_ != nullptr; }
    void* Receiver() const { return receiver_; }
    // What it calls, as written in the code: "Fennel::GameRuleSystem::OnLevelLoaded".
    std::string_view Name() const { return name_ ? name_() : std::string_view(); }

    friend bool operator==(const Delegate& a, const Delegate& b) {
        return a.receiver_ == b.receiver_ && a.thunk_ == b.thunk_;
    }

private:
    using Namer = std::string_view (*)();

    Delegate(void* receiver, Thunk thunk, Namer name) : receiver_(receiver), thunk_(thunk), name_(name) {}

    // The compiler spells the template argument in its name for this function
    // ("... [with auto Target = &Fennel::GameRuleSystem::OnLevelLoaded; ...]"):
    // the part after "Target = &" is the method's name.
    template <auto Target>
    static std::string_view NameOf() {
        const std::string_view all = __PRETTY_FUNCTION__;
        static const std::string name = [all] {
            const std::string_view key = "Target = ";
            size_t at = all.find(key);
            if (at == std::string_view::npos) return std::string(all);
            std::string_view rest = all.substr(at + key.size());
            if (!rest.empty() && rest.front() == '&') rest.remove_prefix(1);
            return std::string(rest.substr(0, rest.find_first_of(";,]")));
        }();
        return name;
    }

    template <auto Method, class C>
    static void CallMethod(void* receiver, Args... args) {
        (static_cast<C*>(receiver)->*Method)(std::forward<Args>(args)...);
    }

    template <void (*Function)(Args...)>
    static void CallFunction(void*, Args... args) {
        Function(std::forward<Args>(args)...);
    }

    void* receiver_ = nullptr;
    Thunk thunk_ = nullptr;
    Namer name_ = nullptr;
};

}  // namespace Engine
