/*
 * Makes a uniquely named folder under the system temporary folder and removes it, with everything
 * in it, on destruction.
 */
#include "DatabaseFixture.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>

namespace olvenar::testing {

using namespace db;

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "olvenar-db-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("Cannot make a temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace olvenar::testing
