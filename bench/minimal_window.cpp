// The floor of a start: a plain Qt window, built by the same compiler against the same Qt, timed from
// main() to its first painted frame exactly as the planner reports its own (LUMAPLAN_REPORT_FIRST_FRAME).
// bench/startup-frame.sh runs the two in turn, so the ratio is measured at one load.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

namespace {

class FirstPaint : public QObject {
public:
    explicit FirstPaint(const QElapsedTimer& clock) : m_clock(clock) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_done && watched->objectName() == "minimalWindow") {
            m_done = true;
            const qint64 ms = m_clock.elapsed();
            QTimer::singleShot(0, [ms] {
                std::printf("first-frame-ms=%lld screen=minimalWindow\n", static_cast<long long>(ms));
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    const QElapsedTimer& m_clock;
    bool m_done = false;
};

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    FirstPaint reporter(sinceStart);
    app.installEventFilter(&reporter);
    QWidget window;
    window.setObjectName(QStringLiteral("minimalWindow"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Lumaplan")));
    window.resize(1100, 820);
    window.show();
    return app.exec();
}
