// The Object Push client: an OBEX client preset for the Object Push service.
#pragma once

#include "obex/qmbOBEXClient.h"

namespace qmb {

class TqmbOPPClient : public TqmbCustomOBEXClient {
 public:
  // Object Push service class, no authentication, IrDA service "OBEX".
  TqmbOPPClient();

  using TqmbCustomOBEXClient::Abort;
  using TqmbCustomOBEXClient::Get;
  using TqmbCustomOBEXClient::Put;

  using TqmbCustomOBEXClient::OnOBEXGetComplete;
  using TqmbCustomOBEXClient::OnOBEXProgress;
  using TqmbCustomOBEXClient::OnOBEXPutComplete;
};

}  // namespace qmb
