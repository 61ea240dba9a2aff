#pragma once

#include <qcoro/qcorotask.h>

#include <QEventLoop>
#include <exception>
#include <optional>
#include <type_traits>

namespace lumaplan {

// Runs a task to its end in a nested event loop and gives its result or passes its failure on.
// For the command-line tool and tests, which have no event loop of their own running; the program
// never blocks its UI thread this way. (QCoro::waitFor of this QCoro version waits forever when the
// task throws.)
template <class T>
T awaitTask(QCoro::Task<T> task) {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr failure;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
    auto run = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(task);
            else
                result = co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = run();
    if (!done)
        loop.exec();
    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

}  // namespace lumaplan
