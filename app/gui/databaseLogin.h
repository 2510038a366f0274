// Connecting to the campaign database at start-up, asking for new settings while it fails.
#pragma once

#include <functional>
#include <memory>

#include "appSettings.h"
#include "dbConnection.h"

namespace olvenar {

class MessageBoxes;
class TStrings;

olvenar::db::ConnectionSettings LoginToConnection(const DatabaseLogin& login);

// Opens the database the settings name. While that fails (the reason is not shown) the operator is
// asked whether to configure the connection; Yes runs editSettings (the settings window, true
// when it closed with OK) and tries again. Null when the operator declines or cancels. The opened
// database is prepared for the run (PrepareCampaignDatabase), whose DatabaseError is raised on.
std::unique_ptr<olvenar::db::Connection> ConnectAtStartUp(
    AppSettings& settings, TStrings& strings, MessageBoxes& boxes,
    const std::function<bool()>& editSettings);

}  // namespace olvenar
