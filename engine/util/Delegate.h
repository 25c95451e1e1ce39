#pragma once
// A callback identified by its receiver and its method. Two delegates built
// separately for the same receiver and the same method compare equal, which is
// how a listener is found again to be removed. Two words, no allocation.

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
        return Delegate(static_cast<void*>(receiver), &CallMethod<Method, C>);
    }

    // A free function; its identity is the function alone.
    template <void (*Function)(Args...)>
    static Delegate Bind() {
        return Delegate(nullptr, &CallFunction<Function>);
    }

    void operator()(Args... args) const { thunk_(receiver_, std::forward<Args>(args)...); }

    explicit operator bool() const { return thunk_ != nullptr; }
    void* Receiver() const { return receiver_; }

    friend bool operator==(const Delegate& a, const Delegate& b) {
        return a.receiver_ == b.receiver_ && a.thunk_ == b.thunk_;
    }

private:
    Delegate(void* receiver, Thunk thunk) : receiver_(receiver), thunk_(thunk) {}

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
};

}  // namespace Engine
