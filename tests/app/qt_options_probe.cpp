// What Qt leaves of the arguments once the application object is made, one
// a line: Qt itself, for the test of the list of its options.

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
  const QApplication application(argc, argv);
  for (int i = 1; i < argc; ++i) std::printf("%s\n", argv[i]);
  return 0;
}
