#pragma once
// libjpeg reports a fatal error by calling the error manager's error_exit, and the
// library's own one ends the process. Ours jumps back into the call that was guarded
// instead. Every function that calls libjpeg under this guard sets the jump target with
// setjmp before its first libjpeg call and holds no local with a destructor: the jump
// leaves the frames between without unwinding them.

#include <csetjmp>
#include <cstddef>
#include <cstdio>  // jpeglib.h uses FILE and size_t without including their headers

#include <jpeglib.h>

namespace tarnwick::ui::jpeg {

struct GuardedErrors {
    jpeg_error_mgr base;  // first member: libjpeg hands our callbacks a pointer to it
    std::jmp_buf jump;
    // The fatal error if there was one, else the first warning. Warnings are counted in
    // base.num_warnings and never printed.
    char message[JMSG_LENGTH_MAX];
};

// Fills in the error manager and returns the pointer to store in a libjpeg object's err.
jpeg_error_mgr* InstallGuard(GuardedErrors& errors);

}  // namespace tarnwick::ui::jpeg
