/*
 * Makes actions whose clicks go through RunHandler together with their owner, and pops up menus of
 * actions without waiting for a choice.
 */
#include "platform/toolkit/menu.h"

#include <QAction>
#include <QMenu>
#include <QString>
#include <QWidget>

#include <utility>

#include "platform/toolkit/error_report.h"

namespace toolkit {

QAction* NewMenuItem(QWidget& owner, const char* caption, const QKeySequence& shortcut,
                     std::function<void()> click) {
  auto* item = new QAction(QString::fromUtf8(caption), &owner);
  if (!shortcut.isEmpty()) {
    item->setShortcut(shortcut);
    item->setShortcutContext(Qt::WindowShortcut);
    // The parent alone does not make a shortcut work: Qt needs the action added to a widget.
    owner.addAction(item);
  }
  QObject::connect(item, &QAction::triggered, &owner,
                   [&owner, click = std::move(click)] { RunHandler(click, &owner); });
  return item;
}

QMenu* PopupMenu(QWidget& owner, const QList<QAction*>& items, QPoint globalPos) {
  auto* menu = new QMenu(&owner);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The menu does not own the actions, so they outlive its deletion on close.
  menu->addActions(items);
  menu->popup(globalPos);
  return menu;
}

}  // namespace toolkit
