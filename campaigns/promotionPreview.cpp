/*
 * Builds the promotion preview: a framed thumbnail with the message laid over it, the alignment,
 * picture and font buttons, and the picture as a phone receives it. The widget keeps the picture,
 * its JPEG encoding, the look, the message and the coupon flag. SetPicture, SetLook and SetText
 * each store their part and call Redraw, so both previews follow every change. Redraw builds a
 * campaign record through Store, so the placement drawn for the phone comes from the checked
 * buttons.
 */
#include "promotionPreview.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "contentError.h"
#include "contentPreparation.h"
#include "jpegCodec.h"
#include "namedWidget.h"
#include "promotionPicture.h"
#include "promotionText.h"

namespace olvenar {

namespace {

constexpr int kPreviewWidth = 120;
constexpr int kPreviewHeight = 150;
// 118 by 148 is the 120 by 150 frame less its one-pixel border on each side.
constexpr int kPictureWidth = 118;  // the picture inside the preview's frame
constexpr int kPictureHeight = 148;
constexpr int kJpegQuality = 90;
// Stands in for the coupon each phone gets.
constexpr std::uint32_t kSampleCoupon = 0x1A2B3C4D;

constexpr const char* kPictureFilter =
    "All (*.jpg *.jpeg *.bmp *.png);;JPEG Image File (*.jpg *.jpeg);;Bitmaps (*.bmp);;"
    "PNG Image File (*.png)";

QPushButton* NewButton(QWidget* parent, const char* name, const QString& text,
                       bool checkable = false) {
  auto* button = Named<QPushButton>(parent, name, text);
  button->setAutoDefault(false);
  button->setCheckable(checkable);
  return button;
}

// CAMPAIGNS_FONT_STYLE of a chosen font.
int StyleBits(const QFont& font) {
  // Each font attribute the dialog can set adds its flag by OR; a plain font gives 0.
  return (font.bold() ? olvenar::db::fsBold : 0) | (font.italic() ? olvenar::db::fsItalic : 0) |
         (font.underline() ? olvenar::db::fsUnderline : 0) |
         (font.strikeOut() ? olvenar::db::fsStrikeOut : 0);
}

QImage DecodePicture(const QString& path) {
  // BMP and PNG through Qt's own readers, anything else as JPEG, like the sender reads it.
  const QString extension = QFileInfo(path).suffix().toUpper();
  if (extension == QLatin1String("BMP") || extension == QLatin1String("PNG")) {
    QImageReader reader(path, extension.toLatin1());
    QImage picture = reader.read();
    if (picture.isNull())
      throw std::runtime_error("The picture " + path.toStdString() +
                               " cannot be read: " + reader.errorString().toStdString());
    return picture;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("The picture " + path.toStdString() +
                             " cannot be read: " + file.errorString().toStdString());
  try {
    // DecodeJpeg's ContentError is rethrown as a std::runtime_error naming the path, so callers
    // see an undecodable file as the same exception type as an unreadable one.
    return DecodeJpeg(file.readAll());
  } catch (const ContentError& error) {
    throw std::runtime_error("The picture " + path.toStdString() +
                             " is not a JPEG, BMP or PNG picture: " + error.what());
  }
}

QByteArray AsByteArray(const olvenar::db::Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())};
}

}  // namespace

void ShowCouponValidity(bool ticked, QLabel* label, QLineEdit* validity) {
  label->setEnabled(ticked);
  validity->setEnabled(ticked);
  validity->setText(ticked ? QStringLiteral("1") : QString());
}

TPromotionPreview::TPromotionPreview(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("paPreview"));
  // paImage is the fixed 120 by 150 frame. Its style sheet selects it by object name, so the grey
  // border is drawn on the frame and not on the labels inside it.
  auto* frame = Named<QWidget>(this, "paImage");
  frame->setFixedSize(kPreviewWidth, kPreviewHeight);
  frame->setStyleSheet(QStringLiteral("#paImage { border: 1px solid gray; }"));
  imLogo = Named<QLabel>(frame, "imLogo");
  imLogo->setGeometry(1, 1, kPictureWidth, kPictureHeight);
  imLogo->setAlignment(Qt::AlignCenter);
  // The text label covers the whole frame on top of imLogo, which was created first. Its
  // translucent background lets the picture show through. Plain text format keeps a message that
  // contains markup from being rendered as rich text.
  laTextOverImage = new QLabel(frame);  // its text is the operator's message
  laTextOverImage->setObjectName(QStringLiteral("laTextOverImage"));
  laTextOverImage->setGeometry(0, 0, kPreviewWidth, kPreviewHeight);
  laTextOverImage->setWordWrap(true);
  laTextOverImage->setTextFormat(Qt::PlainText);
  laTextOverImage->setAttribute(Qt::WA_TranslucentBackground);

  sbTop = NewButton(this, "sbTop", QStringLiteral("Top"), true);
  sbMiddle = NewButton(this, "sbMiddle", QStringLiteral("Middle"), true);
  sbBottom = NewButton(this, "sbBottom", QStringLiteral("Bottom"), true);
  sbSelectFile = NewButton(this, "sbSelectFile", QStringLiteral("Select image"));
  sbLeft = NewButton(this, "sbLeft", QStringLiteral("Left"), true);
  sbCenter = NewButton(this, "sbCenter", QStringLiteral("Center"), true);
  sbRight = NewButton(this, "sbRight", QStringLiteral("Right"), true);
  sbFont = NewButton(this, "sbFont", QStringLiteral("Change font"));
  sbFontColor = NewButton(this, "sbFontColor", QStringLiteral("Change colour"));
  vertical_ = new QButtonGroup(this);
  horizontal_ = new QButtonGroup(this);
  // The button ids are the database's placement codes, so checkedId in AlignmentClicked yields the
  // codes the record stores. Each group lets one button be checked at a time.
  vertical_->addButton(sbTop, olvenar::db::vaTop);
  vertical_->addButton(sbMiddle, olvenar::db::vaMiddle);
  vertical_->addButton(sbBottom, olvenar::db::vaBottom);
  horizontal_->addButton(sbLeft, olvenar::db::haLeft);
  horizontal_->addButton(sbCenter, olvenar::db::haCentre);
  horizontal_->addButton(sbRight, olvenar::db::haRight);

  laPhone = Named<QLabel>(this, "laPhone", QStringLiteral("As a phone receives it:"));
  imPhone = Named<QLabel>(this, "imPhone");
  imPhone->setFixedSize(kPromotionWidth, kPromotionHeight);
  laFace = new QLabel(this);  // names a font, not a translation
  laFace->setWordWrap(true);

  auto* buttons = new QGridLayout;
  int column = 0;
  // Top, Middle, Bottom and Select image fill row 0, and Left, Center, Right and Change font fill
  // row 1; Change colour sits alone under Change font.
  for (QPushButton* button : {sbTop, sbMiddle, sbBottom, sbSelectFile})
    buttons->addWidget(button, 0, column++);
  column = 0;
  for (QPushButton* button : {sbLeft, sbCenter, sbRight, sbFont})
    buttons->addWidget(button, 1, column++);
  buttons->addWidget(sbFontColor, 2, 3);
  auto* small = new QVBoxLayout;
  small->addWidget(frame, 0, Qt::AlignHCenter);
  small->addLayout(buttons);
  small->addStretch(1);
  auto* phone = new QVBoxLayout;
  phone->addWidget(laPhone);
  phone->addWidget(imPhone);
  phone->addWidget(laFace);
  phone->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(small);
  layout->addLayout(phone);

  connect(vertical_, &QButtonGroup::idClicked, this, &TPromotionPreview::AlignmentClicked);
  connect(horizontal_, &QButtonGroup::idClicked, this, &TPromotionPreview::AlignmentClicked);
  connect(sbSelectFile, &QPushButton::clicked, this, &TPromotionPreview::SelectFileClick);
  connect(sbFont, &QPushButton::clicked, this, &TPromotionPreview::FontClick);
  connect(sbFontColor, &QPushButton::clicked, this, &TPromotionPreview::FontColorClick);

  // A white picture of the thumbnail's size is the starting picture, so a new promotion stores a
  // white JPEG until one is chosen. SetLook runs last: it checks one button in each group, and
  // Store reads those buttons when Redraw draws the phone picture.
  QImage white(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
  white.fill(Qt::white);
  SetPicture(white);
  SetLook(PromotionLook{});
}

void TPromotionPreview::SetText(const QString& message, bool coupon) {
  message_ = message;
  coupon_ = coupon;
  Redraw();
}

void TPromotionPreview::SetPicture(const QImage& picture) {
  picture_ = picture;
  // Encoding happens once per picture rather than on each Redraw, which runs on every change of
  // message or look. The full-size picture is encoded; only the thumbnail is scaled, keeping its
  // aspect ratio.
  pictureJpeg_ = EncodeJpeg(picture_, kJpegQuality);
  imLogo->setPixmap(QPixmap::fromImage(picture_.scaled(
      kPictureWidth, kPictureHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  Redraw();
}

void TPromotionPreview::LoadPictureFile(const QString& path) {
  SetPicture(DecodePicture(path));
}

void TPromotionPreview::SetLook(const PromotionLook& look) {
  look_ = look;
  // A code other than top or middle checks Bottom, and one other than left or centre checks Right,
  // so every stored value has a button to check.
  vertical_
      ->button(look_.VAlign == olvenar::db::vaTop      ? olvenar::db::vaTop
               : look_.VAlign == olvenar::db::vaMiddle ? olvenar::db::vaMiddle
                                                       : olvenar::db::vaBottom)
      ->setChecked(true);
  horizontal_
      ->button(look_.HAlign == olvenar::db::haLeft     ? olvenar::db::haLeft
               : look_.HAlign == olvenar::db::haCentre ? olvenar::db::haCentre
                                                       : olvenar::db::haRight)
      ->setChecked(true);
  Redraw();
}

void TPromotionPreview::Load(const olvenar::db::CampaignRecord& campaign) {
  // An absent or empty Data keeps the current picture. A stored picture must be a JPEG, since it
  // is decoded without DecodePicture's BMP and PNG paths.
  if (campaign.Data && !campaign.Data->empty()) SetPicture(DecodeJpeg(AsByteArray(*campaign.Data)));
  // Each absent font or placement column falls back to PromotionLook's default rather than to the
  // look shown before, so a null FontSize loads as 9.
  const PromotionLook defaults;
  SetLook({campaign.FontName ? QString::fromStdString(*campaign.FontName) : defaults.FontName,
           campaign.FontSize.value_or(defaults.FontSize),
           campaign.FontStyle.value_or(defaults.FontStyle),
           campaign.FontColor.value_or(defaults.FontColor),
           campaign.HAlign.value_or(defaults.HAlign), campaign.VAlign.value_or(defaults.VAlign)});
}

void TPromotionPreview::Store(olvenar::db::CampaignRecord& campaign) const {
  // The stored picture is the JPEG from SetPicture, with no message or coupon on it. Placement is
  // read from the buttons, which SetLook keeps in step with look_.
  campaign.Data = olvenar::db::Bytes(pictureJpeg_.begin(), pictureJpeg_.end());
  campaign.VAlign = static_cast<std::int16_t>(sbBottom->isChecked()   ? olvenar::db::vaBottom
                                              : sbMiddle->isChecked() ? olvenar::db::vaMiddle
                                                                      : olvenar::db::vaTop);
  campaign.HAlign = static_cast<std::int16_t>(sbLeft->isChecked()     ? olvenar::db::haLeft
                                              : sbCenter->isChecked() ? olvenar::db::haCentre
                                                                      : olvenar::db::haRight);
  StoreFont(campaign);
}

void TPromotionPreview::StoreFont(olvenar::db::CampaignRecord& campaign) const {
  campaign.FontName = look_.FontName.toStdString();
  campaign.FontSize = look_.FontSize;
  campaign.FontStyle = static_cast<std::int16_t>(look_.FontStyle);
  campaign.FontColor = look_.FontColor;
}

QImage TPromotionPreview::PhonePicture() const {
  return imPhone->pixmap().toImage();
}

QString TPromotionPreview::DrawnFace() const {
  return QFontInfo(CampaignFont(look_.FontName, look_.FontSize, look_.FontStyle)).family();
}

void TPromotionPreview::SelectFileClick() {
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Select image"), QString(),
                                                    QLatin1String(kPictureFilter));
  if (!path.isEmpty()) ChoosePicture(path);
}

void TPromotionPreview::ChoosePicture(const QString& path) {
  // The callback runs before decoding, so an editor's send-as name follows the chosen file even
  // when the picture is rejected and the old one stays.
  if (OnPictureChosen) OnPictureChosen(path);
  try {
    LoadPictureFile(path);
  } catch (const std::exception& error) {
    if (OnPictureError) OnPictureError(QString::fromStdString(error.what()));
  }
}

void TPromotionPreview::FontClick() {
  bool chosen = false;
  const QFont font =
      QFontDialog::getFont(&chosen, CampaignFont(look_.FontName, look_.FontSize, look_.FontStyle),
                           this, QStringLiteral("Change font"));
  if (!chosen) return;
  PromotionLook look = look_;
  look.FontName = font.family();
  // pointSize is -1 for a font whose size was set in pixels; in that case the previous size is
  // kept.
  look.FontSize = font.pointSize() > 0 ? font.pointSize() : look.FontSize;
  look.FontStyle = StyleBits(font);
  SetLook(look);
}

void TPromotionPreview::FontColorClick() {
  const QColor color =
      QColorDialog::getColor(CampaignColor(look_.FontColor), this, QStringLiteral("Change colour"));
  if (!color.isValid()) return;
  PromotionLook look = look_;
  // The colour is packed with red in the low byte, green in the next and blue above. Orange (255,
  // 128, 0) gives 255 | 128 << 8 = 33023.
  look.FontColor = color.red() | (color.green() << 8) | (color.blue() << 16);
  SetLook(look);
}

void TPromotionPreview::AlignmentClicked() {
  PromotionLook look = look_;
  // Both groups are read whichever one was clicked, so the other placement keeps its checked
  // value.
  look.VAlign = vertical_->checkedId();
  look.HAlign = horizontal_->checkedId();
  SetLook(look);
}

void TPromotionPreview::Redraw() {
  // With the coupon on, "COUPON CODE" stands in for the code on its own line after a non-empty
  // message. "Sale" reads "Sale\nCOUPON CODE", and an empty message reads just "COUPON CODE".
  QString lines = message_;
  if (coupon_)
    lines +=
        (message_.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("COUPON CODE");
  const QFont font = CampaignFont(look_.FontName, look_.FontSize, look_.FontStyle);
  laTextOverImage->setFont(font);
  QPalette palette = laTextOverImage->palette();
  palette.setColor(QPalette::WindowText, CampaignColor(look_.FontColor));
  laTextOverImage->setPalette(palette);
  const Qt::Alignment horizontal = look_.HAlign == olvenar::db::haLeft     ? Qt::AlignLeft
                                   : look_.HAlign == olvenar::db::haCentre ? Qt::AlignHCenter
                                                                           : Qt::AlignRight;
  const Qt::Alignment vertical = look_.VAlign == olvenar::db::vaTop      ? Qt::AlignTop
                                 : look_.VAlign == olvenar::db::vaMiddle ? Qt::AlignVCenter
                                                                         : Qt::AlignBottom;
  laTextOverImage->setAlignment(horizontal | vertical);
  laTextOverImage->setText(lines);

  olvenar::db::CampaignRecord campaign;
  // The record is built the way the editor stores it, so the phone picture uses the same picture
  // bytes, placement and font columns a save would write. message_ goes in without the placeholder
  // line.
  Store(campaign);
  const olvenar::db::CampaignContent content{olvenar::db::ctPromotion,
                                             {},
                                             campaign.Data,
                                             campaign.VAlign,
                                             campaign.HAlign,
                                             static_cast<std::int16_t>(coupon_ ? 1 : 0),
                                             message_.toStdString(),
                                             campaign.FontName,
                                             campaign.FontSize,
                                             campaign.FontStyle,
                                             campaign.FontColor};
  // PromotionJpeg draws the phone's picture with kSampleCoupon in place of a phone's coupon, and
  // the result is decoded back, so the label shows the JPEG itself.
  const QImage phone = DecodeJpeg(
      PromotionJpeg(content, coupon_ ? std::optional<std::uint32_t>(kSampleCoupon) : std::nullopt));
  imPhone->setPixmap(QPixmap::fromImage(phone));
  laFace->setText(QStringLiteral("Drawn in %1").arg(DrawnFace()));
}

}  // namespace olvenar
