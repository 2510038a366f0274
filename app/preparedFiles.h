// The files prepared for phones and not yet removed, shared by all radios.
#pragma once

#include <QString>
#include <vector>

namespace olvenar {

class PreparedFiles {
 public:
  struct Entry {
    QString Address;
    QString Path;
    int Radio = 0;
  };

  void Add(const QString& address, const QString& path, int radio);
  // Removes the file (and its phone folder, when empty) of the first entry with that address,
  // compared case-insensitively, and the entry.
  void DeleteDeviceFile(const QString& address);
  // Removes every file and entry the radio prepared.
  void DeleteRadioFiles(int radio);
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

}  // namespace olvenar
