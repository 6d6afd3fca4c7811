#pragma once
// A library opened the first time a job needs it rather than when the program
// starts: a job loads only the libraries it uses (with all they need in turn),
// and starting the program stays short.

#include <string>

namespace bevaro {

class SharedLibrary {
 public:
  /// Opens the library (a file name the system's loader finds, or a path).
  /// Throws Error naming it, with the loader's reason, when it cannot be opened.
  explicit SharedLibrary(const std::string& file);
  // The library stays loaded for the rest of the process: what it handed out
  // (functions, objects with its code) may still be in use anywhere.

  /// The address of a function of the library; throws Error when it has none of that name.
  template <class Function>
  Function Get(const char* name) const {
    return reinterpret_cast<Function>(symbol(name));
  }

 private:
  void* symbol(const char* name) const;

  std::string m_file;
  void* m_handle;
};

}  // namespace bevaro
