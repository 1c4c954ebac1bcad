#include "platform/toolkit/controls.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "platform/colors/colors.h"
#include "platform/toolkit/accessibility.h"
#include "platform/toolkit/appearance.h"
#include "platform/toolkit/error_report.h"
#include "platform/toolkit/menu.h"
#include "texts/texts.h"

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
  // A lone control code counts only with Ctrl held: Ctrl+C passes as code 3, while Delete's 0x7F
  // becomes empty text.
  QString text = event.text();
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

Label::Label(QWidget* parent) : QWidget(parent) {
  InstallAccessibleInterfaces();
  AdjustSize();
}

// The old text is read before the caption is replaced and the notification goes last, when the
// label already shows the new one. The offsets are reset because they could lie beyond the end of
// a shorter caption.
void Label::SetCaption(const QString& caption) {
  if (caption == caption_) return;
  const QString before = PlainText();
  caption_ = caption;
  anchor_ = caret_ = 0;
  AdjustSize();
  update();
  NotifyTextChanged(*this, before);
}

void Label::SetNote(const QString& note) {
  QString lines = note;
  lines.replace(LineBreak, QLatin1Char('\n'));
  if (toolTip() != lines) setToolTip(lines);
  if (accessibleDescription() != lines) setAccessibleDescription(lines);
}

QString Label::PlainText() const {
  QString text = caption_;
  text.replace(LineBreak, QLatin1Char('\n'));
  return text;
}

void Label::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  AdjustSize();
}

void Label::SetColor(QColor color) { SetPaletteColor(*this, QPalette::Window, color); }
// SetColor writes the role in every colour group, so reading the active one gives back what was
// set.
QColor Label::Color() const { return palette().color(QPalette::Active, QPalette::Window); }
void Label::SetTextColor(QColor color) { SetPaletteColor(*this, QPalette::WindowText, color); }
QColor Label::TextColor() const { return palette().color(QPalette::Active, QPalette::WindowText); }

void Label::SetSelectable(bool selectable) {
  selectable_ = selectable;
  // A click gives it the focus, for Ctrl+C; Tab passes it by.
  setFocusPolicy(selectable ? Qt::ClickFocus : Qt::NoFocus);
  if (selectable) {
    setCursor(Qt::IBeamCursor);
  } else {
    unsetCursor();
    // A label that can no longer be selected must not keep a highlight.
    Select(0, 0);
  }
}

// With five characters, -2 and 9 become 0 and 5. A start beyond the end is kept as a backward
// selection, which SelectionStart and SelectionEnd put in order.
void Label::SetSelection(int start, int end) {
  const int size = int(caption_.size());
  Select(std::clamp(start, 0, size), std::clamp(end, 0, size));
}

// An empty selection that moves shows no highlight before or after, so it needs no repaint; the
// screen readers are still told, as the caret has moved.
void Label::Select(int anchor, int caret) {
  if (anchor == anchor_ && caret == caret_) return;
  const bool wasEmpty = anchor_ == caret_;
  anchor_ = anchor;
  caret_ = caret;
  if (!wasEmpty || anchor_ != caret_) update();
  NotifySelectionChanged(*this);
}

QString Label::SelectedText() const {
  // Caption offsets fit the plain text because one character replaces one: in "ab", carriage
  // return, "cd", the selection 1 to 4 gives "b", line feed, "c".
  return PlainText().mid(SelectionStart(), SelectionEnd() - SelectionStart());
}

// The 1 added to each start steps over the carriage return: "ab", carriage return, "cd" gives
// lines starting at 0 and 3. An empty caption still gives one empty line, so the list is never
// empty, which OffsetAt relies on.
std::vector<Label::Line> Label::Lines() const {
  std::vector<Line> lines;
  int start = 0;
  for (const QString& text : caption_.split(LineBreak)) {
    lines.push_back({start, text});
    start += int(text.size()) + 1;
  }
  return lines;
}

// Rounded up to whole pixels, so that the rows painted, measured and hit by the mouse agree: an
// ascent of 14.3 and a descent of 3.9 give 19.
int Label::LineHeight() const {
  const QFontMetricsF metrics(font());
  return static_cast<int>(std::ceil(metrics.ascent() + metrics.descent()));
}

QSize Label::sizeHint() const {
  const QFontMetricsF metrics(font());
  const std::vector<Line> lines = Lines();
  qreal width = 0;
  for (const Line& line : lines) width = std::max(width, metrics.horizontalAdvance(line.text));
  // An empty label keeps the size of one space.
  if (caption_.isEmpty()) width = metrics.horizontalAdvance(QLatin1Char(' '));
  return {static_cast<int>(std::ceil(width)), LineHeight() * static_cast<int>(lines.size())};
}

// An offset equal to the line's end means its break, so with "ab", carriage return, "cd" offset 2
// is on the first row and 3 on the second. Offsets outside the caption give an empty rectangle.
// Edges are measured as widths of the text before them, which takes in kerning.
QRect Label::CharacterRect(int offset) const {
  const QFontMetricsF metrics(font());
  const std::vector<Line> lines = Lines();
  for (int i = 0; i < int(lines.size()); ++i) {
    const Line& line = lines[i];
    if (offset < line.start || offset > line.start + line.text.size()) continue;
    const int k = offset - line.start;
    const qreal left = metrics.horizontalAdvance(line.text.left(k));
    // The line break takes the width of a space.
    const qreal right = k < line.text.size() ? metrics.horizontalAdvance(line.text.left(k + 1))
                                             : left + metrics.horizontalAdvance(QLatin1Char(' '));
    return QRectF(left, i * LineHeight(), right - left, LineHeight()).toAlignedRect();
  }
  return {};
}

// Points above or below the text fall on the first or last row. Within the row the nearest
// character edge wins: with edges at 0, 8 and 16, x = 11 is 11, 3 and 5 away and gives 1. A tie
// keeps the lower offset.
int Label::OffsetAt(QPoint point) const {
  const std::vector<Line> lines = Lines();
  const int row = std::clamp(point.y() / std::max(1, LineHeight()), 0, int(lines.size()) - 1);
  const Line& line = lines[row];
  const QFontMetricsF metrics(font());
  int nearest = 0;
  qreal distance = std::abs(qreal(point.x()));
  for (int k = 1; k <= line.text.size(); ++k) {
    const qreal d = std::abs(metrics.horizontalAdvance(line.text.left(k)) - point.x());
    if (d < distance) {
      distance = d;
      nearest = k;
    }
  }
  return line.start + nearest;
}

void Label::AdjustSize() {
  if (autoSize_) resize(sizeHint());
}

void Label::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) AdjustSize();
}

bool Label::event(QEvent* event) {
  // Ctrl+C is the label's own while it has the focus, whatever the window's
  // shortcuts are.
  if (event->type() == QEvent::ShortcutOverride && selectable_ &&
      static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
    // Accepting the override makes Qt deliver the press as an ordinary key event, so keyPressEvent
    // does the copying and no shortcut fires.
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

// Ctrl+C is consumed even with nothing selected, and the clipboard then keeps its content.
void Label::keyPressEvent(QKeyEvent* event) {
  if (selectable_ && event->matches(QKeySequence::Copy)) {
    RunHandler([this] { CopySelection(); });
    return;
  }
  if (selectable_ && event->matches(QKeySequence::SelectAll)) {
    SetSelection(0, int(caption_.size()));
    // SetSelection alone leaves the primary selection untouched, so a selection made by the user
    // is offered separately.
    OfferSelection();
    return;
  }
  QWidget::keyPressEvent(event);
}

void Label::mousePressEvent(QMouseEvent* event) {
  if (!selectable_ || event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  const int offset = OffsetAt(event->position().toPoint());
  // An empty selection at the click clears the old one and fixes the anchor from which a drag
  // extends.
  Select(offset, offset);
}

void Label::mouseMoveEvent(QMouseEvent* event) {
  if (!selectable_ || !(event->buttons() & Qt::LeftButton)) {
    QWidget::mouseMoveEvent(event);
    return;
  }
  // The anchor stays and the caret follows the mouse, also to before the anchor.
  Select(anchor_, OffsetAt(event->position().toPoint()));
}

// A drag ends here.
void Label::mouseReleaseEvent(QMouseEvent* event) {
  // Offered on release and not at every move. After a plain click the selection is empty, and
  // OfferSelection leaves the earlier primary selection alone.
  if (selectable_ && event->button() == Qt::LeftButton) OfferSelection();
  QWidget::mouseReleaseEvent(event);
}

// A word is what lies between spaces and line breaks (a carriage return is
// a space): a number as a whole.
void Label::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!selectable_ || event->button() != Qt::LeftButton) {
    QWidget::mouseDoubleClickEvent(event);
    return;
  }
  // In "a 12.5 b" offset 4 grows to 2 and 6, which selects "12.5". Between two spaces neither end
  // moves and the selection is empty.
  const int at = OffsetAt(event->position().toPoint());
  int start = at;
  int end = at;
  while (start > 0 && !caption_[start - 1].isSpace()) --start;
  while (end < caption_.size() && !caption_[end].isSpace()) ++end;
  Select(start, end);
  OfferSelection();
}

void Label::contextMenuEvent(QContextMenuEvent* event) {
  if (!selectable_) {
    QWidget::contextMenuEvent(event);
    return;
  }
  QAction* copy = NewMenuItem(*this, texts::toolkit::Copy, {}, [this] { CopySelectionOrAll(); });
  QMenu* menu = PopupMenu(*this, {copy}, event->globalPos());
  // As a child of the menu, the item is deleted together with it.
  copy->setParent(menu);
}

void Label::CopySelection() const {
  if (anchor_ != caret_) QGuiApplication::clipboard()->setText(SelectedText());
}

void Label::CopySelectionOrAll() const {
  QGuiApplication::clipboard()->setText(anchor_ != caret_ ? SelectedText() : PlainText());
}

// As every X program does; a platform without a primary selection has
// only the clipboard, which only a copy sets.
void Label::OfferSelection() const {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (anchor_ != caret_ && clipboard->supportsSelection()) {
    clipboard->setText(SelectedText(), QClipboard::Selection);
  }
}

void Label::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Color());
  painter.setPen(TextColor());
  const qreal ascent = QFontMetricsF(font()).ascent();
  const int lineHeight = LineHeight();
  const std::vector<Line> lines = Lines();
  for (int i = 0; i < int(lines.size()); ++i) {
    // drawText takes the baseline, which lies one ascent below the top of the row.
    painter.drawText(QPointF(0, i * lineHeight + ascent), lines[i].text);
  }
  if (anchor_ == caret_) return;
  // The selected characters again, on the highlight and clipped to it.
  const QColor highlight = palette().color(QPalette::Highlight);
  const QColor highlighted = palette().color(QPalette::HighlightedText);
  for (int i = 0; i < int(lines.size()); ++i) {
    const Line& line = lines[i];
    // The selection cut to this line, its break included. With "ab", carriage return, "cd" and the
    // selection 1 to 4, the first line gets 1 to 3 and the second 3 to 4; the end is exclusive,
    // hence the cell of to - 1 below.
    const int from = std::max(SelectionStart(), line.start);
    const int to = std::min(SelectionEnd(), line.start + int(line.text.size()) + 1);
    if (from >= to) continue;
    const QRect area = CharacterRect(from).united(CharacterRect(to - 1));
    painter.save();
    painter.setClipRect(area);
    painter.fillRect(area, highlight);
    painter.setPen(highlighted);
    // The whole line is drawn under the clip, so the selected characters land exactly on those
    // drawn before.
    painter.drawText(QPointF(0, i * lineHeight + ascent), line.text);
    painter.restore();
  }
}

Edit::Edit(QWidget* parent) : QLineEdit(parent) {}

// A field is painted with the Base and Text roles, where the label uses Window and WindowText.
void Edit::SetColor(QColor color) { SetPaletteColor(*this, QPalette::Base, color); }
QColor Edit::Color() const { return palette().color(QPalette::Active, QPalette::Base); }
void Edit::SetTextColor(QColor color) { SetPaletteColor(*this, QPalette::Text, color); }
QColor Edit::TextColor() const { return palette().color(QPalette::Active, QPalette::Text); }

void Edit::focusInEvent(QFocusEvent* event) {
  // The base class goes first, so that its own focus handling cannot undo the selection made
  // below.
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
  if (!onKeyPress_ || typed.isEmpty()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  QString kept;
  for (QChar key : typed) {
    if (!RunHandler([&] { onKeyPress_(key); })) return;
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
  // The signal comes for the mouse, for Space and for click(), so all of them end in Clicked.
  connect(this, &QAbstractButton::clicked, this, &Button::Clicked);
}

// A fixed text colour comes with the face it was chosen for: a desktop
// theme's face (a dark one, say) may leave it unreadable.
void Button::SetTextColor(QColor color) {
  SetPaletteColor(*this, QPalette::ButtonText, color);
  SetPaletteColor(*this, QPalette::Button, colors::clBtnFace);
}
QColor Button::TextColor() const { return palette().color(QPalette::Active, QPalette::ButtonText); }

void Button::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Holding Enter down clicks once; the repeats are swallowed.
    if (!event->isAutoRepeat()) click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

void Button::Clicked() {
  if (onClick_) RunHandler(onClick_);
}

}  // namespace toolkit
