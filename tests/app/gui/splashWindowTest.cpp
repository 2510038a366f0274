#include "splashWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

namespace olvenar::testing {
namespace {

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
  // The browser's setSource slot stands in for the desktop's handler, so the test sees which
  // address a click opens without starting a program.
  void SetUp() override { QDesktopServices::setUrlHandler("https", &opened_, "setSource"); }
  void TearDown() override { QDesktopServices::unsetUrlHandler("https"); }

  QTextBrowser opened_;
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
  QTimer::singleShot(0, &splash_, [&] {
    visibleInAbout = splash_.btClose->isVisible() && splash_.isModal();
    QTest::mouseClick(splash_.btClose, Qt::LeftButton);
  });
  splash_.ShowAsAbout();
  EXPECT_TRUE(visibleInAbout);
  EXPECT_FALSE(splash_.isVisible());
}

TEST_F(SplashWindowTest, LinksTurnBoldUnderTheMouseAndOpenTheirOwnText) {
  for (TLinkLabel* link : {splash_.lbWebSite, splash_.lbSupport}) {
    SCOPED_TRACE(link->objectName().toStdString());
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(link->font().bold());
    const QPointF inside(5, 5);
    QEnterEvent enter(inside, inside, link->mapToGlobal(inside));
    QApplication::sendEvent(link, &enter);
    EXPECT_TRUE(link->font().bold());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_FALSE(link->font().bold());

    // A release outside the label (the user dragged away) opens nothing.
    QTest::mousePress(link, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_NE(opened_.source(), QUrl(link->text()));
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(opened_.source(), QUrl(link->text()));
  }
  EXPECT_NE(splash_.lbWebSite->text(), splash_.lbSupport->text());
}

}  // namespace
}  // namespace olvenar::testing
