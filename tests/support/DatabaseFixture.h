// Fresh embedded databases for the tests, made once per test suite in a folder of their own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "dbConnection.h"
#include "dbCreateDatabase.h"
#include "dbError.h"
#include "dbTransaction.h"

namespace olvenar::testing {

using namespace db;

// A new folder under the system's temporary folder, removed with its contents.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The message of the DatabaseError the action raises, or "no error".
std::string MessageOf(const auto& action) {
  try {
    action();
  } catch (const DatabaseError& error) {
    return error.what();
  }
  return "no error";
}

inline ConnectionSettings LocalSettings(const std::filesystem::path& file) {
  return ConnectionSettings{"", file.string(), "SYSDBA", ""};
}

// The module's own test tables.
struct CoreSchema {
  static constexpr const char* kScript = OLVENAR_CORE_TEST_SCHEMA;
};
// The program's schema.
struct CampaignSchema {
  static constexpr const char* kScript = OLVENAR_SCHEMA_SCRIPT;
};

// Each test gets its own attachment and transaction on the suite's database; what a test does
// not commit is rolled back when it ends.
template <typename Schema>
class FreshDatabaseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<TempFolder>();
    CreateDatabase(Settings(), Schema::kScript);
  }
  // The engine deletes the file itself, so nothing of it stays open when a later suite's new
  // file gets the same inode.
  static void TearDownTestSuite() {
    Connection(Settings()).Drop();
    folder_.reset();
  }

  static ConnectionSettings Settings() { return LocalSettings(folder_->Path() / "test.fdb"); }

  Connection connection{Settings()};
  Transaction transaction{connection};

 private:
  static inline std::unique_ptr<TempFolder> folder_;
};

}  // namespace olvenar::testing
