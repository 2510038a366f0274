// The windows' widgets carry object names: the language file's keys are built from them.
#pragma once

#include <QLatin1String>
#include <QWidget>
#include <utility>

namespace olvenar {

// new Widget(args..., parent) named `name`.
template <typename Widget, typename... Args>
Widget* Named(QWidget* parent, const char* name, Args&&... args) {
  auto* widget = new Widget(std::forward<Args>(args)..., parent);
  widget->setObjectName(QLatin1String(name));
  return widget;
}

}  // namespace olvenar
