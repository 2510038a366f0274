// Every message box of the windows goes through this interface, so tests answer them.
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace olvenar {

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // A Yes/No box (warning or question); true only for Yes.
  virtual bool AskYesNo(QWidget* parent, QMessageBox::Icon icon, const QString& text) = 0;
  virtual void ShowError(QWidget* parent, const QString& text) = 0;
  virtual void ShowInformation(QWidget* parent, const QString& text) = 0;
};

// The real boxes, titled with the application's name.
class QtMessageBoxes : public MessageBoxes {
 public:
  bool AskYesNo(QWidget* parent, QMessageBox::Icon icon, const QString& text) override;
  void ShowError(QWidget* parent, const QString& text) override;
  void ShowInformation(QWidget* parent, const QString& text) override;
};

}  // namespace olvenar
