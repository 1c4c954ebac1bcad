#pragma once

// The controls the windows are built from: labels, edit fields and buttons.

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace toolkit {

// A label that sizes itself to its text, paints its own background and breaks
// lines at each carriage return; the caption keeps the carriage returns.
// Qt's QLabel breaks at line feeds only, hence this one.
class Label : public QWidget {
  Q_OBJECT

 public:
  explicit Label(QWidget* parent);

  void SetCaption(const QString& caption);
  const QString& Caption() const { return caption_; }

  // With auto-size off the label keeps the size it is given.
  void SetAutoSize(bool autoSize);

  void SetColor(QColor color);
  QColor Color() const;
  void SetTextColor(QColor color);
  QColor TextColor() const;

  QSize sizeHint() const override;

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QStringList Lines() const;
  int LineHeight() const;
  void AdjustSize();

  QString caption_;
  bool auto_size_ = true;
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
    on_key_press_ = [owner, handler](QChar& key) { (owner->*handler)(key); };
  }

  void SetColor(QColor color);
  QColor Color() const;
  void SetTextColor(QColor color);
  QColor TextColor() const;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::function<void(QChar&)> on_key_press_;
};

// A push button, pressed by a click, by Space or by Enter when it has the
// focus. It is never a default or cancel button.
class Button : public QPushButton {
  Q_OBJECT

 public:
  explicit Button(QWidget* parent);

  template <class Owner>
  void SetOnClick(Owner* owner, void (Owner::*handler)()) {
    on_click_ = [owner, handler] { (owner->*handler)(); };
  }

  void SetTextColor(QColor color);
  QColor TextColor() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Clicked();

  std::function<void()> on_click_;
};

}  // namespace toolkit
