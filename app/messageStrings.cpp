/*
 * Turns message keys into shown texts through the language file: every generated accessor calls
 * Translate, which reads the current language's section and writes the English default back when
 * the entry is empty or absent. SetLanguage only changes which section later calls read.
 */
#include "messageStrings.h"

#include <utility>

namespace olvenar {

QString FillIn(QString message, std::initializer_list<QString> values) {
  qsizetype from = 0;
  for (const QString& value : values) {
    const qsizetype at = message.indexOf(QStringLiteral("%s"), from);
    if (at < 0) break;
    message.replace(at, 2, value);
    // The search resumes after the inserted value, so a value holding "%s" is never refilled: "A
    // %s B %s" with "x%s", "y" gives "A x%s B y".
    from = at + value.size();
  }
  return message;
}

TStrings::TStrings(const QString& languageFilePath, QString language)
    : file_(languageFilePath), language_(std::move(language)) {}

QString TStrings::Translate(const QString& key, const QString& defaultText) {
  if (key.isEmpty()) return {};
  const QString value = file_.Value(language_, key);
  // An entry that exists but is empty counts as missing and is overwritten with the default.
  if (!value.isEmpty()) return value;
  // Failing to write back only costs the translator an entry; the default still shows.
  file_.SetValue(language_, key, defaultText);
  return defaultText;
}

QString TStrings::TypeText(int campaignType) {
  switch (campaignType) {
    case 0:
      return STR_TYPE_FILE();
    case 1:
      return STR_TEXT();
    case 2:
      return STR_PROMO();
    default:
      return STR_TYPE_UNKNOWN();
  }
}

QString TStrings::ScheduleText(int scheduleKind) {
  switch (scheduleKind) {
    case 0:
      return STR_SCHED_CONT();
    case 1:
      return STR_SCHED_TIME();
    case 2:
      return STR_SCHED_DAYS();
    default:
      return STR_SCHED_UNKNWON();
  }
}

QString TStrings::YesNoText(bool yes) {
  return yes ? STR_YES() : STR_NO();
}

bool TStrings::IsYesText(const QString& text) {
  return text == STR_YES();
}

void TStrings::SetLanguage(const QString& name) {
  if (name == language_) return;
  language_ = name;
  if (OnLanguageChanged) OnLanguageChanged();
}

}  // namespace olvenar
