#pragma once
#include <stdexcept>
#include <string>

namespace platform {

// Thrown by asset decoders on bad data; the database catches it and logs one line
// "<file>: <pointer>: <reason>" (or "<file>: <reason>" when the pointer is empty).
class AssetError : public std::runtime_error {
 public:
  // `pointer`: a JSON pointer ("/children/2/components/0/hp") or "" for the file as a whole.
  AssetError(std::string pointer, std::string reason)
      : std::runtime_error(pointer.empty() ? reason : pointer + ": " + reason),
        pointer_(std::move(pointer)),
        reason_(std::move(reason)) {}

  const std::string& Pointer() const { return pointer_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string pointer_, reason_;
};

}  // namespace platform
