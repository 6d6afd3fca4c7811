#include "data/libpq_library.h"

#include "platform/shared_library.h"

namespace bevaro {

namespace {

// The name the system's loader knows the client library by.
constexpr const char* kLibPq = "libpq.so.5";

LibPq loadLibPq() {
  const SharedLibrary library(kLibPq);
  LibPq functions{};
#define BEVARO_LIBPQ_BIND(name) functions.name = library.Get<decltype(&::name)>(#name);
  BEVARO_LIBPQ_FUNCTIONS(BEVARO_LIBPQ_BIND)
#undef BEVARO_LIBPQ_BIND
  return functions;
}

}  // namespace

const LibPq& libpq() {
  static const LibPq functions = loadLibPq();
  return functions;
}

}  // namespace bevaro
