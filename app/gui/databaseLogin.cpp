#include "databaseLogin.h"

#include <exception>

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
    try {
      return std::make_unique<olvenar::db::Connection>(LoginToConnection(settings.ReadLogin()));
    } catch (const std::exception&) {
      // The reason stays unshown: the operator is offered the settings instead.
    }
    if (!boxes.AskYesNo(nullptr, QMessageBox::Warning, strings.STR_CONFIG_DATABASE())) return {};
    if (!editSettings || !editSettings()) return {};
  }
}

}  // namespace olvenar
