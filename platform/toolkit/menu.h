#pragma once

// Menu items and context menus. A click on an item runs through RunHandler
// like every other handler, as an event of its owner's window.

#include <QKeySequence>
#include <QList>
#include <QPoint>

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace toolkit {

// An item of `owner` with a UTF-8 caption. A shortcut, if given, works while
// the owner's window is active.
QAction* NewMenuItem(QWidget& owner, const char* caption, const QKeySequence& shortcut,
                     std::function<void()> click);

template <class Owner>
QAction* NewMenuItem(Owner* owner, const char* caption, const QKeySequence& shortcut,
                     void (Owner::*click)()) {
  return NewMenuItem(*owner, caption, shortcut, [owner, click] { (owner->*click)(); });
}

// Shows `items` as a context menu at `globalPos` and returns at once; the
// menu deletes itself once closed.
QMenu* PopupMenu(QWidget& owner, const QList<QAction*>& items, QPoint globalPos);

}  // namespace toolkit
