/*
 * Turns the vCard editor's boxes into a serialized contact card and back. VCardBytes fills a
 * qmb::TqmbvCard from the fields and writes it to bytes. LoadContent parses stored bytes back into
 * the boxes. MessageOfNote trims the message the same way whether it comes from a preset or from a
 * stored card. SendAsFileName and StripExtension map the Send as box to the stored file name and
 * back.
 */
#include "textCamp.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <sstream>

#include "namedWidget.h"
#include "schedulePanel.h"
#include "sendAsName.h"

namespace olvenar {

namespace {

constexpr qmb::TqmbPhoneKinds kPreferredWork = 0b11;  // PREF and WORK

std::string Utf8(const QString& text) {
  return text.toStdString();
}

}  // namespace

olvenar::db::Bytes VCardBytes(const VCardFields& fields) {
  qmb::TqmbvCard card;
  card.Identification.Name.FamilyName = Utf8(fields.FamilyName);
  card.BusinessInfo.Company.Name = Utf8(fields.Company);
  card.ExplanatoryInfo.Url = Utf8(fields.Url);
  card.TelecomInfo.Phone.Number = Utf8(fields.Phone);
  card.TelecomInfo.Phone.Kinds = kPreferredWork;
  // An empty message adds no note lines. Otherwise "\r\n" pairs become single newlines first, so
  // "a\r\nb" yields the two note lines "a" and "b" rather than a line ending in a carriage return.
  if (!fields.Message.isEmpty()) {
    const QString message =
        QString(fields.Message).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString& line : message.split(u'\n'))
      card.ExplanatoryInfo.Note.push_back(Utf8(line));
  }
  std::ostringstream stream;
  card.SaveToStream(stream);
  const std::string text = stream.str();
  return {text.begin(), text.end()};
}

QString MessageOfNote(const QString& noteText) {
  QString message = noteText;
  // Strips every trailing \n and \r, so "Hi\r\n\n" becomes "Hi"; breaks inside the text stay.
  while (message.endsWith(u'\n') || message.endsWith(u'\r'))
    message.chop(1);
  return message;
}

TfmTextCamp::TfmTextCamp(const CampaignWindowServices& services, QWidget* parent)
    : TCampaignEditor(services, ctVCard, "fmTextCamp",
                      QStringLiteral("Digital Business card (vCard) Campaign"),
                      QStringLiteral("Build a Digital Business card (vCard) Campaign"), parent) {
  laCompanyName = Named<QLabel>(this, "laCompanyName", QStringLiteral("Company name:"));
  edCompanyName = Named<QLineEdit>(this, "edCompanyName");
  laURL = Named<QLabel>(this, "laURL", QStringLiteral("WEB site URL:"));
  edURL = Named<QLineEdit>(this, "edURL");
  laPhone = Named<QLabel>(this, "laPhone", QStringLiteral("Phone:"));
  edPhone = Named<QLineEdit>(this, "edPhone");
  laMessage = Named<QLabel>(this, "laMessage", QStringLiteral("Message:"));
  edMessage = Named<QLineEdit>(this, "edMessage");
  laSendAs = Named<QLabel>(this, "laSendAs", QStringLiteral("Send as:"));
  edSendAs = Named<QLineEdit>(this, "edSendAs");
  laVcf = Named<QLabel>(this, "laVcf", QStringLiteral(".vcf"));

  auto* top = new QGridLayout;
  top->addWidget(laName, 0, 0);
  top->addWidget(edName, 0, 1);
  top->addWidget(cbEnabled, 1, 1);
  top->setColumnStretch(1, 1);
  auto* card = new QGridLayout;
  int row = 0;
  // Each of these edits spans columns 1 and 2, so it lines up with the Send as box and its ".vcf"
  // label below.
  for (auto [label, edit] : {std::pair{laCompanyName, edCompanyName}, std::pair{laURL, edURL},
                             std::pair{laPhone, edPhone}, std::pair{laMessage, edMessage}}) {
    label->setBuddy(edit);
    card->addWidget(label, row, 0);
    card->addWidget(edit, row++, 1, 1, 2);
  }
  laSendAs->setBuddy(edSendAs);
  card->addWidget(laSendAs, row, 0);
  card->addWidget(edSendAs, row, 1);
  card->addWidget(laVcf, row, 2);
  card->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(laTitle);
  layout->addLayout(top);
  layout->addWidget(paSchedule);
  layout->addLayout(card);
  layout->addStretch(1);
  layout->addLayout(OKCancelRow());
  setMinimumWidth(460);
  Localize();
  // With this default, PushedFileName gives "vcard.vcf".
  edSendAs->setText(QStringLiteral("vcard"));
}

void TfmTextCamp::FillFrom(const CampaignPreset& preset) {
  edCompanyName->setText(preset.Company);
  edURL->setText(preset.Url);
  edPhone->setText(preset.Phone);
  edMessage->setText(MessageOfNote(preset.Message));
}

QString TfmTextCamp::PushedFileName() const {
  return SendAsFileName(edSendAs->text(), QStringLiteral(".vcf"));
}

void TfmTextCamp::StoreContent(olvenar::db::CampaignRecord& campaign) {
  // The campaign name goes in as the family name, so this card gets an N line; the wizard passes
  // an empty name instead.
  campaign.Data = VCardBytes(
      {edName->text(), edCompanyName->text(), edURL->text(), edPhone->text(), edMessage->text()});
}

void TfmTextCamp::LoadContent(const olvenar::db::CampaignRecord& campaign) {
  qmb::TqmbvCard card;
  // A null Data column is treated as no bytes.
  const olvenar::db::Bytes data = campaign.Data.value_or(olvenar::db::Bytes{});
  std::istringstream stream(std::string(data.begin(), data.end()));
  card.LoadFromStream(stream);
  edCompanyName->setText(QString::fromStdString(card.BusinessInfo.Company.Name));
  edURL->setText(QString::fromStdString(card.ExplanatoryInfo.Url));
  edPhone->setText(QString::fromStdString(card.TelecomInfo.Phone.Number));
  QStringList note;
  for (const std::string& line : card.ExplanatoryInfo.Note)
    note << QString::fromStdString(line);
  // Note lines are rejoined with newlines and trailing breaks are dropped, which undoes the split
  // in VCardBytes; the card's family name is not read back into any box.
  edMessage->setText(MessageOfNote(note.join(u'\n')));
  // A stored file name such as "vcard.vcf" comes back as "vcard", without its extension.
  edSendAs->setText(StripExtension(QString::fromStdString(campaign.FileName)));
}

}  // namespace olvenar
