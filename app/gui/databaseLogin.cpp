#include "databaseLogin.h"

#include <exception>

#include "campaignDatabase.h"
#include "messageBoxes.h"
#include "messageStrings.h"

namespace olvenar {

olvenar::db::ConnectionSettings LoginToConnection(const DatabaseLogin& login) {
  return {login.Server.toStdString(), login.Path.toStdString(), login.UserName.toStdString(),
          login.Password.toStdString()};
}

std::unique_ptr<olvenar::db::Connection> ConnectAtStartUp(
    AppSettings& settings, TStrings& strings, MessageBoxes& boxes,
    const std::function<bool()>& editSettings) {
  for (;;) {
    std::unique_ptr<olvenar::db::Connection> connection;
    try {
      connection =
          std::make_unique<olvenar::db::Connection>(LoginToConnection(settings.ReadLogin()));
    } catch (const std::exception&) {
      // The reason stays unshown: the operator is offered the settings instead.
    }
    // A database that cannot be readied says why: other settings would not help.
    if (connection) {
      PrepareCampaignDatabase(*connection);
      return connection;
    }
    if (!boxes.AskYesNo(nullptr, QMessageBox::Warning, strings.STR_CONFIG_DATABASE())) return {};
    if (!editSettings || !editSettings()) return {};
  }
}

}  // namespace olvenar
