/*
 * Checks qmbErrorText over a table of codes. 0 gives an empty string and codes with a table entry
 * give their text. Codes without an entry, such as 6, 15, 138 and -1, give "Unknown error".
 */
#include <gtest/gtest.h>

#include "core/qmbErrors.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

// Code 199 has its own entry, "Unknown", which differs from the fallback text.
TEST(qmbErrorText, GivesTheTableTextEmptyForSuccessAndUnknownErrorOtherwise) {
  const struct {
    std::int32_t code;
    const char* text;
  } cases[] = {
      {0, ""},
      {6, "Unknown error"},
      {15, "Unknown error"},
      {138, "Unknown error"},
      {-1, "Unknown error"},
      {1, "Out of system resources."},
      {11, "The other instance of the TqmbAPI exists end loaded."},
      {44, "Specified service was not found."},
      {47, "Connection was terminated by user."},
      {108, "Multiple choises."},
      {127, "Requiested entity too large."},
      {137, "Database locked."},
      {199, "Unknown"},
      {201, "Authenticator is unable to register call back function."},
      {404, "File name is not valid or file is not available."},
      {602, "Another instance of the qmbWiFiManager already exists and active."},
      {801, "Wiimote device is already installed."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qmbErrorText(c.code), c.text) << "code " << c.code;
}

}  // namespace
}  // namespace olvenar::testing
