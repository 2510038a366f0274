// The window shown while the program starts, and again as the About box.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QString>
#include <QStringView>

class QPushButton;

namespace olvenar {

// A version text of up to four dot-separated numbers as "major.minor.release.build", missing parts
// counted as 0 ("0.1.0" gives "0.1.0.0"); empty when the text is empty or not such a version.
QString FourPartVersion(QStringView version);
// This build's version in four parts, as the splash window shows it.
QString ProgramVersion();

// A label that shows a web address and opens it when clicked; bold while the mouse is over it.
class TLinkLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TLinkLabel(const QString& text, QWidget* parent = nullptr);

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void SetBold(bool bold);
};

// Borderless 618 x 471 window, centred on the screen, with the product picture, the program's
// version (lbVersion) and two web addresses (lbWebSite, lbSupport). It is never translated.
class TfmSplash : public QDialog {
  Q_OBJECT

 public:
  explicit TfmSplash(QWidget* parent = nullptr);

  // The About box: the same window with its close button, shown modally.
  void ShowAsAbout();
  // Shows the close button; ShowAsAbout without the modal loop.
  void PrepareAsAbout();

  QLabel* lbVersion = nullptr;
  TLinkLabel* lbWebSite = nullptr;
  TLinkLabel* lbSupport = nullptr;
  QPushButton* btClose = nullptr;

  static constexpr int kWidth = 618;
  static constexpr int kHeight = 471;
};

// The product picture drawn on the splash window, kWidth x kHeight with its frame.
QPixmap SplashPicture();

}  // namespace olvenar
