/*
 * Checks the window shown at start and as the About box. It tests the fixed, borderless and
 * centred form, the bold four-part version, and the close button that appears only in About mode.
 * It also checks the licence and user-guide labels, which must hold no web address and fit their
 * widths. A separate table checks how FourPartVersion pads or refuses version strings.
 */
#include "splashWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "helpFile.h"

namespace olvenar::testing {
namespace {

// Short versions are padded with zero parts and leading zeros are dropped. An empty part, a fifth
// part, a sign, a letter, a space or a number too large is refused with an empty text.
TEST(FourPartVersionTest, PadsOrRejects) {
  const struct {
    const char* version;
    const char* text;
  } cases[] = {
      {"0.1.0", "0.1.0.0"},
      {"2", "2.0.0.0"},
      {"1.2.3.4", "1.2.3.4"},
      {"10.02.0.7", "10.2.0.7"},
      {"", ""},
      {"1.2.3.4.5", ""},
      {"1..2", ""},
      {"1.2.", ""},
      {"1.2-beta", ""},
      {"v1.2", ""},
      {" 1.2", ""},
      {"1.-2", ""},
      {"99999999999999.1", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(FourPartVersion(QString::fromUtf8(c.version)), QString::fromUtf8(c.text));
  }
}

class SplashWindowTest : public ::testing::Test {
 protected:
  TfmSplash splash_;
};

TEST_F(SplashWindowTest, BorderlessFixedAndCentred) {
  EXPECT_EQ(splash_.objectName(), QStringLiteral("fmSplash"));
  EXPECT_EQ(splash_.size(), QSize(618, 471));
  EXPECT_EQ(splash_.minimumSize(), splash_.maximumSize());
  EXPECT_TRUE(splash_.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(splash_.windowType(), Qt::Dialog);
  const QRect screen = splash_.screen()->availableGeometry();
  const QPointF offset = QRectF(splash_.frameGeometry()).center() - QRectF(screen).center();
  // The frame's centre must lie within one pixel of the available screen's centre, which allows
  // rounding for odd sizes.
  EXPECT_LE(offset.manhattanLength(), 1.0);
}

TEST_F(SplashWindowTest, ShowsTheProgramVersionInBold) {
  EXPECT_EQ(splash_.lbVersion->text(), ProgramVersion());
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"))
                  .match(splash_.lbVersion->text())
                  .hasMatch())
      << splash_.lbVersion->text().toStdString();
  EXPECT_TRUE(splash_.lbVersion->font().bold());
}

TEST_F(SplashWindowTest, CloseButtonOnlyInTheAboutBox) {
  splash_.show();
  EXPECT_FALSE(splash_.btClose->isVisible());
  EXPECT_EQ(splash_.btClose->text(), QStringLiteral("&Close"));
  splash_.hide();

  bool visibleInAbout = false;
  // ShowAsAbout blocks in its own modal loop, so the check and the click are queued to run inside
  // it.
  QTimer::singleShot(0, &splash_, [&] {
    visibleInAbout = splash_.btClose->isVisible() && splash_.isModal();
    QTest::mouseClick(splash_.btClose, Qt::LeftButton);
  });
  splash_.ShowAsAbout();
  EXPECT_TRUE(visibleInAbout);
  // The click on Close ends the modal loop and hides the window.
  EXPECT_FALSE(splash_.isVisible());
}

TEST_F(SplashWindowTest, StatesTheLicenceAndWhereTheUserGuideIsWithoutWebAddresses) {
  EXPECT_EQ(splash_.lbLicence->text(), LicenceText());
  EXPECT_TRUE(splash_.lbLicence->text().startsWith(QStringLiteral("Licence: ")));
  const QString guide = QDir::toNativeSeparators(HelpFilePath());
  EXPECT_EQ(splash_.lbUserGuide->toolTip(), guide);
  EXPECT_TRUE(
      splash_.lbUserGuide->text().startsWith(QStringLiteral("User guide (Help > Help...): ")));
  EXPECT_TRUE(splash_.lbUserGuide->text().endsWith(QStringLiteral("Help.pdf")));
  // Nothing in the window leads to an address that may not be there.
  for (const QLabel* label : splash_.findChildren<QLabel*>()) {
    SCOPED_TRACE(label->objectName().toStdString());
    EXPECT_FALSE(label->text().contains(QStringLiteral("://")));
    // Each label's text must fit its width, so none is clipped.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
  }
}

}  // namespace
}  // namespace olvenar::testing
