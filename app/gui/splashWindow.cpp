/*
 * Builds the start-up window that also serves as the About box. The picture is painted in code at
 * the window's fixed size. Labels for the version, licence and user-guide path sit over its bottom
 * band. ProgramVersion turns the build's version text into four dot-separated numbers, or into an
 * empty string when it does not parse. As a splash the window has no button; ShowAsAbout reveals
 * Close and runs the window modally until Close accepts it.
 */
#include "splashWindow.h"

#include <QDir>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QRadialGradient>
#include <QScreen>
#include <QStringList>

#include "helpFile.h"

#include "programEntry.h"

namespace olvenar {

namespace {

// The number of parts FourPartVersion pads to, and the most it accepts.
constexpr int kParts = 4;
const QColor kDeepBlue(0x0a, 0x1f, 0x3c);
const QColor kOcean(0x12, 0x43, 0x6b);
const QColor kTeal(0x0e, 0x74, 0x90);
const QColor kFrame(0x05, 0x12, 0x24);
const QColor kWave(0x67, 0xe8, 0xf9);
const QColor kBandText(0xba, 0xe6, 0xfd);
const QPointF kMarkCentre(120, 196);

// The stylised radio-wave mark: a source dot and three arcs opening to the right.
void DrawMark(QPainter& painter) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(kWave);
  painter.drawEllipse(kMarkCentre, 13, 13);
  painter.setBrush(Qt::NoBrush);
  const int radii[] = {34, 58, 82};
  for (int i = 0; i < 3; ++i) {
    QColor colour = kWave;
    // The arcs fade outward, with alpha 255, 195 and 135.
    colour.setAlpha(255 - i * 60);
    painter.setPen(QPen(colour, 9, Qt::SolidLine, Qt::RoundCap));
    const qreal r = radii[i];
    // Angles are in sixteenths of a degree: each arc starts at -50° and spans 100°, so it is
    // centred on the right of the dot.
    painter.drawArc(QRectF(kMarkCentre.x() - r, kMarkCentre.y() - r, 2 * r, 2 * r), -50 * 16,
                    100 * 16);
  }
}

QFont PictureFont(int pixelSize, QFont::Weight weight) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelSize);
  font.setWeight(weight);
  return font;
}

void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  widget->setPalette(palette);
}

}  // namespace

QString FourPartVersion(QStringView version) {
  if (version.isEmpty()) return {};
  const QList<QStringView> parts = version.split(u'.');
  if (parts.size() > kParts) return {};
  QStringList numbers;
  for (QStringView part : parts) {
    // Each part holds at most nine digits, so toUInt never overflows: 999999999 fits in 32 bits.
    bool ok = part.size() <= 9 && !part.isEmpty();
    for (QChar c : part)
      ok = ok && c >= u'0' && c <= u'9';
    if (!ok) return {};
    numbers.append(QString::number(part.toUInt()));
  }
  while (numbers.size() < kParts)
    numbers.append(QStringLiteral("0"));
  return numbers.join(u'.');
}

QString LicenceText() {
  return QStringLiteral("Licence: proprietary software, all rights reserved.");
}

// Empty when the build's version string does not parse.
QString ProgramVersion() {
  const std::string_view version = OlvenarVersion();
  return FourPartVersion(QString::fromUtf8(version.data(), static_cast<qsizetype>(version.size())));
}

QPixmap SplashPicture() {
  QPixmap picture(TfmSplash::kWidth, TfmSplash::kHeight);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF all(0, 0, TfmSplash::kWidth, TfmSplash::kHeight);

  QLinearGradient background(all.topLeft(), all.bottomRight());
  background.setColorAt(0, kDeepBlue);
  background.setColorAt(0.55, kOcean);
  background.setColorAt(1, kTeal);
  painter.fillRect(all, background);

  QRadialGradient glow(QPointF(440, 150), 320);
  glow.setColorAt(0, QColor(255, 255, 255, 46));
  glow.setColorAt(1, QColor(255, 255, 255, 0));
  painter.fillRect(all, glow);

  // Faint rings spreading from the mark, as a phone in range would see them.
  painter.setBrush(Qt::NoBrush);
  // Rings sit at radii 150, 230 and so on up to 630, fainter as they grow: alpha is 22 - 150/40 =
  // 19 for the first and 22 - 15 = 7 for the last.
  for (int r = 150; r <= 630; r += 80) {
    painter.setPen(QPen(QColor(255, 255, 255, 22 - r / 40), 2));
    painter.drawEllipse(kMarkCentre, r, r);
  }
  DrawMark(painter);

  painter.setPen(Qt::white);
  painter.setFont(PictureFont(64, QFont::Bold));
  painter.drawText(QPointF(232, 214), QStringLiteral("Olvenar"));
  painter.setPen(kBandText);
  painter.setFont(PictureFont(21, QFont::Normal));
  painter.drawText(QPointF(236, 250), QStringLiteral("Bluetooth Proximity Marketing"));

  // The band that carries the licence and the user guide's place.
  painter.fillRect(QRectF(0, 392, all.width(), all.height() - 392), QColor(0, 0, 0, 70));
  painter.setPen(QPen(QColor(255, 255, 255, 60), 1));
  // The half-pixel y puts the 1-pixel line on a single pixel row.
  painter.drawLine(QPointF(0, 392.5), QPointF(all.width(), 392.5));

  // Antialiasing is off for the frame, and the rectangle ends at size minus one, so the border
  // lies exactly on the picture's outer pixels.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(kFrame, 1));
  painter.drawRect(0, 0, TfmSplash::kWidth - 1, TfmSplash::kHeight - 1);
  return picture;
}

TfmSplash::TfmSplash(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("fmSplash"));
  setWindowTitle(QStringLiteral("Olvenar"));
  setFixedSize(kWidth, kHeight);

  auto* imPicture = new QLabel(this);
  imPicture->setObjectName(QStringLiteral("imPicture"));
  imPicture->setGeometry(0, 0, kWidth, kHeight);
  imPicture->setPixmap(SplashPicture());

  lbVersion = new QLabel(ProgramVersion(), this);
  lbVersion->setObjectName(QStringLiteral("lbVersion"));
  QFont versionFont = lbVersion->font();
  versionFont.setBold(true);
  versionFont.setPixelSize(15);
  lbVersion->setFont(versionFont);
  SetTextColour(lbVersion, Qt::white);
  lbVersion->setGeometry(238, 268, 300, 24);

  // Left of the About box's close button.
  constexpr int kBandTextWidth = kWidth - 28 - 96 - 28 - 16;
  lbLicence = new QLabel(LicenceText(), this);
  lbLicence->setObjectName(QStringLiteral("lbLicence"));
  lbLicence->setGeometry(28, 408, kBandTextWidth, 22);
  const QString guide = QDir::toNativeSeparators(HelpFilePath());
  lbUserGuide = new QLabel(this);
  lbUserGuide->setObjectName(QStringLiteral("lbUserGuide"));
  lbUserGuide->setGeometry(28, 434, kBandTextWidth, 22);
  // Middle elision keeps the start of the text and the end of the path within the band width; the
  // full path stays in the tooltip.
  lbUserGuide->setText(lbUserGuide->fontMetrics().elidedText(
      QStringLiteral("User guide (Help > Help...): ") + guide, Qt::ElideMiddle, kBandTextWidth));
  lbUserGuide->setToolTip(guide);
  for (QLabel* line : {lbLicence, lbUserGuide}) {
    // Plain text, so characters in the path are never read as markup.
    line->setTextFormat(Qt::PlainText);
    SetTextColour(line, kBandText);
  }

  btClose = new QPushButton(QStringLiteral("&Close"), this);
  btClose->setObjectName(QStringLiteral("btClose"));
  btClose->setGeometry(kWidth - 28 - 96, 414, 96, 32);
  // Hidden while the window is a splash; PrepareAsAbout shows it.
  btClose->hide();
  connect(btClose, &QPushButton::clicked, this, &QDialog::accept);

  // screen() can be null; when it is known, the window is centred in the screen's available area.
  if (const QScreen* display = screen()) {
    const QRect area = display->availableGeometry();
    move(area.x() + (area.width() - kWidth) / 2, area.y() + (area.height() - kHeight) / 2);
  }
}

void TfmSplash::PrepareAsAbout() {
  btClose->show();
  // Close becomes the default button, so Enter dismisses the About box.
  btClose->setDefault(true);
}

void TfmSplash::ShowAsAbout() {
  PrepareAsAbout();
  exec();
}

}  // namespace olvenar
