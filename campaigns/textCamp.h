// The vCard campaign editor: company, web address, phone and message become a contact card whose
// note carries the message.
#pragma once

#include "campaignEditor.h"
#include "vcard/qmbvCard.h"

namespace olvenar {

class TfmTextCamp : public TCampaignEditor {
 public:
  explicit TfmTextCamp(const CampaignWindowServices& services, QWidget* parent = nullptr);

  // The boxes from a card, as a dropped ".vcf" file fills them.
  void FillFrom(const CampaignPreset& preset);

  QLabel* laCompanyName = nullptr;
  QLineEdit* edCompanyName = nullptr;
  QLabel* laURL = nullptr;
  QLineEdit* edURL = nullptr;
  QLabel* laPhone = nullptr;
  QLineEdit* edPhone = nullptr;
  QLabel* laMessage = nullptr;
  QLineEdit* edMessage = nullptr;
  QLabel* laSendAs = nullptr;
  QLineEdit* edSendAs = nullptr;
  QLabel* laVcf = nullptr;

 protected:
  QString PushedFileName() const override;
  void StoreContent(olvenar::db::CampaignRecord& campaign) override;
  // Raises qmbEvCardFormat for a stored card that does not parse.
  void LoadContent(const olvenar::db::CampaignRecord& campaign) override;
};

struct VCardFields {
  QString FamilyName;  // no N line when empty
  QString Company;
  QString Url;
  QString Phone;
  QString Message;
};

// The card's bytes as phones receive them: ORG, NOTE, URL, N and a preferred work phone.
olvenar::db::Bytes VCardBytes(const VCardFields& fields);
// The one-line message box's text: the note's lines without the line breaks that end it.
QString MessageOfNote(const QString& noteText);

}  // namespace olvenar
