#pragma once

#include "cloud/await_task.h"

namespace lumaplan::testing {

// Runs a task to its end in a nested event loop and passes its failure on.
template <class T>
T await(QCoro::Task<T> task) {
    return awaitTask(std::move(task));
}

}  // namespace lumaplan::testing
