#include "dbFirebird.h"

#include <algorithm>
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

namespace {

// Error codes that say the database is out of reach rather than what it thinks of the request.
constexpr std::array<ISC_STATUS, 13> kOutageCodes{
    isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection,
    isc_conn_lost,     isc_att_shutdown, isc_shutdown,      isc_net_server_shutdown,
    isc_unavailable,   isc_io_error,     isc_bad_db_handle, isc_bad_trans_handle,
    isc_io_write_err};

}  // namespace

bool ShowsAnOutage(const ISC_STATUS* vector) {
  for (const ISC_STATUS* item = vector; item[0] != isc_arg_end;) {
    if (item[0] == isc_arg_gds &&
        std::find(kOutageCodes.begin(), kOutageCodes.end(), item[1]) != kOutageCodes.end())
      return true;
    // A counted string takes its count and its text; every other argument one value.
    item += item[0] == isc_arg_cstring ? 3 : 2;
  }
  return false;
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
  return DatabaseError(message, sqlCode, gdsCode, ShowsAnOutage(vector));
}

}  // namespace olvenar::db::detail
