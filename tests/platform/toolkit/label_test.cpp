// What a label gives beyond its picture: its text to screen readers, and a
// selectable label's text to the mouse and the clipboard.

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QTest>

#include <memory>

#include "platform/colors/colors.h"
#include "platform/toolkit/appearance.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/form.h"
#include "tests/platform/toolkit/accessibility_events.h"
#include "tests/platform/toolkit/toolkit_test.h"
#include "texts/texts.h"

using toolkit::Form;
using toolkit::Label;

namespace {

// Offsets used below: the first word is 1 to 12, the number 27 to 43, the carriage return 44, and
// the second line starts at 45. Ends of ranges are exclusive, so 1 and 13 select the first word
// without the spaces around it.
const QString Results = QStringLiteral(" Концентрация n(x, t)   =  0,606530659712633\rПроверка: 1");

// The middle of the cell of character `offset`.
QPoint At(const Label& label, int offset) { return label.CharacterRect(offset).center(); }

// One pixel format for all pictures, so that comparing them compares colours and not the way they
// are stored.
QImage Picture(QWidget& widget) {
  return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// Works on two labels in one active form: a selectable one with two lines of text, and a plain one
// that starts empty and stands for a label without selection. Mouse and key events go to the
// widgets directly, and the results are read back from the selection, the clipboard, the
// accessibility interface or the pixels.
class LabelTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    form_ = std::make_unique<Form>();
    form_->SetBounds(0, 0, 700, 300);
    form_->SetColor(colors::clBtnFace);
    form_->setFont(toolkit::MakeFont(QStringLiteral("Arial"), 21));
    label_ = new Label(form_.get());
    label_->move(20, 20);
    label_->SetSelectable(true);
    label_->SetCaption(Results);
    plain_ = new Label(form_.get());
    plain_->move(20, 120);
    form_->Show();
    // Focus and shortcuts depend on the window being active, so no test may start before it is.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    // A marker: a test that expects nothing to be copied checks that this text is still there.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  }
  // The form owns both labels and deletes them with itself, so their pointers are invalid until
  // the next init.
  void cleanup() { form_.reset(); }

  // Static text whose name and text are the caption, each carriage return
  // read as a line break.
  void screenReaderReadsTheCaption_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("read");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("one line") << QStringLiteral("L=") << QStringLiteral("L=");
    QTest::newRow("two lines") << QStringLiteral("n=1\rdn/dx=0") << QStringLiteral("n=1\ndn/dx=0");
    // Each return gives its own line feed, so the text keeps its length of 4 and offsets mean the
    // same in the caption and in what is read.
    QTest::newRow("empty line between") << QStringLiteral("a\r\rb") << QStringLiteral("a\n\nb");
  }
  void screenReaderReadsTheCaption() {
    QFETCH(QString, caption);
    QFETCH(QString, read);
    plain_->SetCaption(caption);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(plain_);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::StaticText);
    QCOMPARE(face->text(QAccessible::Name), read);
    QAccessibleTextInterface* text = face->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), int(read.size()));
    QCOMPARE(text->text(0, text->characterCount()), read);
    QVERIFY(!face->state().selectableText);
    // The selectable label must report the state that the plain one lacks, which shows that it
    // follows SetSelectable.
    QVERIFY(QAccessible::queryAccessibleInterface(label_)->state().selectableText);
  }

  // Each change of the caption is told, with the texts before and after; the
  // same caption again is no change.
  void captionChangeIsAnnounced() {
    REQUIRE_ACCESSIBILITY_ON();
    // Created before the first change, so that it is there when the events are sent.
    const Announcements announcements;
    plain_->SetCaption(QStringLiteral("a\rb"));
    plain_->SetCaption(QStringLiteral("a\rb"));
    plain_->SetCaption(QString());
    const QList<Announcement> seen = announcements.About(plain_);
    // Two real changes with two events each, the name first and then the text; the repeated
    // caption in between adds none.
    QCOMPARE(seen.size(), 4);
    QCOMPARE(seen[0].type, QAccessible::NameChanged);
    QCOMPARE(seen[1].type, QAccessible::TextUpdated);
    QCOMPARE(seen[1].removed, QString());
    QCOMPARE(seen[1].inserted, QStringLiteral("a\nb"));
    QCOMPARE(seen[2].type, QAccessible::NameChanged);
    QCOMPARE(seen[3].type, QAccessible::TextUpdated);
    QCOMPARE(seen[3].removed, QStringLiteral("a\nb"));
    QCOMPARE(seen[3].inserted, QString());
  }

  // Press, drag and release select; Ctrl+C copies the selection with line
  // feeds, even where the window has a Ctrl+C of its own.
  void dragSelectsAndCtrlCCopies_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("copied");
    const int number = int(Results.indexOf(u'0'));
    // The carriage return has an offset of its own, 44, which as an exclusive end closes a
    // selection of the first line's last word.
    const int lineBreak = int(Results.indexOf(u'\r'));
    QTest::newRow("the number") << number << lineBreak << QStringLiteral("0,606530659712633");
    QTest::newRow("backwards") << lineBreak << number << QStringLiteral("0,606530659712633");
    // From 29, past "0,", to 53, just after the 8 letters that start at 45: the colon is left out,
    // and the return at 44 is copied as a line feed.
    QTest::newRow("across the line break")
        << number + 2 << lineBreak + 9 << QStringLiteral("606530659712633\nПроверка");
  }
  void dragSelectsAndCtrlCCopies() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, copied);
    // Competes with the label for Ctrl+C. Being local, it is destroyed before cleanup deletes the
    // form that is its parent.
    QAction windowCopy(form_.get());
    windowCopy.setShortcut(QKeySequence::Copy);
    windowCopy.setShortcutContext(Qt::WindowShortcut);
    form_->addAction(&windowCopy);
    int windowCopies = 0;
    connect(&windowCopy, &QAction::triggered, this, [&windowCopies] { ++windowCopies; });

    // The cell of the character before the line break ends where it starts.
    const auto edge = [this](int offset) {
      // A point on the left edge of a cell is the boundary before that character, so dragging
      // between two edges selects from the first offset up to, but not including, the second. The
      // 12 pixels down bring the point from the top of the line into it.
      return label_->CharacterRect(offset).topLeft() + QPoint(0, 12);
    };
    QTest::mousePress(label_, Qt::LeftButton, {}, edge(from));
    QTest::mouseMove(label_, edge(to));
    QTest::mouseRelease(label_, Qt::LeftButton, {}, edge(to));
    QCOMPARE(label_->SelectedText(), copied);
    // The press has to give the label the focus, or the key below would not be its to handle.
    QVERIFY(label_->hasFocus());

    QTest::keyClick(label_, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    // The label must take the key before the window's shortcut does; otherwise the action would
    // run and the selection would not be copied.
    QCOMPARE(windowCopies, 0);

    int start = -1, end = -1;
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(label_)->textInterface();
    QCOMPARE(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    // The reported offsets must fit the text the same interface returns, so a screen reader gets
    // exactly what was copied, whichever way the drag went.
    QCOMPARE(text->text(start, end), copied);
  }

  // What the user selects is the X primary selection, which a middle click
  // elsewhere pastes; the clipboard stays as it was. A click without a drag
  // and a selection by the program offer nothing.
  void selectionIsThePrimarySelection_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("offered");
    QTest::newRow("drag") << "drag" << QStringLiteral("Концентрация");
    QTest::newRow("double-click") << "double-click" << QStringLiteral("0,606530659712633");
    QTest::newRow("Ctrl+A") << "Ctrl+A"
                            << QStringLiteral(
                                   " Концентрация n(x, t)   =  0,606530659712633\nПроверка: 1");
    QTest::newRow("click") << "click" << QStringLiteral("before");
    // Selects the same 1 to 13 as the drag, so only the origin of the selection makes the
    // difference.
    QTest::newRow("by the program") << "program" << QStringLiteral("before");
  }
  void selectionIsThePrimarySelection() {
    QFETCH(QString, how);
    QFETCH(QString, offered);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection()) {
      // A missing primary selection is accepted as a reason to skip, except on X11, where it would
      // be a failure.
      QVERIFY2(QGuiApplication::platformName() != QLatin1String("xcb"), "X11 has one");
      QSKIP("no primary selection on this platform: the runs on an X server test it");
    }
    clipboard->setText(QStringLiteral("before"), QClipboard::Selection);
    // Ownership of the selection may change only after events are handled, so the marker must be
    // seen in place before the label acts.
    QTRY_COMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("before"));
    if (how == "drag") {
      const QPoint from = label_->CharacterRect(1).topLeft() + QPoint(0, 12);
      const QPoint to = label_->CharacterRect(13).topLeft() + QPoint(0, 12);
      QTest::mousePress(label_, Qt::LeftButton, {}, from);
      QTest::mouseMove(label_, to);
      QTest::mouseRelease(label_, Qt::LeftButton, {}, to);
    } else if (how == "double-click") {
      QTest::mouseDClick(label_, Qt::LeftButton, {}, At(*label_, int(Results.indexOf(u'6'))));
    } else if (how == "Ctrl+A") {
      // Gives the label the focus, without which Ctrl+A would not reach it.
      QTest::mouseClick(label_, Qt::LeftButton, {}, At(*label_, 3));
      QTest::keyClick(label_, Qt::Key_A, Qt::ControlModifier);
    } else if (how == "click") {
      QTest::mouseClick(label_, Qt::LeftButton, {}, At(*label_, 3));
    } else {
      label_->SetSelection(1, 13);
    }
    QTRY_COMPARE(clipboard->text(QClipboard::Selection), offered);
    // Still the marker from init: offering a selection must not touch the ordinary clipboard.
    QCOMPARE(clipboard->text(), QStringLiteral("before"));
  }

  // An empty selection must leave the clipboard alone, not replace its contents with an empty
  // text. The focus is checked first, so that the key is known to have reached the label.
  void ctrlCWithoutSelectionCopiesNothing() {
    QTest::mouseClick(label_, Qt::LeftButton, {}, At(*label_, 3));
    QVERIFY(label_->hasFocus());
    QCOMPARE(label_->SelectedText(), QString());
    QTest::keyClick(label_, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
  }

  void doubleClickSelectsAWord_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("word");
    // The click falls on offset 29, after the comma; the whole number is expected, so the decimal
    // comma does not divide a word.
    QTest::newRow("number") << int(Results.indexOf(u'6')) << QStringLiteral("0,606530659712633");
    QTest::newRow("last word of a line")
        << int(Results.indexOf(u'П')) + 2 << QStringLiteral("Проверка:");
  }
  void doubleClickSelectsAWord() {
    QFETCH(int, offset);
    QFETCH(QString, word);
    QTest::mouseDClick(label_, Qt::LeftButton, {}, At(*label_, offset));
    QCOMPARE(label_->SelectedText(), word);
  }

  // The menu has one item, "Копировать": the selection, or all of the text
  // when nothing is selected. A label that is not selectable has no menu.
  void menuCopiesSelectionOrAll_data() {
    QTest::addColumn<bool>("selectable");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("copied");
    QTest::newRow("nothing selected: all")
        << true << 0 << 0
        << QStringLiteral(" Концентрация n(x, t)   =  0,606530659712633\nПроверка: 1");
    QTest::newRow("selection") << true << 1 << 13 << QStringLiteral("Концентрация");
    // The marker is expected, since without a menu nothing can be copied.
    QTest::newRow("not selectable") << false << 0 << 0 << QStringLiteral("before");
  }
  void menuCopiesSelectionOrAll() {
    QFETCH(bool, selectable);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, copied);
    label_->SetSelectable(selectable);
    // Equal ends, as in 0 and 0, mean no selection, and the menu then copies the whole text.
    label_->SetSelection(from, to);
    const QPoint at = At(*label_, 5);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, label_->mapToGlobal(at));
    QApplication::sendEvent(label_, &request);
    if (!selectable) {
      // Leaves time for a menu that would open late, so that its absence means something.
      QTest::qWait(50);
      QVERIFY(!QApplication::activePopupWidget());
      QCOMPARE(QGuiApplication::clipboard()->text(), copied);
      return;
    }
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QCOMPARE(menu->actions().size(), 1);
    QAction* copy = menu->actions().front();
    QCOMPARE(copy->text(), QString::fromUtf8(texts::toolkit::Copy));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(copy).center());
    // The clipboard is read only after the menu has closed, when the click has been dealt with.
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
  }

  // A selectable label without a selection paints what any label paints;
  // a selection changes only the selected characters' cells.
  void selectionPaintsOnlyItsCells() {
    // The same caption in the same form and font, so the two labels' pictures can be compared
    // pixel by pixel.
    plain_->SetCaption(Results);
    label_->SetSelection(3, 20);
    // Selecting and then clearing first shows that a past selection leaves no trace in the
    // picture.
    label_->SetSelection(0, 0);
    const QImage unselected = Picture(*label_);
    QCOMPARE(unselected, Picture(*plain_));

    const int from = 1, to = 13;
    label_->SetSelection(from, to);
    const QImage selected = Picture(*label_);
    // The end is exclusive, so the last selected cell is 12. Both cells are on the first line, so
    // the rectangle around them covers the selected word and nothing below it.
    const QRect cells = label_->CharacterRect(from).united(label_->CharacterRect(to - 1));
    int changed = 0;
    for (int y = 0; y < selected.height(); ++y) {
      for (int x = 0; x < selected.width(); ++x) {
        if (selected.pixel(x, y) == unselected.pixel(x, y)) continue;
        QVERIFY2(cells.contains(x, y), qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
        ++changed;
      }
    }
    // More than half of the area must change: the background of the cells has to be painted
    // differently, as recoloured letters alone would cover less.
    QVERIFY(changed > cells.width() * cells.height() / 2);
  }

 private:
  std::unique_ptr<Form> form_;
  // Both labels are owned by the form as its children; never delete them here.
  Label* label_ = nullptr;
  Label* plain_ = nullptr;
};

TOOLKIT_TEST_MAIN(LabelTest)
#include "label_test.moc"
