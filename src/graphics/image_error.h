#pragma once
// The error of a damaged image or metafile.

#include "platform/errors.h"

namespace bevaro {

/// An image or metafile whose bytes cannot be read: the message says what is wrong.
class ImageError : public Error {
 public:
  using Error::Error;
};

}  // namespace bevaro
