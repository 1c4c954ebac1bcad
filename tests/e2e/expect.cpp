// What the program shows for given field texts, computed in-process by its
// own code, for the end-to-end tests to compare the screen with:
//   e2e_expect compute infinite|finite Edit1=1 Edit3=1 ...   the result texts
//   e2e_expect plot Form2|Form3|Form4|Form5 out.ppm Edit1=1 ...  the window's
//                                      client area and its description
//   e2e_expect csv Form2|Form3|Form4|Form5 Edit1=1 ...  the window's data
//                                      as it saves them, with no kept curve
//   e2e_expect texts                   the fixed texts of the windows
// Prints one JSON object. Run it in the program's locale: the decimal
// separator is read from it the same way.

#include <QImage>
#include <QPixmap>

#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "main_window/compute.h"
#include "main_window/term_sum.h"
#include "platform/parallel/parallel.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/error_report.h"
#include "plots/plot_data.h"
#include "plots/plot_frame.h"
#include "plots/plot_paint.h"
#include "plots/plot_windows.h"
#include "tests/support/run_here.h"
#include "texts/texts.h"

namespace {

using fields::Control;

class Fields final : public fields::FieldSet {
 public:
  // A control that was never set reads as empty text instead of throwing. That lets Compute print
  // both labels even when the evaluation failed before writing them.
  std::string Text(Control control) const override {
    const auto found = texts_.find(control);
    return found == texts_.end() ? std::string() : found->second;
  }
  void SetText(Control control, const std::string& text) override { texts_[control] = text; }

 private:
  std::map<Control, std::string> texts_;
};

// Just the edit fields can be named on the command line; the labels are results. The map is built
// on the first call and shared afterwards, so the iterators ReadFields takes from separate calls
// belong to the same map and may be compared.
const std::map<std::string, Control>& ControlNames() {
  static const std::map<std::string, Control> names{
      {"Edit1", Control::Edit1}, {"Edit2", Control::Edit2}, {"Edit3", Control::Edit3},
      {"Edit4", Control::Edit4}, {"Edit5", Control::Edit5}, {"Edit6", Control::Edit6},
      {"Edit7", Control::Edit7}, {"Edit8", Control::Edit8}};
  return names;
}

// Stores the pairs one by one, so a bad argument leaves the earlier ones set, and a repeated name
// keeps its last text. An empty range succeeds with no field set.
bool ReadFields(char** begin, char** end, Fields& fields) {
  for (char** argument = begin; argument != end; ++argument) {
    const std::string pair = *argument;
    const auto equals = pair.find('=');
    // Without an '=' the position is npos and substr gives the whole argument. A bare "Edit1"
    // would therefore be found in the map, which is why npos is tested as well.
    const auto found = ControlNames().find(pair.substr(0, equals));
    if (equals == std::string::npos || found == ControlNames().end()) {
      std::fprintf(stderr, "e2e_expect: not a field=text pair: %s\n", pair.c_str());
      return false;
    }
    // The split is at the first '=': "Edit1=" sets an empty text, and "Edit1=a=b" sets "a=b".
    fields.SetText(found->second, pair.substr(equals + 1));
  }
  return true;
}

// Quotes the text as a JSON string. Bytes from 0x80 up pass through unchanged, so UTF-8 text stays
// UTF-8.
std::string Json(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A vector of pairs rather than a map, so that members print in the order given. Values are always
// strings, numbers included.
void PrintObject(const std::vector<std::pair<std::string, std::string>>& members) {
  std::string out = "{";
  for (const auto& [key, value] : members) {
    // Until the first member is added, out holds just the brace, so its size is 1 and no comma is
    // written.
    if (out.size() > 1) out += ", ";
    out += Json(key) + ": " + Json(value);
  }
  std::printf("%s}\n", out.c_str());
}

// The report's text, as the error box shows it; empty when none.
std::string Failure(const std::exception& error) {
  return toolkit::ErrorText(QString::fromUtf8(error.what())).toStdString();
}

// A failed evaluation still returns 0: its message is part of the expected result and goes into
// "error". The cache starts empty, so no eigenvalues from an earlier Compute take part.
int Compute(const std::string& mode, Fields& fields) {
  test_support::RunHere runner;
  main_window::EigenpairCache cache;
  std::string error;
  try {
    if (mode == "finite") {
      main_window::EvaluateFiniteH(fields, runner, cache);
    } else {
      main_window::EvaluateInfiniteH(fields, runner, cache);
    }
  } catch (const std::exception& failure) {
    error = Failure(failure);
  }
  // Edit6 is printed although it is an input, because the evaluation may rewrite it: with L = 2
  // and x = 2.5 it ends up as "2".
  PrintObject({{"Label10", fields.Text(Control::Label10)},
               {"Label11", fields.Text(Control::Label11)},
               {"Edit6", fields.Text(Control::Edit6)},
               {"error", error}});
  return 0;
}

// Null for a name that is no plot window; Plot turns that into exit status 2.
std::unique_ptr<plots::PlotForm> MakePlotForm(const std::string& name, Fields& fields) {
  if (name == "Form2") return std::make_unique<plots::TForm2>(fields);
  if (name == "Form3") return std::make_unique<plots::TForm3>(fields);
  if (name == "Form4") return std::make_unique<plots::TForm4>(fields);
  if (name == "Form5") return std::make_unique<plots::TForm5>(fields);
  return nullptr;
}

int Plot(const std::string& name, const std::string& file, Fields& fields) {
  const std::unique_ptr<plots::PlotForm> form = MakePlotForm(name, fields);
  if (!form) {
    std::fprintf(stderr, "e2e_expect: no plot window %s\n", name.c_str());
    return 2;
  }
  // The window's own paint, without showing it.
  const QImage image = form->grab().toImage().convertToFormat(QImage::Format_RGB888);
  // The picture is written before the JSON, so an object on standard output means that the file
  // was saved.
  if (!image.save(QString::fromStdString(file), "PPM")) {
    std::fprintf(stderr, "e2e_expect: cannot write %s\n", file.c_str());
    return 1;
  }
  // Pixel rows grow downwards, so Y0 is the bottom edge and the top is Y0 less the height.
  PrintObject({{"description", form->Label1->Caption().toStdString()},
               {"about", form->accessibleDescription().toStdString()},
               {"caption", form->windowTitle().toStdString()},
               // The curve's square, where no text of the frame falls.
               {"left", std::to_string(plots::X0)},
               {"top", std::to_string(plots::Y0 - plots::FrameHeight)},
               {"right", std::to_string(plots::X0 + plots::FrameWidth)},
               {"bottom", std::to_string(plots::Y0)}});
  return 0;
}

fields::View KindOf(const std::string& name) {
  if (name == "Form3") return fields::View::HistoryInfiniteH;
  if (name == "Form4") return fields::View::ProfileFiniteH;
  if (name == "Form5") return fields::View::HistoryFiniteH;
  return fields::View::ProfileInfiniteH;
}

int Csv(const std::string& name, Fields& fields) {
  plots::PlottedCurve curve{KindOf(name), true, {}, {}};
  std::string error;
  // The inputs have to be read first, as PlotPoints computes from them. Its callback appends each
  // point to the curve in the order delivered.
  try {
    curve.inputs = plots::ReadPlotInputs(curve.kind, fields);
    plots::PlotPoints(curve.kind, curve.inputs,
                      [&curve](const plots::PlottedPoint& p) { curve.points.push_back(p); });
  } catch (const std::exception& failure) {
    error = Failure(failure);
  }
  // An error midway leaves the points gathered so far in the curve; the csv member is then empty
  // rather than cut short.
  PrintObject({{"csv", error.empty() ? plots::CurveCsv(curve) : ""}, {"error", error}});
  return 0;
}

// Needs no fields; each key is the name of the constant whose text it carries.
int Texts() {
  namespace m = texts::main_window;
  namespace p = texts::plots;
  PrintObject({{"Caption", m::Caption},
               {"StatementInfiniteH", m::StatementInfiniteH},
               {"StatementFiniteH", m::StatementFiniteH},
               {"SchemeInfiniteH", m::SchemeInfiniteH},
               {"SchemeFiniteH", m::SchemeFiniteH},
               {"LabelL", m::LabelL},
               {"LabelB", m::LabelB},
               {"LabelD", m::LabelD},
               {"LabelA0", m::LabelA0},
               {"LabelX", m::LabelX},
               {"LabelT", m::LabelT},
               {"LabelN", m::LabelN},
               {"LabelH", m::LabelH},
               {"Compute", m::Compute},
               {"ProfilePlot", m::ProfilePlot},
               {"HistoryPlot", m::HistoryPlot},
               {"EnterH", m::EnterH},
               {"BackToInfiniteH", m::BackToInfiniteH},
               {"HInfinite", m::HInfinite},
               {"InitialA0", m::InitialA0},
               {"TermsInfiniteH", m::TermsInfiniteH},
               {"TermsFiniteH", m::TermsFiniteH},
               {"ProgressCancel", m::ProgressCancel},
               {"CaptionProfile", p::CaptionProfile},
               {"CaptionHistory", p::CaptionHistory},
               {"KeepCurve", p::KeepCurve},
               {"SaveData", p::SaveData}});
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Qt needs the application object before the first widget or pixmap, so it is created ahead of
  // the dispatch.
  toolkit::Application application(argc, argv);
  const std::string command = argc > 1 ? argv[1] : "";
  Fields fields;
  if (command == "texts") return Texts();
  const std::string mode = argc > 2 ? argv[2] : "";
  // The mode is empty unless argc exceeds 2, so a match proves that argv + 3 is not past the end.
  // ReadFields comes last because it relies on that.
  if (command == "compute" && (mode == "infinite" || mode == "finite") &&
      ReadFields(argv + 3, argv + argc, fields)) {
    return Compute(mode, fields);
  }
  // With argc at least 4 both the name and the file exist, and argv + 4 is at most the end of the
  // arguments.
  if (command == "plot" && argc >= 4 && ReadFields(argv + 4, argv + argc, fields)) {
    return Plot(argv[2], argv[3], fields);
  }
  if (command == "csv" && argc >= 3 && ReadFields(argv + 3, argv + argc, fields)) {
    return Csv(argv[2], fields);
  }
  // A rejected field pair also ends here, after the message ReadFields printed for it.
  std::fprintf(stderr,
               "usage: e2e_expect compute infinite|finite Edit1=... | plot FormN out.ppm "
               "Edit1=... | csv FormN Edit1=... | texts\n");
  return 2;
}
