#pragma once
// One spelling of the coroutine library for libstdc++ (std) and libc++ 13 (std::experimental).
#if __has_include(<coroutine>)
#include <coroutine>
namespace reef::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
} // namespace reef::coro
#else
#include <experimental/coroutine>
namespace reef::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace reef::coro
#endif
