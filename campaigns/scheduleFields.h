// The pickers of a campaign's schedule, kept in step with each other as the operator changes them:
// an end never lies before its start, and a daily window the operator touched never spans
// midnight.
#pragma once

#include <QDateTime>
#include <QWidget>
#include <array>

#include "dbCampaigns.h"

class QCheckBox;
class QDateEdit;
class QTimeEdit;

namespace olvenar {

// Schedule kind 1: from the start date and time to the end date and time.
class TScheduleDateTime : public QWidget {
 public:
  explicit TScheduleDateTime(QWidget* parent);

  // Today at now until tomorrow at the same time.
  void SetDefaults(const QDateTime& now);
  void Load(const olvenar::db::CampaignRecord& campaign);
  void Store(olvenar::db::CampaignRecord& campaign) const;

  QDateEdit* dtpStartDate = nullptr;
  QTimeEdit* dtpStartTime = nullptr;
  QDateEdit* dtpEndDate = nullptr;
  QTimeEdit* dtpEndTime = nullptr;

 private:
  void StartDateChanged();
  void EndDateChanged();
  // On one day, the end time is not earlier than the start time.
  void KeepTimesInOrder();
};

// Schedule kind 2: the ticked days, each from the daily start to the daily end.
class TScheduleDays : public QWidget {
 public:
  explicit TScheduleDays(QWidget* parent);

  // Every day ticked, from now until an hour later.
  void SetDefaults(const QDateTime& now);
  void Load(const olvenar::db::CampaignRecord& campaign);
  void Store(olvenar::db::CampaignRecord& campaign) const;
  void SetAllDays(bool ticked);

  std::array<QCheckBox*, 7> Days{};  // cbMonday .. cbSunday
  QTimeEdit* dtpStart = nullptr;
  QTimeEdit* dtpEnd = nullptr;

 private:
  void KeepWindowInOrder();
};

// Between the pickers and the database's columns.
olvenar::db::Date ToDbDate(QDate date);
olvenar::db::Time ToDbTime(QTime time);
QDate FromDbDate(const olvenar::db::Date& date);
QTime FromDbTime(olvenar::db::Time time);

}  // namespace olvenar
