#pragma once

// Every text the user can see, in UTF-8. Multi-line texts are joined with a
// single carriage return, never a line feed: the labels break lines at CR.

namespace texts {

inline constexpr char CR[] = "\r";

// The program's name where it names itself: --version, the messages of the
// command line, the records of a saved picture.
inline constexpr char Program[] = "diffusion_calculator";
// The language of these texts, as a saved picture's records name it.
inline constexpr char Language[] = "ru";

// The messages of the runtime's conversions and floating-point errors are
// the runtime's own: platform/numerics/runtime_messages.h.
namespace errors {
// An exception that carries no message of its own.
inline constexpr char Unknown[] = "Unknown error";
// %1 is the file's name, %2 the reason.
inline constexpr char SaveImageFailed[] = "Не удалось сохранить изображение в файл '%1': %2";
inline constexpr char SaveDataFailed[] = "Не удалось сохранить данные в файл '%1': %2";
// The reasons for the commonest failures of a save; any other is the
// system's own text.
inline constexpr char NoSuchFolder[] = "папка не найдена";
inline constexpr char NoWriteAccess[] = "нет доступа на запись";
inline constexpr char DiskFull[] = "на диске нет места";
// A FIFO (a named pipe) that no program has open for reading.
inline constexpr char NoReader[] = "канал никто не читает";
}  // namespace errors

// The controls' own menus.
namespace toolkit {
inline constexpr char Copy[] = "Копировать";

// The file dialog's columns of types and sizes, as Qt's Russian
// translation once had them (%1 the extension or the number).
inline constexpr char FolderType[] = "Папка";
inline constexpr char FileType[] = "Файл";
inline constexpr char FileTypeOf[] = "Файл %1";
inline constexpr char SizeBytes[] = "%1 байт";
inline constexpr char SizeKB[] = "%1 КБ";
inline constexpr char SizeMB[] = "%1 МБ";
inline constexpr char SizeGB[] = "%1 ГБ";
inline constexpr char SizeTB[] = "%1 ТБ";
}  // namespace toolkit

namespace fields {
// The fields by their names: the command line's FIELD=NUMBER, the CSV
// header, the legend of kept curves and the saved picture's records.
inline constexpr char SymbolL[] = "L";
inline constexpr char SymbolH[] = "h";
inline constexpr char SymbolB[] = "b";
inline constexpr char SymbolD[] = "D";
inline constexpr char SymbolA0[] = "A0";
inline constexpr char SymbolX[] = "x";
inline constexpr char SymbolT[] = "t";
inline constexpr char SymbolN[] = "N";

// What a screen reader says for each field: its symbol and its meaning.
inline constexpr char NameL[] = "L= толщина слоя";
inline constexpr char NameH[] = "h= коэффициент обмена на границе";
inline constexpr char NameB[] = "b= скорость убывания граничной концентрации";
inline constexpr char NameD[] = "D= коэффициент диффузии";
inline constexpr char NameA0[] = "A0= начальная концентрация";
inline constexpr char NameX[] = "x= расстояние от непроницаемой стенки";
inline constexpr char NameT[] = "t= время";
inline constexpr char NameN[] = "N= количество суммируемых членов ряда";
}  // namespace fields

namespace main_window {
inline constexpr char Caption[] =
    "Решение n(x,t) простейшего дифференциального уравнения dn/dt=D*d2n/dx2";

inline constexpr char LabelL[] = "L=";
inline constexpr char LabelB[] = "b=";
inline constexpr char LabelD[] = "D=";
inline constexpr char LabelA0[] = "A0=";
inline constexpr char LabelX[] = "x=";
inline constexpr char LabelT[] = "t=";
inline constexpr char LabelN[] = "Количество суммируемых членов ряда N=";
inline constexpr char LabelH[] = "h =";

inline constexpr char Compute[] = "Вычислить";
inline constexpr char ProfilePlot[] = "График n = n(x/L)";
inline constexpr char HistoryPlot[] = "График n = n(t)";
inline constexpr char EnterH[] = "Ввести h";
inline constexpr char BackToInfiniteH[] = "h>";

inline constexpr char HInfinite[] = "бесконечности";
inline constexpr char InitialA0[] = "1";
inline constexpr char TermsInfiniteH[] = "100000";
inline constexpr char TermsFiniteH[] = "10000";

inline constexpr char StatementInfiniteH[] =
    "Решение n(x,t) дифференциального уравнения dn/dt=D*d2n/dx2 ,\r"
    "удовлетворяющего граничным и начальным условиям:\r"
    "n(x,0)=A0 ;    dn/dx(0,t)=0 ;   n(L,t)=A0*exp(-b*t)";
inline constexpr char StatementFiniteH[] =
    "Решение n(x,t) дифференциального уравнения dn/dt=D*d2n/dx2 ,\r"
    "удовлетворяющего граничным и начальным условиям:\r"
    "n(x,0)=A0 ;    dn/dx(0,t)=0 ;   dn/dx(L,t)=h*(A0*exp(-b*t)-n(L,t))";

inline constexpr char SchemeInfiniteH[] =
    "Схема вычислений:     W[K]=Pi*(2*K-1)/2/L   ;\r"
    "a[K]:= 4*sin(Pi*K-Pi/2)/Pi/(2*K-1)    ;\r"
    "V[K]:=A0*b*a[K]/(D*W[K]*W[K]-b)*(exp(-b*t)-exp(-D*W[K]*W[K]*t))*cos(W[K]*x)\r"
    "n(x,t)=A0*exp(-b*t)+{сумма K=1 до N} V[K] -решение (концентрация) ";
inline constexpr char SchemeFiniteH[] =
    "Схема вычислений:     W[K]=W - корни уравнения W=h*cos(W*L)/Sin(W*L)    ;\r"
    "a[K]:= sin(W[K]*L)/(L*W[K]/2+sin(2*W[K]*L)/4)    ;\r"
    "V[K]:=A0*b*a[K]/(D*W[K]*W[K]-b)*(exp(-b*t)-exp(-D*W[K]*W[K]*t))*cos(W[K]*x)\r"
    "n(x,t)=A0*exp(-b*t)+{сумма K=1 до N} V[K] -решение (концентрация)  ";

// Result texts of the Compute command.
inline constexpr char Concentration[] = " Концентрация n(x, t)   =  ";
inline constexpr char Gradient[] = "Градиент концентрации dn(x,t)/dx  =  ";
inline constexpr char Check[] = "Проверка: ";
inline constexpr char CheckDndtInfiniteH[] = "               dn/dt = ";
inline constexpr char CheckD2ndx2InfiniteH[] = "                        D*d2n/dx2 = ";
inline constexpr char BoundaryInfiniteH[] = "на границе A0*exp(-b*t) = ";
inline constexpr char CheckDndtFiniteH[] = "Проверка: dn/dt = ";
inline constexpr char CheckD2ndx2FiniteH[] = "         D*d2n/dx2 = ";
inline constexpr char BoundaryFiniteH[] = "на границе h*(A0*exp(-b*t)-n(L,t)) = ";

// What the results are, for their tooltips and screen readers (a line
// for each CR). The check: inside the layer, the two sides of the
// equation; at x = L with infinite h, the boundary value; with finite h
// also the boundary flux. None of them shows that N terms are enough.
inline constexpr char AboutCheckInside[] =
    "Проверка сравнивает две стороны уравнения dn/dt=D*d2n/dx2 в точке (x, t):\r"
    "dn/dt и D*d2n/dx2, обе — суммы тех же N членов ряда.\r"
    "Часть каждого члена с exp(-D*W[K]*W[K]*t) решает уравнение сама по себе,\r"
    "поэтому стороны могут совпасть и при N = 1, когда n ещё далеко от решения,\r"
    "а D*d2n/dx2 сходится медленнее, чем n.\r"
    "Их согласие не показывает, что N членов достаточно: об этом — подсказка к n.";
inline constexpr char AboutCheckBoundaryInfiniteH[] =
    "Проверка на границе x = L сравнивает n(L,t) (строка выше) с заданным\r"
    "значением A0*exp(-b*t). При x = L каждый член ряда равен нулю\r"
    "(cos(W[K]*L) = 0), поэтому они совпадают при любом N.\r"
    "Их согласие не показывает, что N членов достаточно: об этом — подсказка к n.";
inline constexpr char AboutCheckBoundaryFiniteH[] =
    "Проверка сравнивает две стороны уравнения dn/dt=D*d2n/dx2 в точке (x, t):\r"
    "dn/dt и D*d2n/dx2, обе — суммы тех же N членов ряда; на границе x = L\r"
    "также поток h*(A0*exp(-b*t)-n(L,t)) с градиентом dn/dx (строка выше).\r"
    "Граничное условие выполняет каждый член ряда, поэтому поток и градиент\r"
    "совпадают при любом N, а стороны уравнения — часто уже при малом N.\r"
    "Их согласие не показывает, что N членов достаточно: об этом — подсказка к n.";
// How far the sum of n is from converged: %1 N, %2 |V[N]|, %3 N/2 (whole),
// %4 n after N terms minus n after N/2 terms.
inline constexpr char AboutConvergence[] =
    "Сходимость ряда для n:\r"
    "последний член |V[%1]| = %2;\r"
    "n после %1 членов минус n после %3 членов = %4.\r"
    "Если эти числа не малы по сравнению с n, N членов мало.";
// With no term summed (N = 0 or less).
inline constexpr char AboutNoTerms[] = "Членов ряда нет: n = A0*exp(-b*t).";

// The progress of a Compute that takes long; its title is the program's
// name as the desktop entry gives it.
inline constexpr char ProgramName[] = "Диффузия в слое";
inline constexpr char Progress[] = "Суммирование членов ряда…";
inline constexpr char ProgressCancel[] = "Отмена";
}  // namespace main_window

namespace plots {
inline constexpr char CaptionProfile[] =
    "Зависимость концентрации диффундирующего вещества от расстояния до непроницаемой границы";
inline constexpr char CaptionHistory[] = "Зависимость концентрации вещества от времени";

inline constexpr char TickZero[] = "0";
inline constexpr char TickOne[] = "1";
inline constexpr char TickPrefix[] = "0,";  // always a comma, whatever the locale
inline constexpr char AxisProfile[] = "x/L";
inline constexpr char AxisHistory[] = "t";
inline constexpr char TitleProfile[] =
    "n(x/L) - зависимость концентрации от координаты x в долях A0";
inline constexpr char TitleHistory[] = "n(t) - зависимость концентрации от времени при заданном x";

// Lines 2..7 and 9..14 of every description header.
inline constexpr char HeaderMiddle[] =
    "Эта программа находит\r"
    "решение n(x,t)\r"
    "уравнения   dn/dt=D*d2n/dx2\r"
    "при трёх условиях:\r"
    "n(x,0)=A0\r"
    "dn/dx(0,t)=0";
inline constexpr char HeaderTail[] =
    "D - коэффициент диффузии\r"
    "t - пройденное время\r"
    "L - толщина слоя\r"
    "x - расстояние до непроницаемой\r"
    "границы\r"
    "Введённые данные:";

inline constexpr char HeaderFirstInfiniteH[] = "При x=L   n(L,t)=A0*exp(-b*t)";
inline constexpr char HeaderFirstFiniteH[] = "При x=L   n(L,t)>A0*exp(-b*t)";
inline constexpr char HeaderBoundaryInfiniteH[] = "n(L,t)=A0*exp(-b*t)   ,  где";
inline constexpr char HeaderBoundaryProfileFiniteH[] = "dn/dx(L,t)=h*(A0*exp(-b*t)-n(L,t))";
inline constexpr char HeaderBoundaryHistoryFiniteH[] = "dn/dx(L,t)=h*(A0*exp(-b*t)-n(L,t)), где";

inline constexpr char ValueD[] = "D=";
inline constexpr char ValueB[] = "b=";
inline constexpr char ValueL[] = "L=";
inline constexpr char ValueT[] = "t=";
inline constexpr char ValueX[] = "x=";
inline constexpr char ValueH[] = "h=";

inline constexpr char BuiltProfile[] = "Построен график n = n(x/L) ";
inline constexpr char AtTime[] = "для момента времени ";
inline constexpr char BuiltHistoryInfiniteH[] = "Построен график n = n(t)";
inline constexpr char BuiltHistoryFiniteH[] = "Построен график n = n(t) ";

// The windows' menu, also under Ctrl+S, Ctrl+C, Ctrl+K, Ctrl+Shift+K,
// Ctrl+E and Space.
inline constexpr char SaveImage[] = "Сохранить изображение…";
inline constexpr char CopyImage[] = "Копировать изображение";
inline constexpr char SaveImageTitle[] = "Сохранить изображение";
inline constexpr char SaveImageFilter[] = "Изображения PNG (*.png)";
inline constexpr char KeepCurve[] = "Закрепить кривую";
inline constexpr char ClearKept[] = "Убрать закреплённые";
inline constexpr char SaveData[] = "Сохранить данные…";
inline constexpr char SaveDataTitle[] = "Сохранить данные";
inline constexpr char SaveDataFilter[] = "Данные CSV (*.csv)";
inline constexpr char PlayProfile[] = "Анимация: t от 0";
inline constexpr char PlayHistory[] = "Анимация: x от 0";

// A file saved from a window is proposed a name that says what it holds
// (%1 the number).
inline constexpr char FileProfile[] = "профиль концентрации при t = %1";
inline constexpr char FileHistory[] = "история концентрации при x = %1";
inline constexpr char FileFiniteH[] = ", h = %1";
inline constexpr char FileProfileNoCurve[] = "профиль концентрации";
inline constexpr char FileHistoryNoCurve[] = "история концентрации";

// The value read off a curve: %1 the abscissa as "x=…" or "t=…", %2 n; or
// the error its sum met.
inline constexpr char Reading[] = "%1   n=%2";
inline constexpr char ReadingFailed[] = "%1: %2";
// A profile's abscissa in a reading, on a line of its own above the rest:
// %1 x/L, %2 x as "x=…".
inline constexpr char ReadingAcrossLayer[] = "x/L=%1\r%2";

// What a screen reader says about the curve of each window: what it is
// (numbers as the description shows them), then the range of n/A0 over the
// points the picture shows.
inline constexpr char AboutProfileInfiniteH[] =
    "Профиль концентрации n(x/L) при t = %1, h бесконечно";
inline constexpr char AboutProfileFiniteH[] = "Профиль концентрации n(x/L) при t = %1, h = %2";
inline constexpr char AboutHistoryInfiniteH[] =
    "История концентрации n(t) при x = %1, t от 0 до %2, h бесконечно";
inline constexpr char AboutHistoryFiniteH[] =
    "История концентрации n(t) при x = %1, t от 0 до %2, h = %3";
inline constexpr char AboutRange[] = "%1: n/A0 от %2 до %3";
inline constexpr char AboutOutside[] = "%1: все точки кривой вне окна";
// After a paint that failed: the window and no numbers.
inline constexpr char KindProfileInfiniteH[] = "Профиль концентрации n(x/L), h бесконечно";
inline constexpr char KindProfileFiniteH[] = "Профиль концентрации n(x/L), конечное h";
inline constexpr char KindHistoryInfiniteH[] = "История концентрации n(t), h бесконечно";
inline constexpr char KindHistoryFiniteH[] = "История концентрации n(t), конечное h";
inline constexpr char AboutNoCurve[] = "%1: кривой нет, построение не удалось";

// The data of a curve as a CSV file: the plot (one of the Kind texts), the
// fields by their names, the columns: the abscissa (x or t) and n.
inline constexpr char DataPlot[] = "график";
inline constexpr char DataX[] = "x";
inline constexpr char DataT[] = "t";
inline constexpr char DataN[] = "n";

// The legend of kept curves: the live curve, and a kept one that differs
// from the others in no field (%1 its number).
inline constexpr char LegendLive[] = "текущая";
inline constexpr char LegendKept[] = "закреплённая %1";

// The series on the plots: the partial sum of the first k terms beside the
// full curve (k = 1 is the one-term approximation of the textbooks), and N
// of the field in place of the 1000 terms a point sums.
inline constexpr char PartialTerms[] = "Первые k членов";
inline constexpr char PartialNone[] = "Нет";
inline constexpr char PartialOne[] = "k = 1 (приближение одним членом)";
inline constexpr char PartialK[] = "k = %1";
inline constexpr char LegendPartial[] = "первые k = %1 членов ряда";
inline constexpr char TermsFromField[] = "Членов ряда: N из поля, до 100000";
}  // namespace plots

// The series term by term: the window of the eigenvalues, the tables of
// the eigenvalues and of the convergence.
namespace series {
// What each table is, in its CSV header (after "график").
inline constexpr char KindEigenInfiniteH[] = "Собственные значения и коэффициенты, h бесконечно";
inline constexpr char KindEigenFiniteH[] = "Собственные значения и коэффициенты, конечное h";
inline constexpr char KindConvergenceInfiniteH[] = "Сходимость ряда в точке, h бесконечно";
inline constexpr char KindConvergenceFiniteH[] = "Сходимость ряда в точке, конечное h";

// The columns: the term's number, the eigenvalue W_K, β_K = W_K·L, the
// coefficient a_K (without cos(W_K·x)), exp(-D·W_K²·t); the K-th term of n
// and the partial sums after K terms.
inline constexpr char DataK[] = "K";
inline constexpr char DataW[] = "W_K";
inline constexpr char DataBeta[] = "beta_K=W_K*L";
inline constexpr char DataA[] = "a_K";
inline constexpr char DataDecay[] = "exp(-D*W_K^2*t)";
inline constexpr char DataTerm[] = "V_K";
inline constexpr char DataN[] = "n";
inline constexpr char DataDndx[] = "dn/dx";
inline constexpr char DataDndt[] = "dn/dt";
inline constexpr char DataDd2ndx2[] = "D*d2n/dx2";

// The window of the eigenvalues, and its item in the other windows' menus
// (also Ctrl+Shift+E).
inline constexpr char CaptionEigen[] = "Собственные значения";
inline constexpr char EigenItem[] = "Собственные значения…";
// Its columns as it shows them.
inline constexpr char ShownK[] = "K";
inline constexpr char ShownW[] = "W_K";
inline constexpr char ShownBeta[] = "β_K = W_K·L";
inline constexpr char ShownA[] = "a_K (без cos(W_K·x))";
inline constexpr char ShownDecay[] = "exp(−D·W_K²·t)";
// What it shows: %1 L, %2 D, %3 t, %4 the rows shown, %5 N; with h = %6.
inline constexpr char AboutEigenInfiniteH[] =
    "Собственные значения и коэффициенты ряда при L = %1, D = %2, t = %3, h бесконечно:\r"
    "строки K = 1 … %4 из N = %5 (все N — в «Сохранить данные…»).\r"
    "a_K — коэффициент без cos(W_K·x); при большом b это C_K таблиц одного члена ряда.";
inline constexpr char AboutEigenFiniteH[] =
    "Собственные значения и коэффициенты ряда при L = %1, D = %2, t = %3, h = %6:\r"
    "строки K = 1 … %4 из N = %5 (все N — в «Сохранить данные…»).\r"
    "a_K — коэффициент без cos(W_K·x); при большом b это C_K таблиц одного члена ряда.";
// After fields that could not be read, or an error of the computation.
inline constexpr char AboutEigenNone[] = "Собственные значения: таблицы нет, вычисление не удалось";
inline constexpr char TableEigen[] = "Таблица собственных значений";
// The CSV file proposed, before ", h = …" and the extension.
inline constexpr char FileEigen[] = "собственные значения при L = %1";
// Forming every row of the CSV.
inline constexpr char ProgressEigen[] = "Вычисление собственных значений…";
}  // namespace series

namespace command_line {
// The terminal's texts: lines end with a line feed, as a terminal wants.
// The name of a field as given on the command line, for the one field the
// data files do not name (the others go by texts::plots::Data*).
inline constexpr char TableProfile[] = "profile";
inline constexpr char TableHistory[] = "history";
inline constexpr char TableEigen[] = "eigen";
inline constexpr char TableConvergence[] = "convergence";

inline constexpr char Usage[] =
    "Использование:\n"
    "  diffusion_calculator                 окна программы\n"
    "  diffusion_calculator --compute [--finite] [ПОЛЕ=ЧИСЛО ...]\n"
    "      n, dn/dx и проверка в точке, как после «Вычислить»\n"
    "  diffusion_calculator --table profile|history [--finite] [ПОЛЕ=ЧИСЛО ...]\n"
    "                       [--output ФАЙЛ]\n"
    "      точки графика n(x/L) или n(t) в CSV, как «Сохранить данные…»\n"
    "  diffusion_calculator --table eigen|convergence [--finite] [ПОЛЕ=ЧИСЛО ...]\n"
    "                       [--output ФАЙЛ]\n"
    "      собственные значения и коэффициенты K = 1 … N, как окно «Собственные\n"
    "      значения»; частичные суммы n, dn/dx и проверки в точке после K членов\n"
    "  diffusion_calculator --help | --version\n"
    "Поля: L, b, D, x, t, A0 (без значения 1), N (100000, с --finite 10000) и с\n"
    "--finite h, как после «Ввести h»; другие поля без значения пусты. profile и\n"
    "history не читают N, profile не читает x, eigen читает L, (h,) D, t, N.\n"
    "Точка и запятая — десятичный разделитель.\n"
    "Коды выхода: 0 — готово, 1 — ошибка поля или вычисления, 2 — ошибка в\n"
    "аргументах, 130 — прервано (Ctrl+C). Подробнее: man diffusion_calculator\n"
    "\n"
    "Usage:\n"
    "  diffusion_calculator                 the program's windows\n"
    "  diffusion_calculator --compute [--finite] [FIELD=NUMBER ...]\n"
    "      n, dn/dx and the check at a point, as \"Вычислить\" shows them\n"
    "  diffusion_calculator --table profile|history [--finite] [FIELD=NUMBER ...]\n"
    "                       [--output FILE]\n"
    "      the points of the plot n(x/L) or n(t) as CSV, as \"Сохранить данные…\"\n"
    "  diffusion_calculator --table eigen|convergence [--finite] [FIELD=NUMBER ...]\n"
    "                       [--output FILE]\n"
    "      the eigenvalues and coefficients K = 1 ... N, as the window \"Собственные\n"
    "      значения\"; the partial sums of n, dn/dx and the check at the point after\n"
    "      K terms\n"
    "  diffusion_calculator --help | --version\n"
    "Fields: L, b, D, x, t, A0 (1 when not given), N (100000, with --finite 10000)\n"
    "and, with --finite, h, as \"Ввести h\" leaves them; other fields not given are\n"
    "empty. profile and history read no N, a profile no x, eigen reads L, (h,) D,\n"
    "t, N. A point and a comma are both the decimal separator.\n"
    "Exit status: 0 done, 1 an error of a field or of the computation, 2 a usage\n"
    "error, 130 interrupted (Ctrl+C). More: man diffusion_calculator\n";

// After a Compute or a history that took x as L; %1 is L as Edit6 then shows it.
inline constexpr char XTakenAsL[] = "x больше L: взято x = L = %1";

// Why the arguments are not understood: the line before the usage.
// %1 is the argument, the field's or the option's name as given.
inline constexpr char UnknownArgument[] = "непонятный аргумент «%1»";
inline constexpr char UnknownField[] = "нет поля «%1»: поля L, h, b, D, A0, x, t, N";
inline constexpr char RepeatedField[] = "поле %1 задано дважды";
inline constexpr char RepeatedOption[] = "%1 задан дважды";
inline constexpr char TwoCommands[] = "нужна одна команда: --compute или --table";
inline constexpr char HWithoutFinite[] = "поле h задаётся только с --finite";
// %1: the kind of table.
inline constexpr char FieldNotRead[] = "--table %1 не читает поле %2";
inline constexpr char TableKindMissing[] =
    "после --table нужна таблица: profile, history, eigen или convergence";
inline constexpr char TableKindUnknown[] =
    "нет таблицы «%1»: нужна profile, history, eigen или convergence";
inline constexpr char OutputMissing[] = "после --output нужно имя файла";
inline constexpr char OutputWithoutTable[] = "--output бывает только у --table";
// One of Qt's options for the windows, last and without its value.
inline constexpr char ValueMissing[] = "после %1 нужно значение";

// An error of a field: %1 its name as given, %2 the error report's message.
inline constexpr char FieldFailed[] = "%1: %2";

// The windows were asked for, and Qt found no display to open them on.
inline constexpr char NoDisplay[] =
    "не найден дисплей для окон; --compute и --table работают без дисплея";

// Standard output could not take the results (a full disk, a closed pipe).
inline constexpr char WriteFailed[] = "Не удалось записать результат в стандартный вывод";
}  // namespace command_line

}  // namespace texts
