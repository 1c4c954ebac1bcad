// Linked into the window and plot tests of the ThreadSanitizer build only.
//
// Qt's raster engine splits large fills and image conversions over Qt's
// global thread pool and waits for them on a QSemaphore. Qt is not built
// with ThreadSanitizer and its semaphores and mutexes wait on bare futexes,
// so every such hand-over would be reported as a race inside Qt. Defined
// here, this start() takes the place of Qt's for the calls libQt6Gui makes,
// and the pieces run at once on the painting thread; they wait for each
// other in no other way. The program's own threads are not touched: they
// are not Qt's.

#include <QThreadPool>

#include <functional>

void QThreadPool::start(std::function<void()> functionToRun, int /*priority*/) { functionToRun(); }
