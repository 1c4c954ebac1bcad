#pragma once

// The controls the windows are built from: labels, edit fields and buttons.

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <vector>

namespace toolkit {

// A label that sizes itself to its text, paints its own background and breaks
// lines at each carriage return; the caption keeps the carriage returns.
// Qt's QLabel breaks at line feeds only, hence this one. A screen reader
// reads the caption with line feeds. A selectable label lets the mouse select
// its text (press and drag, double-click for a word) and copies it: Ctrl+C
// the selection, its menu's "Копировать" the selection or else all of it.
// What the user selects is also the X primary selection, for a middle-click
// paste elsewhere.
class Label : public QWidget {
  Q_OBJECT

 public:
  explicit Label(QWidget* parent);

  // Clears the selection when the caption changes.
  void SetCaption(const QString& caption);
  const QString& Caption() const { return caption_; }
  // The caption with a line feed for each carriage return, as it is read
  // and copied. An offset into it is the same offset into the caption.
  QString PlainText() const;

  // What the label says about itself: its tooltip and its accessible
  // description, a line for each carriage return; empty removes it.
  void SetNote(const QString& note);

  // With auto-size off the label keeps the size it is given.
  void SetAutoSize(bool autoSize);

  void SetColor(QColor color);
  QColor Color() const;
  void SetTextColor(QColor color);
  QColor TextColor() const;

  void SetSelectable(bool selectable);
  bool Selectable() const { return selectable_; }
  // Characters start ... end - 1 of the caption, clamped to it.
  void SetSelection(int start, int end);
  int SelectionStart() const { return std::min(anchor_, caret_); }
  int SelectionEnd() const { return std::max(anchor_, caret_); }
  QString SelectedText() const;

  // The cell of character `offset` and the offset nearest to `point`, in the
  // label's coordinates.
  QRect CharacterRect(int offset) const;
  int OffsetAt(QPoint point) const;

  QSize sizeHint() const override;

 protected:
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Line {
    int start;  // offset of its first character
    QString text;
  };
  std::vector<Line> Lines() const;
  int LineHeight() const;
  void AdjustSize();
  void Select(int anchor, int caret);
  void CopySelection() const;
  void CopySelectionOrAll() const;
  void OfferSelection() const;

  QString caption_;
  bool autoSize_ = true;
  bool selectable_ = false;
  int anchor_ = 0;
  int caret_ = 0;
};

// A single-line edit field with a character-typed event: the handler sees each
// typed character before the field does and may replace it or drop it (set it
// to QChar(0)). A field that gets the focus from the keyboard or from the
// program has its whole text selected; a mouse click places the caret.
class Edit : public QLineEdit {
  Q_OBJECT

 public:
  explicit Edit(QWidget* parent);

  template <class Owner>
  void SetOnKeyPress(Owner* owner, void (Owner::*handler)(QChar& key)) {
    onKeyPress_ = [owner, handler](QChar& key) { (owner->*handler)(key); };
  }

  void SetColor(QColor color);
  QColor Color() const;
  void SetTextColor(QColor color);
  QColor TextColor() const;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::function<void(QChar&)> onKeyPress_;
};

// A push button, pressed by a click, by Space or by Enter when it has the
// focus. It is never a default or cancel button.
class Button : public QPushButton {
  Q_OBJECT

 public:
  explicit Button(QWidget* parent);

  template <class Owner>
  void SetOnClick(Owner* owner, void (Owner::*handler)()) {
    onClick_ = [owner, handler] { (owner->*handler)(); };
  }

  // The face stays clBtnFace, whatever the desktop's theme.
  void SetTextColor(QColor color);
  QColor TextColor() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Clicked();

  std::function<void()> onClick_;
};

}  // namespace toolkit
