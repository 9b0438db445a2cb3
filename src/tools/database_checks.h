#pragma once
// The check a tool's command makes before it opens its window: a database
// that cannot answer it (another process holding the file) is said so, and
// the window stays closed.

#include <functional>

namespace tools {

// Runs check; false, after the message with the database's reason, when a
// storage fault stopped it.
bool databaseAnswers(const std::function<void()>& check);

}  // namespace tools
