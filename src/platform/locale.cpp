/*
 * One process-wide settings object, created with the defaults on first use.
 */
#include "platform/locale.h"

namespace bevaro {

FormatSettings& formatSettings() {
  static FormatSettings current;
  return current;
}

}  // namespace bevaro
