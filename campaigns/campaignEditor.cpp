/*
 * Base dialog of the campaign editors. It builds the shared widgets, fills them from a stored row
 * through the LoadContent hook, and saves through its own transaction. On OK it checks the name
 * and file name, then builds the row: common fields, then schedule, then the subclass's
 * StoreContent. It adds the row when campaignId_ is 0 and updates it otherwise, then commits.
 * Cancel asks first and rolls back. Subclasses must create their widgets, call Localize last and
 * supply the three content hooks.
 */
#include "campaignEditor.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

#include "contentFolders.h"
#include "localizeForm.h"
#include "messageBoxes.h"
#include "messageStrings.h"
#include "namedWidget.h"
#include "schedulePanel.h"

namespace olvenar {

// The transaction opens on the shared connection here and lives as long as the dialog.
// LoadCampaign reads through it and SaveCampaign writes and commits through it.
TCampaignEditor::TCampaignEditor(const CampaignWindowServices& services, CampaignType type,
                                 const char* formName, const QString& caption, const QString& title,
                                 QWidget* parent)
    : QDialog(parent), services_(services), transaction_(services.Connection), type_(type) {
  setObjectName(QLatin1String(formName));
  setWindowTitle(caption);
  laTitle = Named<QLabel>(this, "laTitle", title);
  QFont heading = laTitle->font();
  heading.setBold(true);
  // The title font is 1.3 times the default: a 9 pt font becomes 11.7 pt.
  heading.setPointSizeF(heading.pointSizeF() * 1.3);
  laTitle->setFont(heading);
  laName = Named<QLabel>(this, "laName", QStringLiteral("Campaign name:"));
  edName = Named<QLineEdit>(this, "edName");
  laName->setBuddy(edName);
  cbEnabled = Named<QCheckBox>(this, "cbEnabled", QStringLiteral("Enabled"));
  paSchedule = new TSchedulePanel(this);
  btOK = Named<QPushButton>(this, "btOK", QStringLiteral("OK"));
  btOK->setDefault(true);
  btCancel = Named<QPushButton>(this, "btCancel", QStringLiteral("Cancel"));
  btCancel->setAutoDefault(false);
  connect(btOK, &QPushButton::clicked, this, &TCampaignEditor::OKClick);
  // Cancel goes through the overridden reject, so it asks just as Escape does.
  connect(btCancel, &QPushButton::clicked, this, &TCampaignEditor::reject);
}

void TCampaignEditor::Localize() {
  LocalizeForm(this, services_.Strings);
  edName->setText(QStringLiteral("New campaign"));
  cbEnabled->setChecked(true);
  paSchedule->SetDefaults(QDateTime::currentDateTime());
}

// campaignId_ is set last. If reading the content or the schedule raises, the id stays 0 and a
// later OK adds a new campaign instead of updating this one.
void TCampaignEditor::LoadCampaign(std::int32_t id) {
  const std::optional<olvenar::db::CampaignRecord> campaign =
      olvenar::db::GetCampaign(transaction_, id);
  if (!campaign) return;
  LoadContent(*campaign);
  edName->setText(QString::fromStdString(campaign->Name));
  cbEnabled->setChecked(campaign->Enabled == 1);
  paSchedule->Load(*campaign);
  campaignId_ = id;
}

QHBoxLayout* TCampaignEditor::OKCancelRow() {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btOK);
  buttons->addWidget(btCancel);
  return buttons;
}

// StoreContent runs last and is the step that may raise. SaveCampaign catches that, shows the
// text, and keeps the dialog open.
olvenar::db::CampaignRecord TCampaignEditor::Record() {
  olvenar::db::CampaignRecord campaign;
  campaign.Name = edName->text().toStdString();
  campaign.Type = type_;
  campaign.Enabled = cbEnabled->isChecked() ? 1 : 0;
  campaign.FileName = PushedFileName().toStdString();
  paSchedule->Store(campaign);
  StoreContent(campaign);
  return campaign;
}

bool TCampaignEditor::SaveCampaign() {
  TStrings& strings = services_.Strings;
  // The empty-name check comes before the file name check, so only the first problem is reported.
  if (edName->text().isEmpty()) {
    services_.Boxes.ShowError(this, strings.STR_CAMPAIGN_NAME());
    return false;
  }
  // The sender refuses a name that would leave the phone's folder, so it is not stored either.
  if (!IsPlainFileName(PushedFileName())) {
    services_.Boxes.ShowError(this, strings.STR_FILE_NAME());
    return false;
  }
  olvenar::db::CampaignRecord campaign;
  try {
    campaign = Record();
  } catch (const std::exception& error) {
    services_.Boxes.ShowError(this, QString::fromStdString(error.what()));
    return false;
  }
  // Decided before the write, so the error text matches the attempted action even when the add
  // fails.
  const bool adding = campaignId_ == 0;
  try {
    if (adding) {
      const std::int32_t id = olvenar::db::AddCampaign(transaction_, campaign);
      transaction_.Commit();
      // The new id is kept only after the commit succeeds. A failed add leaves 0, so the next OK
      // tries to add again.
      campaignId_ = id;
    } else {
      olvenar::db::UpdateCampaign(transaction_, campaignId_, campaign);
      transaction_.Commit();
    }
  } catch (const std::exception&) {
    // What the database said helps nobody at this window: the fields are what to look at.
    services_.Boxes.ShowError(
        this, adding ? strings.STR_UNABLE_ADD_CMPAIGN() : strings.STR_UNABLE_UPD_CMPAIGN());
    return false;
  }
  return true;
}

// Built from the widgets, not reread from the database. After a successful save they match what
// was stored.
EditedCampaign TCampaignEditor::Edited() const {
  return {campaignId_, edName->text(), type_, paSchedule->Schedule(), cbEnabled->isChecked()};
}

void TCampaignEditor::OKClick() {
  // The dialog closes only on a successful save; otherwise it stays open for correction.
  if (SaveCampaign()) accept();
}

void TCampaignEditor::reject() {
  // Answering no keeps the dialog open and leaves the transaction untouched.
  if (!services_.Boxes.AskYesNo(this, QMessageBox::Warning,
                                services_.Strings.STR_DISCARD_CHANGES()))
    return;
  // Rolls back whatever the transaction holds uncommitted before the dialog closes.
  transaction_.Rollback();
  QDialog::reject();
}

}  // namespace olvenar
