#pragma once

// Under a file size limit (RLIMIT_FSIZE), a write past it raises SIGXFSZ, which ends the
// process by default. Ignored, the write fails with EFBIG instead and is reported like
// any failed save. Every program of the tool calls this first thing at start.
namespace FileSizeSignal {

void ignore();

} // namespace FileSizeSignal
