// Translates a window's own texts when it is created, with keys built from its object names.
#pragma once

class QAction;
class QString;
class QWidget;

namespace olvenar {

class TStrings;

// The form's objectName F gives the keys: F_Caption for the title, F_<object> for captions,
// F_<object>_Hint for hints, F_<list>_<column>, F_<combo>_<item> and F_ActionManager_<n> for the
// menus of the menu bar named "ActionManager".
void LocalizeForm(QWidget* form, TStrings& strings);

// A menu item that shows a caption of its own instead of its action's, such as "&Wizard..." for
// "Wizard...": the menus show menuCaption while the action's caption stays the default of its key.
// A translated caption replaces both.
void SetMenuItemCaption(QAction* action, const QString& menuCaption);

}  // namespace olvenar
