// The program as a screen reader and the keyboard reach it: every control
// named, every text read with its line breaks, the results read again after
// a Compute, the plots described, Tab through every control in order, and
// the results copied.

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include "platform/toolkit/controls.h"
#include "tests/main_window/fixture.h"
#include "tests/platform/toolkit/accessibility_events.h"

using toolkit::Label;

namespace {

QAccessibleInterface* Face(QWidget* widget) {
  return QAccessible::queryAccessibleInterface(widget);
}

QString Read(const QString& caption) { return QString(caption).replace(u'\r', u'\n'); }

// L = b = D = A0 = 1, x = 0,5, t = 0,1.
void EnterWorkedExample(main_window::TForm1& form) {
  for (const auto& [edit, text] : {std::pair{form.Edit1, "1"},
                                   {form.Edit3, "1"},
                                   {form.Edit4, "1"},
                                   {form.Edit6, "0,5"},
                                   {form.Edit7, "0,1"}}) {
    edit->setText(QString::fromUtf8(text));
  }
}

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(fixture_.Start(',')); }
  void cleanup() { fixture_.Stop(); }

  // Each field by its symbol and meaning, also the disabled h.
  void fieldHasItsName_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name");
    QTest::newRow("Edit1") << "Edit1"
                           << "L= толщина слоя";
    QTest::newRow("Edit2") << "Edit2"
                           << "h= коэффициент обмена на границе";
    QTest::newRow("Edit3") << "Edit3"
                           << "b= скорость убывания граничной концентрации";
    QTest::newRow("Edit4") << "Edit4"
                           << "D= коэффициент диффузии";
    QTest::newRow("Edit5") << "Edit5"
                           << "A0= начальная концентрация";
    QTest::newRow("Edit6") << "Edit6"
                           << "x= расстояние от непроницаемой стенки";
    QTest::newRow("Edit7") << "Edit7"
                           << "t= время";
    QTest::newRow("Edit8") << "Edit8"
                           << "N= количество суммируемых членов ряда";
  }
  void fieldHasItsName() {
    QFETCH(QString, field);
    QFETCH(QString, name);
    QAccessibleInterface* face = Face(fixture_.Form1().findChild<toolkit::Edit*>(field));
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::EditableText);
    QCOMPARE(face->text(QAccessible::Name), name);
  }

  void buttonIsNamedByItsCaption_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    QTest::newRow("Button1") << "Button1"
                             << "Вычислить";
    QTest::newRow("Button2") << "Button2"
                             << "График n = n(x/L)";
    QTest::newRow("Button3") << "Button3"
                             << "График n = n(t)";
    QTest::newRow("Button4") << "Button4"
                             << "Ввести h";
    QTest::newRow("Button5") << "Button5"
                             << "h>";
  }
  void buttonIsNamedByItsCaption() {
    QFETCH(QString, button);
    QFETCH(QString, name);
    QAccessibleInterface* face = Face(fixture_.Form1().findChild<toolkit::Button*>(button));
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::Button);
    QCOMPARE(face->text(QAccessible::Name), name);
  }

  // Every label is static text that reads its caption, line by line.
  void labelReadsItsCaption() {
    const QList<Label*> labels = fixture_.Form1().findChildren<Label*>();
    QCOMPARE(labels.size(), 12);
    for (Label* label : labels) {
      QAccessibleInterface* face = Face(label);
      QVERIFY(face);
      QCOMPARE(face->role(), QAccessible::StaticText);
      QVERIFY2(face->text(QAccessible::Name) == Read(label->Caption()),
               qPrintable(label->objectName()));
      QVERIFY(face->textInterface());
    }
    const QString statement = Face(fixture_.Form1().Label1)->text(QAccessible::Name);
    QCOMPARE(statement.split(u'\n').size(), 3);
    QVERIFY(!statement.contains(u'\r'));
    QCOMPARE(Face(fixture_.Form1().Label10)->text(QAccessible::Name), QString());
  }

  // A Compute rewrites the result labels; the screen reader reads the new
  // texts, and then nothing after a keystroke clears them.
  void resultsAreReadAfterCompute() {
    main_window::TForm1& form = fixture_.Form1();
    EnterWorkedExample(form);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    for (Label* result : {form.Label10, form.Label11}) {
      const QString read = Face(result)->text(QAccessible::Name);
      QVERIFY(read.contains(u'\n'));
      QCOMPARE(read, Read(result->Caption()));
      QAccessibleTextInterface* text = Face(result)->textInterface();
      QCOMPARE(text->text(0, text->characterCount()), read);
    }
    QVERIFY(
        Face(form.Label10)->text(QAccessible::Name).startsWith(" Концентрация n(x, t)   =  0,"));
    form.Edit7->setFocus();
    Type(form.Edit7, QChar(u'5'));
    QCOMPARE(Face(form.Label10)->text(QAccessible::Name), QString());
    QCOMPARE(Face(form.Label11)->text(QAccessible::Name), QString());
  }

  // What the results are: Label10 tells how far the sum of n is from
  // converged, Label11 which two sides it compares and that their
  // agreement shows no convergence; both as tooltips and to screen
  // readers, gone with the results.
  void resultsSayWhatTheyAre_data() {
    QTest::addColumn<bool>("finite");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("check");
    QTest::newRow("infinite h, inside") << false << "0,5"
                                        << "dn/dt и D*d2n/dx2";
    QTest::newRow("infinite h, x = L") << false << "1"
                                       << "A0*exp(-b*t)";
    QTest::newRow("finite h, inside") << true << "0,5"
                                      << "dn/dt и D*d2n/dx2";
    QTest::newRow("finite h, x = L") << true << "1"
                                     << "h*(A0*exp(-b*t)-n(L,t))";
  }
  void resultsSayWhatTheyAre() {
    QFETCH(bool, finite);
    QFETCH(QString, x);
    QFETCH(QString, check);
    main_window::TForm1& form = fixture_.Form1();
    if (finite) {
      QTest::mouseClick(form.Button4, Qt::LeftButton);
      form.Edit2->setText("1");
    }
    EnterWorkedExample(form);
    form.Edit6->setText(x);
    form.Edit8->setText("1000");
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    const QString convergence = Face(form.Label10)->text(QAccessible::Description);
    QCOMPARE(form.Label10->toolTip(), convergence);
    QVERIFY2(convergence.contains("|V[1000]| = ") && convergence.contains("после 500 членов"),
             qPrintable(convergence));
    const QString about = Face(form.Label11)->text(QAccessible::Description);
    QCOMPARE(form.Label11->toolTip(), about);
    QVERIFY2(about.contains(check) && about.contains("не показывает, что N членов достаточно"),
             qPrintable(about));
    QVERIFY(!about.contains(u'\r'));
    form.Edit7->setFocus();
    Type(form.Edit7, QChar(u'5'));
    for (Label* result : {form.Label10, form.Label11}) {
      QCOMPARE(Face(result)->text(QAccessible::Description), QString());
      QCOMPARE(result->toolTip(), QString());
    }
  }

  // The new results are told as they are written, the old ones as removed;
  // what they are, before them.
  void resultsAreAnnounced() {
    REQUIRE_ACCESSIBILITY_ON();
    main_window::TForm1& form = fixture_.Form1();
    EnterWorkedExample(form);
    const Announcements announcements;
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    for (Label* result : {form.Label10, form.Label11}) {
      QList<Announcement> seen = announcements.About(result);
      QVERIFY(!seen.isEmpty());
      QCOMPARE(seen.first().type, QAccessible::DescriptionChanged);
      seen.removeFirst();
      QVERIFY2(seen.size() >= 2, qPrintable(result->objectName()));
      QCOMPARE(seen.first().type, QAccessible::NameChanged);
      QCOMPARE(seen.last().type, QAccessible::TextUpdated);
      QCOMPARE(seen.last().inserted, Read(result->Caption()));
    }
  }

  // Each plot window's Label1 reads its description; the window says what
  // its curve shows.
  void plotIsDescribedAfterItsPaint() {
    main_window::TForm1& form = fixture_.Form1();
    EnterWorkedExample(form);
    plots::PlotForm& plot = *fixture_.forms.Form2;
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QTRY_VERIFY(!plot.Label1->Caption().isEmpty());
    const QString read = Face(plot.Label1)->text(QAccessible::Name);
    QCOMPARE(read, Read(plot.Label1->Caption()));
    QVERIFY(read.endsWith("\nдля момента времени \nt=0,1"));
    QVERIFY(Face(&plot)
                ->text(QAccessible::Description)
                .startsWith("Профиль концентрации n(x/L) при t = 0,1, h бесконечно: n/A0 от 0,"));
  }

  // Each window is a frame to screen readers (not AT-SPI's "filler" of a
  // plain widget), named by its title, a child of the application.
  void everyWindowIsAFrame() {
    const app::Forms& forms = fixture_.forms;
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    for (QWidget* window :
         {static_cast<QWidget*>(forms.Form1.get()), static_cast<QWidget*>(forms.Form2.get()),
          static_cast<QWidget*>(forms.Form3.get()), static_cast<QWidget*>(forms.Form4.get()),
          static_cast<QWidget*>(forms.Form5.get())}) {
      QAccessibleInterface* face = Face(window);
      QVERIFY(face);
      QVERIFY2(face->role() == QAccessible::Window, qPrintable(window->objectName()));
      QCOMPARE(face->text(QAccessible::Name), window->windowTitle());
      QCOMPARE(face->parent(), application);
    }
  }

  // Tab walks the controls in the tab order of the layout and comes round;
  // h is on the way only while it is enabled; the labels are passed by.
  void tabReachesEveryControlInOrder_data() {
    QTest::addColumn<bool>("finite");
    QTest::addColumn<QStringList>("order");
    const QStringList common{"Edit3", "Edit4",   "Edit5",   "Edit6",  "Edit7",
                             "Edit8", "Button1", "Button2", "Button3"};
    QTest::newRow("infinite h") << false << common + QStringList{"Button4", "Button5", "Edit1"};
    QTest::newRow("finite h") << true
                              << common + QStringList{"Edit2", "Button4", "Button5", "Edit1"};
  }
  void tabReachesEveryControlInOrder() {
    QFETCH(bool, finite);
    QFETCH(QStringList, order);
    main_window::TForm1& form = fixture_.Form1();
    if (finite) QTest::mouseClick(form.Button4, Qt::LeftButton);
    form.Edit1->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), form.Edit1);
    QStringList reached;
    for (int i = 0; i < order.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      reached << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(reached, order);
  }

  // The result labels' menu copies their whole text, line feeds for the
  // line breaks.
  void resultTextCanBeCopied_data() {
    QTest::addColumn<QString>("label");
    QTest::newRow("Label10") << "Label10";
    QTest::newRow("Label11") << "Label11";
  }
  void resultTextCanBeCopied() {
    QFETCH(QString, label);
    main_window::TForm1& form = fixture_.Form1();
    EnterWorkedExample(form);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    Label* result = form.findChild<Label*>(label);
    QVERIFY(result->Caption().contains(u'\r'));
    const QPoint at(5, 5);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, result->mapToGlobal(at));
    QApplication::sendEvent(result, &request);
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().front()->text(), "Копировать");
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(menu->actions().front()).center());
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(QGuiApplication::clipboard()->text(), Read(result->Caption()));
  }

 private:
  Fixture fixture_;
};

TOOLKIT_TEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
