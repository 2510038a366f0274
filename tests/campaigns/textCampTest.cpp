// The vCard editor stores the card phones receive, with the campaign's name as the family name,
// and reads its boxes back from the stored card.
#include "textCamp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLineEdit>

#include "EditorFixture.h"
#include "campaignDialogs.h"
#include "sendAsName.h"

namespace olvenar::testing {
namespace {

using ::testing::ElementsAre;

using TextCampTest = EditorTest;

// Turns the stored bytes into a string for comparison; an absent value becomes the empty string,
// so a missing card fails the equality check instead of dereferencing nothing.
std::string Text(const std::optional<olvenar::db::Bytes>& bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// One editor adds the card, and a second editor loads it by id and must show the same boxes;
// saving that second editor unchanged must give identical bytes, so loading and saving undo each
// other for this input.
TEST_F(TextCampTest, StoresTheCardWithItsNameLineAndReadsTheBoxesBack) {
  TfmTextCamp add(services);
  add.edName->setText(QStringLiteral("Ab"));
  add.edCompanyName->setText(QStringLiteral("C"));
  add.edURL->setText(QStringLiteral("http://x.example"));
  add.edPhone->setText(QStringLiteral("+1 555"));
  add.edMessage->setText(QStringLiteral("Hi"));
  add.edSendAs->setText(QStringLiteral("offer.txt"));
  // The streamed text joins any error boxes the save raised, so a failed save explains itself in
  // the test output.
  ASSERT_TRUE(add.SaveCampaign()) << boxes.errors.join(u'\n').toStdString();

  const olvenar::db::CampaignRecord stored = Stored(add.CampaignId());
  EXPECT_EQ(stored.Type, olvenar::db::ctVCard);
  // The send-as text "offer.txt" loses its extension and takes the campaign's ".vcf", as
  // SendAsFileName shows below.
  EXPECT_EQ(stored.FileName, "offer.vcf");
  // Every line ends in CRLF; the company, note and name lines carry a UTF-8 charset and
  // quoted-printable bytes, while URL and phone are written as typed. The note ends in an encoded
  // line break, and the name line from the campaign name has four empty fields after it.
  EXPECT_EQ(Text(stored.Data),
            "BEGIN:VCARD\r\nVERSION:2.1\r\n"
            "ORG;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=43;\r\n"
            "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=48=69=0D=0A\r\n"
            "URL:http://x.example\r\n"
            "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=41=62;;;;\r\n"
            "TEL;PREF;WORK:+1 555\r\n"
            "END:VCARD\r\n");
  // A vCard campaign leaves the font and alignment columns null.
  EXPECT_EQ(stored.FontName, std::nullopt);
  EXPECT_EQ(stored.VAlign, std::nullopt);

  TfmTextCamp edit(services);
  edit.LoadCampaign(add.CampaignId());
  EXPECT_EQ(edit.edCompanyName->text(), QStringLiteral("C"));
  EXPECT_EQ(edit.edURL->text(), QStringLiteral("http://x.example"));
  EXPECT_EQ(edit.edPhone->text(), QStringLiteral("+1 555"));
  EXPECT_EQ(edit.edMessage->text(), QStringLiteral("Hi"));  // without the note's line break
  // The loaded send-as box shows the stored file name without its extension.
  EXPECT_EQ(edit.edSendAs->text(), QStringLiteral("offer"));
  // Saved again unchanged, the card is the same bytes.
  ASSERT_TRUE(edit.SaveCampaign());
  // The second save is compared with the bytes of the first.
  EXPECT_EQ(Stored(add.CampaignId()).Data, stored.Data);
}

// The send-as box is never set here, so its starting text gives the file name "vcard.vcf", and
// with no other box filled the card holds only the name line.
TEST_F(TextCampTest, ANameAndASendAsNameAloneGiveTheNameLineOnly) {
  TfmTextCamp editor(services);
  editor.edName->setText(QStringLiteral("A"));
  ASSERT_TRUE(editor.SaveCampaign());
  const olvenar::db::CampaignRecord stored = Stored(editor.CampaignId());
  EXPECT_EQ(stored.FileName, "vcard.vcf");
  EXPECT_EQ(Text(stored.Data),
            "BEGIN:VCARD\r\nVERSION:2.1\r\n"
            "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=41;;;;\r\n"
            "END:VCARD\r\n");
}

TEST_F(TextCampTest, RefusesASendAsNameThatIsNoPlainFileName) {
  TfmTextCamp editor(services);
  // Each value is refused: empty, a parent reference, a slash, and two backslashes (the C++
  // literal escapes each one).
  for (const char* sendAs : {"", "../up", "a/b", "a\\\\b"}) {
    editor.edSendAs->setText(QString::fromUtf8(sendAs));
    EXPECT_FALSE(editor.SaveCampaign()) << sendAs;
  }
  // Each refused save shows exactly one file-name error, and none of them stores a campaign.
  EXPECT_THAT(boxes.errors, ElementsAre(strings.STR_FILE_NAME(), strings.STR_FILE_NAME(),
                                        strings.STR_FILE_NAME(), strings.STR_FILE_NAME()));
  EXPECT_TRUE(Campaigns().empty());
}

// The typed extension is dropped and the campaign's own is appended; a name without one just gains
// it.
TEST(SendAsName, LosesItsExtensionThenTakesTheCampaignsOwn) {
  EXPECT_EQ(SendAsFileName(QStringLiteral("offer.txt"), QStringLiteral(".vcf")),
            QStringLiteral("offer.vcf"));
  EXPECT_EQ(SendAsFileName(QStringLiteral("card"), QStringLiteral(".vcf")),
            QStringLiteral("card.vcf"));
  EXPECT_EQ(SendAsFileName(QStringLiteral("Summer Sale.jpeg"), QStringLiteral(".jpg")),
            QStringLiteral("Summer Sale.jpg"));
  // The text before the first occurrence of the extension.
  EXPECT_EQ(StripExtension(QStringLiteral("a.txt.b.txt")), QStringLiteral("a"));
  // An empty name stays empty rather than becoming the bare extension.
  EXPECT_EQ(SendAsFileName(QString(), QStringLiteral(".jpg")), QString());
}

}  // namespace
}  // namespace olvenar::testing
