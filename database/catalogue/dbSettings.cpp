/*
 * Reads and writes the SETTINGS row for the settings editor. GetSettings runs the select in a
 * Statement and passes the row to detail::ReadSettingsRow, turning each numeric column into
 * decimal text and each list switch into a bool. SetSettings binds the editor's texts back under
 * the update's parameter names and executes the update. Both run in the caller's Transaction. The
 * update has no where clause, so it rewrites every row the table holds.
 */
#include "dbSettings.h"

#include <string_view>

#include "dbRows.h"
#include "dbStatement.h"

namespace olvenar::db {

namespace {

constexpr std::string_view quGetSettings =
    "select SETTINGS_CONNECT_TIMEOUT, SETTINGS_DELAY, SETTINGS_DISC_TIMEOUT, SETTINGS_MAX_CONN, "
    "SETTINGS_NAME, SETTINGS_SLEEP, SETTINGS_USE_BL, SETTINGS_USE_WL, SETTINGS_MAX_PER_DONGLE, "
    "SETTINGS_BL_TIMEOUT, SETTINGS_REJECT_RETRY, SETTINGS_IGNORE_RETRY, SETTINGS_PIN from "
    "SETTINGS;";
// The parameter names here must match the keys SetSettings passes to Set: the first six drop the
// SETTINGS_ prefix and the other seven keep it.
constexpr std::string_view quSetSettings =
    "update SETTINGS set SETTINGS_CONNECT_TIMEOUT = :CONNECT_TIMEOUT, SETTINGS_DELAY = :DELAY, "
    "SETTINGS_DISC_TIMEOUT = :DISC_TIMEOUT, SETTINGS_MAX_CONN = :MAX_CONN, "
    "SETTINGS_NAME = :NAME, SETTINGS_SLEEP = :SLEEP, SETTINGS_USE_BL = :SETTINGS_USE_BL, "
    "SETTINGS_USE_WL = :SETTINGS_USE_WL, SETTINGS_MAX_PER_DONGLE = :SETTINGS_MAX_PER_DONGLE, "
    "SETTINGS_BL_TIMEOUT = :SETTINGS_BL_TIMEOUT, SETTINGS_REJECT_RETRY = :SETTINGS_REJECT_RETRY, "
    "SETTINGS_IGNORE_RETRY = :SETTINGS_IGNORE_RETRY, SETTINGS_PIN = :SETTINGS_PIN;";

// A null column becomes an empty text, so the editor shows an empty box; a stored 30 becomes "30".
std::string NumberText(const Row& row, std::string_view column) {
  const std::optional<std::int64_t> number = row.Optional<std::int64_t>(column);
  return number ? std::to_string(*number) : std::string();
}

// SetSettings writes the switches only as 1 or 0, the two values GetSettings tells apart as on and
// off.
std::int64_t Flag(bool on) {
  return on ? 1 : 0;
}

}  // namespace

EditableSettings GetSettings(Transaction& transaction) {
  Statement statement(transaction, quGetSettings);
  return detail::ReadSettingsRow(statement, [](const Row& row) {
    // Comparing the optional to 1 is false for a null as well as for 0, so both list switches read
    // as off unless the column holds exactly 1.
    return EditableSettings{
        .ConnectTimeout = NumberText(row, "SETTINGS_CONNECT_TIMEOUT"),
        .Delay = NumberText(row, "SETTINGS_DELAY"),
        .DiscTimeout = NumberText(row, "SETTINGS_DISC_TIMEOUT"),
        .MaxConn = NumberText(row, "SETTINGS_MAX_CONN"),
        .Name = row.Optional<std::string>("SETTINGS_NAME").value_or(""),
        .Sleep = NumberText(row, "SETTINGS_SLEEP"),
        .UseBlackList = row.Optional<std::int16_t>("SETTINGS_USE_BL") == 1,
        .UseWhiteList = row.Optional<std::int16_t>("SETTINGS_USE_WL") == 1,
        .MaxPerDongle = NumberText(row, "SETTINGS_MAX_PER_DONGLE"),
        .BlTimeout = NumberText(row, "SETTINGS_BL_TIMEOUT"),
        .RejectRetry = NumberText(row, "SETTINGS_REJECT_RETRY"),
        .IgnoreRetry = NumberText(row, "SETTINGS_IGNORE_RETRY"),
        .Pin = row.Optional<std::string>("SETTINGS_PIN").value_or(""),
    };
  });
}

void SetSettings(Transaction& transaction, const EditableSettings& settings) {
  // The texts are bound as they stand, empty ones included, and the server converts them to
  // numbers. The temporary Statement lives until the end of the full expression, so the chained
  // Sets and the final Execute all act on it before it is destroyed.
  Statement(transaction, quSetSettings)
      .Set("CONNECT_TIMEOUT", settings.ConnectTimeout)
      .Set("DELAY", settings.Delay)
      .Set("DISC_TIMEOUT", settings.DiscTimeout)
      .Set("MAX_CONN", settings.MaxConn)
      .Set("NAME", settings.Name)
      .Set("SLEEP", settings.Sleep)
      .Set("SETTINGS_USE_BL", Flag(settings.UseBlackList))
      .Set("SETTINGS_USE_WL", Flag(settings.UseWhiteList))
      .Set("SETTINGS_MAX_PER_DONGLE", settings.MaxPerDongle)
      .Set("SETTINGS_BL_TIMEOUT", settings.BlTimeout)
      .Set("SETTINGS_REJECT_RETRY", settings.RejectRetry)
      .Set("SETTINGS_IGNORE_RETRY", settings.IgnoreRetry)
      .Set("SETTINGS_PIN", settings.Pin)
      .Execute();
}

}  // namespace olvenar::db
