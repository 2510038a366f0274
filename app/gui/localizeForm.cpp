#include "localizeForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVariant>
#include <QWidget>

#include "messageStrings.h"

namespace olvenar {

namespace {

// The bar's submenus are numbered in one depth-first walk, each menu before its own items, so that
// the keys stay stable as long as the menu structure does.
void LocalizeActionManager(const QList<QAction*>& actions, const QString& base, int& n,
                           TStrings& strings) {
  for (QAction* action : actions) {
    if (action->isSeparator()) continue;
    QMenu* menu = action->menu<QMenu*>();
    if (menu == nullptr) continue;
    menu->setTitle(strings.Translate(base + u'_' + QString::number(n++), menu->title()));
    LocalizeActionManager(menu->actions(), base, n, strings);
  }
}

// Where SetMenuItemCaption keeps the captions; the action's text is what its menu items show.
constexpr char kActionCaption[] = "olvenarActionCaption";
constexpr char kMenuItemCaption[] = "olvenarMenuItemCaption";

void LocalizeAction(QAction* action, const QString& base, TStrings& strings) {
  const QVariant ownCaption = action->property(kActionCaption);
  if (ownCaption.isValid()) {
    const QString caption = strings.Translate(base, ownCaption.toString());
    action->setText(caption == ownCaption.toString() ? action->property(kMenuItemCaption).toString()
                                                     : caption);
  } else {
    action->setText(strings.Translate(base, action->text()));
  }
  const QString hint = strings.Translate(base + QStringLiteral("_Hint"), action->statusTip());
  action->setStatusTip(hint);
  // An empty tool tip would make Qt fall back to the old text, so spell out the new one.
  action->setToolTip(hint.isEmpty() ? action->text() : hint);
}

void LocalizeColumns(QTreeWidget* list, const QString& base, TStrings& strings) {
  QTreeWidgetItem* header = list->headerItem();
  for (int i = 0; i < list->columnCount(); ++i) {
    header->setText(i, strings.Translate(base + u'_' + QString::number(i), header->text(i)));
  }
}

void LocalizeComboItems(QComboBox* combo, const QString& base, TStrings& strings) {
  for (int i = 0; i < combo->count(); ++i) {
    combo->setItemText(i, strings.Translate(base + u'_' + QString::number(i), combo->itemText(i)));
  }
}

// The status bar's panels show state, which is no caption to translate.
bool InStatusBar(const QObject* object) {
  for (; object != nullptr; object = object->parent()) {
    if (qobject_cast<const QStatusBar*>(object) != nullptr) return true;
  }
  return false;
}

// Containers, tool bars and menus take their texts from actions or keep their design.
bool IsSkipped(const QObject* object) {
  return InStatusBar(object) || qobject_cast<const QMenuBar*>(object) != nullptr ||
         qobject_cast<const QMenu*>(object) != nullptr ||
         qobject_cast<const QToolBar*>(object) != nullptr ||
         qobject_cast<const QToolButton*>(object) != nullptr ||
         qobject_cast<const QTabWidget*>(object) != nullptr ||
         qobject_cast<const QStackedWidget*>(object) != nullptr;
}

void LocalizeObject(QObject* object, const QString& base, TStrings& strings) {
  if (auto* action = qobject_cast<QAction*>(object)) {
    if (!action->isSeparator() && action->menu<QMenu*>() == nullptr) {
      LocalizeAction(action, base, strings);
    }
    return;
  }
  if (auto* bar = qobject_cast<QMenuBar*>(object);
      bar != nullptr && bar->objectName() == QStringLiteral("ActionManager")) {
    int n = 0;
    LocalizeActionManager(bar->actions(), base, n, strings);
    return;
  }
  if (IsSkipped(object)) return;
  if (auto* list = qobject_cast<QTreeWidget*>(object)) {
    LocalizeColumns(list, base, strings);
  } else if (auto* button = qobject_cast<QPushButton*>(object)) {
    button->setText(strings.Translate(base, button->text()));
    button->setToolTip(strings.Translate(base + QStringLiteral("_Hint"), button->toolTip()));
  } else if (auto* combo = qobject_cast<QComboBox*>(object)) {
    // The language names are the file's section names and stay as they are.
    if (combo->objectName() != QStringLiteral("cbLanguage")) {
      LocalizeComboItems(combo, base, strings);
    }
  } else if (auto* label = qobject_cast<QLabel*>(object)) {
    if (!label->text().isEmpty()) label->setText(strings.Translate(base, label->text()));
  } else if (auto* check = qobject_cast<QAbstractButton*>(object)) {
    if (!check->text().isEmpty()) check->setText(strings.Translate(base, check->text()));
  } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
    if (!group->title().isEmpty()) group->setTitle(strings.Translate(base, group->title()));
  }
}

}  // namespace

void SetMenuItemCaption(QAction* action, const QString& menuCaption) {
  action->setProperty(kActionCaption, action->text());
  action->setProperty(kMenuItemCaption, menuCaption);
  action->setText(menuCaption);
}

void LocalizeForm(QWidget* form, TStrings& strings) {
  if (form == nullptr) return;
  const QString formName = form->objectName();
  form->setWindowTitle(
      strings.Translate(formName + QStringLiteral("_Caption"), form->windowTitle()));
  // findChildren walks depth first, each parent's children in creation order.
  const QList<QObject*> objects = form->findChildren<QObject*>();
  for (QObject* object : objects) {
    const QString name = object->objectName();
    if (name.isEmpty() || name.startsWith(QStringLiteral("qt_"))) continue;
    LocalizeObject(object, formName + u'_' + name, strings);
  }
}

}  // namespace olvenar
