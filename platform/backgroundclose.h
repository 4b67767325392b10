#pragma once
// Closes file descriptors on a thread of its own. Closing the last descriptor of a file that
// was replaced or deleted meanwhile frees the file, which costs the file system a deletion
// (about 0.2 ms on ext4) that the caller has no need to wait for. They are closed in batches:
// until its batch is full, a descriptor stays open.
namespace platform {

void closeInBackground(int fd);

} // namespace platform
