// The texts the application shows, looked up by message key in the current language's section of
// the language file. A key missing from that section is added with its English default, so running
// in a new language leaves a complete file for a translator.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

#include "iniFile.h"
#include "messageKeys.h"

namespace olvenar {

inline constexpr auto kDefaultLanguage = u"English";

// The message with each "%s" filled by the next of values, in order; a "%s" left over stays.
QString FillIn(QString message, std::initializer_list<QString> values);

class TStrings {
 public:
  explicit TStrings(const QString& languageFilePath,
                    QString language = QString::fromUtf16(kDefaultLanguage));

  // The text of key in the current language, or defaultText when the file has none (which is then
  // written back). An empty key yields an empty text. A file that cannot be written is ignored.
  QString Translate(const QString& key, const QString& defaultText);

  // One accessor per message key, e.g. STR_CLOSE_APP().
#define OLVENAR_MESSAGE_ACCESSOR(key, text)                       \
  QString key() {                                                 \
    return Translate(QStringLiteral(#key), QStringLiteral(text)); \
  }
  OLVENAR_MESSAGE_KEYS(OLVENAR_MESSAGE_ACCESSOR)
#undef OLVENAR_MESSAGE_ACCESSOR

  // Campaign type 0 file, 1 vCard, 2 promotion; anything else is unknown.
  QString TypeText(int campaignType);
  // Schedule 0 continuous, 1 date and time, 2 days of the week; anything else is unknown.
  QString ScheduleText(int scheduleKind);
  QString YesNoText(bool yes);
  // Reads back a Yes/No cell: true only for the current "Yes" text exactly.
  bool IsYesText(const QString& text);

  const QString& Language() const {
    return language_;
  }
  // The languages the file offers, in file order.
  QStringList Languages() const {
    return file_.Sections();
  }

  // Switches the language; a different name fires OnLanguageChanged so the main window can refresh
  // the texts it shows. The same name does nothing.
  void SetLanguage(const QString& name);
  std::function<void()> OnLanguageChanged;

 private:
  IniFile file_;
  QString language_;
};

}  // namespace olvenar
