// Translates a window's own texts when it is created, with keys built from its object names.
#pragma once

class QWidget;

namespace olvenar {

class TStrings;

// The form's objectName F gives the keys: F_Caption for the title, F_<object> for captions,
// F_<object>_Hint for hints, F_<list>_<column>, F_<combo>_<item> and F_ActionManager_<n> for the
// menus of the menu bar named "ActionManager".
void LocalizeForm(QWidget* form, TStrings& strings);

}  // namespace olvenar
