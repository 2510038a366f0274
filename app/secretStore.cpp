/*
 * Keeps named secrets either in the desktop keyring through QtKeychain jobs, each run to its end
 * in a local event loop, or in a file of percent-encoded name=value lines that is rewritten whole
 * on every Write. OpenSecretStore chooses between them by reading an entry that is never written.
 * Any error other than no backend, not implemented or an unknown failure counts as an answering
 * service. The file store reads the file on every call and holds nothing but its path.
 */
#include "secretStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <qt6keychain/keychain.h>
#include <QByteArray>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QStandardPaths>
#include <cerrno>
#include <utility>

namespace olvenar {

namespace {

const QString kServiceName = QStringLiteral("Olvenar");

// Starts the job and waits for its end; a job that ends inside start() needs no loop.
void RunToEnd(QKeychain::Job& job) {
  QEventLoop loop;
  bool finished = false;
  // The connection is made before start, so a finished signal sent from inside start is still
  // seen. The flag then skips exec, which would otherwise wait for a quit that has already
  // happened.
  QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  job.start();
  if (!finished) loop.exec();
}

// The service is there unless the job says there is none or it failed without a reason we know.
bool IsServiceAnswer(QKeychain::Error error) {
  // A missing entry, or a refused access, still proves that a service is there.
  return error != QKeychain::NoBackendAvailable && error != QKeychain::NotImplemented &&
         error != QKeychain::OtherError;
}

QByteArray Encode(const QString& text) {
  // The first set of characters stays as it is. '=' and '#' are always encoded, so the first '='
  // of a line splits name from value and no encoded name can start a comment line.
  return text.toUtf8().toPercentEncoding("/@:+!$*()[]{}~-_.", "=%#");
}

QString Decode(const QByteArray& bytes) {
  return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

using Entries = QList<QPair<QString, QString>>;

Entries ReadEntries(const QString& path) {
  Entries entries;
  QFile file(path);
  // A missing or unreadable file reads as no entries, so the next Write makes it anew.
  if (!file.open(QIODevice::ReadOnly)) return entries;
  const QList<QByteArray> lines = file.readAll().split('\n');
  for (const QByteArray& rawLine : lines) {
    const QByteArray line = rawLine.trimmed();
    const qsizetype equals = line.indexOf('=');
    // An equals sign at position 0 or below drops lines with no '=' and lines with an empty name,
    // while empty values are kept. Duplicate names are all kept, and Read returns the first of
    // them.
    if (line.isEmpty() || line.startsWith('#') || equals <= 0) continue;
    entries.append({Decode(line.left(equals)), Decode(line.mid(equals + 1))});
  }
  return entries;
}

bool WriteAll(int fd, const QByteArray& bytes) {
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    // A partial write moves the pointer on, and a write interrupted by a signal is retried.
    const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= written;
  }
  return true;
}

// A new file made 0600 from the start, then renamed over the old one.
bool WriteEntries(const QString& path, const Entries& entries) {
  const QFileInfo info(path);
  if (!QDir().mkpath(info.absolutePath())) return false;
  QByteArray text;
  for (const auto& [name, value] : entries)
    text += Encode(name) + '=' + Encode(value) + '\n';

  const QByteArray finalName = QFile::encodeName(info.absoluteFilePath());
  const QByteArray tempName = finalName + ".new";
  ::unlink(tempName.constData());  // a leftover of an interrupted write
  const int fd =
      ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // fsync runs before the rename, so the renamed file already has its bytes on disk.
  const bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
  // close always runs first, even after a failed write, and the rename happens only when
  // everything before it succeeded.
  if (::close(fd) != 0 || !ok || ::rename(tempName.constData(), finalName.constData()) != 0) {
    ::unlink(tempName.constData());
    return false;
  }
  return true;
}

}  // namespace

std::optional<QString> KeychainSecretStore::Read(const QString& name) {
  QKeychain::ReadPasswordJob job(kServiceName);
  // The job lives on the stack, so it must not delete itself once finished.
  job.setAutoDelete(false);
  job.setKey(name);
  RunToEnd(job);
  // Every error, a missing entry among them, reads as no secret.
  if (job.error() != QKeychain::NoError) return std::nullopt;
  return job.textData();
}

bool KeychainSecretStore::Write(const QString& name, const QString& value) {
  QKeychain::WritePasswordJob job(kServiceName);
  job.setAutoDelete(false);
  job.setKey(name);
  job.setTextData(value);
  RunToEnd(job);
  return job.error() == QKeychain::NoError;
}

QString KeychainSecretStore::Where() const {
  return QStringLiteral("Passwords are kept in your desktop keyring.");
}

bool KeychainSecretStore::ServiceAnswers() {
  QKeychain::ReadPasswordJob job(kServiceName);
  job.setAutoDelete(false);
  // A key nobody writes, so a working service answers with entry-not-found.
  job.setKey(QStringLiteral("Probe/NoSuchEntry"));
  RunToEnd(job);
  return IsServiceAnswer(job.error());
}

CredentialsFileStore::CredentialsFileStore(QString path) : path_(std::move(path)) {}

QString CredentialsFileStore::DefaultPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/Olvenar/credentials");
}

std::optional<QString> CredentialsFileStore::Read(const QString& name) {
  for (const auto& [entryName, value] : ReadEntries(path_))
    if (entryName == name) return value;
  return std::nullopt;
}

bool CredentialsFileStore::Write(const QString& name, const QString& value) {
  Entries entries = ReadEntries(path_);
  bool replaced = false;
  // Every entry with the name gets the new value, not only the first.
  for (auto& entry : entries) {
    if (entry.first == name) {
      entry.second = value;
      replaced = true;
    }
  }
  // A new name goes to the end, and the other entries keep their order.
  if (!replaced) entries.append({name, value});
  return WriteEntries(path_, entries);
}

QString CredentialsFileStore::Where() const {
  return QStringLiteral(
             "No keyring service is running: passwords are kept in the file %1, "
             "which only you can read.")
      .arg(QDir::toNativeSeparators(path_));
}

std::unique_ptr<SecretStore> OpenSecretStore() {
  // Each call probes the keyring again.
  if (KeychainSecretStore::ServiceAnswers()) return std::make_unique<KeychainSecretStore>();
  return std::make_unique<CredentialsFileStore>();
}

}  // namespace olvenar
