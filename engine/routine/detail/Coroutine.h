#pragma once
// The coroutine types under one name. The browser build's standard library
// (libc++ 13) has them only in <experimental/coroutine>; its compiler takes
// them there under -std=c++20 all the same.

#if __has_include(<coroutine>)
#include <coroutine>
namespace Engine::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace Engine::coro
#else
#include <experimental/coroutine>
namespace Engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace Engine::coro
#endif
