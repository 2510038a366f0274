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

// The licence the program is given under, as the About box states it.
QString LicenceText();

// Borderless 618 x 471 window, centred on the screen, with the product picture, the program's
// version (lbVersion), its licence (lbLicence) and where the user guide is (lbUserGuide; a long
// path is shortened in the middle, its tool tip holds it whole). It is never translated.
class TfmSplash : public QDialog {
  Q_OBJECT

 public:
  explicit TfmSplash(QWidget* parent = nullptr);

  // The About box: the same window with its close button, shown modally.
  void ShowAsAbout();
  // Shows the close button; ShowAsAbout without the modal loop.
  void PrepareAsAbout();

  QLabel* lbVersion = nullptr;
  QLabel* lbLicence = nullptr;
  QLabel* lbUserGuide = nullptr;
  QPushButton* btClose = nullptr;

  static constexpr int kWidth = 618;
  static constexpr int kHeight = 471;
};

// The product picture drawn on the splash window, kWidth x kHeight with its frame.
QPixmap SplashPicture();

}  // namespace olvenar
