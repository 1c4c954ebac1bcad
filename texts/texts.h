#pragma once

// Every text the user can see, in UTF-8. Multi-line texts are joined with a
// single carriage return, never a line feed: the labels break lines at CR.

namespace texts {

inline constexpr char CR[] = "\r";

// The messages of the runtime's conversions and floating-point errors are
// the runtime's own: platform/numerics/runtime_messages.h.
namespace errors {
// An exception that carries no message of its own.
inline constexpr char Unknown[] = "Unknown error";
// %1 is the file's name, %2 the system's reason.
inline constexpr char SaveImageFailed[] = "Не удалось сохранить изображение в файл '%1': %2";
inline constexpr char SaveDataFailed[] = "Не удалось сохранить данные в файл '%1': %2";
}  // namespace errors

// The controls' own menus.
namespace toolkit {
inline constexpr char Copy[] = "Копировать";
}  // namespace toolkit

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
    "a[K]:= sin(W[K]*L)/(L*W[K]/2+sin(2*W[K]*L)/4)*cos(W[K]*x)    ;\r"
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

// What a screen reader says for each field: its symbol and its meaning.
inline constexpr char NameL[] = "L= толщина слоя";
inline constexpr char NameH[] = "h= коэффициент обмена на границе";
inline constexpr char NameB[] = "b= скорость убывания граничной концентрации";
inline constexpr char NameD[] = "D= коэффициент диффузии";
inline constexpr char NameA0[] = "A0= начальная концентрация";
inline constexpr char NameX[] = "x= расстояние от непроницаемой стенки";
inline constexpr char NameT[] = "t= время";
inline constexpr char NameN[] = "N= количество суммируемых членов ряда";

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

// The windows' menu, also under Ctrl+S and Ctrl+C.
inline constexpr char SaveImage[] = "Сохранить изображение…";
inline constexpr char CopyImage[] = "Копировать изображение";
inline constexpr char SaveImageTitle[] = "Сохранить изображение";
inline constexpr char SaveImageFilter[] = "Изображения PNG (*.png)";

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
// fields by the names the main window gives them, the columns.
inline constexpr char DataPlot[] = "график";
inline constexpr char DataL[] = "L";
inline constexpr char DataH[] = "h";
inline constexpr char DataB[] = "b";
inline constexpr char DataD[] = "D";
inline constexpr char DataA0[] = "A0";
inline constexpr char DataX[] = "x";
inline constexpr char DataT[] = "t";
inline constexpr char DataN[] = "n";
}  // namespace plots

}  // namespace texts
