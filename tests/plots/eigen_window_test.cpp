// The window "Собственные значения" among the program's windows: opened
// from every other window's menu, its rows the Compute's eigenpairs for
// the fields and the mode in force (at most the first thousand, its CSV
// all N), read when it is shown or asked again and never on its own; rows
// selected and copied; its error reported; what it is told to screen
// readers.

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QItemSelectionModel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

#include "engine/eigenpairs.h"
#include "engine/series.h"
#include "literal/literal.h"
#include "platform/numerics/number_text.h"
#include "platform/toolkit/files.h"
#include "plots/eigen_table.h"
#include "plots/plot_data.h"
#include "tests/main_window/fixture.h"
#include "texts/texts.h"

namespace {

namespace ts = texts::series;

QString Shown(double value) { return QString::fromStdString(number_text::FormatReal(value)); }

// L = 2, D = 0,7, t = 0,05 and N; h = 3 after "Ввести h".
void EnterFields(main_window::TForm1& form, bool finite, const char* N) {
  if (finite) {
    QTest::mouseClick(form.Button4, Qt::LeftButton);
    form.Edit2->setText("3");
  }
  form.Edit1->setText("2");
  form.Edit4->setText("0,7");
  form.Edit7->setText("0,05");
  form.Edit8->setText(QString::fromLatin1(N));
}

QAction* EigenItem(const toolkit::Form& form) {
  for (QAction* item : form.WindowItems())
    if (item->text() == QString::fromUtf8(ts::EigenItem)) return item;
  return nullptr;
}

}  // namespace

class EigenWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(fixture_.Start(','));
    previousDialog_ = toolkit::SetSaveFileDialog(
        [this](QWidget*, const QString&, const QString& name, const QString&) {
          proposed_ = name;
          return answer_;
        });
  }
  void cleanup() {
    toolkit::SetSaveFileDialog(previousDialog_);
    fixture_.Stop();
  }

  // Every other window's menu has the item, on Ctrl+Shift+E, and it shows
  // the window.
  void opensFromEveryWindowsMenu() {
    const app::Forms& forms = fixture_.forms;
    for (toolkit::Form* form : std::initializer_list<toolkit::Form*>{
             forms.Form1.get(), forms.Form2.get(), forms.Form3.get(), forms.Form4.get(),
             forms.Form5.get()}) {
      QAction* item = EigenItem(*form);
      QVERIFY2(item, qPrintable(form->objectName()));
      QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
      forms.Form7->hide();
      item->trigger();
      QTRY_VERIFY(forms.Form7->isVisible());
    }
    // L is empty: each show read the fields and reported it.
    QTRY_COMPARE(fixture_.reports.size(), 5);
    for (const Reported& report : fixture_.reports)
      QCOMPARE(report.text, QString("'' is not a valid floating point value."));
  }

  // Its rows are the engine's eigenpairs as the Compute forms them, with
  // W·L and exp(-D·W·W·t), as FormatReal shows them: the first thousand
  // of N.
  void rowsAreTheComputesEigenpairs_data() {
    QTest::addColumn<bool>("finite");
    QTest::addColumn<QString>("N");
    QTest::addColumn<int>("rows");
    QTest::newRow("infinite h, N = 40") << false << "40" << 40;
    QTest::newRow("finite h, N = 40") << true << "40" << 40;
    QTest::newRow("finite h, N = 1500") << true << "1500" << 1000;
  }
  void rowsAreTheComputesEigenpairs() {
    QFETCH(bool, finite);
    QFETCH(QString, N);
    QFETCH(int, rows);
    main_window::TForm1& form = fixture_.Form1();
    EnterFields(form, finite, N.toLatin1().constData());
    plots::TForm7& table = *fixture_.forms.Form7;
    EigenItem(form)->trigger();
    QTRY_VERIFY(table.isVisible());
    QCOMPARE(fixture_.reports.size(), 0);
    QCOMPARE(table.Table1->rowCount(), rows);
    const double L = 2, h = finite ? 3 : 0, D = 0.7, t = 0.05;
    for (int r = 0; r < rows; ++r) {
      const auto K = static_cast<std::int32_t>(r + 1);
      const engine::Eigenpair pair = engine::ComputePair(finite, K, L, h);
      const literal::EigenRow e = literal::EigenRowAt(finite, K, L, h, D, t);
      const QStringList expected{QString::number(K), Shown(pair.W), Shown(e.beta), Shown(pair.a),
                                 Shown(e.decay)};
      QStringList shown;
      for (int c = 0; c < 5; ++c) shown << table.Table1->item(r, c)->text();
      QCOMPARE(shown, expected);
    }
    const QString about = table.Label1->Caption();
    QVERIFY2(about.contains(QString("K = 1 … %1 из N = %2").arg(rows).arg(N)), qPrintable(about));
    QVERIFY2(about.contains(finite ? "h = 3" : "h бесконечно"), qPrintable(about));
    QCOMPARE(table.accessibleDescription(), table.Label1->PlainText());
  }

  // Fields changed while it shows change nothing until it is asked again.
  void readsTheFieldsOnlyWhenShownOrAskedAgain() {
    main_window::TForm1& form = fixture_.Form1();
    EnterFields(form, false, "5");
    plots::TForm7& table = *fixture_.forms.Form7;
    EigenItem(form)->trigger();
    QTRY_VERIFY(table.isVisible());
    const QString first = table.Table1->item(0, 1)->text();
    form.Edit1->setText("4");
    table.activateWindow();
    QTest::qWait(50);
    QCOMPARE(table.Table1->item(0, 1)->text(), first);
    EigenItem(*fixture_.forms.Form2)->trigger();
    QTRY_COMPARE(table.Table1->item(0, 1)->text(), Shown(engine::ComputePair(false, 1, 4, 0).W));
  }

  // Ctrl+C copies the selected rows, a line each, their cells separated by tabs.
  void copiesTheSelectedRows() {
    main_window::TForm1& form = fixture_.Form1();
    EnterFields(form, true, "10");
    plots::TForm7& table = *fixture_.forms.Form7;
    EigenItem(form)->trigger();
    QVERIFY(QTest::qWaitForWindowActive(&table));
    QItemSelectionModel* selection = table.Table1->selectionModel();
    for (const int r : {4, 1})
      selection->select(table.Table1->model()->index(r, 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table.Table1->setFocus();
    QTest::keyClick(table.Table1, Qt::Key_C, Qt::ControlModifier);
    QString expected;
    for (const int r : {1, 4}) {
      QStringList cells;
      for (int c = 0; c < 5; ++c) cells << table.Table1->item(r, c)->text();
      expected += cells.join('\t') + '\n';
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
  }

  // Its CSV holds every row up to N, the numbers in their shortest round
  // trip, after the header of the fields it read.
  void savesEveryRowAsCsv() {
    main_window::TForm1& form = fixture_.Form1();
    EnterFields(form, true, "2500");
    plots::TForm7& table = *fixture_.forms.Form7;
    EigenItem(form)->trigger();
    QVERIFY(QTest::qWaitForWindowActive(&table));
    QTemporaryDir folder;
    answer_ = folder.filePath("eigen.csv");
    table.SaveDataItem->trigger();
    QCOMPARE(proposed_, QString("собственные значения при L = 2, h = 3.csv"));
    QFile file(answer_);
    QVERIFY(file.open(QIODevice::ReadOnly));
    fields::Inputs in;
    in.L = 2;
    in.h = 3;
    in.D = 0.7;
    in.t = 0.05;
    in.N = 2500;
    std::string expected = plots::DataHeader(fields::View::EigenFiniteH, in, 5) +
                           plots::CsvRecord(plots::EigenColumns());
    for (std::int32_t K = 1; K <= 2500; ++K) {
      const literal::EigenRow e = literal::EigenRowAt(true, K, 2, 3, 0.7, 0.05);
      expected +=
          plots::CsvRecord({std::to_string(K), number_text::FormatRoundTrip(e.W),
                            number_text::FormatRoundTrip(e.beta), number_text::FormatRoundTrip(e.a),
                            number_text::FormatRoundTrip(e.decay)});
    }
    const std::string saved = file.readAll().toStdString();
    QVERIFY(saved.find(ts::KindEigenFiniteH) != std::string::npos);
    QVERIFY(saved == expected);
  }

  // A field that does not convert: reported once, no rows, and it says so.
  void aFieldThatDoesNotConvertIsReported() {
    main_window::TForm1& form = fixture_.Form1();
    EnterFields(form, false, "5");
    form.Edit4->setText("x");
    plots::TForm7& table = *fixture_.forms.Form7;
    EigenItem(form)->trigger();
    QTRY_COMPARE(fixture_.reports.size(), 1);
    QCOMPARE(fixture_.reports[0].text, QString("'x' is not a valid floating point value."));
    QCOMPARE(table.Table1->rowCount(), 0);
    QCOMPARE(table.Label1->Caption(), QString::fromUtf8(ts::AboutEigenNone));
    QVERIFY(!table.SaveDataItem->isEnabled() || table.SelectedText().isEmpty());
  }

  // A screen reader finds the window by its title, what it shows in its
  // description, and the table by its name, as a table.
  void isAccessible() {
    main_window::TForm1& form = fixture_.Form1();
    EnterFields(form, false, "5");
    plots::TForm7& table = *fixture_.forms.Form7;
    EigenItem(form)->trigger();
    QVERIFY(QTest::qWaitForWindowActive(&table));
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&table);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QString::fromUtf8(ts::CaptionEigen));
    QVERIFY(window->text(QAccessible::Description).startsWith("Собственные значения"));
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(table.Table1);
    QCOMPARE(grid->role(), QAccessible::Table);
    QCOMPARE(grid->text(QAccessible::Name), QString::fromUtf8(ts::TableEigen));
    QVERIFY(grid->tableInterface());
    QCOMPARE(grid->tableInterface()->rowCount(), 5);
  }

 private:
  Fixture fixture_;
  toolkit::SaveFileDialog previousDialog_;
  QString answer_;
  QString proposed_;
};

TOOLKIT_TEST_MAIN(EigenWindowTest)
#include "eigen_window_test.moc"
