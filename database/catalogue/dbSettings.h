// The settings editor's read and write of the whole SETTINGS row.
#pragma once

#include <string>

#include "dbTransaction.h"

namespace olvenar::db {

// The row as the editor's boxes hold it: numbers as texts (a null as an empty text), which the
// server converts back on SetSettings, refusing what is not a small integer.
struct EditableSettings {
  std::string ConnectTimeout;
  std::string Delay;
  std::string DiscTimeout;
  std::string MaxConn;
  std::string Name;
  std::string Sleep;
  bool UseBlackList = false;  // the column is 1
  bool UseWhiteList = false;
  std::string MaxPerDongle;
  std::string BlTimeout;
  std::string RejectRetry;
  std::string IgnoreRetry;
  std::string Pin;
};

// quGetSettings of the settings editor; a SETTINGS table without a row raises DatabaseError.
EditableSettings GetSettings(Transaction& transaction);
// quSetSettings: all thirteen columns, the list switches as 1 or 0.
void SetSettings(Transaction& transaction, const EditableSettings& settings);

}  // namespace olvenar::db
