// The campaign list of the main window: filling it, the editors' results, deleting, reports and
// campaigns made from dropped files.
#include <QFileInfo>
#include <QTreeWidget>

#include "core/qmbExceptions.h"
#include "dbCampaigns.h"
#include "dbError.h"
#include "dbTransaction.h"
#include "mainWindow.h"
#include "mainWindowDialogs.h"
#include "messageBoxes.h"
#include "messageStrings.h"
#include "vcard/qmbvCard.h"

namespace olvenar {

namespace {

// The campaign's database id is not a visible column; it is stored on the Name cell under kIdRole.
enum CampaignColumn { ccName, ccType, ccSchedule, ccEnabled };
constexpr int kIdRole = Qt::UserRole;

// Reads the id that AppendCampaign stored; an item without one gives 0.
std::int32_t CampaignIdOf(const QTreeWidgetItem& item) {
  return item.data(ccName, kIdRole).toInt();
}

// The note's lines, each followed by a line break, as the vCard editor's message box holds them.
QString NoteText(const std::vector<std::string>& lines) {
  // Example: lines {"Hi", "Call us"} give "Hi\nCall us\n", and no lines give an empty string.
  QString text;
  for (const std::string& line : lines)
    text += QString::fromStdString(line) + u'\n';
  return text;
}

}  // namespace

void TfmMain::RefreshCampaigns() {
  lvCampaigns_->clear();
  // The old rows go first so none are listed twice, and the query runs as a unit of work on the
  // window's transaction.
  const std::vector<olvenar::db::CampaignListEntry> campaigns = olvenar::db::InUnitOfWork(
      services_.Transaction, [this] { return olvenar::db::ListCampaigns(services_.Transaction); });
  // Painting is off while the rows are added, so the list repaints once.
  lvCampaigns_->setUpdatesEnabled(false);
  for (const olvenar::db::CampaignListEntry& campaign : campaigns) {
    // Only a stored Enabled of exactly 1 shows as Yes; any other value shows No.
    AppendCampaign({campaign.Id, QString::fromStdString(campaign.Name), campaign.Type,
                    campaign.Schedule, campaign.Enabled == 1});
  }
  lvCampaigns_->setUpdatesEnabled(true);
  UpdateActions();
}

QTreeWidgetItem* TfmMain::SelectedCampaign() const {
  const QList<QTreeWidgetItem*> selected = lvCampaigns_->selectedItems();
  return selected.isEmpty() ? nullptr : selected.front();
}

// Goes last: only a refresh sorts the list.
void TfmMain::AppendCampaign(const EditedCampaign& campaign) {
  // The row is parented to the list, so it is added last and the tree widget owns it.
  auto* item = new QTreeWidgetItem(lvCampaigns_, {campaign.Name, strings_.TypeText(campaign.Type),
                                                  strings_.ScheduleText(campaign.Schedule),
                                                  strings_.YesNoText(campaign.Enabled)});
  item->setData(ccName, kIdRole, campaign.Id);
}

void TfmMain::AddCampaign(CampaignType type, const CampaignPreset& preset) {
  if (const auto added = services_.Dialogs.AddCampaign(this, type, preset)) {
    EditedCampaign campaign = *added;
    // The row shows the type the command asked for, whatever Type the editor returned.
    campaign.Type = type;
    AppendCampaign(campaign);
  }
}

void TfmMain::RunWizard() {
  if (const auto added = services_.Dialogs.RunWizard(this)) AppendCampaign(*added);
}

void TfmMain::EditCampaign() {
  QTreeWidgetItem* item = SelectedCampaign();
  if (item == nullptr) return;
  // The Type cell names the editor; a language change refreshed it with the current texts.
  int type = -1;
  // Example: a Type cell equal to TypeText(ctVCard) selects the vCard editor, while text matching
  // none of the three leaves type at -1.
  for (int candidate : {ctFile, ctVCard, ctPromotion}) {
    if (item->text(ccType) == strings_.TypeText(candidate)) {
      type = candidate;
      break;
    }
  }
  if (type < 0) {
    services_.Boxes.ShowError(this, strings_.STR_UNSUPPORTED_CAMP_TYPE());
    return;
  }
  const auto edited =
      services_.Dialogs.EditCampaign(this, static_cast<CampaignType>(type), CampaignIdOf(*item));
  if (!edited) return;
  // Name, schedule and enabled take the editor's result; the Type cell is left as it was.
  item->setText(ccName, edited->Name);
  item->setText(ccSchedule, strings_.ScheduleText(edited->Schedule));
  item->setText(ccEnabled, strings_.YesNoText(edited->Enabled));
}

void TfmMain::DeleteCampaign() {
  QTreeWidgetItem* item = SelectedCampaign();
  if (item == nullptr) return;
  // Answering No, or closing the box, leaves the database and the list alone.
  if (!services_.Boxes.AskYesNo(this, QMessageBox::Question, strings_.STR_DELETE_CAMPAIGN()))
    return;
  try {
    olvenar::db::DeleteCampaign(services_.Transaction, CampaignIdOf(*item));
    // The row goes only after the database delete returned, so a refused delete keeps it listed.
    delete item;
  } catch (const olvenar::db::DatabaseError& error) {
    // A radio holds the campaign for its current cycle.
    if (QString::fromStdString(error.what()).toLower().contains(QStringLiteral("e_campaigns_busy")))
      services_.Boxes.ShowError(this, strings_.STR_CAMPAIGN_RUNNING());
    else
      ReportError(QString::fromStdString(error.what()));
  }
  // Commit runs after either outcome, before the command rules are rerun.
  services_.Transaction.Commit();
  UpdateActions();
}

void TfmMain::ShowCampaignReport(CampaignReport report) {
  // Nothing opens without a selection; the report gets the id and the displayed name.
  if (const QTreeWidgetItem* item = SelectedCampaign()) {
    services_.Dialogs.ShowCampaignReport(this, report, CampaignIdOf(*item), item->text(ccName));
  }
}

void TfmMain::HandleDroppedFiles(const QStringList& paths) {
  // Only the first path counts; an empty list or an empty first path does nothing.
  if (paths.isEmpty() || paths.front().isEmpty()) return;
  const QString path = paths.front();
  CampaignPreset preset;
  CampaignType type = ctFile;
  // The suffix is upper-cased, so "card.vcf" and "card.VCF" both match ".VCF"; a name without a
  // suffix gives "." and becomes a file campaign.
  if (QStringLiteral(".") + QFileInfo(path).suffix().toUpper() == QStringLiteral(".VCF")) {
    qmb::TqmbvCards cards;
    try {
      cards.LoadFromFile(path.toStdString());
    } catch (const qmb::qmbException& error) {
      ReportError(QString::fromStdString(error.what()));
      return;
    }
    // A file with no cards opens no editor; otherwise only the first card fills the preset.
    if (cards.Count() == 0) return;
    const qmb::TqmbvCard& card = cards.Items(0);
    preset.Company = QString::fromStdString(card.BusinessInfo.Company.Name);
    preset.Url = QString::fromStdString(card.ExplanatoryInfo.Url);
    preset.Phone = QString::fromStdString(card.TelecomInfo.Phone.Number);
    preset.Message = NoteText(card.ExplanatoryInfo.Note);
    type = ctVCard;
  } else {
    // Any other file is preset by its path.
    preset.FilePath = path;
  }
  AddCampaign(type, preset);
}

}  // namespace olvenar
