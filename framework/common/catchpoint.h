// Error unwinding. Each converter library has one CatchPoint in its static
// data; its command dispatcher runs every command's handler through errCatch,
// and format code anywhere below raises a failure with errThrow, which ends
// the handler at once: errCatch then returns exactly the thrown code. The
// unwinding is a C++ exception that errCatch always stops, so none ever
// leaves an exported entry as long as entries run their work through it.
//
// RAII objects on the way are destroyed; plain handles the format code keeps
// in its context stay allocated and are released by the close handler.
#pragma once
#include <cstdint>
#include <exception>
#include <new>
#include <type_traits>

#include "framework/common/memblock.h"
#include "framework/common/result.h"

// The library's catch point: live only while a dispatcher call runs.
struct CatchPoint {
  int depth = 0;  // errCatch calls active on it
};

// What errThrow raises. Only errCatch catches it.
struct ErrThrown {
  CatchPoint* point;
  ResultCode code;
};

// Non-local return of code to the errCatch running on the catch point.
[[noreturn]] void errThrow(CatchPoint* cp, ResultCode code);
// Throws the file object's last result when it is nonzero, else returns.
void errThrowFileError(SizedHandle fileObject, CatchPoint* cp);
// Throws ERR_NO_MEMORY when value (an allocation's result: a handle or a
// pointer) is zero, else returns.
template <class T>
requires std::is_integral_v<T> || std::is_pointer_v<T>
void errThrowNoMemory(T value, CatchPoint* cp) {
  if (!value) errThrow(cp, ERR_NO_MEMORY);
}

// Runs handler() under the catch point and returns its result (an integral
// value narrowed to 16 bits, or 0 for a handler returning nothing); when the
// handler throws, returns the thrown code. An allocation failure of the C++
// library becomes ERR_NO_MEMORY, and any other exception ERR_IO, so nothing
// escapes to the caller.
template <class F>
ResultCode errCatch(CatchPoint* cp, F&& handler) {
  struct Depth {
    CatchPoint* cp;
    explicit Depth(CatchPoint* p) : cp(p) { ++cp->depth; }
    ~Depth() { --cp->depth; }
  } depth(cp);
  try {
    if constexpr (std::is_void_v<decltype(handler())>) {
      handler();
      return 0;
    } else {
      return static_cast<ResultCode>(handler());
    }
  } catch (const ErrThrown& e) {
    return e.code;
  } catch (const std::bad_alloc&) {
    return ERR_NO_MEMORY;
  } catch (...) {
    return ERR_IO;
  }
}
