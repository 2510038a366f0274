/*
 * Offers three schedule kinds in a combo box whose index picks the page of a stacked widget: a
 * fixed label, the date-and-time pickers or the days-of-week pickers. SetDefaults and Load fill
 * both pickers before choosing the kind. Store writes both pickers' columns next to the chosen
 * index, so a record keeps the values of kinds not in use.
 */
#include "schedulePanel.h"

#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "namedWidget.h"
#include "scheduleFields.h"

namespace olvenar {

TSchedulePanel::TSchedulePanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("paSchedule"));
  cbSchedule = Named<QComboBox>(this, "cbSchedule");
  cbSchedule->addItems({QStringLiteral("Continuous"), QStringLiteral("Date & Time"),
                        QStringLiteral("Days of Week")});
  pcSchedule = Named<QStackedWidget>(this, "pcSchedule");
  laContinuous = Named<QLabel>(pcSchedule, "laContinuous",
                               QStringLiteral("This Campaign will run continuously"));
  laContinuous->setAlignment(Qt::AlignCenter);
  DateTime = new TScheduleDateTime(pcSchedule);
  Days = new TScheduleDays(pcSchedule);
  // The pages go in the same order as the combo items, because the combo index is passed straight
  // to setCurrentIndex: 0 is the continuous label, 1 date and time, 2 days.
  pcSchedule->addWidget(laContinuous);
  pcSchedule->addWidget(DateTime);
  pcSchedule->addWidget(Days);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Named<QLabel>(this, "laSchedule", QStringLiteral("Schedule:")));
  layout->addWidget(cbSchedule);
  layout->addWidget(pcSchedule);
  connect(cbSchedule, &QComboBox::currentIndexChanged, pcSchedule,
          &QStackedWidget::setCurrentIndex);
}

void TSchedulePanel::SetDefaults(const QDateTime& now) {
  DateTime->SetDefaults(now);
  Days->SetDefaults(now);
  cbSchedule->setCurrentIndex(0);
}

void TSchedulePanel::Load(const olvenar::db::CampaignRecord& campaign) {
  DateTime->Load(campaign);
  Days->Load(campaign);
  // A stored kind outside the combo's range, such as -1 or 5, shows as continuous (0).
  cbSchedule->setCurrentIndex(
      campaign.Schedule >= 0 && campaign.Schedule < cbSchedule->count() ? campaign.Schedule : 0);
}

void TSchedulePanel::Store(olvenar::db::CampaignRecord& campaign) const {
  campaign.Schedule = static_cast<std::int16_t>(Schedule());
  DateTime->Store(campaign);
  Days->Store(campaign);
}

int TSchedulePanel::Schedule() const {
  return cbSchedule->currentIndex();
}

}  // namespace olvenar
