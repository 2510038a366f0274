// One phone's promotion with coupon: decode the stored picture, render, encode, write the file.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include "jpegCodec.h"
#include "promotionPicture.h"

namespace {

// A stored campaign picture of a usual camera size.
QByteArray StoredPicture() {
  // Paints a gradient and stores it as JPEG at quality 90, so each iteration starts from a
  // compressed file like a stored picture.
  QImage picture(640, 480, QImage::Format_RGB32);
  QPainter painter(&picture);
  QLinearGradient gradient(0, 0, 640, 480);
  gradient.setColorAt(0, Qt::yellow);
  gradient.setColorAt(1, Qt::darkBlue);
  painter.fillRect(picture.rect(), gradient);
  painter.end();
  return olvenar::EncodeJpeg(picture, 90);
}

void BM_PreparePromotionWithCoupon(benchmark::State& state) {
  const QByteArray stored = StoredPicture();
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("promo.jpg"));
  olvenar::PromotionText text;
  text.Message = QStringLiteral("Summer sale & more: 20% off every phone case this week");
  text.FontName = QStringLiteral("DejaVu Sans");
  text.FontPoints = 11;
  text.FontStyle = 1;
  text.HAlign = 1;
  text.VAlign = 2;
  // Each iteration renders with a new coupon value, as for a new phone.
  std::uint32_t coupon = 0x1234;
  for (auto _ : state) {
    text.Coupon = ++coupon;
    // Times the whole chain: decode the stored JPEG, render the text onto it, encode at quality
    // 90, then write the file.
    const QByteArray jpeg =
        olvenar::EncodeJpeg(olvenar::RenderPromotion(olvenar::DecodeJpeg(stored), text), 90);
    QFile file(path);
    // Truncate makes every iteration rewrite the same file from empty; a failed open or a short
    // write marks the run as errored.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(jpeg) != jpeg.size())
      state.SkipWithError("cannot write the prepared file");
  }
}
BENCHMARK(BM_PreparePromotionWithCoupon)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform lets QGuiApplication, which painting text needs, start without a
  // display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
