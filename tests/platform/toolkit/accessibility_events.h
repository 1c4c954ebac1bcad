#pragma once

// The accessibility events the program sends, as screen readers get them.
// Qt sends them only while accessibility is on, which it is on an
// accessibility bus (the `_atspi` runs), soon after start-up.

#include <QAccessible>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTest>

struct Announcement {
  QAccessible::Event type;
  QPointer<QObject> object;
  QString removed;   // TextUpdated
  QString inserted;  // TextUpdated
};

class Announcements {
 public:
  Announcements() {
    current_ = this;
    previous_ = QAccessible::installUpdateHandler(&Record);
  }
  ~Announcements() {
    QAccessible::installUpdateHandler(previous_);
    current_ = nullptr;
  }
  Announcements(const Announcements&) = delete;
  Announcements& operator=(const Announcements&) = delete;

  // False where nothing listens: no bus, or Qt's bridge did not turn on.
  static bool Available() {
    return !qEnvironmentVariableIsEmpty("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
  }
  static bool WaitUntilOn() {
    return QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000);
  }

  // Those about `object`, in order.
  QList<Announcement> About(const QObject* object) const {
    QList<Announcement> about;
    for (const Announcement& a : seen_) {
      if (a.object == object) about << a;
    }
    return about;
  }
  void Clear() { seen_.clear(); }

 private:
  static void Record(QAccessibleEvent* event) {
    Announcement seen{event->type(), event->object(), {}, {}};
    if (event->type() == QAccessible::TextUpdated) {
      const auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
      seen.removed = update->textRemoved();
      seen.inserted = update->textInserted();
    }
    if (current_) current_->seen_.append(seen);
  }

  static inline Announcements* current_ = nullptr;
  QAccessible::UpdateHandler previous_ = nullptr;
  QList<Announcement> seen_;
};

// In a test slot: skips where no bus is, fails where one is and Qt did not
// turn accessibility on.
#define REQUIRE_ACCESSIBILITY_ON()                                                        \
  do {                                                                                    \
    if (!Announcements::Available()) QSKIP("accessibility is on only on a bus (_atspi)"); \
    QVERIFY(Announcements::WaitUntilOn());                                                \
  } while (false)
