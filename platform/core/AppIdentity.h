#pragma once
#include <string>

namespace platform {

// The application's identifier (the Android package name) and its product name, as the platform
// settings of this build give them. Set() is for ports and tests.
class AppIdentity {
 public:
  static const std::string& Identifier() { return identifier_; }    // "com.bambooduel.game"
  static const std::string& ProductName() { return productName_; }  // "BambooDuel"
  static void Set(std::string identifier, std::string productName) {
    identifier_ = std::move(identifier);
    productName_ = std::move(productName);
  }

 private:
  static inline std::string identifier_ = "com.bambooduel.game";
  static inline std::string productName_ = "BambooDuel";
};

}  // namespace platform
