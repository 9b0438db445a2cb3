#pragma once
// Whether a file is kept from the machine's other users. Run as root, a test
// plays another user (uid and gid 65534) and tries the file itself; otherwise
// the file's mode is read.

#include <QString>

#include <functional>
#include <optional>

namespace testsupport {

// Whether uid 65534 can open path (O_RDONLY or O_WRONLY in flags) by the
// file's own permissions (the folders on the way are not asked); nullopt when
// this process cannot play that user (it is not root).
std::optional<bool> otherUserCanOpen(const QString& path, int flags);
// True when no other user can read or write the file: by the probe above when
// it can run, else by its mode (no bits for group and others).
bool privateToOwner(const QString& path);
// Runs step in a child process as uid and gid 65534; its result, or nullopt
// when this process cannot play that user (it is not root).
std::optional<bool> asOtherUser(const std::function<bool()>& step);

}  // namespace testsupport
