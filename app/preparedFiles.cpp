/*
 * Tracks which file each phone address got from which radio, so files can be deleted per phone or
 * per radio; deleting removes the file, then its folder if now empty, then the entry.
 */
#include "preparedFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace olvenar {

namespace {

// A missing file, or a folder still holding other files, is no error.
void RemoveFileAndFolder(const QString& path) {
  if (path.isEmpty()) return;
  QFile::remove(path);
  QDir().rmdir(QFileInfo(path).path());
}

}  // namespace

void PreparedFiles::Add(const QString& address, const QString& path, int radio) {
  entries_.push_back({address, path, radio});
}

void PreparedFiles::DeleteDeviceFile(const QString& address) {
  const auto entry = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& candidate) {
    return candidate.Address.compare(address, Qt::CaseInsensitive) == 0;
  });
  if (entry == entries_.end()) return;
  RemoveFileAndFolder(entry->Path);
  entries_.erase(entry);
}

void PreparedFiles::DeleteRadioFiles(int radio) {
  // Each matching entry's file is removed inside the predicate, during the single erase pass.
  std::erase_if(entries_, [&](const Entry& entry) {
    if (entry.Radio != radio) return false;
    RemoveFileAndFolder(entry.Path);
    return true;
  });
}

}  // namespace olvenar
