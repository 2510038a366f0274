#include "dbFirebird.h"

#include <array>
#include <string>

namespace olvenar::db::detail {

Firebird::IMaster* Master() {
  static Firebird::IMaster* const master = Firebird::fb_get_master_interface();
  return master;
}

Firebird::IUtil* Util() {
  return Master()->getUtilInterface();
}

DatabaseError ToDatabaseError(Firebird::IStatus* status, std::string_view context) {
  std::array<char, 8192> text{};
  Util()->formatStatus(text.data(), static_cast<unsigned>(text.size()), status);

  const ISC_STATUS* vector = status->getErrors();
  const std::int32_t sqlCode = isc_sqlcode(vector);
  const std::intptr_t gdsCode = vector[0] == isc_arg_gds ? vector[1] : 0;

  std::string message(context);
  message += text.data();
  message +=
      " (SQL error code " + std::to_string(sqlCode) + ", GDS code " + std::to_string(gdsCode) + ")";
  return DatabaseError(message, sqlCode, gdsCode);
}

}  // namespace olvenar::db::detail
