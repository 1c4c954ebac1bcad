#include "controls.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "appearance.h"
#include "error_report.h"

namespace toolkit {
namespace {

constexpr QChar LineBreak(u'\r');
constexpr QChar Backspace(u'\b');
constexpr QChar Enter(u'\r');
constexpr QChar Escape(u'\x1b');

bool IsControl(QChar c) { return c < u' ' || c == u'\x7f'; }

// The characters a key press types, as the character-typed event sees them:
// Backspace, Enter and Esc are characters too, and so are the control codes
// of Ctrl shortcuts. Delete and the arrows type nothing, although Qt may give
// them a control code as text.
QString TypedText(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Backspace:
      return QString(Backspace);
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return QString(Enter);
    case Qt::Key_Escape:
      return QString(Escape);
    default:
      break;
  }
  const QString text = event.text();
  const bool control = text.size() == 1 && IsControl(text.front());
  if (control && !event.modifiers().testFlag(Qt::ControlModifier)) return {};
  return text;
}

// Copy, cut, paste, undo and the like stay the field's own: the handler sees
// their control code and drops it, which must not take the shortcut away.
bool IsEditShortcut(QKeyEvent& event) {
  for (QKeySequence::StandardKey key :
       {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo,
        QKeySequence::Redo, QKeySequence::SelectAll}) {
    if (event.matches(key)) return true;
  }
  return false;
}

}  // namespace

Label::Label(QWidget* parent) : QWidget(parent) { AdjustSize(); }

void Label::SetCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  AdjustSize();
  update();
}

void Label::SetAutoSize(bool autoSize) {
  auto_size_ = autoSize;
  AdjustSize();
}

void Label::SetColor(QColor color) { SetPaletteColor(*this, QPalette::Window, color); }
QColor Label::Color() const { return palette().color(QPalette::Active, QPalette::Window); }
void Label::SetTextColor(QColor color) { SetPaletteColor(*this, QPalette::WindowText, color); }
QColor Label::TextColor() const { return palette().color(QPalette::Active, QPalette::WindowText); }

QStringList Label::Lines() const { return caption_.split(LineBreak); }

int Label::LineHeight() const {
  const QFontMetricsF metrics(font());
  return static_cast<int>(std::ceil(metrics.ascent() + metrics.descent()));
}

QSize Label::sizeHint() const {
  const QFontMetricsF metrics(font());
  const QStringList lines = Lines();
  qreal width = 0;
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  // An empty label keeps the size of one space.
  if (caption_.isEmpty()) width = metrics.horizontalAdvance(QLatin1Char(' '));
  return {static_cast<int>(std::ceil(width)), LineHeight() * static_cast<int>(lines.size())};
}

void Label::AdjustSize() {
  if (auto_size_) resize(sizeHint());
}

void Label::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) AdjustSize();
}

void Label::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Color());
  painter.setPen(TextColor());
  const qreal ascent = QFontMetricsF(font()).ascent();
  const int lineHeight = LineHeight();
  const QStringList lines = Lines();
  for (int i = 0; i < lines.size(); ++i) {
    painter.drawText(QPointF(0, i * lineHeight + ascent), lines[i]);
  }
}

Edit::Edit(QWidget* parent) : QLineEdit(parent) {}

void Edit::SetColor(QColor color) { SetPaletteColor(*this, QPalette::Base, color); }
QColor Edit::Color() const { return palette().color(QPalette::Active, QPalette::Base); }
void Edit::SetTextColor(QColor color) { SetPaletteColor(*this, QPalette::Text, color); }
QColor Edit::TextColor() const { return palette().color(QPalette::Active, QPalette::Text); }

void Edit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  switch (event->reason()) {
    case Qt::MouseFocusReason:         // the click places the caret
    case Qt::ActiveWindowFocusReason:  // coming back to the window keeps the selection
    case Qt::PopupFocusReason:
      break;
    default:  // Tab, Enter navigation, the program
      selectAll();
  }
}

void Edit::keyPressEvent(QKeyEvent* event) {
  const QString typed = TypedText(*event);
  if (!on_key_press_ || typed.isEmpty()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  QString kept;
  for (QChar key : typed) {
    if (!RunHandler([&] { on_key_press_(key); })) return;
    if (!key.isNull()) kept += key;
  }
  if (kept == typed || IsEditShortcut(*event)) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (kept.isEmpty()) return;
  // Replaced characters reach the field as plain text.
  QKeyEvent replaced(event->type(), Qt::Key_unknown, event->modifiers(), kept,
                     event->isAutoRepeat(), static_cast<quint16>(event->count()));
  QLineEdit::keyPressEvent(&replaced);
}

Button::Button(QWidget* parent) : QPushButton(parent) {
  setAutoDefault(false);
  setDefault(false);
  connect(this, &QAbstractButton::clicked, this, &Button::Clicked);
}

void Button::SetTextColor(QColor color) { SetPaletteColor(*this, QPalette::ButtonText, color); }
QColor Button::TextColor() const { return palette().color(QPalette::Active, QPalette::ButtonText); }

void Button::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (!event->isAutoRepeat()) click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

void Button::Clicked() {
  if (on_click_) RunHandler(on_click_);
}

}  // namespace toolkit
