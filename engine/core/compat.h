#pragma once
// The few C++20 library pieces that differ between the desktop's libstdc++ and the browser
// build's libc++ (coroutines still under std::experimental there, no floating-point to_chars).
// Everything that needs one of them comes through here, so no other file carries an #ifdef.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(_LIBCPP_VERSION) && !__has_include(<coroutine>)
#include <experimental/coroutine>
namespace r20::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace r20::coro
#else
#include <coroutine>
namespace r20::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace r20::coro
#endif

namespace r20 {

// The shortest decimal text that reads back as the same value ("10", "2.5", "19.98").
template <class F>
std::string shortest_text(F v) {
  char buf[64];
#if defined(_LIBCPP_VERSION)
  // No floating-point to_chars in this library: the fewest significant digits that round-trip.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
    if (static_cast<F>(std::strtod(buf, nullptr)) == v) break;
  }
  return buf;
#else
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
#endif
}

// Reads the whole of [first, last) as a number, as floating-point from_chars does: no leading
// space or '+', nothing left over, nothing out of range.
template <class F>
bool read_number(const char* first, const char* last, F& v) {
#if defined(_LIBCPP_VERSION)
  if (first == last || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n') return false;
  const std::string text(first, last);
  char* end = nullptr;
  errno = 0;
  F d;
  if constexpr (sizeof(F) == sizeof(float)) d = std::strtof(text.c_str(), &end);  // rounded once
  else d = static_cast<F>(std::strtod(text.c_str(), &end));
  if (end != text.c_str() + text.size() || errno == ERANGE) return false;
  v = d;
  return true;
#else
  auto r = std::from_chars(first, last, v);
  return r.ec == std::errc() && r.ptr == last;
#endif
}

}  // namespace r20
