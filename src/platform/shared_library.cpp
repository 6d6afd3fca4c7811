/*
 * Opens a library with dlopen, resolving every symbol at once, and looks up symbol addresses; both
 * throw Error carrying the loader's reason.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

#include "platform/errors.h"
#include "platform/messages.h"

namespace bevaro {

namespace {

std::string loaderReason() {
  const char* reason = dlerror();
  return reason ? reason : "";
}

}  // namespace

SharedLibrary::SharedLibrary(const std::string& file)
    : m_file(file), m_handle(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (!m_handle) throw Error(msg::cannotLoadLibrary(file, loaderReason()));
}

void* SharedLibrary::symbol(const char* name) const {
  // Clears any earlier loader error so the reason reported belongs to this lookup.
  dlerror();
  void* address = dlsym(m_handle, name);
  if (!address) throw Error(msg::cannotLoadLibrary(m_file, loaderReason()));
  return address;
}

}  // namespace bevaro
