// Where the prepared content of each radio and phone is written.
#pragma once

#include <QString>

namespace olvenar {

inline constexpr int kRadioCount = 4;

// "<data folder>/Olvenar/<radio>/", ending with the separator.
QString RadioWorkFolder(int radio);
// Creates the Olvenar folder and every radio folder that is missing; false when one could not be
// made.
bool CreateRadioWorkFolders();
// A name that stays inside the folder it is written to: not empty, no folder, not "." or "..".
bool IsPlainFileName(const QString& name);
// The address text without its ":", "(" and ")": "(00:1A:2B:3C:4D:5E)" gives "001A2B3C4D5E".
QString DeviceFolderName(const QString& address);
// RadioWorkFolder + DeviceFolderName + "/" + file name. The file name comes from the database:
// one that would leave the phone's folder raises ContentError.
QString PreparedFilePath(int radio, const QString& address, const QString& fileName);

}  // namespace olvenar
