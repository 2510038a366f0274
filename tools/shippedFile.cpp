/*
 * Finds a shipped data file: first in share/olvenar one level above the running program's folder,
 * else at the given source-tree copy.
 */
#include "shippedFile.h"

#include <system_error>

namespace olvenar {

std::filesystem::path ShippedFileBeside(const std::filesystem::path& programFolder,
                                        std::string_view fileName,
                                        const std::filesystem::path& sourceCopy) {
  const std::filesystem::path installed =
      (programFolder / ".." / "share" / "olvenar" / fileName).lexically_normal();
  std::error_code error;
  // A failed check counts as absent and returns the fallback instead of throwing.
  return std::filesystem::is_regular_file(installed, error) ? installed : sourceCopy;
}

std::filesystem::path ShippedFile(std::string_view fileName,
                                  const std::filesystem::path& sourceCopy) {
  std::error_code error;
  // When the link cannot be read, the source copy is used.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return sourceCopy;
  return ShippedFileBeside(program.parent_path(), fileName, sourceCopy);
}

}  // namespace olvenar
