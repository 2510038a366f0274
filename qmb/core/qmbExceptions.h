// Exceptions of the library: raised for programming errors only, each with a fixed message.
#pragma once

#include <stdexcept>
#include <string>

namespace qmb {

class qmbException : public std::runtime_error {
 public:
  explicit qmbException(const std::string& message) : std::runtime_error(message) {}
};

#define QMB_DECLARE_EXCEPTION(Name)   \
  class Name : public qmbException {  \
   public:                            \
    using qmbException::qmbException; \
  }

QMB_DECLARE_EXCEPTION(qmbEIndexOutOfBounds);
QMB_DECLARE_EXCEPTION(qmbEInvalidArgument);
QMB_DECLARE_EXCEPTION(qmbEInvalidAddress);
QMB_DECLARE_EXCEPTION(qmbEConnectionActive);
QMB_DECLARE_EXCEPTION(qmbEAuthenticatorActive);
QMB_DECLARE_EXCEPTION(qmbEProximitySenderActive);

#undef QMB_DECLARE_EXCEPTION

}  // namespace qmb
