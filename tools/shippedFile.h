// Where a program finds the files the project ships beside it (language file, schema script, demo
// scenario): installed below share/olvenar next to the program's bin folder, or in the source tree
// when the program runs from its build folder.
#pragma once

#include <filesystem>
#include <string_view>

namespace olvenar {

// "<programFolder>/../share/olvenar/<fileName>" when that file exists, else sourceCopy.
std::filesystem::path ShippedFileBeside(const std::filesystem::path& programFolder,
                                        std::string_view fileName,
                                        const std::filesystem::path& sourceCopy);

// The same beside the running program.
std::filesystem::path ShippedFile(std::string_view fileName,
                                  const std::filesystem::path& sourceCopy);

}  // namespace olvenar
