/*
 * Installs handlers for SIGTERM, SIGINT and SIGHUP that write the signal number as one byte into a
 * nonblocking socket pair. A QSocketNotifier on the read end wakes the event loop, which drains
 * the bytes and passes the last one to the callback. The globals here are shared between the
 * handler and the single installed instance. The destructor puts the saved handlers back before it
 * closes both ends.
 */
#include "app/termination_signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <csignal>
#include <utility>

#include "core/log.h"

namespace lumaplan {

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler, read by the event loop; -1 while no instance is installed.
volatile sig_atomic_t g_writeEnd = -1;
int g_readEnd = -1;
struct sigaction g_previous[kSignals.size()];

// While g_writeEnd is -1 the handler returns at once, so a signal arriving then is dropped rather
// than ending the program.
extern "C" void onTerminationSignal(int signal) {
    const int fd = g_writeEnd;
    if (fd < 0)
        return;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // Nothing else is safe in a signal handler; a full pipe means a byte already waits.
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), m_onSignal(std::move(onSignal)) {
    if (g_writeEnd >= 0) {
        logLine("[TerminationSignals] handlers are already installed");
        return;
    }
    int ends[2];
    // SOCK_NONBLOCK keeps the handler's write from blocking and lets the read loop in onReadable
    // stop once the pair is empty.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) {
        logLine("[TerminationSignals] no socket pair: the program ends at once on a signal");
        return;
    }
    g_readEnd = ends[0];
    g_writeEnd = ends[1];
    m_notifier = new QSocketNotifier(g_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::onReadable);
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
}

TerminationSignals::~TerminationSignals() {
    if (!m_notifier)
        return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    // The saved handlers are restored first and only then is the write end marked -1 and closed,
    // so a handler already running still finds an open descriptor.
    const int writeEnd = g_writeEnd;
    g_writeEnd = -1;
    delete m_notifier;
    m_notifier = nullptr;
    ::close(writeEnd);
    ::close(g_readEnd);
    g_readEnd = -1;
}

void TerminationSignals::onReadable() {
    unsigned char byte = 0;
    int last = 0;
    // Reads until the pair is empty, so several signals become one call carrying the last one.
    while (::read(g_readEnd, &byte, 1) == 1)
        last = byte;
    if (last != 0 && m_onSignal)
        m_onSignal(last);
}

}  // namespace lumaplan
