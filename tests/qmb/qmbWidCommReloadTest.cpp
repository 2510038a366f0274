// The loader reloads the WidComm stack after it went away, once nothing of the library uses it.
#include <gtest/gtest.h>

#include "StackFixture.h"
#include "core/qmbErrors.h"
#include "stack/qmbAuthenticator.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

using Journal = std::vector<std::string>;

class WidCommReloadTest : public StackFixture {};

TEST_F(WidCommReloadTest, AnOpenAuthenticatorHoldsTheReloadUntilItCloses) {
  auto widComm = Load(baWidComm);
  TqmbAuthenticator authenticator;
  authenticator.SetRadio(&radio);
  ASSERT_EQ(authenticator.Open(), QMB_SUCCESS);
  authenticator.Close();
  loop.runUntilIdle();
  EXPECT_EQ(journal, Journal{"WidComm open"}) << "a stack that is there is not reloaded";

  ASSERT_EQ(authenticator.Open(), QMB_SUCCESS);
  widComm->Announce(false);
  loop.runUntilIdle();
  // The change broadcast closes the authenticator of the lost stack, the last user.
  EXPECT_FALSE(authenticator.Active());
  EXPECT_EQ(journal, (Journal{"WidComm open", "WidComm close", "WidComm open"}));
  EXPECT_FALSE(qmbStackAvailable(baWidComm));
}

TEST_F(WidCommReloadTest, OtherStacksNeitherCountNorReload) {
  auto microsoft = Load(baMicrosoft);
  TqmbAuthenticator authenticator;
  authenticator.SetRadio(&radio);
  ASSERT_EQ(authenticator.Open(), QMB_SUCCESS);
  microsoft->Announce(false);
  loop.runUntilIdle();
  EXPECT_FALSE(authenticator.Active());
  EXPECT_EQ(journal, Journal{"Microsoft open"});
}

}  // namespace
}  // namespace olvenar::testing
