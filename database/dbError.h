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
                         std::intptr_t gdsCode = 0, bool unreachable = false)
      : std::runtime_error(message),
        sqlCode_(sqlCode),
        gdsCode_(gdsCode),
        unreachable_(unreachable) {}

  std::int32_t SqlCode() const { return sqlCode_; }
  std::intptr_t GdsCode() const { return gdsCode_; }
  // The database could not be reached or written at all: the connection broke, the server or the
  // database shut down, or the file could not be read or written (a full disk). The same work may
  // succeed once the database is back, which a rule of the database never would.
  bool Unreachable() const { return unreachable_; }

 private:
  std::int32_t sqlCode_;
  std::intptr_t gdsCode_;
  bool unreachable_;
};

}  // namespace olvenar::db
