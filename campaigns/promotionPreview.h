// A promotion's picture and the look of its text, shown twice: the small preview the operator
// arranges the text on, and the picture exactly as a phone receives it, drawn by the code that
// prepares it at send time with a sample coupon.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "dbCampaigns.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;

namespace olvenar {

// How the text is drawn: the font columns and the placement codes.
struct PromotionLook {
  QString FontName = QStringLiteral("Tahoma");
  int FontSize = 9;
  int FontStyle = 0;
  std::int32_t FontColor = static_cast<std::int32_t>(0xFF000008);  // the system's window text
  int HAlign = olvenar::db::haCentre;
  int VAlign = olvenar::db::vaMiddle;
};

class TPromotionPreview : public QWidget {
 public:
  explicit TPromotionPreview(QWidget* parent);

  // The message, and the coupon's place under it, as the preview shows them.
  void SetText(const QString& message, bool coupon);
  // The picture from a JPEG, BMP or PNG file; raises std::runtime_error, keeping the picture it
  // had, when the file cannot be read or decoded.
  void LoadPictureFile(const QString& path);
  // What "Select image" does once the operator chose the file: OnPictureChosen first, then the
  // picture; a file that cannot be decoded goes to OnPictureError and the picture stays.
  void ChoosePicture(const QString& path);
  void SetLook(const PromotionLook& look);
  const PromotionLook& Look() const { return look_; }

  // The picture, its look and the placement from the row; raises ContentError for a stored
  // picture that is no JPEG.
  void Load(const olvenar::db::CampaignRecord& campaign);
  // CAMPAIGNS_DATA (the picture without text, as a JPEG), the placement and the font columns.
  void Store(olvenar::db::CampaignRecord& campaign) const;
  // The four font columns alone.
  void StoreFont(olvenar::db::CampaignRecord& campaign) const;

  const QImage& Picture() const { return picture_; }
  // The phone's picture as last drawn.
  QImage PhonePicture() const;
  // The face the text is drawn in, which differs from the font name when the machine lacks it.
  QString DrawnFace() const;

  QLabel* imLogo = nullptr;
  QLabel* laTextOverImage = nullptr;
  QPushButton* sbTop = nullptr;
  QPushButton* sbMiddle = nullptr;
  QPushButton* sbBottom = nullptr;
  QPushButton* sbSelectFile = nullptr;
  QPushButton* sbLeft = nullptr;
  QPushButton* sbCenter = nullptr;
  QPushButton* sbRight = nullptr;
  QPushButton* sbFont = nullptr;
  QPushButton* sbFontColor = nullptr;
  QLabel* laPhone = nullptr;
  QLabel* imPhone = nullptr;
  QLabel* laFace = nullptr;

  // Runs after a picture file was chosen, before it is decoded: the editors take its name.
  std::function<void(const QString& path)> OnPictureChosen;
  // Shows why a chosen picture could not be used.
  std::function<void(const QString& error)> OnPictureError;

 private:
  void SetPicture(const QImage& picture);
  void SelectFileClick();
  void FontClick();
  void FontColorClick();
  void AlignmentClicked();
  // Both previews after any change.
  void Redraw();

  QButtonGroup* vertical_ = nullptr;
  QButtonGroup* horizontal_ = nullptr;
  QImage picture_;
  QByteArray pictureJpeg_;  // what is stored, encoded once per picture
  PromotionLook look_;
  QString message_;
  bool coupon_ = false;
};

// The coupon box changed: the validity box is enabled and reads "1" exactly while it is ticked.
void ShowCouponValidity(bool ticked, QLabel* label, QLineEdit* validity);

}  // namespace olvenar
