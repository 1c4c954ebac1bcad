/*
 * Gives assistive technology a view of labels as readable, selectable static text and of forms as
 * windows. Once the factory is installed, Qt calls it when it needs an interface for a widget, and
 * the label interface then answers queries by reading the widget itself, keeping no copy of text
 * or selection. Changes travel the other way through the two notify functions, which read the
 * label's current state and so must be called after it has changed.
 */
#include "platform/toolkit/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "platform/toolkit/controls.h"
#include "platform/toolkit/form.h"

namespace toolkit {
namespace {

class AccessibleLabel final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit AccessibleLabel(Label* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast must come before the conversion to void*: the text interface is a second base, so
    // its address can differ from that of the object.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text type) const override {
    // An accessible name set explicitly on the widget wins; the label's own text is only the
    // fallback.
    if (type == QAccessible::Name && widget()->accessibleName().isEmpty()) {
      return label().PlainText();
    }
    return QAccessibleWidget::text(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.selectableText = label().Selectable();
    return state;
  }

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    // Both offsets are already 0 here, so an unknown index or an empty selection reads as 0, 0.
    if (selectionIndex != 0 || !selectionCount()) return;
    *startOffset = label().SelectionStart();
    *endOffset = label().SelectionEnd();
  }
  int selectionCount() const override {
    return label().SelectionStart() != label().SelectionEnd() ? 1 : 0;
  }
  void addSelection(int startOffset, int endOffset) override {
    // The label holds a single selection, so adding one replaces the current one.
    setSelection(0, startOffset, endOffset);
  }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) label().SetSelection(0, 0);
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex == 0 && label().Selectable()) label().SetSelection(startOffset, endOffset);
  }

  int cursorPosition() const override { return label().SelectionEnd(); }
  void setCursorPosition(int position) override {
    // A caret is an empty selection: position 4 becomes 4 to 4, for which selectionCount gives 0.
    if (label().Selectable()) label().SetSelection(position, position);
  }

  QString text(int startOffset, int endOffset) const override {
    // The end offset is exclusive and mid takes a length: 2 to 5 yields three characters.
    return label().PlainText().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return int(label().Caption().size()); }

  QRect characterRect(int offset) const override {
    const QRect cell = label().CharacterRect(offset);
    if (cell.isNull()) return {};
    return {label().mapToGlobal(cell.topLeft()), cell.size()};
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint at = label().mapFromGlobal(point);
    if (!label().rect().contains(at)) return -1;
    return label().OffsetAt(at);
  }

  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return {};
  }

 private:
  Label& label() const { return *static_cast<Label*>(widget()); }
};

// Returning null lets Qt go on looking elsewhere. Qt also tries the names of base classes, so an
// exact comparison still serves derived classes. Qt owns the interface returned.
QAccessibleInterface* ToolkitInterface(const QString& className, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  if (className == QLatin1String(Label::staticMetaObject.className())) {
    return new AccessibleLabel(static_cast<Label*>(object));
  }
  // Qt would make a plain widget a client area, which AT-SPI calls a filler.
  if (className == QLatin1String(Form::staticMetaObject.className())) {
    return new QAccessibleWidget(static_cast<Form*>(object), QAccessible::Window);
  }
  return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() {
  static const bool installed = [] {
    QAccessible::installFactory(ToolkitInterface);
    return true;
  }();
  (void)installed;
}

void NotifyTextChanged(Label& label, const QString& before) {
  if (!QAccessible::isActive()) return;
  QAccessibleEvent name(&label, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&name);
  // Reported as a replacement of the whole text from offset 0, with no search for the part that
  // differs.
  QAccessibleTextUpdateEvent text(&label, 0, before, label.PlainText());
  QAccessible::updateAccessibility(&text);
}

void NotifySelectionChanged(Label& label) {
  if (!QAccessible::isActive()) return;
  QAccessibleTextSelectionEvent selection(&label, label.SelectionStart(), label.SelectionEnd());
  selection.setCursorPosition(label.SelectionEnd());
  QAccessible::updateAccessibility(&selection);
}

}  // namespace toolkit
