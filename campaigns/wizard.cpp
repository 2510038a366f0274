/*
 * Walks the operator through a new campaign on a stack of ten pages: name and enabled state,
 * schedule kind with its pickers, content type with the file, vCard or promotion fields, and a
 * closing page. The Create methods append pages in Page enum order, so each page's stack index
 * equals its enum value; ShowPage, NextClick and BackClick rely on this. Navigation skips pages
 * that the ticked schedule kind and content type make irrelevant. Finish validates the input,
 * builds the record with Record and adds it in one committed transaction, keeping the new id for
 * CampaignId and Edited.
 */
#include "wizard.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "contentFolders.h"
#include "fileCamp.h"
#include "localizeForm.h"
#include "messageBoxes.h"
#include "messageStrings.h"
#include "namedWidget.h"
#include "promotionPreview.h"
#include "scheduleFields.h"
#include "sendAsName.h"
#include "textCamp.h"

namespace olvenar {

namespace {

// Appends a caption and an edit on the grid's next row. The caption is the edit's buddy, so its
// shortcut focuses the edit. The edit is returned for the caller to keep.
QLineEdit* AddRow(QGridLayout* grid, QWidget* page, const char* labelName, const QString& caption,
                  const char* editName) {
  const int row = grid->rowCount();
  auto* label = Named<QLabel>(page, labelName, caption);
  auto* edit = Named<QLineEdit>(page, editName);
  label->setBuddy(edit);
  grid->addWidget(label, row, 0);
  grid->addWidget(edit, row, 1);
  return edit;
}

// Exactly one box of the three is ticked: ticking one unticks the others, and unticking the only
// ticked one ticks the first again.
void MakeExclusive(const std::array<QCheckBox*, 3>& boxes) {
  for (QCheckBox* box : boxes) {
    // Only clicked is handled, which Qt emits for user clicks but not for setChecked, so the
    // setChecked calls here and in the constructor never re-enter this handler. Unticking the only
    // ticked box re-ticks the first one: unticking "Date & Time" when it alone was ticked leaves
    // "Continuous" ticked.
    QObject::connect(box, &QCheckBox::clicked, box, [boxes, box](bool ticked) {
      if (ticked) {
        for (QCheckBox* other : boxes)
          if (other != box) other->setChecked(false);
      } else if (std::none_of(boxes.begin(), boxes.end(),
                              [](QCheckBox* b) { return b->isChecked(); })) {
        boxes.front()->setChecked(true);
      }
    });
  }
}

int TickedIndex(const std::array<QCheckBox*, 3>& boxes) {
  // The first ticked box wins; with none ticked the index is 0.
  for (std::size_t i = 0; i < boxes.size(); ++i)
    if (boxes[i]->isChecked()) return static_cast<int>(i);
  return 0;
}

}  // namespace

TfmWizard::TfmWizard(const CampaignWindowServices& services, QWidget* parent)
    : QDialog(parent), services_(services) {
  setObjectName(QStringLiteral("fmWizard"));
  setWindowTitle(QStringLiteral("Campaign Wizard"));
  pcWizard = Named<QStackedWidget>(this, "pcWizard");
  // These calls must stay in this order: each appends its pages to pcWizard, and the Page enum
  // numbers the pages by position. CreateButtons then lays out the dialog around the finished
  // stack.
  CreateWelcomePages();
  CreateSchedulePages();
  CreateContentPages();
  CreatePromotionPage();
  CreateButtons();
  LocalizeForm(this, services_.Strings);

  const QDateTime now = QDateTime::currentDateTime();
  DateTime->SetDefaults(now);
  Days->SetDefaults(now);
  // Every weekday starts unpicked, after the other defaults taken from the current time.
  Days->SetAllDays(false);
  cbEnabled->setChecked(true);
  // Continuous and File based start ticked, so by default Next from the schedule kind page goes
  // straight to the content type page.
  ScheduleKinds.front()->setChecked(true);
  ContentTypes.front()->setChecked(true);
  edSendAs->setText(QStringLiteral("vcard"));
  edPromoSendAs->setText(QStringLiteral("promo"));
  // A check box starts unticked, so this call emits toggled and runs CouponToggled. That shows the
  // validity row and refreshes the preview before the dialog first appears.
  cbEnableCoupon->setChecked(true);
  ShowPage(pgWelcome);
}

QWidget* TfmWizard::NewPage(const char* name) {
  auto* page = Named<QWidget>(pcWizard, name);
  pcWizard->addWidget(page);
  return page;
}

void TfmWizard::CreateWelcomePages() {
  QWidget* welcome = NewPage("tsWelcome");
  auto* welcomeLayout = new QVBoxLayout(welcome);
  auto* heading =
      Named<QLabel>(welcome, "laWelcome",
                    QStringLiteral("Build a campaign with the help of the Campaign Wizard"));
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  auto* explanation = Named<QLabel>(
      welcome, "laWelcomeText",
      QStringLiteral("The wizard asks for the campaign's name, when it runs and what phones "
                     "receive: a file, a business card (vCard) or a promotion picture. Click Next "
                     "to begin."));
  explanation->setWordWrap(true);
  welcomeLayout->addWidget(heading);
  welcomeLayout->addWidget(explanation);
  welcomeLayout->addStretch(1);

  QWidget* basic = NewPage("tsBasic");
  auto* basicLayout = new QGridLayout(basic);
  edName = AddRow(basicLayout, basic, "laName", QStringLiteral("Campaign name:"), "edName");
  cbEnabled = Named<QCheckBox>(basic, "cbEnabled", QStringLiteral("Enabled"));
  basicLayout->addWidget(cbEnabled, basicLayout->rowCount(), 1);
  basicLayout->setRowStretch(basicLayout->rowCount(), 1);
}

void TfmWizard::CreateSchedulePages() {
  QWidget* kind = NewPage("tsScheduleKind");
  auto* kindLayout = new QVBoxLayout(kind);
  kindLayout->addWidget(
      Named<QLabel>(kind, "laScheduleKind", QStringLiteral("When does the campaign run?")));
  ScheduleKinds = {Named<QCheckBox>(kind, "cbContinuous", QStringLiteral("Continuous")),
                   Named<QCheckBox>(kind, "cbDateTime", QStringLiteral("Date && Time")),
                   Named<QCheckBox>(kind, "cbDaysOfWeek", QStringLiteral("Days of Week"))};
  for (QCheckBox* box : ScheduleKinds)
    kindLayout->addWidget(box);
  kindLayout->addStretch(1);
  MakeExclusive(ScheduleKinds);

  // The pickers are pages themselves, at pgDateTime and pgDays, right after the kind page.
  DateTime = new TScheduleDateTime(pcWizard);
  pcWizard->addWidget(DateTime);
  Days = new TScheduleDays(pcWizard);
  pcWizard->addWidget(Days);
}

void TfmWizard::CreateContentPages() {
  QWidget* type = NewPage("tsContentType");
  auto* typeLayout = new QVBoxLayout(type);
  typeLayout->addWidget(
      Named<QLabel>(type, "laContentType", QStringLiteral("What do phones receive?")));
  ContentTypes = {Named<QCheckBox>(type, "cbFileBased", QStringLiteral("File based")),
                  Named<QCheckBox>(type, "cbvCardBased", QStringLiteral("vCard based")),
                  Named<QCheckBox>(type, "cbPromotion", QStringLiteral("Promotion"))};
  for (QCheckBox* box : ContentTypes)
    typeLayout->addWidget(box);
  typeLayout->addStretch(1);
  MakeExclusive(ContentTypes);

  QWidget* file = NewPage("tsFile");
  auto* fileLayout = new QGridLayout(file);
  edFileName = AddRow(fileLayout, file, "laFileName", QStringLiteral("File name:"), "edFileName");
  // The box shows only the name of the file picked with Browse; the full path is kept in
  // chosenPath_.
  edFileName->setReadOnly(true);
  sbLoad = Named<QPushButton>(file, "sbLoad", QStringLiteral("Browse"));
  sbLoad->setToolTip(QStringLiteral("Load file"));
  sbLoad->setAutoDefault(false);
  fileLayout->addWidget(sbLoad, 0, 2);
  fileLayout->setRowStretch(1, 1);
  connect(sbLoad, &QPushButton::clicked, this, [this] {
    // An empty path leaves any earlier file in place.
    if (const QString path = ChooseCampaignFile(this); !path.isEmpty()) SetChosenFile(path);
  });

  QWidget* card = NewPage("tsVCard");
  auto* cardLayout = new QGridLayout(card);
  edCompanyName =
      AddRow(cardLayout, card, "laCompanyName", QStringLiteral("Company name:"), "edCompanyName");
  edURL = AddRow(cardLayout, card, "laURL", QStringLiteral("WEB site URL:"), "edURL");
  edPhone = AddRow(cardLayout, card, "laPhone", QStringLiteral("Phone:"), "edPhone");
  edMessage = AddRow(cardLayout, card, "laMessage", QStringLiteral("Message:"), "edMessage");
  edSendAs = AddRow(cardLayout, card, "laSendAs", QStringLiteral("Send as:"), "edSendAs");
  // rowCount() - 1 is the row just added for Send as, so ".vcf" sits beside that box.
  cardLayout->addWidget(Named<QLabel>(card, "laVcf", QStringLiteral(".vcf")),
                        cardLayout->rowCount() - 1, 2);
  cardLayout->setRowStretch(cardLayout->rowCount(), 1);
}

void TfmWizard::CreatePromotionPage() {
  QWidget* promotion = NewPage("tsPromotion");
  paPreview = new TPromotionPreview(promotion);
  auto* fields = new QGridLayout;
  edPromoMsg = AddRow(fields, promotion, "laPromoMsg", QStringLiteral("Message:"), "edPromoMsg");
  edPromoMsg->setMaxLength(255);
  edPromoSendAs =
      AddRow(fields, promotion, "laPromoSendAs", QStringLiteral("Send as:"), "edPromoSendAs");
  fields->addWidget(Named<QLabel>(promotion, "laJpg", QStringLiteral(".jpg")),
                    fields->rowCount() - 1, 2);
  cbEnableCoupon = Named<QCheckBox>(promotion, "cbEnableCoupon", QStringLiteral("Enable coupon"));
  fields->addWidget(cbEnableCoupon, fields->rowCount(), 1);
  // The validity row is built by hand, so that its label and edit can be kept as members and
  // passed to ShowCouponValidity.
  const int validity = fields->rowCount();
  laValidIn = Named<QLabel>(promotion, "laValidIn", QStringLiteral("Code Expiry Time (hours)"));
  edValidIn = Named<QLineEdit>(promotion, "edValidIn");
  fields->addWidget(laValidIn, validity, 0);
  fields->addWidget(edValidIn, validity, 1);
  fields->setRowStretch(fields->rowCount(), 1);
  auto* layout = new QHBoxLayout(promotion);
  layout->addWidget(paPreview);
  layout->addLayout(fields, 1);

  paPreview->OnPictureChosen = [this](const QString& path) {
    // A chosen picture names the promotion: "/pics/sale.jpg" puts "sale" in the Send as box, and
    // Record later turns that into "sale.jpg".
    edPromoSendAs->setText(StripExtension(QFileInfo(path).fileName()));
  };
  paPreview->OnPictureError = [this](const QString& error) {
    services_.Boxes.ShowError(this, error);
  };
  connect(edPromoMsg, &QLineEdit::textChanged, this, &TfmWizard::RefreshPreviewText);
  connect(cbEnableCoupon, &QCheckBox::toggled, this, &TfmWizard::CouponToggled);

  // The closing page is created here so that it lands after the promotion page, at index pgFinish.
  QWidget* finish = NewPage("tsFinish");
  auto* finishLayout = new QVBoxLayout(finish);
  finishLayout->addWidget(Named<QLabel>(
      finish, "laFinished", QStringLiteral("Your campaign has been completed successfully")));
  finishLayout->addWidget(
      Named<QLabel>(finish, "laClickFinish", QStringLiteral("Click Finish to Save the Campaign")));
  finishLayout->addStretch(1);
}

void TfmWizard::CreateButtons() {
  btBack = Named<QPushButton>(this, "btBack", QStringLiteral("<< &Back"));
  btNext = Named<QPushButton>(this, "btNext", QStringLiteral("&Next >>"));
  btCancel = Named<QPushButton>(this, "btCancel", QStringLiteral("&Cancel"));
  // Next is the default button, so Enter advances the wizard; Back and Cancel do not take over as
  // default when they get focus.
  btNext->setDefault(true);
  btBack->setAutoDefault(false);
  btCancel->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btBack);
  buttons->addWidget(btNext);
  buttons->addWidget(btCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pcWizard, 1);
  layout->addLayout(buttons);
  setMinimumSize(880, 400);
  connect(btNext, &QPushButton::clicked, this, &TfmWizard::NextClick);
  connect(btBack, &QPushButton::clicked, this, &TfmWizard::BackClick);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TfmWizard::CurrentPage() const {
  return pcWizard->currentIndex();
}

int TfmWizard::ScheduleKind() const {
  return TickedIndex(ScheduleKinds);
}

int TfmWizard::ContentType() const {
  return TickedIndex(ContentTypes);
}

void TfmWizard::ShowPage(int page) {
  pcWizard->setCurrentIndex(page);
  // Back has nowhere to go from the welcome page, and on the last page Next becomes the Finish
  // button.
  btBack->setEnabled(page != pgWelcome);
  btNext->setText(page == pgFinish ? services_.Strings.STR_FINISH() : services_.Strings.STR_NEXT());
}

void TfmWizard::NextClick() {
  switch (CurrentPage()) {
    case pgWelcome:
    case pgBasic:
      ShowPage(CurrentPage() + 1);
      break;
    case pgScheduleKind:
      // The ticked schedule kind picks the next page: 0 (Continuous) skips both pickers to the
      // content type page, 1 goes to pgDateTime and 2 to pgDays.
      ShowPage(std::array{pgContentType, pgDateTime, pgDays}[ScheduleKind()]);
      break;
    case pgDateTime:
    case pgDays:
      ShowPage(pgContentType);
      break;
    case pgContentType:
      // pgFile, pgVCard and pgPromotion follow each other in the same order as the content type
      // boxes, so ticking vCard (index 1) shows pgFile + 1, the vCard page.
      ShowPage(pgFile + ContentType());
      break;
    case pgFile:
    case pgVCard:
    case pgPromotion:
      ShowPage(pgFinish);
      break;
    case pgFinish:
      // The dialog closes as accepted only when Finish stored the campaign; otherwise it stays
      // open on the page Finish chose.
      if (Finish()) accept();
      break;
  }
}

void TfmWizard::BackClick() {
  switch (CurrentPage()) {
    case pgBasic:
    case pgScheduleKind:
      ShowPage(CurrentPage() - 1);
      break;
    case pgDateTime:
    case pgDays:
      ShowPage(pgScheduleKind);
      break;
    case pgContentType:
      // Returns to the page that Next came from, found from the same schedule kind index.
      ShowPage(std::array{pgScheduleKind, pgDateTime, pgDays}[ScheduleKind()]);
      break;
    case pgFile:
    case pgVCard:
    case pgPromotion:
      ShowPage(pgContentType);
      break;
    case pgFinish:
      ShowPage(pgFile + ContentType());
      break;
  }
}

void TfmWizard::SetChosenFile(const QString& path) {
  // The full path is kept so Record can read the file's bytes; only the file name is shown and
  // stored.
  chosenPath_ = path;
  edFileName->setText(QFileInfo(path).fileName());
}

void TfmWizard::CouponToggled(bool ticked) {
  ShowCouponValidity(ticked, laValidIn, edValidIn);
  // SetText takes the coupon state, so the preview is refreshed after each toggle.
  RefreshPreviewText();
}

void TfmWizard::RefreshPreviewText() {
  paPreview->SetText(edPromoMsg->text(), cbEnableCoupon->isChecked());
}

olvenar::db::CampaignRecord TfmWizard::Record() const {
  olvenar::db::CampaignRecord campaign;
  campaign.Name = edName->text().toStdString();
  // The ticked box indexes double as the stored schedule kind and campaign type. The content type
  // box order must therefore match the values compared below with ctFile and ctVCard.
  campaign.Schedule = static_cast<std::int16_t>(ScheduleKind());
  campaign.Type = static_cast<std::int16_t>(ContentType());
  campaign.Enabled = cbEnabled->isChecked() ? 1 : 0;
  DateTime->Store(campaign);
  Days->Store(campaign);
  switch (ContentType()) {
    case ctFile:
      campaign.FileName = edFileName->text().toStdString();
      campaign.Data = ReadCampaignFile(chosenPath_);
      break;
    case ctVCard:
      campaign.FileName = SendAsFileName(edSendAs->text(), QStringLiteral(".vcf")).toStdString();
      campaign.Data = VCardBytes(
          {QString(), edCompanyName->text(), edURL->text(), edPhone->text(), edMessage->text()});
      break;
    // Any other index, meaning the promotion box, lands here.
    default:
      campaign.FileName =
          SendAsFileName(edPromoSendAs->text(), QStringLiteral(".jpg")).toStdString();
      paPreview->Store(campaign);
      campaign.UseCoupon = cbEnableCoupon->isChecked() ? 1 : 0;
      campaign.Message = edPromoMsg->text().toStdString();
      // With the coupon off, ValidIn keeps the record's default.
      if (cbEnableCoupon->isChecked()) campaign.ValidIn = edValidIn->text().toStdString();
      break;
  }
  // Every type carries the font of the promotion page, shown or not.
  paPreview->StoreFont(campaign);
  return campaign;
}

bool TfmWizard::Finish() {
  TStrings& strings = services_.Strings;
  if (edName->text().isEmpty()) {
    services_.Boxes.ShowError(this, strings.STR_CAMPAIGN_NAME());
    ShowPage(pgBasic);
    return false;
  }
  // A pushed file name is worked out for each type, but only the one for the ticked type is
  // checked. For a file campaign with nothing chosen, that name is the empty box text.
  const std::array<QString, 3> fileNames{
      edFileName->text(), SendAsFileName(edSendAs->text(), QStringLiteral(".vcf")),
      SendAsFileName(edPromoSendAs->text(), QStringLiteral(".jpg"))};
  if (!IsPlainFileName(fileNames[ContentType()])) {
    services_.Boxes.ShowError(this, strings.STR_FILE_NAME());
    // Takes the operator to the content page whose name failed.
    ShowPage(pgFile + ContentType());
    return false;
  }
  try {
    olvenar::db::Transaction transaction(services_.Connection);
    const std::int32_t id = olvenar::db::AddCampaign(transaction, Record());
    transaction.Commit();
    // The id is kept only after the commit succeeds, so a failed add leaves CampaignId unchanged.
    campaignId_ = id;
  } catch (const std::exception& error) {
    // Whatever is not committed is rolled back with the transaction.
    services_.Boxes.ShowError(this, QString::fromStdString(error.what()));
    return false;
  }
  return true;
}

EditedCampaign TfmWizard::Edited() const {
  // campaignId_ stays 0 until Finish has committed the campaign.
  return {campaignId_, edName->text(), ContentType(), ScheduleKind(), cbEnabled->isChecked()};
}

}  // namespace olvenar
