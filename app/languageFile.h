// The user's copy of the language file, seeded from the installed one so translations can be
// edited and extended without write access to the program's folder.
#pragma once

#include <QString>

namespace olvenar {

inline constexpr auto kLanguageFileName = u"langs.dat";

// The installed language file: share/olvenar next to the program's bin folder, or the source
// tree's copy when the program runs from its build folder.
QString InstalledLanguageFile();

// dataFolder/langs.dat; when it does not exist yet, the folder is created and seed copied there.
// A failed copy is not an error: the first written text creates the file.
QString PrepareLanguageFile(const QString& dataFolder, const QString& seed);

}  // namespace olvenar
