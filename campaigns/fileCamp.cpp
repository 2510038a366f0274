/*
 * Editor for file campaigns. The operator picks a file; the field shows only its name, and the
 * full path is kept in chosenPath_. On save, the file is read into the row's Data. Loading a
 * stored campaign shows only its stored file name and leaves chosenPath_ empty, so an update
 * without a new choice keeps the stored content. ChooseCampaignFile and ReadCampaignFile stand
 * alone outside the class.
 */
#include "fileCamp.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "namedWidget.h"
#include "schedulePanel.h"

namespace olvenar {

namespace {

// Qt's dialogs split the patterns at spaces.
constexpr const char* kFileFilter =
    "All Media Files (*.jpg *.jpeg *.gif *.bmp *.3gp *.avi *.mp4 *.vcf *.txt *.mid *.midi *.mp3 "
    "*.wav *.amr *.jar *.jad *.sys);;"
    "Image Files (*.jpg *.jpeg *.gif *.bmp);;"
    "Video Files (*.3gp *.avi *.mp4);;"
    "Audio Files (*.mid *.midi *.mp3 *.wav *.amr);;"
    "Text Files (*.vcf *.txt);;"
    "Java Applications (*.jar *.jad);;"
    "Symbian Applications (*.sys);;"
    "All Files (*)";

}  // namespace

// Returns an empty string when the operator cancels. LoadClick ignores an empty result.
QString ChooseCampaignFile(QWidget* parent) {
  return QFileDialog::getOpenFileName(parent, QStringLiteral("Select file for campaign"), QString(),
                                      QLatin1String(kFileFilter));
}

// A failure to open or to read raises runtime_error naming the path and Qt's error text. The base
// editor shows that text to the operator. An empty file gives empty Bytes.
olvenar::db::Bytes ReadCampaignFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("Cannot read " + path.toStdString() + ": " +
                             file.errorString().toStdString());
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw std::runtime_error("Cannot read " + path.toStdString() + ": " +
                             file.errorString().toStdString());
  // Copies the bytes read into the database's byte type.
  return {bytes.begin(), bytes.end()};
}

TfmFileCamp::TfmFileCamp(const CampaignWindowServices& services, QWidget* parent)
    : TCampaignEditor(services, ctFile, "fmFileCamp", QStringLiteral("File based campaign"),
                      QStringLiteral("Build a File based campaign"), parent) {
  laFileName = Named<QLabel>(this, "laFileName", QStringLiteral("File name:"));
  edFileName = Named<QLineEdit>(this, "edFileName");
  // Read-only, so the name changes only through Browse or SetChosenFile.
  edFileName->setReadOnly(true);
  sbLoad = Named<QPushButton>(this, "sbLoad", QStringLiteral("Browse"));
  sbLoad->setToolTip(QStringLiteral("Load file"));
  sbLoad->setAutoDefault(false);
  connect(sbLoad, &QPushButton::clicked, this, &TfmFileCamp::LoadClick);

  // The grid has three rows: name across columns 1–2, the Enabled box below it, then the file name
  // with its Browse button. Only column 1 stretches.
  auto* fields = new QGridLayout;
  fields->addWidget(laName, 0, 0);
  fields->addWidget(edName, 0, 1, 1, 2);
  fields->addWidget(cbEnabled, 1, 1, 1, 2);
  fields->addWidget(laFileName, 2, 0);
  fields->addWidget(edFileName, 2, 1);
  fields->addWidget(sbLoad, 2, 2);
  fields->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(laTitle);
  layout->addLayout(fields);
  layout->addWidget(paSchedule);
  layout->addStretch(1);
  layout->addLayout(OKCancelRow());
  setMinimumWidth(460);
  // Called last, once every widget exists, as the base class requires.
  Localize();
}

void TfmFileCamp::SetChosenFile(const QString& path) {
  chosenPath_ = path;
  // A path such as "/media/offer.jpg" shows "offer.jpg". That name becomes the pushed file name
  // through PushedFileName.
  edFileName->setText(QFileInfo(path).fileName());
}

void TfmFileCamp::LoadClick() {
  if (const QString path = ChooseCampaignFile(this); !path.isEmpty()) SetChosenFile(path);
}

// The shown name is what SaveCampaign checks with IsPlainFileName and what Record stores.
QString TfmFileCamp::PushedFileName() const {
  return edFileName->text();
}

void TfmFileCamp::StoreContent(olvenar::db::CampaignRecord& campaign) {
  // Read now, so a file changed since it was chosen goes out as it is now. Without a new file
  // the update keeps the stored content.
  if (!chosenPath_.isEmpty()) campaign.Data = ReadCampaignFile(chosenPath_);
}

void TfmFileCamp::LoadContent(const olvenar::db::CampaignRecord& campaign) {
  // Shows only the stored name; chosenPath_ stays as it was, empty unless a file was chosen.
  edFileName->setText(QString::fromStdString(campaign.FileName));
}

}  // namespace olvenar
