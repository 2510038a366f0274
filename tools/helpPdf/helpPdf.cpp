// Turns the operator's guide from Markdown into the PDF that Help > Help opens.
// Usage: helpPdf GUIDE.md OUTPUT.pdf
#include <QColor>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cstdio>

namespace {

constexpr auto kTitle = "Olvenar User Guide";

// The Markdown import gives headings no room above them and tables doubled borders; this gives
// the guide the look of a printed manual.
void Polish(QTextDocument& document) {
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    QTextBlockFormat format = block.blockFormat();
    const int level = format.headingLevel();
    if (level > 0) {
      format.setTopMargin(level == 1 ? 0 : 12);
      format.setBottomMargin(level == 1 ? 10 : 4);
    } else if (format.nonBreakableLines()) {  // code blocks
      format.setBackground(QColor(0xf0, 0xf2, 0xf5));
      format.setLeftMargin(8);
    } else {
      continue;
    }
    QTextCursor(block).setBlockFormat(format);
  }
  for (QTextFrame* frame : document.rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (table == nullptr) continue;
    QTextTableFormat format = table->format();
    format.setBorder(1);
    format.setBorderBrush(QColor(0x9c, 0xa3, 0xaf));
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(3);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setTopMargin(4);
    format.setBottomMargin(6);
    table->setFormat(format);
  }
}

int Fail(const QString& message) {
  std::fprintf(stderr, "helpPdf: %s\n", qPrintable(message));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Runs at build time, on machines without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  }
  QGuiApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() != 3) return Fail(QStringLiteral("usage: helpPdf GUIDE.md OUTPUT.pdf"));

  QFile guide(arguments.at(1));
  if (!guide.open(QIODevice::ReadOnly)) {
    return Fail(QStringLiteral("cannot read %1: %2").arg(guide.fileName(), guide.errorString()));
  }
  const QString markdown = QString::fromUtf8(guide.readAll());

  QPdfWriter writer(arguments.at(2));
  writer.setTitle(QString::fromUtf8(kTitle));
  writer.setCreator(QStringLiteral("Olvenar"));
  writer.setResolution(300);
  // print() adds a 2 cm margin of its own around the text and puts the page numbers in it, so the
  // page itself only needs a thin edge.
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                   QMarginsF(2, 2, 2, 2), QPageLayout::Millimeter));

  QTextDocument document;
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(10);
  document.setDefaultFont(font);
  document.setDefaultStyleSheet(QStringLiteral("code { font-family: 'DejaVu Sans Mono'; }"));
  document.setMarkdown(markdown);
  Polish(document);
  document.setMetaInformation(QTextDocument::DocumentTitle, QString::fromUtf8(kTitle));
  document.print(&writer);

  // QPdfWriter reports no errors; an empty or missing file is the sign of a failed write.
  if (QFile(arguments.at(2)).size() == 0) {
    return Fail(QStringLiteral("cannot write %1").arg(arguments.at(2)));
  }
  return 0;
}
