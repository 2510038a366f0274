// The wizard walks its pages by the ticked boxes and stores a campaign of any type with one
// ADD_CAMPAIGN.
#include "wizard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "EditorFixture.h"
#include "promotionPreview.h"
#include "scheduleFields.h"

namespace olvenar::testing {
namespace {

using ::testing::ElementsAre;

using WizardTest = EditorTest;

// One parameter case: indexes into the wizard's schedule and content-type boxes, and the page
// numbers Next must visit from the welcome page to the finish page.
struct PageWalk {
  int schedule;                // the ticked schedule box
  int type;                    // the ticked content type box
  std::vector<int> nextPages;  // from the welcome page to the finish page
};

class WizardPages : public EditorTest, public ::testing::WithParamInterface<PageWalk> {};

// Walks forward with Next until the finish page, then back with Back until the welcome page; the
// backward walk must be the exact reverse, so Back skips the same pages the ticked boxes made Next
// skip.
TEST_P(WizardPages, NextAndBackFollowTheTickedBoxes) {
  TfmWizard wizard(services);
  EXPECT_FALSE(wizard.btBack->isEnabled());
  wizard.ScheduleKinds[GetParam().schedule]->click();
  wizard.ContentTypes[GetParam().type]->click();
  std::vector<int> pages{wizard.CurrentPage()};
  while (wizard.CurrentPage() != TfmWizard::pgFinish) {
    wizard.btNext->click();
    pages.push_back(wizard.CurrentPage());
  }
  EXPECT_EQ(pages, GetParam().nextPages);
  // On the finish page the Next button reads as Finish; after Back leaves it, the text returns to
  // Next.
  EXPECT_EQ(wizard.btNext->text(), strings.STR_FINISH());
  std::vector<int> back{wizard.CurrentPage()};
  while (wizard.CurrentPage() != TfmWizard::pgWelcome) {
    wizard.btBack->click();
    back.push_back(wizard.CurrentPage());
  }
  EXPECT_EQ(back, std::vector<int>(GetParam().nextPages.rbegin(), GetParam().nextPages.rend()));
  EXPECT_EQ(wizard.btNext->text(), strings.STR_NEXT());
  EXPECT_FALSE(wizard.btBack->isEnabled());
}

// Pages 0, 1, 2, 5 and 9 are in every walk; the ticked boxes choose which of 3, 4 and 6, 7, 8 come
// in between. Example: schedule 1 with type 1 adds page 3 before page 5 and page 7 after it.
INSTANTIATE_TEST_SUITE_P(Wizard, WizardPages,
                         ::testing::Values(PageWalk{0, 0, {0, 1, 2, 5, 6, 9}},
                                           PageWalk{1, 1, {0, 1, 2, 3, 5, 7, 9}},
                                           PageWalk{2, 2, {0, 1, 2, 4, 5, 8, 9}}));

TEST_F(WizardTest, ExactlyOneBoxOfAGroupIsTicked) {
  TfmWizard wizard(services);
  // Reads the checked state of the three boxes of one group in their array order.
  auto ticked = [](const std::array<QCheckBox*, 3>& boxes) {
    std::vector<bool> states;
    for (QCheckBox* box : boxes)
      states.push_back(box->isChecked());
    return states;
  };
  // The group starts with its first box ticked.
  EXPECT_THAT(ticked(wizard.ScheduleKinds), ElementsAre(true, false, false));
  wizard.ScheduleKinds[0]->click();  // unticking the only ticked box ticks it again
  EXPECT_THAT(ticked(wizard.ScheduleKinds), ElementsAre(true, false, false));
  wizard.ScheduleKinds[2]->click();
  EXPECT_THAT(ticked(wizard.ScheduleKinds), ElementsAre(false, false, true));
  // Clicking the ticked third box unticks it, and the group falls back to its first box rather
  // than to none ticked.
  wizard.ScheduleKinds[2]->click();
  EXPECT_THAT(ticked(wizard.ScheduleKinds), ElementsAre(true, false, false));
  wizard.ContentTypes[1]->click();
  EXPECT_THAT(ticked(wizard.ContentTypes), ElementsAre(false, true, false));
}

// The first Finish with an empty name shows one name error, returns to the basic page and stores
// nothing; once the name is filled, walking to finish again stores a file campaign.
TEST_F(WizardTest, AnEmptyNameIsShownOnItsPageAndAFileCampaignCarriesThePreviewFont) {
  TfmWizard wizard(services);
  wizard.SetChosenFile(FileWith(QStringLiteral("offer.txt"), "offer"));
  while (wizard.CurrentPage() != TfmWizard::pgFinish)
    wizard.btNext->click();
  // This click on the finish page is Finish itself, which tries to store the campaign.
  wizard.btNext->click();
  EXPECT_THAT(boxes.errors, ElementsAre(strings.STR_CAMPAIGN_NAME()));
  EXPECT_EQ(wizard.CurrentPage(), TfmWizard::pgBasic);
  EXPECT_TRUE(Campaigns().empty());

  wizard.edName->setText(QStringLiteral("From the wizard"));
  while (wizard.CurrentPage() != TfmWizard::pgFinish)
    wizard.btNext->click();
  wizard.btNext->click();
  EXPECT_EQ(wizard.result(), QDialog::Accepted);
  const olvenar::db::CampaignRecord stored = Stored(wizard.CampaignId());
  // No type or schedule box was clicked, so the defaults give a file campaign with schedule 0.
  EXPECT_EQ(stored.Type, olvenar::db::ctFile);
  EXPECT_EQ(stored.FileName, "offer.txt");
  EXPECT_EQ(stored.Data, BytesOf("offer"));
  // A file campaign takes the preview's font settings.
  EXPECT_EQ(stored.FontName, "Tahoma");
  EXPECT_EQ(stored.FontSize, 9);
  EXPECT_EQ(stored.FontStyle, 0);
  EXPECT_EQ(stored.FontColor, static_cast<std::int32_t>(0xFF000008));
  EXPECT_EQ(stored.VAlign, std::nullopt);
  // All seven day entries are stored as zero.
  EXPECT_EQ(stored.Days, (std::array<std::int16_t, 7>{}));
  // Edited() reports the campaign-list row, whose id, type and schedule must match what was
  // stored.
  const EditedCampaign row = wizard.Edited();
  EXPECT_EQ(row.Id, wizard.CampaignId());
  EXPECT_EQ(row.Type, ctFile);
  EXPECT_EQ(row.Schedule, 0);
}

// Unlike the text editor's card, the wizard's card has no name line from the campaign name; only
// the company line is written, and the send-as name takes ".vcf".
TEST_F(WizardTest, AVCardCampaignHasNoNameLine) {
  TfmWizard wizard(services);
  wizard.edName->setText(QStringLiteral("Card"));
  // The content-type boxes are indexed by the campaign type constants.
  wizard.ContentTypes[ctVCard]->click();
  wizard.ScheduleKinds[2]->click();
  wizard.edCompanyName->setText(QStringLiteral("C"));
  wizard.edSendAs->setText(QStringLiteral("shop.txt"));
  while (wizard.CurrentPage() != TfmWizard::pgFinish)
    wizard.btNext->click();
  wizard.btNext->click();
  // The id stays 0 when nothing was stored; the message shows the error boxes.
  ASSERT_NE(wizard.CampaignId(), 0) << boxes.errors.join(u'\n').toStdString();
  const olvenar::db::CampaignRecord stored = Stored(wizard.CampaignId());
  EXPECT_EQ(stored.FileName, "shop.vcf");
  EXPECT_EQ(stored.Schedule, 2);
  const olvenar::db::Bytes data = stored.Data.value_or(olvenar::db::Bytes{});
  EXPECT_EQ(std::string(data.begin(), data.end()),
            "BEGIN:VCARD\r\nVERSION:2.1\r\n"
            "ORG;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=43;\r\n"
            "END:VCARD\r\n");
}

// A non-numeric validity makes the add fail; the wizard shows the underlying error instead of the
// generic unable-to-add text and stays on the finish page, so a second Finish after correcting the
// value stores one campaign.
TEST_F(WizardTest, AFailedAddShowsTheErrorItselfAndFinishMayBePressedAgain) {
  TfmWizard wizard(services);
  wizard.edName->setText(QStringLiteral("Promotion"));
  wizard.ContentTypes[ctPromotion]->click();
  wizard.edValidIn->setText(QStringLiteral("soon"));
  while (wizard.CurrentPage() != TfmWizard::pgFinish)
    wizard.btNext->click();
  wizard.btNext->click();
  ASSERT_EQ(boxes.errors.size(), 1);
  EXPECT_NE(boxes.errors.front(), strings.STR_UNABLE_ADD_CMPAIGN());
  EXPECT_EQ(wizard.CurrentPage(), TfmWizard::pgFinish);
  EXPECT_TRUE(Campaigns().empty());

  wizard.edValidIn->setText(QStringLiteral("2"));
  wizard.btNext->click();
  ASSERT_EQ(Campaigns().size(), 1u);
  const olvenar::db::CampaignRecord stored = Stored(wizard.CampaignId());
  // The send-as file name and the coupon flag come from the wizard's defaults, since this test
  // sets neither.
  EXPECT_EQ(stored.FileName, "promo.jpg");
  EXPECT_EQ(stored.ValidIn, "2");
  EXPECT_EQ(stored.UseCoupon, 1);
}

}  // namespace
}  // namespace olvenar::testing
