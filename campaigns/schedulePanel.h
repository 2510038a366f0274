// The schedule every campaign editor carries: a drop-down of the three kinds over the pickers of
// the chosen kind.
#pragma once

#include <QDateTime>
#include <QWidget>

#include "dbCampaigns.h"

class QComboBox;
class QLabel;
class QStackedWidget;

namespace olvenar {

class TScheduleDateTime;
class TScheduleDays;

class TSchedulePanel : public QWidget {
 public:
  explicit TSchedulePanel(QWidget* parent);

  // Continuous, with the pickers of the other kinds at their defaults.
  void SetDefaults(const QDateTime& now);
  // Every kind's pickers from the row, then the page of its kind.
  void Load(const olvenar::db::CampaignRecord& campaign);
  // Every kind's columns, whichever kind is chosen.
  void Store(olvenar::db::CampaignRecord& campaign) const;
  // 0 continuous, 1 date and time, 2 days of the week.
  int Schedule() const;

  QComboBox* cbSchedule = nullptr;
  QStackedWidget* pcSchedule = nullptr;
  QLabel* laContinuous = nullptr;
  TScheduleDateTime* DateTime = nullptr;
  TScheduleDays* Days = nullptr;
};

}  // namespace olvenar
