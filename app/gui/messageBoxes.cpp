/*
 * Shows real Qt message boxes, each titled with the application's display name and modal to the
 * given parent.
 */
#include "messageBoxes.h"

#include <QGuiApplication>

namespace olvenar {

bool QtMessageBoxes::AskYesNo(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, QGuiApplication::applicationDisplayName(), text,
                  QMessageBox::Yes | QMessageBox::No, parent);
  // No is the default button, so pressing Enter answers No.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void QtMessageBoxes::ShowError(QWidget* parent, const QString& text) {
  QMessageBox::critical(parent, QGuiApplication::applicationDisplayName(), text);
}

void QtMessageBoxes::ShowInformation(QWidget* parent, const QString& text) {
  QMessageBox::information(parent, QGuiApplication::applicationDisplayName(), text);
}

}  // namespace olvenar
