/*
 * Mirrors the in-memory list of unbooked push outcomes to a JSON array file. The constructor loads
 * it once; Add and Remove change the deque first, then Save rewrites the whole array, or deletes
 * the file when the list is empty, and returns any file error as text.
 */
#include "outcomeJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <utility>

namespace olvenar {

namespace {

QJsonObject ToJson(const UnbookedOutcome& outcome) {
  return {{QStringLiteral("database"), QString::fromStdString(outcome.Database)},
          {QStringLiteral("mac"), QString::fromStdString(outcome.Mac)},
          {QStringLiteral("campaign"), outcome.CampaignId},
          {QStringLiteral("result"), outcome.Result},
          {QStringLiteral("dongle"), QString::fromStdString(outcome.Dongle)}};
}

// Missing or mistyped fields read as empty strings or 0 instead of failing the load.
UnbookedOutcome FromJson(const QJsonObject& json) {
  return {json.value(QStringLiteral("database")).toString().toStdString(),
          json.value(QStringLiteral("mac")).toString().toStdString(),
          json.value(QStringLiteral("campaign")).toInt(),
          static_cast<std::int16_t>(json.value(QStringLiteral("result")).toInt()),
          json.value(QStringLiteral("dongle")).toString().toStdString()};
}

}  // namespace

QString OutcomeJournalPath() {
  QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
  if (stateHome.isEmpty()) stateHome = QDir::homePath() + QStringLiteral("/.local/state");
  return stateHome + QStringLiteral("/Olvenar/unbooked-outcomes.json");
}

OutcomeJournal::OutcomeJournal(QString path) : path_(std::move(path)) {
  QFile file(path_);
  if (!file.exists()) return;
  QJsonParseError error{};
  // A file that cannot be opened gives a null document, which is not an array and so is moved
  // aside below, just like bad JSON or a top-level object.
  const QJsonDocument document = file.open(QIODevice::ReadOnly)
                                     ? QJsonDocument::fromJson(file.readAll(), &error)
                                     : QJsonDocument();
  file.close();
  if (document.isArray()) {
    for (const QJsonValue& entry : document.array())
      entries_.push_back(FromJson(entry.toObject()));
    return;
  }
  // The old aside file is removed first because QFile::rename does not overwrite an existing
  // target.
  const QString aside = path_ + QStringLiteral(".unreadable");
  QFile::remove(aside);
  QFile::rename(path_, aside);
  // The open error is reported when there is one, otherwise the JSON parse error.
  loadError_ =
      QStringLiteral(
          "The journal of unbooked push outcomes %1 could not be read (%2); "
          "it was moved to %3.")
          .arg(path_,
               file.error() != QFileDevice::NoError ? file.errorString() : error.errorString(),
               aside);
}

QString OutcomeJournal::Add(const UnbookedOutcome& outcome) {
  entries_.push_back(outcome);
  return Save();
}

QString OutcomeJournal::Remove(std::size_t index) {
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
  return Save();
}

QString OutcomeJournal::Save() const {
  if (entries_.empty()) {
    // An empty list means no file; a file already absent counts as success.
    if (!QFile::exists(path_) || QFile::remove(path_)) return {};
    return QStringLiteral("Cannot remove %1.").arg(path_);
  }
  QJsonArray list;
  for (const UnbookedOutcome& outcome : entries_)
    list.append(ToJson(outcome));
  QSaveFile file(path_);
  // QSaveFile replaces the journal only on commit, so a failure at any step keeps the previous
  // file; the folder is created first as it may not exist yet.
  const bool saved = QDir().mkpath(QFileInfo(path_).path()) && file.open(QIODevice::WriteOnly) &&
                     file.write(QJsonDocument(list).toJson()) >= 0 && file.commit();
  if (saved) return {};
  return QStringLiteral(
             "Cannot write %1 (%2): the unbooked push outcomes are kept in memory "
             "only.")
      .arg(path_, file.errorString());
}

}  // namespace olvenar
