// The one error type of the database module.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace olvenar::db {

// what() is the full text: for a server error its whole message (exception names such as
// E_CAMPAIGNS_BUSY included) followed by the SQL error code and the GDS code.
class DatabaseError : public std::runtime_error {
 public:
  explicit DatabaseError(const std::string& message, std::int32_t sqlCode = 0,
                         std::intptr_t gdsCode = 0)
      : std::runtime_error(message), sqlCode_(sqlCode), gdsCode_(gdsCode) {}

  std::int32_t SqlCode() const { return sqlCode_; }
  std::intptr_t GdsCode() const { return gdsCode_; }

 private:
  std::int32_t sqlCode_;
  std::intptr_t gdsCode_;
};

}  // namespace olvenar::db
